// The whole number of a row- or column-number cell in a tooltip: the narrow
// number columns cut long numbers, and the column numbers sit half under
// their grid's scroll bar.
#pragma once

#include <QObject>

namespace truth::ui {

class TTextGridView;

class TCellToolTips : public QObject {
public:
    /// Installs itself on `view`, which owns it.
    explicit TCellToolTips(TTextGridView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTextGridView* view_;
    QObject* viewport_;
};

}  // namespace truth::ui
