#include "function/Texts.h"

#include "engine/BitWords.h"

namespace truth {

namespace {

constexpr TPostClassText kPostClassTexts[] = {
    {"T0", "T₀", "сохраняет 0", "сохраняет 0", "сохраняющие 0"},
    {"T1", "T₁", "сохраняет 1", "сохраняет 1", "сохраняющие 1"},
    {"S", "S", "самодвойственная", "самодвойственна", "самодвойственные"},
    {"M", "M", "монотонная", "монотонна", "монотонные"},
    {"L", "L", "линейная", "линейна", "линейные"},
};

}  // namespace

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
    if (rows.empty()) return {};
    switch (c) {
        case TPostClass::T0:
        case TPostClass::T1: return value(rows[0]);
        case TPostClass::S:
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
        sum ^= f.At(row);
    }
    return text + ": сумма этих наборов — " + AssignmentText(n, 0) + ", а сумма значений — " + (sum ? "1" : "0") +
           ", у линейной функции она 0";
}

std::string_view NotTotalText() {
    return "Функция определена не на всех наборах: полином Жегалкина, существенные переменные и классы Поста — "
           "только у всюду определённой";
}

TPluralForm PluralForm(int64_t k) {
    const int64_t last = k % 10, lastTwo = k % 100;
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

}  // namespace truth
