// The icon name of a window: what the desktop shows under the icon of a
// minimised window and in its task list. Qt sets the newer property
// (_NET_WM_ICON_NAME) from the widget's icon text; window managers and task
// lists that read the older one (WM_ICON_NAME) get it here, straight from
// the X connection Qt holds.
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>

#include "WindowManager.h"

namespace desktop {

void SetWindowIconName(QWidget* window, const QString& name) {
  if (!window) return;
  window->setWindowIconText(name);
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;  // another window system (or none, in tests)
  const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
  // WM_ICON_NAME is a Latin-1 STRING.
  const QByteArray text = name.toLatin1();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING,
                      8, static_cast<uint32_t>(text.size()), text.constData());
  xcb_flush(connection);
}

}  // namespace desktop
