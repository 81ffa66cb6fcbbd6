// TKarnaughMap: the core's Karnaugh model (function/Karnaugh.h) drawn: rows
// and columns in Gray-code order, each term of a minimal DNF (or CNF)
// outlined around its ones (zeros) in its colour and line style. A group
// that wraps around an edge is drawn as pieces left open towards that edge;
// a mirror axis is drawn dashed.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "function/Karnaugh.h"
#include "minimize/Minimize.h"

namespace truth::ui {

class TKarnaughMap : public QWidget {
public:
    using TPiece = TMapPiece;
    /// A group of the model in Qt's terms.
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
    /// A model built by KarnaughModel: of a partly defined function, or
    /// with the variables named by their original numbers.
    explicit TKarnaughMap(TKarnaughModel model, QWidget* parent = nullptr);
    bool Cnf() const { return model_.cnf; }

    const TKarnaughModel& Model() const { return model_; }
    const TKarnaughLayout& Layout() const { return model_.layout; }
    /// The value shown in map cell (r, c).
    bool CellValue(size_t r, size_t c) const { return model_.Value(r, c); }
    const std::vector<TGroup>& Groups() const { return groups_; }

    /// Writes the variables' numbers as subscripts (x₁₂), in the corner and
    /// the legend, as the solution's document writes them.
    void UseSubscripts();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CellRect(int r, int c) const;
    int LegendHeight(int width) const;
    QString Names(const std::string& text) const;

    TKarnaughModel model_;
    std::vector<TGroup> groups_;
    bool subscripts_ = false;
};

}  // namespace truth::ui
