/*
 * Turns a column of bits into the terms of a form and hands them to a sink one by one. Each set
 * bit gives a row number, which RowTerm turns into literals and AppendTerm spells into one reused
 * string, so a sink must copy a term it wants to keep. FormText goes through WriteForm, which
 * joins what WriteTerms gives.
 */
#include "function/NormalForms.h"

#include <bit>
#include <stdexcept>
#include <vector>

#include "engine/BitWords.h"

namespace truth {

using bits::kWeight;
using bits::ValidMask;

int64_t FormTerms(TFormKind form, const TBitFunction& column) {
    const int64_t ones = bits::CountOnes(column.Words().data(), column.Words().size());
    return form == TFormKind::Sknf ? column.Rows() - ones : ones;
}

namespace {

// The terms of the perfect DNF (CNF) over the ones (zeros) of `values` on
// the rows set in `care`, every row when it is null.
void WritePerfectTerms(TFormKind form, TNotation notation, const TBitFunction& values, const TBitFunction* care,
                       const TTermSink& sink) {
    const int n = values.Variables();
    const std::vector<uint64_t>& w = values.Words();
    std::string term;
    // Flipping makes the function's zeros the set bits, so one loop serves both forms. For 0110
    // over two variables the word is 6; flipped and cut to the four valid rows it is 9, rows 0 and
    // 3.
    const uint64_t flip = form == TFormKind::Sknf ? ~uint64_t{0} : 0;
    const uint64_t valid = ValidMask(n);
    for (size_t i = 0; i < w.size(); ++i) {
        // An unspecified row holds 0 in the values, so without this mask the perfect CNF would
        // take it for a zero.
        const uint64_t specified = care ? care->Words()[i] : valid;
        for (uint64_t m = (w[i] ^ flip) & valid & specified; m != 0; m &= m - 1) {
            term.clear();
            AppendTerm(term, form, notation, RowTerm(form, n, static_cast<int64_t>(i * 64) + std::countr_zero(m)));
            if (!sink(term)) return;
        }
    }
}

void CheckPerfect(TFormKind form) {
    if (form != TFormKind::Sdnf && form != TFormKind::Sknf) throw std::invalid_argument("not a perfect form");
}

}  // namespace

int64_t FormTerms(TFormKind form, const TPartialFunction& f) {
    CheckPerfect(form);
    return form == TFormKind::Sknf ? f.ZeroCount() : f.Ones();
}

void WriteTerms(TFormKind form, TNotation notation, const TPartialFunction& f, const TTermSink& sink) {
    CheckPerfect(form);
    WritePerfectTerms(form, notation, f.Values(), f.Care() ? &*f.Care() : nullptr, sink);
}

void WriteTerms(TFormKind form, TNotation notation, const TBitFunction& column, const TTermSink& sink) {
    if (form != TFormKind::Zhegalkin && form != TFormKind::Sdnf && form != TFormKind::Sknf)
        throw std::invalid_argument("not a perfect form");
    const int n = column.Variables();
    const std::vector<uint64_t>& w = column.Words();
    std::string term;
    auto give = [&](int64_t row) {
        term.clear();
        AppendTerm(term, form, notation, RowTerm(form, n, row));
        return sink(term);
    };
    if (form == TFormKind::Zhegalkin) {
        // By degree, and within a degree x1 before x2: the rows of one
        // popcount in falling order. One pass per degree until every term is out.
        const int64_t total = FormTerms(form, column);
        int64_t done = 0;
        for (int d = 0; d <= n && done < total; ++d) {
            for (size_t i = w.size(); i-- > 0;) {
                // A term's degree is the popcount of its row, split between the word index and the
                // six bits inside the word. For degree 3, word 1 supplies one, so positions of
                // weight 2 are wanted.
                const int inWord = d - std::popcount(i);
                if (inWord < 0 || inWord > 6) continue;
                for (uint64_t m = w[i] & kWeight[static_cast<size_t>(inWord)]; m != 0;) {
                    // Taking the highest bit first keeps the falling order that the backward walk
                    // over the words began.
                    const int p = 63 - std::countl_zero(m);
                    m &= ~(uint64_t{1} << p);
                    if (!give(static_cast<int64_t>(i * 64) + p)) return;
                    ++done;
                }
            }
        }
        return;
    }
    WritePerfectTerms(form, notation, column, nullptr, sink);
}

void WriteForm(TFormKind form, TNotation notation, const TBitFunction& column, const TTextSink& sink) {
    TJoinedWriter writer(form, notation, sink);
    WriteTerms(form, notation, column, [&](std::string_view term) {
        writer.Term(term);
        return true;
    });
    // Sends the tail still buffered, or the constant of a form without terms.
    writer.Finish();
}

std::string FormText(TFormKind form, TNotation notation, const TBitFunction& column) {
    std::string text;
    WriteForm(form, notation, column, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace truth
