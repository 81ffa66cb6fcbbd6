// The picture of a circuit in the formats the documents set it in, traced
// from one layout (function/CircuitLayout.h, in pixels): what the solutions
// show, and what a command prints alone. The text drawing is the core's
// (CircuitTextDrawing over a layout in character cells).
#pragma once

#include <string>

#include "function/CircuitLayout.h"

namespace truth {

/// One <svg> element, UTF-8, as large as the layout; the variables with
/// their numbers set as subscripts.
std::string CircuitSvg(const TCircuitLayout& layout);

/// One tikzpicture (the document needs \usepackage{tikz}), pixels set as
/// 0.75 pt, smaller where the picture would be wider than `widthPt` or taller
/// than `heightPt` (by default the text of an A4 page with 2 cm margins).
std::string CircuitTikz(const TCircuitLayout& layout, double widthPt = 460, double heightPt = 640);

}  // namespace truth
