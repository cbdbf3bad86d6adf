// Which of the program's windows a new dialog or box belongs to. Qt-side;
// for the visual layer's sources only.
#pragma once

class QWidget;

namespace vcl::detail {

// The window a dialog or box that opens now belongs to: the program's active
// window, else the last one the keyboard was given back to, else the main
// window, whichever of them is on the screen; null when none is.
QWidget* OwnerForNewWindow(const QWidget* opening);

}  // namespace vcl::detail
