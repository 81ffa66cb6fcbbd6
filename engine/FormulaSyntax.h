// The characters of the formula language: the operator table, which the
// rewriting, the fast path and the help window all read, and the digits.
#pragma once

#include <array>
#include <string_view>

namespace truth {

struct TOperator {
    char symbol;
    const char* name;  ///< Russian, as the help window shows it
    bool unary;
};

/// The eight operators, highest priority first.
inline constexpr std::array<TOperator, 8> kOperators = {{
    {'!', "Отрицание", true},
    {'^', "Коньюнкция", false},
    {'+', "Сложение по модулю два", false},
    {'v', "Дезъюнкция", false},
    {'>', "Импликация", false},
    {'~', "Эквиваленция", false},
    {'|', "Штрих Шеффера", false},
    {'<', "Стрелка Пирса", false},
}};

namespace detail {
constexpr std::array<char, kOperators.size() + 1> PrioritySymbols() {
    std::array<char, kOperators.size() + 1> s{};
    for (size_t i = 0; i < kOperators.size(); ++i) s[i] = kOperators[i].symbol;
    return s;
}
inline constexpr auto kPrioritySymbols = PrioritySymbols();
}  // namespace detail

/// The operator characters in the order the rewriting tries them.
inline constexpr std::string_view OperatorPriority{detail::kPrioritySymbols.data(), kOperators.size()};

// The rules compare characters exactly as written, so they also decide what an
// operand that is not "0" or "1" gives (the first "!" of "!!x1" sees "!").

/// The result character of "!" applied to `operand`.
char NegateChar(char operand);
/// The result character of binary operator `op` applied to `left` and `right`.
char ApplyOperatorChar(char op, char left, char right);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace truth
