// explain and post: the step-by-step solution of the usual exercises on one
// function, and Post's table of a system of functions, as a document in one
// of the formats of function/SolutionDocument.h or as JSON.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/Cli.h"
#include "cli/FileErrors.h"
#include "cli/FunctionSource.h"
#include "cli/SolutionJson.h"
#include "engine/Cp1251.h"
#include "engine/IntConvert.h"
#include "engine/TruthError.h"
#include "files/OutputFile.h"
#include "function/Report.h"
#include "solution/SolutionDocument.h"

namespace truth::cli {
namespace {

using Json = nlohmann::ordered_json;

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
    const CLI::Validator known(
        [](std::string& value) {
            return kFormats.count(value) > 0
                       ? std::string()
                       : "формат — text, markdown, latex, html или json, а введено «" + value + "»";
        },
        "");
    cmd->add_option("--format", format, kFormatHelp)->type_name("ФОРМАТ")->check(known);
}

TDocumentFormat DocumentFormat(const std::string& name) {
    if (name == "markdown") return TDocumentFormat::Markdown;
    if (name == "latex") return TDocumentFormat::Latex;
    if (name == "html") return TDocumentFormat::Html;
    return TDocumentFormat::Text;
}

std::vector<int64_t> RowNumbers(const std::vector<int64_t>& rows) {
    std::vector<int64_t> numbers;
    for (int64_t r : rows) numbers.push_back(r + 1);
    return numbers;
}

std::vector<int> PrimeNumbers(const std::vector<int>& primes) {
    std::vector<int> numbers;
    for (int p : primes) numbers.push_back(p + 1);
    return numbers;
}

Json PerfectJson(const TPerfectSolution& form) {
    Json rows = Json::array(), terms = Json::array();
    for (const TPerfectRow& r : form.rows) {
        rows.push_back(r.row + 1);
        terms.push_back(r.term);
    }
    return {{"rows", rows}, {"terms", terms}};
}

Json WitnessJson(const TPostWitness& w) { return {{"member", w.member}, {"witness", w.text}}; }

// The five classes as keys of `doc`.
void AddPostClasses(Json& doc, const TPostSolution& p) {
    doc["T0"] = WitnessJson(p.t0);
    doc["T1"] = WitnessJson(p.t1);
    doc["S"] = WitnessJson(p.s);
    doc["M"] = WitnessJson(p.m);
    doc["L"] = WitnessJson(p.l);
}

Json QuineJson(const TQuineSolution& q) {
    Json doc;
    // The rows of the first stage, grouped by their number of ones.
    Json groups = Json::array();
    if (!q.stages.empty())
        for (const auto& group : q.stages[0].groups) {
            Json rows = Json::array();
            for (const auto& imp : group) {
                int64_t row = 0;
                for (char c : imp.cube) row = row * 2 + (c == '1');
                rows.push_back(row + 1);
            }
            groups.push_back(std::move(rows));
        }
    doc["groups"] = std::move(groups);
    Json stages = Json::array();
    for (const auto& stage : q.stages) {
        Json s = Json::array();
        for (const auto& group : stage.groups) {
            Json g = Json::array();
            for (const auto& imp : group) g.push_back({{"cube", imp.cube}, {"from", imp.from}, {"glued", imp.glued}});
            s.push_back(std::move(g));
        }
        stages.push_back(std::move(s));
    }
    doc["stages"] = std::move(stages);
    doc["primes"] = q.primes;
    Json chart = Json::array();
    for (const auto& line : q.chart) {
        Json rows = Json::array();
        for (size_t m = 0; m < line.size() && m < q.minterms.size(); ++m)
            if (line[m]) rows.push_back(q.minterms[m] + 1);
        chart.push_back(std::move(rows));
    }
    doc["chart"] = std::move(chart);
    doc["core"] = PrimeNumbers(q.core);
    doc["cover"] = PrimeNumbers(q.cover);
    doc["literals"] = q.literals;
    return doc;
}

// Prints a finished document to standard output or --output.
// The file is written whole or not at all (files/OutputFile.h).
void Deliver(TCommandContext& ctx, const std::string& output, bool toFile, const std::string& text) {
    if (!toFile) {
        ctx.out << text;
        return;
    }
    if (output.empty()) throw TruthError("Не указано имя файла для --output");
    if (output.ends_with('/')) throw TruthError("Не удалось записать файл «" + output + "»: это имя папки, а не файла");
    try {
        WriteWholeFile(output, text);
    } catch (const InOutError& e) {
        throw WriteFileError(e, output);
    }
}

void AddExplainCommand(CLI::App& app, TCommandContext& ctx) {
    struct TArgs {
        TFunctionSource source;
        std::string format = "text", output;
    };
    auto args = std::make_shared<TArgs>();
    CLI::App* cmd = app.add_subcommand(
        "explain",
        "Решает по шагам обычные задачи о функции от 1 до 6 переменных: таблица истинности по операциям формулы, "
        "вектор значений, СДНФ и СКНФ, полином Жегалкина методом треугольника, классы Поста, существенные и "
        "фиктивные переменные, минимальные ДНФ и КНФ методом Квайна–Мак-Класки с картой Карно. Функция задаётся "
        "формулой (N ФОРМУЛА), файлом таблицы (--file) или вектором значений (--vector).");
    args->source.AddOptions(cmd);
    AddFormatOption(cmd, args->format);
    auto* outputOpt = cmd->add_option("--output", args->output, kOutputHelp)->type_name("ФАЙЛ");

    cmd->callback([args, outputOpt, &ctx] {
        const TSolution solution = [&] {
            const auto progress = ctx.BeginProgress("Решение");
            if (args->source.ByFormula("explain"))
            // SolveFormula checks N against its own limit of six.
            {
                const int32_t n = StrToInt(Utf8ToCp1251(args->source.n));
                return SolveFormula(n, FormulaArgument(args->source.formula), progress.get());
            }
            TStageProgress reading(progress.get(), 0, 1, 2), solving(progress.get(), 1, 2, 2);
            const TBitFunction f = args->source.Read("explain", reading.Get());
            return SolveFunction(f, solving.Get());
        }();
        std::ostringstream text;
        if (args->format == "json") text << SolutionJson(solution);
        else WriteSolution(text, solution, DocumentFormat(args->format));
        Deliver(ctx, args->output, outputOpt->count() > 0, text.str());
    });
}

// A vector of values for post: "1" and "0" are the constants, given to the
// engine as functions of one variable.
TBitFunction PostVectorFunction(const std::string& argument) {
    const std::string values = VectorArgument(argument);
    if (values == "0" || values == "1") return VectorFunction(values + values);
    return VectorFunction(values);
}

void AddPostCommand(CLI::App& app, TCommandContext& ctx) {
    struct TArgs {
        std::vector<std::string> values, vectors;
        std::string format = "text", output;
    };
    auto args = std::make_shared<TArgs>();
    CLI::App* cmd = app.add_subcommand(
        "post",
        "Таблица Поста для системы функций: для каждой функции — входит ли она в классы T0, T1, S, M, L и почему, "
        "затем вывод по критерию Поста, полна ли система. Функции задаются формулами над одним N (N F1 F2 ...) "
        "или векторами значений (--vector V1 V2 ...; длина — степень двойки, 1 — константа).");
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

    cmd->callback([args, outputOpt, &ctx] {
        std::vector<TBitFunction> functions;
        std::vector<std::string> names;
        if (!args->vectors.empty()) {
            for (const std::string& v : args->vectors) {
                try {
                    functions.push_back(PostVectorFunction(v));
                } catch (const TruthError& e) {
                    throw TruthError("Вектор «" + v + "»: " + e.what());
                }
                names.push_back(v);
            }
        } else {
            if (args->values.size() < 2)
                throw CLI::ValidationError("post", "систему задают N и хотя бы одна формула или --vector");
            const int n = ReadVariableCount(args->values[0]);
            const auto progress = ctx.BeginProgress("Классы Поста");
            const int64_t count = static_cast<int64_t>(args->values.size()) - 1;
            for (int64_t i = 0; i < count; ++i) {
                const std::string& formula = args->values[static_cast<size_t>(i + 1)];
                TStageProgress stage(progress.get(), i, i + 1, count);
                try {
                    functions.push_back(FormulaFunction(n, Utf8ToCp1251(FormulaArgument(formula)), stage.Get()));
                } catch (const TruthError& e) {
                    throw TruthError("Формула " + std::to_string(i + 1) + ": " + e.what());
                }
                names.push_back(formula);
            }
        }
        const TPostSystem system = SolvePostSystem(functions);
        std::ostringstream text;
        if (args->format == "json") text << PostSystemJson(system, names);
        else WritePostSystem(text, system, names, DocumentFormat(args->format));
        Deliver(ctx, args->output, outputOpt->count() > 0, text.str());
    });
}

}  // namespace

std::string SolutionJson(const TSolution& s) {
    Json doc;
    doc["variables"] = s.variables;
    Json columns = Json::array();
    for (const TSolutionColumn& c : s.columns) columns.push_back({{"label", c.label}, {"values", c.values}});
    doc["columns"] = std::move(columns);
    if (s.refusal) {
        doc["refusal"] = *s.refusal;
        return doc.dump(2) + "\n";
    }
    doc["vector"] = s.vector;
    doc["sdnf"] = PerfectJson(s.sdnf);
    doc["sknf"] = PerfectJson(s.sknf);
    Json terms = Json::array();
    for (const auto& m : s.zhegalkin.monomials) terms.push_back(m.term);
    doc["zhegalkin"] = {{"triangle", s.zhegalkin.lines}, {"terms", terms}};
    Json post;
    AddPostClasses(post, s.post);
    doc["post"] = std::move(post);
    Json vars = Json::array();
    for (const TVariableWitness& v : s.variablesCheck)
        vars.push_back({{"variable", v.variable}, {"dummy", v.dummy}, {"rows", RowNumbers(v.rows)}});
    doc["variables_check"] = std::move(vars);
    doc["quine"] = {{"dnf", QuineJson(s.dnf)}, {"cnf", QuineJson(s.cnf)}};
    return doc.dump(2) + "\n";
}

std::string PostSystemJson(const TPostSystem& system, const std::vector<std::string>& names) {
    Json functions = Json::array();
    for (size_t i = 0; i < system.functions.size(); ++i) {
        Json f;
        f["name"] = i < names.size() ? names[i] : "f" + std::to_string(i + 1);
        AddPostClasses(f, system.functions[i]);
        functions.push_back(std::move(f));
    }
    Json doc;
    doc["functions"] = std::move(functions);
    doc["complete"] = system.complete;
    doc["classes"] = system.containingClasses;
    return doc.dump(2) + "\n";
}

void AddExplainCommands(CLI::App& app, TCommandContext& ctx) {
    AddExplainCommand(app, ctx);
    AddPostCommand(app, ctx);
}

}  // namespace truth::cli
