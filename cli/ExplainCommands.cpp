// explain and post: the step-by-step solution of the usual exercises on one
// function, and Post's table of a system of functions, as a document in one
// of the formats of solution/SolutionDocument.h or as JSON (cli/SolutionJson.h).
#include <CLI/CLI.hpp>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

#include "cli/Cli.h"
#include "cli/FileErrors.h"
#include "cli/FunctionSource.h"
#include "cli/SolutionJson.h"
#include "engine/Cp1251.h"
#include "engine/FormulaProgram.h"
#include "engine/IntConvert.h"
#include "engine/TruthError.h"
#include "files/OutputFile.h"
#include "function/Report.h"
#include "function/Texts.h"
#include "solution/Express.h"
#include "solution/SolutionDocument.h"

namespace truth::cli {
namespace {

// What --format takes: a document format, or JSON.
const std::set<std::string> kFormats = {"text", "markdown", "latex", "html", "json"};

constexpr const char* kFormatHelp =
    "Формат: text (по умолчанию, текст с выровненными таблицами), markdown, latex (документ для pdflatex), "
    "html (одна страница) или json (ключи описаны в README)";
constexpr const char* kOutputHelp =
    "Записать в файл вместо стандартного вывода; старый файл заменяется, только когда новый записан целиком";

// The --format option, checked with a message in Russian (CLI11's IsMember
// answers in English).
void AddFormatOption(CLI::App* cmd, std::string& format) {
    // The validator returns an empty string to accept a value and a message to refuse it. CLI11
    // turns a message into a validation error, which is a ParseError, so RunCli prints it with the
    // usage and returns 2. The empty last argument leaves the validator without a description of
    // its own.
    const CLI::Validator known(
        [](std::string& value) {
            return kFormats.count(value) > 0
                       ? std::string()
                       : "формат — text, markdown, latex, html или json, а введено «" + value + "»";
        },
        "");
    cmd->add_option("--format", format, kFormatHelp)->type_name("ФОРМАТ")->check(known);
}

// What --circuit takes: the form the circuit of logic gates is built for.
const std::map<std::string, TCircuitForm> kCircuitForms = {{"dnf", TCircuitForm::Dnf},
                                                           {"cnf", TCircuitForm::Cnf},
                                                           {"zhegalkin", TCircuitForm::Zhegalkin},
                                                           {"formula", TCircuitForm::Formula},
                                                           {"basis", TCircuitForm::Basis}};

CLI::Option* AddCircuitOption(CLI::App* cmd, std::string& form) {
    const CLI::Validator known(
        [](std::string& value) {
            return kCircuitForms.count(value) > 0
                       ? std::string()
                       : "форма для схемы — dnf, cnf, zhegalkin, formula или basis, а введено «" + value + "»";
        },
        "");
    return cmd
        ->add_option("--circuit",
                     form,
                     "Для какой формы строить схему из функциональных элементов: dnf (минимальная ДНФ, по "
                     "умолчанию), cnf (минимальная КНФ), zhegalkin (полином Жегалкина), formula (формула как "
                     "задана; только для функции, заданной формулой) или basis (выражение в базисе --basis)")
        ->type_name("ФОРМА")
        ->check(known);
}

// --basis: the basis the document expresses f in, as express names it.
CLI::Option* AddBasisOption(CLI::App* cmd, std::string& basis) {
    const CLI::Validator known(
        [](std::string& value) {
            if (BasisByName(value)) return std::string();
            // A value unfit to be shown as it is, or too long, is not echoed.
            const bool shown = value.size() <= 40 && PrintableText(value);
            return "базис — один из " + BasisNames() + (shown ? ", а введено «" + value + "»" : ", а введено другое");
        },
        "");
    return cmd
        ->add_option("--basis",
                     basis,
                     "Ещё выразить функцию в базисе, как команда express: | (штрих Шеффера), < (стрелка Пирса), ^! "
                     "({∧, ¬}), v! ({∨, ¬}), >! ({→, ¬}), >0 ({→, 0}) или +^1 ({⊕, ∧, 1}); только для всюду "
                     "определённой функции")
        ->type_name("БАЗИС")
        ->check(known);
}

// --width: the text format's width of a line, in characters.
CLI::Option* AddWidthOption(CLI::App* cmd, std::string& width) {
    return cmd
        ->add_option("--width",
                     width,
                     "Ширина строки текста в символах, от " + std::to_string(kMinTextWidth) + " до " +
                         std::to_string(kMaxTextWidth) + " (по умолчанию " + std::to_string(kDefaultTextWidth) +
                         "); только для --format text")
        ->type_name("СИМВОЛОВ");
}

// The width of --width, checked; other formats than text have no lines to fit.
TDocumentOptions DocumentOptions(const std::string& format, const std::string& width, bool given) {
    TDocumentOptions options;
    if (!given) return options;
    if (format != "text")
        throw CLI::ValidationError("--width", "ширина задаётся только для формата text, а выбран формат " + format);
    const char* const last = width.data() + width.size();
    size_t value = 0;
    const auto [end, error] = std::from_chars(width.data(), last, value);
    if (error != std::errc() || end != last || width.empty() || value < kMinTextWidth || value > kMaxTextWidth)
        throw CLI::ValidationError("--width",
                                   "ширина — целое число символов от " + std::to_string(kMinTextWidth) + " до " +
                                       std::to_string(kMaxTextWidth) + ", а введено «" + width + "»");
    options.textWidth = value;
    return options;
}

// Maps a checked --format name to a document format. Text is the fallback, so "json" must be
// branched off before this call, as both callbacks do; here it would silently become Text.
TDocumentFormat DocumentFormat(const std::string& name) {
    if (name == "markdown") return TDocumentFormat::Markdown;
    if (name == "latex") return TDocumentFormat::Latex;
    if (name == "html") return TDocumentFormat::Html;
    return TDocumentFormat::Text;
}

// Prints a finished document to standard output or --output.
// The file is written whole or not at all (files/OutputFile.h).
void Deliver(TCommandContext& ctx, const std::string& output, bool toFile, const std::string& text) {
    // `toFile` says whether --output was given, apart from what it holds: an option given with an
    // empty name must end in an error, not fall back to standard output.
    if (!toFile) {
        ctx.out << text;
        return;
    }
    if (output.empty()) throw TruthError("Не указано имя файла для --output");
    // A name ending in a slash is refused here, before WriteWholeFile runs, so the message can say
    // plainly that it names a folder.
    if (output.ends_with('/')) throw TruthError("Не удалось записать файл «" + output + "»: это имя папки, а не файла");
    try {
        WriteWholeFile(output, text);
    } catch (const InOutError& e) {
        throw WriteFileError(e, output);
    }
}

// The methods named in a value of --zhegalkin or --reduced: one, or several
// parted by commas.
std::vector<std::string> MethodNames(const std::string& value) {
    std::vector<std::string> names;
    size_t from = 0;
    for (;;) {
        const size_t comma = value.find(',', from);
        names.push_back(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return names;
        from = comma + 1;
    }
}

bool Named(const std::string& value, const std::string& method) {
    for (const std::string& name : MethodNames(value))
        if (name == method || name == "all") return true;
    return false;
}

// --zhegalkin and --reduced: the methods of the polynomial and of the
// сокращённая ДНФ the document shows, checked with messages in Russian.
void AddMethodOptions(CLI::App* cmd, std::string& zhegalkin, std::string& reduced) {
    auto known = [](std::string what, std::set<std::string> names, std::string list) {
        return CLI::Validator(
            [what, names, list](std::string& value) {
                for (const std::string& name : MethodNames(value))
                    if (names.count(name) == 0) {
                        // A value unfit to be shown as it is, or too long, is not echoed.
                        const bool shown = value.size() <= 60 && PrintableText(value);
                        return what + " — " + list + " (несколько — через запятую)" +
                               (shown ? ", а введено «" + value + "»" : ", а введено другое");
                    }
                return std::string();
            },
            "");
    };
    cmd->add_option("--zhegalkin",
                    zhegalkin,
                    "Методы полинома Жегалкина, через запятую: triangle (по умолчанию, треугольник), coefficients "
                    "(неопределённых коэффициентов), transform (равносильные преобразования СДНФ) или all (все три)")
        ->type_name("МЕТОДЫ")
        ->check(known("метод полинома Жегалкина",
                      {"triangle", "coefficients", "transform", "all"},
                      "triangle, coefficients, transform или all"));
    cmd->add_option("--reduced",
                    reduced,
                    "Методы сокращённой ДНФ, через запятую: quine (по умолчанию, только простые импликанты метода "
                    "Квайна–Мак-Класки), blake (ещё и методом Блейка), nelson (методом Нельсона) или all (обоими)")
        ->type_name("МЕТОДЫ")
        ->check(known("метод сокращённой ДНФ", {"quine", "blake", "nelson", "all"}, "quine, blake, nelson или all"));
}

TSolutionMethods SolutionMethods(const std::string& zhegalkin, const std::string& reduced) {
    TSolutionMethods m;
    m.triangle = Named(zhegalkin, "triangle");
    m.coefficients = Named(zhegalkin, "coefficients");
    m.transform = Named(zhegalkin, "transform");
    m.blake = Named(reduced, "blake");
    m.nelson = Named(reduced, "nelson");
    return m;
}

// SolveFormula of the formula in the program's language, as typed or
// converted. A variable past those explain takes gets advice within them, not
// "fill a table of 12 variables": blanks are dropped and digits run on, so
// "x1 x2" names x12.
TSolution ExplainFormula(int32_t n, const std::string& formula, const std::string& typed, TProgress* progress,
                         const TSolveOptions& options) {
    // Its table would have an empty column of results and nothing to solve.
    if (formula.empty())
        throw TruthError("Формула пуста: задайте функцию формулой, например x1^x2, или вектором значений (--vector)");
    try {
        return SolveFormula(n, formula, progress, options);
    } catch (const FormulaError& e) {
        const TFormulaTemplate templ = MakeTemplate(Utf8ToCp1251(formula));
        // Only a checked template compiles: a fault of the template itself stands.
        bool checked = true;
        try {
            CheckTemplate(templ);
        } catch (const FormulaError&) {
            checked = false;
        }
        if (!checked) throw;
        const TFormulaProgram program = TFormulaProgram::Compile(templ);
        for (const TVariableUse& v : program.Variables())
            if (v.number > kMaxSolutionVariables && v.position == e.Position())
                throw TruthError("Формула называет переменную x" + std::to_string(v.number) + " (позиция " +
                                 std::to_string(v.position) + "), а explain решает задачи о функциях не более чем от " +
                                 std::to_string(kMaxSolutionVariables) + " переменных. " +
                                 (formula.size() < typed.size()
                                      ? "Пробелы в формуле отбрасываются, и «x1 x2» читается как x12"
                                      : "Цифры после x — один номер, и «x1x2» читается как x12") +
                                 "; конъюнкция пишется «^»: x1^x2");
            else if (v.number > n && v.position == e.Position())
                // Within explain's limit: the advice is the N to give, not a table to fill.
                throw TruthError("Формула называет переменную x" + std::to_string(v.number) + " (позиция " +
                                 std::to_string(v.position) + "), а переменных задано " + std::to_string(n) +
                                 ": число переменных — не меньше " + std::to_string(v.number));
        throw;
    }
}

// explain's options and callback.
void BuildExplainCommand(CLI::App* cmd, TCommandContext& ctx) {
    struct TArgs {
        TFunctionSource source;
        std::string format = "text", output, width, decompose, circuit = "dnf", basis;
        std::string zhegalkin = "triangle", reduced = "quine";
    };
    auto args = std::make_shared<TArgs>();
    args->source.AddOptions(cmd);
    AddFormatOption(cmd, args->format);
    auto* outputOpt = cmd->add_option("--output", args->output, kOutputHelp)->type_name("ФАЙЛ");
    auto* widthOpt = AddWidthOption(cmd, args->width);
    auto* decomposeOpt =
        cmd->add_option("--decompose",
                        args->decompose,
                        "Переменные разложения Шеннона через запятую, например x1,x3 (по умолчанию x1)")
            ->type_name("ПЕРЕМЕННЫЕ");
    AddMethodOptions(cmd, args->zhegalkin, args->reduced);
    auto* circuitOpt = AddCircuitOption(cmd, args->circuit);
    auto* basisOpt = AddBasisOption(cmd, args->basis);

    cmd->callback([args, outputOpt, widthOpt, decomposeOpt, circuitOpt, basisOpt, &ctx] {
        const TDocumentOptions options = DocumentOptions(args->format, args->width, widthOpt->count() > 0);
        const TSolutionMethods methods = SolutionMethods(args->zhegalkin, args->reduced);
        const TCircuitForm circuitForm = kCircuitForms.at(args->circuit);
        if (circuitForm == TCircuitForm::Basis && basisOpt->count() == 0)
            throw CLI::ValidationError(circuitOpt->get_name(),
                                       "схема выражения в базисе (--circuit basis) строится, только когда задан "
                                       "базис (--basis)");
        const std::optional<TBasis> basis = basisOpt->count() > 0 ? BasisByName(args->basis) : std::optional<TBasis>();
        // The variables are checked against N once the function is known.
        auto solveOptions = [&](int n) {
            TSolveOptions o;
            o.methods = methods;
            o.basis = basis;
            if (decomposeOpt->count() > 0) o.decompose = DecompositionVariables(args->decompose, n);
            return o;
        };
        TSolution solution = [&] {
            const auto progress = ctx.BeginProgress("Решение");
            if (args->source.ByFormula("explain"))
            // SolveFormula checks N against its own limit of six.
            {
                const int32_t n = StrToInt(Utf8ToCp1251(args->source.n));
                const TFunctionSource& source = args->source;
                const TSolveOptions o =
                    n >= 1 && n <= kMaxSolutionVariables ? solveOptions(n) : TSolveOptions{.methods = methods};
                TSolution s = ExplainFormula(
                    n, source.notation.ProgramFormula(source.formula, n, ctx.err), source.formula, progress.get(), o);
                // The table alone is no solution: the command fails as analyze does.
                if (s.refusal) throw TruthError(*s.refusal);
                return s;
            }
            TStageProgress reading(progress.get(), 0, 1, 2), solving(progress.get(), 1, 2, 2);
            const TPartialFunction f = args->source.Read("explain", reading.Get(), ctx.err);
            const TSolveOptions o = f.Variables() <= kMaxSolutionVariables ? solveOptions(f.Variables())
                                                                           : TSolveOptions{.methods = methods};
            return SolveFunction(f, solving.Get(), {}, o);
        }();
        if (circuitForm != TCircuitForm::Dnf) solution.circuit = SolutionCircuit(solution, circuitForm);
        std::ostringstream text;
        if (args->format == "json") text << SolutionJson(solution);
        else WriteSolution(text, solution, DocumentFormat(args->format), options);
        Deliver(ctx, args->output, outputOpt->count() > 0, text.str());
    });
}

void AddExplainCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add(
        "explain",
        "Решает по шагам обычные задачи о функции от 1 до 6 переменных: таблица истинности по операциям формулы, "
        "вектор значений, СДНФ и СКНФ, полином Жегалкина методом треугольника (или другими, --zhegalkin), классы "
        "Поста, существенные и фиктивные переменные, минимальные ДНФ и КНФ методом Квайна–Мак-Класки с картой Карно "
        "(сокращённая ДНФ и методами Блейка и Нельсона, --reduced), двойственная функция, разложение Шеннона, "
        "выражение в базисе (--basis) и "
        "схема из функциональных элементов. Функция задаётся "
        "формулой (N ФОРМУЛА), файлом таблицы (--file) или вектором значений (--vector; - или * — значение не "
        "задано, такие наборы склеиваются, но покрывать их не нужно).",
        [&ctx](CLI::App* cmd) { BuildExplainCommand(cmd, ctx); });
}

// The longest vector a message of post quotes.
constexpr size_t kShownVector = 64;

// A vector of values for post: "1" and "0" are the constants, given to the
// engine as functions of one variable.
TBitFunction PostVectorFunction(const std::string& argument) {
    const std::string values = VectorArgument(argument);
    if (values == "0" || values == "1") return VectorFunction(values + values);
    // A system is complete or not only for functions given on every set.
    if (const size_t free = values.find_first_of("-*");
        free != std::string::npos && values.find_first_not_of("01-*") == std::string::npos)
        throw TruthError("Полнота системы проверяется для функций, заданных на всех наборах, а на месте " +
                         std::to_string(free + 1) + " значение не задано («" + values[free] + "»)");
    return VectorFunction(values);
}

// post's options and callback.
void BuildPostCommand(CLI::App* cmd, TCommandContext& ctx) {
    struct TArgs {
        std::vector<std::string> values, vectors;
        TNotationOption notation;
        std::string format = "text", output, width;
    };
    auto args = std::make_shared<TArgs>();
    auto* valuesOpt =
        cmd->add_option("N ФОРМУЛА", args->values, VariableCountHelp() + ", затем формулы. " + FormulaHelp());
    auto* vectorOpt =
        cmd->add_option("--vector",
                        args->vectors,
                        "Векторы значений функций, например 0001 0110 1; - — со стандартного ввода, @ФАЙЛ — из файла")
            ->type_name("ЗНАЧЕНИЯ");
    vectorOpt->excludes(valuesOpt);
    AddFormatOption(cmd, args->format);
    auto* outputOpt = cmd->add_option("--output", args->output, kOutputHelp)->type_name("ФАЙЛ");
    auto* widthOpt = AddWidthOption(cmd, args->width);
    args->notation.Add(cmd);

    cmd->callback([args, outputOpt, widthOpt, &ctx] {
        const TDocumentOptions options = DocumentOptions(args->format, args->width, widthOpt->count() > 0);
        std::vector<TBitFunction> functions;
        std::vector<std::string> names;
        if (!args->vectors.empty()) {
            for (size_t i = 0; i < args->vectors.size(); ++i) {
                const std::string& v = args->vectors[i];
                try {
                    functions.push_back(PostVectorFunction(v));
                } catch (const TruthError& e) {
                    // A vector too long or unfit to be shown as it is goes by its number.
                    const bool shown = v.size() <= kShownVector && PrintableText(v);
                    throw TruthError("Вектор " + (shown ? "«" + v + "»" : std::to_string(i + 1)) + ": " + e.what());
                }
                names.push_back(v);
            }
        } else {
            if (args->values.size() < 2)
                throw CLI::ValidationError("post", "систему задают N и хотя бы одна формула или --vector");
            const int n = ReadVariableCount(args->values[0]);
            const std::vector<std::string> typed(args->values.begin() + 1, args->values.end());
            const std::vector<std::string> program = args->notation.ProgramFormulas(typed, n, ctx.err, true);
            const auto progress = ctx.BeginProgress("Классы Поста");
            const int64_t count = static_cast<int64_t>(typed.size());
            for (int64_t i = 0; i < count; ++i) {
                const auto k = static_cast<size_t>(i);
                TStageProgress stage(progress.get(), i, i + 1, count);
                try {
                    functions.push_back(FormulaFunction(n, program[k], stage.Get()));
                } catch (const TruthError& e) {
                    throw TruthError("Формула " + std::to_string(i + 1) + ": " + e.what());
                }
                // A converted formula is named in the program's language, as its table is.
                names.push_back(args->notation.IsTextbook(typed[k]) ? program[k] : typed[k]);
            }
        }
        const TPostSystem system = SolvePostSystem(functions);
        std::ostringstream text;
        if (args->format == "json") text << PostSystemJson(system, names);
        else WritePostSystem(text, system, names, DocumentFormat(args->format), options);
        Deliver(ctx, args->output, outputOpt->count() > 0, text.str());
    });
}

void AddPostCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add(
        "post",
        "Таблица Поста для системы функций: для каждой функции — входит ли она в классы T0, T1, S, M, L и почему, "
        "затем вывод по критерию Поста, полна ли система, и все её базисы (полные подсистемы, из которых нельзя "
        "убрать ни одной функции). Функции задаются формулами над одним N (N F1 F2 ...) "
        "или векторами значений (--vector V1 V2 ...; длина — степень двойки, 1 — константа).",
        [&ctx](CLI::App* cmd) { BuildPostCommand(cmd, ctx); });
}

}  // namespace

void AddExplainCommands(TCommands& commands, TCommandContext& ctx) {
    AddExplainCommand(commands, ctx);
    AddPostCommand(commands, ctx);
}

}  // namespace truth::cli
