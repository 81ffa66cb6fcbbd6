// TForm3, the about window: an empty, resizable dark window.
#pragma once

#include "ui/SecondaryWindow.h"

namespace truth::ui {

class TForm3 : public TSecondaryWindow {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
};

}  // namespace truth::ui
