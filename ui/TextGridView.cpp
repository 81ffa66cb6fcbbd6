/*
 * Draws the visible part of a grid and turns keys, mouse, wheel and scroll bars into a selected
 * cell and a scroll position. topRow_ and leftCol_ hold the position; the bars are copies, written
 * by UpdateScrollBars and read back in scrollContentsBy. A grid change calls Refresh, which brings
 * the state back into range. Changes of the top row go through SetTopRow, which emits
 * TopRowChanged so that other views can follow. Key movement runs through MoveCurrent and
 * ScrollTo, while a click changes the selection without scrolling.
 */
#include "ui/TextGridView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/TextCodec.h"

namespace truth::ui {

namespace {

constexpr int kRowStride = TTextGridView::kRowHeight + TTextGridView::kLineWidth;
const QColor kLineColor(192, 192, 192);

}  // namespace

TTextGridView::TTextGridView(TTextGrid& grid, QWidget* parent) : QAbstractScrollArea(parent), grid_(grid) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    SetScrollBars(true);
    // The grid may outlive its view: the listener checks that the view is still there.
    grid.SetChangeListener([view = QPointer<TTextGridView>(this)] {
        if (view) view->Refresh();
    });
}

void TTextGridView::SetDefaultColWidth(int width) {
    colWidth_ = std::max(1, width);
    Refresh();
}

void TTextGridView::SetScrollBars(bool both) {
    scrollBars_ = both;
    const auto policy = both ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
    Refresh();
}

void TTextGridView::SetTopRow(int row) {
    if (row == topRow_) return;
    topRow_ = row;
    UpdateScrollBars();
    viewport()->update();
    emit TopRowChanged(row);
}

QString TTextGridView::CellText(int col, int row) const { return FromCp1251(grid_.Cells(col, row)); }

// A view 349 pixels high holds 349 / 21 = 16 whole rows. The minimum of 1 keeps paging moving in a
// tiny view.
int TTextGridView::VisibleRowCount() const { return std::max(1, viewport()->height() / kRowStride); }

int TTextGridView::VisibleColCount() const { return std::max(1, viewport()->width() / (colWidth_ + kLineWidth)); }

int TTextGridView::MaxTopRow() const { return std::max(0, grid_.RowCount() - VisibleRowCount()); }

int TTextGridView::MaxLeftCol() const { return std::max(0, grid_.ColCount() - VisibleColCount()); }

void TTextGridView::Refresh() {
    // std::clamp needs an upper bound not below the lower one, so the grid must have at least one
    // row and one column.
    col_ = std::clamp(col_, 0, grid_.ColCount() - 1);
    row_ = std::clamp(row_, 0, grid_.RowCount() - 1);
    leftCol_ = std::clamp(leftCol_, 0, MaxLeftCol());
    // Goes through SetTopRow, so that followers of TopRowChanged learn of the correction.
    if (scrollBars_ && topRow_ > MaxTopRow()) SetTopRow(MaxTopRow());
    UpdateScrollBars();
    viewport()->update();
}

void TTextGridView::UpdateScrollBars() {
    // Setting ranges and values can make Qt call scrollContentsBy. The flag stops that call from
    // copying half-updated bar values into the position: a shrunken range may move a bar before
    // its new value is set.
    updatingBars_ = true;
    QScrollBar* vbar = verticalScrollBar();
    vbar->setRange(0, scrollBars_ ? MaxTopRow() : 0);
    vbar->setPageStep(VisibleRowCount());
    vbar->setValue(topRow_);
    QScrollBar* hbar = horizontalScrollBar();
    hbar->setRange(0, scrollBars_ ? MaxLeftCol() : 0);
    hbar->setPageStep(VisibleColCount());
    hbar->setValue(leftCol_);
    updatingBars_ = false;
}

void TTextGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Refresh();
}

void TTextGridView::scrollContentsBy(int, int) {
    if (updatingBars_ || !scrollBars_) return;
    // Taken before SetTopRow, which writes leftCol_ back to the bar and would undo a horizontal
    // scroll with the old value.
    leftCol_ = horizontalScrollBar()->value();
    viewport()->update();
    SetTopRow(verticalScrollBar()->value());
}

void TTextGridView::ScrollTo(int top, int left) {
    leftCol_ = std::clamp(left, 0, MaxLeftCol());
    viewport()->update();
    SetTopRow(std::clamp(top, 0, MaxTopRow()));
    // SetTopRow does nothing for an unchanged row, so a purely horizontal move needs its own
    // update of the bars.
    UpdateScrollBars();
}

void TTextGridView::MoveCurrent(int col, int row) {
    col_ = std::clamp(col, 0, grid_.ColCount() - 1);
    row_ = std::clamp(row, 0, grid_.RowCount() - 1);
    // The view moves just far enough to show the cell: with 16 rows in view from row 0, moving to
    // row 16 gives top 16 - 16 + 1 = 1.
    int top = topRow_;
    if (row_ < top) top = row_;
    else if (row_ - top >= VisibleRowCount()) top = row_ - VisibleRowCount() + 1;
    int left = leftCol_;
    if (col_ < left) left = col_;
    else if (col_ - left >= VisibleColCount()) left = col_ - VisibleColCount() + 1;
    ScrollTo(top, left);
    viewport()->update();
}

void TTextGridView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int page = VisibleRowCount();
    switch (event->key()) {
        case Qt::Key_Up: MoveCurrent(col_, row_ - 1); break;
        case Qt::Key_Down: MoveCurrent(col_, row_ + 1); break;
        case Qt::Key_Left: MoveCurrent(col_ - 1, row_); break;
        case Qt::Key_Right: MoveCurrent(col_ + 1, row_); break;
        case Qt::Key_PageUp: MoveCurrent(col_, row_ > page ? row_ - page : 0); break;
        case Qt::Key_PageDown:
            // Near the end the row count is passed and MoveCurrent clamps it to the last row: with
            // 16 rows and a page of 5, row 10 goes to 15, and row 11 goes to 15 as well.
            MoveCurrent(col_, row_ < grid_.RowCount() - page ? row_ + page : grid_.RowCount());
            break;
        case Qt::Key_Home: MoveCurrent(0, ctrl ? 0 : row_); break;
        case Qt::Key_End: MoveCurrent(grid_.ColCount() - 1, ctrl ? grid_.RowCount() - 1 : row_); break;
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void TTextGridView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // 64-bit: a top row set by code may lie anywhere.
    const int64_t col = int64_t{leftCol_} + pos.x() / (colWidth_ + kLineWidth);
    // Starts from the same row as paintEvent, so the click hits the cell drawn there. With columns
    // 21 pixels apart, x = 45 gives 45 / 21 = 2, the third column in view.
    const int64_t row = int64_t{std::max(0, topRow_)} + pos.y() / kRowStride;
    if (event->button() == Qt::LeftButton && col < grid_.ColCount() && row < grid_.RowCount()) {
        col_ = static_cast<int>(col);
        row_ = static_cast<int>(row);
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TTextGridView::wheelEvent(QWheelEvent* event) {
    // Integer division drops parts of a step. A delta of 240 gives 2 notches, which at 3 lines
    // each scroll up by 6 rows.
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) {
        event->ignore();
        return;
    }
    ScrollTo(topRow_ - notches * QApplication::wheelScrollLines(), leftCol_);
    event->accept();
}

void TTextGridView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TTextGridView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TTextGridView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int colStride = colWidth_ + kLineWidth;
    const int firstRow = std::max(0, topRow_);
    // Rounded up to include a partly visible row: 349 pixels give (349 + 20) / 21 = 17. A top row
    // beyond the end of the table gives 0 rows, and no cells are drawn.
    const int rows = std::clamp((height + kRowStride - 1) / kRowStride, 0, std::max(0, grid_.RowCount() - firstRow));
    const int cols = std::clamp((width + colStride - 1) / colStride, 0, grid_.ColCount() - leftCol_);
    const bool focused = hasFocus();

    painter.setFont(font());
    for (int i = 0; i < rows; ++i) {
        const int row = firstRow + i;
        for (int j = 0; j < cols; ++j) {
            const int col = leftCol_ + j;
            const QRect cell(j * colStride, i * kRowStride, colWidth_, kRowHeight);
            const bool current = col == col_ && row == row_;
            if (current && !focused) painter.fillRect(cell, pal.color(QPalette::Highlight));
            painter.setPen(pal.color(current && !focused ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(
                cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, CellText(col, row));
            if (current && focused) {
                painter.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
                // drawRect with a 1-pixel pen covers one pixel more than the rectangle's size each
                // way, so it is reduced to stay inside the cell.
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
    // Grid lines after each column and row of cells.
    painter.setPen(kLineColor);
    const int right = cols * colStride - 1;
    const int bottom = rows * kRowStride - 1;
    for (int j = 1; j <= cols; ++j) painter.drawLine(j * colStride - 1, 0, j * colStride - 1, bottom);
    for (int i = 1; i <= rows; ++i) painter.drawLine(0, i * kRowStride - 1, right, i * kRowStride - 1);
}

}  // namespace truth::ui
