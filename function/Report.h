// The whole analysis of one function, run in stages under one progress
// report: the facts, the Zhegalkin polynomial, the perfect forms and the
// minimal forms with whether they are proven minimal. The command line and
// the window only print what it holds.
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
/// given by the caller, since the minimiser is built on this toolkit.
using TMinimizer = std::function<TMinimalForm(const TBitFunction& f, bool cnf, std::chrono::milliseconds timeLimit,
                                              TProgress* progress, const std::atomic<bool>* enough)>;

/// Which stages BuildReport runs.
struct TReportOptions {
    bool properties = true;  ///< the Zhegalkin polynomial and the facts
    bool minimalDnf = false;
    bool minimalCnf = false;
    /// Minimal forms are sought only for functions of at most this many
    /// essential variables (of N, without the properties).
    int minimalMaxVariables = kMaxVariables;
    /// What each minimal form may take to be proven; then the best found.
    std::chrono::milliseconds minimalTimeLimit{10000};
    /// When set and it becomes true, the minimal forms' searches end as at
    /// their time limit, with the best found so far.
    const std::atomic<bool>* minimalEnough = nullptr;
    /// Finds the minimal forms; needed when either is asked for.
    TMinimizer minimizer;
};

class TFunctionReport {
public:
    const TBitFunction& Function() const { return analysed_ ? analysed_->Function() : *plain_; }
    /// Facts and polynomial: only when the options asked for the properties.
    bool HasProperties() const { return analysed_.has_value(); }
    const TFunctionFacts& Facts() const { return *facts_; }
    const TBitFunction& Polynomial() const { return analysed_->Polynomial(); }
    /// The minimal DNF (or CNF), when it was sought.
    const std::optional<TMinimalForm>& Minimal(bool cnf) const { return cnf ? cnf_ : dnf_; }

    /// Whether the report holds the form: the polynomial with the
    /// properties, the perfect forms always, a minimal form when sought.
    bool Has(TFormKind kind) const;
    /// Its number of terms (products, sums or monomials).
    int64_t Terms(TFormKind kind) const;
    /// Gives its terms to `sink` one at a time, until the sink returns false.
    void WriteTerms(TFormKind kind, TNotation notation, const TTermSink& sink) const;
    /// The whole form, joined, in pieces that end on whole terms.
    void WriteForm(TFormKind kind, TNotation notation, const TTextSink& sink) const;
    std::string FormText(TFormKind kind, TNotation notation) const;

private:
    friend TFunctionReport BuildReport(TBitFunction f, const TReportOptions& options, TProgress* progress);
    TFunctionReport() = default;

    std::optional<TFunctionAndPolynomial> analysed_;
    std::optional<TBitFunction> plain_;  // without the properties
    std::optional<TFunctionFacts> facts_;
    std::optional<TMinimalForm> dnf_, cnf_;
};

/// Analyses f in the stages `options` asks for. A stop asked through
/// `progress` throws TCancelled; running out of memory throws std::bad_alloc;
/// a minimal form of too many terms throws TruthError. Asking for a minimal
/// form without a minimizer throws std::logic_error.
TFunctionReport BuildReport(TBitFunction f, const TReportOptions& options, TProgress* progress = nullptr);

}  // namespace truth
