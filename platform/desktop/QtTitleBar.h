// Where Qt draws the program's title bars itself (on Wayland, where the
// compositor leaves the frame to each program), how wide a window must be
// for Qt's bar to show the whole of its caption. Qt-side; for the visual
// layer's sources only.
#pragma once

#include <QString>

class QLayout;
class QWidget;

namespace desktop {

// Whether Qt draws the windows' frames and title bars itself.
bool QtDrawsTitleBars();

// The narrowest width of `window`'s own area at which Qt's title bar shows
// the whole of `caption`, beside the window's icon (when it has one) and
// the bar's buttons; 0 when Qt draws no title bar.
int QtTitleBarClientWidth(const QString& caption, const QWidget* window);

// Widens `window`, whose `layout` holds its content at a fixed size, by
// equal bands on both sides where Qt's title bar would cut its caption.
// The content keeps its size and look; without Qt's title bar nothing
// changes.
void FitCaptionOnQtTitleBar(QWidget* window, QLayout* layout);

}  // namespace desktop
