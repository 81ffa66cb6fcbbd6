/*
 * Reads the function a command works on from one of three sources: N with a formula, a table file,
 * or a vector of values. AddOptions must run first, since ByFormula and Read look at the option
 * pointers it sets. Read then picks the source and brings it to a TPartialFunction, so that
 * callers need not know where it came from. Long vectors from a file or standard input pass
 * through TVectorText block by block, which drops blanks and stops early on a wrong character or
 * too much input.
 */
#include "cli/FunctionSource.h"

#include <algorithm>
#include <bit>

#include "cli/Cli.h"
#include "cli/FileErrors.h"
#include "engine/Cp1251.h"
#include "engine/IntConvert.h"
#include "engine/TruthWorkspace.h"
#include "files/InputFile.h"
#include "files/TableFile.h"
#include "function/Report.h"

namespace truth::cli {

namespace {

// 0 and 1, and - or * for an unspecified row.
bool IsValueChar(char c) { return c == '0' || c == '1' || c == '-' || c == '*'; }

}  // namespace

// The filled workspace is thrown away; only the check matters, and a bad N leaves by exception.
int ReadVariableCount(const std::string& text) {
    const int32_t n = StrToInt(Utf8ToCp1251(text));
    TTruthWorkspace ws;
    FillTable(ws, n);  // checks N as the table command does
    return n;
}

// Returns true to ask for more input and false once a wrong character is complete. State lasts
// between calls, so a run of values or a UTF-8 character may be split across two blocks.
bool TVectorText::Take(std::string_view block) {
    // Past the byte limit, the part within it still counts: a character that
    // is not a value there is the error to report.
    const bool overLimit = block.size() > maxBytes_ - bytes_;
    // Cutting the block keeps bytes_ at or below maxBytes_, so the unsigned subtraction cannot
    // wrap on the next call.
    if (overLimit) block = block.substr(0, maxBytes_ - bytes_);
    bytes_ += block.size();
    for (size_t i = 0; i < block.size();) {
        const char c = block[i];
        const auto byte = static_cast<unsigned char>(c);
        if (badCharacter_) {
            // The whole UTF-8 character goes into the message, as VectorFunction prints it.
            if ((byte & 0xC0) != 0x80) return false;
            values_ += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < block.size() && IsValueChar(block[end])) ++end;
        if (end > i) {
            // The test compares with the room left instead of adding first, and it comes before
            // the append, so values beyond the limit are never stored.
            if (end - i > maxValues_ - values_.size())
                throw TruthError("Вектор значений длиннее самого длинного: больше " + std::to_string(maxValues_) +
                                 " значений; чтение остановлено");
            // Capacity in powers of two up to the longest vector, never twice that.
            if (values_.capacity() - values_.size() < end - i)
                values_.reserve(std::min<uint64_t>(std::bit_ceil(values_.size() + (end - i)), maxValues_ + 8));
            // The whole run is appended at once. With 5 values held and 4 to add, a reallocation
            // asks for bit_ceil(9) = 16 places.
            values_.append(block.data() + i, end - i);
            i = end;
            continue;
        }
        ++i;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') continue;
        values_ += c;
        // A byte from 0xC0 up starts a multibyte UTF-8 character, so reading goes on for its
        // continuation bytes, perhaps into the next block. Any other wrong byte is complete by
        // itself and ends the reading at once.
        badCharacter_ = byte >= 0xC0;
        if (!badCharacter_) return false;
    }
    if (overLimit)
        throw TruthError("Во входе вектора значений больше " + std::to_string(maxBytes_) +
                         " байт — длиннее самого длинного вектора с пробелами; чтение остановлено");
    return true;
}

// Text that is neither "-" nor starts with @ is returned untouched, blanks included. A lone "-"
// means standard input here, not a single unspecified value.
std::string VectorArgument(const std::string& text) {
    if (text != "-" && !text.starts_with('@')) return text;
    TVectorText vector;
    const TTakeBlock take = [&vector](std::string_view block) { return vector.Take(block); };
    if (text == "-") {
        try {
            ReadStandardInputBlocks(take);
        } catch (const InOutError& e) {
            throw TruthError("Не удалось прочитать вектор значений со стандартного ввода: " +
                             FileErrorReason(e, "/dev/stdin"));
        }
    } else {
        const std::string name = text.substr(1);
        try {
            ReadFileBlocks(name, take);
        } catch (const InOutError& e) {
            throw TruthError("Не удалось прочитать вектор значений из файла «" + name +
                             "»: " + FileErrorReason(e, name));
        }
    }
    return std::move(vector.Values());
}

void TFunctionSource::AddOptions(CLI::App* cmd) {
    nOpt = cmd->add_option("N", n, VariableCountHelp());
    formulaOpt = cmd->add_option("ФОРМУЛА", formula, FormulaHelp());
    fileOpt = cmd->add_option("--file", file, "Файл таблицы (.tabl); строк в нём — степень двойки")->type_name("ФАЙЛ");
    vectorOpt = cmd->add_option("--vector",
                                vector,
                                "Вектор значений, например 01101011; длина — степень двойки, не меньше 2; - — со "
                                "стандартного ввода, @ФАЙЛ — из файла")
                    ->type_name("ЗНАЧЕНИЯ");
    fileOpt->excludes(vectorOpt);
    notation.Add(cmd);
}

bool TFunctionSource::ByFormula(const char* command) const {
    const bool byFormula = nOpt->count() > 0 || formulaOpt->count() > 0;
    // The sum counts the sources in use and must be exactly 1. A single positional word lands in
    // N, so N without a formula is refused separately.
    if (byFormula + (fileOpt->count() > 0) + (vectorOpt->count() > 0) != 1 || (byFormula && formulaOpt->count() == 0))
        throw CLI::ValidationError(command, "функцию задаёт одно из трёх: N и ФОРМУЛА, --file или --vector");
    return byFormula;
}

TPartialFunction TFunctionSource::Read(const char* command, TProgress* progress, std::ostream& err) const {
    const bool byFormula = ByFormula(command);
    if (vectorOpt->count() > 0) return PartialVectorFunction(VectorArgument(vector));
    if (!byFormula) {
        TTruthWorkspace ws;
        // Opening the file and reading its column each report as one of two equal stages of the
        // same progress.
        TStageProgress opening(progress, 0, 1, 2), reading(progress, 1, 2, 2);
        try {
            OpenTableFile(file, ws, opening.Get());
        } catch (const InOutError& e) {
            throw ReadFileError(e, file);
        }
        // All rows of the first result column are taken, and they may include unspecified ones,
        // hence the partial function.
        return TPartialFunction(ColumnFunction(ws.StringGrid2, 0, ws.StringGrid2.RowCount(), reading.Get()));
    }
    // N is checked before the formula is converted, because the conversion lets an N below 1 pass.
    const int count = ReadVariableCount(n);
    return TPartialFunction(FormulaFunction(count, notation.ProgramFormula(formula, count, err), progress));
}

}  // namespace truth::cli
