/*
 * Turns a list of partial functions into one table of product rows, each row marked with the
 * outputs it feeds, and builds the complementary functions that go with such a table. Outputs are
 * minimised either one by one or jointly in groups; both ways spread one deadline over their parts
 * and pass every product through a merger, so equal products end up as one row. The off-sets are
 * computed afterwards from a finished cover, since they depend on how it settled the unspecified
 * rows.
 */
#include "minimize/PlaMinimize.h"

#include <algorithm>
#include <map>
#include <utility>

#include "function/Report.h"
#include "minimize/Minimize.h"
#include "minimize/MultiOutput.h"

namespace truth {

namespace {

using Clock = std::chrono::steady_clock;

// A share of the time left for the next of `left` parts, never below a
// microsecond: the part still gives its first cover.
std::chrono::microseconds Share(Clock::time_point deadline, size_t left) {
    const auto rest = deadline - Clock::now();
    // Time a part leaves unused passes to the later ones: with 900 ms and 3 parts the first gets
    // 300 ms, and if it takes 100 ms the second gets 800 / 2 = 400 ms. Past the deadline the rest
    // is negative and the maximum applies. `left` must not be 0.
    return std::max(std::chrono::microseconds(1),
                    std::chrono::round<std::chrono::microseconds>(rest / static_cast<int64_t>(left)));
}

// Rows in the order their products first appear; a product met again feeds
// one more output.
class TRowMerger {
public:
    TRowMerger(TPlaCover& cover, size_t outputs) : cover_(cover), outputs_(outputs) {}
    void Add(const TTerm& t, size_t output) {
        // The size before the push is the index the new row will get. The map keeps indexes, so
        // rows may reallocate, but nothing else may reorder or remove them while merging.
        const auto [at, added] = rowOf_.try_emplace({t.care, t.positive}, cover_.rows.size());
        if (added) cover_.rows.push_back({t, std::vector<bool>(outputs_)});
        cover_.rows[at->second].outputs[output] = true;
    }

private:
    TPlaCover& cover_;
    size_t outputs_;
    std::map<std::pair<uint32_t, uint32_t>, size_t> rowOf_;
};

// Each output by its minimal DNF.
TPlaCover EachOutput(const std::vector<TPartialFunction>& outputs, const TPlaMinimizeOptions& options,
                     TProgress* progress, const std::atomic<bool>* enough) {
    TPlaCover cover;
    // The first output stands for all, so they must share one variable count.
    cover.inputs = outputs.empty() ? 0 : outputs.front().Variables();
    const size_t m = outputs.size();
    TRowMerger merger(cover, m);
    const Clock::time_point deadline = Clock::now() + options.timeLimit;
    for (size_t j = 0; j < m; ++j) {
        TStageProgress stage(progress, static_cast<int64_t>(j), static_cast<int64_t>(j + 1), static_cast<int64_t>(m));
        const TMinimalForm form = Minimize(outputs[j], false, Share(deadline, m - j), stage.Get(), enough);
        cover.exact.push_back(form.exact);
        cover.gap.push_back(form.gap);
        for (const TTerm& t : form.terms) merger.Add(t, j);
    }
    return cover;
}

// All outputs together, kMaxMultiOutputs at a time (more outputs share
// rows only within their group, and the whole is then not proven).
TPlaCover AllOutputs(const std::vector<TPartialFunction>& outputs, const TPlaMinimizeOptions& options,
                     TProgress* progress, const std::atomic<bool>* enough) {
    TPlaCover cover;
    cover.inputs = outputs.empty() ? 0 : outputs.front().Variables();
    cover.joint = true;
    const size_t m = outputs.size(), groups = (m + kMaxMultiOutputs - 1) / kMaxMultiOutputs;
    // A joint result says nothing about any single output's own minimum, so these stay unproven.
    cover.exact.assign(m, false);
    cover.gap.assign(m, -1);
    TRowMerger merger(cover, m);
    const Clock::time_point deadline = Clock::now() + options.timeLimit;
    for (size_t g = 0; g < groups; ++g) {
        const size_t first = g * kMaxMultiOutputs, last = std::min(m, first + kMaxMultiOutputs);
        TMultiOutputFunction f;
        f.outputs.assign(outputs.begin() + static_cast<std::ptrdiff_t>(first),
                         outputs.begin() + static_cast<std::ptrdiff_t>(last));
        TStageProgress stage(
            progress, static_cast<int64_t>(g), static_cast<int64_t>(g + 1), static_cast<int64_t>(groups));
        const TMultiOutputCover part =
            MinimizeMultiOutput(f, TMultiOutputCost::Products, Share(deadline, groups - g), stage.Get(), enough);
        for (const TMultiOutputTerm& row : part.terms)
            for (size_t j = 0; j < row.outputs.size(); ++j)
                if (row.outputs[j]) merger.Add(row.term, first + j);
        // With several groups, a proof for each would not bound the merged table, so the joint
        // fields keep their defaults.
        if (groups == 1) {
            cover.jointExact = part.exact;
            cover.jointGap = part.exact ? 0 : part.gap;
        }
    }
    return cover;
}

}  // namespace

TPlaCover MinimizePlaOutputs(const std::vector<TPartialFunction>& outputs, const TPlaMinimizeOptions& options,
                             TProgress* progress, const std::atomic<bool>* enough) {
    if (options.singleOutput || options.cost == TPlaCost::Literals || outputs.empty())
        return EachOutput(outputs, options, progress, enough);
    return AllOutputs(outputs, options, progress, enough);
}

std::vector<TPartialFunction> PlaOffSets(const std::vector<TPartialFunction>& outputs, const TPlaCover& on) {
    std::vector<TPartialFunction> off;
    off.reserve(outputs.size());
    for (size_t j = 0; j < outputs.size(); ++j) {
        TBitFunction zeros = outputs[j].Zeros();
        TBitFunction care = FunctionOfForm(PlaOutputForm(on, static_cast<int>(j)));
        // Cared-for rows become the zeros plus whatever the cover takes as one. An unspecified row
        // the cover includes is thus fixed to 0 in the off-set, while one it leaves out stays
        // free. `zeros` is read here, so it may only be moved afterwards.
        care.ChangeWords([&](uint64_t* w, size_t words) {
            for (size_t i = 0; i < words; ++i) w[i] |= zeros.Words()[i];
        });
        off.emplace_back(std::move(zeros), std::move(care));
    }
    return off;
}

}  // namespace truth
