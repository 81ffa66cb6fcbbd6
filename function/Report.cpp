#include "function/Report.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "function/NormalForms.h"

namespace truth {

bool TStageProgress::Step(int64_t done, int64_t total) {
    if (!outer_) return true;
    const int64_t span = to_ - from_;
    const int64_t part = total > 0 ? std::clamp<int64_t>(done, 0, total) * span / total : 0;
    return outer_->Step(from_ + part, of_);
}

namespace {

bool IsMinimal(TFormKind kind) { return kind == TFormKind::MinimalDnf || kind == TFormKind::MinimalCnf; }

}  // namespace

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
            default: return facts_->zeros;
        }
    }
    return FormTerms(kind, Function());
}

void TFunctionReport::WriteTerms(TFormKind kind, TNotation notation, const TTermSink& sink) const {
    if (!Has(kind)) throw std::logic_error("the report does not hold this form");
    if (IsMinimal(kind)) WriteMinimalTerms(*Minimal(kind == TFormKind::MinimalCnf), notation, sink);
    else truth::WriteTerms(kind, notation, kind == TFormKind::Zhegalkin ? Polynomial() : Function(), sink);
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

TFunctionReport BuildReport(TBitFunction f, const TReportOptions& options, TProgress* progress) {
    bool dnf = options.minimalDnf, cnf = options.minimalCnf;
    // Stages of equal weight: the polynomial, the facts, each minimal form.
    const int64_t stages = (options.properties ? 2 : 0) + dnf + cnf;
    int64_t stage = 0;
    auto next = [&] {
        ++stage;
        return TStageProgress(progress, stage - 1, stage, std::max<int64_t>(stages, 1));
    };
    if ((dnf || cnf) && !options.minimizer) throw std::logic_error("minimal forms asked for without a minimizer");
    TFunctionReport report;
    if (options.properties) {
        {
            TStageProgress p = next();
            report.analysed_.emplace(std::move(f), p.Get());
        }
        TStageProgress p = next();
        report.facts_ = AnalyzeFunction(*report.analysed_, p.Get());
    } else {
        report.plain_ = std::move(f);
    }
    // The limit counts the variables a minimal form may hold: the essential
    // ones when the facts are known.
    const size_t variables = report.facts_ ? report.facts_->essential.size() : size_t(report.Function().Variables());
    if (variables > static_cast<size_t>(std::max(options.minimalMaxVariables, 0))) dnf = cnf = false;
    if (dnf) {
        TStageProgress p = next();
        report.dnf_ =
            options.minimizer(report.Function(), false, options.minimalTimeLimit, p.Get(), options.minimalEnough);
    }
    if (cnf) {
        TStageProgress p = next();
        report.cnf_ =
            options.minimizer(report.Function(), true, options.minimalTimeLimit, p.Get(), options.minimalEnough);
    }
    ReportProgress(progress, 1, 1);
    return report;
}

}  // namespace truth
