// Answers the main window's dialogs at once and records its messages.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "ui/FormServices.h"

namespace truth::ui {

class TFakeServices : public IFormServices {
public:
    /// The name the next open/save dialog "chooses"; nothing means cancel.
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    QList<TFileDialog> openShown;
    QList<TFileDialog> saveShown;
    QStringList messages;
    QStringList errors;
    int helpShown = 0;
    int aboutShown = 0;

    bool ExecuteOpen(TFileDialog& dialog) override { return Answer(dialog, openAnswer, openShown); }
    bool ExecuteSave(TFileDialog& dialog) override { return Answer(dialog, saveAnswer, saveShown); }
    void ShowMessage(const QString& text) override { messages.append(text); }
    void ShowError(const QString& text) override { errors.append(text); }
    /// Called with the vector dialog while it is "open": it answers as the
    /// dialog would (accepted or not); nothing means Cancel.
    std::function<bool(TVectorDialog&)> onVector;
    int vectorShown = 0;
    bool ExecuteVector(TVectorDialog& dialog) override {
        ++vectorShown;
        return onVector && onVector(dialog);
    }
    void ShowHelp() override { ++helpShown; }
    void ShowAbout() override { ++aboutShown; }

    /// Called with each analysis window while it is "open"; closing it is up to the callback.
    std::function<void(TAnalysisWindow&)> onAnalysis;
    int analysisShown = 0;
    void ShowAnalysis(TAnalysisWindow& window) override {
        ++analysisShown;
        if (onAnalysis) onAnalysis(window);
    }

    /// Called with each solution window while it is "open".
    std::function<void(TSolutionWindow&)> onSolution;
    int solutionShown = 0;
    void ShowSolution(TSolutionWindow& window) override {
        ++solutionShown;
        if (onSolution) onSolution(window);
    }

    /// Labels of the progress reports begun, and the report at which the
    /// user "presses Cancel" (0: never).
    QStringList progressShown;
    int cancelAtStep = 0;
    int stepsSeen = 0;
    std::unique_ptr<TProgress> BeginProgress(const QString& label) override {
        progressShown.append(label);
        return std::make_unique<TFakeProgress>(*this);
    }

private:
    class TFakeProgress final : public TProgress {
    public:
        explicit TFakeProgress(TFakeServices& owner) : owner_(owner) {}
        bool Step(int64_t, int64_t) override {
            ++owner_.stepsSeen;
            return owner_.cancelAtStep == 0 || owner_.stepsSeen < owner_.cancelAtStep;
        }

    private:
        TFakeServices& owner_;
    };

    static bool Answer(TFileDialog& dialog, const std::optional<QString>& answer, QList<TFileDialog>& shown) {
        shown.append(dialog);
        if (!answer) return false;
        dialog.FileName = *answer;
        return true;
    }
};

}  // namespace truth::ui
