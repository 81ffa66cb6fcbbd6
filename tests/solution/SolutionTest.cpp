// The step-by-step solution against the definitions, computed here row by
// row, and the formula's columns against the program's own result column.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

#include "FormulaGenerator.h"
#include "engine/Cp1251.h"
#include "engine/FormulaEvaluator.h"
#include "engine/FormulaReference.h"
#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/Partial.h"
#include "function/Report.h"
#include "solution/Solution.h"

using namespace truth;

namespace {

// x1 is the highest bit of a row number and xN the lowest: for n = 3 and row 4 (100), only x1 is
// 1. Variables are counted from 1, so i must lie in 1..n.
bool Var(int n, int64_t row, int i) { return (row >> (n - i)) & 1; }

// Character r is the value at row r, the same order in which VectorFunction reads its text.
std::string VectorOf(const TBitFunction& f) {
    std::string s;
    for (int64_t r = 0; r < f.Rows(); ++r) s += f.At(r) ? '1' : '0';
    return s;
}

// Takes one draw per row in row order and advances the caller's generator, so a fixed seed repeats
// the same run of functions.
TBitFunction RandomFunction(int n, std::mt19937& rng) {
    TBitFunction f(n);
    for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, rng() & 1);
    return f;
}

// The coefficient of the monomial of the variables set in `mask`: the sum
// modulo 2 of f over the rows inside it.
bool Coefficient(const TBitFunction& f, int64_t mask) {
    // Rows "inside" the mask have no 1 outside it. For 0110 and mask 3 the sum is 0+1+1+0 = 0, so
    // x1x2 is absent; mask 0 leaves f(0), the constant term.
    bool sum = false;
    for (int64_t r = 0; r < f.Rows(); ++r)
        if ((r & ~mask) == 0) sum ^= f.At(r);
    return sum;
}

// The monomial a term such as "x1x3" names, as a row mask; -1 when it is not one.
int64_t MonomialRow(int n, const std::string& term) {
    // "1" is the product of no variables, which belongs to row 0.
    if (term == "1") return 0;
    int64_t row = 0;
    // The header has no step because i jumps past the digits at the end of the body. With n = 3,
    // "x1x3" sets bits 4 and 1 and returns 5.
    for (size_t i = 0; i < term.size();) {
        if (term[i] != 'x') return -1;
        size_t j = i + 1;
        int v = 0;
        while (j < term.size() && std::isdigit(static_cast<unsigned char>(term[j]))) v = v * 10 + (term[j++] - '0');
        // Also catches an "x" without digits, since v is then still 0.
        if (v < 1 || v > n) return -1;
        row |= int64_t{1} << (n - v);
        i = j;
    }
    return row;
}

// The rows a course-notation product such as "¬x1x3" covers.
std::vector<int64_t> ProductRows(int n, const std::string& term) {
    // Slot 0 is unused so that variables index from 1. Terms may name only x1 to xN, because the
    // parsed number is used as an index directly.
    std::vector<int> literal(static_cast<size_t>(n) + 1, -1);  // -1 absent, 0 negated, 1 plain
    const std::string neg = "¬";
    // "1", the product of no literal, covers every row.
    for (size_t i = term == "1" ? term.size() : 0; i < term.size();) {
        bool negated = false;
        // "¬" takes more than one byte in UTF-8, so it is compared and skipped as a string, not as
        // one character.
        if (term.compare(i, neg.size(), neg) == 0) negated = true, i += neg.size();
        EXPECT_EQ(term[i], 'x') << term;
        int v = 0;
        for (++i; i < term.size() && std::isdigit(static_cast<unsigned char>(term[i])); ++i)
            v = v * 10 + (term[i] - '0');
        literal[static_cast<size_t>(v)] = negated ? 0 : 1;
    }
    std::vector<int64_t> rows;
    // A row is kept when every variable present in the term has the wanted value; absent ones are
    // free. "¬x1x3" with n = 3 gives rows 1 and 3.
    for (int64_t r = 0; r < (int64_t{1} << n); ++r) {
        bool in = true;
        for (int v = 1; v <= n; ++v)
            if (literal[static_cast<size_t>(v)] >= 0 && Var(n, r, v) != (literal[static_cast<size_t>(v)] == 1))
                in = false;
        if (in) rows.push_back(r);
    }
    return rows;
}

// The witnesses really witness, and membership is the analysis's. Any N.
void ExpectPostWitnesses(const TBitFunction& f, const TPostSolution& p) {
    const int n = f.Variables();
    const int64_t last = f.Rows() - 1;
    // Holds the polynomial beside the function, so the L witness below can be looked up as a
    // coefficient instead of being summed again. That keeps this helper usable at 20 variables.
    const TFunctionAndPolynomial fp(f);
    const TFunctionFacts facts = AnalyzeFunction(fp);
    EXPECT_EQ(p.t0.member, facts.t0);
    EXPECT_EQ(p.t1.member, facts.t1);
    EXPECT_EQ(p.s.member, facts.selfDual);
    EXPECT_EQ(p.m.member, facts.monotone);
    EXPECT_EQ(p.l.member, facts.linear);
    EXPECT_EQ(p.complete, facts.Complete());

    // T0 and T1 are each decided by one fixed row, so that row is listed for members and
    // non-members alike.
    EXPECT_EQ(p.t0.rows, std::vector<int64_t>{0});
    EXPECT_EQ(p.t0.member, !f.At(0));
    EXPECT_EQ(p.t1.rows, std::vector<int64_t>{last});
    EXPECT_EQ(p.t1.member, f.At(last));

    if (p.s.member) {
        EXPECT_TRUE(p.s.rows.empty());
    } else {
        // The fatal ASSERT leaves this helper before the missing rows would be indexed.
        ASSERT_EQ(p.s.rows.size(), 2u);
        // Inverting every bit of a row gives last minus that row, so opposite rows add up to last,
        // such as 1 + 6 = 7.
        EXPECT_EQ(p.s.rows[0] + p.s.rows[1], last);
        EXPECT_EQ(f.At(p.s.rows[0]), f.At(p.s.rows[1]));
    }
    if (p.m.member) {
        EXPECT_TRUE(p.m.rows.empty());
    } else {
        ASSERT_EQ(p.m.rows.size(), 2u);
        const int64_t a = p.m.rows[0], b = p.m.rows[1];
        // No 1 of a may be missing in b, which is α ≤ β taken bit by bit.
        EXPECT_EQ(a & ~b, 0) << "α ≤ β";
        // The witness must be a pair of neighbours: one variable rises from 0 to 1 and the value
        // falls from 1 to 0.
        EXPECT_EQ(std::popcount(static_cast<uint64_t>(a ^ b)), 1);
        EXPECT_TRUE(f.At(a));
        EXPECT_FALSE(f.At(b));
    }
    if (p.l.member) {
        EXPECT_TRUE(p.l.term.empty());
    } else {
        // The term is turned back into a row, which must have at least two ones (a product, not a
        // single variable) and a coefficient of 1 in the polynomial.
        const int64_t row = MonomialRow(n, p.l.term);
        ASSERT_GE(row, 0) << p.l.term;
        EXPECT_GE(std::popcount(static_cast<uint64_t>(row)), 2) << p.l.term;
        EXPECT_TRUE(fp.Polynomial().At(row)) << p.l.term;
    }
    // The sentence is required for members too, not only where there is a fault to show.
    for (const TPostWitness* w : {&p.t0, &p.t1, &p.s, &p.m, &p.l}) EXPECT_FALSE(w->text.empty());
    EXPECT_FALSE(p.verdict.empty());
}

// Post's classes by their definitions, row by row (small N).
void ExpectPostDefinitions(const TBitFunction& f, const TPostSolution& p) {
    const int64_t rows = f.Rows();
    bool selfDual = true, monotone = true, linear = true;
    for (int64_t r = 0; r < rows; ++r) {
        // rows - 1 - r is the opposite set; one equal pair is enough to lose self-duality.
        if (f.At(r) == f.At(rows - 1 - r)) selfDual = false;
        // Compares every row with every row above it in the componentwise order, not only
        // neighbours. The work grows with the square of the table, 64 × 64 at N = 6.
        for (int64_t q = 0; q < rows; ++q)
            if ((r & ~q) == 0 && f.At(r) && !f.At(q)) monotone = false;
        if (std::popcount(static_cast<uint64_t>(r)) >= 2 && Coefficient(f, r)) linear = false;
    }
    EXPECT_EQ(p.s.member, selfDual);
    EXPECT_EQ(p.m.member, monotone);
    EXPECT_EQ(p.l.member, linear);
}

// Every section of a solution of f (N <= 6) against the definitions.
void ExpectSolutionOf(const TBitFunction& f, const TSolution& s) {
    const int n = f.Variables();
    const int64_t rows = f.Rows();
    const std::string vector = VectorOf(f);
    // Adds the function's vector to each failure message below, as one test runs hundreds of
    // functions through this helper.
    SCOPED_TRACE(vector);
    EXPECT_EQ(s.variables, n);
    EXPECT_FALSE(s.refusal);
    EXPECT_EQ(s.vector, vector);

    // The perfect forms: one row per one (zero), its term naming every variable.
    const TFunctionReport report = BuildReport(f, TReportOptions{});
    // One loop serves both forms: with cnf true the wanted rows are the zeros, and the signs and
    // the joining text change accordingly.
    for (bool cnf : {false, true}) {
        const TPerfectSolution& form = cnf ? s.sknf : s.sdnf;
        std::vector<int64_t> expected, got;
        for (int64_t r = 0; r < rows; ++r)
            if (f.At(r) != cnf) expected.push_back(r);
        for (const TPerfectRow& row : form.rows) {
            got.push_back(row.row);
            std::string term = cnf ? "(" : "";
            for (int i = 1; i <= n; ++i) {
                if (cnf && i > 1) term += " ∨ ";
                // The DNF negates a variable that is 0 on the row, the CNF one that is 1. Row 5 of
                // three variables gives x1¬x2x3 or (¬x1 ∨ x2 ∨ ¬x3).
                if (Var(n, row.row, i) == cnf) term += "¬";
                term += "x" + std::to_string(i);
            }
            if (cnf) term += ")";
            // A clause of a single literal is written without brackets, so "(x1)" is cut to "x1".
            if (cnf && n == 1) term = term.substr(1, term.size() - 2);
            EXPECT_EQ(row.term, term);
            // The assignment is the row in binary with x1 first: row 5 of three variables is
            // "101".
            EXPECT_EQ(row.assignment, vector.size() > 0 ? [&] {
                std::string a;
                for (int i = 1; i <= n; ++i) a += Var(n, row.row, i) ? '1' : '0';
                return a;
            }() : "");
        }
        // Comparing whole lists also fixes the ascending order and rules out repeated rows.
        EXPECT_EQ(got, expected);
        EXPECT_EQ(form.text, report.FormText(cnf ? TFormKind::Sknf : TFormKind::Sdnf, TNotation::Course));
    }

    // The triangle: value j of line k is the sum of f over rows j + i, i inside k.
    const TTriangleSolution& t = s.zhegalkin;
    ASSERT_EQ(t.lines.size(), static_cast<size_t>(rows));
    const TBitFunction z = ZhegalkinCoefficients(f);
    std::vector<int64_t> edge;
    for (int64_t k = 0; k < rows; ++k) {
        const std::string& line = t.lines[static_cast<size_t>(k)];
        // Each step down the triangle loses one value, so line k has rows - k of them. The ASSERT
        // protects the indexing below.
        ASSERT_EQ(line.size(), static_cast<size_t>(rows - k));
        for (int64_t j = 0; j < rows - k; ++j) {
            bool sum = false;
            for (int64_t i = 0; i <= k; ++i)
                if ((i & ~k) == 0) sum ^= f.At(j + i);
            EXPECT_EQ(line[static_cast<size_t>(j)], sum ? '1' : '0') << "line " << k << ", value " << j;
        }
        // The first value of line k must be the coefficient of monomial k; the next check sums
        // that coefficient from the definition, so the library's own transform is tested as well.
        EXPECT_EQ(line[0] == '1', z.At(k)) << k;
        EXPECT_EQ(z.At(k), Coefficient(f, k)) << k;
        if (z.At(k)) edge.push_back(k);
    }
    std::vector<int64_t> monomials;
    for (const auto& m : t.monomials) {
        monomials.push_back(m.row);
        EXPECT_EQ(MonomialRow(n, m.term), m.row) << m.term;
    }
    // The edge was gathered in ascending order, so the monomials must follow row order, not
    // degree.
    EXPECT_EQ(monomials, edge);
    EXPECT_EQ(t.text, report.FormText(TFormKind::Zhegalkin, TNotation::Course));

    // Post's classes.
    ExpectPostWitnesses(f, s.post);
    ExpectPostDefinitions(f, s.post);

    // Essential and dummy variables.
    ASSERT_EQ(s.variablesCheck.size(), static_cast<size_t>(n));
    std::vector<int> dummy;
    for (int i = 1; i <= n; ++i) {
        // Entry i - 1 belongs to variable i, which holds here because these functions are solved
        // without a list of original numbers.
        const TVariableWitness& v = s.variablesCheck[static_cast<size_t>(i - 1)];
        EXPECT_EQ(v.variable, i);
        bool differs = false;
        // XOR with the variable's bit flips it alone: for n = 3, x1 pairs rows 0 and 4. One
        // differing pair makes the variable essential.
        for (int64_t r = 0; r < rows; ++r) differs |= f.At(r) != f.At(r ^ (int64_t{1} << (n - i)));
        EXPECT_EQ(v.dummy, !differs) << "x" << i;
        if (v.dummy) {
            dummy.push_back(i);
            EXPECT_TRUE(v.rows.empty());
        } else {
            ASSERT_EQ(v.rows.size(), 2u);
            // The two rows must differ in exactly this variable's bit, and the values on them must
            // differ.
            EXPECT_EQ(v.rows[0] ^ v.rows[1], int64_t{1} << (n - i));
            EXPECT_NE(f.At(v.rows[0]), f.At(v.rows[1]));
        }
        EXPECT_FALSE(v.text.empty());
    }
    EXPECT_EQ(dummy, report.Facts().dummy);

    // The map's groups: one per term of the minimal DNF's cover, each an implicant.
    ASSERT_TRUE(s.map);
    EXPECT_EQ(s.map->dnf.layout.variables, n);
    // Ties the drawing to the chosen cover by count; the loop below then reads each group's text
    // back as a product and looks for a zero under it.
    ASSERT_EQ(s.map->dnf.groups.size(), s.dnf.cover.size());
    for (const TMapGroup& group : s.map->dnf.groups)
        for (int64_t r : ProductRows(n, group.text)) EXPECT_TRUE(f.At(r)) << group.text << " covers row " << r;
    // The CNF's groups: one per clause of its cover, each on zeros only.
    ASSERT_EQ(s.map->cnf.groups.size(), s.cnf.cover.size());
    // A clause's text is not a product ProductRows could read, so its cells are mapped back to
    // table rows through the layout.
    for (const TMapGroup& group : s.map->cnf.groups)
        for (const TMapPlace& cell : group.cells)
            EXPECT_FALSE(f.At(s.map->cnf.layout.TableRow(static_cast<size_t>(cell.row), static_cast<size_t>(cell.col))))
                << group.text;
}

TEST(Solution, EveryFunctionOfUpToThreeVariables) {
    for (int n = 1; n <= 3; ++n)
        for (uint32_t bits = 0; bits < (1u << (1 << n)); ++bits) {
            TBitFunction f(n);
            // Bit r of the counter is the value at row r, so the loop runs through all 4, 16 and
            // 256 functions of one, two and three variables.
            for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, (bits >> r) & 1);
            ExpectSolutionOf(f, SolveFunction(f));
        }
}

TEST(Solution, RandomFunctionsUpToSixVariables) {
    // The fixed seed makes a failing function come up again on the next run.
    std::mt19937 rng(16);
    for (int n = 4; n <= 6; ++n)
        for (int k = 0; k < 40; ++k) {
            const TBitFunction f = RandomFunction(n, rng);
            ExpectSolutionOf(f, SolveFunction(f));
        }
    // Functions with few ones: monotone, linear and dummy cases are not rare.
    for (int n = 4; n <= 6; ++n)
        for (int k = 0; k < 20; ++k) {
            TBitFunction f(n);
            // The draws may hit the same row, so the function has between one and three ones.
            for (int t = 0; t < 3; ++t) f.Set(static_cast<int64_t>(rng() % f.Rows()), true);
            ExpectSolutionOf(f, SolveFunction(f));
        }
}

TEST(Solution, FunctionTableHasTheVariablesAndTheValues) {
    // The vector is x1 ⊕ x2 ⊕ x3. With no formula there are no intermediate operations: three
    // variable columns, then one column "f", and an empty formula.
    const TSolution s = SolveFunction(VectorFunction("01101001"));
    ASSERT_EQ(s.columns.size(), 4u);
    EXPECT_EQ(s.columns[0].label, "x1");
    EXPECT_EQ(s.columns[0].values, (std::vector<std::string>{"0", "0", "0", "0", "1", "1", "1", "1"}));
    EXPECT_EQ(s.columns[2].values, (std::vector<std::string>{"0", "1", "0", "1", "0", "1", "0", "1"}));
    EXPECT_EQ(s.columns[3].label, "f");
    EXPECT_EQ(s.columns[3].kind, TSolutionColumn::Operation);
    EXPECT_EQ(s.columns[3].values, (std::vector<std::string>{"0", "1", "1", "0", "1", "0", "0", "1"}));
    EXPECT_TRUE(s.formula.empty());
}

TEST(Solution, WitnessTexts) {
    // x1 ∨ x2 ∨ x3 ... read as the board shows it: rows from 1, with their values.
    const TSolution s = SolveFunction(VectorFunction("00011110"));  // x1 ⊕ (x2 ∧ x3)
    // Whole sentences are compared, so a change of wording in the solution has to be repeated
    // here.
    EXPECT_EQ(s.post.t0.text, "f(0,0,0) = 0: функция сохраняет 0");
    EXPECT_EQ(s.post.t1.text, "f(1,1,1) = 0: функция не сохраняет 1");
    EXPECT_EQ(s.post.s.text, "наборы (000) и (111) противоположны, а f(000) = f(111) = 0: функция не самодвойственна");
    // f = x1 ⊕ x2x3 has one product of two variables, so no other term could be named.
    EXPECT_EQ(s.post.l.term, "x2x3");
    EXPECT_FALSE(s.post.complete);
    // 1 where at least two of three variables are 1. Inverting a set swaps the majority, so the
    // pairs 0/7, 1/6, 2/5 and 3/4 all differ.
    const TSolution majority = SolveFunction(VectorFunction("00010111"));
    EXPECT_TRUE(majority.post.s.member);
    EXPECT_EQ(majority.post.s.text,
              "на всех 4 парах противоположных наборов значения различны: функция самодвойственна");
    // 1110 is "not both": it lies outside all five classes, so it is complete alone.
    const TSolution sheffer = SolveFunction(VectorFunction("1110"));
    EXPECT_TRUE(sheffer.post.complete);
    // 0011 equals x1 in a table of two variables. The pairs that differ only in x2 are rows 0/1
    // and 2/3, with equal values; rows 0 and 2 differ only in x1 and show 0 against 1.
    const TSolution x2 = SolveFunction(VectorFunction("0011"));  // x1
    EXPECT_TRUE(x2.variablesCheck[1].dummy);
    EXPECT_EQ(x2.variablesCheck[1].text,
              "на всех 2 парах наборов, отличающихся только x2, значения равны: x2 — фиктивная переменная");
    EXPECT_EQ(x2.variablesCheck[0].text,
              "f(0,0) = 0 и f(1,0) = 1 на наборах 0 и 2, отличающихся только x1: x1 — существенная переменная");
}

// The sets a witness names, "(101)", in the order of the text.
std::vector<std::string> NamedSets(const std::string& text, int n) {
    std::vector<std::string> sets;
    const size_t length = static_cast<size_t>(n);
    // Looks at every "(" in turn, those of "f(101)" included, so a set may be listed more than
    // once; the callers use the first two.
    for (size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) {
        // The bracket must close exactly n characters later, which passes over "(0,0,0)". The size
        // test comes first to keep the index inside the text.
        if (at + length + 1 >= text.size() || text[at + length + 1] != ')') continue;
        const std::string set = text.substr(at + 1, length);
        if (set.find_first_not_of("01") == std::string::npos) sets.push_back(set);
    }
    return sets;
}

// f at the set its values name, read here from the vector.
char ValueAtSet(const std::string& vector, const std::string& set) {
    // The set is read as a binary number, x1 highest: "101" is character 5 of the vector.
    return vector[static_cast<size_t>(std::stoi(set, nullptr, 2))];
}

// The S and M witnesses name the sets that show the fault, read by their
// values alone: opposite sets with equal values, sets comparable
// componentwise, one variable apart, where the value falls.
TEST(Solution, WitnessesNameTheSetsThatShowTheFault) {
    const int n = 3;
    for (int v = 0; v < 256; ++v) {
        std::string vector;
        // The highest bit of v is row 0, so the vector reads as v in binary and all 256 functions
        // of three variables are covered.
        for (int r = 0; r < 8; ++r) vector += (v >> (7 - r)) & 1 ? '1' : '0';
        SCOPED_TRACE(vector);
        const TSolution s = SolveFunction(VectorFunction(vector));
        if (!s.post.s.member) {
            const std::vector<std::string> sets = NamedSets(s.post.s.text, n);
            ASSERT_GE(sets.size(), 2u) << s.post.s.text;
            // Opposite means different in every position, so equal digits anywhere are a failure.
            for (int i = 0; i < n; ++i) EXPECT_NE(sets[0][i], sets[1][i]) << s.post.s.text;
            EXPECT_EQ(ValueAtSet(vector, sets[0]), ValueAtSet(vector, sets[1])) << s.post.s.text;
            // Looks for the shared value before the colon, as in "f(000) = f(111) = 0:".
            EXPECT_NE(s.post.s.text.find(std::string(" = ") + ValueAtSet(vector, sets[0]) + ":"), std::string::npos)
                << s.post.s.text;
            // The general phrase must not appear in the sentence, which has to name the two sets
            // themselves.
            EXPECT_EQ(s.post.s.text.find("на противоположных наборах"), std::string::npos) << s.post.s.text;
        }
        if (!s.post.m.member) {
            const std::vector<std::string> sets = NamedSets(s.post.m.text, n);
            ASSERT_GE(sets.size(), 2u) << s.post.m.text;
            int differ = 0;
            for (int i = 0; i < n; ++i) {
                // '0' sorts before '1', so comparing characters is the componentwise order. The
                // running count then demands that exactly one position rises.
                EXPECT_LE(sets[0][i], sets[1][i]) << s.post.m.text;
                differ += sets[0][i] != sets[1][i];
            }
            EXPECT_EQ(differ, 1) << s.post.m.text;
            EXPECT_EQ(ValueAtSet(vector, sets[0]), '1') << s.post.m.text;
            EXPECT_EQ(ValueAtSet(vector, sets[1]), '0') << s.post.m.text;
            // The sentence must state the order between the sets, and next the fall of the value,
            // with the same two sets in the same places.
            EXPECT_NE(s.post.m.text.find("(" + sets[0] + ") ≤ (" + sets[1] + ") покомпонентно"), std::string::npos)
                << s.post.m.text;
            EXPECT_NE(s.post.m.text.find("f(" + sets[0] + ") = 1 > f(" + sets[1] + ") = 0"), std::string::npos)
                << s.post.m.text;
        }
    }
}

// A member of S or M has its check worked through: every pair of opposite
// sets, every pair of sets one variable apart, with f's values, by the
// definitions computed here; a non-member has none.
TEST(Solution, MembersOfSAndMListEveryPairTheyCheck) {
    for (int n = 1; n <= 3; ++n)
        for (int64_t v = 0; v < (int64_t{1} << (int64_t{1} << n)); ++v) {
            TBitFunction f(n);
            for (int64_t r = 0; r < f.Rows(); ++r) f.Set(r, (v >> r) & 1);
            SCOPED_TRACE(VectorOf(f));
            // Binding the reference to a member of the temporary keeps the whole solution alive
            // until the end of the loop body.
            const TPostSolution& p = SolveFunction(f).post;
            EXPECT_EQ(p.variables, n);
            std::vector<std::pair<int64_t, int64_t>> opposite, neighbours;
            // Only the lower half of the rows is walked, so each opposite pair appears once with
            // the smaller row first.
            for (int64_t r = 0; r < f.Rows() / 2; ++r) opposite.push_back({r, f.Rows() - 1 - r});
            // Pairs go by variable, then by row, starting from rows where the variable is 0. Each
            // pair appears once, with the lower set first.
            for (int i = 1; i <= n; ++i)
                for (int64_t r = 0; r < f.Rows(); ++r)
                    if (!Var(n, r, i)) neighbours.push_back({r, r | (int64_t{1} << (n - i))});
            std::vector<std::pair<int64_t, int64_t>> s, m;
            for (const TPostPair& q : p.s.pairs) {
                s.push_back({q.alpha, q.beta});
                EXPECT_EQ(q.alphaValue, f.At(q.alpha));
                EXPECT_EQ(q.betaValue, f.At(q.beta));
                EXPECT_NE(q.alphaValue, q.betaValue);
            }
            for (const TPostPair& q : p.m.pairs) {
                m.push_back({q.alpha, q.beta});
                // The pair's variable must be the one in which its two sets differ.
                EXPECT_EQ(q.alpha ^ q.beta, int64_t{1} << (n - q.variable));
                EXPECT_EQ(q.alphaValue, f.At(q.alpha));
                EXPECT_EQ(q.betaValue, f.At(q.beta));
                // false ≤ true, so this allows a rise or equal values but no fall.
                EXPECT_LE(q.alphaValue, q.betaValue);
            }
            // The lists are compared in order; for a function outside the class the expected list
            // is empty.
            EXPECT_EQ(s, p.s.member ? opposite : decltype(s){});
            EXPECT_EQ(m, p.m.member ? neighbours : decltype(m){});
        }
    // Six variables: 32 opposite pairs, 6 · 32 neighbouring ones.
    TBitFunction majorityLike(6);
    // Majority of six, with x1 (bit 32) breaking a tie of three. Inverting a set with three ones
    // leaves three ones but flips x1, so opposite values differ; turning a 0 into 1 never loses
    // the majority. The function is thus in both S and M.
    for (int64_t r = 0; r < 64; ++r)
        majorityLike.Set(
            r,
            std::popcount(static_cast<uint64_t>(r)) > 3 || (std::popcount(static_cast<uint64_t>(r)) == 3 && (r & 32)));
    const TPostSolution& six = SolveFunction(majorityLike).post;
    ASSERT_TRUE(six.s.member && six.m.member);
    EXPECT_EQ(six.s.pairs.size(), 32u);
    EXPECT_EQ(six.m.pairs.size(), 192u);
}

// The program's result column, fast path and literal rewriting, or the error both throw.
struct TProgramResult {
    // One result per table row, as UTF-8 text that need not be "0" or "1". It stays empty when the
    // error is set.
    std::vector<std::string> values;
    std::optional<std::string> error;
};
TProgramResult ProgramResult(int n, const std::string& formula) {
    TProgramResult fast, literal;
    for (bool useLiteral : {false, true}) {
        TProgramResult& out = useLiteral ? literal : fast;
        // Each run gets its own freshly filled workspace, so the second cannot see results of the
        // first.
        TTruthWorkspace ws;
        FillTable(ws, n);
        try {
            if (useLiteral) ComputeResultsReference(ws, formula);
            else TFormulaEvaluator::ComputeResults(ws, formula);
        } catch (const FormulaError& e) {
            // Keeps the message and goes on to the other way of computing, since both must fail
            // alike.
            out.error = e.what();
            continue;
        }
        for (int32_t r = 0; r < ws.StringGrid1.RowCount(); ++r)
            out.values.push_back(Cp1251ToUtf8(ws.StringGrid2.Cells(0, r)));
    }
    // Once errors and values agree, either result will do, so the fast one is returned.
    EXPECT_EQ(fast.error, literal.error) << formula;
    EXPECT_EQ(fast.values, literal.values) << formula;
    return fast;
}

// A label back in the formula language, or "" when it has no such reading
// ("¬¬x1" the program reads otherwise; an operand that is no value).
std::string LabelAsFormula(const std::string& label) {
    // An empty answer tells the caller to skip this column.
    if (label.find("¬¬") != std::string::npos || label.find("«") != std::string::npos) return "";
    // The binary signs include their spaces, so the output has none; "¬" stands without spaces.
    // The strings are matched whole because these signs take several bytes.
    static const std::pair<std::string, std::string> kSigns[] = {
        {"¬", "!"}, {" ∧ ", "^"}, {" ⊕ ", "+"}, {" ∨ ", "v"}, {" → ", ">"}, {" ↔ ", "~"}, {" | ", "|"}, {" ↓ ", "<"}};
    std::string out;
    for (size_t i = 0; i < label.size();) {
        bool sign = false;
        for (const auto& [from, to] : kSigns)
            if (label.compare(i, from.size(), from) == 0) {
                out += to, i += from.size(), sign = true;
                break;
            }
        if (sign) continue;
        const char c = label[i++];
        // A 0 or 1 is a constant only if no "x" or digit stands before it; in "x10" both digits
        // belong to the variable's number.
        const bool constant =
            (c == '0' || c == '1') && (out.empty() || (out.back() != 'x' && !std::isdigit(out.back())));
        // Constants are spelt through x1, as x1+x1 is 0 and x1~x1 is 1 on every row: "x1 ∧ 0"
        // becomes "x1^(x1+x1)".
        if (constant) out += c == '0' ? "(x1+x1)" : "(x1~x1)";
        else out += c;
    }
    return out;
}

// The columns of a formula: the last is the program's result column; every
// operation's column is what its label computes; the sections agree with
// the function's solution, or are refused with the analysis's message.
void ExpectFormulaSolution(int n, const std::string& formula) {
    SCOPED_TRACE(std::to_string(n) + ": " + formula);
    const TProgramResult program = ProgramResult(n, formula);
    // When the program rejects the formula, the solution must throw the same message, and
    // returning normally is a failure.
    if (program.error) {
        try {
            SolveFormula(n, formula);
            ADD_FAILURE() << "no error";
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.what(), *program.error);
        }
        return;
    }
    const TSolution s = SolveFormula(n, formula);
    EXPECT_EQ(s.formula, formula);
    // There must be at least one column after the variables, because back() is taken below as the
    // result.
    ASSERT_GT(s.columns.size(), static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const TSolutionColumn& c = s.columns[static_cast<size_t>(i - 1)];
        EXPECT_EQ(c.kind, TSolutionColumn::Variable);
        EXPECT_EQ(c.label, "x" + std::to_string(i));
        for (size_t r = 0; r < c.values.size(); ++r) EXPECT_EQ(c.values[r], Var(n, int64_t(r), i) ? "1" : "0");
    }
    EXPECT_EQ(s.columns.back().values, program.values);
    // Stops before the last column, which was just compared with the program's result. Each one
    // before it is checked by running its label through the program as a formula of its own.
    for (size_t c = static_cast<size_t>(n); c + 1 < s.columns.size(); ++c) {
        const TSolutionColumn& column = s.columns[c];
        EXPECT_EQ(column.kind, TSolutionColumn::Operation);
        const std::string asFormula = LabelAsFormula(column.label);
        if (asFormula.empty()) continue;
        EXPECT_EQ(column.values, ProgramResult(n, asFormula).values) << column.label << " read as " << asFormula;
    }
    // An empty or longer result also counts as no value, and a single such row is enough for the
    // refusal.
    bool zeroOne = true;
    for (const std::string& v : program.values) zeroOne &= v == "0" || v == "1";
    if (!zeroOne) {
        ASSERT_TRUE(s.refusal);
        // The analysis must turn down the same formula, so the two cannot disagree about what they
        // accept.
        EXPECT_THROW(FormulaFunction(n, formula), TruthError) << "the analysis took it";
        // The first set, from 0 as the solution's table numbers it, whose result is no value.
        size_t bad = 0;
        while (program.values[bad] == "0" || program.values[bad] == "1") ++bad;
        std::string set;
        for (int i = 0; i < n; ++i) set += Var(n, static_cast<int64_t>(bad), i) ? '1' : '0';
        const std::string& value = program.values[bad];
        EXPECT_EQ(*s.refusal,
                  "Анализ возможен, только когда каждый результат — «0» или «1», а на наборе " + std::to_string(bad) +
                      " (" + set + ") результат " + (value.empty() ? "пуст" : "«" + Cp1251ToUtf8(value) + "»"));
        // A refusal leaves the columns, checked above, in place but none of the sections that need
        // a Boolean function.
        EXPECT_TRUE(s.vector.empty());
        EXPECT_TRUE(s.sdnf.rows.empty());
        EXPECT_TRUE(s.zhegalkin.lines.empty());
        EXPECT_TRUE(s.variablesCheck.empty());
        EXPECT_FALSE(s.map);
        return;
    }
    ASSERT_FALSE(s.refusal) << *s.refusal;
    // The function comes from the analysis, not from the solution's columns, so the sections are
    // compared with a separate source.
    const TBitFunction f = FormulaFunction(n, formula);
    ExpectSolutionOf(f, s);
}

TEST(Solution, FormulaColumnsInTheProgramsOrder) {
    struct Case {
        int n;
        const char* formula;
        std::vector<std::string> operations;  // the labels after the variables
    } cases[] = {
        // A chain of one operator is reduced in pairs.
        {4, "x1>x2>x3>x4", {"x1 → x2", "x3 → x4", "(x1 → x2) → (x3 → x4)"}},
        {3, "x1>x2>x3", {"x1 → x2", "(x1 → x2) → x3"}},
        {6,
         "x1^x2^x3^x4^x5^x6",
         {"x1 ∧ x2", "x3 ∧ x4", "x5 ∧ x6", "(x1 ∧ x2) ∧ (x3 ∧ x4)", "((x1 ∧ x2) ∧ (x3 ∧ x4)) ∧ (x5 ∧ x6)"}},
        {3, "!(x1^x2)vx3", {"x1 ∧ x2", "¬(x1 ∧ x2)", "¬(x1 ∧ x2) ∨ x3"}},
        {3, "x1^x2vx3", {"x1 ∧ x2", "(x1 ∧ x2) ∨ x3"}},
        {3, "x1v!x2^x3", {"¬x2", "¬x2 ∧ x3", "x1 ∨ (¬x2 ∧ x3)"}},
        {4, "x1|x2<x3~x4", {"x3 ↔ x4", "x1 | x2", "(x1 | x2) ↓ (x3 ↔ x4)"}},
        {2, "x1+x2", {"x1 ⊕ x2"}},
        {2, "(x1^x2)~x1", {"x1 ∧ x2", "(x1 ∧ x2) ↔ x1"}},
        {1, "!(!x1)", {"¬x1", "¬¬x1"}},
        // The result is a variable or a constant: a column of its own.
        {2, "x2", {"x2"}},
        {1, "x1", {"x1"}},
        {1, "(!!x1)", {"(¬¬x1)"}},
        // The first "!" sees "!" as its operand: no operation, two characters.
        {1, "!!x1", {"¬¬x1"}},
        // Two characters left: the formula itself labels the result.
        {2, "x1^!!x2", {"x1 ∧ 0", "x1 ∧ ¬¬x2"}},
    };
    for (const Case& c : cases) {
        const TSolution s = SolveFormula(c.n, c.formula);
        std::vector<std::string> labels;
        // The first n columns are the variables; what follows must match the expected labels in
        // number and order.
        for (size_t i = static_cast<size_t>(c.n); i < s.columns.size(); ++i) labels.push_back(s.columns[i].label);
        EXPECT_EQ(labels, c.operations) << c.formula;
        // The labels alone say nothing of the values, so each formula also goes through the full
        // check.
        ExpectFormulaSolution(c.n, c.formula);
    }
    // Both results have two characters, so even the first set is no value and the refusal names
    // set 0.
    const TSolution doubled = SolveFormula(1, "!!x1");
    EXPECT_EQ(doubled.columns.back().values, (std::vector<std::string>{"00", "01"}));
    EXPECT_EQ(*doubled.refusal,
              "Анализ возможен, только когда каждый результат — «0» или «1», а на наборе 0 (0) результат «00»");
}

TEST(Solution, GeneratedFormulasGiveTheProgramsResultColumn) {
    // A fixed seed again, so the same 1500 formulas are tried on each run.
    truth::testing::FormulaGenerator gen(1616);
    for (int k = 0; k < 1500; ++k) {
        const int n = gen.Pick(1, 6);
        const int kind = gen.Pick(0, 9);
        // Kinds 0 to 6 are well formed, 7 and 8 mutated, 9 is noise. The last two can reach the
        // error and refusal branches of ExpectFormulaSolution.
        const std::string formula = kind < 7   ? gen.WellFormed(gen.Pick(1, 4), n)
                                    : kind < 9 ? gen.Mutated(n)
                                               : gen.Noise(gen.Pick(1, 12));
        // The outcome is not known beforehand: the program's own result decides whether an error,
        // a refusal or a full solution is expected.
        ExpectFormulaSolution(n, formula);
    }
}

TEST(Solution, BadInputIsRefusedAsTheTableRefusesIt) {
    // The table takes 1 to 6 variables, so the values just outside, 0 and 7, are tried, and below
    // also a ready function of 7.
    EXPECT_THROW(SolveFormula(0, "x1"), TruthError);
    EXPECT_THROW(SolveFormula(7, "x1"), TruthError);
    EXPECT_THROW(SolveFunction(TBitFunction(7)), TruthError);
    for (const char* formula : {"x1^x3", "x1^", "(x1", "x1)", "x0", "x123", "()", "v"})
        ExpectFormulaSolution(2, formula);
    try {
        SolveFormula(2, "x1^x3");
        ADD_FAILURE();
    } catch (const FormulaError& e) {
        // The message must mention the number of the variable that does not exist at N = 2.
        EXPECT_NE(std::string(e.what()).find("3"), std::string::npos) << e.what();
    }
}

TEST(Solution, ProgressIsReportedAndCancelStops) {
    // Counts the calls and answers false once stop is set, which is the request to cancel.
    struct TCount final : TProgress {
        int steps = 0;
        bool stop = false;
        bool Step(int64_t, int64_t) override {
            ++steps;
            return !stop;
        }
    } count;
    SolveFormula(3, "x1^x2vx3", &count);
    EXPECT_GT(count.steps, 0);
    // Cancelling is shown by the exception: no partial solution is returned, whether the start is
    // a formula or a function.
    count.stop = true;
    EXPECT_THROW(SolveFormula(3, "x1^x2vx3", &count), TCancelled);
    EXPECT_THROW(SolveFunction(VectorFunction("0110"), &count), TCancelled);
}

// f = (1-0- 01-1): the table and the vector mark the unspecified rows, the
// perfect forms take the specified rows only, the sections of a total
// function give way to one sentence, the minimal forms and the maps use
// the unspecified rows.
TEST(Solution, PartlyDefinedFunction) {
    const TSolution s = SolveFunction(PartialVectorFunction("1-0-01-1"));
    ASSERT_EQ(s.columns.size(), 4u);
    EXPECT_EQ(s.columns[3].values, (std::vector<std::string>{"1", "-", "0", "-", "0", "1", "-", "1"}));
    EXPECT_EQ(s.vector, "1-0-01-1");
    EXPECT_EQ(s.unspecified, (std::vector<int64_t>{1, 3, 6}));
    EXPECT_FALSE(s.refusal);
    std::vector<int64_t> ones, zeros;
    for (const TPerfectRow& r : s.sdnf.rows) ones.push_back(r.row);
    for (const TPerfectRow& r : s.sknf.rows) zeros.push_back(r.row);
    // Rows 1, 3 and 6 are free, so they are in neither list; the ones and zeros together make only
    // five rows.
    EXPECT_EQ(ones, (std::vector<int64_t>{0, 5, 7}));
    EXPECT_EQ(zeros, (std::vector<int64_t>{2, 4}));
    EXPECT_EQ(s.sdnf.text, "¬x1¬x2¬x3 ∨ x1¬x2x3 ∨ x1x2x3");
    EXPECT_EQ(s.sknf.text, "(x1 ∨ ¬x2 ∨ x3) ∧ (¬x1 ∨ x2 ∨ x3)");
    // The ASSERT guards the two reads of the optional sentence that follow.
    ASSERT_TRUE(s.totalOnly);
    EXPECT_NE(s.totalOnly->find("на 3 наборах"), std::string::npos) << *s.totalOnly;
    EXPECT_NE(s.totalOnly->find("analyze"), std::string::npos) << *s.totalOnly;
    EXPECT_TRUE(s.zhegalkin.lines.empty());
    EXPECT_TRUE(s.post.t0.text.empty());
    EXPECT_TRUE(s.variablesCheck.empty());
    // x3 takes the free rows 1 and 3 besides the ones 5 and 7, and ¬x1¬x2 joins row 0 to free row
    // 1. Row 6 is not needed and stays outside the cover.
    EXPECT_EQ(s.dnf.text, "¬x1¬x2 ∨ x3");
    EXPECT_EQ(s.dnf.dontCares, s.unspecified);
    // The zeros 2 and 4 cannot share a cube without taking in a one, so two clauses remain,
    // shortened to two literals each by the free rows.
    EXPECT_EQ(s.cnf.literals, 4);
    ASSERT_TRUE(s.map);
    EXPECT_EQ(std::count(s.map->dnf.unspecified.begin(), s.map->dnf.unspecified.end(), 1), 3);
    EXPECT_EQ(s.map->cnf.unspecified, s.map->dnf.unspecified);
    ASSERT_EQ(s.map->dnf.groups.size(), 2u);
    EXPECT_EQ(s.map->dnf.groups[1].text, "x3");
    // x3 alone fixes one of three variables, so its group has half of the eight cells, free ones
    // included.
    EXPECT_EQ(s.map->dnf.groups[1].cells.size(), 4u);

    // Nothing specified: no ones, no zeros, both forms constants.
    const TSolution none = SolveFunction(PartialVectorFunction("----"));
    EXPECT_TRUE(none.sdnf.rows.empty());
    EXPECT_TRUE(none.sknf.rows.empty());
    // With no one to cover the DNF is the empty sum 0, and with no zero the CNF is the empty
    // product 1. The two may differ because no row is specified.
    EXPECT_EQ(none.dnf.text, "0");
    EXPECT_EQ(none.cnf.text, "1");
    EXPECT_EQ(none.dnf.dontCares.size(), 4u);
}

// (x1 ^ x2) v (x23 + x24) at N = 24 restricted to its four variables: every
// label, term and witness names x23 and x24, never x3 or x4.
TEST(Solution, VariablesNamedByTheirOriginalNumbers) {
    const TRestricted r = RestrictToEssential(TPartialFunction(FormulaFunction(24, "(x1^x2)v(x23+x24)")));
    ASSERT_EQ(r.variables, (std::vector<int>{1, 2, 23, 24}));
    // The third argument gives the original number of each of the four variables, in the order of
    // the restricted table.
    const TSolution s = SolveFunction(r.f, nullptr, r.variables);
    EXPECT_EQ(s.variables, 4);
    EXPECT_EQ(s.names, r.variables);
    std::vector<std::string> labels;
    for (const TSolutionColumn& c : s.columns) labels.push_back(c.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"x1", "x2", "x23", "x24", "f"}));
    EXPECT_EQ(s.dnf.text, "¬x23x24 ∨ x23¬x24 ∨ x1x2");
    // Row 0 gives 0, so the first term belongs to row 1, 0001, where only the fourth variable,
    // x24, is 1.
    EXPECT_EQ(s.sdnf.rows.front().term, "¬x1¬x2¬x23x24");
    std::vector<int> checked;
    for (const TVariableWitness& v : s.variablesCheck) checked.push_back(v.variable);
    // The witnesses carry the original number too, not the position 1 to 4.
    EXPECT_EQ(checked, r.variables);
    EXPECT_NE(s.variablesCheck[3].text.find("только x24: x24 — существенная"), std::string::npos)
        << s.variablesCheck[3].text;
    EXPECT_EQ(s.map->dnf.RowNames(), "x1x2");
    EXPECT_EQ(s.map->dnf.ColNames(), "x23x24");
    std::vector<std::string> texts = {
        s.sdnf.text, s.sknf.text, s.zhegalkin.text, s.post.m.text, s.post.l.text, s.post.l.term, s.cnf.text};
    for (const auto& m : s.zhegalkin.monomials) texts.push_back(m.term);
    for (const TVariableWitness& v : s.variablesCheck) texts.push_back(v.text);
    for (const TMapGroup& g : s.map->cnf.groups) texts.push_back(g.text);
    for (const std::string& t : texts) {
        // A plain search is enough: neither "x23" nor "x24" contains "x3" or "x4".
        EXPECT_EQ(t.find("x3"), std::string::npos) << t;
        EXPECT_EQ(t.find("x4"), std::string::npos) << t;
    }
    // The list must have one number per variable, and in the next call the numbers must ascend;
    // both breaches throw.
    EXPECT_THROW(SolveFunction(r.f, nullptr, {1, 2, 3}), TruthError);
    EXPECT_THROW(SolveFunction(r.f, nullptr, {1, 2, 24, 23}), TruthError);
}

TEST(PostSystem, CompleteAndIncompleteSystems) {
    const TBitFunction conjunction = VectorFunction("0001"), disjunction = VectorFunction("0111");
    const TBitFunction sum = VectorFunction("0110"), one = VectorFunction("11");
    // Each class has a function outside it: the constant 1 for T0, ⊕ for T1 and M, ∧ for S and L.
    const TPostSystem complete = SolvePostSystem({conjunction, sum, one});
    EXPECT_TRUE(complete.complete);
    EXPECT_TRUE(complete.containingClasses.empty());
    ASSERT_EQ(complete.functions.size(), 3u);
    EXPECT_FALSE(complete.verdict.empty());
    // x1 ⊕ x2 ⊕ x3 keeps 1, as ∧ and the constant 1 do: all three lie in T1.
    const TPostSystem parity = SolvePostSystem({conjunction, VectorFunction("01101001"), one});
    EXPECT_FALSE(parity.complete);
    EXPECT_EQ(parity.containingClasses, std::vector<std::string>{"T1"});

    const TPostSystem incomplete = SolvePostSystem({conjunction, disjunction});
    EXPECT_FALSE(incomplete.complete);
    // ∧ and ∨ both keep 0 and 1 and are monotone, but neither is self-dual or linear. The classes
    // come in the order T0, T1, S, M, L.
    EXPECT_EQ(incomplete.containingClasses, (std::vector<std::string>{"T0", "T1", "M"}));
    EXPECT_EQ(incomplete.verdict, "Все функции системы лежат в классах T0, T1 и M: по критерию Поста система не полна");

    // Mixed sizes: ∧ of two and ¬ of one variable are a basis; add ⊕ of 20 to it.
    TBitFunction wide(20);
    // Fills 64 rows at a time: the pattern gives the parity of the six low bits of a row, and it
    // is inverted when the word index, the higher bits, has an odd number of ones.
    wide.ChangeWords([](uint64_t* w, size_t count) {
        for (size_t i = 0; i < count; ++i)
            w[i] = (std::popcount(i) & 1 ? ~uint64_t{0x6996966996696996} : 0x6996966996696996);
    });
    const TPostSystem mixed = SolvePostSystem({conjunction, VectorFunction("10"), wide});
    EXPECT_TRUE(mixed.complete);
    // Without ∧ both functions are linear. ¬ is outside T0, T1 and M, and the wide sum is outside
    // S, so L is the only class left.
    const TPostSystem linear = SolvePostSystem({wide, VectorFunction("10")});
    EXPECT_EQ(linear.containingClasses, std::vector<std::string>{"L"});
    EXPECT_TRUE(linear.functions[0].l.member);
    EXPECT_FALSE(linear.functions[0].s.member);  // 20 variables: f(¬x) = f(x)

    const std::vector<TBitFunction> none;
    // A system without functions must be reported as not complete, although no function lies in
    // any class.
    EXPECT_FALSE(SolvePostSystem(none).complete);
}

TEST(PostSystem, WitnessesForAnyNumberOfVariables) {
    std::mt19937 rng(30);
    std::vector<TBitFunction> functions;
    // The sizes run from tables smaller than one 64-bit word to 20 variables with a million rows,
    // so witnesses are also sought across words.
    for (int n : {1, 2, 5, 7, 9, 13, 20}) {
        functions.push_back(RandomFunction(n, rng));
        // Sparse ones, whose witnesses lie far into the column.
        TBitFunction sparse(n);
        sparse.Set(sparse.Rows() - 1 - static_cast<int64_t>(rng() % 3), true);
        functions.push_back(sparse);
        // x1 ∧ xN ⊕ xN, and xN alone.
        TBitFunction f(n), g(n);
        for (int64_t r = 0; r < f.Rows(); ++r) {
            // Bit n - 1 is x1 and bit 0 is xN. For n = 2 this gives 0100, 1 only where x1 = 0 and
            // xN = 1, so raising x1 makes it fall.
            f.Set(r, ((r >> (n - 1)) & r & 1) ^ (r & 1));
            // xN alone lies in all five classes, so the branches for members are tested at every
            // size.
            g.Set(r, r & 1);
        }
        functions.push_back(f);
        functions.push_back(g);
    }
    const TPostSystem system = SolvePostSystem(functions);
    ASSERT_EQ(system.functions.size(), functions.size());
    for (size_t i = 0; i < functions.size(); ++i) {
        // Functions go in fours per size, so the traced index tells both the size and the kind of
        // function.
        SCOPED_TRACE(i);
        ExpectPostWitnesses(functions[i], system.functions[i]);
        // The row-by-row definitions compare all pairs of rows, too many for the larger tables, so
        // only the sizes 1, 2 and 5 get this second check.
        if (functions[i].Variables() <= 6) ExpectPostDefinitions(functions[i], system.functions[i]);
    }
}

}  // namespace
