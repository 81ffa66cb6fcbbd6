// analyze, minimize and equiv: the report on the function a formula, a table
// file or a vector of values gives (its properties and forms, or its minimal
// form), and whether two formulas give the same function. The report is the
// engine's; these commands only print it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <nlohmann/json.hpp>

#include "cli/Cli.h"
#include "cli/FunctionSource.h"
#include "cli/PlaOutput.h"
#include "engine/Cp1251.h"
#include "engine/TruthError.h"
#include "function/Analysis.h"
#include "function/Karnaugh.h"
#include "function/Partial.h"
#include "function/PartialAnalysis.h"
#include "function/Report.h"
#include "function/Texts.h"
#include "minimize/Minimize.h"
#include "minimize/PlaMinimize.h"

namespace truth::cli {
namespace {

using Json = nlohmann::ordered_json;

// Ctrl+C during the search for a minimal form asks for the best form found so
// far; a second one ends the program as usual.
std::atomic<bool> interrupted{false};
// Only lock-free atomics may be touched in a signal handler: one built on a lock could deadlock if
// the signal arrived while the interrupted thread held it.
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// The first call finds false, leaves true in the flag and returns, so the search goes on until it
// next looks at the flag. A second call finds true and hands the signal back to the system.
extern "C" void OnInterrupt(int) {
    if (!interrupted.exchange(true)) return;
    // The default action has to be back before the raise, or the raise would only enter this
    // handler again. SIGINT is blocked while its own handler runs, so the raised signal stays
    // pending and ends the program once the handler returns. The exit status then shows a death by
    // SIGINT, which a calling shell can see.
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
}

// Installs that handler for its lifetime, unless the interrupt is ignored.
class TInterruptForBest {
public:
    // Clears the flag first, so that an interrupt caught by an earlier object doesn't stop this
    // search at its start. The flag is shared by the whole program, so two objects alive at once
    // would disturb each other.
    TInterruptForBest() {
        interrupted = false;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // The first sigaction only reads the current action into old_; the new one is set only if
        // that worked and SIGINT isn't ignored. A program started with SIGINT ignored, as
        // nohup-like launchers or background jobs may do with signals, thus goes on ignoring it.
        installed_ = sigaction(SIGINT, nullptr, &old_) == 0 && old_.sa_handler != SIG_IGN &&
                     sigaction(SIGINT, &action, nullptr) == 0;
    }
    // Puts back the action saved by the constructor, and only if it was replaced: otherwise old_
    // may hold nothing worth restoring.
    ~TInterruptForBest() {
        if (installed_) sigaction(SIGINT, &old_, nullptr);
    }
    // A copy would restore the old action a second time, perhaps after another object had
    // installed its own. Without copy or move the object must be built in place, as analyze does
    // with optional::emplace.
    TInterruptForBest(const TInterruptForBest&) = delete;
    TInterruptForBest& operator=(const TInterruptForBest&) = delete;
    // Null when the handler wasn't installed, since nothing would then set the flag. The pointer
    // is to a static object, so it stays valid even after this one is gone.
    const std::atomic<bool>* Flag() const { return installed_ ? &interrupted : nullptr; }

private:
    // The action to restore, with its mask and flags, which std::signal could not give back.
    // Meaningful for the destructor only while installed_ is true.
    struct sigaction old_ {};
    bool installed_ = false;
};

// Longer forms are printed only on request, and streamed then.
constexpr int64_t kMaxPrintedTerms = 4096;
// Longer columns are not printed as a vector of values.
constexpr int64_t kMaxVectorRows = int64_t{1} << 16;

// One row for each full form in the report: its key in the JSON, the caption of its term count in
// the text, and the form to ask the report for.
struct TFormPrint {
    const char* key;  // in --json
    const char* termsName;
    TFormKind form;
};
// The order here is the order of printing in both outputs, and PrintJson also counts on it when it
// puts streamed texts in their places.
constexpr TFormPrint kForms[] = {
    {"zhegalkin", "Членов полинома", TFormKind::Zhegalkin},
    {"sdnf", "Конъюнкций в СДНФ", TFormKind::Sdnf},
    {"sknf", "Дизъюнкций в СКНФ", TFormKind::Sknf},
};

// One character per row, row 0 leftmost: a function of two variables that is 1 only on its last
// row gives "0001". The string is as long as the table, so callers check the number of rows first.
std::string VectorText(const TBitFunction& f) {
    std::string text(static_cast<size_t>(f.Rows()), '0');
    for (int64_t r = 0; r < f.Rows(); ++r)
        if (f.At(r)) text[static_cast<size_t>(r)] = '1';
    return text;
}

// The minimal forms of a partly defined function in analyze: sought up to
// this many essential variables, as in the window.
constexpr int kPartialMinimalMaxVariables = 16;
// A completion is printed as its vector up to this many rows (N = 6).
constexpr int64_t kMaxCompletionRows = 64;
// Beyond, this many of its unspecified rows set to 1 are named.
constexpr int64_t kNamedCompletionRows = 8;

// A completion of f: its vector when short, else what it sets the unspecified rows to.
std::string CompletionText(const TPartialFunction& f, const TBitFunction& g) {
    // A short vector is printed whole, specified rows included. A function of 6 variables has 64
    // rows and still goes this way; one of 7 has 128 and is described by its unspecified rows.
    if (f.Rows() <= kMaxCompletionRows) return VectorText(g);
    const int64_t unspecified = f.UnspecifiedCount();
    const std::vector<uint64_t>& w = g.Words();
    // Marks the rows f leaves open. Only there can a completion choose, so the specified ones of g
    // are masked out below and never counted or named.
    const TBitFunction free = f.Unspecified();
    int64_t ones = 0;
    std::string named;
    // Row r is bit r % 64 of word r / 64. Going by words lets popcount count 64 rows at once, and
    // the loop runs to the end even when enough rows are named, because the total is needed for
    // the text.
    for (size_t i = 0; i < w.size(); ++i) {
        const uint64_t m = w[i] & free.Words()[i];
        ones += std::popcount(m);
        // Here ones already includes the whole word and k holds the bits not yet named, so ones
        // minus popcount(k) is the number of rows before this one. With 5 ones in the first word
        // and 6 in the second, the second word starts at 11 - 6 = 5, names three more rows and
        // stops at 8. k &= k - 1 drops the lowest set bit.
        for (uint64_t k = m; k && ones - std::popcount(k) < kNamedCompletionRows; k &= k - 1) {
            if (!named.empty()) named += ", ";
            // The row is rebuilt from the word and the bit: the lowest bit 3 of word 1 is row 64 +
            // 3 = 67.
            named += AssignmentText(f.Variables(), static_cast<int64_t>(i * 64) + std::countr_zero(k));
        }
    }
    const std::string all = "неопределённых наборов: " + std::to_string(unspecified);
    // The two uniform cases come first, since a list of rows would say less there: all the open
    // rows at 0, then all at 1. After them at least one row has been named, so the text below
    // never ends in an empty list.
    if (ones == 0) return "0 на всех неопределённых наборах (" + all + ")";
    if (ones == unspecified) return "1 на всех неопределённых наборах (" + all + ")";
    // The ellipsis stands for the rows past the eighth: with 8 ones the list is complete, with 9
    // one of them is left out.
    return "1 на " + std::to_string(ones) + " из " + std::to_string(unspecified) + " неопределённых наборов: " + named +
           (ones > kNamedCompletionRows ? ", …" : "");
}

// Null in place of a vector that is too long keeps the key in the object, so a reader need not
// tell a missing key from a missing value. The limit is 65536 rows, a function of 16 variables.
Json VectorJson(const TBitFunction& g) { return g.Rows() <= kMaxVectorRows ? Json(VectorText(g)) : Json(nullptr); }

// Prints a report with its properties, as text or as one JSON object.
class TAnalysisPrinter {
public:
    // Keeps references to the stream and the report, so both must outlive the printer. The report
    // is not changed by printing.
    TAnalysisPrinter(std::ostream& out, const TFunctionReport& report, bool full)
        : out_(out), report_(report), full_(full) {}

    // Total and partly defined functions have different facts: Facts() is read here only after
    // Total() has held, and the other branch reads PartialFacts() instead. Both end up in
    // PrintFormsText for the full forms.
    void PrintText() {
        if (!report_.Total()) {
            PrintPartialText();
            return;
        }
        const TFunctionFacts& facts_ = report_.Facts();
        out_ << "Переменных: " << facts_.variables << ", строк: " << facts_.rows << "\n"
             << "Единиц: " << facts_.ones << ", нулей: " << facts_.zeros << "\n";
        if (facts_.rows <= kMaxVectorRows) out_ << "Вектор значений: " << VectorText(report_.Function()) << "\n";
        else out_ << "Вектор значений не печатается: строк больше " << kMaxVectorRows << "\n";
        out_ << "Существенные переменные: " << VariableListText(facts_.essential) << "\n"
             << "Фиктивные переменные: " << VariableListText(facts_.dummy) << "\n";
        out_ << "Классы Поста:";
        // The comma is left out before T0 alone, so the list reads well as long as kPostClasses
        // begins with T0.
        for (TPostClass c : kPostClasses)
            out_ << (c == TPostClass::T0 ? " " : ", ") << PostClassText(c).name << (facts_.In(c) ? " +" : " —");
        out_ << "\n"
             << "Полна сама по себе: " << (facts_.Complete() ? "да" : "нет") << "\n";
        PrintFormsText();
    }

    // Builds the document with everything but the long texts, dumps it to a string, then writes
    // that string out, replacing each marker with its text as the report produces it. Long forms
    // thus never sit in memory as a whole JSON document. The keys come out in the order they are
    // set here.
    void PrintJson() {
        Json doc;
        if (report_.Total()) {
            const TFunctionFacts& facts_ = report_.Facts();
            doc["variables"] = facts_.variables;
            doc["rows"] = facts_.rows;
            doc["ones"] = facts_.ones;
            doc["zeros"] = facts_.zeros;
            doc["vector"] = facts_.rows <= kMaxVectorRows ? Json(VectorText(report_.Function())) : Json(nullptr);
            doc["essential"] = facts_.essential;
            doc["dummy"] = facts_.dummy;
            Json post = Json::object();
            for (TPostClass c : kPostClasses) post[std::string(PostClassText(c).name)] = facts_.In(c);
            doc["post"] = std::move(post);
            doc["complete"] = facts_.Complete();
        } else {
            PartialJsonHead(doc);
        }
        // Texts are filled in below: small ones in place, long ones (with
        // --full) streamed where their marker stands in the dump.
        std::vector<std::pair<std::string, std::pair<TFormKind, TNotation>>> streamed;
        for (const TFormPrint& p : kForms) {
            // A form the report doesn't have is null as a whole, while one that is only too long
            // to print remains an object with its terms and with null texts.
            if (!report_.Has(p.form)) {
                doc[p.key] = nullptr;
                continue;
            }
            const int64_t terms = report_.Terms(p.form);
            Json form;
            form["terms"] = terms;
            if (p.form == TFormKind::Zhegalkin) form["degree"] = report_.Facts().degree;
            for (const auto& [field, notation] :
                 {std::pair{"text", TNotation::Course}, {"formula", TNotation::Formula}}) {
                // Three cases by length: over the limit without --full gives null, up to 4096
                // terms the text goes straight into the document, and the rest gets a marker to be
                // streamed.
                if (!Printed(terms)) form[field] = nullptr;
                else if (terms <= kMaxPrintedTerms) form[field] = report_.FormText(p.form, notation);
                else {
                    // The key and the field make each marker unique, such as "sdnf.text" after the
                    // control character. That character keeps it apart from ordinary text in the
                    // document.
                    const std::string marker = std::string("\x01") + p.key + "." + field;
                    form[field] = marker;
                    streamed.push_back(
                        {Json(marker).dump(-1, ' ', false, Json::error_handler_t::replace), {p.form, notation}});
                }
            }
            doc[p.key] = std::move(form);
        }
        // The minimal forms go in after the full ones, so that both kinds of key keep their place
        // in the ordered object. This must precede the dump.
        if (!report_.Total()) PartialJsonTail(doc);
        const std::string dump = doc.dump(2, ' ', false, Json::error_handler_t::replace);
        size_t at = 0;
        // Markers were recorded in the order their fields were set, and ordered_json dumps in that
        // order, so one forward pass finds them all. With an object that sorts its keys, a marker
        // could lie before the position reached, and the search would miss it.
        for (const auto& [marker, what] : streamed) {
            const size_t pos = dump.find(marker, at);
            out_.write(dump.data() + at, static_cast<std::streamsize>(pos - at));
            // The marker found includes its own quotes, and the pieces lose theirs, so the quotes
            // around the whole text are written by hand.
            out_ << '"';
            report_.WriteForm(what.first, what.second, [this](std::string_view piece) {
                // Escaping is the library's: each piece as a JSON string, without its quotes.
                const std::string quoted =
                    Json(std::string(piece)).dump(-1, ' ', false, Json::error_handler_t::replace);
                // Drops the first and the last character, the quotes: a piece of three characters
                // a"b is dumped as six, "a\"b", and the middle four are written. Each piece is
                // escaped alone, so a character of several bytes must not be split between two
                // pieces: each half would be replaced as invalid UTF-8.
                out_.write(quoted.data() + 1, static_cast<std::streamsize>(quoted.size() - 2));
            });
            out_ << '"';
            at = pos + marker.size();
        }
        // What follows the last marker, or the whole dump when nothing was streamed.
        out_.write(dump.data() + at, static_cast<std::streamsize>(dump.size() - at));
        out_ << "\n";
    }

private:
    // The one rule for showing a form's text, shared by both outputs: 4096 terms are printed, 4097
    // only with --full. The number of terms is given either way.
    bool Printed(int64_t terms) const { return full_ || terms <= kMaxPrintedTerms; }

    // Serves total and partly defined functions alike; forms absent from the report are skipped
    // without a line, where the JSON has null.
    void PrintFormsText() {
        for (const TFormPrint& p : kForms) {
            if (!report_.Has(p.form)) continue;
            const int64_t terms = report_.Terms(p.form);
            out_ << FormName(p.form);
            // For a partly defined function these forms describe only the specified rows, and the
            // caption says so: an SDNF is built from ones, and anything else here is worded as
            // built from zeros.
            if (!report_.Total()) out_ << (p.form == TFormKind::Sdnf ? " определённых единиц" : " определённых нулей");
            out_ << ": ";
            // The pieces go to the stream as they come, so a form of any length needs no string of
            // its own. The text needs no escaping here, unlike in PrintJson.
            if (Printed(terms))
                report_.WriteForm(p.form, TNotation::Course, [this](std::string_view piece) { out_ << piece; });
            else out_ << "не печатается: членов больше " << kMaxPrintedTerms << ", весь текст — с --full";
            out_ << "\n" << p.termsName << ": " << terms;
            if (p.form == TFormKind::Zhegalkin) out_ << ", степень: " << report_.Facts().degree;
            out_ << "\n";
        }
    }

    // The counterpart of the total report: instead of saying whether the function is in a Post
    // class, it says whether some choice of the unspecified values puts it there. Then come the
    // full forms of the specified rows and the minimal forms.
    void PrintPartialText() {
        const TPartialFacts& facts = report_.PartialFacts();
        const TPartialFunction& f = report_.Partial();
        out_ << "Переменных: " << facts.variables << ", строк: " << facts.rows << "\n"
             << "Единиц: " << facts.ones << ", нулей: " << facts.zeros << ", неопределённых: " << facts.unspecified
             << "\n";
        if (facts.rows <= kMaxVectorRows) out_ << "Вектор значений: " << PartialVectorText(f) << "\n";
        else out_ << "Вектор значений не печатается: строк больше " << kMaxVectorRows << "\n";
        out_ << NotTotalText() << "\n"
             << "Доопределение до классов Поста:\n";
        for (TPostClass c : kPostClasses) {
            // The completion is there to dereference only when possible is true; otherwise the
            // forbidding rows are the evidence that no completion will do.
            const TClassCompletion& k = facts.Of(c);
            out_ << PostClassText(c).name << " (" << PostClassText(c).adjective << "): ";
            if (k.possible) out_ << "можно доопределить — " << CompletionText(f, *k.completion) << "\n";
            else out_ << "нельзя — " << ForbiddingText(c, f, k.forbidding) << "\n";
        }
        PrintFormsText();
        // Says why minimal forms are missing, if they were left out; the loop below then passes
        // over each absent form without a word.
        if (const std::optional<std::string> why = report_.MinimalLeftOutText()) out_ << *why << "\n";
        for (const bool cnf : {false, true}) {
            // This check also guards the completion printed at the end: MinimalCompletion is
            // dereferenced only for a form that exists.
            const std::optional<TMinimalForm>& form = report_.Minimal(cnf);
            if (!form) continue;
            const TFormKind kind = cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf;
            const auto terms = static_cast<int64_t>(form->terms.size());
            out_ << FormName(kind) << (form->exact ? "" : " (минимальность не доказана)") << ": ";
            if (Printed(terms))
                report_.WriteForm(kind, TNotation::Course, [this](std::string_view piece) { out_ << piece; });
            else out_ << "не печатается: членов больше " << kMaxPrintedTerms << ", весь текст — с --full";
            out_ << "\n"
                 << "Доопределение с кратчайшей минимальной " << (cnf ? "КНФ" : "ДНФ") << ": "
                 << CompletionText(f, *report_.MinimalCompletion(cnf)) << "\n";
        }
    }

    // Fills in the keys that stand before the forms. It repeats the keys of a total function, null
    // where they have no meaning, so a reader can use one set of keys for both kinds.
    void PartialJsonHead(Json& doc) const {
        const TPartialFacts& facts = report_.PartialFacts();
        const TPartialFunction& f = report_.Partial();
        doc["variables"] = facts.variables;
        doc["rows"] = facts.rows;
        doc["ones"] = facts.ones;
        doc["zeros"] = facts.zeros;
        doc["unspecified"] = facts.unspecified;
        doc["vector"] = facts.rows <= kMaxVectorRows ? Json(PartialVectorText(f)) : Json(nullptr);
        // The facts of a total function only.
        for (const char* key : {"essential", "dummy", "post", "complete"}) doc[key] = nullptr;
        Json classes = Json::object();
        for (TPostClass c : kPostClasses) {
            const TClassCompletion& k = facts.Of(c);
            Json one;
            one["possible"] = k.possible;
            // One of completion and forbidding is null in each class. Both can be null at once,
            // when a completion exists but has too many rows for a vector; so it is possible that
            // answers the question.
            one["completion"] = k.possible ? VectorJson(*k.completion) : Json(nullptr);
            if (k.possible) one["forbidding"] = nullptr;
            else {
                Json rows = Json::array();
                // The number is the row's index counted from 0, unlike "row" in equiv, which
                // counts from 1. The value goes through int so that the JSON has 0 or 1 rather
                // than false or true.
                for (int64_t r : k.forbidding)
                    rows.push_back({{"number", r}, {"set", AssignmentText(f.Variables(), r)}, {"value", int{f.At(r)}}});
                one["forbidding"] = std::move(rows);
            }
            one["text"] = k.possible ? Json(nullptr) : Json(ForbiddingText(c, f, k.forbidding));
            classes[std::string(PostClassText(c).name)] = std::move(one);
        }
        doc["classes"] = std::move(classes);
    }

    // Adds the keys that stand after the forms. Both minimal keys are set in every case, null for
    // a form the report lacks.
    void PartialJsonTail(Json& doc) const {
        for (const bool cnf : {false, true}) {
            const char* key = cnf ? "minimal_cnf" : "minimal_dnf";
            const std::optional<TMinimalForm>& form = report_.Minimal(cnf);
            if (!form) {
                doc[key] = nullptr;
                continue;
            }
            const TFormKind kind = cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf;
            const auto terms = static_cast<int64_t>(form->terms.size());
            Json one;
            one["terms"] = terms;
            one["literals"] = form->literals;
            one["exact"] = form->exact;
            // These texts are built whole and put in the document, even with --full; only the
            // forms of kForms go through markers.
            one["text"] = Printed(terms) ? Json(report_.FormText(kind, TNotation::Course)) : Json(nullptr);
            one["formula"] = Printed(terms) ? Json(report_.FormText(kind, TNotation::Formula)) : Json(nullptr);
            one["completion"] = VectorJson(*report_.MinimalCompletion(cnf));
            doc[key] = std::move(one);
        }
        // Null when nothing was left out, so the key itself is always there for a partly defined
        // function.
        const std::optional<std::string> why = report_.MinimalLeftOutText();
        doc["minimal_left_out"] = why ? Json(*why) : Json(nullptr);
    }

    std::ostream& out_;
    const TFunctionReport& report_;
    const bool full_;
};

// analyze's options and callback.
void BuildAnalyzeCommand(CLI::App* cmd, TCommandContext& ctx) {
    struct TArgs {
        TFunctionSource source;
        bool json = false, full = false;
    };
    // CLI11 keeps pointers to these fields and fills them in while parsing, after this function
    // has returned. The callback's copy of the shared pointer is what keeps them alive until then.
    auto args = std::make_shared<TArgs>();
    args->source.AddOptions(cmd);
    cmd->add_flag("--json", args->json, "Один объект JSON (ключи описаны в README)");
    cmd->add_flag("--full", args->full, "Печатать формы и длиннее 4096 членов");

    // ctx is held by reference, so it must outlive the command. args is captured by value for the
    // reason above.
    cmd->callback([args, &ctx] {
        // Only while minimal forms are sought does Ctrl+C ask for the best so far.
        std::optional<TInterruptForBest> interrupt;
        // The lambda bounds the life of the progress display: it is destroyed when the report is
        // returned, before the printer writes its first line.
        const TFunctionReport report = [&] {
            // Reading the function is one share of three, the report two.
            const auto progress = ctx.BeginProgress("Анализ");
            // The numbers are the start, the end and the whole: reading runs from 0 to 1 of 3, the
            // analysis from 1 to 3 of 3. The two ranges must meet, or the display would jump.
            TStageProgress reading(progress.get(), 0, 1, 3), analysing(progress.get(), 1, 3, 3);
            TPartialFunction f = args->source.Read("analyze", reading.Get(), ctx.err);
            TReportOptions options;
            // For a total function no minimal form is asked for and the handler is never
            // installed, so Ctrl+C ends the program as usual.
            if (!f.Total()) {
                // The completions of the shortest minimal forms, as the window finds them.
                options.minimalDnf = options.minimalCnf = true;
                options.minimalMaxVariables = kPartialMinimalMaxVariables;
                // The object lives in the optional outside the lambda, so the handler is still in
                // place when the lambda ends. emplace returns the new object, whose flag is what
                // the search is to look at.
                options.minimalEnough = interrupt.emplace().Flag();
                options.minimizer = [](const auto&... a) { return Minimize(a...); };
            }
            // f is moved into the report here, so whatever depends on it, such as Total() above,
            // has to be read before.
            return BuildReport(std::move(f), options, analysing.Get());
        }();
        TAnalysisPrinter printer(ctx.out, report, args->full);
        if (args->json) printer.PrintJson();
        else printer.PrintText();
    });
}

void AddAnalyzeCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add(
        "analyze",
        "Разбирает функцию: единицы и нули, существенные и фиктивные переменные, классы Поста, полином Жегалкина, "
        "СДНФ и СКНФ. Функция задаётся формулой (N ФОРМУЛА), файлом таблицы (--file) или вектором значений "
        "(--vector); каждый результат должен быть 0 или 1. В векторе - или * — неопределённое значение: тогда "
        "для каждого класса Поста — можно ли доопределить функцию до него, СДНФ и СКНФ определённых строк, "
        "минимальные ДНФ и КНФ и доопределения, которые они дают.",
        [&ctx](CLI::App* cmd) { BuildAnalyzeCommand(cmd, ctx); });
}

// The time limit of minimize: a positive number of seconds, such as 10 or 0.5.
// Negative ones, infinities and NaN are refused alike; "+5" is 5, though
// from_chars takes no plus sign.
std::chrono::microseconds ReadTimeLimit(const std::string& text) {
    // Only one plus sign is skipped. "++5" is refused because from_chars meets the second one, and
    // "+-5" is read as -5 and refused by the sign check.
    const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
    const char* const last = text.data() + text.size();
    double seconds = 0;
    const auto [end, error] = std::from_chars(begin, last, seconds);
    // Each part catches something else: the error code an empty text, a word or a number out of
    // range such as 1e400; the end pointer a tail, as in "10s"; isfinite the "inf" and "nan" that
    // from_chars accepts; the last one zero and negatives.
    if (error != std::errc() || end != last || !std::isfinite(seconds) || seconds <= 0)
        throw CLI::ValidationError(
            "--time-limit",
            "лимит времени — положительное число секунд, например 10 или 0.5, а введено «" + text + "»");
    // The cap of 1e9 seconds gives at most 1e15 microseconds, which fits int64_t; a larger double
    // could overflow in the cast. Rounding up keeps a tiny positive limit from becoming zero: 1e-9
    // seconds is 0.001 microseconds and becomes 1, while 0.5 becomes 500000.
    return std::chrono::microseconds(static_cast<int64_t>(std::ceil(std::min(seconds, 1e9) * 1e6)));
}

// What is left of the limit, which counts from the start of the run (the
// program's start and reading the input included); at least a microsecond,
// in which the minimiser still gives its first cover.
std::chrono::microseconds TimeLeft(const TCommandContext& ctx, std::chrono::microseconds limit) {
    // A steady clock, so a change of the system time during the run can't stretch or shorten the
    // limit.
    const auto spent =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - ctx.started);
    // With a limit of 10 seconds, 3 already spent leave 7; after 12 the difference is -2 seconds
    // and the result is 1 microsecond.
    return std::max(std::chrono::microseconds(1), limit - spent);
}

// The Karnaugh map of f with the cells each term of the form covers; an
// unspecified cell shows the model's mark.
void PrintKarnaughMap(std::ostream& out, const TPartialFunction& f, const TMinimalForm& form) {
    const TKarnaughModel map = KarnaughModel(f, form);
    // The corner also sets the width of the first column, for the header and for every row below
    // it.
    const std::string corner = map.RowNames() + "\\" + map.ColNames();
    out << "Карта Карно:\n" << corner;
    for (int c = 0; c < map.Cols(); ++c) out << " " << map.ColCode(size_t(c));
    out << "\n";
    for (int r = 0; r < map.Rows(); ++r) {
        const std::string label = map.RowCode(size_t(r));
        // Pads the row's label to the width of the corner. The subtraction is unsigned, so a label
        // must not be longer than the corner.
        out << label << std::string(corner.size() - label.size(), ' ');
        // A header cell is a space and the column's code, so a value is set after as many spaces
        // as there are column variables. With two of them " 01" and "  1" are both three wide,
        // given codes of one digit per variable and values of one character.
        for (int c = 0; c < map.Cols(); ++c)
            out << std::string(static_cast<size_t>(map.layout.colVars), ' ') << map.CellText(size_t(r), size_t(c));
        out << "\n";
    }
    out << (form.cnf ? "Дизъюнкции" : "Конъюнкции") << " минимальной " << (form.cnf ? "КНФ" : "ДНФ")
        << " и их клетки (строка/столбец):\n";
    if (map.groups.empty()) out << "нет\n";
    // Each cell is named by the same row and column codes as in the map's margins, so that it can
    // be found there by eye.
    for (const TMapGroup& group : map.groups) {
        out << group.text << ":";
        for (const TMapPlace& cell : group.cells)
            out << " " << map.RowCode(size_t(cell.row)) << "/" << map.ColCode(size_t(cell.col));
        out << "\n";
    }
}

// minimize --pla: every output of the PLA, printed as a PLA or as forms.
template <class TArgs>
void MinimizePla(TCommandContext& ctx, const TArgs& args, std::chrono::microseconds limit) {
    // N and the formula are positional and are checked by hand here; the conflicts of --pla with
    // --file, --vector and the other flags are declared where the options are added.
    if (args.source.nOpt->count() > 0 || args.source.formulaOpt->count() > 0)
        throw CLI::ValidationError("minimize", "функцию задаёт одно из двух: N и ФОРМУЛА или --pla");
    const bool fr = args.plaType == "fr";
    // Only fr is refused: an explicit f can't be told from the default, and passes with every
    // format. These checks come before the PLA is read, so a wrong command fails without waiting
    // for input.
    if (fr && args.format != "pla")
        throw CLI::ValidationError("--pla-type", "тип выходного PLA задаётся только для --format pla");
    const TPla pla = ReadPlaArgument(args.pla);
    TPlaMinimizeOptions options;
    options.singleOutput = args.singleOutput;
    // The option's validator has let through only the two names, so anything but literals is
    // products here.
    options.cost = args.cost == "literals" ? TPlaCost::Literals : TPlaCost::Products;
    // The OFF sets of --pla-type fr take half of the time.
    const std::chrono::microseconds left = TimeLeft(ctx, limit);
    // The same limit goes to both runs, so with 8 seconds left each gets 4 and together they stay
    // within what is left. Half of a single microsecond is 0 in whole units, hence the lower bound
    // again.
    options.timeLimit = fr ? std::max(std::chrono::microseconds(1), left / 2) : left;
    // One object serves both runs and the flag isn't cleared between them, so a Ctrl+C during the
    // first also holds for the second.
    const TInterruptForBest interrupt;
    const auto [on, off] = [&] {
        const auto progress = ctx.BeginProgress("Минимизация");
        // With fr the ones take the first half of the display and the zeros the second. Otherwise
        // the ones take all of it, and the second stage is not used.
        TStageProgress ones(progress.get(), 0, 1, fr ? 2 : 1), zeros(progress.get(), 1, 2, 2);
        TPlaCover onCover = MinimizePlaOutputs(pla.outputs, options, ones.Get(), interrupt.Flag());
        std::optional<TPlaCover> offCover;
        // The OFF sets are worked out from the cover just found, not from the PLA alone, so this
        // run can't come first or go in parallel with the other.
        if (fr) offCover = MinimizePlaOutputs(PlaOffSets(pla.outputs, onCover), options, zeros.Get(), interrupt.Flag());
        return std::pair{std::move(onCover), std::move(offCover)};
    }();
    if (args.format != "pla") {
        PrintPlaForms(ctx.out, pla, on, args.format == "json");
        return;
    }
    // A null pointer stands for no cover of zeros, which is the case for type f.
    ctx.out << PlaText(pla, on, off ? &*off : nullptr);
    // The PLA itself stays as Espresso writes it: an unproven cover is told
    // beside it.
    if (on.joint && !on.jointExact) ctx.err << PlaProofText(on) << "\n";
}

// A value of a few, checked with a message in Russian (CLI11's IsMember
// answers in English): "цена — products или literals, а введено «time»".
CLI::Validator OneOf(const std::string& what, std::vector<std::string> values) {
    std::string list;
    // Commas between the values and "или" before the last: pla, text, json becomes "pla, text или
    // json", and two values get only the "или".
    for (size_t i = 0; i < values.size(); ++i)
        list += (i == 0 ? "" : i + 1 == values.size() ? " или " : ", ") + values[i];
    // CLI11 takes an empty string as accepted and any other as the error message. The lambda holds
    // copies of the values and texts, because the validator is used long after this function has
    // returned.
    return CLI::Validator(
        [what, values, list](std::string& value) {
            return std::find(values.begin(), values.end(), value) != values.end()
                       ? std::string()
                       : what + " — " + list + ", а введено «" + value + "»";
        },
        "");
}

// minimize's options and callback.
void BuildMinimizeCommand(CLI::App* cmd, TCommandContext& ctx) {
    struct TArgs {
        TFunctionSource source;
        std::string timeLimit = "10";
        bool cnf = false, json = false, map = false;
        // The defaults are given here rather than to CLI11, so they hold when the option isn't on
        // the command line. They must be among the values the validators below accept.
        std::string pla, format = "pla", cost = "products", plaType = "f";
        bool singleOutput = false;
    };
    auto args = std::make_shared<TArgs>();
    args->source.AddOptions(cmd);
    auto* cnfOpt = cmd->add_flag("--cnf", args->cnf, "Минимальная КНФ вместо ДНФ");
    auto* jsonOpt =
        cmd->add_flag("--json", args->json, "Один объект JSON: form, terms, literals, exact, text, formula");
    auto* mapOpt = cmd->add_flag("--map", args->map, "Карта Карно и клетки каждого члена (до 6 переменных)");
    cmd->add_option("--time-limit",
                    args->timeLimit,
                    "Сколько секунд искать доказуемо минимальную форму (по умолчанию 10); потом — лучшая найденная")
        ->type_name("СЕКУНДЫ");
    // The JSON must remain the only thing on the output, and the map is plain text printed after
    // the form.
    mapOpt->excludes(jsonOpt);
    CLI::Option* plaOpt =
        cmd->add_option("--pla",
                        args->pla,
                        "Минимизировать все выходы PLA-файла (формат Espresso; - — со стандартного ввода) и "
                        "напечатать минимизированный PLA")
            ->type_name("ФАЙЛ");
    // These options belong to the minimisation of one function. --time-limit isn't among them, as
    // it bounds the work on a PLA as well.
    plaOpt->excludes(jsonOpt)
        ->excludes(mapOpt)
        ->excludes(cnfOpt)
        ->excludes(args->source.fileOpt)
        ->excludes(args->source.vectorOpt);
    // needs makes the option an error without --pla; otherwise it would be silently ignored, since
    // only MinimizePla reads it. The same goes for the other options tied to plaOpt below.
    cmd->add_option("--format", args->format, "pla (по умолчанию), text — форма каждого выхода, json")
        ->check(OneOf("формат", {"pla", "text", "json"}))
        ->type_name("ФОРМАТ")
        ->needs(plaOpt);
    cmd->add_flag("--single-output", args->singleOutput, "Каждый выход минимизируется отдельно")->needs(plaOpt);
    cmd->add_option("--cost",
                    args->cost,
                    "products — меньше всего строк PLA, затем литералов (по умолчанию, как Espresso); "
                    "literals — меньше всего литералов в форме каждого выхода")
        ->check(OneOf("цена", {"products", "literals"}))
        ->type_name("ЦЕНА")
        ->needs(plaOpt);
    cmd->add_option(
           "--pla-type", args->plaType, "Тип выходного PLA: f — покрытие единиц (по умолчанию), fr — и покрытие нулей")
        ->check(OneOf("тип выходного PLA", {"f", "fr"}))
        ->type_name("ТИП")
        ->needs(plaOpt);

    cmd->callback([args, plaOpt, &ctx] {
        // Read before anything else, so that a bad limit is reported before any input is read; it
        // applies to both ways below.
        const std::chrono::microseconds limit = ReadTimeLimit(args->timeLimit);
        if (plaOpt->count() > 0) {
            MinimizePla(ctx, *args, limit);
            return;
        }
        TReportOptions options;
        // Only the minimal form is printed by this command, so the properties of the function are
        // not asked for.
        options.properties = false;
        (args->cnf ? options.minimalCnf : options.minimalDnf) = true;
        const TInterruptForBest interrupt;
        options.minimalEnough = interrupt.Flag();
        options.minimizer = [](const auto&... a) { return Minimize(a...); };
        const TFunctionReport report = [&] {
            const auto progress = ctx.BeginProgress("Минимизация");
            TStageProgress reading(progress.get(), 0, 1, 4), minimizing(progress.get(), 1, 4, 4);
            TPartialFunction f = args->source.Read("minimize", reading.Get(), ctx.err);
            // Checked as soon as the number of variables is known: a function too large for a map
            // is refused at once, not after a search that may take the whole time limit.
            if (args->map && f.Variables() > 6)
                throw TruthError("Карта Карно строится для функций от 1 до 6 переменных, а у этой функции переменных " +
                                 std::to_string(f.Variables()));
            // Measured after the reading, so that the time it took is counted: with a limit of 10
            // seconds and 2 spent so far, the search gets 8.
            options.minimalTimeLimit = TimeLeft(ctx, limit);
            return BuildReport(std::move(f), options, minimizing.Get());
        }();
        // Dereferenced without a check, since this very form was requested above and the number of
        // variables wasn't limited, as analyze does. The reference points into the report, which
        // lives to the end of the callback.
        const TMinimalForm& form = *report.Minimal(args->cnf);
        const TFormKind kind = args->cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf;
        const std::string text = report.FormText(kind, TNotation::Course);
        if (args->json) {
            Json doc;
            doc["form"] = form.cnf ? "cnf" : "dnf";
            doc["terms"] = form.terms.size();
            doc["literals"] = form.literals;
            doc["exact"] = form.exact;
            // Only for a form not proven minimal: how far it may be from the
            // minimum, null when no bound is known.
            if (!form.exact) doc["gap"] = form.gap >= 0 ? Json(form.gap) : Json(nullptr);
            doc["text"] = text;
            doc["formula"] = report.FormText(kind, TNotation::Formula);
            // Only for a partly defined function: the completion the form gives.
            if (!report.Total()) doc["completion"] = VectorJson(*report.MinimalCompletion(args->cnf));
            ctx.out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
            return;
        }
        ctx.out << FormName(kind) << (form.exact ? "" : " (минимальность не доказана)") << ": " << text << "\n"
                << (form.cnf ? "Дизъюнкций: " : "Конъюнкций: ") << form.terms.size() << ", литералов: " << form.literals
                << "\n";
        // The gap has a meaning only when the form isn't proven minimal and a bound is known,
        // which a negative value denies; the JSON writes null in that case.
        if (!form.exact && form.gap >= 0) ctx.out << GapText(form.gap) << "\n";
        if (!report.Total())
            ctx.out << "Доопределение этой формой: "
                    << CompletionText(report.Partial(), *report.MinimalCompletion(args->cnf)) << "\n";
        // The map takes the partial view of the function for total ones too, so one routine draws
        // both. Without --json, which excludes --map, the text above always precedes it.
        if (args->map) PrintKarnaughMap(ctx.out, report.Partial(), form);
    });
}

void AddMinimizeCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add(
        "minimize",
        "Строит минимальную ДНФ (с --cnf — минимальную КНФ): меньше всего литералов, а при равенстве — членов. "
        "Функция задаётся формулой (N ФОРМУЛА), файлом таблицы (--file) или вектором значений (--vector); "
        "неопределённые значения вектора (- или *) форма может покрыть или нет. С --pla минимизирует все выходы "
        "PLA-файла вместе, с общими строками, как Espresso.",
        [&ctx](CLI::App* cmd) { BuildMinimizeCommand(cmd, ctx); });
}

// equiv's options and callback.
void BuildEquivCommand(CLI::App* cmd, TCommandContext& ctx) {
    struct TArgs {
        std::string n, first, second, vector;
        TNotationOption notation;
        std::vector<std::string> pla;
        bool json = false;
    };
    auto args = std::make_shared<TArgs>();
    // Required unless --pla is given: checked in the callback.
    CLI::Option* nOpt = cmd->add_option("N", args->n, VariableCountHelp());
    CLI::Option* firstOpt = cmd->add_option("ФОРМУЛА1", args->first, FormulaHelp());
    CLI::Option* secondOpt = cmd->add_option("ФОРМУЛА2", args->second, FormulaHelp());
    CLI::Option* vectorOpt =
        cmd->add_option(
               "--vector",
               args->vector,
               "Вектор значений вместо второй формулы, длиной 2^N; - — со стандартного ввода, @ФАЙЛ — из файла")
            ->type_name("ЗНАЧЕНИЯ");
    cmd->add_flag(
        "--json",
        args->json,
        "Один объект JSON: equivalent, row, assignment, first, second (с --pla: equivalent, output, name, row, "
        "input, first, second)");
    CLI::Option* plaOpt = cmd->add_option("--pla",
                                          args->pla,
                                          "Два PLA-файла вместо формул: совпадают ли все выходы во всех строках, "
                                          "которые определены в обоих (- — один из них со стандартного ввода)")
                              ->expected(2)
                              ->type_name("ФАЙЛ");
    args->notation.Add(cmd);

    cmd->callback([args, nOpt, firstOpt, secondOpt, vectorOpt, plaOpt, &ctx] {
        if (plaOpt->count() > 0) {
            // The counts are added up, so one given option is enough to refuse the command,
            // whichever it is.
            if (nOpt->count() + firstOpt->count() + secondOpt->count() + vectorOpt->count() > 0)
                throw CLI::ValidationError("equiv", "с --pla не задаются ни N, ни формулы, ни --vector");
            // Standard input can be read only once: the second PLA would find it already at its
            // end. CLI11 has ensured there are two names.
            if (args->pla[0] == "-" && args->pla[1] == "-")
                throw CLI::ValidationError("--pla", "со стандартного ввода читается только один из двух PLA");
            // The initialisers run in order, so the first PLA is read, and its errors reported,
            // before the second.
            const TPla a = ReadPlaArgument(args->pla[0]), b = ReadPlaArgument(args->pla[1]);
            PrintPlaComparison(ctx.out, a, b, args->json);
            return;
        }
        if (nOpt->count() == 0) throw CLI::RequiredError("N");
        if (firstOpt->count() == 0) throw CLI::RequiredError("ФОРМУЛА1");
        const bool byVector = vectorOpt->count() > 0;
        // The two conditions are equal when both are given or when neither is, and both cases are
        // refused. After this exactly one second operand exists.
        if (byVector == (secondOpt->count() > 0))
            throw CLI::ValidationError("equiv", "с первой формулой сравнивается одно из двух: ФОРМУЛА2 или --vector");
        const int n = ReadVariableCount(args->n);
        // Both formulas over one numbering of their variables.
        std::vector<std::string> typed{args->first};
        if (!byVector) typed.push_back(args->second);
        // The formulas are translated in one call because their variables must get the same
        // numbers; done apart, the same name could stand for different columns. The result keeps
        // the order: 0 for the first, 1 for the second if there is one.
        const std::vector<std::string> program = args->notation.ProgramFormulas(typed, n, ctx.err, true);
        // Puts the formula's number in front of the error, since the message alone wouldn't say
        // which of the two failed. Errors of other types pass unchanged.
        auto function = [n](const std::string& formula, const char* which, TStageProgress stage) {
            try {
                return FormulaFunction(n, formula, stage.Get());
            } catch (const TruthError& e) {
                throw TruthError(std::string(which) + e.what());
            }
        };
        // The second function: a formula's or the vector's, specified
        // where the vector is. The progress line is gone before anything is printed.
        const auto [f, g] = [&] {
            const auto progress = ctx.BeginProgress("Сравнение");
            TBitFunction first = function(program[0], "Формула 1: ", TStageProgress(progress.get(), 0, 1, 2));
            if (byVector) {
                TPartialFunction vector = PartialVectorFunction(VectorArgument(args->vector));
                // The rows can be compared one to one only over the same variables. With N = 3 a
                // vector of 4 values describes a function of 2 variables and is refused here.
                if (vector.Variables() != n)
                    throw TruthError("Вектор значений длиной " + std::to_string(vector.Rows()) + " задаёт функцию от " +
                                     std::to_string(vector.Variables()) + " переменных, а N = " + std::to_string(n));
                return std::pair{std::move(first), std::move(vector)};
            }
            TBitFunction second = function(program[1], "Формула 2: ", TStageProgress(progress.get(), 1, 2, 2));
            // A total formula is wrapped as a partial function, so both branches return the same
            // pair type, which a lambda with a deduced type requires, and one comparison serves
            // both.
            return std::pair{std::move(first), TPartialFunction(std::move(second))};
        }();
        // Asked of g, because only g can have unspecified rows and those don't count as
        // disagreement. The result is the first differing row, counted from 0, or nothing when the
        // two agree.
        const std::optional<int64_t> row = g.FirstDisagreement(f);
        if (args->json) {
            Json doc;
            doc["equivalent"] = !row;
            // Rows are shown counted from 1, so index 0 is printed as 1. The assignment and the
            // values are still taken by the index itself.
            doc["row"] = row ? Json(*row + 1) : Json(nullptr);
            doc["assignment"] = row ? Json(AssignmentText(n, *row)) : Json(nullptr);
            doc["first"] = row ? Json(int{f.At(*row)}) : Json(nullptr);
            doc["second"] = row ? Json(int{g.At(*row)}) : Json(nullptr);
            ctx.out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
            return;
        }
        if (!byVector) {
            if (!row) ctx.out << "Формулы равносильны\n";
            else
                ctx.out << "Формулы не равносильны: в строке " << *row + 1 << " (" << NamedAssignmentText(n, *row)
                        << ") первая даёт " << f.At(*row) << ", вторая — " << g.At(*row) << "\n";
            return;
        }
        // For a vector with unspecified values the claim is narrower, and the message says that
        // only the specified rows were compared.
        const char* where = g.Total() ? "" : " во всех определённых строках";
        if (!row) ctx.out << "Формула и вектор равносильны: значения совпадают" << where << "\n";
        else
            ctx.out << "Формула и вектор не равносильны: в строке " << *row + 1 << " (" << NamedAssignmentText(n, *row)
                    << ") формула даёт " << f.At(*row) << ", а вектор — " << g.At(*row) << "\n";
    });
}

void AddEquivCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add("equiv",
                 "Сравнивает две формулы над N переменными, или формулу с вектором значений "
                 "(--vector, в нём можно - и * для неопределённых): равносильны ли они — "
                 "совпадают ли во всех определённых строках, а если нет — первая строка "
                 "таблицы, где их значения различаются. С --pla сравнивает два PLA-файла "
                 "по всем выходам.",
                 [&ctx](CLI::App* cmd) { BuildEquivCommand(cmd, ctx); });
}

}  // namespace

// Registers the three commands. Each one's callback keeps a reference to ctx, so ctx has to live
// until the command line has been parsed and the chosen command has run.
void AddAnalyzeCommands(TCommands& commands, TCommandContext& ctx) {
    AddAnalyzeCommand(commands, ctx);
    AddEquivCommand(commands, ctx);
    AddMinimizeCommand(commands, ctx);
}

}  // namespace truth::cli
