// A solution as a whole document: plain text for a terminal, Markdown,
// LaTeX (a compilable document) and HTML (one standalone page). The command
// line writes these to a file or standard output; the window shows the HTML
// and saves any of them.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "solution/Solution.h"

namespace truth {

enum class TDocumentFormat { Text, Markdown, Latex, Html };

/// The text format's width of a line, and the range it takes.
constexpr size_t kDefaultTextWidth = 80, kMinTextWidth = 40, kMaxTextWidth = 1000;

struct TDocumentOptions {
    /// HTML: the Karnaugh maps as inline SVG; false: as tables, the minimal
    /// DNF's also as <img src="karnaugh.png">, an image the reader supplies
    /// (Qt's rich text shows no SVG).
    bool svgMap = true;
    /// Text: the width of its lines in code points.
    size_t textWidth = kDefaultTextWidth;
};

/// Writes the whole solution in `format`.
void WriteSolution(std::ostream& out, const TSolution& solution, TDocumentFormat format,
                   const TDocumentOptions& options = {});

/// Writes Post's table of a system; `names` gives each function's name
/// (its formula or vector) in the order of system.functions.
void WritePostSystem(std::ostream& out, const TPostSystem& system, const std::vector<std::string>& names,
                     TDocumentFormat format, const TDocumentOptions& options = {});

}  // namespace truth
