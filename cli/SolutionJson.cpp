/*
 * Turns finished solution structures into JSON text without computing any logic itself. Small
 * helpers each build one section from one structure, and the public functions put the sections
 * together in a fixed order, which the ordered JSON type preserves in the output. Indices counted
 * from 0 inside the program leave as numbers counted from 1. Sections that do not apply are either
 * null or left out, depending on the key, so a change here can break whoever parses the output.
 */
#include "cli/SolutionJson.h"

#include <nlohmann/json.hpp>

#include "function/Texts.h"

namespace truth::cli {
namespace {

using Json = nlohmann::ordered_json;

// Rows {0, 5} come out as [1, 6], matching the numbering of a printed table.
std::vector<int64_t> RowNumbers(const std::vector<int64_t>& rows) {
    std::vector<int64_t> numbers;
    for (int64_t r : rows) numbers.push_back(r + 1);
    return numbers;
}

// Indices from 0 become numbers from 1, so {0, 2} gives [1, 3]. The core, the cover and both lists
// of forms pass through here and therefore count alike.
std::vector<int> PrimeNumbers(const std::vector<int>& primes) {
    std::vector<int> numbers;
    for (int p : primes) numbers.push_back(p + 1);
    return numbers;
}

// The cubes as text: "1-0".
std::vector<std::string> CubeTexts(const std::vector<TQuineCube>& cubes) {
    std::vector<std::string> texts;
    for (const TQuineCube& c : cubes) texts.push_back(c.Text());
    return texts;
}

Json PerfectJson(const TPerfectSolution& form) {
    // Two parallel arrays: the term at a position belongs to the row number at the same position.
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
    // Writes into the caller's object instead of returning one, so that in a system's table the
    // classes stand beside the function's name. The keys follow the order of kPostClasses.
    for (TPostClass c : kPostClasses) doc[std::string(PostClassText(c).name)] = WitnessJson(p.Witness(c));
}

// The keys of unspecified rows come with a partly defined function only.
Json QuineJson(const TQuineSolution& q, bool partial) {
    Json doc;
    // The rows of the first stage, grouped by their number of ones.
    Json groups = Json::array();
    // With no stages at all, groups is still written, as an empty array.
    if (!q.stages.empty())
        for (const auto& group : q.stages[0].groups) {
            Json rows = Json::array();
            for (const auto& imp : group) rows.push_back(imp.cube.Row() + 1);
            groups.push_back(std::move(rows));
        }
    doc["groups"] = std::move(groups);
    // Three arrays deep: stages, the groups of a stage, and the cubes of a group as objects. Each
    // level is moved into its parent once filled, which spares copying a large subtree.
    Json stages = Json::array();
    for (const auto& stage : q.stages) {
        Json s = Json::array();
        for (const auto& group : stage.groups) {
            Json g = Json::array();
            for (const auto& imp : group) {
                Json cube = {{"cube", imp.cube.Text()}, {"from", CubeTexts(imp.from)}, {"glued", imp.glued}};
                if (partial) cube["unspecified"] = imp.unspecified;
                g.push_back(std::move(cube));
            }
            s.push_back(std::move(g));
        }
        stages.push_back(std::move(s));
    }
    doc["stages"] = std::move(stages);
    if (partial) doc["unspecified"] = RowNumbers(q.dontCares);
    doc["primes"] = CubeTexts(q.primes);
    if (partial) doc["dropped"] = CubeTexts(q.dropped);
    Json chart = Json::array();
    for (const auto& line : q.chart) {
        Json rows = Json::array();
        // Turns a line of marks into the row numbers marked: with minterms {1, 3} and marks {0, 1}
        // the result is [4]. Checking both lengths keeps a line longer than the list of minterms
        // from reading past its end.
        for (size_t m = 0; m < line.size() && m < q.minterms.size(); ++m)
            if (line[m]) rows.push_back(q.minterms[m] + 1);
        chart.push_back(std::move(rows));
    }
    doc["chart"] = std::move(chart);
    doc["core"] = PrimeNumbers(q.core);
    doc["cover"] = PrimeNumbers(q.cover);
    doc["literals"] = q.literals;
    // Every irredundant form (null when the expansion was too large to finish) and the minimal ones.
    Json irredundant = Json::array(), minimal = Json::array();
    for (const auto& cover : q.irredundant) irredundant.push_back(PrimeNumbers(cover));
    for (const auto& cover : q.minimal) minimal.push_back(PrimeNumbers(cover));
    // The minimal forms are written in either case, so they can be present while this key is null.
    doc["irredundant"] = q.expansionWhole ? std::move(irredundant) : Json(nullptr);
    doc["minimal"] = std::move(minimal);
    return doc;
}

// The dual function and the decomposition, after the other sections.
void AddDualAndDecomposition(Json& doc, const TSolution& s) {
    const TDualSolution& d = s.dual;
    // The formula in the program's language (for equiv) and in course notation; null for a vector.
    doc["dual"] = {{"vector", d.vector},
                   {"reversed", d.reversed},
                   {"formula", d.program ? Json(*d.program) : Json(nullptr)},
                   {"formula_text", d.course ? Json(*d.course) : Json(nullptr)},
                   {"self_dual", d.selfDual},
                   {"differs", d.differs ? Json(*d.differs + 1) : Json(nullptr)},
                   {"text", d.text}};
    const TDecompositionSolution& e = s.decomposition;
    Json cofactors = Json::array();
    for (const auto& c : e.cofactors)
        cofactors.push_back({{"set", c.assignment}, {"term", c.term}, {"vector", c.vector}, {"formula", c.formula}});
    doc["decomposition"] = {
        {"variables", e.variables}, {"rest", e.rest}, {"cofactors", std::move(cofactors)}, {"text", e.text}};
}

Json TransformLineJson(const TTransformSolution::TLine& line) {
    // An empty text becomes null while the number of terms is still given, so a reader can tell a
    // line that was not written out from one that was.
    return {{"terms", line.terms}, {"text", line.text.empty() ? Json(nullptr) : Json(line.text)}};
}

Json CoefficientsJson(const TCoefficientsSolution& c) {
    Json names = Json::array(), values = Json::array();
    // The names set the length of both arrays, so there must be at least as many coefficients as
    // names. The values are written as the numbers 1 and 0, not as true and false.
    for (size_t k = 0; k < c.names.size(); ++k) {
        names.push_back(c.names[k]);
        values.push_back(c.coefficients[k] ? 1 : 0);
    }
    return {{"names", names}, {"values", values}, {"polynomial", c.text}};
}

Json TransformJson(const TTransformSolution& t) {
    Json counts = Json::array();
    for (const auto& c : t.counts) counts.push_back({{"monomial", c.term}, {"times", c.times}});
    // The keys keep the order in which the transformation is listed. Of the reduced result only
    // the text is taken, without a count of terms as the four lines before it have.
    return {{"sdnf", TransformLineJson(t.sdnf)},
            {"exclusive", TransformLineJson(t.exclusive)},
            {"substituted", TransformLineJson(t.substituted)},
            {"expanded", TransformLineJson(t.expanded)},
            {"counts", counts},
            {"polynomial", t.reduced.text}};
}

Json BlakeJson(const TBlakeSolution& b) {
    Json rounds = Json::array();
    for (const auto& r : b.rounds) {
        Json added = Json::array();
        // The inner list after "from" holds two plain strings, not key and value pairs, so the
        // JSON library makes an array of it: the two cubes the new one came from.
        for (const auto& c : r.added)
            added.push_back({{"cube", c.term.Text()}, {"from", {c.left.Text(), c.right.Text()}}});
        rounds.push_back({{"added", added}, {"absorbed", CubeTexts(r.absorbed)}, {"terms", CubeTexts(r.terms)}});
    }
    return {{"start", CubeTexts(b.start)}, {"rounds", rounds}, {"primes", CubeTexts(b.primes)}};
}

Json NelsonJson(const TNelsonSolution& nelson) {
    Json steps = Json::array();
    for (const auto& step : nelson.steps)
        steps.push_back({{"expanded", step.expanded},
                         {"multiplied", CubeTexts(step.multiplied)},
                         {"products", CubeTexts(step.products)}});
    return {{"clauses", CubeTexts(nelson.clauses)}, {"steps", steps}, {"primes", CubeTexts(nelson.primes)}};
}

// The сокращённая ДНФ by the other methods, when asked for.
void AddReduced(Json& doc, const TSolution& s) {
    // When neither method was asked for, the key is left out altogether, not set to null. With one
    // of them, only that method's key appears inside.
    if (!s.blake && !s.nelson) return;
    Json reduced;
    if (s.blake) reduced["blake"] = BlakeJson(*s.blake);
    if (s.nelson) reduced["nelson"] = NelsonJson(*s.nelson);
    doc["reduced"] = std::move(reduced);
}

const char* GateKindName(TGateKind kind) {
    switch (kind) {
        case TGateKind::Not: return "not";
        case TGateKind::And: return "and";
        case TGateKind::Or: return "or";
        case TGateKind::Xor: return "xor";
        case TGateKind::Implies: return "implies";
        case TGateKind::Equiv: return "equiv";
        case TGateKind::Nand: return "nand";
        case TGateKind::Nor: return "nor";
        // Kinds that are not operations end here; CircuitJson does not reach it for them, since it
        // skips nodes that are not gates.
        default: return "";
    }
}

// There is no default case, so a compiler that checks switches over enums can point out a form
// added without a key. The return after the switch serves values outside the enum.
const char* CircuitFormKey(TCircuitForm form) {
    switch (form) {
        case TCircuitForm::Dnf: return "dnf";
        case TCircuitForm::Cnf: return "cnf";
        case TCircuitForm::Zhegalkin: return "zhegalkin";
        case TCircuitForm::Formula: return "formula";
        case TCircuitForm::Basis: return "basis";
    }
    return "";
}

// The gates in topological order, each named as the listing names it (y1,
// y2, …), reading inputs by their names, constants as "0" and "1".
Json CircuitJson(const TCircuitSolution& c, const std::vector<int>& names) {
    const TCircuit& circuit = c.circuit;
    const std::vector<int> depth = circuit.Depths();
    // Filled in as the nodes are visited. A gate looks up its inputs here, so each input must come
    // earlier in the list; otherwise its name would still be empty.
    std::vector<std::string> name(circuit.nodes.size());
    Json gates = Json::array();
    int k = 0;
    for (size_t i = 0; i < circuit.nodes.size(); ++i) {
        const TCircuitNode& g = circuit.nodes[i];
        if (!g.IsGate()) {
            // Inputs and constants get their label with the variables renumbered through names, so
            // a restricted function shows its original numbers. They do not advance k: for the
            // nodes x1, x2, And, Not the gates are y1 and y2.
            name[i] = RenamedVariables(GateLabel(circuit, static_cast<int32_t>(i)), names);
            continue;
        }
        name[i] = "y" + std::to_string(++k);
        Json inputs = Json::array();
        for (int32_t in : g.inputs) inputs.push_back(name[static_cast<size_t>(in)]);
        gates.push_back({{"name", name[i]}, {"kind", GateKindName(g.kind)}, {"inputs", inputs}, {"depth", depth[i]}});
    }
    // The output need not be a gate. For a function equal to x1 the list of gates can be empty and
    // the output is "x1".
    return {{"form", CircuitFormKey(c.form)},
            {"elements", circuit.Elements()},
            {"depth", circuit.Depth()},
            {"gates", gates},
            {"output", name[static_cast<size_t>(circuit.output)]}};
}

const char* ExpressFormKey(TExpressForm form) {
    switch (form) {
        case TExpressForm::MinimalDnf: return "dnf";
        case TExpressForm::MinimalCnf: return "cnf";
        case TExpressForm::Zhegalkin: return "zhegalkin";
    }
    return "";
}

}  // namespace

Json ExpressionJson(const TExpression& e, std::optional<TBasis> basis, const std::vector<std::string>& system) {
    Json doc;
    doc["formula"] = e.formula;
    doc["text"] = e.text;
    doc["elements"] = e.circuit.Elements();
    doc["depth"] = e.circuit.Depth();
    // Exactly one of the two keys is written, and the basis wins when it is given. A caller that
    // passes neither gets an empty system array.
    if (basis) doc["basis"] = std::string(BasisInfo(*basis).name);
    else doc["system"] = system;
    doc["form"] = ExpressFormKey(e.form);
    doc["form_text"] = e.formText;
    doc["steps"] = e.steps;
    return doc;
}

// Has three ways out. A refusal ends the object after the columns, a function that is not total
// gets null for the sections that need one, and otherwise everything is written. Keys common to
// the last two are added in both branches, so a new section has to be added to each.
std::string SolutionJson(const TSolution& s) {
    Json doc;
    doc["variables"] = s.variables;
    // A restricted function's variables by their original numbers.
    if (!s.names.empty()) doc["variable_numbers"] = s.names;
    Json columns = Json::array();
    for (const TSolutionColumn& c : s.columns) columns.push_back({{"label", c.label}, {"values", c.values}});
    doc["columns"] = std::move(columns);
    if (s.refusal) {
        doc["refusal"] = *s.refusal;
        // Bytes that are not valid UTF-8 are replaced instead of making dump throw, and Cyrillic
        // is left unescaped. The other returns do the same.
        return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    doc["vector"] = s.vector;
    const bool partial = !s.unspecified.empty();
    if (partial) doc["unspecified"] = RowNumbers(s.unspecified);
    doc["sdnf"] = PerfectJson(s.sdnf);
    doc["sknf"] = PerfectJson(s.sknf);
    if (s.totalOnly) {
        // These need a total function: the sentence says why.
        doc["total_only"] = *s.totalOnly;
        // Explicit nulls keep these keys in the object, so a reader finds them whether or not the
        // function is total.
        doc["zhegalkin"] = nullptr;
        doc["post"] = nullptr;
        doc["variables_check"] = nullptr;
        doc["quine"] = {{"dnf", QuineJson(s.dnf, true)}, {"cnf", QuineJson(s.cnf, true)}};
        AddDualAndDecomposition(doc, s);
        if (s.express) doc["express"] = ExpressionJson(s.express->expression, s.express->basis);
        if (s.circuit) doc["circuit"] = CircuitJson(*s.circuit, s.names);
        AddReduced(doc, s);
        return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    Json terms = Json::array();
    for (const auto& m : s.zhegalkin.monomials) terms.push_back(m.term);
    doc["zhegalkin"] = {{"triangle", s.zhegalkin.lines}, {"terms", terms}};
    // Added to the object assigned just above, so these two lines must follow that assignment,
    // which would otherwise overwrite them.
    if (s.coefficients) doc["zhegalkin"]["coefficients"] = CoefficientsJson(*s.coefficients);
    if (s.transform) doc["zhegalkin"]["transform"] = TransformJson(*s.transform);
    Json post;
    AddPostClasses(post, s.post);
    doc["post"] = std::move(post);
    Json vars = Json::array();
    for (const TVariableWitness& v : s.variablesCheck)
        vars.push_back({{"variable", v.variable}, {"dummy", v.dummy}, {"rows", RowNumbers(v.rows)}});
    doc["variables_check"] = std::move(vars);
    doc["quine"] = {{"dnf", QuineJson(s.dnf, partial)}, {"cnf", QuineJson(s.cnf, partial)}};
    AddDualAndDecomposition(doc, s);
    if (s.express) doc["express"] = ExpressionJson(s.express->expression, s.express->basis);
    if (s.circuit) doc["circuit"] = CircuitJson(*s.circuit, s.names);
    AddReduced(doc, s);
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string PostSystemJson(const TPostSystem& system, const std::vector<std::string>& names) {
    Json functions = Json::array();
    for (size_t i = 0; i < system.functions.size(); ++i) {
        Json f;
        // A missing name falls back to the position: two functions with the single name "g" are
        // listed as "g" and "f2".
        f["name"] = i < names.size() ? names[i] : "f" + std::to_string(i + 1);
        AddPostClasses(f, system.functions[i]);
        functions.push_back(std::move(f));
    }
    Json doc;
    doc["functions"] = std::move(functions);
    doc["complete"] = system.complete;
    doc["classes"] = system.containingClasses;
    // The bases by the functions' numbers, counted from 1 as the system is given.
    Json bases = Json::array();
    for (const std::vector<size_t>& basis : system.bases) {
        Json numbers = Json::array();
        for (size_t i : basis) numbers.push_back(i + 1);
        bases.push_back(std::move(numbers));
    }
    doc["bases"] = std::move(bases);
    doc["all_bases"] = system.allBases;
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace truth::cli
