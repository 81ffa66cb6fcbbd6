// The reader of textbook formulas: characters to tokens, tokens to a tree by
// priority climbing, the tree written out with a bracket around every
// binary operation.
#include "function/TextbookReader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "engine/FormulaProgram.h"
#include "engine/FormulaSyntax.h"
#include "engine/TruthError.h"
#include "function/Notation.h"
#include "function/Texts.h"

namespace truth {

namespace {

// Deeper trees are refused: the tree is walked recursively.
constexpr int kMaxDepth = 500;
// Above this the program's formula cannot name a variable (two digits).
constexpr int kMaxNumber = 99;

std::string At(int position) { return "в позиции " + std::to_string(position); }

// Prefix and postfix negation are separate kinds because they sit on opposite sides of the
// operand: Not can begin an operand, Prime can only follow one.
enum class TTok { Var, Const, Not, Prime, Binary, Open, Close, Comma, Equals, End };

struct TToken {
    TTok kind = TTok::End;
    int position = 0;  // 1-based, in characters
    char op = 0;       // Binary: the program's operator; Const: '0' or '1'
    char32_t letter = 0;
    int index = -1;  // the variable's number, -1 for a letter alone
};

bool Blank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0; }

// v and V are left out because OperatorOf reads both as disjunction, and Tokens asks Letter first;
// if they were accepted here, "x v y" would become a product of three variables.
bool Letter(char32_t c) { return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'v' && c != 'V'; }

// A character of the formula, decoded, with its place.
struct TChar {
    char32_t code;
    // Counts characters from 1 and is what the messages show, while `byte` is the offset
    // CharacterText needs to quote the character. In "x ∨ y" the y has position 5 but byte 6,
    // since ∨ takes three bytes.
    int position;
    size_t byte;
};

// The whole text is decoded before a single token is made, so a malformed byte late in the formula
// is reported ahead of a syntax error near its start.
std::vector<TChar> Decode(std::string_view text) {
    std::vector<TChar> chars;
    int position = 0;
    for (size_t at = 0; at < text.size();) {
        ++position;
        const auto decoded = DecodeUtf8(text, at);
        if (!decoded)
            throw FormulaError(CharacterText(text, at) + " " + At(position) + ": это не знак UTF-8", position);
        chars.push_back(TChar{decoded->first, position, at});
        at += decoded->second;
    }
    return chars;
}

// The one-character operators, by what they stand for.
std::optional<char> OperatorOf(char32_t c) {
    switch (c) {
        case U'∧':
        case U'&':
        case U'·':
        case U'⋅':
        case U'∙':
        case U'*':
        case U'^': return '^';
        case U'⊕':
        case U'+': return '+';
        case U'∨':
        case U'v':
        case U'V': return 'v';
        case U'→':
        case U'⇒':
        case U'>': return '>';
        case U'↔':
        case U'≡':
        case U'⇔':
        case U'~': return '~';
        case U'|':
        case U'↑': return '|';
        case U'↓':
        case U'<': return '<';
        default: return std::nullopt;
    }
}

// Relies on ₀ to ₉ being consecutive code points. Any other character gives -1, which Index uses
// to find where a number ends.
int SubscriptDigit(char32_t c) { return c >= U'₀' && c <= U'₉' ? static_cast<int>(c - U'₀') : -1; }

// Good for one pass: Tokens moves i_ to the end and nothing sets it back. The text is held as a
// view for quoting bad characters, so the string must outlive the lexer; the tokens themselves
// keep no reference to it.
class TLexer {
public:
    TLexer(std::string_view text) : text_(text), chars_(Decode(text)) {}

    std::vector<TToken> Tokens() {
        std::vector<TToken> tokens;
        while (i_ < chars_.size()) {
            const TChar& ch = chars_[i_];
            const char32_t c = ch.code;
            TToken t;
            t.position = ch.position;
            if (Blank(c)) {
                ++i_;
                continue;
            }
            if (Letter(c)) {
                // One letter makes one variable, so "xy" gives two tokens that the parser joins as
                // a product. Index runs after the letter is passed and takes the digits that touch
                // it: "x1y2" is x1 and y2.
                t.kind = TTok::Var;
                t.letter = c;
                ++i_;
                t.index = Index();
            } else if (c == '0' || c == '1') {
                // A digit gets here only if Index did not take it. So "x1" is one variable, "x 1"
                // is x times the constant 1, and "10" is the constant 1 followed by the constant
                // 0.
                t.kind = TTok::Const;
                t.op = static_cast<char>(c);
                ++i_;
            } else if (IsDigitCode(c)) {
                throw FormulaError("Цифра «" + std::string(1, static_cast<char>(c)) + "» " + At(ch.position) +
                                       " без буквы: константы — 0 и 1, переменная с номером пишется x2",
                                   ch.position);
            } else if (Next("<->") || Next("<=>")) {
                // The arrows of several characters are tried before OperatorOf and before the
                // switch. Otherwise "<->" would lose its "<" to Peirce's arrow, and "=>" would
                // start with an Equals token.
                t.kind = TTok::Binary;
                t.op = '~';
            } else if (Next("->") || Next("=>")) {
                t.kind = TTok::Binary;
                t.op = '>';
            } else if (const auto op = OperatorOf(c)) {
                t.kind = TTok::Binary;
                t.op = *op;
                ++i_;
            } else {
                switch (c) {
                    case U'¬':
                    case U'!': t.kind = TTok::Not; break;
                    // The prime, also as typeset (’ ′), and a bar over the operand
                    // as it is pasted: a combining overline or macron after it.
                    case U'\'':
                    case U'’':
                    case U'′':
                    case U'\u0305':
                    case U'\u0304': t.kind = TTok::Prime; break;
                    case U'(': t.kind = TTok::Open; break;
                    case U')': t.kind = TTok::Close; break;
                    case U',': t.kind = TTok::Comma; break;
                    case U'=': t.kind = TTok::Equals; break;
                    default:
                        throw FormulaError(CharacterText(text_, ch.byte) + " " + At(ch.position) +
                                               " не входит в запись формул: ни в запись из учебника, ни в запись "
                                               "программы",
                                           ch.position);
                }
                ++i_;
            }
            tokens.push_back(t);
        }
        TToken end;
        // The place just after the last character, trailing blanks counted, so a formula that
        // breaks off is reported where its operand is due: position 4 for "x ∨". An empty text
        // gives 1.
        end.position = chars_.empty() ? 1 : chars_.back().position + 1;
        // The End token closes the list even for an empty text. The parser's Peek relies on this,
        // because it answers a look past the end with the last token.
        tokens.push_back(end);
        return tokens;
    }

private:
    static bool IsDigitCode(char32_t c) { return c >= '0' && c <= '9'; }

    // Moves i_ only on a full match, so after a failure the next spelling can be tried from the
    // same place. Blanks are not skipped: "- >" is not an arrow. The subtraction cannot wrap, as
    // i_ does not pass the size.
    bool Next(std::string_view s) {
        if (chars_.size() - i_ < s.size()) return false;
        for (size_t k = 0; k < s.size(); ++k)
            if (chars_[i_ + k].code != static_cast<unsigned char>(s[k])) return false;
        i_ += s.size();
        return true;
    }

    // The number after a letter: digits, subscript digits, or "_" and digits.
    int Index() {
        if (i_ >= chars_.size()) return -1;
        // Taken before the underscore is skipped, so messages about the number point right after
        // the letter.
        const int start = chars_[i_].position;
        bool underscore = false;
        if (chars_[i_].code == '_') {
            underscore = true;
            ++i_;
        }
        // The first digit settles the style for the whole number, and a digit of the other style
        // ends it. "x₁1" is therefore x₁ times the constant 1, not x11.
        const bool subscript = i_ < chars_.size() && SubscriptDigit(chars_[i_].code) >= 0;
        int number = 0, digits = 0;
        for (; i_ < chars_.size(); ++i_) {
            const char32_t c = chars_[i_].code;
            const int d = subscript ? SubscriptDigit(c) : IsDigitCode(c) ? static_cast<int>(c - '0') : -1;
            if (d < 0) break;
            // Digits are counted, not the value, which also keeps `number` within 99. Leading
            // zeros count too: "x01" is the same variable as x1, but "x001" is refused.
            if (++digits > 2)
                throw FormulaError("Номер переменной " + At(start) + " длиннее двух цифр: номера — от 0 до " +
                                       std::to_string(kMaxNumber),
                                   start);
            number = number * 10 + d;
        }
        // Having no digits is normal for a lone letter, which gets -1, but an error after "_",
        // since the underscore has no other meaning in a formula.
        if (digits == 0) {
            if (underscore) throw FormulaError("После «_» " + At(start) + " нужен номер переменной", start);
            return -1;
        }
        return number;
    }

    std::string_view text_;
    std::vector<TChar> chars_;
    size_t i_ = 0;
};

// A variable by its letter and number; the order of the courses.
struct TVarKey {
    // Kept as typed, because case matters: x and X are different variables. The number is stored
    // by value, so x1, x₁ and x_1 give equal keys.
    char32_t letter;
    int index;

    // The place in this string is the letter's rank, so its order is the numbering order: with x,
    // t and w in a formula, x comes first, then t, then w.
    static constexpr std::u32string_view kFirst = U"xyztuw";

    bool Capital() const { return letter >= 'A' && letter <= 'Z'; }
    char32_t Small() const { return Capital() ? letter - 'A' + 'a' : letter; }
    bool CourseLetter() const { return kFirst.find(Small()) != std::u32string_view::npos; }

    // Three ranges that do not meet: course letters take 0 to 5, other letters start at 10 (a is
    // 10, s is 28), and capitals add 40 (X is 40, A is 50). Each accepted letter thus has a rank
    // of its own, which keeps operator< in step with operator==.
    int Rank() const {
        const size_t first = kFirst.find(Small());
        const int rank =
            first != std::u32string_view::npos ? static_cast<int>(first) : 10 + static_cast<int>(Small() - 'a');
        return Capital() ? 40 + rank : rank;
    }

    // Names of one kind have an order of their own: x, y, z, t, u, w; the
    // other letters by the alphabet; x1, x2, ... of one letter by number (and
    // the same for capitals). Between kinds there is none.
    int Kind() const {
        // A lone course letter is 0, another lone letter 1, and a numbered letter has its own kind
        // from 2 up: a1 is 2, x1 is 25, y1 is 26. So x1 and y1 do not mix. Small letters stay
        // below 28, so adding 100 keeps capitals apart.
        const int kind = index >= 0 ? 2 + static_cast<int>(Small() - 'a') : CourseLetter() ? 0 : 1;
        return Capital() ? 100 + kind : kind;
    }
    std::string KindText() const {
        std::string a, b, c;
        if (index >= 0) {
            a = Name().substr(0, 1);
            b = a + "2";
            c = a + "3";
            a += "1";
        } else {
            a = CourseLetter() ? "x" : "a";
            b = CourseLetter() ? "y" : "b";
            c = CourseLetter() ? "z" : "c";
        }
        if (Capital())
            for (std::string* s : {&a, &b, &c}) (*s)[0] = static_cast<char>((*s)[0] - 'a' + 'A');
        return a + ", " + b + ", " + c + "…";
    }
    // This order decides the numbering when no list is given: ReadTextbookFormulas walks a map
    // sorted by it and hands out x1, x2 and so on.
    bool operator<(const TVarKey& o) const {
        if (Rank() != o.Rank()) return Rank() < o.Rank();
        return index < o.index;  // a letter alone (-1) first
    }
    bool operator==(const TVarKey& o) const { return letter == o.letter && index == o.index; }

    std::string Name() const {
        std::string s(1, static_cast<char>(letter));
        if (index >= 0) s += std::to_string(index);
        return s;
    }
};

struct TNode {
    enum Kind { Var, Const, Not, Binary } kind;
    char op = 0;  // Binary: operator; Const: '0' or '1'
    TVarKey var{0, -1};
    int position = 0;  // of the variable, for a message about it
    // Indices into TParsed::nodes, -1 where there is no operand. Indices stay good when the vector
    // grows or TParsed is moved, which pointers would not. Operands are added before the node that
    // uses them, so they have smaller indices.
    int a = -1, b = -1;
    // Height of the subtree, set by Add: in x ∨ ¬y the variables have 1, the negation 2 and the
    // disjunction 3.
    int depth = 1;
};

struct TParsed {
    std::vector<TNode> nodes;
    int root = -1;
    std::optional<std::vector<std::pair<TVarKey, int>>> list;  // the heading's variables, with their positions
};

class TParser {
public:
    explicit TParser(std::vector<TToken> tokens) : t_(std::move(tokens)) {}

    // May be called once, as the result is moved out of the parser. k_ is above 0 at the emptiness
    // check only if Heading consumed something, which is how the message knows to mention "=".
    TParsed Parse() {
        Heading();
        if (Peek().kind == TTok::End)
            throw FormulaError("Формула пуста" + std::string(k_ > 0 ? " после «=»" : ""), Peek().position);
        out_.root = Expression(0);
        // Expression(0) takes operators of every level and Unary takes all primes, so what can be
        // left here is a stray closing bracket, comma or equals sign.
        if (Peek().kind != TTok::End) Unexpected(Peek());
        return std::move(out_);
    }

private:
    // Binary levels, lowest first: ↓, |, ≡, →, ∨, ⊕, ∧.
    static constexpr char kLevels[] = {'<', '|', '~', '>', 'v', '+', '^'};
    // Must match the length of kLevels, since LevelOf scans by it. The index found there is the
    // binding strength that Expression compares.
    static constexpr int kLevelCount = 7;

    // A look beyond the end gives the last token, which is End, so Heading and Expression can look
    // ahead without checking bounds. It needs a token list that is not empty.
    const TToken& Peek(size_t ahead = 0) const { return t_[std::min(k_ + ahead, t_.size() - 1)]; }

    // "f =" or "f(x, y) =" at the start, if it is there.
    void Heading() {
        // Looks ahead with a local k and moves k_ only once "=" is found. "x(y) ∨ z" begins like a
        // heading, but without "=" nothing is consumed and it is read as a product. The function's
        // name is not kept, so it may equal a variable's.
        if (Peek().kind != TTok::Var) return;
        size_t k = 1;
        std::vector<std::pair<TVarKey, int>> list;
        bool listed = false;
        if (Peek(k).kind == TTok::Open) {
            listed = true;
            ++k;
            for (;;) {
                // An empty list "f()" is not taken as a heading, so a stored list has at least one
                // variable. ReadTextbookFormulas depends on that when it takes the list's front
                // for a message.
                if (Peek(k).kind != TTok::Var) return;
                list.emplace_back(TVarKey{Peek(k).letter, Peek(k).index}, Peek(k).position);
                ++k;
                if (Peek(k).kind == TTok::Comma) {
                    ++k;
                    continue;
                }
                if (Peek(k).kind != TTok::Close) return;
                ++k;
                break;
            }
        }
        if (Peek(k).kind != TTok::Equals) return;
        // A repeated variable would claim two numbers. Keys are compared, not spellings, so "f(x1,
        // x₁) =" is refused too, at the second of the pair.
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (list[i].first == list[j].first)
                    throw FormulaError("Переменная «" + list[i].first.Name() + "» " + At(list[i].second) +
                                           " уже есть в списке переменных функции",
                                       list[i].second);
        // "f =" leaves the list unset, which is different from listing variables: the numbering
        // then comes from the names' own order.
        if (listed) out_.list = std::move(list);
        // k stands on "=", so one more is added to pass it. In "f(x, y) =" the sign is token 6 and
        // the formula starts at token 7.
        k_ += k + 1;
    }

    // Does not return, which lets Primary end with a call to it and no value. It serves two
    // situations: a token where an operand is due, and a token left over after a complete
    // expression.
    [[noreturn]] void Unexpected(const TToken& t) {
        switch (t.kind) {
            case TTok::End: throw FormulaError("Формула оборвана: " + At(t.position) + " нужен операнд", t.position);
            case TTok::Close:
                throw FormulaError("Скобка «)» " + At(t.position) + " не была открыта или закрывает пустое",
                                   t.position);
            case TTok::Equals:
                throw FormulaError(
                    "Знак «=» " + At(t.position) + " — только после имени функции в начале, как в «f(x, y) = x ∨ y»",
                    t.position);
            case TTok::Comma:
                throw FormulaError("Запятая " + At(t.position) + " — только в списке переменных функции: f(x, y) =",
                                   t.position);
            case TTok::Prime:
                throw FormulaError("Штрих «'» " + At(t.position) + " ставится после операнда: x'", t.position);
            case TTok::Binary:
                throw FormulaError("Знаку операции " + At(t.position) + " не хватает операнда слева", t.position);
            default: throw FormulaError("Здесь " + At(t.position) + " нужна операция", t.position);
        }
    }

    // The single place where nodes are stored. The depth comes from the operands' depths, so they
    // must have been added already. The limit is tested before storing, and it bounds the
    // recursion of TWriter::Append later.
    int Add(TNode node) {
        // A constant is written as an operation, (x1+x1) or (x1~x1): the
        // depth limited is that of the text written, which must read back.
        if (node.kind == TNode::Const) node.depth = 2;
        if (node.kind == TNode::Not) node.depth = out_.nodes[static_cast<size_t>(node.a)].depth + 1;
        if (node.kind == TNode::Binary)
            node.depth =
                std::max(out_.nodes[static_cast<size_t>(node.a)].depth, out_.nodes[static_cast<size_t>(node.b)].depth) +
                1;
        if (node.depth > kMaxDepth)
            throw FormulaError(
                "Формула слишком глубока: больше " + std::to_string(kMaxDepth) + " вложенных операций; разбейте её",
                node.position);
        out_.nodes.push_back(node);
        return static_cast<int>(out_.nodes.size() - 1);
    }

    int Binary(char op, int a, int b, int position) {
        TNode n{TNode::Binary};
        n.op = op;
        n.a = a;
        n.b = b;
        n.position = position;
        return Add(n);
    }

    // Whether the next token begins an operand: juxtaposition is a product.
    bool OperandNext() const {
        const TTok k = Peek().kind;
        return k == TTok::Var || k == TTok::Const || k == TTok::Open || k == TTok::Not;
    }

    static int LevelOf(char op) {
        for (int level = 0; level < kLevelCount; ++level)
            if (kLevels[level] == op) return level;
        return -1;
    }

    // Priority climbing: the operations of `minLevel` and tighter. One call
    // per bracket and per right operand, so that the stack grows by a few
    // frames per nesting. A fully bracketed text of kMaxDepth operations
    // takes up to two calls per operation (its right operand and its
    // bracket), so the stack's bound is twice that; the tree's depth is
    // what Add limits.
    int Expression(int minLevel) {
        if (++nesting_ > 2 * kMaxDepth + 1)
            throw FormulaError(
                "Формула слишком глубока: больше " + std::to_string(kMaxDepth) + " вложенных операций; разбейте её",
                Peek().position);
        // In "x ∨ y ∧ z" the left operand is x, ∨ has level 4, and the right operand is read by
        // Expression(5). That call takes y and, as ∧ has level 6, z with it, which gives x ∨ (y ∧
        // z).
        int left = Unary();
        for (;;) {
            const bool explicitOp = Peek().kind == TTok::Binary;
            // Juxtaposition is a product.
            if (!explicitOp && !OperandNext()) break;
            const char op = explicitOp ? Peek().op : '^';
            const int level = LevelOf(op);
            // The looser operator is left unread for a caller that accepts its level.
            if (level < minLevel) break;
            const int position = Peek().position;
            // A product by juxtaposition has no sign to step over; its position is that of the
            // second operand.
            if (explicitOp) ++k_;
            // → groups from the right: its right operand takes a further →.
            const int right = Expression(op == '>' ? level : level + 1);
            // For operators other than → the right operand was read one level tighter, so it
            // stopped at a further equal sign and the loop folds that in from the left: x ∨ y ∨ z
            // becomes (x ∨ y) ∨ z.
            left = Binary(op, left, right, position);
            // The right operand stops before a second sign of the same operator, so a chain shows
            // up here as the next token: "x | y | z" is refused at position 7. A bracketed "(x |
            // y) | z" passes, as its inner sign was read by another call.
            if ((op == '|' || op == '<') && Peek().kind == TTok::Binary && Peek().op == op) {
                const std::string sign = op == '|' ? "|" : "↓";
                throw FormulaError("Цепочка «" + sign + "» без скобок " + At(Peek().position) +
                                       " неоднозначна: расставьте скобки, например (x " + sign + " y) " + sign + " z",
                                   Peek().position);
            }
        }
        --nesting_;
        return left;
    }

    int Unary() {
        // Prefix signs are gathered in a loop and not by recursion, so a long row of "!" costs no
        // stack. They are applied after the primes, which therefore bind tighter: !x' is the
        // negation of x'.
        std::vector<int> negations;
        while (Peek().kind == TTok::Not) {
            negations.push_back(Peek().position);
            ++k_;
            if (negations.size() > static_cast<size_t>(kMaxDepth))
                throw FormulaError(
                    "Формула слишком глубока: больше " + std::to_string(kMaxDepth) + " вложенных операций; разбейте её",
                    negations.back());
        }
        int operand = Primary();
        while (Peek().kind == TTok::Prime) {
            TNode n{TNode::Not};
            n.a = operand;
            n.position = Peek().position;
            operand = Add(n);
            ++k_;
        }
        // Goes from the last sign to the first, because the one nearest the operand is the
        // innermost. The test decrements after comparing, so the unsigned index stops at zero.
        for (size_t i = negations.size(); i-- > 0;) {
            TNode n{TNode::Not};
            n.a = operand;
            n.position = negations[i];
            operand = Add(n);
        }
        return operand;
    }

    int Primary() {
        // The reference stays valid when k_ moves on, since the token list is not changed during
        // parsing.
        const TToken& t = Peek();
        if (t.kind == TTok::Var) {
            ++k_;
            TNode n{TNode::Var};
            n.var = TVarKey{t.letter, t.index};
            n.position = t.position;
            return Add(n);
        }
        if (t.kind == TTok::Const) {
            ++k_;
            TNode n{TNode::Const};
            n.op = t.op;
            n.position = t.position;
            return Add(n);
        }
        if (t.kind == TTok::Open) {
            const int open = t.position;
            // Brackets leave no node behind, so the depth limit in Add would not notice
            // "((((x))))". This counter bounds them, and it goes down again when the bracket
            // closes.
            if (++depth_ > kMaxDepth)
                throw FormulaError(
                    "Формула слишком глубока: больше " + std::to_string(kMaxDepth) + " вложенных скобок; разбейте её",
                    open);
            ++k_;
            // Checked before Expression so that the message points at the opening bracket and not
            // at the closing one.
            if (Peek().kind == TTok::Close) throw FormulaError("Пустые скобки «()» " + At(open), open);
            const int inner = Expression(0);
            if (Peek().kind != TTok::Close) {
                if (Peek().kind == TTok::End) throw FormulaError("Скобка «(» " + At(open) + " не закрыта", open);
                Unexpected(Peek());
            }
            ++k_;
            --depth_;
            // The inner node itself is returned: the grouping lives in the tree's shape, and
            // TWriter puts back the brackets it needs.
            return inner;
        }
        Unexpected(t);
    }

    std::vector<TToken> t_;
    size_t k_ = 0;
    int depth_ = 0;
    // Calls of Expression now running, while depth_ counts open brackets. An exception leaves both
    // raised, so a parser that has thrown must not be used again.
    int nesting_ = 0;
    TParsed out_;
};

class TWriter {
public:
    // Keeps references to both arguments, which must outlive the writer. The map must already hold
    // each variable of the tree.
    TWriter(const TParsed& parsed, const std::map<TVarKey, int>& numbers) : p_(parsed), numbers_(numbers) {}

    std::string Write() {
        std::string s;
        const TNode& root = p_.nodes[static_cast<size_t>(p_.root)];
        if (root.kind == TNode::Binary) {
            // The outermost pair is left out: one operation of two single operands.
            Append(s, root.a);
            s += OperationText(root.op);
            Append(s, root.b);
        } else {
            Append(s, p_.root);
        }
        return s;
    }

private:
    static std::string_view OperationText(char op) {
        const TTokens& t = Tokens(TNotation::Formula);
        switch (op) {
            case '^': return t.conjunction;
            case '+': return t.exclusiveOr;
            case 'v': return t.disjunction;
            case '>': return t.implication;
            case '~': return t.equivalence;
            case '|': return t.nand;
            // Stands for '<', the one operator of kLevels with no case above.
            default: return t.nor;
        }
    }

    // Appends a text the rewriting reduces to one character.
    void Append(std::string& s, int index) {
        const TNode& n = p_.nodes[static_cast<size_t>(index)];
        const TTokens& t = Tokens(TNotation::Formula);
        switch (n.kind) {
            // at() throws if the key is missing, but ReadTextbookFormulas has by then either
            // numbered the variable or refused the formula.
            case TNode::Var: s += "x" + std::to_string(numbers_.at(n.var)); break;
            case TNode::Const: s += n.op == '1' ? t.one : t.zero; break;
            case TNode::Not: {
                s += t.negation;
                // "!!x1" would negate the second "!": a negation of a negation is bracketed.
                const bool inner = p_.nodes[static_cast<size_t>(n.a)].kind == TNode::Not;
                if (inner) s += t.open;
                Append(s, n.a);
                if (inner) s += t.close;
                break;
            }
            case TNode::Binary:
                s += t.open;
                Append(s, n.a);
                s += OperationText(n.op);
                Append(s, n.b);
                s += t.close;
                break;
        }
    }

    const TParsed& p_;
    const std::map<TVarKey, int>& numbers_;
};

std::string ListText(const std::vector<std::pair<TVarKey, int>>& list) {
    std::string s;
    for (const auto& [key, position] : list) {
        if (!s.empty()) s += ", ";
        s += key.Name();
    }
    return s;
}

}  // namespace

// One differing name is enough to list all the variables: with "f(x1, y) =" the text is "x1 → x1,
// y → x2", so the reader sees the full numbering.
std::string TTextbookFormulas::NamesText() const {
    bool renamed = false;
    for (const TTextbookVariable& v : names) renamed |= v.name != "x" + std::to_string(v.number);
    if (!renamed) return {};
    std::string s;
    for (const TTextbookVariable& v : names) {
        if (!s.empty()) s += ", ";
        s += v.name + " → x" + std::to_string(v.number);
    }
    return s;
}

TTextbookFormulas ReadTextbookFormulas(const std::vector<std::string>& utf8) {
    // Must stay unchanged once filled, because `list` points into it. All formulas are parsed
    // before numbering starts, so a syntax error in a later formula is reported before a
    // disagreement between lists.
    std::vector<TParsed> parsed;
    parsed.reserve(utf8.size());
    for (const std::string& text : utf8) parsed.push_back(TParser(TLexer(text).Tokens()).Parse());

    // The first heading's list fixes the numbering; every other must agree.
    const std::vector<std::pair<TVarKey, int>>* list = nullptr;
    for (const TParsed& p : parsed) {
        if (!p.list) continue;
        if (!list) {
            list = &*p.list;
            continue;
        }
        // The order counts, not just the set: f(x, y) and g(y, x) disagree. Both ends are passed,
        // so lists of different lengths compare unequal without reading past the shorter one.
        // Positions are ignored.
        const bool same =
            std::equal(list->begin(), list->end(), p.list->begin(), p.list->end(), [](const auto& a, const auto& b) {
                return a.first == b.first;
            });
        if (!same)
            throw FormulaError("Список переменных (" + ListText(*p.list) + ") " + At(p.list->front().second) +
                                   " не тот, что у первой формулы: (" + ListText(*list) + ")",
                               p.list->front().second);
    }

    std::map<TVarKey, int> numbers;
    TTextbookFormulas result;
    if (list) {
        // The number is the place in the list, from 1. "f(y, x) = x" makes y x1 and x x2, so the
        // formula is written as x2 over two variables, with y unused.
        for (size_t i = 0; i < list->size(); ++i) numbers[(*list)[i].first] = static_cast<int>(i + 1);
        // Formulas that had no heading are checked as well, so one list governs them all.
        for (const TParsed& p : parsed)
            for (const TNode& n : p.nodes)
                if (n.kind == TNode::Var && !numbers.contains(n.var))
                    throw FormulaError("Переменной «" + n.var.Name() + "» " + At(n.position) +
                                           " нет в списке переменных функции (" + ListText(*list) + ")",
                                       n.position);
    } else {
        // The first variable of each kind, with its place (the parser adds
        // variables in the order of the text).
        struct TFirst {
            TVarKey var;
            size_t formula;
            int position;
        };
        // Gets one entry per kind in order of appearance, so a second entry means the names have
        // no common order. The message then cites the first two kinds, even if there are more.
        std::vector<TFirst> kinds;
        for (size_t f = 0; f < parsed.size(); ++f)
            for (const TNode& n : parsed[f].nodes) {
                if (n.kind != TNode::Var) continue;
                // The 0 is a placeholder: real numbers depend on the full set of names and are
                // filled in below. A variable seen before keeps its entry.
                numbers.emplace(n.var, 0);
                const bool known = std::any_of(
                    kinds.begin(), kinds.end(), [&](const TFirst& k) { return k.var.Kind() == n.var.Kind(); });
                if (!known) kinds.push_back(TFirst{n.var, f, n.position});
            }
        if (kinds.size() > 1) {
            const TFirst &first = kinds[0], &second = kinds[1];
            auto place = [&](const TFirst& k) {
                return parsed.size() > 1
                           ? "формула " + std::to_string(k.formula + 1) + ", позиция " + std::to_string(k.position)
                           : "позиция " + std::to_string(k.position);
            };
            throw FormulaError("Переменные «" + first.var.Name() + "» (" + place(first) + ") и «" + second.var.Name() +
                                   "» (" + place(second) + ") названы по-разному: " + first.var.KindText() + " и " +
                                   second.var.KindText() +
                                   "; какая из них x1, не ясно — задайте порядок списком в начале: f(" +
                                   first.var.Name() + ", " + second.var.Name() + ") = …",
                               second.position);
        }
        // Small x with numbers from 1 keeps its numbers, so x1 and x3 give a function of three
        // variables. Other names are counted off in order: x0 and x1 become x1 and x2, a2 and a5
        // also become x1 and x2.
        const bool numbered = std::all_of(
            numbers.begin(), numbers.end(), [](const auto& v) { return v.first.letter == 'x' && v.first.index >= 1; });
        int next = 0;
        for (auto& [key, number] : numbers) number = numbered ? key.index : ++next;
    }
    // Two digits still allow 100 names, a0 to a99, so the count has to be checked. Kept numbers
    // are at most 99 already, so this covers both ways of numbering. Position 0 is passed because
    // no single character is at fault.
    if (numbers.size() > static_cast<size_t>(kMaxNumber))
        throw FormulaError("В формуле больше " + std::to_string(kMaxNumber) + " переменных", 0);
    for (const auto& [key, number] : numbers) {
        result.names.push_back(TTextbookVariable{key.Name(), number});
        result.variables = std::max(result.variables, number);
    }
    // The map runs in the order of TVarKey, which a list may contradict: f(y, x) puts y first.
    std::sort(
        result.names.begin(), result.names.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    // A formula of constants alone has no names and would leave 0 here.
    result.variables = std::max(result.variables, 1);
    for (const TParsed& p : parsed) result.program.push_back(TWriter(p, numbers).Write());
    return result;
}

namespace {

bool ProgramCharacter(char c) {
    if (c == 'x' || c == '(' || c == ')' || c == ' ' || c == '\t' || IsDigit(c)) return true;
    return OperatorPriority.find(c) != std::string_view::npos;
}

}  // namespace

TFormulaNotation DetectNotation(std::string_view utf8) {
    std::string kept;
    for (char c : utf8) {
        if (!ProgramCharacter(c)) return TFormulaNotation::Textbook;
        if (c != ' ' && c != '\t') kept += c;
    }
    // Looks at the text without blanks, so "x 1" passes as x1, and ReadFormulaText drops the
    // blanks likewise. "x+x1" is textbook because of its first x. A text that is empty or blank
    // passes both loops and counts as the program's.
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i] == 'x' && (i + 1 == kept.size() || !IsDigit(kept[i + 1]))) return TFormulaNotation::Textbook;
    return TFormulaNotation::Program;
}

TFormulaText ReadFormulaText(std::string_view utf8) {
    TFormulaText text;
    text.notation = DetectNotation(utf8);
    if (text.notation == TFormulaNotation::Textbook) {
        // One text goes in, so exactly one program comes out and front() is valid.
        TTextbookFormulas read = ReadTextbookFormulas({std::string(utf8)});
        text.program = std::move(read.program.front());
        text.variables = read.variables;
        text.names = read.NamesText();
        return text;
    }
    for (char c : utf8)
        if (c != ' ' && c != '\t') text.program += c;
    const TFormulaTemplate templ = MakeTemplate(text.program);
    CheckTemplate(templ);
    const TFormulaProgram program = TFormulaProgram::Compile(templ);
    // Starts from the default of 1, so a formula that uses no variable is still over x1. Here
    // `names` stays empty, as nothing is renamed.
    for (const TVariableUse& v : program.Variables()) text.variables = std::max(text.variables, v.number);
    return text;
}

// Checks characters only, not grammar, so "x1)" passes. The order of the tests matters: the
// decoding result is examined before it is used, and a character of several bytes is refused
// before its first byte is looked at. "x1∨x2" fails at position 3.
void CheckProgramCharacters(std::string_view utf8) {
    int position = 0;
    for (size_t at = 0; at < utf8.size();) {
        ++position;
        const auto decoded = DecodeUtf8(utf8, at);
        if (!decoded || decoded->second != 1 || !ProgramCharacter(utf8[at]))
            throw FormulaError(CharacterText(utf8, at) + " " + At(position) +
                                   " не входит в запись формул программы: x1..xN, операции ! ^ + v > ~ | < и скобки",
                               position);
        at += decoded->second;
    }
}

}  // namespace truth
