/*
 * Reads PLA tables for the command line and prints what the library makes of them. A PLA comes in
 * block by block from a file or standard input, and a failure on the way is reworded to name its
 * source. The printing side takes parsed PLAs, lets the library derive forms or find a difference,
 * and writes the result either as one JSON object or as Russian text. Nothing is kept between
 * calls.
 */
#include "cli/PlaOutput.h"

#include <nlohmann/json.hpp>

#include "cli/FileErrors.h"
#include "engine/TruthError.h"
#include "files/InputFile.h"
#include "function/MinimalForm.h"
#include "function/Texts.h"

namespace truth::cli {

namespace {

using Json = nlohmann::ordered_json;

// Non-ASCII text stays readable because the third argument is false. Names taken from a PLA may
// hold bytes that are not valid UTF-8; the replace handler writes U+FFFD for them, where the
// default one would throw.
std::string Dump(const Json& doc) { return doc.dump(2, ' ', false, Json::error_handler_t::replace); }

}  // namespace

TPla ReadPlaArgument(const std::string& path) {
    const bool standardInput = path == "-";
    const std::string source = standardInput ? "PLA со стандартного ввода" : "PLA «" + path + "»";
    TPlaReader reader;
    const TTakeBlock take = [&reader](std::string_view block) { return reader.Take(block); };
    try {
        if (standardInput) ReadStandardInputBlocks(take);
        else ReadFileBlocks(path, take);
        return reader.Finish();
    } catch (const InOutError& e) {
        throw TruthError("Не удалось прочитать " + source + ": " +
                         FileErrorReason(e, standardInput ? "/dev/stdin" : path));
    } catch (const TCancelled&) {
        // Cancellation and lack of memory leave with their own types, so these handlers must stay
        // above the general one, which turns whatever it catches into a new TruthError.
        throw;
    } catch (const OutOfMemoryError&) {
        throw;
    } catch (const TruthError& e) {
        const std::string what = e.what();
        // A message that opens with a position is joined by a comma, giving "PLA «a.pla», строка
        // 3..."; any other follows a colon.
        throw TruthError(source + (what.starts_with("строка ") ? ", " : ": ") + what);
    }
}

void PrintPlaForms(std::ostream& out, const TPla& pla, const TPlaCover& cover, bool json) {
    const int64_t inputLiterals = cover.InputLiterals(), outputLiterals = cover.OutputLiterals();
    if (json) {
        Json doc;
        doc["inputs"] = cover.inputs;
        doc["input_names"] = pla.inputNames;
        Json outputs = Json::array();
        for (int j = 0; j < cover.Outputs(); ++j) {
            const TMinimalForm form = PlaOutputForm(cover, j);
            Json one;
            one["name"] = pla.OutputName(j);
            one["terms"] = form.terms.size();
            one["literals"] = form.literals;
            // In a joint cover the rows are minimised for all outputs together, so the proof
            // belongs to the whole and is written once after the loop. A negative gap means that
            // no bound is known and becomes null.
            if (!cover.joint) {
                one["exact"] = form.exact;
                if (!form.exact) one["gap"] = form.gap >= 0 ? Json(form.gap) : Json(nullptr);
            }
            one["text"] = MinimalFormText(form, TNotation::Course);
            one["formula"] = MinimalFormText(form, TNotation::Formula);
            outputs.push_back(std::move(one));
        }
        doc["outputs"] = std::move(outputs);
        doc["products"] = cover.rows.size();
        doc["literals"] = inputLiterals + outputLiterals;
        // Of the whole cover: proven minimal, and when not, the gap in rows.
        if (cover.joint) {
            doc["exact"] = cover.jointExact;
            if (!cover.jointExact) doc["gap"] = cover.jointGap >= 0 ? Json(cover.jointGap) : Json(nullptr);
        }
        out << Dump(doc) << "\n";
        return;
    }
    // The forms speak of x1, x2 and so on, so this legend ties the numbers to the names in the
    // file.
    if (!pla.inputNames.empty()) {
        out << "Входы:";
        for (size_t i = 0; i < pla.inputNames.size(); ++i)
            out << (i ? ", x" : " x") << i + 1 << " — " << pla.inputNames[i];
        out << "\n";
    }
    for (int j = 0; j < cover.Outputs(); ++j) {
        const TMinimalForm form = PlaOutputForm(cover, j);
        out << pla.OutputName(j) << (form.exact || cover.joint ? "" : " (минимальность не доказана)") << ": "
            << MinimalFormText(form, TNotation::Course) << "\n"
            << "Конъюнкций: " << form.terms.size() << ", литералов: " << form.literals << "\n";
        if (!form.exact && form.gap >= 0) out << GapText(form.gap) << "\n";
    }
    out << "Строк PLA: " << cover.rows.size() << ", литералов: " << inputLiterals + outputLiterals
        << " (во входной части " << inputLiterals << ", в выходной " << outputLiterals << ")\n";
    if (cover.joint) out << PlaProofText(cover) << "\n";
}

void PrintPlaComparison(std::ostream& out, const TPla& a, const TPla& b, bool json) {
    const std::optional<TPlaDifference> d = ComparePla(a, b);
    if (json) {
        Json doc;
        // An empty difference means equivalence. The other keys are then null instead of absent,
        // so the object has the same shape either way.
        doc["equivalent"] = !d;
        doc["output"] = d ? Json(d->output + 1) : Json(nullptr);
        doc["name"] = d ? Json(a.OutputName(d->output)) : Json(nullptr);
        doc["row"] = d ? Json(d->row + 1) : Json(nullptr);
        doc["input"] = d ? Json(PlaInputPart(a.inputs, d->row)) : Json(nullptr);
        // int{} makes the value a JSON number even if a bool holds it.
        doc["first"] = d ? Json(int{d->first}) : Json(nullptr);
        doc["second"] = d ? Json(int{d->second}) : Json(nullptr);
        out << Dump(doc) << "\n";
        return;
    }
    if (!d) {
        out << "PLA равносильны: все выходы совпадают во всех строках, определённых в обоих\n";
        return;
    }
    out << "PLA не равносильны: выход " << a.OutputName(d->output) << " (номер " << d->output + 1 << ") на входе "
        << PlaInputPart(a.inputs, d->row) << " (строка таблицы " << d->row + 1 << ") в первом " << d->first
        << ", во втором — " << d->second << "\n";
}

}  // namespace truth::cli
