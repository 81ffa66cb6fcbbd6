#include "ui/CellToolTips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>
#include <cstdint>

#include "ui/TextGridView.h"

namespace truth::ui {

TCellToolTips::TCellToolTips(TTextGridView* view) : QObject(view), view_(view) {
    view->viewport()->installEventFilter(this);
}

bool TCellToolTips::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the viewport also sends events while the view is being destroyed.
    if (event->type() != QEvent::ToolTip || watched != view_->viewport()) return false;
    const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
    const int colStride = view_->DefaultColWidth() + TTextGridView::kLineWidth;
    const int rowStride = TTextGridView::kRowHeight + TTextGridView::kLineWidth;
    // 64-bit: a top row set by code may lie anywhere.
    const int64_t col = int64_t{view_->LeftCol()} + pos.x() / colStride;
    const int64_t row = int64_t{std::max(0, view_->TopRow())} + pos.y() / rowStride;
    const TTextGrid& grid = view_->Grid();
    QString text;
    if (pos.x() >= 0 && pos.y() >= 0 && col < grid.ColCount() && row < grid.RowCount())
        text = view_->CellText(static_cast<int>(col), static_cast<int>(row));
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, view_->viewport());
    return true;
}

}  // namespace truth::ui
