// Qt-side helpers shared by the visual layer's sources. Not for the program:
// it includes Qt headers.
#pragma once

#include <QAccessible>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

namespace vcl::detail {

inline QString ToQ(const std::string& s) {
  return QString::fromStdString(s);
}
inline std::string FromQ(const QString& s) {
  return s.toStdString();
}

// The installed sans-serif face standing in for the period's screen fonts.
QString SansFace();
// A font by the control's description: the face mapped, |Height| pixels.
QFont MapFont(const TFont& font);
// A font by point size in the mapped face (for the message box).
QFont MapPointFont(const std::string& name, int points, bool bold);

// The caption with the access-key markers removed ("&&" is a literal '&').
std::string StripAccel(const std::string& caption);

// An XPM picture from its text lines; a null pixmap for null or bad data.
QPixmap PixmapFromXpm(const char* const* xpm);
// Splits an XPM of `count` equal images side by side; the colour of the
// bottom-left pixel becomes transparent in each.
std::vector<QPixmap> SplitGlyph(const char* const* xpm, int count);

// Sets the platform Qt is to use (X where there is an X server, Wayland
// otherwise), or ends the program with one line and status 1 when no
// display can be opened.
void ChooseDisplay();
// Whether an X server or a Wayland compositor answers, one a user sees (a
// platform such as offscreen shows nobody anything); it ends nothing.
bool DesktopAnswers();
// Lets go of the connection ChooseDisplay holds, once Qt has connected.
void ReleaseDisplayCheck();

// Gives the platform's widgets their roles for accessibility tools (a form
// is a frame or a dialog, a panel a plain grouping, a message box an alert).
// Safe to call more than once; does nothing before the application exists.
void InstallAccessibility();
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
// Drops the interface Qt keeps for a widget, so that the next one asked for
// tells what the widget is now (a field made read-only).
void ForgetAccessibleInterface(QWidget* widget);
// Passes every accessibility event through the program's announcements
// (Announcements.cpp); InstallAccessibility does it.
void InstallAnnouncements();
// A label whose text the program fills in as it runs: a screen reader hears
// each new text once, as a status.
void MarkStatusLabel(QWidget* label);
// The interface of a read-only edit field (null for any other object).
QAccessibleInterface* ReadOnlyFieldInterface(QObject* object);

// The colours the program's windows were laid out in, whatever the desktop's
// theme; UseFixedPalette gives them to a window (a form, a box, a menu), so
// that a theme that sets the application's colours later does not reach it.
QPalette FixedPalette();
void UseFixedPalette(QWidget* window);

// The name a window shows under its icon while minimised and in the task
// list (the window system's icon name), apart from its caption.
void SetWindowIconName(QWidget* window, const QString& name);

}  // namespace vcl::detail

namespace vcl {
// Takes the accessibility events the program would pass on to the desktop.
using AccessibleEventSink = std::function<void(QAccessibleEvent* event)>;
}  // namespace vcl

// A hook for tests (see Dialogs.h for what goes in vcl::testing).
namespace vcl::testing {
// Has `sink` take the accessibility events in place of the desktop; pass
// nullptr to restore it.
void SetAccessibleEventSink(AccessibleEventSink sink);
}  // namespace vcl::testing
