// Reading the computed result column as bits reports its progress from the
// calling thread and stops on a cancel; its cells may be read from several
// threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine/BitWords.h"
#include "engine/FormulaEvaluator.h"
#include "engine/Parallel.h"
#include "engine/Progress.h"

using namespace truth;
using truth::bits::VariableValue;

namespace {

constexpr int kN = 24;
constexpr int64_t kRows = int64_t{1} << kN;

// Records every step; asks to stop at step `stopAt` (0: never).
class TRecordingProgress final : public TProgress {
public:
    explicit TRecordingProgress(int stopAt) : stopAt_(stopAt) {}
    // Counts the call before deciding, so with stopAt 3 the calls return true, true, false, and
    // steps ends at 3 if nobody calls again after the refusal. An equal done is accepted and only
    // a step backwards counts as inconsistent.
    bool Step(int64_t done, int64_t total) override {
        ++steps;
        if (std::this_thread::get_id() != caller) otherThread = true;
        if (done < last || done > total || total != kRows) inconsistent = true;
        last = done;
        return stopAt_ == 0 || steps < stopAt_;
    }
    // These counters are plain fields without a lock, which fits the rule under test that a single
    // thread calls Step.
    int steps = 0;
    int64_t last = 0;
    bool otherThread = false, inconsistent = false;
    // Taken when the object is built, so it must be constructed on the same thread that starts the
    // read.
    const std::thread::id caller = std::this_thread::get_id();

private:
    int stopAt_;
};

struct TClosedForm {
    const char* formula;
    std::function<bool(int64_t row)> value;
};

bool X(int64_t row, int variable) { return VariableValue(kN, row, variable); }

const std::vector<TClosedForm>& ClosedForms() {
    // Each formula is paired with a hand-written C++ expression, so the expected value doesn't
    // come from the evaluator being tested. "+" is exclusive or, hence ^ in the second form and !=
    // in the third.
    static const std::vector<TClosedForm> forms = {
        {"(x1^x24)v!x13", [](int64_t r) { return (X(r, 1) && X(r, 24)) || !X(r, 13); }},
        {"x2+x9+x17", [](int64_t r) { return X(r, 2) ^ X(r, 9) ^ X(r, 17); }},
        {"!(x5vx12)^(x20+x3)", [](int64_t r) { return !(X(r, 5) || X(r, 12)) && (X(r, 20) != X(r, 3)); }},
    };
    return forms;
}

TEST(ColumnRead, BitsWithProgressEqualTheReference) {
    TTruthWorkspace ws;
    FillTable(ws, kN);
    for (const TClosedForm& form : ClosedForms()) {
        TFormulaEvaluator::ComputeResults(ws, form.formula);
        // The buffer starts with a nonzero pattern, so a word the read failed to write would not
        // pass for a run of false rows.
        std::vector<uint64_t> bits(kRows / 64, 0xDEADBEEF);
        TRecordingProgress progress(0);
        ASSERT_TRUE(ws.StringGrid2.ReadColumnBits(0, kRows, bits.data(), &progress)) << form.formula;
        EXPECT_GT(progress.steps, 1) << form.formula;
        EXPECT_FALSE(progress.otherThread) << "only the calling thread reports";
        EXPECT_FALSE(progress.inconsistent) << form.formula;
        // Row r is bit r % 64 of word r / 64, lowest bit first: row 70 is bit 6 of word 1.
        for (int64_t r = 0; r < kRows; ++r)
            ASSERT_EQ((bits[static_cast<size_t>(r / 64)] >> (r % 64)) & 1, form.value(r) ? 1u : 0u)
                << form.formula << " row " << r;
        // The literal rewriting agrees where the threads' parts meet.
        const std::string templ = TFormulaEvaluator::PrepareFormula(form.formula);
        const int parts = ParallelParts(kRows / 64, 1);
        for (int k = 0; k <= parts; ++k) {
            // With 4 parts the step is 4194304, so k = 1 checks rows 4194303 and 4194304, the last
            // of one part and the first of the next.
            const int64_t edge = kRows / parts * k;
            for (int64_t r : {edge - 1, edge}) {
                // The outer edges have one neighbour outside the table: k = 0 gives row -1, and an
                // edge equal to kRows lies one past the last row.
                if (r < 0 || r >= kRows) continue;
                const std::string text = TFormulaEvaluator::EvaluateRow(templ, ws, static_cast<int32_t>(r));
                ASSERT_EQ(text, form.value(r) ? "1" : "0") << form.formula << " row " << r;
            }
        }
    }
}

TEST(ColumnRead, CancelThrowsAndChangesNothing) {
    TTruthWorkspace ws;
    FillTable(ws, kN);
    const TClosedForm& form = ClosedForms()[0];
    TFormulaEvaluator::ComputeResults(ws, form.formula);
    // Taken after the computation, which may itself change it, so that the later comparison covers
    // the cancelled read alone.
    const uint64_t revision = ws.StringGrid2.Revision();
    std::vector<uint64_t> bits(kRows / 64);
    // Two steps are allowed and the third asks to stop. A count of exactly 3 afterwards shows that
    // the read reported nothing more once it was refused.
    TRecordingProgress stop(3);
    EXPECT_THROW(ws.StringGrid2.ReadColumnBits(0, kRows, bits.data(), &stop), TCancelled);
    EXPECT_EQ(stop.steps, 3);
    EXPECT_FALSE(stop.otherThread);
    // The column reads as before, also as bits.
    EXPECT_EQ(ws.StringGrid2.Revision(), revision);
    for (int64_t r : {int64_t{0}, int64_t{12345}, kRows / 2, kRows - 1})
        EXPECT_EQ(ws.StringGrid2.Cells(0, static_cast<int32_t>(r)), form.value(r) ? "1" : "0") << r;
    // Without a progress argument the read runs to its end. It fills the same buffer again,
    // whatever the cancelled read left there.
    ASSERT_TRUE(ws.StringGrid2.ReadColumnBits(0, kRows, bits.data()));
    // 4099 leaves 3 when divided by 64, so the sampled bit moves by three places each time and
    // passes through all 64 positions of a word.
    for (int64_t r = 0; r < kRows; r += 4099)
        ASSERT_EQ((bits[static_cast<size_t>(r / 64)] >> (r % 64)) & 1, form.value(r) ? 1u : 0u) << r;
}

// The view paints cells on the GUI thread while the analysis reads the same
// column on a worker: each gets the right texts.
TEST(ColumnRead, CellsReadFromSeveralThreadsAtOnce) {
    constexpr int kSmallN = 14;
    constexpr int32_t kSmallRows = 1 << kSmallN;
    // The first formula gives one character per cell. The other two leave two: "!!" writes a "0"
    // in front of the rest, and the group next to x11 stays as a second digit.
    for (const char* formula : {"(x1^x14)v!x7", "!!x3^x9", "x2+x11(x4)"}) {
        TTruthWorkspace ws;
        FillTable(ws, kSmallN);
        TFormulaEvaluator::ComputeResults(ws, formula);
        const std::string templ = TFormulaEvaluator::PrepareFormula(formula);
        // Filled completely before the threads start, so they share it for reading without a lock.
        std::vector<std::string> expected(kSmallRows);
        for (int32_t r = 0; r < kSmallRows; ++r)
            expected[static_cast<size_t>(r)] = TFormulaEvaluator::EvaluateRow(templ, ws, r);

        std::atomic<int> wrong{0};
        // Each thread walks the rows in its own order, so that the words they
        // read differ from one cell to the next.
        auto reader = [&](int32_t stride) {
            for (int pass = 0; pass < 4; ++pass)
                for (int32_t i = 0; i < kSmallRows; ++i) {
                    // Both strides are odd and the row count is a power of two, so a pass visits
                    // every row once. Stride 4097 goes 0, 4097, 8194, 12291, then 16388 % 16384 =
                    // 4; the pass number shifts the start.
                    const int32_t r = static_cast<int32_t>((int64_t{i} * stride + pass) % kSmallRows);
                    if (ws.StringGrid2.Cells(0, r) != expected[static_cast<size_t>(r)]) ++wrong;
                }
        };
        std::vector<uint64_t> bits(kSmallRows / 64);
        bool zeroOne = false;
        {
            // The jthreads join at the closing brace. Only after that may the test read bits and
            // zeroOne, which the third thread writes without synchronisation.
            std::jthread a(reader, 1), b(reader, 4097),
                c([&] { zeroOne = ws.StringGrid2.ReadColumnBits(0, kSmallRows, bits.data()); });
        }
        EXPECT_EQ(wrong.load(), 0) << formula;
        // Only the one-character column reads as bits.
        ASSERT_EQ(zeroOne, expected[0].size() == 1) << formula;
        if (!zeroOne) continue;
        for (int32_t r = 0; r < kSmallRows; ++r)
            ASSERT_EQ((bits[static_cast<size_t>(r / 64)] >> (r % 64)) & 1,
                      expected[static_cast<size_t>(r)] == "1" ? 1u : 0u)
                << formula << " row " << r;
    }
}

}  // namespace
