// The picture of a circuit as geometry, which every drawing (SVG, TikZ, the
// window's painter) only traces: inputs in the left column, each gate in the
// column of its depth, the output on the right. A wire that skips columns
// runs straight through them in a lane of its own; between two columns each
// signal turns in a vertical lane of its own, so wires cross but never
// overlap, and a dot marks where a wire branches. Coordinates in pixels,
// y downwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "function/Circuit.h"

namespace truth {

struct TCircuitBox {
    int32_t node = -1;
    bool gate = false;  ///< false: an input or a constant, drawn as its label
    double x = 0, y = 0, width = 0, height = 0;
    std::string label;  ///< GateLabel
    int number = 0;     ///< a gate's number in the listing (y1, y2, …), 1 first; 0 for the others
};

struct TCircuitPoint {
    double x = 0, y = 0;
};

struct TCircuitLayout {
    double width = 0, height = 0;
    std::vector<TCircuitBox> boxes;
    /// Each a polyline of horizontal and vertical segments.
    std::vector<std::vector<TCircuitPoint>> wires;
    std::vector<TCircuitPoint> dots;
    /// Where the output's wire ends; the label "f" stands right of it.
    TCircuitPoint output;
    /// Whether the picture is small enough to read (see kMaxCircuitPicture).
    bool fits = true;
};

/// The largest picture drawn, in pixels each way; past it a document gives
/// the listing alone.
inline constexpr double kMaxCircuitPicture = 1600;

TCircuitLayout LayoutCircuit(const TCircuit& circuit);

/// The gates as lines "y3 = y1 ∧ x2" in topological order (y1 first), the
/// output last "f = y5", with each gate's depth beside it.
struct TCircuitLine {
    std::string name;     ///< "y3", or "f" for the output line
    std::string formula;  ///< "y1 ∧ x2", "¬x1"
    int depth = 0;
};
std::vector<TCircuitLine> CircuitListing(const TCircuit& circuit);

}  // namespace truth
