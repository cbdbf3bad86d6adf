// Driving the program's controls through the real Qt widgets behind them,
// as the mouse and the keyboard do.
#pragma once

#include <string>

class QAbstractItemView;
class QComboBox;
class TControl;
class TForm;

namespace testsupport {

// The Qt views behind the file-system controls.
QAbstractItemView* ItemView(TControl* control);
QComboBox* ComboBox(TControl* control);

// Clicks, double-clicks a row of a list as the mouse does.
void ClickItem(TControl* list, int index);
void DoubleClickItem(TControl* list, int index);

// Presses a key in a window, through the real key path, on `target` or else
// on the window's focused control. The window is made the active one first,
// as it is for a user typing into it.
void PressKey(TForm* form, int qtKey, TControl* target = nullptr, int modifiers = 0);
void TypeText(TControl* target, const std::string& text);
// The control of a window that holds the keyboard focus, or nullptr.
TControl* FocusedControl(TForm* form);

}  // namespace testsupport
