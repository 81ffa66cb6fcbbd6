/*
 * Draws a Karnaugh model as a widget of fixed size: the names in the corner, the code labels, the
 * cells, the mirror axes, the group outlines and a legend. The constructor converts the model's
 * groups to Qt values once, and painting reads them from there. The size hint and the painting
 * share one geometry computed from the widget's font. The legend is wrapped once to measure it and
 * again to draw it, so the two loops must break lines alike.
 */
#include "ui/KarnaughMap.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace truth::ui {

namespace {

// In pixels. The margin must hold what sticks out of the grid: mirror axes by 6 and open group
// sides by kMargin / 2 = 4.
constexpr int kCell = 40;
constexpr int kMargin = 8;
constexpr int kSwatch = 16;

constexpr Qt::PenStyle PenStyle(TGroupLine line) {
    switch (line) {
        case TGroupLine::Solid: return Qt::SolidLine;
        case TGroupLine::Dash: return Qt::DashLine;
        case TGroupLine::Dot: return Qt::DotLine;
        case TGroupLine::DashDot: return Qt::DashDotLine;
    }
    return Qt::SolidLine;
}

}  // namespace

TKarnaughMap::TKarnaughMap(const TBitFunction& f, const TMinimalForm& form, QWidget* parent)
    : TKarnaughMap(KarnaughModel(f, form), parent) {}

TKarnaughMap::TKarnaughMap(TKarnaughModel model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    for (const TMapGroup& group : model_.groups) {
        const TRgb c = group.colour;
        groups_.push_back({group.term,
                           QString::fromStdString(group.text),
                           QColor(c.red, c.green, c.blue),
                           PenStyle(group.line),
                           group.pieces});
    }
    // The drawing does not scale, so a layout must leave the widget at its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The flag comes first, because Names returns its text unchanged without it. Legend texts are
// rewritten in place, and a second call changes nothing, since no plain digit follows an x any
// more. Subscripts change the text widths, so read sizeHint after this call.
void TKarnaughMap::UseSubscripts() {
    subscripts_ = true;
    for (TGroup& group : groups_) group.text = Names(group.text.toStdString());
    update();
}

// The variables' numbers as subscripts when the map is drawn for a document
// that writes them so: x12 as x₁₂.
QString TKarnaughMap::Names(const std::string& text) const {
    QString s = QString::fromStdString(text);
    if (!subscripts_) return s;
    QString out;
    // True while the last character was an x or a digit of the number after it. In x12 the x sets
    // it, 1 becomes U+2081 and 2 becomes U+2082; a digit after anything else stays plain.
    bool number = false;
    for (const QChar c : s) {
        const bool digit = c >= u'0' && c <= u'9';
        if (number && digit) out += QChar(0x2080 + (c.unicode() - u'0'));
        else out += c;
        number = c == u'x' || (number && digit);
    }
    return out;
}

namespace {

struct TGeometry {
    int labelW, headerH;
};

// With names 20 pixels wide and codes 15, the label column is max(64, 54, 29) = 64; names of 40
// pixels make it 74. The header has room for two text lines, the column names above the row names.
TGeometry MapGeometry(const QFontMetrics& fm, const TKarnaughModel& map) {
    const int rowNames = fm.horizontalAdvance(QString::fromStdString(map.RowNames()));
    // (Subscripts are narrower than digits: the plain names leave room enough.)
    const int rowCodes = fm.horizontalAdvance(QString::fromStdString(map.RowCode(0)));
    // Wide enough that the diagonal passes between the two names in the corner.
    return {std::max({64, rowNames + 34, rowCodes + 14}), 2 * fm.lineSpacing() + 12};
}

}  // namespace

// With labelW 64 and headerH 40, cell (1, 2) starts at x = 8 + 64 + 80 = 152 and y = 8 + 40 + 40 =
// 88.
QRect TKarnaughMap::CellRect(int r, int c) const {
    const TGeometry g = MapGeometry(fontMetrics(), model_);
    return QRect(kMargin + g.labelW + c * kCell, kMargin + g.headerH + r * kCell, kCell, kCell);
}

int TKarnaughMap::LegendHeight(int width) const {
    const QFontMetrics fm = fontMetrics();
    int x = 0, lines = groups_.empty() ? 0 : 1;
    for (const TGroup& group : groups_) {
        const int w = kSwatch + 6 + fm.horizontalAdvance(group.text) + 14;
        // An entry wider than the whole line leaves no empty line before it, because x > 0 keeps
        // the first of a line from wrapping. In a width of 224, three entries of 100 take two
        // lines: 200 fits, 300 does not.
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w;
    }
    return lines * (fm.lineSpacing() + 4);
}

QSize TKarnaughMap::sizeHint() const {
    const TGeometry g = MapGeometry(fontMetrics(), model_);
    const int width = 2 * kMargin + g.labelW + model_.Cols() * kCell;
    const int mapH = g.headerH + model_.Rows() * kCell;
    // The legend wraps within the width the map itself needs; for four columns and labelW 64 that
    // is 16 + 64 + 160 = 240, less the margins 224. Without groups the height is 0 and the gap of
    // 8 goes too.
    const int legend = LegendHeight(width - 2 * kMargin);
    return QSize(width, 2 * kMargin + mapH + (legend ? 8 + legend : 0));
}

void TKarnaughMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    const TGeometry g = MapGeometry(fm, model_);
    const int rows = model_.Rows(), cols = model_.Cols();
    const QRect grid(CellRect(0, 0).topLeft(), CellRect(rows - 1, cols - 1).bottomRight());
    const QColor text = palette().color(QPalette::WindowText);

    // The corner: row variables below the diagonal, column variables above.
    const QRect corner(kMargin, kMargin, g.labelW, g.headerH);
    p.setPen(QPen(text, 1));
    p.drawLine(corner.topLeft(), corner.bottomRight());
    p.drawText(corner.adjusted(4, 2, -4, -2), Qt::AlignRight | Qt::AlignTop, Names(model_.ColNames()));
    p.drawText(corner.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignBottom, Names(model_.RowNames()));

    // Gray-code labels.
    for (int c = 0; c < cols; ++c) {
        const QRect cell = CellRect(0, c);
        p.drawText(QRect(cell.left(), kMargin, kCell, g.headerH - 2),
                   Qt::AlignHCenter | Qt::AlignBottom,
                   QString::fromStdString(model_.ColCode(static_cast<size_t>(c))));
    }
    for (int r = 0; r < rows; ++r) {
        const QRect cell = CellRect(r, 0);
        p.drawText(QRect(kMargin, cell.top(), g.labelW - 6, kCell),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(model_.RowCode(static_cast<size_t>(r))));
    }

    // Cells: the ones (zeros) the form must cover tinted, unspecified ones
    // greyed, values in a larger font.
    QFont valueFont = font();
    // pixelSize() is -1 for a font set in points, which gives the minimum of 12; a font of 11
    // pixels gives 16.
    valueFont.setPixelSize(std::max(12, font().pixelSize() + 5));
    p.setFont(valueFont);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QRect cell = CellRect(r, c);
            const auto row = static_cast<size_t>(r), col = static_cast<size_t>(c);
            const bool free = model_.Unspecified(row, col);
            // The cells the form covers: ones for a DNF, zeros for a CNF.
            const bool covered = !free && CellValue(row, col) != model_.cnf;
            p.fillRect(cell,
                       covered ? QColor(255, 248, 200)
                       : free  ? QColor(236, 236, 236)
                               : palette().color(QPalette::Base));
            p.setPen(covered ? text : free ? QColor(110, 110, 110) : QColor(150, 150, 150));
            p.drawText(cell, Qt::AlignCenter, QString::fromUtf8(model_.CellText(row, col)));
        }
    }
    // Back to the widget's font, which fm measured for the legend. The grid lines come after the
    // cells, whose fills would cover them.
    p.setFont(font());
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int r = 0; r <= rows; ++r)
        p.drawLine(grid.left(), grid.top() + r * kCell, grid.left() + cols * kCell, grid.top() + r * kCell);
    for (int c = 0; c <= cols; ++c)
        p.drawLine(grid.left() + c * kCell, grid.top(), grid.left() + c * kCell, grid.top() + rows * kCell);

    // The mirror axes, about which mirrored cells are neighbours too.
    p.setPen(QPen(text, 2, Qt::DashLine));
    if (model_.colMirror > 0)
        p.drawLine(grid.left() + model_.colMirror * kCell,
                   grid.top() - 6,
                   grid.left() + model_.colMirror * kCell,
                   grid.top() + rows * kCell + 6);
    if (model_.rowMirror > 0)
        p.drawLine(grid.left() - 6,
                   grid.top() + model_.rowMirror * kCell,
                   grid.left() + cols * kCell + 6,
                   grid.top() + model_.rowMirror * kCell);

    // The groups, each a little further inside its cells than the one before,
    // so that outlines of overlapping groups stay apart; all stay near the
    // cells' edges, clear of the digits.
    for (size_t k = 0; k < groups_.size(); ++k) {
        const TGroup& group = groups_[k];
        // Insets run 2, 4, 6, 8 and start again at 2 with the fifth group.
        const qreal inset = 2 + 2 * static_cast<int>(k % 4);
        p.setPen(QPen(group.color, 2.2, group.style));
        p.setBrush(Qt::NoBrush);
        for (const TPiece& piece : group.pieces) {
            const QRectF from = CellRect(piece.top, piece.left), to = CellRect(piece.bottom, piece.right);
            QRectF box(from.topLeft(), QPointF(to.left() + kCell, to.top() + kCell));
            const QRectF outer = box;
            box.adjust(inset, inset, -inset, -inset);
            // An open side is set from the box before its inset, 4 pixels beyond the cells, so the
            // sides next to it run out past the edge and show that the group goes on.
            if (piece.openLeft) box.setLeft(outer.left() - kMargin / 2);
            if (piece.openRight) box.setRight(outer.right() + kMargin / 2);
            if (piece.openTop) box.setTop(outer.top() - kMargin / 2);
            if (piece.openBottom) box.setBottom(outer.bottom() + kMargin / 2);
            if (!piece.openLeft && !piece.openRight && !piece.openTop && !piece.openBottom) {
                p.drawRoundedRect(box, 7, 7);
                continue;
            }
            // A piece of a group that wraps: only its closed sides are drawn.
            if (!piece.openTop) p.drawLine(box.topLeft(), box.topRight());
            if (!piece.openBottom) p.drawLine(box.bottomLeft(), box.bottomRight());
            if (!piece.openLeft) p.drawLine(box.topLeft(), box.bottomLeft());
            if (!piece.openRight) p.drawLine(box.topRight(), box.bottomRight());
        }
    }

    // The legend: each term beside a swatch of its colour.
    int x = kMargin, y = grid.top() + rows * kCell + 8 + kMargin / 2;
    const int right = width() - kMargin;
    for (const TGroup& group : groups_) {
        const int w = kSwatch + 6 + fm.horizontalAdvance(group.text) + 14;
        // The same test as in LegendHeight, shifted by the margin; the lines agree with the
        // reserved height while the widget has the width of its size hint.
        if (x > kMargin && x + w > right) {
            x = kMargin;
            y += fm.lineSpacing() + 4;
        }
        const QRectF swatch(x + 1, y + (fm.lineSpacing() - 10) / 2.0, kSwatch, 10);
        p.setPen(QPen(group.color, 2.2, group.style));
        p.drawRoundedRect(swatch, 3, 3);
        p.setPen(text);
        p.drawText(QRect(x + kSwatch + 6, y, w, fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, group.text);
        x += w;
    }
}

}  // namespace truth::ui
