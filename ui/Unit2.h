// TForm2, the help window: the operator characters and a worked example.
// Static labels and one button that closes it.
#pragma once

#include "ui/SecondaryWindow.h"

class QPushButton;

namespace truth::ui {

class TForm2 : public TSecondaryWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QPushButton* Button1 = nullptr;

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace truth::ui
