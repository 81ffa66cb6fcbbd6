// TKarnaughMap: a drawn Karnaugh map of a function of up to six variables,
// rows and columns in Gray-code order, each term of a minimal DNF (or CNF)
// outlined around its ones (zeros) in its own colour and line style. A group
// that wraps around an edge is drawn as pieces left open towards that edge;
// with three variables on an axis its middle, about which cells mirrored are
// adjacent too, is drawn dashed.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <vector>

#include "function/Karnaugh.h"
#include "minimize/Minimize.h"

namespace truth::ui {

class TKarnaughMap : public QWidget {
public:
    /// One rectangle of map cells [left, right] x [top, bottom], and which of
    /// its sides continue across the map's edge.
    struct TPiece {
        int top = 0, bottom = 0, left = 0, right = 0;
        bool openTop = false, openBottom = false, openLeft = false, openRight = false;
    };
    /// The cells of one term, as rectangles of adjacent cells.
    struct TGroup {
        TTerm term;
        QString text;  ///< the term in course notation
        QColor color;
        Qt::PenStyle style = Qt::SolidLine;  ///< with the colour, tells the group apart
        std::vector<TPiece> pieces;
    };

    /// `f` has at most six variables; `form` is its minimal DNF (groups of
    /// ones) or CNF (groups of zeros).
    TKarnaughMap(const TBitFunction& f, const TMinimalForm& form, QWidget* parent = nullptr);
    bool Cnf() const { return cnf_; }

    const TKarnaughLayout& Layout() const { return layout_; }
    /// The value shown in map cell (r, c).
    bool CellValue(size_t r, size_t c) const;
    const std::vector<TGroup>& Groups() const { return groups_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CellRect(int r, int c) const;
    int LegendHeight(int width) const;

    TKarnaughLayout layout_;
    bool cnf_ = false;
    std::vector<uint8_t> values_;  ///< by map cell, row-major
    std::vector<TGroup> groups_;
};

/// The runs of consecutive set positions of `covered` (one axis of a map),
/// as [first, last] pairs; positions past the end do not join the start.
std::vector<std::pair<int, int>> AxisRuns(const std::vector<bool>& covered);

}  // namespace truth::ui
