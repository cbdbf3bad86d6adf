// The program's windows and the window manager: the frame it draws, its
// title bar, the windows' owners and the centred place. The X side talks over
// the connection Qt holds; on other window systems the compositor places the
// windows and only the owner is passed on (Qt makes it the Wayland parent).
#include "WindowManager.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace desktop {
namespace {

// How long a window manager may take to answer a frame request. One that
// supports the request answers within a few milliseconds; the wait only
// bounds a manager that says it does and does not.
constexpr int kFrameAnswerMs = 300;

xcb_connection_t* XConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A window property as 32-bit values, or as bytes; empty when it is not set.
std::vector<uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                xcb_atom_t type) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr),
      &std::free);
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

QByteArray Bytes(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr),
      &std::free);
  if (!reply || reply->format != 8) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

// Whether a window manager runs and lists `atom` among what it supports.
bool ManagerSupports(xcb_connection_t* c, xcb_window_t root, const char* atom) {
  if (Cardinals(c, root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty())
    return false;
  const std::vector<uint32_t> supported =
      Cardinals(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  return std::find(supported.begin(), supported.end(), Atom(c, atom)) != supported.end();
}

std::optional<QMargins> ReadExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  const std::vector<uint32_t> v = Cardinals(c, w, property, XCB_ATOM_CARDINAL);
  if (v.size() != 4) return std::nullopt;
  // left, right, top, bottom
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                  static_cast<int>(v[3]));
}

// Openbox keeps its title font and button layout in its configuration file,
// found as it finds it: the file it names on the root window, else rc.xml in
// the user's configuration folder, else in the system's.
QString OpenboxConfigFile(xcb_connection_t* c, xcb_window_t root) {
  const QByteArray named = Bytes(c, root, Atom(c, "_OB_CONFIG_FILE"));
  if (!named.isEmpty() && QFile::exists(QString::fromUtf8(named))) return QString::fromUtf8(named);
  QStringList folders;
  const QByteArray home = qgetenv("XDG_CONFIG_HOME");
  folders << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config")
                             : QString::fromLocal8Bit(home));
  const QByteArray dirs = qgetenv("XDG_CONFIG_DIRS");
  folders << (dirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")}
                             : QString::fromLocal8Bit(dirs).split(u':', Qt::SkipEmptyParts));
  for (const QString& folder : folders) {
    const QString path = folder + QStringLiteral("/openbox/rc.xml");
    if (QFile::exists(path)) return path;
  }
  return {};
}

// The caption font and the title layout of an openbox configuration; the
// values openbox uses where the file gives none.
TitleBar ReadOpenboxTitleBar(const QString& path) {
  QString family = QStringLiteral("sans"), layout = QStringLiteral("NLIMC");
  double points = 8;
  bool bold = true, italic = false;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    QXmlStreamReader xml(&file);
    bool inTheme = false, inTitleFont = false;
    while (!xml.atEnd() && !xml.hasError()) {
      xml.readNext();
      if (xml.isStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("theme")) {
          inTheme = true;
        } else if (inTheme && name == QLatin1String("titleLayout")) {
          layout = xml.readElementText().trimmed();
        } else if (inTheme && name == QLatin1String("font")) {
          inTitleFont =
              xml.attributes().value(QLatin1String("place")) == QLatin1String("ActiveWindow");
        } else if (inTitleFont) {
          const QString text = xml.readElementText().trimmed();
          if (name == QLatin1String("name") && !text.isEmpty()) family = text;
          if (name == QLatin1String("size") && text.toDouble() > 0) points = text.toDouble();
          if (name == QLatin1String("weight"))
            bold = text.compare(u"bold", Qt::CaseInsensitive) == 0;
          if (name == QLatin1String("slant")) italic = text.compare(u"normal", Qt::CaseInsensitive);
        }
      } else if (xml.isEndElement()) {
        if (xml.name() == QLatin1String("theme")) inTheme = false;
        if (xml.name() == QLatin1String("font")) inTitleFont = false;
      }
    }
  }
  TitleBar bar;
  bar.font = QFont(family);
  bar.font.setPointSizeF(points);
  bar.font.setBold(bold);
  bar.font.setItalic(italic);
  // Every letter but the caption's own (L) is an icon or a button.
  QString seen;
  for (const QChar ch : layout.toUpper())
    if (ch != u'L' && !seen.contains(ch)) seen += ch;
  bar.decorations = static_cast<int>(seen.size());
  return bar;
}

}  // namespace

std::optional<QMargins> FrameExtents(QWidget* window) {
  xcb_connection_t* c = XConnection();
  if (!c || !window) return std::nullopt;
  const xcb_window_t root = RootWindow(c);
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  if (!ManagerSupports(c, root, "_NET_FRAME_EXTENTS")) return std::nullopt;
  // A window on the screen has its frame; one not yet shown is asked about
  // afresh, since the frame follows what the window has become meanwhile
  // (a fixed size has no resize handle).
  if (window->isVisible()) return ReadExtents(c, id, extents);
  if (!ManagerSupports(c, root, "_NET_REQUEST_FRAME_EXTENTS")) return std::nullopt;
  xcb_delete_property(c, id, extents);
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(c);
  // The answer is a property on the window; Qt's own thread reads the
  // connection's events, so the property is looked at until it is there.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kFrameAnswerMs) {
    if (auto answered = ReadExtents(c, id, extents)) return answered;
    QThread::msleep(2);
  }
  return std::nullopt;
}

std::optional<TitleBar> WindowManagerTitleBar() {
  xcb_connection_t* c = XConnection();
  if (!c) return std::nullopt;
  const xcb_window_t root = RootWindow(c);
  if (Bytes(c, root, Atom(c, "_OB_VERSION")).isEmpty()) return std::nullopt;
  const QString path = OpenboxConfigFile(c, root);
  return ReadOpenboxTitleBar(path);
}

void BelongTo(QWidget* window, QWidget* owner, bool modal) {
  if (!window) return;
  window->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  window->winId();
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  QWindow* ownerHandle = nullptr;
  if (owner && owner != window) {
    owner->winId();
    ownerHandle = owner->window()->windowHandle();
  }
  handle->setTransientParent(ownerHandle);
}

void CentreOnScreen(QWidget* window) {
  if (!window) return;
  window->adjustSize();
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameExtents(window).value_or(QMargins());
  const QSize whole = window->size().grownBy(frame);
  // The client's own place, which the frame then surrounds.
  const QPoint client(area.x() + (area.width() - whole.width()) / 2 + frame.left(),
                      area.y() + (area.height() - whole.height()) / 2 + frame.top());
  window->setGeometry(QRect(client, window->size()));
}

}  // namespace desktop
