// What a library above the visual layer may watch of it, without the layer
// knowing who watches: the scenario report does. Qt-side (a control is told
// as its widget).
#pragma once

#include <functional>

class QWidget;

namespace vcl {

// Runs once, when the Qt application has been set up
// (TApplication::Initialize), before any window is shown.
void SetApplicationStartObserver(std::function<void()> started);

// Runs when what a control shows changed in a way Qt's events and signals do
// not tell (a label's text, a drive shown with its signals blocked).
void SetShownChangeObserver(std::function<void(QWidget* widget)> changed);

}  // namespace vcl

namespace vcl::detail {
// The visual layer's own sources tell the observers set above through these;
// nothing happens when none is set.
void TellApplicationStarted();
void TellShownChange(QWidget* widget);
}  // namespace vcl::detail
