// The picture of a circuit (function/CircuitLayout.h) as SVG and as TikZ,
// the same the HTML and LaTeX documents draw, for a front end that prints
// the picture alone.
#pragma once

#include <string>

#include "function/CircuitLayout.h"

namespace truth {

/// An <svg> element, its size that of the layout.
std::string CircuitSvg(const TCircuitLayout& layout);
/// A tikzpicture (the tikz package), scaled to fit a printed page.
std::string CircuitTikz(const TCircuitLayout& layout);

}  // namespace truth
