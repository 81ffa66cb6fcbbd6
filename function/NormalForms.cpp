#include "function/NormalForms.h"

#include <array>
#include <bit>
#include <vector>

#include "engine/BitWords.h"

namespace truth {

using detail::kWeight;
using detail::ValidMask;

namespace {

// The pieces of one form in one notation.
struct TSpelling {
    const char* join;      // between terms
    const char* empty;     // the form without terms
    const char* one;       // the constant term of the polynomial
    const char* andJoin;   // between the literals of a product
    const char* orJoin;    // between the literals of a sum
    const char* negation;  // before a negated variable
    const char* open;      // around a sum of more than one literal
    const char* close;
};

TSpelling SpellingOf(TForm form, TNotation notation) {
    const bool course = notation == TNotation::Course;
    switch (form) {
        case TForm::Zhegalkin:
            return course ? TSpelling{" ⊕ ", "0", "1", "", "", "", "", ""}
                          : TSpelling{"+", "(x1+x1)", "(x1~x1)", "^", "", "", "", ""};
        case TForm::Sdnf:
            return course ? TSpelling{" ∨ ", "0", "", "", "", "¬", "", ""}
                          : TSpelling{"v", "(x1+x1)", "", "^", "", "!", "", ""};
        case TForm::Sknf:
            return course ? TSpelling{" ∧ ", "1", "", "", " ∨ ", "¬", "(", ")"}
                          : TSpelling{"^", "(x1~x1)", "", "", "v", "!", "(", ")"};
    }
    return {};
}

class TFormWriter {
public:
    TFormWriter(TForm form, TNotation notation, int n, const std::function<void(std::string_view)>& sink)
        : form_(form), s_(SpellingOf(form, notation)), n_(n), sink_(sink) {
        for (int i = 1; i <= n; ++i) names_.push_back("x" + std::to_string(i));
    }

    void Term(int64_t row) {
        if (terms_++ > 0) buffer_ += s_.join;
        switch (form_) {
            case TForm::Zhegalkin: Product(row, false); break;
            case TForm::Sdnf: Product(row, true); break;
            case TForm::Sknf: Sum(row); break;
        }
        if (buffer_.size() >= kFlush) Flush();
    }

    void Finish() {
        if (terms_ == 0) buffer_ = s_.empty;
        Flush();
    }

private:
    static constexpr size_t kFlush = size_t{1} << 16;

    bool Bit(int64_t row, int i) const { return (row >> (n_ - i)) & 1; }

    // Zhegalkin: the variables set in the row; perfect DNF: every variable,
    // negated where the row has 0.
    void Product(int64_t row, bool full) {
        if (!full && row == 0) {
            buffer_ += s_.one;
            return;
        }
        bool first = true;
        for (int i = 1; i <= n_; ++i) {
            const bool bit = Bit(row, i);
            if (!full && !bit) continue;
            if (!first) buffer_ += s_.andJoin;
            first = false;
            if (!bit) buffer_ += s_.negation;
            buffer_ += names_[static_cast<size_t>(i - 1)];
        }
    }

    // Perfect CNF: every variable, negated where the row has 1.
    void Sum(int64_t row) {
        if (n_ > 1) buffer_ += s_.open;
        for (int i = 1; i <= n_; ++i) {
            if (i > 1) buffer_ += s_.orJoin;
            if (Bit(row, i)) buffer_ += s_.negation;
            buffer_ += names_[static_cast<size_t>(i - 1)];
        }
        if (n_ > 1) buffer_ += s_.close;
    }

    void Flush() {
        if (!buffer_.empty()) sink_(buffer_);
        buffer_.clear();
    }

    TForm form_;
    TSpelling s_;
    int n_;
    const std::function<void(std::string_view)>& sink_;
    std::vector<std::string> names_;
    std::string buffer_;
    int64_t terms_ = 0;
};

}  // namespace

int64_t FormTerms(TForm form, const TBitFunction& column) {
    int64_t ones = 0;
    for (uint64_t w : column.Words()) ones += std::popcount(w);
    return form == TForm::Sknf ? column.Rows() - ones : ones;
}

void WriteForm(TForm form, TNotation notation, const TBitFunction& column,
               const std::function<void(std::string_view)>& sink) {
    const int n = column.Variables();
    const std::vector<uint64_t>& w = column.Words();
    TFormWriter writer(form, notation, n, sink);
    if (form == TForm::Zhegalkin) {
        // By degree, and within a degree x1 before x2: the rows of one
        // popcount in falling order. One pass per degree until every term is out.
        const int64_t total = FormTerms(form, column);
        int64_t done = 0;
        for (int d = 0; d <= n && done < total; ++d) {
            for (size_t i = w.size(); i-- > 0;) {
                const int inWord = d - std::popcount(i);
                if (inWord < 0 || inWord > 6) continue;
                for (uint64_t m = w[i] & kWeight[static_cast<size_t>(inWord)]; m != 0;) {
                    const int p = 63 - std::countl_zero(m);
                    m &= ~(uint64_t{1} << p);
                    writer.Term(static_cast<int64_t>(i * 64) + p);
                    ++done;
                }
            }
        }
    } else {
        const uint64_t flip = form == TForm::Sknf ? ~uint64_t{0} : 0;
        const uint64_t valid = ValidMask(n);
        for (size_t i = 0; i < w.size(); ++i) {
            for (uint64_t m = (w[i] ^ flip) & valid; m != 0; m &= m - 1)
                writer.Term(static_cast<int64_t>(i * 64) + std::countr_zero(m));
        }
    }
    writer.Finish();
}

std::string FormText(TForm form, TNotation notation, const TBitFunction& column) {
    std::string text;
    WriteForm(form, notation, column, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace truth
