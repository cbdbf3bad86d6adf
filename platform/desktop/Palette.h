// The colours the program's windows were laid out in (FixedPalette.cpp).
// Qt-side.
#pragma once

#include <QPalette>

class QWidget;

namespace desktop {

// The colours the program's windows were laid out in, whatever the desktop's
// theme; UseFixedPalette gives them to a window (a form, a box, a menu), so
// that a theme that sets the application's colours later does not reach it.
QPalette FixedPalette();
void UseFixedPalette(QWidget* window);

}  // namespace desktop
