#include "ui/KarnaughMap.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "function/Notation.h"

namespace truth::ui {

namespace {

constexpr int kCell = 40;
constexpr int kMargin = 8;
constexpr int kSwatch = 16;

// Eight colours that stay apart; past them the colours come again with
// another line style, and past 32 groups hues a golden angle apart.
constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

Qt::PenStyle GroupStyle(size_t k) { return kStyles[(k / 8) % std::size(kStyles)]; }

QColor GroupColor(size_t k) {
    static const QColor kFirst[] = {QColor(220, 30, 30),
                                    QColor(30, 90, 230),
                                    QColor(20, 150, 40),
                                    QColor(230, 130, 0),
                                    QColor(150, 40, 190),
                                    QColor(0, 150, 160),
                                    QColor(140, 80, 30),
                                    QColor(220, 30, 150)};
    if (k < std::size(kFirst) * std::size(kStyles)) return kFirst[k % std::size(kFirst)];
    return QColor::fromHsv(static_cast<int>((k * 137) % 360), 230, 200);
}

QString BitsText(uint32_t code, int bits) {
    QString text;
    for (int i = bits - 1; i >= 0; --i) text += (code >> i) & 1 ? u'1' : u'0';
    return text;
}

QString VariablesText(int first, int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("x%1").arg(first + i);
    return text;
}

// A term of the minimal form alone, in course notation.
QString TermText(const TTerm& term, bool cnf) {
    std::string text;
    AppendTerm(
        text, cnf ? TFormKind::MinimalCnf : TFormKind::MinimalDnf, TNotation::Course, {term.care, term.positive});
    return QString::fromStdString(text);
}

}  // namespace

std::vector<std::pair<int, int>> AxisRuns(const std::vector<bool>& covered) {
    std::vector<std::pair<int, int>> runs;
    const int size = static_cast<int>(covered.size());
    for (int i = 0; i < size; ++i) {
        if (!covered[static_cast<size_t>(i)]) continue;
        int last = i;
        while (last + 1 < size && covered[static_cast<size_t>(last + 1)]) ++last;
        runs.push_back({i, last});
        i = last;
    }
    return runs;
}

TKarnaughMap::TKarnaughMap(const TBitFunction& f, const TMinimalForm& form, QWidget* parent)
    : QWidget(parent), layout_(KarnaughLayout(f.Variables())), cnf_(form.cnf) {
    const size_t rows = layout_.rowCodes.size(), cols = layout_.colCodes.size();
    const int n = f.Variables();
    values_.resize(rows * cols);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) values_[r * cols + c] = f.At(layout_.TableRow(r, c));

    for (const TTerm& term : form.terms) {
        TGroup group;
        group.term = term;
        group.text = TermText(term, cnf_);
        group.color = GroupColor(groups_.size());
        group.style = GroupStyle(groups_.size());
        // A term is a subcube: its cells are the product of the rows and the
        // columns it touches.
        std::vector<bool> rowSet(rows), colSet(cols);
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < cols; ++c)
                if (term.Covers(n, layout_.TableRow(r, c), cnf_)) rowSet[r] = colSet[c] = true;
        const auto rowRuns = AxisRuns(rowSet), colRuns = AxisRuns(colSet);
        for (const auto& [top, bottom] : rowRuns) {
            for (const auto& [left, right] : colRuns) {
                TPiece piece{top, bottom, left, right};
                // Open towards an edge when the group goes on at the opposite edge.
                const bool wholeRows = top == 0 && bottom == static_cast<int>(rows) - 1;
                const bool wholeCols = left == 0 && right == static_cast<int>(cols) - 1;
                piece.openTop = !wholeRows && top == 0 && rowSet.back();
                piece.openBottom = !wholeRows && bottom == static_cast<int>(rows) - 1 && rowSet.front();
                piece.openLeft = !wholeCols && left == 0 && colSet.back();
                piece.openRight = !wholeCols && right == static_cast<int>(cols) - 1 && colSet.front();
                group.pieces.push_back(piece);
            }
        }
        groups_.push_back(std::move(group));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool TKarnaughMap::CellValue(size_t r, size_t c) const { return values_[r * layout_.colCodes.size() + c]; }

namespace {

struct TGeometry {
    int labelW, headerH;
};

TGeometry MapGeometry(const QFontMetrics& fm, const TKarnaughLayout& k) {
    const int rowNames = fm.horizontalAdvance(VariablesText(1, k.rowVars));
    const int rowCodes = fm.horizontalAdvance(BitsText(0, k.rowVars));
    // Wide enough that the diagonal passes between the two names in the corner.
    return {std::max({64, rowNames + 34, rowCodes + 14}), 2 * fm.lineSpacing() + 12};
}

}  // namespace

QRect TKarnaughMap::CellRect(int r, int c) const {
    const TGeometry g = MapGeometry(fontMetrics(), layout_);
    return QRect(kMargin + g.labelW + c * kCell, kMargin + g.headerH + r * kCell, kCell, kCell);
}

int TKarnaughMap::LegendHeight(int width) const {
    const QFontMetrics fm = fontMetrics();
    int x = 0, lines = groups_.empty() ? 0 : 1;
    for (const TGroup& group : groups_) {
        const int w = kSwatch + 6 + fm.horizontalAdvance(group.text) + 14;
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w;
    }
    return lines * (fm.lineSpacing() + 4);
}

QSize TKarnaughMap::sizeHint() const {
    const TGeometry g = MapGeometry(fontMetrics(), layout_);
    const int width = 2 * kMargin + g.labelW + static_cast<int>(layout_.colCodes.size()) * kCell;
    const int mapH = g.headerH + static_cast<int>(layout_.rowCodes.size()) * kCell;
    const int legend = LegendHeight(width - 2 * kMargin);
    return QSize(width, 2 * kMargin + mapH + (legend ? 8 + legend : 0));
}

void TKarnaughMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    const TGeometry g = MapGeometry(fm, layout_);
    const int rows = static_cast<int>(layout_.rowCodes.size()), cols = static_cast<int>(layout_.colCodes.size());
    const QRect grid(CellRect(0, 0).topLeft(), CellRect(rows - 1, cols - 1).bottomRight());
    const QColor text = palette().color(QPalette::WindowText);

    // The corner: row variables below the diagonal, column variables above.
    const QRect corner(kMargin, kMargin, g.labelW, g.headerH);
    p.setPen(QPen(text, 1));
    p.drawLine(corner.topLeft(), corner.bottomRight());
    p.drawText(corner.adjusted(4, 2, -4, -2),
               Qt::AlignRight | Qt::AlignTop,
               VariablesText(layout_.rowVars + 1, layout_.colVars));
    p.drawText(corner.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignBottom, VariablesText(1, layout_.rowVars));

    // Gray-code labels.
    for (int c = 0; c < cols; ++c) {
        const QRect cell = CellRect(0, c);
        p.drawText(QRect(cell.left(), kMargin, kCell, g.headerH - 2),
                   Qt::AlignHCenter | Qt::AlignBottom,
                   BitsText(layout_.colCodes[static_cast<size_t>(c)], layout_.colVars));
    }
    for (int r = 0; r < rows; ++r) {
        const QRect cell = CellRect(r, 0);
        p.drawText(QRect(kMargin, cell.top(), g.labelW - 6, kCell),
                   Qt::AlignRight | Qt::AlignVCenter,
                   BitsText(layout_.rowCodes[static_cast<size_t>(r)], layout_.rowVars));
    }

    // Cells: ones tinted, values in a larger font.
    QFont valueFont = font();
    valueFont.setPixelSize(std::max(12, font().pixelSize() + 5));
    p.setFont(valueFont);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QRect cell = CellRect(r, c);
            const bool one = CellValue(static_cast<size_t>(r), static_cast<size_t>(c));
            // The cells the form covers: ones for a DNF, zeros for a CNF.
            const bool covered = one != cnf_;
            p.fillRect(cell, covered ? QColor(255, 248, 200) : palette().color(QPalette::Base));
            p.setPen(covered ? text : QColor(150, 150, 150));
            p.drawText(cell, Qt::AlignCenter, one ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    p.setFont(font());
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int r = 0; r <= rows; ++r)
        p.drawLine(grid.left(), grid.top() + r * kCell, grid.left() + cols * kCell, grid.top() + r * kCell);
    for (int c = 0; c <= cols; ++c)
        p.drawLine(grid.left() + c * kCell, grid.top(), grid.left() + c * kCell, grid.top() + rows * kCell);

    // With three variables on an axis, cells mirrored about its middle are
    // adjacent too: the axis is drawn.
    p.setPen(QPen(text, 2, Qt::DashLine));
    if (layout_.colVars >= 3)
        p.drawLine(grid.left() + cols / 2 * kCell,
                   grid.top() - 6,
                   grid.left() + cols / 2 * kCell,
                   grid.top() + rows * kCell + 6);
    if (layout_.rowVars >= 3)
        p.drawLine(grid.left() - 6,
                   grid.top() + rows / 2 * kCell,
                   grid.left() + cols * kCell + 6,
                   grid.top() + rows / 2 * kCell);

    // The groups, each a little further inside its cells than the one before,
    // so that outlines of overlapping groups stay apart; all stay near the
    // cells' edges, clear of the digits.
    for (size_t k = 0; k < groups_.size(); ++k) {
        const TGroup& group = groups_[k];
        const qreal inset = 2 + 2 * static_cast<int>(k % 4);
        p.setPen(QPen(group.color, 2.2, group.style));
        p.setBrush(Qt::NoBrush);
        for (const TPiece& piece : group.pieces) {
            const QRectF from = CellRect(piece.top, piece.left), to = CellRect(piece.bottom, piece.right);
            QRectF box(from.topLeft(), QPointF(to.left() + kCell, to.top() + kCell));
            const QRectF outer = box;
            box.adjust(inset, inset, -inset, -inset);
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
