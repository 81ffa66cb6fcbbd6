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
    /// The node whose value each wire carries.
    std::vector<int32_t> wireNodes;
    std::vector<TCircuitPoint> dots;
    /// Where the output's wire ends; the label "f" stands right of it.
    TCircuitPoint output;
    /// Whether the picture is small enough to read (see kMaxCircuitPicture).
    bool fits = true;
};

/// The largest picture drawn, in pixels each way; past it a document gives
/// the listing alone.
inline constexpr double kMaxCircuitPicture = 1600;

/// The sizes a layout is made of: pixels for the pictures, or character
/// cells for the text drawing (`grid`: every place a whole cell).
struct TCircuitMetrics {
    double pitch;       ///< between two pins of a gate; a gate is as tall as its pins (at least two)
    double gap;         ///< between two boxes of a column
    double lane;        ///< between two vertical lanes of a channel
    double minChannel;  ///< the least room between two columns
    double gateWidth, inputWidth, inputHeight;
    double margin, outputRun, labelRoom;  ///< round the picture; the output's run; room for "f"
    bool grid;
};
inline constexpr TCircuitMetrics kPixelMetrics{18, 14, 10, 36, 40, 34, 27, 16, 24, 12, false};
/// A gate five characters wide, two rows a pin; inputs four wide ("x16 ").
inline constexpr TCircuitMetrics kTextMetrics{2, 1, 2, 4, 5, 4, 2, 0, 2, 2, true};

TCircuitLayout LayoutCircuit(const TCircuit& circuit);
TCircuitLayout LayoutCircuit(const TCircuit& circuit, const TCircuitMetrics& metrics);

/// A layout made with kTextMetrics drawn in characters, a string a line
/// (UTF-8): the gates as boxes of box-drawing lines with their sign and
/// number ("y3") in them, an input's label left of its wire, "f" after
/// the output. Wires branch at ┬ ┴ ├ ┤ (● where four ways meet) and cross
/// at ┼ without a connection. Empty when two wires would run along one
/// line, which the drawing could not tell apart.
std::vector<std::string> CircuitTextDrawing(const TCircuitLayout& layout);

/// The gates as lines "y3 = y1 ∧ x2" in topological order (y1 first), the
/// output last "f = y5", with each gate's depth beside it.
struct TCircuitLine {
    std::string name;     ///< "y3", or "f" for the output line
    std::string formula;  ///< "y1 ∧ x2", "¬x1"
    int depth = 0;
};
std::vector<TCircuitLine> CircuitListing(const TCircuit& circuit);

}  // namespace truth
