// --notation: how the formulas of a command are written, and their way into
// the engine. Without the option a formula is taken for the program's
// language when it is one, else for the textbook's (function/TextbookReader.h).
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace truth::cli {

struct TNotationOption {
    std::string value;  ///< "program", "textbook", or empty: told by each formula
    CLI::Option* option = nullptr;

    void Add(CLI::App* cmd);

    /// The formulas in the program's language (Windows-1251, blanks dropped),
    /// as the engine takes them, for a table of n variables. A textbook
    /// formula is converted, all of them over one numbering, and a line on
    /// `err` shows what it became; a character of neither notation, or of
    /// textbook notation under "program", is refused with its place. With
    /// `numbered`, an error says which formula ("Формула 2: ..."). `noun`
    /// names the formulas in the line on `err` ("Формула 2 из учебника ...").
    std::vector<std::string> ProgramFormulas(const std::vector<std::string>& typed, int n, std::ostream& err,
                                             bool numbered, const std::string& noun = "Формула") const;

    /// Whether `typed` is read as a textbook formula.
    bool IsTextbook(const std::string& typed) const;

    /// ProgramFormulas of one formula.
    std::string ProgramFormula(const std::string& typed, int n, std::ostream& err) const;
};

}  // namespace truth::cli
