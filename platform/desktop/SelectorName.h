// A name of its own for a selector (a combo box) that no label of its
// window names. Qt tells a screen reader a combo box's shown value as its
// name and leaves the name to a label that points at it, as the destination
// dialog's label does; a selector without one was read by its value alone.
// Qt-side; for the visual layer's sources only.
#pragma once

#include <QString>

class QComboBox;

namespace desktop {

// Gives `box` a label for screen readers only, never shown, reading `name`;
// it steps back when a label of the window comes to point at the box.
void NameSelector(QComboBox* box, const QString& name);

}  // namespace desktop
