// The program's icon at the sizes desktops ask for, drawn from the window's
// own picture: the window carries them all (a task bar, a window switcher
// and a title bar each pick their size), and the package installs the same
// pictures for the icon theme. Qt-side; needs only QtGui.
#pragma once

#include <QIcon>
#include <QImage>
#include <vector>

namespace desktop {

// 16 to 256 pixels, as icon themes and window managers ask for them.
const std::vector<int>& IconSizes();

// The picture's strokes (black on nothing, pixel art) on a light rounded
// tile with a darker rim, so that they show on dark panels too, `size`
// pixels square.
QImage IconTile(const QImage& picture, int size);

// Every size of IconSizes(), drawn so.
QIcon IconInSizes(const QImage& picture);

}  // namespace desktop
