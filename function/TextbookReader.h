// Formulas as the courses write them, "f(x, y, z) = (x ∨ y) → ¬z ⊕ x", read
// into the program's formula language, bracketed in full so that the
// program's rewriting (which reduces a chain of one operator in pairs) gives
// exactly the textbook's function.
//
// The textbook notation, highest priority first:
//   ¬ ! (prefix), ' ’ ′ or a bar over it (postfix: x' and x̄ are ¬x)
//   ∧ & · ⋅ * ^ and juxtaposition (xy, x(y ∨ z), x¬y)
//   ⊕ +
//   ∨ v V
//   → -> => ⇒ >      right to left: x → y → z is x → (y → z)
//   ↔ ≡ ~ <-> <=> ⇔
//   | ↑              Sheffer's stroke
//   ↓ <              Peirce's arrow
// the order of the program's own operators, so that "+" is ⊕ and "~" is ≡
// in both notations and a formula of the program's signs with brackets
// around every chain means the same in both. ∧, ⊕, ∨ and ≡ are associative
// and group from the left. → groups from the right, as in logic texts (a
// chain of premises: x → y → z is "x, then y, then z"); the courses that
// leave it open bracket their chains, and those read the same either way.
// A chain of | or of ↓ without brackets has no agreed meaning and is
// refused. Constants 0 and 1; round brackets; blanks separate, nothing else.
//
// A variable is one Latin letter (not v or V, which are ∨) with an optional
// number: x, y, a, x1, x12, x₁, x_1. An optional heading "f =" or
// "f(x, y, z) =" is skipped; its list fixes the variables and their order
// (listed ones the formula does not use stay, as dummy variables). Without
// a list the variables must be of one kind, which has an order of its own
// and becomes x1, x2, ... in it: x, y, z, t, u, w; the other letters, a, b,
// c, ..., by the alphabet; one letter with numbers, as they rise (kept as
// they are when the letter is x and every number is from 1, so x1 ∧ x3 is a
// function of three variables); capitals likewise, apart from small
// letters. Names of two kinds ("x ∨ a", "x ∨ x1") are refused: which is x1
// is the user's to say, by a list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace truth {

/// How a formula typed by the user is written.
enum class TFormulaNotation {
    Program,   ///< the program's language: x1..xN, ! ^ + v > ~ | <, brackets
    Textbook,  ///< the courses' notation, read by ReadTextbookFormulas
};

/// A variable of a textbook formula and the program's number it gets.
struct TTextbookVariable {
    std::string name;  ///< as a letter and ASCII digits: "y", "x1" (also for x₁)
    int number = 0;    ///< x<number> in the program's formula
};

/// Formulas read from textbook notation, all over one numbering.
struct TTextbookFormulas {
    std::vector<std::string> program;      ///< each formula in the program's language (ASCII)
    int variables = 0;                     ///< N: the highest number, at least 1 (a constant is over x1)
    std::vector<TTextbookVariable> names;  ///< every variable, by rising number

    /// "x → x1, y → x2": empty when every variable is already named by its number.
    std::string NamesText() const;
};

/// Reads textbook formulas that stand for functions of the same variables
/// (one numbering for all; a heading's list fixes it, and every heading
/// given must list the same variables). Throws FormulaError with the
/// 1-based position in characters of that formula as typed, blanks
/// counted; the caller says which formula failed.
TTextbookFormulas ReadTextbookFormulas(const std::vector<std::string>& utf8);

/// The notation a formula is taken for when none is asked: the program's
/// when every character is one of its language (blanks aside) and every x
/// has a number after it, as every formula of the program has; else the
/// textbook's.
TFormulaNotation DetectNotation(std::string_view utf8);

/// A formula of either notation, told apart as DetectNotation does, ready
/// for FormulaFunction(variables, program).
struct TFormulaText {
    TFormulaNotation notation = TFormulaNotation::Program;
    std::string program;  ///< in the program's language, blanks dropped (UTF-8)
    int variables = 1;    ///< the textbook formula's N, or the highest variable number of the program's
    std::string names;    ///< TTextbookFormulas::NamesText of a textbook formula
};

/// Reads one formula of either notation. Throws FormulaError: for a
/// textbook formula at its place as typed, for a program's one at its place
/// with the blanks dropped, as the program's formula errors count.
TFormulaText ReadFormulaText(std::string_view utf8);

/// Throws FormulaError naming the first character that is not of the
/// program's language (x, digits, operators, brackets, blanks), with its
/// 1-based position in characters as typed.
void CheckProgramCharacters(std::string_view utf8);

}  // namespace truth
