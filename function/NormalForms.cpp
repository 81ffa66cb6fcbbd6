/*
 * Turns a bit-packed column into the text of a polynomial or perfect form, one term per selected
 * row. WriteTerms fixes the order: it walks the words, has RowTerm turn a row number into literals
 * and AppendTerm spell them, and lets the sink end the walk. WriteForm puts a TJoinedWriter behind
 * that sink, and FormText gathers the pieces into one string.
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

void WriteTerms(TFormKind form, TNotation notation, const TBitFunction& column, const TTermSink& sink) {
    if (form != TFormKind::Zhegalkin && form != TFormKind::Sdnf && form != TFormKind::Sknf)
        throw std::invalid_argument("not a perfect form");
    const int n = column.Variables();
    const std::vector<uint64_t>& w = column.Words();
    std::string term;
    // The buffer is reused for each term, so a sink must copy a term it wants to keep.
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
                // Row 64i + p has popcount(i) + popcount(p) ones. For d = 4 and i = 3 the word
                // must supply 2 more, as p = 48 does in row 240.
                const int inWord = d - std::popcount(i);
                if (inWord < 0 || inWord > 6) continue;
                for (uint64_t m = w[i] & kWeight[static_cast<size_t>(inWord)]; m != 0;) {
                    const int p = 63 - std::countl_zero(m);
                    m &= ~(uint64_t{1} << p);
                    if (!give(static_cast<int64_t>(i * 64) + p)) return;
                    ++done;
                }
            }
        }
        return;
    }
    // Inverting the words turns the zeros a perfect CNF needs into set bits, so one loop serves
    // both forms.
    const uint64_t flip = form == TFormKind::Sknf ? ~uint64_t{0} : 0;
    // Under six variables the table fills only part of a word; without the mask, the inverted tail
    // would give rows that don't exist.
    const uint64_t valid = ValidMask(n);
    for (size_t i = 0; i < w.size(); ++i)
        for (uint64_t m = (w[i] ^ flip) & valid; m != 0; m &= m - 1)
            if (!give(static_cast<int64_t>(i * 64) + std::countr_zero(m))) return;
}

void WriteForm(TFormKind form, TNotation notation, const TBitFunction& column, const TTextSink& sink) {
    TJoinedWriter writer(form, notation, sink);
    WriteTerms(form, notation, column, [&](std::string_view term) {
        writer.Term(term);
        return true;
    });
    writer.Finish();
}

std::string FormText(TFormKind form, TNotation notation, const TBitFunction& column) {
    std::string text;
    WriteForm(form, notation, column, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace truth
