// express: a function written in a standard basis or in a complete system
// of one's own (solution/Express.h), as text, JSON or the picture of its
// circuit.
#include <CLI/CLI.hpp>
#include <map>
#include <nlohmann/json.hpp>

#include "cli/Cli.h"
#include "cli/FunctionSource.h"
#include "cli/SolutionJson.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"
#include "function/Circuit.h"
#include "function/CircuitLayout.h"
#include "function/Texts.h"
#include "solution/CircuitDrawings.h"
#include "solution/Express.h"

namespace truth::cli {
namespace {

// The circuit's gates one a line, "y3 = y1 ∧ x2", with their depth.
std::string ListingText(const TCircuit& circuit) {
    // The text follows the order in which CircuitListing returns its lines, each closed by a
    // newline, so an empty listing gives an empty string.
    std::string out;
    for (const TCircuitLine& line : CircuitListing(circuit)) {
        out += line.name + " = " + line.formula;
        // The line named f carries no depth: a gate reads "y3 = y1 ∧ x2    (глубина 2)", while f
        // ends right after its formula.
        if (line.name != "f") out += "    (глубина " + std::to_string(line.depth) + ")";
        out += '\n';
    }
    return out;
}

// express's options and callback.
void BuildExpressCommand(CLI::App* cmd, TCommandContext& ctx) {
    // An option that is left out leaves its field empty or false. The callback therefore asks the
    // option pointers' count() whether one was given, so that an explicit empty --basis still
    // reaches the name check and is refused there.
    struct TArgs {
        TFunctionSource source;
        std::string basis, circuit;
        std::vector<std::string> system;
        bool json = false;
    };
    // CLI11 writes into these fields while parsing and runs the callback later, both after this
    // function has returned. The callback's copy of the shared_ptr keeps the fields alive; a plain
    // local would dangle by then.
    auto args = std::make_shared<TArgs>();
    args->source.AddOptions(cmd);
    auto* basisOpt = cmd->add_option("--basis",
                                     args->basis,
                                     "Базис: | (штрих Шеффера), < (стрелка Пирса), ^! ({∧, ¬}), v! ({∨, ¬}), >! "
                                     "({→, ¬}), >0 ({→, 0}) или +^1 ({⊕, ∧, 1})")
                         ->type_name("БАЗИС");
    auto* systemOpt =
        cmd->add_option("--system",
                        args->system,
                        "Своя система: функции формулами над x1, x2, ... (или в записи из учебника, у каждой свои "
                        "переменные) или векторами значений (длина — степень двойки, 0 и 1 — константы), например "
                        "\"x1>x2\" 0; берёт слова до следующего параметра, так что N и ФОРМУЛА пишутся перед ним")
            ->type_name("ФУНКЦИИ");
    // The parser refuses the two together, but it accepts a command line with neither, which is
    // why the callback starts with its own check.
    basisOpt->excludes(systemOpt);
    auto* jsonOpt =
        cmd->add_flag("--json",
                      args->json,
                      "Один объект JSON: formula, text, elements, depth, basis или system, form, form_text, steps");
    auto* circuitOpt =
        cmd->add_option("--circuit",
                        args->circuit,
                        "Вместо формулы нарисовать её схему: svg (файл SVG), tikz (рисунок TikZ для LaTeX) или text "
                        "(рисунок символами и элементы по строкам)")
            ->type_name("ВИД");
    // Since --json cannot come with --circuit, the callback may handle the drawing first and
    // return without dropping a request for JSON.
    circuitOpt->excludes(jsonOpt);

    // Option values and the words of the system are checked before the function is read, so a
    // typing error is reported before any long computation. The captured option pointers belong to
    // cmd, and ctx is held by reference and must outlive the command.
    cmd->callback([args, basisOpt, systemOpt, circuitOpt, &ctx] {
        if (basisOpt->count() == 0 && systemOpt->count() == 0)
            throw CLI::ValidationError("express", "нужен базис (--basis) или своя система (--system)");
        // From here on an empty basis means the user's own system: the computation, the JSON and
        // the heading of the text output all choose by it.
        std::optional<TBasis> basis;
        if (basisOpt->count() > 0) {
            basis = BasisByName(args->basis);
            if (!basis) throw TruthError("Базис — один из " + BasisNames() + ", а введено «" + args->basis + "»");
        }
        const std::string& drawing = args->circuit;
        if (circuitOpt->count() > 0 && drawing != "svg" && drawing != "tikz" && drawing != "text")
            throw TruthError("Схема рисуется как svg, tikz или text, а введено «" + drawing + "»");
        std::vector<TSystemFunction> system;
        // Any fault in a word is rethrown with its place counted from 1, so the second word's
        // error starts with "Функция 2 системы: ".
        for (size_t i = 0; i < args->system.size(); ++i) {
            const std::string& word = args->system[i];
            const std::string name = "Функция " + std::to_string(i + 1) + " системы";
            try {
                // A vector stays as it is; a formula is read in either
                // notation, a character of neither refused with its place,
                // each over its own variables.
                if (word.find_first_not_of(" \t") == std::string::npos)
                    throw TruthError("пустая строка вместо формулы или вектора значений");
                const std::string given = FormulaArgument(word);
                // A word made only of 0 and 1 is a vector: "0110" is four values, and a bare "0"
                // or "1" is a constant. This test has to come before the formula path, because
                // ProgramFormulas refuses a lone 0 unless it is read as textbook notation.
                const bool vector = given.find_first_not_of("01") == std::string::npos;
                // Each call passes a single word, so textbook letters are numbered afresh for
                // every function of the system. Numbering is off because the name passed as the
                // noun already holds the position; it shows in the line that ProgramFormulas
                // writes to ctx.err.
                system.emplace_back(
                    vector
                        ? given
                        : args->source.notation.ProgramFormulas({word}, kMaxVariables, ctx.err, false, name).front());
            } catch (const TruthError& e) {
                throw TruthError(name + ": " + e.what());
            }
        }

        const auto progress = ctx.BeginProgress("Выражение в базисе");
        const TPartialFunction partial = args->source.Read("express", progress.get(), ctx.err);
        // A value vector may hold - or * for unspecified rows, so a function that was read without
        // error can still be partial and has to be refused here.
        if (!partial.Total())
            throw TruthError(
                "Функция задана не на всех наборах, а выразить в системе можно только всюду "
                "определённую функцию");
        const TBitFunction& f = partial.Values();
        // The limit is tested only after reading, because a vector or a table file reveals its
        // number of variables only then.
        if (f.Variables() > kMaxCircuitVariables)
            throw TruthError("Функция от " + std::to_string(f.Variables()) +
                             " переменных; выразить в системе можно функцию не более чем от " +
                             std::to_string(kMaxCircuitVariables) + " переменных");
        // With a basis given, the system is empty, as the parser keeps the two options apart. Its
        // names in the JSON are then an empty list too.
        const TExpression e =
            basis ? ExpressInBasis(f, *basis, progress.get()) : ExpressInSystem(f, system, progress.get());

        if (circuitOpt->count() > 0) {
            if (drawing == "text") {
                // The drawing in characters (none where two wires would run
                // along one line), then the gates one a line.
                for (const std::string& line : CircuitTextDrawing(LayoutCircuit(e.circuit, kTextMetrics)))
                    ctx.out << line << '\n';
                ctx.out << '\n' << ListingText(e.circuit);
            } else if (drawing == "svg")
                ctx.out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << CircuitSvg(LayoutCircuit(e.circuit));
            else ctx.out << CircuitTikz(LayoutCircuit(e.circuit));
            return;
        }
        if (args->json) {
            std::vector<std::string> names;
            for (size_t i = 0; i < system.size(); ++i) names.push_back(SystemFunctionText(system, i));
            ctx.out
                << ExpressionJson(e, basis, names).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << "\n";
            return;
        }
        if (basis) ctx.out << "Базис: " << BasisInfo(*basis).text << "\n";
        else {
            ctx.out << "Система:\n";
            for (size_t i = 0; i < system.size(); ++i) ctx.out << "  " << SystemFunctionText(system, i) << "\n";
        }
        ctx.out << "Исходная форма (" << ExpressFormName(e.form) << "): " << e.formText << "\n";
        for (size_t i = 0; i < e.steps.size(); ++i) ctx.out << i + 1 << ". " << e.steps[i] << "\n";
        ctx.out << "f = " << e.text << "\n"
                << "Формула программы: " << e.formula << "\n"
                << "Схема: " << CountText(e.circuit.Elements(), "элемент", "элемента", "элементов") << ", глубина "
                << e.circuit.Depth() << "\n";
    });
}

}  // namespace

// The builder hands ctx on by reference into the callback, so ctx has to live as long as the
// registered commands.
void AddExpressCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add(
        "express",
        "Выражает функцию от 1 до " + std::to_string(kMaxCircuitVariables) +
            " переменных формулой в полной системе функций: в одном из базисов (--basis) или в своей системе "
            "(--system), как в доказательстве критерия Поста. Результат — формула на языке программы (её можно "
            "проверить командой equiv) и в обычной записи, со сложностью и глубиной её схемы.",
        [&ctx](CLI::App* cmd) { BuildExpressCommand(cmd, ctx); });
}

}  // namespace truth::cli
