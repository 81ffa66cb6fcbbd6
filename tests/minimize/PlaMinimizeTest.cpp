#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "function/Pla.h"
#include "minimize/MultiOutput.h"
#include "minimize/PlaMinimize.h"

namespace truth {
namespace {

// A random PLA of `type` listing its minterms, and the vector of 0, 1 and -
// each output is meant to have.
struct TRandomPla {
    std::string text;
    std::vector<std::string> outputs;
};

TRandomPla RandomPla(std::mt19937& rng, TPlaType type, int n, int m, double dc) {
    static constexpr const char* kTypes[] = {"f", "fd", "fr", "fdr"};
    const bool dcAllowed = type != TPlaType::F;
    TRandomPla pla;
    pla.outputs.assign(static_cast<size_t>(m), std::string(size_t{1} << n, '0'));
    for (std::string& v : pla.outputs)
        for (char& c : v) {
            const double x = std::uniform_real_distribution<double>(0, 1)(rng);
            c = dcAllowed && x < dc ? '-' : rng() % 2 ? '1' : '0';
        }
    pla.text =
        ".i " + std::to_string(n) + "\n.o " + std::to_string(m) + "\n.type " + kTypes[static_cast<int>(type)] + "\n";
    const bool listsOff = type == TPlaType::Fr || type == TPlaType::Fdr;
    for (int64_t r = 0; r < (int64_t{1} << n); ++r) {
        std::string in = PlaInputPart(n, r), out;
        bool any = false;
        for (const std::string& v : pla.outputs) {
            char c = v[static_cast<size_t>(r)];
            // What each type reads as "nothing": the rest of ON and DC is OFF
            // for f and fd, the rest of ON and OFF is DC for fr and fdr.
            if (c == '-' && type == TPlaType::Fr) c = rng() % 2 ? '-' : '~';
            if (c == '-' && type == TPlaType::Fdr && rng() % 2) c = '~';
            if (c == '0' && !listsOff && rng() % 2) c = '~';
            any |= c != '~' && (c != '0' || listsOff);
            out += c;
        }
        // A row that says nothing may be left out.
        if (any || rng() % 2) pla.text += in + (rng() % 2 ? " " : "") + out + "\n";
    }
    if (rng() % 2) pla.text += ".e\n";
    return pla;
}

// Random PLAs of every type, 3 to 10 inputs, 1 to 6 outputs, 0 to 40 %
// don't-cares: the reader gives the outputs they were made of, and the
// minimised PLA, as .type f and as .type fr, agrees with each wherever it
// is specified.
TEST(PlaMinimize, MinimisedPlaIsEquivalent) {
    std::mt19937 rng(11);
    TPlaMinimizeOptions options;
    options.timeLimit = std::chrono::milliseconds(40);
    for (int round = 0; round < 48; ++round) {
        const auto type = static_cast<TPlaType>(round % 4);
        const int n = 3 + static_cast<int>(rng() % 8), m = 1 + static_cast<int>(rng() % 6);
        const double dc = 0.4 * (rng() % 5) / 4;
        const TRandomPla made = RandomPla(rng, type, n, m, dc);
        const TPla pla = ReadPla(made.text);
        ASSERT_EQ(pla.Outputs(), m);
        for (int j = 0; j < m; ++j)
            ASSERT_EQ(PartialVectorText(pla.outputs[static_cast<size_t>(j)]), made.outputs[static_cast<size_t>(j)])
                << round << "\n"
                << made.text;
        options.singleOutput = round % 3 == 0;
        options.cost = round % 2 ? TPlaCost::Literals : TPlaCost::Products;
        const TPlaCover on = MinimizePlaOutputs(pla.outputs, options);
        // No two rows with the same input part.
        for (size_t a = 0; a < on.rows.size(); ++a)
            for (size_t b = a + 1; b < on.rows.size(); ++b) EXPECT_FALSE(on.rows[a].term == on.rows[b].term);
        const TPla minimised = ReadPla(PlaText(pla, on));
        EXPECT_EQ(ComparePla(pla, minimised), std::nullopt) << round << "\n" << made.text;
        // And by brute force over the rows of the cover: each output is the
        // sum of the products feeding it wherever it was made 0 or 1.
        for (int64_t r = 0; r < (int64_t{1} << n); ++r)
            for (int j = 0; j < m; ++j) {
                const char want = made.outputs[static_cast<size_t>(j)][static_cast<size_t>(r)];
                if (want == '-') continue;
                bool value = false;
                for (const TPlaRow& row : on.rows) {
                    bool inside = row.outputs[static_cast<size_t>(j)];
                    for (int i = 0; i < n && inside; ++i)
                        if ((row.term.care >> i) & 1)
                            inside = ((r >> (n - 1 - i)) & 1) == ((row.term.positive >> i) & 1);
                    value |= inside;
                }
                ASSERT_EQ(value, want == '1') << round << " output " << j << " row " << r << "\n" << made.text;
            }
        const TPlaCover off = MinimizePlaOutputs(PlaOffSets(pla.outputs, on), options);
        const TPla both = ReadPla(PlaText(pla, on, &off));
        EXPECT_EQ(ComparePla(pla, both), std::nullopt) << round;
        // As fr the outputs are specified on every row the input specifies.
        for (int j = 0; j < m; ++j) {
            const TPartialFunction &f = pla.outputs[static_cast<size_t>(j)], &g = both.outputs[static_cast<size_t>(j)];
            for (int64_t r = 0; r < f.Rows(); ++r)
                if (f.Specified(r)) ASSERT_TRUE(g.Specified(r)) << round << " " << j << " " << r;
        }
    }
}

// Don't-cares, of - outputs or of rows a type leaves out, are free to be
// covered where that saves, and never have to be: the proven minima.
TEST(PlaMinimize, DontCaresAreFree) {
    struct TCase {
        std::string text;
        size_t rows;
        int64_t inputLiterals, outputLiterals;
    };
    const TCase cases[] = {
        {".i 2\n.o 1\n11 1\n10 -\n", 1, 1, 1},                                 // fd: 1- covers the -
        {".i 2\n.o 1\n.type f\n11 1\n10 -\n", 1, 2, 1},                        // f: the - is 0
        {".i 2\n.o 1\n11 1\n0- -\n", 1, 1, 1},                                 // -1 covers 01, and 00 is left
        {".i 2\n.o 1\n.type fr\n11 1\n00 0\n", 1, 1, 1},                       // fr: the rows not listed
        {".i 3\n.o 2\n.type fdr\n111 11\n110 1-\n10- -1\n0-- 00\n", 1, 1, 2},  // both x1
        {".i 3\n.o 2\n.type fdr\n111 10\n110 1-\n10- -1\n0-- 00\n", 2, 3, 2},
        {".i 3\n.o 1\n.type fd\n--- -\n111 1\n", 0, 0, 0},  // a 1 inside a - is free too
        {".i 3\n.o 2\n.type fd\n--- --\n", 0, 0, 0},        // nothing to cover
    };
    for (const TCase& c : cases) {
        const TPla pla = ReadPla(c.text);
        const TPlaCover cover = MinimizePlaOutputs(pla.outputs, {});
        EXPECT_TRUE(cover.jointExact) << c.text;
        EXPECT_EQ(cover.rows.size(), c.rows) << c.text;
        EXPECT_EQ(cover.InputLiterals(), c.inputLiterals) << c.text;
        EXPECT_EQ(cover.OutputLiterals(), c.outputLiterals) << c.text;
        EXPECT_EQ(ComparePla(pla, ReadPla(PlaText(pla, cover))), std::nullopt) << c.text;
    }
}

// Past 64 outputs the outputs go in groups; a product found in several
// groups is still one row, and the whole is not claimed proven.
TEST(PlaMinimize, ManyOutputsInGroups) {
    const int m = 2 * static_cast<int>(kMaxMultiOutputs) + 3;
    const std::string text = ".i 3\n.o " + std::to_string(m) + "\n11- " + std::string(static_cast<size_t>(m), '1') +
                             "\n001 " + std::string(static_cast<size_t>(m - 1), '0') + "1\n";
    const TPla pla = ReadPla(text);
    const TPlaCover cover = MinimizePlaOutputs(pla.outputs, {});
    EXPECT_EQ(ComparePla(pla, ReadPla(PlaText(pla, cover))), std::nullopt);
    ASSERT_EQ(cover.rows.size(), 2u);
    EXPECT_EQ(cover.OutputLiterals(), m + 1);
    EXPECT_TRUE(cover.joint);
    EXPECT_FALSE(cover.jointExact);
    EXPECT_EQ(cover.jointGap, -1);
}

// Products shared by outputs become one row feeding all of them.
TEST(PlaMinimize, SharedProductsAreOneRow) {
    const TPla pla = ReadPla(".i 3\n.o 3\n11- 110\n--1 011\n");
    const TPlaCover cover = MinimizePlaOutputs(pla.outputs, {});
    EXPECT_EQ(PlaText(pla, cover), ".i 3\n.o 3\n.p 2\n--1 011\n11- 110\n.e\n");
    EXPECT_TRUE(cover.joint && cover.jointExact);
    // Each output on its own: the same rows, each output's form proven.
    TPlaMinimizeOptions single;
    single.singleOutput = true;
    const TPlaCover each = MinimizePlaOutputs(pla.outputs, single);
    EXPECT_EQ(PlaText(pla, each), ".i 3\n.o 3\n.p 2\n11- 110\n--1 011\n.e\n");
    EXPECT_FALSE(each.joint);
    EXPECT_EQ(each.exact, (std::vector<bool>{true, true, true}));
    const TPla constants = ReadPla(".i 2\n.o 2\n-- 10\n");
    EXPECT_EQ(PlaText(constants, MinimizePlaOutputs(constants.outputs, {})), ".i 2\n.o 2\n.p 1\n-- 10\n.e\n");
}

}  // namespace
}  // namespace truth
