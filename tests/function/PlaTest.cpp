/*
 * Checks the reading, writing and comparing of PLA tables on texts small enough to work out by
 * hand, plus random covers and two texts 30 inputs wide. On the reading side a text becomes a
 * TPla, whose outputs Vectors turns into strings of 0, 1 and -, while ErrorOf turns a refusal into
 * its message. On the writing side a TPlaCover goes through PlaText and, in the round trip, back
 * through ReadPla. ComparePla takes two tables already read. The tests share no state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "engine/TruthError.h"
#include "function/Pla.h"

namespace truth {
namespace {

// Each output as its vector of 0, 1 and - (the rows by number, x1 the top bit).
std::vector<std::string> Vectors(const TPla& pla) {
    std::vector<std::string> v;
    for (const TPartialFunction& f : pla.outputs) v.push_back(PartialVectorText(f));
    return v;
}

// One text and the vector expected of each of its outputs, in the order of the output columns;
// what is printed when the case fails.
struct TReadCase {
    const char* what;
    std::string text;
    std::vector<std::string> outputs;
};

// What each directive and each type makes of the rows, by the sets of
// Espresso's format: f gives ON (the rest OFF), fd ON and DC (the rest OFF),
// fr ON and OFF (the rest DC), fdr all three (the rest DC).
TEST(PlaReader, ReadsEveryDirectiveAndType) {
    // The first case traced: 1- 1 sets rows 10 and 11 to 1, 01 - leaves row 01 unspecified, and
    // row 00, which no line mentions, falls to 0 under fd, so the vector is 0-11. The same
    // uncovered row would be - under fr or fdr.
    const TReadCase cases[] = {
        {"fd is the default", ".i 2\n.o 1\n1- 1\n01 -\n", {"0-11"}},
        {"f: - and 0 mean nothing", ".i 2\n.o 1\n.type f\n1- 1\n01 -\n00 0\n", {"0011"}},
        {"fd: a minterm in ON and DC is a don't-care", ".i 2\n.o 1\n.type fd\n1- 1\n11 -\n", {"001-"}},
        {"fr: the rest is DC", ".i 2\n.o 1\n.type fr\n1- 1\n00 0\n01 -\n", {"0-11"}},
        {"fdr: ~ means nothing, OFF over DC", ".i 2\n.o 1\n.type fdr\n0- 0\n00 -\n11 ~\n10 1\n", {"001-"}},
        {"fdr: ON and DC is DC", ".i 2\n.o 1\n.type fdr\n1- 1\n1- -\n00 0\n", {"0---"}},
        {"several outputs, parts not separated", ".i 2\n.o 2\n1-10\n-101\n", {"0011", "0101"}},
        {"blanks and | anywhere in a row", ".i 3\n.o 2\n1 |-\t0 | 1 0\n", {"00001010", "00000000"}},
        {"2 for -, 4 for 1", ".i 2\n.o 1\n21 4\n", {"0101"}},
        {"fr: 3 for 0, 2 for -", ".i 2\n.o 2\n.type fr\n11 32\n00 43\n", {"1--0", "0---"}},
        {"a byte order mark", "\xEF\xBB\xBF.i 1\n.o 1\n1 1\n", {"01"}},
        {"comments, blank lines, CR LF, a wrong .p", "# a\r\n\r\n.i 2\r\n.o 1\r\n.p 7\r\n  # b\r\n11 1\r\n", {"0001"}},
        {".e ends the text", ".i 2\n.o 1\n11 1\n.e\n00 1\ngarbage \x01\n", {"0001"}},
        {".end too", ".i 2\n.o 1\n00 1\n.end\n.i 3\n", {"1000"}},
        {"no .e, no line break at the end", ".i 1\n.o 1\n1 1", {"01"}},
        {"no rows: f", ".i 2\n.o 1\n.type f\n", {"0000"}},
        {"no rows: fr", ".i 2\n.o 1\n.type fr\n", {"----"}},
        {"a row of every input free", ".i 1\n.o 2\n- 10\n", {"11", "00"}},
        {"more than one word of rows", ".i 7\n.o 1\n.type fr\n1------ 1\n0-----0 0\n", {[] {
             // Seven inputs give 128 rows. The cube 0-----0 takes the even rows of the first 64,
             // whose odd rows no line covers, and 1------ fills the other 64 with ones.
             std::string v;
             for (int r = 0; r < 64; ++r) v += r % 2 ? '-' : '0';
             return v + std::string(64, '1');
         }()}},
    };
    for (const TReadCase& c : cases) EXPECT_EQ(Vectors(ReadPla(c.text)), c.outputs) << c.what;
}

TEST(PlaReader, KeepsNamesAndType) {
    // The directives stand in an unusual order on purpose: .type comes before .i, and .ob comes
    // after a row, so names may still arrive once the table has begun.
    const TPla pla = ReadPla(".type fr\n.i 3\n.o 2\n.ilb a b c\n111 10\n.ob s t\n");
    EXPECT_EQ(pla.inputs, 3);
    EXPECT_EQ(pla.type, TPlaType::Fr);
    EXPECT_EQ(pla.inputNames, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(pla.OutputName(1), "t");
    // With no .ob the name is made from the output's number counted from 1, while the argument
    // counts from 0: output 1 is f2.
    EXPECT_EQ(ReadPla(".i 3\n.o 2\n").OutputName(1), "f2");
}

// Blocks cut anywhere, even inside a line, read as the whole text.
TEST(PlaReader, BlocksAsTheWholeText) {
    const std::string text = "# x\n.i 3\n.o 2\n.type fd\n1-0 1-\n011 01\n.e\n";
    // The cuts at 0 and at text.size() make one of the two blocks empty, so an empty block must
    // change nothing. The cuts between fall inside directives, cubes and the comment too, where
    // the reader has to carry an unfinished line over to the next Take.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        TPlaReader reader;
        reader.Take(std::string_view(text).substr(0, cut));
        reader.Take(std::string_view(text).substr(cut));
        EXPECT_EQ(Vectors(reader.Finish()), Vectors(ReadPla(text))) << cut;
    }
}

// The message is compared whole, so a change of wording in the reader has to be repeated here. The
// text is a std::string because one case holds a zero byte, which would end a C string.
struct TErrorCase {
    std::string text;
    std::string message;
};

// A text that is accepted gives a string no case expects, so it fails the comparison instead of
// passing unnoticed.
std::string ErrorOf(const std::string& text) {
    try {
        ReadPla(text);
    } catch (const TruthError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PlaReader, ErrorsNameTheLineAndColumn) {
    // Lines and columns count from 1. A row that breaks off is reported one past its last
    // character: 11 1 has four, so the column is 5. A contradiction points at the output character
    // and names a row both cubes cover: --1 and 1-- share 101 and 111, and 101 is the one given.
    // The text with the zero byte passes its length, 15, since the constructor would otherwise
    // stop at that byte.
    const TErrorCase cases[] = {
        {"", "нет директивы .i — число входов не задано"},
        {".i 2\n", "нет директивы .o — число выходов не задано"},
        {"11 1\n", "строка 1, столбец 1: строка термов до .i и .o"},
        {"\x7f"
         "ELF\x02\x01",
         "строка 1, столбец 1: строка термов до .i и .o"},
        {".i 2\n.o 1\n1x 1\n", "строка 3, столбец 2: во входной части ожидался 0, 1 или -, а стоит «x»"},
        {".i 2\n.o 1\n1", "строка 3, столбец 2: строка термов оборвалась: во входной части знаков 1 из 2"},
        {".i 2\n.o 1\n1?1 1\n", "строка 3, столбец 2: во входной части ожидался 0, 1 или -, а стоит «?»"},
        {std::string(".i 2\n.o 1\n1\0 1\n", 15),
         "строка 3, столбец 2: во входной части ожидался 0, 1 или -, а стоит байт с кодом 0"},
        {".i 2\n.o 2\n11 1x\n", "строка 3, столбец 5: в выходной части ожидался 0, 1, - или ~, а стоит «x»"},
        {".i 2\n.o 2\n11 1\n", "строка 3, столбец 5: строка термов оборвалась: в выходной части знаков 1 из 2"},
        {".i 2\n.o 1\n11 1 1\n", "строка 3, столбец 6: лишний знак после выходной части: «1»"},
        {".i 0\n", "строка 1, столбец 4: входов должно быть от 1 до 30, а в .i указано «0»"},
        {".i 31\n", "строка 1, столбец 4: входов должно быть от 1 до 30, а в .i указано «31»"},
        {".i 99999999999999999999999\n",
         "строка 1, столбец 4: входов должно быть от 1 до 30, а в .i указано «99999999999999999999999»"},
        {".i -3\n", "строка 1, столбец 4: после .i ожидалось число входов, а стоит «-3»"},
        {".i\n", "строка 1, столбец 3: после .i ожидалось значение"},
        {".i 2 3\n", "строка 1, столбец 6: лишнее после .i: «3»"},
        {".i 2\n.i 2\n", "строка 2, столбец 1: повторная директива .i"},
        {".o 1\n", "строка 1, столбец 1: директива .o стоит до .i"},
        {".i 2\n.o 1025\n", "строка 2, столбец 4: выходов должно быть от 1 до 1024, а в .o указано «1025»"},
        {".i 30\n.o 2\n",
         "строка 2, столбец 4: входов 30 и выходов 2 — больше, чем программа держит: строк таблицы всех "
         "выходов вместе (2^.i × .o) не больше 2^30"},
        {".i 2\n.o 1\n.p many\n", "строка 3, столбец 4: после .p ожидалось число строк, а стоит «many»"},
        {".i 2\n.o 1\n.type r\n", "строка 3, столбец 7: тип «r» не поддерживается: .type f, fd, fr или fdr"},
        {".i 2\n.o 1\n.type f\n.type fr\n", "строка 4, столбец 1: повторная директива .type"},
        {".i 2\n.o 1\n11 1\n.type fr\n",
         "строка 4, столбец 1: директива .type стоит после строк термов, а должна — до них"},
        {".i 2\n.ilb a b\n", "строка 2, столбец 1: директива .ilb стоит до .i и .o"},
        {".i 2\n.o 1\n.ilb a\n", "строка 3, столбец 7: в .ilb имён 1, а входов 2"},
        {".i 2\n.o 1\n.ob s t\n", "строка 3, столбец 7: в .ob имён 2, а выходов 1"},
        {".mv 3 1 2 2\n", "строка 1, столбец 1: директива .mv не поддерживается: читаются двоичные PLA (.i и .o)"},
        {".i 2\n.o 1\n.frob\n", "строка 3, столбец 1: неизвестная директива «.frob»"},
        {".type fr\n.i 2\n.o 2\n.ob s t\n1- 01\n11 -0\n",
         "строка 6, столбец 5: выход t на наборе 11 и 1, и 0 (эта строка и одна из прежних)"},
        {".type fdr\n.i 3\n.o 1\n--1 0\n1-- 1\n",
         "строка 5, столбец 5: выход f1 на наборе 101 и 1, и 0 (эта строка и одна из прежних)"},
        // The check of a row against the other set still sees a cube that a
        // row inside it skipped.
        {".type fr\n.i 14\n.o 1\n1------------- 1\n11------------ 1\n110----------- 0\n",
         "строка 6, столбец 16: выход f1 на наборе 11000000000000 и 1, и 0 (эта строка и одна из прежних)"},
        {".type fr\n.i 14\n.o 1\n0------------- 0\n01------------ 0\n011----------- 1\n",
         "строка 6, столбец 16: выход f1 на наборе 01100000000000 и 1, и 0 (эта строка и одна из прежних)"},
        {std::string(70000, '#'), "строка 1: длиннее 65536 байт"},
        {".i 2\n.o 1\n" + std::string(70000, ' ') + "11 1\n", "строка 3: длиннее 65536 байт"},
    };
    // Only the first 40 bytes are printed, as some of the texts run to 70000.
    for (const TErrorCase& c : cases) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text.substr(0, 40);
}

// Rows that together reach too much of a wide table end the reading with an
// error instead of running for minutes; the same cube again and again, or
// cubes inside it, cost nothing.
TEST(PlaReader, RefusesRowsBeyondTheWorkLimit) {
    std::string many = ".i 30\n.o 1\n", same = many;
    // Each pair a < b gives a cube with a 0 at a and a 1 at b. No two pairs are alike, so none of
    // these cubes lies inside another and none can be skipped as already covered.
    for (int a = 0; a < 30; ++a)
        for (int b = a + 1; b < 30; ++b) {
            std::string row(30, '-');
            row[static_cast<size_t>(a)] = '0';
            row[static_cast<size_t>(b)] = '1';
            many += row + " 1\n";
            // With a free again only the 1 at b is left, so same gets this cube once for every a
            // below b, and the cube with a 1 in the first place after each.
            row[static_cast<size_t>(a)] = '-';
            same += row + " 1\n1" + std::string(29, '-') + " 1\n";
        }
    // Only the end is compared: what stands before the colon depends on the row at which the limit
    // is reached.
    EXPECT_TRUE(
        ErrorOf(many).ends_with(": строки термов вместе покрывают больше 2^37 наборов (по всем выходам) — "
                                "столько программа не разбирает"))
        << ErrorOf(many);
    // Every row but 00...0.
    const TPla pla = ReadPla(same);
    // Counted by words, 2^24 of them, rather than by 2^30 calls of At.
    int64_t ones = 0;
    for (uint64_t w : pla.outputs[0].Values().Words()) ones += std::popcount(w);
    EXPECT_EQ(ones, (int64_t{1} << 30) - 1);
    EXPECT_FALSE(pla.outputs[0].At(0));
}

// Random covers written and read back: each output the function of its rows.
TEST(PlaWriter, RoundTrip) {
    // A fixed seed, and the raw numbers taken by remainder, give the same covers on every run, so
    // the round printed on failure is enough to find the case again.
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        // Up to 9 inputs, so the tables run from 2 rows, a small part of a 64-bit word, to 512
        // rows, several words.
        const int n = 1 + static_cast<int>(rng() % 9), m = 1 + static_cast<int>(rng() % 4);
        TPlaCover cover;
        cover.inputs = n;
        cover.exact.assign(static_cast<size_t>(m), true);
        cover.gap.assign(static_cast<size_t>(m), -1);
        // From none to five rows; a cover without rows must read back as all zeros.
        for (int k = static_cast<int>(rng() % 6); k > 0; --k) {
            TPlaRow row;
            // care marks the inputs the term names and positive those it takes without negation,
            // so positive has to stay within care. The mask keeps both to the n inputs there are.
            row.term.care = static_cast<uint32_t>(rng()) & ((uint32_t{1} << n) - 1);
            row.term.positive = static_cast<uint32_t>(rng()) & row.term.care;
            for (int j = 0; j < m; ++j) row.outputs.push_back(rng() % 2);
            cover.rows.push_back(row);
        }
        // Carries nothing but names into PlaText. In even rounds it stays empty, and the names
        // read back must then be empty too, not filled with defaults.
        TPla names;
        if (round % 2) {
            for (int i = 0; i < n; ++i) names.inputNames.push_back("in" + std::to_string(i));
            for (int j = 0; j < m; ++j) names.outputNames.push_back("out" + std::to_string(j));
        }
        const TPla read = ReadPla(PlaText(names, cover));
        EXPECT_EQ(read.inputNames, names.inputNames);
        EXPECT_EQ(read.outputNames, names.outputNames);
        // Stops the test here on a mismatch, since the loop below indexes outputs up to m.
        ASSERT_EQ(read.Outputs(), m);
        for (int j = 0; j < m; ++j) {
            const TPartialFunction& f = read.outputs[static_cast<size_t>(j)];
            EXPECT_TRUE(f.Total());
            // The expected values come from the cover's own form for output j, not from the text,
            // so a mistake made alike in writing and reading would still show.
            EXPECT_EQ(f.Values(), FunctionOfForm(PlaOutputForm(cover, j))) << round << " " << j;
        }
        // As fr, with the same rows for the OFF set where ON has none.
        TPlaCover off = cover;
        // With every output cleared these rows put nothing in the OFF set. What ON does not cover
        // is then unspecified in the text read back, so the values below are equal only because
        // Values() holds 0 in such rows.
        for (TPlaRow& row : off.rows) row.outputs.assign(static_cast<size_t>(m), false);
        const TPla fr = ReadPla(PlaText(names, cover, &off));
        EXPECT_EQ(fr.type, TPlaType::Fr);
        for (int j = 0; j < m; ++j)
            EXPECT_EQ(fr.outputs[static_cast<size_t>(j)].Values(), read.outputs[static_cast<size_t>(j)].Values());
    }
}

TEST(PlaWriter, WritesEspressoConventions) {
    TPlaCover cover;
    cover.inputs = 3;
    cover.exact = {true, true};
    cover.gap = {-1, -1};
    // Bit 0 of a term is the first input, the reverse of row numbers, where x1 is the top bit:
    // care 101 with positive 001 is written 1-0. The second term names no input and is written
    // ---.
    cover.rows = {{{0b101, 0b001}, {true, false}}, {{0, 0}, {false, true}}};
    TPla names;
    names.outputNames = {"a", "b"};
    EXPECT_EQ(PlaText(names, cover), ".i 3\n.o 2\n.ob a b\n.p 2\n1-0 10\n--- 01\n.e\n");
    EXPECT_EQ(cover.InputLiterals(), 2);
    EXPECT_EQ(cover.OutputLiterals(), 2);
    TPlaCover off = cover;
    // Under fr a 0 would put the cube in the OFF set, so outputs a row does not concern are
    // written ~. A 0 for the first output in the row --- would contradict 1-0. The .p count takes
    // in both covers: 2 + 1 = 3.
    off.rows = {{{0b001, 0}, {true, false}}};
    EXPECT_EQ(PlaText(TPla{}, cover, &off), ".type fr\n.i 3\n.o 2\n.p 3\n1-0 1~\n--- ~1\n0-- 0~\n.end\n");
    // The comments read come first, from their #, as Espresso echoes them;
    // those after .e are not read.
    const TPla read = ReadPla("# top\n.i 3\n  # inside \r\n.o 2\n111 11\n#rows\n.e\n# after\n");
    // Blanks before the # and the blank and CR at the end of the line are dropped.
    EXPECT_EQ(read.comments, (std::vector<std::string>{"# top", "# inside", "#rows"}));
    // Comments and names come from the first argument and rows from the cover: the row 111 11 that
    // was read is not written.
    EXPECT_EQ(PlaText(read, cover), "# top\n# inside\n#rows\n.i 3\n.o 2\n.p 2\n1-0 10\n--- 01\n.e\n");
    EXPECT_EQ(ReadPla(PlaText(read, cover)).comments, read.comments);
}

TEST(PlaCompare, FirstRowBothSpecify) {
    // 01 is unspecified in both outputs of a.
    const TPla a = ReadPla(".i 2\n.o 2\n.type fr\n1- 11\n00 00\n");
    // Both outputs of a are 0-11 and both of the other table 0111; they differ only in 01, which a
    // leaves open.
    EXPECT_EQ(ComparePla(a, ReadPla(".i 2\n.o 2\n1- 11\n01 11\n")), std::nullopt);
    // The first output agrees where both specify it; the second differs in 10.
    const std::optional<TPlaDifference> d = ComparePla(a, ReadPla(".i 2\n.o 2\n.type fd\n1- 10\n-1 -1\n00 -0\n"));
    // The lines below dereference d, so an empty result has to end the test here.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->output, 1);
    // The second output is 0-11 in a and 0101 in the other table: 00 agrees, 01 is skipped, and 10
    // is 1 against 0. Outputs and rows count from 0, and first is the value in a.
    EXPECT_EQ(d->row, 2);
    EXPECT_EQ(PlaInputPart(2, d->row), "10");
    EXPECT_TRUE(d->first);
    EXPECT_FALSE(d->second);
    // A don't-care of either side is skipped.
    EXPECT_EQ(ComparePla(ReadPla(".i 2\n.o 1\n-- -\n"), ReadPla(".i 2\n.o 1\n11 1\n")), std::nullopt);
    // Tables of different shape are refused rather than compared over the part they share.
    EXPECT_THROW(ComparePla(a, ReadPla(".i 3\n.o 2\n")), TruthError);
    EXPECT_THROW(ComparePla(a, ReadPla(".i 2\n.o 1\n")), TruthError);
}

}  // namespace
}  // namespace truth
