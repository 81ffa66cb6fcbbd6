// TTextGridView: draws a TTextGrid as a grid of equal cells. Only the cells in
// view are read, and the widget keeps no state per row, so a table of 2^30
// rows costs no more than one of four. Cells can be selected, not edited.
// The view follows its grid by itself: every change of the grid re-reads the
// counts and repaints. What is scrolled into view is the view's own state.
#pragma once

#include <QAbstractScrollArea>

#include "engine/TextGrid.h"

namespace truth::ui {

class TTextGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kLineWidth = 1;

    TTextGridView(TTextGrid& grid, QWidget* parent = nullptr);

    const TTextGrid& Grid() const { return grid_; }

    int DefaultColWidth() const { return colWidth_; }
    void SetDefaultColWidth(int width);

    /// With scroll bars (shown as the table needs them) the top row is kept
    /// in range; without, any top row set by code is kept as it is.
    bool HasScrollBars() const { return scrollBars_; }
    void SetScrollBars(bool both);

    int TopRow() const { return topRow_; }
    /// Sets the first visible row; never clamped.
    void SetTopRow(int row);
    int LeftCol() const { return leftCol_; }

    /// The selected cell.
    int Col() const { return col_; }
    int Row() const { return row_; }

    QString CellText(int col, int row) const;
    /// Rows that fit wholly in view (at least 1).
    int VisibleRowCount() const;
    /// The largest top row a user can scroll to.
    int MaxTopRow() const;

signals:
    void TopRowChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    /// Re-reads the counts after the grid changed: keeps the selection inside
    /// the table and, with scroll bars, the top row in range.
    void Refresh();
    int VisibleColCount() const;
    int MaxLeftCol() const;
    void ScrollTo(int top, int left);
    void MoveCurrent(int col, int row);
    void UpdateScrollBars();

    TTextGrid& grid_;
    int colWidth_ = 20;
    int topRow_ = 0;
    bool scrollBars_ = true;
    int leftCol_ = 0;
    int col_ = 0;
    int row_ = 0;
    bool updatingBars_ = false;
};

}  // namespace truth::ui
