// What the running window manager tells about the frames it draws around the
// program's windows, and the hints it is given about them. Qt-side; for the
// visual library.
#pragma once

#include <QFont>
#include <QMargins>
#include <QString>
#include <optional>

class QWidget;

namespace desktop {

// The frame the window manager draws, or will draw, around `window`, asked
// for before the window is first shown (_NET_REQUEST_FRAME_EXTENTS). Empty
// when nobody says: no window manager, one that does not answer in time, or
// a window system without such a request.
std::optional<QMargins> FrameExtents(QWidget* window);

// How the window manager draws a title bar: the caption's font, and how many
// icons and buttons stand beside the caption. Empty when it does not say.
struct TitleBar {
  QFont font;
  int decorations = 0;
};
std::optional<TitleBar> WindowManagerTitleBar();

// Makes `window` belong to `owner` for the window system: transient for it
// (kept above it, raised and minimised with it; its parent on Wayland) and,
// when `modal`, marked modal (_NET_WM_STATE_MODAL). A null owner leaves the
// window on its own. Call before the window is shown.
void BelongTo(QWidget* window, QWidget* owner, bool modal);

// The name a window shows under its icon while minimised and in the task
// list (the window system's icon name), apart from its caption
// (WindowIconName.cpp).
void SetWindowIconName(QWidget* window, const QString& name);

// Places a window so that the whole of it, the frame the window manager
// draws included, is centred on its screen's available area.
void CentreOnScreen(QWidget* window);

}  // namespace desktop
