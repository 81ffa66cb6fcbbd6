// TForm3, the about window: an empty, resizable dark window.
#pragma once

#include <QDialog>

namespace truth::ui {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace truth::ui
