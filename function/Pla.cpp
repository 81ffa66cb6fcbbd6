/*
 * Reads two-level logic tables in Espresso's PLA format into truth tables, and writes, summarises
 * and compares them. Text comes in blocks to TPlaReader::Take, which joins it into lines; each
 * line goes to Directive or Row, and Finish turns the gathered sets into one function per output.
 * .i and .o must come before the first row, since they size the sets every row then fills. A row
 * is handled as a cube of whole 64-row words, so its cost follows the words it covers. The rest
 * works on finished covers and tables, and bad input ends in a TruthError.
 */
#include "function/Pla.h"

#include <algorithm>
#include <bit>

#include "engine/BitWords.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"
#include "function/Texts.h"

namespace truth {

namespace {

// The words of a cube of a table of n variables: the mask within a word,
// and the word indices that agree with its fixed bits above bit 5.
struct TCubeWords {
    // The cube's words are base | s for each subset s of free, and low picks its rows within each
    // of them.
    uint64_t low = 0, base = 0, free = 0;
    uint64_t fixed = 0, value = 0;

    // fixed and value over the row bits.
    TCubeWords(int n, uint64_t fixedBits, uint64_t valueBits) : fixed(fixedBits), value(valueBits) {
        low = bits::ValidMask(n);
        // Each fixed bit below 6 halves the mask. With n = 3 and bit 0 fixed to 1, low goes from
        // 0xFF to 0xAA, the odd rows.
        for (int b = 0; b < 6; ++b)
            if ((fixed >> b) & 1) low &= ((value >> b) & 1) ? ~bits::kBitZero[b] : bits::kBitZero[b];
        const uint64_t words = n > 6 ? uint64_t{1} << (n - 6) : 1;
        // Up to 6 variables the table is a single word, so this comes out as 0 and ForEach visits
        // just that word.
        free = ~(fixed >> 6) & (words - 1);
        // Needs value to lie within fixed, so that base and free share no bit. With n = 8, bit 7
        // fixed to 1 and bit 6 free, base is 2 and free is 1: words 2 and 3.
        base = value >> 6;
    }

    int64_t Words() const { return int64_t{1} << std::popcount(free); }
    // This cube lies in the other when it fixes every bit the other fixes, to the same value. A
    // cube is inside itself, so a repeated row counts too.
    bool Inside(const TCubeWords& other) const {
        return (other.fixed & ~fixed) == 0 && (value & other.fixed) == other.value;
    }

    // Calls fn(index) for every word of the cube until it returns false.
    template <class Fn>
    bool ForEach(Fn&& fn) const {
        uint64_t s = 0;
        do {
            if (!fn(static_cast<size_t>(base | s))) return false;
            // Steps to the next larger subset of free: the subtraction carries across the bits
            // outside it. For free = 101 binary, s runs 000, 001, 100, 101 and then wraps to 0,
            // which ends the loop. The test comes last so that an empty free still yields one
            // word.
            s = (s - free) & free;
        } while (s != 0);
        return true;
    }
};

// A line feed is missing here because Take has already cut the text at it.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Where(int64_t line, size_t column) {
    return "строка " + std::to_string(line) + ", столбец " + std::to_string(column) + ": ";
}

// A character of a message: itself when it prints, else its code.
std::string CharText(char c) {
    // Without the cast a byte above 0x7F could be negative and give a wrong code.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return "байт с кодом " + std::to_string(byte);
    return std::string("«") + c + "»";
}

// A word of the text for a message, cut short when long.
std::string WordText(std::string_view word) {
    std::string text;
    for (char c : word.substr(0, 32)) {
        // A byte outside printable ASCII becomes a question mark, since the cut after 32 bytes
        // could otherwise split a UTF-8 character.
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x20 || byte >= 0x7F ? '?' : c;
    }
    return "«" + text + (word.size() > 32 ? "…" : "") + "»";
}

}  // namespace

// j counts from 0 while the made-up names count from 1. As .ob may follow the rows, a clash found
// before it is reported under the made-up name.
std::string TPla::OutputName(int j) const {
    if (static_cast<size_t>(j) < outputNames.size()) return outputNames[static_cast<size_t>(j)];
    return "f" + std::to_string(j + 1);
}

struct TPlaReader::TState {
    // The number of the line being parsed, from 1. It goes up just before Line is called, so while
    // a line is still being gathered its number is lineNo + 1.
    int64_t lineNo = 0;
    // The start of a line whose end has not come yet; it is empty when a block ended exactly at a
    // line feed.
    std::string line;
    bool ended = false;
    // Once set, .i, .o and .type are refused: the sets have been allocated by their values.
    bool rowsSeen = false;
    bool typeSeen = false;
    TPla pla;
    int outputs = 0;  // 0 until .o
    // Per output: the ON, DC and OFF sets as the rows give them (DC and OFF
    // only for the types that read them).
    std::vector<std::vector<uint64_t>> on, dc, off;
    // The words the rows went through so far, against kMaxPlaCubeWords; and
    // per set (3 per output: ON, DC, OFF) the large cubes read into it, so
    // that one inside them is skipped.
    int64_t cubeWords = 0;
    // Stays within kMaxPlaComments; a comment that would pass it is dropped without an error,
    // though a shorter one later may still fit.
    size_t commentBytes = 0;
    std::vector<std::vector<TCubeWords>> large;
    // A row's output part and the column of each character, kept from row
    // to row: a PLA has up to millions of rows.
    std::string parts;
    std::vector<size_t> partColumns;

    // Guards every use of dc, which stays empty for the other types; ReadsOff does the same for
    // off.
    bool ReadsDc() const { return pla.type == TPlaType::Fd || pla.type == TPlaType::Fdr; }
    bool ReadsOff() const { return pla.type == TPlaType::Fr || pla.type == TPlaType::Fdr; }
    size_t Words() const { return pla.inputs > 6 ? size_t{1} << (pla.inputs - 6) : 1; }

    // Never returns, so callers go on after it without an else branch.
    [[noreturn]] void Fail(size_t column, const std::string& what) const {
        throw TruthError(Where(lineNo, column) + what);
    }

    void Line(std::string_view text);
    void Directive(std::string_view text, size_t at);
    void Row(std::string_view text, size_t at);
    // Runs once, from the first row or from Finish when there was none. The sets start all zero,
    // and inputs, outputs and type must be final by now.
    void BeginRows() {
        rowsSeen = true;
        const size_t m = static_cast<size_t>(outputs);
        on.assign(m, std::vector<uint64_t>(Words()));
        if (ReadsDc()) dc.assign(m, std::vector<uint64_t>(Words()));
        if (ReadsOff()) off.assign(m, std::vector<uint64_t>(Words()));
        large.assign(3 * m, {});
    }
};

namespace {

// The words of a line from `at`: each with its column (from 1).
struct TWord {
    std::string_view text;
    size_t column;
};

// The words are views into the line, so they must not outlive it.
std::vector<TWord> SplitWords(std::string_view line, size_t at) {
    std::vector<TWord> words;
    while (true) {
        while (at < line.size() && Blank(line[at])) ++at;
        if (at >= line.size()) return words;
        const size_t begin = at;
        while (at < line.size() && !Blank(line[at])) ++at;
        words.push_back({line.substr(begin, at - begin), begin + 1});
    }
}

// A count of a directive: digits only; past `max` (or an overflow) it is
// reported as given.
int64_t Count(const TWord& word, int64_t max, bool* over) {
    int64_t value = 0;
    *over = false;
    for (char c : word.text) {
        if (c < '0' || c > '9') return -1;
        // Once past max the value stops growing, so a long run of digits cannot overflow it. The
        // loop still goes on, to tell a number that is too large from a word that is no number.
        if (!*over) value = value * 10 + (c - '0');
        if (value > max) *over = true;
    }
    return word.text.empty() ? -1 : value;
}

}  // namespace

void TPlaReader::TState::Line(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The byte order mark some editors put first.
    if (lineNo == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t at = 0;
    while (at < text.size() && Blank(text[at])) ++at;
    if (at == text.size()) return;
    if (text[at] == '#') {
        // The trimming needs no check for an empty view, because it stops at the # at the latest.
        // A # counts as a comment just at the start of a line; after a row's characters Row
        // refuses it as an extra sign.
        std::string_view comment = text.substr(at);
        while (Blank(comment.back())) comment.remove_suffix(1);
        // Written as a subtraction, which cannot wrap because commentBytes never passes the limit.
        if (comment.size() <= kMaxPlaComments - commentBytes) {
            pla.comments.emplace_back(comment);
            commentBytes += comment.size();
        }
        return;
    }
    if (text[at] == '.') Directive(text, at);
    else Row(text, at);
}

void TPlaReader::TState::Directive(std::string_view text, size_t at) {
    const std::vector<TWord> words = SplitWords(text, at);
    // There is at least one word, as the text at this point starts with a dot. A lone dot gives an
    // empty name and ends up as an unknown directive.
    const std::string_view name = words[0].text.substr(1);
    const size_t args = words.size() - 1;
    const std::string shown = "." + std::string(name);
    // The column just past the last word, where a missing argument would have stood.
    auto endOfLine = [&] { return words.back().column + words.back().text.size(); };
    auto oneArgument = [&] {
        if (args == 0) Fail(endOfLine(), "после " + shown + " ожидалось значение");
        if (args > 1) Fail(words[2].column, "лишнее после " + shown + ": " + WordText(words[2].text));
        return words[1];
    };
    auto beforeRows = [&] {
        if (rowsSeen) Fail(words[0].column, "директива " + shown + " стоит после строк термов, а должна — до них");
    };
    if (name == "e" || name == "end") {
        ended = true;
        return;
    }
    if (name == "i") {
        beforeRows();
        if (pla.inputs > 0) Fail(words[0].column, "повторная директива .i");
        const TWord word = oneArgument();
        bool over = false;
        const int64_t n = Count(word, kMaxVariables, &over);
        if (n < 0) Fail(word.column, "после .i ожидалось число входов, а стоит " + WordText(word.text));
        if (over || n < 1)
            Fail(word.column,
                 "входов должно быть от 1 до " + std::to_string(kMaxVariables) + ", а в .i указано " +
                     WordText(word.text));
        pla.inputs = static_cast<int>(n);
        return;
    }
    if (name == "o") {
        beforeRows();
        // The order is needed because the size check below uses the number of inputs.
        if (pla.inputs == 0) Fail(words[0].column, "директива .o стоит до .i");
        if (outputs > 0) Fail(words[0].column, "повторная директива .o");
        const TWord word = oneArgument();
        bool over = false;
        const int64_t m = Count(word, kMaxPlaOutputs, &over);
        if (m < 0) Fail(word.column, "после .o ожидалось число выходов, а стоит " + WordText(word.text));
        if (over || m < 1)
            Fail(word.column,
                 "выходов должно быть от 1 до " + std::to_string(kMaxPlaOutputs) + ", а в .o указано " +
                     WordText(word.text));
        // The limit is on the product, since each output holds its own sets of 2^.i bits. For 20
        // inputs and 8 outputs it compares 2^23 rows.
        if ((int64_t{1} << pla.inputs) * m > kMaxPlaOutputRows)
            Fail(word.column,
                 "входов " + std::to_string(pla.inputs) + " и выходов " + std::to_string(m) +
                     " — больше, чем программа держит: строк таблицы всех выходов вместе (2^.i × .o) не больше 2^" +
                     std::to_string(std::countr_zero(static_cast<uint64_t>(kMaxPlaOutputRows))));
        outputs = static_cast<int>(m);
        return;
    }
    if (name == "p") {
        // The count of rows is not checked, as in Espresso.
        const TWord word = oneArgument();
        bool over = false;
        // With max 0 any positive count is over, which is ignored; just the -1 for a word that is
        // no number matters.
        if (Count(word, 0, &over) < 0)
            Fail(word.column, "после .p ожидалось число строк, а стоит " + WordText(word.text));
        return;
    }
    if (name == "type") {
        beforeRows();
        if (typeSeen) Fail(words[0].column, "повторная директива .type");
        const TWord word = oneArgument();
        static constexpr std::pair<std::string_view, TPlaType> kTypes[] = {
            {"f", TPlaType::F}, {"fd", TPlaType::Fd}, {"fr", TPlaType::Fr}, {"fdr", TPlaType::Fdr}};
        const auto* type =
            std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& t) { return t.first == word.text; });
        if (type == std::end(kTypes))
            Fail(word.column, "тип " + WordText(word.text) + " не поддерживается: .type f, fd, fr или fdr");
        pla.type = type->second;
        typeSeen = true;
        return;
    }
    if (name == "ilb" || name == "ob") {
        // Names change no row: they may follow the rows, as Espresso takes them.
        const bool in = name == "ilb";
        // Testing outputs covers .i as well, as .o is refused without it.
        if (outputs == 0) Fail(words[0].column, "директива " + shown + " стоит до .i и .o");
        std::vector<std::string>& names = in ? pla.inputNames : pla.outputNames;
        if (!names.empty()) Fail(words[0].column, "повторная директива " + shown);
        const size_t want = static_cast<size_t>(in ? pla.inputs : outputs);
        // An error points at the first name too many, or past the end when some are missing. With
        // .i 3, the line .ilb a b c d has 4 names and points at d.
        if (args != want)
            Fail(args > want ? words[want + 1].column : endOfLine(),
                 "в " + shown + " имён " + std::to_string(args) + ", а " + (in ? "входов " : "выходов ") +
                     std::to_string(want));
        for (size_t k = 1; k < words.size(); ++k) names.emplace_back(words[k].text);
        return;
    }
    static constexpr std::string_view kUnsupported[] = {
        "mv", "kiss", "label", "symbolic", "symbolic-output", "pair", "phase"};
    // These get a message of their own, so that a known but unsupported directive is not taken for
    // a misspelt one.
    if (std::find(std::begin(kUnsupported), std::end(kUnsupported), name) != std::end(kUnsupported))
        Fail(words[0].column, "директива " + shown + " не поддерживается: читаются двоичные PLA (.i и .o)");
    Fail(words[0].column, "неизвестная директива " + WordText(words[0].text));
}

void TPlaReader::TState::Row(std::string_view text, size_t at) {
    const size_t rowColumn = at + 1;
    if (outputs == 0) Fail(rowColumn, "строка термов до .i и .o");
    if (!rowsSeen) BeginRows();
    const int n = pla.inputs;
    // Blanks and | may stand anywhere between the characters, as Espresso reads them.
    auto next = [&](const char* part, int got, int of) {
        while (at < text.size() && (Blank(text[at]) || text[at] == '|')) ++at;
        if (at == text.size())
            Fail(at + 1,
                 std::string("строка термов оборвалась: ") + part + " части знаков " + std::to_string(got) + " из " +
                     std::to_string(of));
        // After the step, at equals the column, counted from 1, of the character just returned.
        // That is why errors about that character pass at, while errors about the next one pass at
        // + 1.
        return text[at++];
    };
    uint64_t fixed = 0, value = 0;
    for (int i = 0; i < n; ++i) {
        const char c = next("во входной", i, n);
        const uint64_t bit = uint64_t{1} << bits::RowBitOf(n, i + 1);
        if (c == '0' || c == '1') {
            // A 0 sets the bit in fixed alone and a 1 in both, so value stays within fixed as
            // TCubeWords requires. A dash leaves both clear, and the cube takes both values of the
            // variable.
            fixed |= bit;
            if (c == '1') value |= bit;
        } else if (c != '-' && c != '2') {
            Fail(at, "во входной части ожидался 0, 1 или -, а стоит " + CharText(c));
        }
    }
    parts.assign(static_cast<size_t>(outputs), '~');
    std::vector<size_t>& columns = partColumns;
    columns.resize(parts.size());
    for (int j = 0; j < outputs; ++j) {
        char c = next("в выходной", j, outputs);
        // Espresso's older digits: 4 for 1, 3 for 0, 2 for -.
        if (c == '4') c = '1';
        if (c == '3') c = '0';
        if (c == '2') c = '-';
        if (c != '0' && c != '1' && c != '-' && c != '~')
            Fail(at, "в выходной части ожидался 0, 1, - или ~, а стоит " + CharText(c));
        parts[static_cast<size_t>(j)] = c;
        // Kept for the clash check below, which runs after the whole row has been read.
        columns[static_cast<size_t>(j)] = at;
    }
    while (at < text.size() && (Blank(text[at]) || text[at] == '|')) ++at;
    if (at < text.size()) Fail(at + 1, "лишний знак после выходной части: " + CharText(text[at]));

    const TCubeWords cube(n, fixed, value);
    // The first row of the cube in `set`, if any.
    auto firstIn = [&](const std::vector<uint64_t>& set) -> std::optional<int64_t> {
        std::optional<int64_t> row;
        cube.ForEach([&](size_t w) {
            // ForEach visits words in ascending order and stops at the first hit, so the row found
            // is the lowest shared one.
            const uint64_t hit = set[w] & cube.low;
            if (hit) row = static_cast<int64_t>(w * 64) + std::countr_zero(hit);
            return !hit;
        });
        return row;
    };
    auto add = [&](std::vector<uint64_t>& set) {
        cube.ForEach([&](size_t w) {
            set[w] |= cube.low;
            return true;
        });
    };
    // Whether the cube is to be read into set `k` of output j (0 ON, 1 DC,
    // 2 OFF): not when inside a large cube read there before, whose check
    // against the other set covers this one too.
    constexpr int64_t kLarge = 64;
    // Besides answering, this charges the cube to the work limit and may remember it, so call it
    // once for each set and only when the cube will then be added.
    auto wanted = [&](size_t j, size_t k) {
        std::vector<TCubeWords>& list = large[3 * j + k];
        if (std::any_of(list.begin(), list.end(), [&](const TCubeWords& c) { return cube.Inside(c); })) return false;
        // The limit counts words of 64 rows, hence the 6 added to the exponent in the message.
        if (cube.Words() > kMaxPlaCubeWords - cubeWords)
            Fail(rowColumn,
                 "строки термов вместе покрывают больше 2^" +
                     std::to_string(std::countr_zero(static_cast<uint64_t>(kMaxPlaCubeWords)) + 6) +
                     " наборов (по всем выходам) — столько программа не разбирает");
        // When the type reads OFF sets the charge is doubled, because an ON or OFF cube is walked
        // once by firstIn and once by add.
        cubeWords += cube.Words() * (ReadsOff() ? 2 : 1);
        // The list is capped so that the search through it stays short for files with very many
        // rows. A large cube that finds it full is still read, but later cubes inside it are not
        // skipped.
        if (cube.Words() >= kLarge && list.size() < 64) list.push_back(cube);
        return true;
    };
    for (size_t j = 0; j < parts.size(); ++j) {
        const char c = parts[j];
        // For types f and fd a 0 says nothing about the output and is passed over, like ~.
        const bool isOn = c == '1', isOff = c == '0' && ReadsOff();
        if (isOn || isOff) {
            if (!wanted(j, isOn ? 0 : 2)) continue;
            // The check is made against the opposite set before each addition, so a clash is found
            // whichever row comes first. In type fr, the rows 1- 1 and 11 0 share the assignment
            // 11, and the second is reported.
            if (ReadsOff())
                if (const std::optional<int64_t> row = firstIn(isOn ? off[j] : on[j]))
                    Fail(columns[j],
                         "выход " + pla.OutputName(static_cast<int>(j)) + " на наборе " + PlaInputPart(n, *row) +
                             " и 1, и 0 (эта строка и одна из прежних)");
            add(isOn ? on[j] : off[j]);
        } else if (c == '-' && ReadsDc() && wanted(j, 1)) {
            // No clash check is made here; a row that is in both ON and DC is settled in Finish.
            add(dc[j]);
        }
    }
}

TPlaReader::TPlaReader() : state_(new TState) {}
TPlaReader::~TPlaReader() { delete state_; }

// Blocks may break the text anywhere, even inside a word. Returns false once .e or .end has been
// read, and whatever follows it is dropped.
bool TPlaReader::Take(std::string_view block) {
    TState& s = *state_;
    while (!s.ended && !block.empty()) {
        const size_t end = block.find('\n');
        const std::string_view piece = block.substr(0, end);
        // Checked before the piece is appended, so the kept line never grows past kMaxPlaLine,
        // even in a text with no line feeds.
        if (piece.size() > kMaxPlaLine - s.line.size())
            throw TruthError("строка " + std::to_string(s.lineNo + 1) + ": длиннее " + std::to_string(kMaxPlaLine) +
                             " байт");
        if (end == std::string_view::npos) {
            s.line.append(piece);
            return true;
        }
        ++s.lineNo;
        // A line that lies whole within the block is parsed in place, without a copy.
        if (s.line.empty()) {
            s.Line(piece);
        } else {
            s.line.append(piece);
            // Line gets a view of this very string, so it must not be changed until the call
            // returns.
            s.Line(s.line);
            s.line.clear();
        }
        block.remove_prefix(end + 1);
    }
    return !s.ended;
}

TPla TPlaReader::Finish() {
    TState& s = *state_;
    // The last line may lack a line feed, so Take has left it unparsed.
    if (!s.ended && !s.line.empty()) {
        ++s.lineNo;
        s.Line(s.line);
        s.line.clear();
    }
    if (s.pla.inputs == 0) throw TruthError("нет директивы .i — число входов не задано");
    if (s.outputs == 0) throw TruthError("нет директивы .o — число выходов не задано");
    // No rows: the ON sets are empty, the rest as the type says.
    if (!s.rowsSeen) s.BeginRows();
    // The result is moved out of the state, here and set by set below, so a reader can be finished
    // once.
    TPla pla = std::move(s.pla);
    const int n = pla.inputs;
    const uint64_t valid = bits::ValidMask(n);
    for (size_t j = 0; j < static_cast<size_t>(s.outputs); ++j) {
        std::vector<uint64_t> on = std::move(s.on[j]);
        // In type f the rows not in ON are zeros, so the function is total and needs no care
        // column.
        if (pla.type == TPlaType::F) {
            pla.outputs.emplace_back(TBitFunction(n, std::move(on)));
            continue;
        }
        std::vector<uint64_t> care(on.size());
        for (size_t w = 0; w < on.size(); ++w) {
            const uint64_t dc = s.ReadsDc() ? s.dc[j][w] : 0;
            if (s.ReadsDc()) on[w] &= ~dc;  // a minterm in ON and DC is a don't-care
            // With OFF sets the specified rows are those some row names; without them, all but DC.
            // In type fd with n = 2, on = 0110 and dc = 0100 binary give on = 0010 and care =
            // 1011. The valid mask clears the bits that ~dc sets beyond a short table.
            care[w] = (s.ReadsOff() ? on[w] | s.off[j][w] : ~dc) & valid;
        }
        // The swap frees the memory at once, so the sets and the finished tables of all outputs
        // are not held together.
        if (s.ReadsDc()) std::vector<uint64_t>().swap(s.dc[j]);
        if (s.ReadsOff()) std::vector<uint64_t>().swap(s.off[j]);
        pla.outputs.emplace_back(TBitFunction(n, std::move(on)), TBitFunction(n, std::move(care)));
    }
    return pla;
}

TPla ReadPla(std::string_view text) {
    TPlaReader reader;
    // The result can be ignored: Finish handles both a text ended by .e and one that just stops.
    reader.Take(text);
    return reader.Finish();
}

int64_t TPlaCover::InputLiterals() const {
    int64_t literals = 0;
    // A row's term counts once, however many outputs it feeds.
    for (const TPlaRow& row : rows) literals += row.term.Literals();
    return literals;
}

int64_t TPlaCover::OutputLiterals() const {
    int64_t literals = 0;
    // One literal for each output a row feeds.
    for (const TPlaRow& row : rows) literals += std::count(row.outputs.begin(), row.outputs.end(), true);
    return literals;
}

std::string PlaProofText(const TPlaCover& cover) {
    // The order of the tests matters: a negative gap means unknown and must be ruled out before
    // the gap is printed as a number.
    if (cover.jointExact)
        return "Минимальность доказана: меньше строк PLA не бывает, а при стольких строках — литералов";
    if (cover.jointGap < 0) return "Минимальность не доказана; насколько строк PLA больше минимума, неизвестно";
    if (cover.jointGap == 0)
        return "Минимальность не доказана: строк PLA не больше минимума, не доказано лишь, что нельзя обойтись "
               "меньшим числом литералов";
    return "Минимальность не доказана: строк PLA не более чем на " +
           CountText(cover.jointGap, "строку", "строки", "строк") + " больше минимума";
}

// Picks the rows that feed output j, which must be a valid index counted from 0. The literals are
// summed anew for this output, while exact and gap are its own entries in the cover.
TMinimalForm PlaOutputForm(const TPlaCover& cover, int j) {
    TMinimalForm form;
    form.variables = cover.inputs;
    for (const TPlaRow& row : cover.rows)
        if (row.outputs[static_cast<size_t>(j)]) {
            form.terms.push_back(row.term);
            form.literals += row.term.Literals();
        }
    SortTerms(form.terms);
    form.exact = cover.exact[static_cast<size_t>(j)];
    form.gap = cover.gap[static_cast<size_t>(j)];
    return form;
}

// Character i stands for variable i + 1, the order in which Row reads the input part.
std::string PlaInputPart(int n, int64_t row) {
    std::string part(static_cast<size_t>(n), '0');
    for (int i = 0; i < n; ++i)
        if (bits::VariableValue(n, row, i + 1)) part[static_cast<size_t>(i)] = '1';
    return part;
}

std::string PlaText(const TPla& names, const TPlaCover& on, const TPlaCover* off) {
    std::string text;
    // Comments were stored with their #, so they come out as comment lines again.
    for (const std::string& comment : names.comments) (text += comment) += '\n';
    if (off) text += ".type fr\n";
    text += ".i " + std::to_string(on.inputs) + "\n.o " + std::to_string(on.Outputs()) + "\n";
    // Names come after .i and .o because Directive refuses them earlier.
    for (const auto& [key, list] : {std::pair{".ilb", &names.inputNames}, {".ob", &names.outputNames}}) {
        if (list->empty()) continue;
        text += key;
        for (const std::string& name : *list) (text += ' ') += name;
        text += '\n';
    }
    text += ".p " + std::to_string(on.rows.size() + (off ? off->rows.size() : 0)) + "\n";
    auto rows = [&](const TPlaCover& cover, char in, char out) {
        for (const TPlaRow& row : cover.rows) {
            for (int i = 0; i < cover.inputs; ++i) {
                const uint32_t bit = uint32_t{1} << i;
                // In a term, bit i belongs to the input written at place i. For three inputs, care
                // = 101 and positive = 001 binary give 1-0.
                text += !(row.term.care & bit) ? '-' : (row.term.positive & bit) ? '1' : '0';
            }
            text += ' ';
            for (bool feeds : row.outputs) text += feeds ? in : out;
            text += '\n';
        }
    };
    // With an OFF cover the outputs a row does not feed must be ~, since in type fr a 0 would put
    // the cube into their OFF sets.
    rows(on, '1', off ? '~' : '0');
    if (off) rows(*off, '0', '~');
    text += off ? ".end\n" : ".e\n";
    return text;
}

// Finds the lowest output, and in it the lowest row, where both functions are specified and
// differ. Rows that either leaves open are passed over, so an empty result means no contradiction
// rather than equal tables.
std::optional<TPlaDifference> ComparePla(const TPla& a, const TPla& b) {
    if (a.inputs != b.inputs)
        throw TruthError("У PLA разное число входов (.i): " + std::to_string(a.inputs) + " и " +
                         std::to_string(b.inputs));
    if (a.Outputs() != b.Outputs())
        throw TruthError("У PLA разное число выходов (.o): " + std::to_string(a.Outputs()) + " и " +
                         std::to_string(b.Outputs()));
    for (int j = 0; j < a.Outputs(); ++j) {
        const TPartialFunction &f = a.outputs[static_cast<size_t>(j)], &g = b.outputs[static_cast<size_t>(j)];
        const std::vector<uint64_t>&fv = f.Values().Words(), &gv = g.Values().Words();
        for (size_t w = 0; w < fv.size(); ++w) {
            uint64_t differ = fv[w] ^ gv[w];
            // A missing care column means a total function, so nothing is masked. With values 0110
            // and 0011, care 1011 for f and g total, differ goes from 0101 to 0001, and row 0 is
            // returned.
            if (f.Care()) differ &= f.Care()->Words()[w];
            if (g.Care()) differ &= g.Care()->Words()[w];
            if (!differ) continue;
            const int64_t row = static_cast<int64_t>(w * 64) + std::countr_zero(differ);
            return TPlaDifference{j, row, f.At(row), g.At(row)};
        }
    }
    return std::nullopt;
}

}  // namespace truth
