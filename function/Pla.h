// Berkeley PLA files, as Espresso reads and writes them: a function of
// several outputs over the same inputs, each output partly defined. The text
// is read here (the reading of a file from disk is the caller's) into one
// model, TPla; a cover of PLA rows is written back as Espresso prints it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "function/MinimalForm.h"
#include "function/Partial.h"

namespace truth {

/// How the output parts of a PLA's rows are read (`.type`): which sets they
/// give, the rest following from them.
enum class TPlaType {
    F,    ///< 1 is ON; the rest is OFF
    Fd,   ///< 1 is ON, - is DC; the rest is OFF (Espresso's default)
    Fr,   ///< 1 is ON, 0 is OFF; the rest is DC
    Fdr,  ///< 1 is ON, 0 is OFF, - is DC; the rest is DC too
};

/// The most outputs a PLA may have, and the most output rows of all its
/// outputs together (2^N for each of them), so that its bit vectors stay
/// within a few hundred megabytes.
inline constexpr int kMaxPlaOutputs = 1024;
inline constexpr int64_t kMaxPlaOutputRows = int64_t{1} << 30;
/// The longest line of a PLA file, in bytes.
inline constexpr size_t kMaxPlaLine = size_t{1} << 16;
/// The most bytes of comments a PLA keeps to write back; later ones are
/// read past and not kept.
inline constexpr size_t kMaxPlaComments = size_t{1} << 16;
/// The most words of 64 table rows the rows of a PLA may reach altogether
/// (each row's cube in each output it sets), so that reading stays within
/// seconds; a cube inside one read before in the same set costs nothing.
inline constexpr int64_t kMaxPlaCubeWords = int64_t{1} << 31;

/// A PLA as a function: N inputs (x1 the first column of the input part) and
/// M outputs, each a partly defined function: its ON set, and as specified
/// the ON and OFF sets. A row in the DC set of an output is unspecified there.
struct TPla {
    int inputs = 0;
    TPlaType type = TPlaType::Fd;
    std::vector<std::string> inputNames;   ///< `.ilb`, empty when not given
    std::vector<std::string> outputNames;  ///< `.ob`, empty when not given
    /// The comment lines before `.e`, from their `#`, trailing blanks cut,
    /// as Espresso writes them back at the top (up to kMaxPlaComments).
    std::vector<std::string> comments;
    std::vector<TPartialFunction> outputs;

    int Outputs() const { return static_cast<int>(outputs.size()); }
    /// The name of output `j` (from 0): its `.ob` name, else f1, f2, ...
    std::string OutputName(int j) const;
};

/// Reads a PLA text given in blocks, line by line, without keeping the
/// lines: the rows go into the outputs' bit vectors as they come. Errors are
/// TruthError naming the line and column (from 1), e.g. "строка 7, столбец 3:
/// ожидался 0, 1 или -". `.i`, `.o` and `.type` must come before the first
/// row (`.ilb` and `.ob` may follow it); `.p` is not checked against the rows (as
/// in Espresso, which ignores it); `.e` or `.end` ends the text, and so may
/// its end. A row that puts the same minterm of an output in the ON and the
/// OFF set is an error naming that row's line.
class TPlaReader {
public:
    TPlaReader();
    ~TPlaReader();
    TPlaReader(const TPlaReader&) = delete;
    TPlaReader& operator=(const TPlaReader&) = delete;

    /// Takes the next block; false once `.e` was read (nothing more is wanted).
    bool Take(std::string_view block);
    /// The PLA read, after the last block.
    TPla Finish();

private:
    struct TState;
    TState* state_;
};

/// The whole text at once.
TPla ReadPla(std::string_view text);

/// A row of a PLA cover: its input part as a product of literals and the
/// outputs it feeds.
struct TPlaRow {
    TTerm term;
    std::vector<bool> outputs;
};

/// A cover of every output of a PLA by rows. Minimised output by output,
/// exact and gap are per output, as for a TMinimalForm of it (gap in
/// literals). Minimised as a whole (`joint`), the proof is of the whole
/// cover: jointExact when no cover has fewer rows, nor as many rows and fewer
/// literals; else jointGap, at most how many rows above the fewest (-1:
/// unknown); exact and gap per output are then false and -1.
struct TPlaCover {
    int inputs = 0;
    std::vector<TPlaRow> rows;
    std::vector<bool> exact;
    std::vector<int64_t> gap;
    bool joint = false;
    bool jointExact = false;
    int64_t jointGap = -1;

    int Outputs() const { return static_cast<int>(exact.size()); }
    /// Literals as Espresso counts them: the inputs fixed in each row's input
    /// part and the 1s of its output part.
    int64_t InputLiterals() const;
    int64_t OutputLiterals() const;
};

/// What a joint cover's proof says: proven minimal, or at most how many rows
/// above the minimum.
std::string PlaProofText(const TPlaCover& cover);

/// The minimal DNF output `j` has in the cover: the terms of the rows
/// feeding it, in the order minimal forms are written.
TMinimalForm PlaOutputForm(const TPlaCover& cover, int j);

/// The cover in Espresso's output format: the comments of `names`, `.i`,
/// `.o`, `.ilb` and `.ob` when `names` has them, `.p`, the rows
/// ("input-part output-part") and `.e`.
/// Without `off`, `.type f` rows (1 and 0 in the output part). With `off` (a
/// cover of the OFF sets), `.type fr`: the rows of `on` with 1 and ~, then
/// those of `off` with 0 and ~.
std::string PlaText(const TPla& names, const TPlaCover& on, const TPlaCover* off = nullptr);

/// The input part of row `row` of a table of n variables, fully specified
/// ("0101", x1 first).
std::string PlaInputPart(int n, int64_t row);

/// Where two PLAs differ: the first output (from 0), and in it the first row
/// that both specify with different values.
struct TPlaDifference {
    int output = 0;
    int64_t row = 0;
    bool first = false, second = false;  ///< the values there
};

/// Whether a and b give the same values on every row of every output that
/// both specify. Throws TruthError when their .i or .o differ.
std::optional<TPlaDifference> ComparePla(const TPla& a, const TPla& b);

}  // namespace truth
