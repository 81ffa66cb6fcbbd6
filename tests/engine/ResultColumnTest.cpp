// The result column of a filled table, evaluated when it is read: every way
// of reading it agrees with the literal rewriting, it keeps the results of
// the moment of the compute, and its memory does not grow with the formula.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/FormulaEvaluator.h"
#include "engine/TruthError.h"
#include "tests/engine/FormulaGenerator.h"

using namespace truth;
using truth::testing::FormulaGenerator;

namespace {

int16_t CodeOf(const std::string& text) {
    if (text.empty()) return kEmptyCell;
    const auto code = static_cast<int16_t>(static_cast<unsigned char>(text[0]));
    return text.size() > 1 ? static_cast<int16_t>(code | kMoreChars) : code;
}

// 2^18 rows: many batches of words, variables on both sides of the bits
// that vary within a batch.
TEST(ResultColumn, EveryReadAgreesWithTheLiteralRewriting) {
    constexpr int kN = 18;
    constexpr int32_t kRows = 1 << kN;
    FormulaGenerator gen(418);
    TTruthWorkspace ws;
    FillTable(ws, kN);
    std::vector<int16_t> codes(kRows);
    int checked = 0, bitsChecked = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string formula = gen.WellFormed(gen.Pick(2, 5), kN);
        try {
            TFormulaEvaluator::ComputeResults(ws, formula);
        } catch (const FormulaError&) {
            continue;
        }
        ++checked;
        const std::string templ = TFormulaEvaluator::PrepareFormula(formula);
        ws.StringGrid2.ReadColumnCodes(0, 0, kRows, codes.data());
        for (int k = 0; k < 64; ++k) {
            const int32_t row = k < 4 ? (k < 2 ? k : kRows - 5 + k) : gen.Pick(0, kRows - 1);
            const std::string expected = TFormulaEvaluator::EvaluateRow(templ, ws, row);
            ASSERT_EQ(ws.StringGrid2.Cells(0, row), expected) << formula << " row " << row;
            ASSERT_EQ(codes[static_cast<size_t>(row)], CodeOf(expected)) << formula << " row " << row;
        }
        // Codes read in ragged pieces, and tallies of ragged ranges, match the whole.
        const int32_t from = gen.Pick(0, kRows - 1), count = gen.Pick(1, kRows - from);
        std::vector<int16_t> piece(static_cast<size_t>(count));
        ws.StringGrid2.ReadColumnCodes(0, from, count, piece.data());
        ASSERT_TRUE(std::equal(piece.begin(), piece.end(), codes.begin() + from)) << formula;
        TColumnTally expected;
        for (int32_t r = from; r < from + count; ++r) {
            const int16_t c = codes[static_cast<size_t>(r)];
            if (c == '1') ++expected.ones;
            else if (c == '0') ++expected.zeros;
            else ++expected.other;
        }
        ASSERT_EQ(ws.StringGrid2.TallyColumn(0, from, from + count), expected) << formula;

        // The column as bits, when every row reads "0" or "1".
        std::vector<uint64_t> bits(kRows / 64, 0xDEADBEEF);
        const bool zeroOne = std::all_of(codes.begin(), codes.end(), [](int16_t c) { return c == '0' || c == '1'; });
        ASSERT_EQ(ws.StringGrid2.ReadColumnBits(0, kRows, bits.data()), zeroOne) << formula;
        if (zeroOne) {
            for (int32_t r = 0; r < kRows; ++r)
                ASSERT_EQ((bits[static_cast<size_t>(r / 64)] >> (r % 64)) & 1, codes[static_cast<size_t>(r)] == '1')
                    << formula << " row " << r;
            bitsChecked += 1;
        }
    }
    EXPECT_GT(checked, 30);
    EXPECT_GT(bitsChecked, 10);
    // A cell written over the computed column reads otherwise: no bits.
    TFormulaEvaluator::ComputeResults(ws, "x1^x18");
    ws.StringGrid2.SetCells(0, 7, "1");
    std::vector<uint64_t> bits(kRows / 64);
    EXPECT_FALSE(ws.StringGrid2.ReadColumnBits(0, kRows, bits.data()));
}

// The results are those of the moment of the compute.
TEST(ResultColumn, LaterChangesOfTheAssignmentsDoNotReachIt) {
    TTruthWorkspace ws;
    FillTable(ws, 3);
    TFormulaEvaluator::ComputeResults(ws, "x3^!x1");
    FillTable(ws, 2);
    ws.StringGrid1.SetCells(2, 1, "0");
    ws.StringGrid1.SetCells(0, 6, "0");
    FillTable(ws, 4);
    const char* expected[8] = {"0", "1", "0", "1", "0", "0", "0", "0"};
    for (int32_t r = 0; r < 8; ++r) EXPECT_EQ(ws.StringGrid2.Cells(0, r), expected[r]) << r;
    EXPECT_EQ(ws.StringGrid2.Cells(0, 8), "");
}

// Cells written by hand are read row by row, which reports progress; a stop
// there leaves the old results.
TEST(ResultColumn, StoppedComputeLeavesTheOldResults) {
    class TStopAtSecond final : public TProgress {
    public:
        bool Step(int64_t, int64_t) override { return ++steps < 2; }
        int steps = 0;
    } stop;
    TTruthWorkspace ws;
    FillTable(ws, 18);
    TFormulaEvaluator::ComputeResults(ws, "x18");
    ws.StringGrid1.SetCells(0, 3, "1");
    EXPECT_THROW(TFormulaEvaluator::ComputeResults(ws, "!x1", &stop), TCancelled);
    EXPECT_EQ(stop.steps, 2);
    for (int32_t r : {0, 3, 1 << 17, (1 << 18) - 1}) EXPECT_EQ(ws.StringGrid2.Cells(0, r), r % 2 ? "1" : "0") << r;
}

// Runs `fn` in a child whose address space is capped at `mib`; returns its
// exit status: 0 when fn returned, 1 with its TruthError message in `message`.
int UnderMemoryCap(size_t mib, const std::function<void()>& fn, std::string& message) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        const rlimit cap{mib << 20, mib << 20};
        setrlimit(RLIMIT_AS, &cap);
        try {
            fn();
        } catch (const TruthError& e) {
            const ssize_t ignored = write(pipeFd[1], e.what(), std::strlen(e.what()));
            (void)ignored;
            _exit(1);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(pipeFd[1]);
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeFd[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<size_t>(got));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ADDRESS_SANITIZER() GTEST_SKIP() << "the address sanitizer reserves more than the cap"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER()
#endif

// A formula whose result keeps 126 computed characters: as bit planes that
// would be 16 GiB at N = 30. Computing, showing, summarising and streaming it
// fit in 512 MiB.
TEST(ResultColumn, ThirtyVariablesFitAMemoryCapWhateverTheFormula) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    std::string formula;
    while (formula.size() < 252) formula += "!1";
    std::string message;
    const int status = UnderMemoryCap(
        512,
        [&] {
            TTruthWorkspace ws;
            FillTable(ws, 30);
            TFormulaEvaluator::ComputeResults(ws, formula);
            const int32_t last = (1 << 30) - 1;
            if (ws.StringGrid2.Cells(0, last) != std::string(126, '0')) _exit(3);
            if (ws.StringGrid2.TallyColumn(0, 0, int64_t{1} << 30).other != int64_t{1} << 30) _exit(4);
            std::vector<int16_t> codes(1 << 16);
            ws.StringGrid2.ReadColumnCodes(0, last - (1 << 16) + 1, 1 << 16, codes.data());
            if (codes.back() != ('0' | kMoreChars) || codes.front() != ('0' | kMoreChars)) _exit(5);
            TFormulaEvaluator::ComputeResults(ws, "(x1^x30)v!x15");
            if (ws.StringGrid2.TallyColumn(0, 0, int64_t{1} << 30).ones != (int64_t{5} << 27)) _exit(6);
        },
        message);
    EXPECT_EQ(status, 0) << message;
}

// Planes that cannot be had are an ordinary error, and the old results stay.
TEST(ResultColumn, RunningOutOfMemoryIsAnError) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    std::string message;
    const int status = UnderMemoryCap(
        256,
        [] {
            TTruthWorkspace ws;
            FillTable(ws, 28);
            TFormulaEvaluator::ComputeResults(ws, "x1");
            // A cell written by hand sends the compute row by row, into one
            // plane of 2^28 bits for each of the 40 computed characters.
            ws.StringGrid1.SetCells(0, 5, "1");
            std::string formula;
            while (formula.size() < 80) formula += "!1";
            try {
                TFormulaEvaluator::ComputeResults(ws, formula);
            } catch (const OutOfMemoryError&) {
                if (ws.StringGrid2.Cells(0, (1 << 28) - 1) != "1") _exit(3);
                throw;
            }
        },
        message);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(message, "Недостаточно памяти: результаты не посчитаны, таблица осталась прежней");
}

}  // namespace
