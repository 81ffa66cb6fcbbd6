// The program's words and labels, written once for the command line, the
// window and the documents: the names of Post's classes and of the forms,
// the text of an assignment, variables, and Russian number agreement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "function/Analysis.h"
#include "function/Notation.h"
#include "function/Partial.h"

namespace truth {

/// How a Post class is named and described.
struct TPostClassText {
    std::string_view name;       ///< "T0": the command line, the JSON keys, the documents
    std::string_view subscript;  ///< "T₀": the window
    std::string_view adjective;  ///< of a function: "сохраняет 0", "самодвойственная"
    std::string_view predicate;  ///< "функция …": "сохраняет 0", "самодвойственна"
    std::string_view plural;     ///< of its members: "сохраняющие 0", "самодвойственные"
};
const TPostClassText& PostClassText(TPostClass c);

/// The name of a form as a heading: "СДНФ", "Минимальная КНФ".
std::string_view FormName(TFormKind kind);

/// "x1"
std::string VariableName(int i);

/// `text` with each variable x<j> (1 <= j <= numbers.size()) renamed
/// x<numbers[j-1]>: a text written over a function restricted to some
/// variables, named as in the original. Empty `numbers` keep the text.
std::string RenamedVariables(std::string_view text, const std::vector<int>& numbers);

/// Variables by number, "x1, x3", or "нет" when there are none.
std::string VariableListText(const std::vector<int>& variables);

/// The values of x1..xN in `row` of a table of n variables, as the table
/// shows them, `separator` between them: "0101", or "0,1,0,1" with ",".
std::string AssignmentText(int n, int64_t row, std::string_view separator = {});

/// The same with the variables named: "x1 = 0, x2 = 1".
std::string NamedAssignmentText(int n, int64_t row);

/// Why no completion of f is in class c, from the rows that forbid it
/// (TClassCompletion::forbidding), one line: "f(000) = 1" for T0,
/// "f(010) = f(101) = 1" for S, "010 ≤ 110, а f(010) = 1, f(110) = 0" for M.
std::string ForbiddingText(TPostClass c, const TPartialFunction& f, const std::vector<int64_t>& rows);

/// The line a report of a partial function gives instead of the polynomial,
/// the essential variables and Post's classes.
std::string_view NotTotalText();

/// Which form of a Russian noun goes with a number: 1, 21 литерал; 2, 3, 4,
/// 22 литерала; 0, 5..20, 111 литералов.
enum class TPluralForm { One, Few, Many };
TPluralForm PluralForm(int64_t k);

/// The number and the noun in the form that goes with it: "5 литералов".
std::string CountText(int64_t k, std::string_view one, std::string_view few, std::string_view many);

/// The code point of the valid UTF-8 character at byte `at` of `s` (at <
/// s.size()) and its length in bytes; nothing for an overlong form, a
/// surrogate, a code past U+10FFFF or a character cut short.
std::optional<std::pair<char32_t, size_t>> DecodeUtf8(std::string_view s, size_t at);

/// How a message names the character that begins at byte `at` of a UTF-8
/// text (at < text.size()): the whole character in quotes, «ж», when it can
/// be seen; by its code when it cannot: "символ с кодом 9" (an ASCII control
/// character), "символ с кодом U+00A0" (a blank other than the space, a
/// control, format or combining character), "байт с кодом 0xFF" (a byte that
/// begins no valid UTF-8 character).
std::string CharacterText(std::string_view text, size_t at);

/// Whether CharacterText quotes every character of `text`, so that the text
/// can be shown as it is.
bool PrintableText(std::string_view text);

}  // namespace truth
