/*
 * Builds the Russian wording of results and messages from enums, row numbers and raw bytes. Names
 * of classes and forms are views of constant text, while sentences are assembled into new strings,
 * with one routine spelling a variable for the lists, the named assignments and the renaming. The
 * reason a class is ruled out is put together from assignments and the values read off the partial
 * function. A strict UTF-8 decoder serves both the naming of one character and the check of a
 * whole text, so the two agree on what can be shown. No state is kept between calls.
 */
#include "function/Texts.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "engine/BitWords.h"

namespace truth {

namespace {

// Indexed by the numeric value of TPostClass, so the rows must stay in the order of the
// enumerators.
constexpr TPostClassText kPostClassTexts[] = {
    {"T0", "T₀", "сохраняет 0", "сохраняет 0", "сохраняющие 0"},
    {"T1", "T₁", "сохраняет 1", "сохраняет 1", "сохраняющие 1"},
    {"S", "S", "самодвойственная", "самодвойственна", "самодвойственные"},
    {"M", "M", "монотонная", "монотонна", "монотонные"},
    {"L", "L", "линейная", "линейна", "линейные"},
};

// Characters that show nothing, or nothing of their own, between quotes:
// controls, blanks but the space, format characters and marks that combine
// with the quote, variation selectors, private use, noncharacters.
bool Invisible(char32_t c) {
    // Both ends are inclusive. The space, 0x20, falls in the gap between the first two ranges and
    // so counts as visible.
    constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00, 0x1F},     {0x7F, 0xA0},       {0xAD, 0xAD},       {0x300, 0x36F},      {0x483, 0x489},
        {0x591, 0x5BD},   {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},      {0x70F, 0x70F},
        {0x1680, 0x1680}, {0x180B, 0x180F},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},    {0x2000, 0x200F},
        {0x2028, 0x202F}, {0x205F, 0x206F},   {0x20D0, 0x20FF},   {0x3000, 0x3000},    {0xE000, 0xF8FF},
        {0xFDD0, 0xFDEF}, {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},    {0xFFF0, 0xFFFB},
        {0xFFFE, 0xFFFF}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
    };
    for (const auto& [from, to] : kRanges)
        if (c >= from && c <= to) return true;
    // The last two codes of every plane are noncharacters; the mask drops the plane and the lowest
    // bit, so U+1FFFE and U+1FFFF both match.
    return (c & 0xFFFE) == 0xFFFE;
}

}  // namespace

std::optional<std::pair<char32_t, size_t>> DecodeUtf8(std::string_view s, size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) return std::pair{char32_t{lead}, size_t{1}};
    // A continuation byte (0x80 to 0xBF) or a lead from 0xF8 up gets length 0, which is refused
    // below before any further byte is read.
    const size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || length > s.size() - at) return std::nullopt;
    // Keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs each length, indexed by length. The bytes C0 80 decode to 0,
    // below 0x80, so they are refused as overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return std::pair{code, length};
}

const TPostClassText& PostClassText(TPostClass c) { return kPostClassTexts[static_cast<size_t>(c)]; }

std::string_view FormName(TFormKind kind) {
    switch (kind) {
        case TFormKind::Zhegalkin: return "Полином Жегалкина";
        case TFormKind::Sdnf: return "СДНФ";
        case TFormKind::Sknf: return "СКНФ";
        case TFormKind::MinimalDnf: return "Минимальная ДНФ";
        case TFormKind::MinimalCnf: return "Минимальная КНФ";
    }
    return {};
}

std::string VariableName(int i) { return "x" + std::to_string(i); }

// One pass over the source, so a new name is never renamed again: with numbers {2, 1}, "x1 x2"
// becomes "x2 x1". A number outside the list, x0 included, is copied as written.
std::string RenamedVariables(std::string_view text, const std::vector<int>& numbers) {
    if (numbers.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        if (text[i] != 'x' || i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9') {
            out += text[i++];
            continue;
        }
        size_t j = i + 1;
        // Accumulation stops once v reaches a million, so a long run of digits cannot overflow;
        // the second loop skips the remaining digits to keep the name whole.
        uint64_t v = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && v < 1'000'000)
            v = v * 10 + uint64_t(text[j++] - '0');
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (v >= 1 && v <= numbers.size()) out += VariableName(numbers[v - 1]);
        else out += text.substr(i, j - i);
        i = j;
    }
    return out;
}

std::string VariableListText(const std::vector<int>& variables) {
    if (variables.empty()) return "нет";
    std::string text;
    for (int v : variables) (text += text.empty() ? "" : ", ") += VariableName(v);
    return text;
}

std::string AssignmentText(int n, int64_t row, std::string_view separator) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) text += separator;
        text += bits::VariableValue(n, row, i) ? '1' : '0';
    }
    return text;
}

std::string NamedAssignmentText(int n, int64_t row) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        ((text += i > 1 ? ", " : "") += VariableName(i)) += bits::VariableValue(n, row, i) ? " = 1" : " = 0";
    return text;
}

std::string ForbiddingText(TPostClass c, const TPartialFunction& f, const std::vector<int64_t>& rows) {
    const int n = f.Variables();
    auto value = [&](int64_t row) { return "f(" + AssignmentText(n, row) + ") = " + (f.At(row) ? "1" : "0"); };
    // Must come before the switch, whose cases read the first and last row.
    if (rows.empty()) return {};
    switch (c) {
        case TPostClass::T0:
        case TPostClass::T1: return value(rows[0]);
        case TPostClass::S:
            // The two opposite rows share one value, so it is printed once, after the second.
            return "f(" + AssignmentText(n, rows[0]) + ") = " + value(rows.back()) +
                   ": на противоположных наборах значения равны";
        case TPostClass::M:
            return AssignmentText(n, rows[0]) + " ≤ " + AssignmentText(n, rows.back()) + ", а " + value(rows[0]) +
                   ", " + value(rows.back());
        case TPostClass::L: break;
    }
    std::string text;
    bool sum = false;
    for (int64_t row : rows) {
        if (!text.empty()) text += ", ";
        text += value(row);
        // Addition modulo 2. For rows 00, 01, 10, 11 of a conjunction the values 0, 0, 0, 1 sum to
        // 1, though the assignments sum to 00.
        sum ^= f.At(row);
    }
    // The zero assignment is printed, not computed: the caller's rows must already sum to it.
    return text + ": сумма этих наборов — " + AssignmentText(n, 0) + ", а сумма значений — " + (sum ? "1" : "0") +
           ", у линейной функции она 0";
}

std::string_view NotTotalText() {
    return "Функция определена не на всех наборах: полином Жегалкина, существенные переменные и классы Поста — "
           "только у всюду определённой";
}

TPluralForm PluralForm(int64_t k) {
    const int64_t last = k % 10, lastTwo = k % 100;
    // Tested before the last digit, or 11 would take the form of 1 and 12 that of 2. A negative k
    // falls through to Many.
    if (lastTwo >= 11 && lastTwo <= 14) return TPluralForm::Many;
    if (last == 1) return TPluralForm::One;
    if (last >= 2 && last <= 4) return TPluralForm::Few;
    return TPluralForm::Many;
}

std::string CountText(int64_t k, std::string_view one, std::string_view few, std::string_view many) {
    const TPluralForm form = PluralForm(k);
    return std::to_string(k) + " " +
           std::string(form == TPluralForm::One   ? one
                       : form == TPluralForm::Few ? few
                                                  : many);
}

std::string CharacterText(std::string_view text, size_t at) {
    const auto decoded = DecodeUtf8(text, at);
    // Cyrillic letters take two bytes each here; the longest text, with U+10FFFF, needs 36 bytes
    // with its terminator.
    char code[48];
    if (!decoded)
        std::snprintf(
            code, sizeof code, "байт с кодом 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[at])));
    else if (!Invisible(decoded->first)) return "«" + std::string(text.substr(at, decoded->second)) + "»";
    else if (decoded->first < 0x80)
        std::snprintf(code, sizeof code, "символ с кодом %u", static_cast<unsigned>(decoded->first));
    else std::snprintf(code, sizeof code, "символ с кодом U+%04X", static_cast<unsigned>(decoded->first));
    return code;
}

bool PrintableText(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const auto decoded = DecodeUtf8(text, at);
        if (!decoded || Invisible(decoded->first)) return false;
        // Steps by the whole character, so the next decode starts on a boundary. An empty text
        // skips the loop and counts as printable.
        at += decoded->second;
    }
    return true;
}

}  // namespace truth
