// A solution filled by hand for f = (x1 ⊕ x2) ∨ (x2 ⊕ x3), vector 01111110:
// every section has content, the DNF's chart is cyclic (empty core, two
// covers by Petrick's method), the CNF's core covers everything.
#pragma once

#include "function/Karnaugh.h"
#include "solution/Solution.h"

namespace truth::test {

/// The cube written "1-0" (x1 first).
inline TQuineCube Cube(std::string_view text) {
    // Character i of the text goes to bit i, so x1 is the lowest bit here, while in row numbers x1
    // is the highest. "1-0" gives variables 3, care 5 (bits 0 and 2) and value 1 (bit 0).
    TQuineCube c;
    c.variables = static_cast<int>(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A dash leaves the bit clear in both masks, so value has no bit outside care and equal
        // texts give equal cubes.
        if (text[i] == '-') continue;
        c.care |= uint32_t{1} << i;
        if (text[i] == '1') c.value |= uint32_t{1} << i;
    }
    return c;
}

/// The maps of the solution's two covers, as the solution draws them.
inline TMapSolution Maps(const TSolution& s) {
    // Reads the vector, both quine parts and the variable count, so these must be filled before
    // the call.
    const TBitFunction f = VectorFunction(s.vector);
    return {KarnaughModel(f, CoverForm(s.dnf, s.variables)), KarnaughModel(f, CoverForm(s.cnf, s.variables))};
}

inline TSolution CyclicSolution() {
    TSolution s;
    s.variables = 3;
    s.formula = "(x1+x2)v(x2+x3)";
    // A cell is a string, not a character, because a formula's result can be longer than one sign;
    // each character of `values` becomes the cell of one row, from row 0.
    auto column = [](TSolutionColumn::TKind kind, std::string label, std::string values) {
        TSolutionColumn c;
        c.kind = kind;
        c.label = std::move(label);
        for (char v : values) c.values.emplace_back(1, v);
        return c;
    };
    // The operands stand before the operation that uses them, and the last column has to repeat
    // s.vector: 00111100 or 01100110 gives 01111110.
    s.columns = {column(TSolutionColumn::Variable, "x1", "00001111"),
                 column(TSolutionColumn::Variable, "x2", "00110011"),
                 column(TSolutionColumn::Variable, "x3", "01010101"),
                 column(TSolutionColumn::Operation, "x1 ⊕ x2", "00111100"),
                 column(TSolutionColumn::Operation, "x2 ⊕ x3", "01100110"),
                 column(TSolutionColumn::Operation, "(x1 ⊕ x2) ∨ (x2 ⊕ x3)", "01111110")};
    s.vector = "01111110";
    // One entry for each 1 of the vector: row number, its binary digits with x1 first, and the
    // product that is 1 on that row alone. A 0 digit negates its variable, so row 5, 101, gives
    // x1¬x2x3.
    s.sdnf.rows = {{1, "001", "¬x1¬x2x3"},
                   {2, "010", "¬x1x2¬x3"},
                   {3, "011", "¬x1x2x3"},
                   {4, "100", "x1¬x2¬x3"},
                   {5, "101", "x1¬x2x3"},
                   {6, "110", "x1x2¬x3"}};
    s.sdnf.text = "¬x1¬x2x3 ∨ ¬x1x2¬x3 ∨ ¬x1x2x3 ∨ x1¬x2¬x3 ∨ x1¬x2x3 ∨ x1x2¬x3";
    // Here the rows are the zeros and the signs turn round: a digit 1 negates, so that the clause
    // is 0 on its own row and 1 elsewhere.
    s.sknf.rows = {{0, "000", "(x1 ∨ x2 ∨ x3)"}, {7, "111", "(¬x1 ∨ ¬x2 ∨ ¬x3)"}};
    s.sknf.text = "(x1 ∨ x2 ∨ x3) ∧ (¬x1 ∨ ¬x2 ∨ ¬x3)";
    // Each line is the sum modulo 2 of neighbours in the line above: 01111110 gives 1000001. The
    // first characters read down, 0 1 1 1 1 1 1 0, are the polynomial's coefficients for rows 0 to
    // 7.
    s.zhegalkin.lines = {"01111110", "1000001", "100001", "10001", "1001", "101", "11", "0"};
    s.zhegalkin.monomials = {{1, "001", "x3"},
                             {2, "010", "x2"},
                             {3, "011", "x2x3"},
                             {4, "100", "x1"},
                             {5, "101", "x1x3"},
                             {6, "110", "x1x2"}};
    // The sum is ordered by degree, whereas the monomials above follow their row numbers, so x1
    // (row 4) comes first here.
    s.zhegalkin.text = "x1 ⊕ x2 ⊕ x3 ⊕ x1x2 ⊕ x1x3 ⊕ x2x3";
    // The row lists count from 0 but the sentences count table lines from 1, hence row 7 beside
    // "строка 8".
    s.post.t0 = {true, {0}, "", "f(0, 0, 0) = 0 (строка 1)."};
    s.post.t1 = {false, {7}, "", "f(1, 1, 1) = 0 (строка 8), а не 1."};
    // Opposite rows add up to 7, and f is 1 on both 1 and 6, which breaks self-duality.
    s.post.s = {false, {1, 6}, "", "На противоположных наборах 001 и 110 (строки 2 и 7) f = 1 и 1."};
    s.post.m = {false, {3, 7}, "", "011 ≤ 111 (строки 4 и 8), но f(011) = 1 > f(111) = 0."};
    s.post.l = {false, {}, "x1x2", "В полиноме Жегалкина есть конъюнкция x1x2."};
    s.post.verdict = "Функция входит в T0, поэтому одна она не образует полную систему.";
    // Both rows of a witness differ only in the bit of its variable: 4 for x1, 2 for x2, 1 for x3.
    s.variablesCheck = {{1, false, {0, 4}, "f(000) = 0, f(100) = 1 (строки 1 и 5)."},
                        {2, false, {0, 2}, "f(000) = 0, f(010) = 1 (строки 1 и 3)."},
                        {3, false, {0, 1}, "f(000) = 0, f(001) = 1 (строки 1 и 2)."}};

    TQuineSolution& d = s.dnf;
    d.minterms = {1, 2, 3, 4, 5, 6};
    using TImp = TQuineSolution::TImplicant;
    d.stages.resize(2);
    // Groups are indexed by the number of ones in the cube. Group 0 is empty because f is 0 on row
    // 0, and the flag is true because each of these cubes goes into a larger one.
    d.stages[0].groups = {{},
                          {TImp{Cube("001"), {}, true}, TImp{Cube("010"), {}, true}, TImp{Cube("100"), {}, true}},
                          {TImp{Cube("011"), {}, true}, TImp{Cube("101"), {}, true}, TImp{Cube("110"), {}, true}}};
    // Every cube names the two it was merged from. Pairs with the dash in the same place, such as
    // 0-1 and 1-0, differ in two digits, so nothing merges further and the flags stay false.
    d.stages[1].groups = {{},
                          {TImp{Cube("0-1"), {Cube("001"), Cube("011")}, false},
                           TImp{Cube("01-"), {Cube("010"), Cube("011")}, false},
                           TImp{Cube("-01"), {Cube("001"), Cube("101")}, false},
                           TImp{Cube("-10"), {Cube("010"), Cube("110")}, false},
                           TImp{Cube("10-"), {Cube("100"), Cube("101")}, false},
                           TImp{Cube("1-0"), {Cube("100"), Cube("110")}, false}}};
    // This order numbers the primes from 0; the chart's rows and all index lists below depend on
    // it.
    d.primes = {Cube("0-1"), Cube("01-"), Cube("-01"), Cube("-10"), Cube("10-"), Cube("1-0")};
    // Rows are primes, columns are the minterms 1 to 6. Prime 0, "0-1", covers 1 and 3, so columns
    // 0 and 2 are set. Each column has exactly two marks, so no prime is essential and the core
    // stays empty.
    d.chart = {{true, false, true, false, false, false},
               {false, true, true, false, false, false},
               {true, false, false, false, true, false},
               {false, true, false, false, false, true},
               {false, false, false, true, true, false},
               {false, false, false, true, false, true}};
    // One factor per chart column, listing the primes marked in it: column 0 is marked in rows 0
    // and 2.
    d.petrick = {{0, 2}, {1, 3}, {0, 1}, {4, 5}, {2, 4}, {3, 5}};
    // No pair contains another, so the factors stay as they were.
    d.factors = d.petrick;
    d.irredundant = {{0, 1, 4, 5}, {0, 2, 3, 5}, {0, 3, 4}, {1, 2, 3, 4}, {1, 2, 5}};
    d.minimal = {{0, 3, 4}, {1, 2, 5}};
    // Three primes of two literals each make 6 for both covers, so the count cannot decide and the
    // first is taken.
    d.candidates = {{{0, 3, 4}, 6}, {{1, 2, 5}, 6}};
    d.choice = "Оба варианта дают по 6 литералов; берём первый.";
    d.cover = {0, 3, 4};
    d.literals = 6;
    d.text = "¬x1x3 ∨ x2¬x3 ∨ x1¬x2";

    TQuineSolution& c = s.cnf;
    c.cnf = true;
    c.minterms = {0, 7};
    c.stages.resize(1);
    // The zeros 000 and 111 have no ones and three ones, too far apart to merge, so both are
    // already prime after a single stage.
    c.stages[0].groups = {{TImp{Cube("000"), {}, false}}, {}, {}, {TImp{Cube("111"), {}, false}}};
    c.primes = {Cube("000"), Cube("111")};
    c.chart = {{true, false}, {false, true}};
    // Each chart column has a single mark, so both primes are essential and the core alone is the
    // cover; Petrick's lists stay empty.
    c.core = {0, 1};
    c.cover = {0, 1};
    c.literals = 6;
    c.text = "(x1 ∨ x2 ∨ x3) ∧ (¬x1 ∨ ¬x2 ∨ ¬x3)";

    // Comes last because Maps reads the vector and both covers set above.
    s.map = Maps(s);
    return s;
}

/// Post's table of {x1x2, x1 ⊕ x2 ⊕ x3, 1}: complete.
inline TPostSystem CompletePostSystem() {
    TPostSystem system;
    TPostSolution conj;
    conj.t0 = {true, {0}, "", "f(0, 0) = 0."};
    // Rows are counted in each function's own table, so the set of all ones is row 3 here, 7 for
    // three variables and 1 for one.
    conj.t1 = {true, {3}, "", "f(1, 1) = 1."};
    conj.s = {false, {0, 3}, "", "На противоположных наборах 01 и 10 f = 0 и 0."};
    conj.m = {true, {}, "", "Для каждой пары α ≤ β верно f(α) ≤ f(β)."};
    conj.l = {false, {}, "x1x2", "В полиноме есть x1x2."};
    TPostSolution sum;
    sum.t0 = {true, {0}, "", "f(000) = 0."};
    sum.t1 = {true, {7}, "", "f(111) = 1."};
    sum.s = {true, {}, "", "На противоположных наборах значения противоположны."};
    sum.m = {false, {3, 7}, "", "001 ≤ 011, но f(001) = 1 > f(011) = 0."};
    sum.l = {true, {}, "", "Полином без конъюнкций."};
    TPostSolution one;
    one.t0 = {false, {0}, "", "f(0) = 1."};
    one.t1 = {true, {1}, "", "f(1) = 1."};
    // With one variable the two rows are the only opposite pair, and the constant is 1 on both.
    one.s = {false, {0, 1}, "", "f(0) = f(1) = 1."};
    one.m = {true, {}, "", "Константа монотонна."};
    one.l = {true, {}, "", "Полином — 1."};
    system.functions = {conj, sum, one};
    system.complete = true;
    system.verdict = "Для каждого класса есть функция вне его: система полна.";
    return system;
}

}  // namespace truth::test
