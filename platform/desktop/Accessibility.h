// What accessibility tools are told about the program's widgets, and when:
// the roles they play (Accessibility.cpp), the read-only field
// (ReadOnlyField.cpp) and the announcements a screen reader hears as the
// user works (Announcements.cpp). Qt-side.
#pragma once

#include <QAccessible>
#include <functional>

class QObject;
class QWidget;

namespace desktop {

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

// Takes the accessibility events the program would pass on to the desktop.
using AccessibleEventSink = std::function<void(QAccessibleEvent* event)>;

}  // namespace desktop

// A hook for tests (docs/ARCHITECTURE.md says what goes in a testing
// namespace).
namespace desktop::testing {
// Has `sink` take the accessibility events in place of the desktop; pass
// nullptr to restore it.
void SetAccessibleEventSink(AccessibleEventSink sink);
}  // namespace desktop::testing
