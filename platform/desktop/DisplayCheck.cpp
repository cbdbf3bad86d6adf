// Which window system the program's windows go to. Qt aborts (status 134,
// several lines of plugin talk) when its platform plugin cannot connect, so
// the connection is tried here first and the program ends with one line
// and status 1 when there is nowhere to show a window.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Display.h"
#include "platform/diagnostics/Diagnostics.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The connection that found the X server, held until Qt has its own: an X
// server whose last client leaves starts afresh and turns away whoever
// connects meanwhile, so a server with no other client (a bare xinit, a test
// server) would refuse Qt's connection right after the check.
xcb_connection_t*& HeldConnection() {
  static xcb_connection_t* connection = nullptr;
  return connection;
}

bool XServerAnswers() {
  if (Env("DISPLAY").empty()) return false;
  if (HeldConnection()) return true;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool ok = connection && xcb_connection_has_error(connection) == 0;
  if (ok)
    HeldConnection() = connection;
  else if (connection)
    xcb_disconnect(connection);
  return ok;
}

// The compositor's socket: WAYLAND_DISPLAY is a path, or a name in
// XDG_RUNTIME_DIR.
bool CompositorAnswers() {
  const std::string name = Env("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  std::string path = name;
  if (path[0] != '/') {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + name;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// Qt's Wayland platform comes in a package of its own (qt6-wayland).
bool WaylandPluginInstalled() {
  QStringList folders =
      QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(u':', Qt::SkipEmptyParts);
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  for (const QString& folder : folders) {
    const QDir platforms(folder + QStringLiteral("/platforms"));
    if (!platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
      return true;
  }
  return false;
}

bool WaylandUsable() {
  return CompositorAnswers() && WaylandPluginInstalled();
}

bool PlatformUsable(const QString& name) {
  if (name == QLatin1String("xcb")) return XServerAnswers();
  if (name == QLatin1String("wayland") || name.startsWith(QLatin1String("wayland-")))
    return WaylandUsable();
  return true;
}

[[noreturn]] void NoDisplay(const std::string& why) {
  diagnostics::Warn("no display found (%s); start it from a desktop session", why.c_str());
  std::exit(1);
}

std::string WhyNot() {
  const std::string x = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
  if (x.empty() && wayland.empty()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  std::string why;
  if (!x.empty()) why = "no X server answers at DISPLAY=" + x;
  if (!wayland.empty()) {
    if (!why.empty()) why += ", ";
    why += CompositorAnswers() ? "the Wayland platform plugin is missing (install qt6-wayland)"
                               : "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
  }
  return why;
}

}  // namespace

namespace desktop {

void ChooseDisplay() {
  const std::string forced = Env("QT_QPA_PLATFORM");
  if (!forced.empty()) {
    // A list is tried in order by Qt; one usable entry is enough. Platforms
    // other than the two desktop ones (offscreen, vnc, ...) need no server.
    for (const QString& entry : QString::fromStdString(forced).split(u';', Qt::SkipEmptyParts))
      if (PlatformUsable(entry.section(u':', 0, 0))) return;
    NoDisplay("QT_QPA_PLATFORM=" + forced + ": " + WhyNot());
  }
  // Through X (XWayland in a Wayland session) wherever there is one: only X
  // lets a program place its window, and the main window opens centred.
  if (XServerAnswers()) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return;
  }
  if (WaylandUsable()) {
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    return;
  }
  NoDisplay(WhyNot());
}

bool DesktopAnswers() {
  const std::string forced = Env("QT_QPA_PLATFORM");
  if (!forced.empty()) {
    for (const QString& entry : QString::fromStdString(forced).split(u';', Qt::SkipEmptyParts)) {
      const QString name = entry.section(u':', 0, 0);
      const bool desktop =
          name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
      if (desktop && PlatformUsable(name)) return true;
    }
    return false;
  }
  return XServerAnswers() || WaylandUsable();
}

void ReleaseDisplayCheck() {
  if (HeldConnection()) xcb_disconnect(HeldConnection());
  HeldConnection() = nullptr;
}

}  // namespace desktop
