#include "minimize/PlaMinimize.h"

#include <algorithm>
#include <map>
#include <utility>

#include "function/Report.h"
#include "minimize/Minimize.h"

namespace truth {

TPlaCover MinimizePlaOutputs(const std::vector<TPartialFunction>& outputs, const TPlaMinimizeOptions& options,
                             TProgress* progress, const std::atomic<bool>* enough) {
    using Clock = std::chrono::steady_clock;
    TPlaCover cover;
    cover.inputs = outputs.empty() ? 0 : outputs.front().Variables();
    const size_t m = outputs.size();
    // Rows in the order their products first appear; a product met again
    // feeds one more output.
    std::map<std::pair<uint32_t, uint32_t>, size_t> rowOf;
    const Clock::time_point deadline = Clock::now() + options.timeLimit;
    for (size_t j = 0; j < m; ++j) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const auto share = std::max(std::chrono::milliseconds(1), left / static_cast<int64_t>(m - j));
        TStageProgress stage(progress, static_cast<int64_t>(j), static_cast<int64_t>(j + 1), static_cast<int64_t>(m));
        const TMinimalForm form = Minimize(outputs[j], false, share, stage.Get(), enough);
        cover.exact.push_back(form.exact);
        cover.gap.push_back(form.gap);
        for (const TTerm& t : form.terms) {
            const auto [at, added] = rowOf.try_emplace({t.care, t.positive}, cover.rows.size());
            if (added) cover.rows.push_back({t, std::vector<bool>(m)});
            cover.rows[at->second].outputs[j] = true;
        }
    }
    return cover;
}

std::vector<TPartialFunction> PlaOffSets(const std::vector<TPartialFunction>& outputs, const TPlaCover& on) {
    std::vector<TPartialFunction> off;
    off.reserve(outputs.size());
    for (size_t j = 0; j < outputs.size(); ++j) {
        TBitFunction zeros = outputs[j].Zeros();
        TBitFunction care = FunctionOfForm(PlaOutputForm(on, static_cast<int>(j)));
        care.ChangeWords([&](uint64_t* w, size_t words) {
            for (size_t i = 0; i < words; ++i) w[i] |= zeros.Words()[i];
        });
        off.emplace_back(std::move(zeros), std::move(care));
    }
    return off;
}

}  // namespace truth
