/*
 * Runs the analysis of one Boolean function stage by stage and answers questions about the result.
 * BuildReport takes the function over and fills the report's optional fields; an empty field, read
 * together with the asked flags, tells why a part is missing. The facts come before the minimal
 * forms, because the essential variables they hold can settle the variable limit and are handed to
 * the minimizer. Each stage reports through a TStageProgress, which scales its own count onto a
 * share of the caller's progress. WriteForm and FormText are layered on WriteTerms, which picks
 * the stored data that fits the form.
 */
#include "function/Report.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "function/NormalForms.h"

namespace truth {

// Clamping keeps a stage inside its own units, and a total of 0 counts as no progress. With units
// 0 to 2 of 4, 60 done of 100 gives 60 * 2 / 100 = 1, so the outer report gets Step(1, 4). Its
// answer goes back unchanged.
bool TStageProgress::Step(int64_t done, int64_t total) {
    if (!outer_) return true;
    const int64_t span = to_ - from_;
    const int64_t part = total > 0 ? std::clamp<int64_t>(done, 0, total) * span / total : 0;
    return outer_->Step(from_ + part, of_);
}

namespace {

bool IsMinimal(TFormKind kind) { return kind == TFormKind::MinimalDnf || kind == TFormKind::MinimalCnf; }

}  // namespace

TLeftOut TFunctionReport::PropertiesLeftOut() const {
    if (HasProperties()) return TLeftOut::None;
    // BuildReport stores a polynomial for every total function whose properties were asked for, so
    // asked but absent means not total.
    return propertiesAsked_ ? TLeftOut::NotTotal : TLeftOut::NotAsked;
}

TLeftOut TFunctionReport::MinimalLeftOut(bool cnf) const {
    if (Minimal(cnf)) return TLeftOut::None;
    return (cnf ? cnfAsked_ : dnfAsked_) ? TLeftOut::TooManyVariables : TLeftOut::NotAsked;
}

std::optional<std::string> TFunctionReport::MinimalLeftOutText() const {
    if (MinimalLeftOut(false) != TLeftOut::TooManyVariables && MinimalLeftOut(true) != TLeftOut::TooManyVariables)
        return std::nullopt;
    // The count is set here: a form that was asked for is skipped only after BuildReport has
    // counted the essential variables.
    return "Минимальные формы не строятся: существенных переменных " + std::to_string(essentialCount_) +
           ", а строятся они для функций не более чем от " + std::to_string(minimalLimit_);
}

bool TFunctionReport::Has(TFormKind kind) const {
    switch (kind) {
        case TFormKind::Zhegalkin: return HasProperties();
        case TFormKind::Sdnf:
        case TFormKind::Sknf: return true;
        case TFormKind::MinimalDnf: return dnf_.has_value();
        case TFormKind::MinimalCnf: return cnf_.has_value();
    }
    return false;
}

int64_t TFunctionReport::Terms(TFormKind kind) const {
    if (!Has(kind)) return 0;
    if (IsMinimal(kind)) return static_cast<int64_t>(Minimal(kind == TFormKind::MinimalCnf)->terms.size());
    if (facts_) {
        switch (kind) {
            case TFormKind::Zhegalkin: return facts_->zhegalkinTerms;
            case TFormKind::Sdnf: return facts_->ones;
            // Only Sknf gets here, as the minimal forms have returned above.
            default: return facts_->zeros;
        }
    }
    // Without facts_ there is no polynomial either, so Has has already ruled out Zhegalkin and
    // only the two perfect forms remain.
    if (partialFacts_) return kind == TFormKind::Sdnf ? partialFacts_->ones : partialFacts_->zeros;
    return FormTerms(kind, Partial());
}

void TFunctionReport::WriteTerms(TFormKind kind, TNotation notation, const TTermSink& sink) const {
    if (!Has(kind)) throw std::logic_error("the report does not hold this form");
    // The truth:: prefix below is needed because this member's name hides the namespace's
    // WriteTerms.
    if (IsMinimal(kind)) WriteMinimalTerms(*Minimal(kind == TFormKind::MinimalCnf), notation, sink);
    else if (kind == TFormKind::Zhegalkin) truth::WriteTerms(kind, notation, Polynomial(), sink);
    else if (Total()) truth::WriteTerms(kind, notation, Function(), sink);
    else truth::WriteTerms(kind, notation, Partial(), sink);
}

void TFunctionReport::WriteForm(TFormKind kind, TNotation notation, const TTextSink& sink) const {
    TJoinedWriter writer(kind, notation, sink);
    WriteTerms(kind, notation, [&](std::string_view term) {
        writer.Term(term);
        return true;
    });
    writer.Finish();
}

std::string TFunctionReport::FormText(TFormKind kind, TNotation notation) const {
    std::string text;
    WriteForm(kind, notation, [&](std::string_view piece) { text += piece; });
    return text;
}

const std::vector<int>* TFunctionReport::Essential() const {
    if (facts_) return &facts_->essential;
    if (partialFacts_) return &partialFacts_->essential;
    return nullptr;
}

int TFunctionReport::EssentialCount() const {
    const std::vector<int>* known = Essential();
    return known ? static_cast<int>(known->size()) : essentialCount_;
}

TFunctionReport BuildReport(TPartialFunction f, const TReportOptions& options, TProgress* progress) {
    const bool total = f.Total();
    const bool asked = options.minimalDnf || options.minimalCnf;
    if (asked && !options.minimizer) throw std::logic_error("minimal forms asked for without a minimizer");
    // Stages of equal weight: the polynomial and the facts (or the partial
    // facts, as two), each minimal form.
    const int64_t stages = (options.properties ? 2 : 0) + options.minimalDnf + options.minimalCnf;
    int64_t stage = 0;
    // Hands out the next `count` units. With properties and both minimal forms there are 4:
    // polynomial 0 to 1, facts 1 to 2, DNF 2 to 3, CNF 3 to 4. The max keeps the total above zero
    // when nothing was asked for.
    auto next = [&](int64_t count = 1) {
        stage += count;
        return TStageProgress(progress, stage - count, stage, std::max<int64_t>(stages, 1));
    };
    TFunctionReport report;
    report.propertiesAsked_ = options.properties;
    report.dnfAsked_ = options.minimalDnf;
    report.cnfAsked_ = options.minimalCnf;
    report.minimalLimit_ = options.minimalMaxVariables;
    if (options.properties && total) {
        TStageProgress zhegalkin = next();
        // The values are moved in and taken back by Release once the analysis has read them; f
        // must not be used after this.
        TFunctionAndPolynomial fp(std::move(f).TakeValues(), zhegalkin.Get());
        TStageProgress p = next();
        report.facts_ = AnalyzeFunction(fp, p.Get());
        auto [function, polynomial] = std::move(fp).Release();
        report.function_.emplace(std::move(function));
        report.polynomial_ = std::move(polynomial);
    } else {
        report.function_.emplace(std::move(f));
        if (options.properties) {
            TStageProgress p = next(2);
            report.partialFacts_ = AnalyzePartialFunction(*report.function_, p.Get());
        }
    }
    // Minimal forms within the limit of essential variables; they are counted
    // only when N alone is over it.
    bool minimal = true;
    // Essential variables cannot outnumber N, so an N within the limit needs no count.
    if (asked && report.Partial().Variables() > options.minimalMaxVariables) {
        if (const std::vector<int>* known = report.Essential())
            report.essentialCount_ = static_cast<int>(known->size());
        else {
            // An empty span: counting has no unit of its own, yet its steps still reach the outer
            // report, at the current position.
            TStageProgress p(progress, stage, stage, std::max<int64_t>(stages, 1));
            report.essentialCount_ = static_cast<int>(EssentialVariables(report.Partial(), p.Get()).size());
        }
        minimal = report.essentialCount_ <= options.minimalMaxVariables;
    }
    for (const bool cnf : {false, true}) {
        if (!(cnf ? options.minimalCnf : options.minimalDnf)) continue;
        TStageProgress p = next();
        if (!minimal) continue;
        std::optional<TMinimalForm>& form = cnf ? report.cnf_ : report.dnf_;
        // The time limit applies to each form separately. Essential() is null when properties were
        // not asked for, even if the variables were counted above, since only their number is
        // kept.
        form = options.minimizer(
            report.Partial(), cnf, options.minimalTimeLimit, p.Get(), options.minimalEnough, report.Essential());
        if (!total) (cnf ? report.cnfCompletion_ : report.dnfCompletion_) = FunctionOfForm(*form);
    }
    // Skipped stages report nothing, so the end is reported explicitly.
    ReportProgress(progress, 1, 1);
    return report;
}

}  // namespace truth
