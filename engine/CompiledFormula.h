// A formula compiled over a filled table: the one step from the formula's
// text to a program and the bit of the row number each variable reads, with
// its checks in their order. The evaluator (ComputeResults) and the function
// toolkit (FormulaFunction) both start here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/FormulaProgram.h"
#include "engine/Progress.h"
#include "engine/TextGrid.h"

namespace truth {

struct TCompiledFormula {
    TFormulaTemplate templ;
    TFormulaProgram program;
    /// The bit of the row number that program.Variables()[i] reads, for the
    /// variables before the first whose column is not one of binary rows.
    std::vector<int> inputBits;
    /// Every variable reads a column of binary rows (the normal case): the
    /// program and inputBits compute every row.
    bool binaryRows = false;

    /// The first variable whose column is not one of binary rows, or null.
    const TVariableUse* FirstUnread() const { return binaryRows ? nullptr : &program.Variables()[inputBits.size()]; }
};

/// Compiles `formula` over the assignment grid `assignments` of `rows` rows:
/// MakeTemplate, CheckTemplate (throwing its FormulaError), Compile, and the
/// binary-rows bit of each variable's column. When every variable reads
/// binary rows, every row reaches the program's error, so it is thrown here;
/// otherwise it stays in program.Error() for the caller's rows.
TCompiledFormula CompileOverTable(std::string_view formula, const TTextGrid& assignments, int32_t rows);

/// The words of the program's slot 0 (its one computed character) over rows
/// [0, rows), 64 rows to a word, on every core, for a formula compiled over
/// binary rows (`binaryRows`). A stop asked through `progress` throws
/// TCancelled once every thread has stopped.
std::vector<uint64_t> SlotWords(const TCompiledFormula& compiled, int64_t rows, TProgress* progress = nullptr);

}  // namespace truth
