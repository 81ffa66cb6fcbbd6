/*
 * Turns formulas as typed into the form the engine computes, choosing between the program's
 * language and textbook notation for each formula. ProgramFormulas does the work in two passes:
 * program formulas are checked and converted at once, while textbook ones are set aside and then
 * read together so that they share one numbering of variables. IsTextbook makes the choice from
 * the option's value or, when that is empty, from the formula's own signs. Results keep the order
 * of the input, and remarks on conversions go to a separate stream so that they don't mix with a
 * command's output.
 */
#include "cli/FormulaNotation.h"

#include "cli/Cli.h"
#include "engine/Cp1251.h"
#include "engine/FormulaErrors.h"
#include "engine/TruthError.h"
#include "function/TextbookReader.h"

namespace truth::cli {

void TNotationOption::Add(CLI::App* cmd) {
    option = cmd->add_option("--notation",
                             value,
                             "Запись формул: program — язык программы (x1..xN, ! ^ + v > ~ | <), textbook — запись "
                             "из учебника (∧ ∨ ¬ → ↔ ⊕ | ↓, переменные x, y, z, ...); без параметра запись "
                             "определяется по знакам формулы")
                 ->type_name("ЗАПИСЬ")
                 ->check(CLI::Validator(
                     [](std::string& v) {
                         // For a CLI11 validator an empty string means the value is accepted, and
                         // any other text is the error shown.
                         return v == "program" || v == "textbook"
                                    ? std::string()
                                    : "запись формул — program или textbook, а введено «" + v + "»";
                     },
                     ""));
}

std::vector<std::string> TNotationOption::ProgramFormulas(const std::vector<std::string>& typed, int n,
                                                          std::ostream& err, bool numbered,
                                                          const std::string& noun) const {
    auto which = [numbered](size_t i) { return numbered ? "Формула " + std::to_string(i + 1) + ": " : std::string(); };
    std::vector<std::string> result(typed.size());
    // Holds positions in typed, so that results of the joint reading can be put back in their
    // places.
    std::vector<size_t> textbook;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (IsTextbook(typed[i])) {
            textbook.push_back(i);
            continue;
        }
        try {
            CheckProgramCharacters(typed[i]);
        } catch (const FormulaError& e) {
            // The position is passed on unchanged, since the added prefix and hint alter only the
            // message. The hint appears only when --notation program was forced.
            throw FormulaError(
                which(i) + e.what() + (value == "program" ? "; формулу из учебника читает --notation textbook" : ""),
                e.Position());
        }
        result[i] = Utf8ToCp1251(FormulaArgument(typed[i]));
        // The constant 0 of a task, typed as is: the program reads x0.
        if (result[i] == "0") {
            const FormulaError zero = VariableZeroError(1);
            throw FormulaError(which(i) + zero.what() + "; константу 0 читает --notation textbook", zero.Position());
        }
    }
    if (textbook.empty()) return result;

    std::vector<std::string> texts;
    for (size_t i : textbook) {
        // Alone first, so that a fault names its formula.
        try {
            ReadTextbookFormulas({typed[i]});
        } catch (const FormulaError& e) {
            throw FormulaError(which(i) + e.what(), e.Position());
        }
        texts.push_back(typed[i]);
    }
    // The joint reading gives a letter used in several formulas the same number in all of them,
    // which separate readings could not ensure.
    const TTextbookFormulas read = ReadTextbookFormulas(texts);
    // An N out of range is the command's to refuse.
    if (n >= 1 && read.variables > n) {
        // With N = 2, formulas that reach x3 are refused, and the message lists the letters found.
        std::string names;
        for (const TTextbookVariable& v : read.names) names += (names.empty() ? "" : ", ") + v.name;
        throw TruthError(
            std::string(textbook.size() > 1 ? "Формулы из учебника зависят" : "Формула из учебника зависит") +
            " от переменных до x" + std::to_string(read.variables) + " (" + names + "), а N = " + std::to_string(n));
    }
    for (size_t k = 0; k < textbook.size(); ++k) {
        // If formulas 0 and 2 are textbook ones, k = 1 gives i = 2: the second converted text goes
        // to result[2] and is announced as number 3.
        const size_t i = textbook[k];
        result[i] = read.program[k];
        err << (numbered ? noun + " " + std::to_string(i + 1) : noun)
            << " из учебника в записи программы: " << read.program[k] << "\n";
    }
    if (const std::string names = read.NamesText(); !names.empty()) err << "Переменные: " << names << "\n";
    return result;
}

bool TNotationOption::IsTextbook(const std::string& typed) const {
    return value == "textbook" || (value.empty() && DetectNotation(typed) == TFormulaNotation::Textbook);
}

std::string TNotationOption::ProgramFormula(const std::string& typed, int n, std::ostream& err) const {
    return ProgramFormulas({typed}, n, err, false).front();
}

}  // namespace truth::cli
