// The picture of a circuit of logic gates for the solution window and its
// PDF, traced with QPainter from the layout the documents draw
// (function/CircuitLayout.h).
#pragma once

#include <QImage>

#include "function/CircuitLayout.h"

namespace truth::ui {

/// The layout drawn at `scale` device pixels a pixel of it; null for an
/// empty layout.
QImage CircuitImage(const TCircuitLayout& layout, double scale = 1);

}  // namespace truth::ui
