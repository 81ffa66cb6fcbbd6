// The whole analysis of one function, run in stages under one progress
// report: the facts, the Zhegalkin polynomial, the perfect forms and the
// minimal forms with whether they are proven minimal. For a partly defined
// function: what its completions allow instead of the facts and the
// polynomial, the perfect forms of its specified rows, the minimal forms
// with the unspecified rows free, and the completion each of those gives.
// The command line and the window only print what it holds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Progress.h"
#include "engine/TruthWorkspace.h"
#include "function/Analysis.h"
#include "function/MinimalForm.h"
#include "function/Notation.h"
#include "function/Partial.h"
#include "function/PartialAnalysis.h"

namespace truth {

/// One stage of longer work: its progress mapped onto units [from, to) of
/// `of` units of the outer report.
class TStageProgress final : public TProgress {
public:
    TStageProgress(TProgress* outer, int64_t from, int64_t to, int64_t of)
        : outer_(outer), from_(from), to_(to), of_(of) {}
    bool Step(int64_t done, int64_t total) override;
    /// This stage as a report to pass on, or null when there is no outer one.
    TProgress* Get() { return outer_ ? this : nullptr; }

private:
    TProgress* outer_;
    int64_t from_, to_, of_;
};

/// What finds a minimal form: the minimiser's Minimize (minimize/Minimize.h),
/// given by the caller, since the minimiser is built on this toolkit. It sees
/// the function the report holds, total or not, without a copy.
/// `essential` is EssentialVariables(f) when the report has found it already, else null.
using TMinimizer = std::function<TMinimalForm(const TPartialFunction& f, bool cnf, std::chrono::microseconds timeLimit,
                                              TProgress* progress, const std::atomic<bool>* enough,
                                              const std::vector<int>* essential)>;

/// Why the report leaves a stage out.
enum class TLeftOut {
    None,              ///< it is there
    NotAsked,          ///< the options did not ask for it
    NotTotal,          ///< the polynomial and the facts: the function is not specified on every row
    TooManyVariables,  ///< a minimal form: more essential variables than the options allow
};

/// Which stages BuildReport runs.
struct TReportOptions {
    bool properties = true;  ///< the Zhegalkin polynomial and the facts
    bool minimalDnf = false;
    bool minimalCnf = false;
    /// Minimal forms are sought only for functions of at most this many
    /// essential variables (of a partial function: those its values or its
    /// specified rows depend on).
    int minimalMaxVariables = kMaxVariables;
    /// What each minimal form may take to be proven; then the best found.
    std::chrono::microseconds minimalTimeLimit{std::chrono::seconds(10)};
    /// When set and it becomes true, the minimal forms' searches end as at
    /// their time limit, with the best found so far.
    const std::atomic<bool>* minimalEnough = nullptr;
    /// Finds the minimal forms; needed when either is asked for.
    TMinimizer minimizer;
};

class TFunctionReport {
public:
    /// The function; for a partial one, its values (0 on the unspecified rows).
    const TBitFunction& Function() const { return function_->Values(); }
    /// The function with which rows are specified.
    const TPartialFunction& Partial() const { return *function_; }
    bool Total() const { return function_->Total(); }
    /// Facts and polynomial: only for a total function, when the options
    /// asked for the properties.
    bool HasProperties() const { return polynomial_.has_value(); }
    const TFunctionFacts& Facts() const { return *facts_; }
    const TBitFunction& Polynomial() const { return *polynomial_; }
    /// Why the facts and the polynomial are missing: NotAsked or NotTotal.
    TLeftOut PropertiesLeftOut() const;
    /// What the completions allow: only for a partial function, when the
    /// options asked for the properties.
    bool HasPartialFacts() const { return partialFacts_.has_value(); }
    const TPartialFacts& PartialFacts() const { return *partialFacts_; }
    /// The minimal DNF (or CNF), when it was sought.
    const std::optional<TMinimalForm>& Minimal(bool cnf) const { return cnf ? cnf_ : dnf_; }
    /// For a partial function with that minimal form: the completion it gives
    /// (the rows a DNF covers are 1, the rows a CNF's sums vanish on are 0),
    /// a completion whose minimal form is the shortest.
    const std::optional<TBitFunction>& MinimalCompletion(bool cnf) const {
        return cnf ? cnfCompletion_ : dnfCompletion_;
    }
    /// Why the minimal form is missing, and the numbers that say so.
    TLeftOut MinimalLeftOut(bool cnf) const;
    /// The variables f depends on, when the facts or the partial facts hold
    /// them; else null.
    const std::vector<int>* Essential() const;
    /// How many: from Essential(), or as counted for the limit of the minimal
    /// forms; -1 when neither.
    int EssentialCount() const;
    int MinimalLimit() const { return minimalLimit_; }
    /// One line on why the minimal forms are missing, or nothing when they
    /// are there or were not asked for.
    std::optional<std::string> MinimalLeftOutText() const;

    /// Whether the report holds the form: the polynomial with the
    /// properties, the perfect forms always (of the specified rows), a
    /// minimal form when sought.
    bool Has(TFormKind kind) const;
    /// Its number of terms (products, sums or monomials).
    int64_t Terms(TFormKind kind) const;
    /// Gives its terms to `sink` one at a time, until the sink returns false.
    void WriteTerms(TFormKind kind, TNotation notation, const TTermSink& sink) const;
    /// The whole form, joined, in pieces that end on whole terms.
    void WriteForm(TFormKind kind, TNotation notation, const TTextSink& sink) const;
    std::string FormText(TFormKind kind, TNotation notation) const;

private:
    friend TFunctionReport BuildReport(TPartialFunction f, const TReportOptions& options, TProgress* progress);
    TFunctionReport() = default;

    std::optional<TPartialFunction> function_;
    std::optional<TBitFunction> polynomial_;
    std::optional<TFunctionFacts> facts_;
    std::optional<TPartialFacts> partialFacts_;
    bool propertiesAsked_ = false;
    std::optional<TMinimalForm> dnf_, cnf_;
    std::optional<TBitFunction> dnfCompletion_, cnfCompletion_;
    bool dnfAsked_ = false, cnfAsked_ = false;
    int essentialCount_ = -1;  // when counted for the limit
    int minimalLimit_ = kMaxVariables;
};

/// Analyses f in the stages `options` asks for; a total function keeps its
/// one column (the polynomial is the only other). A stop asked through
/// `progress` throws TCancelled; running out of memory throws std::bad_alloc;
/// a minimal form of too many terms throws TruthError. Asking for a minimal
/// form without a minimizer throws std::logic_error.
TFunctionReport BuildReport(TPartialFunction f, const TReportOptions& options, TProgress* progress = nullptr);
/// The same for a total function.
inline TFunctionReport BuildReport(TBitFunction f, const TReportOptions& options, TProgress* progress = nullptr) {
    return BuildReport(TPartialFunction(std::move(f)), options, progress);
}

}  // namespace truth
