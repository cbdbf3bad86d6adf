// What accessibility tools are told about the platform's own widgets: the
// role a window, a panel, a message box or a status label plays for a screen
// reader (Qt would read a form as a plain filler and a panel as a frame),
// and that a read-only field is read-only.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QVariant>
#include <QWidget>

#include "Accessibility.h"

namespace desktop {
namespace {

const char* const kRoleProperty = "belvaneAccessibleRole";

// Reads the role each time it is asked, so that a form whose border style
// changes after its interface was made still tells the right one.
class RoleWidget : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  QAccessible::Role role() const override {
    const QVariant role = widget()->property(kRoleProperty);
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt())
                          : QAccessibleWidget::role();
  }
};

QAccessibleInterface* RoleFactory(const QString& /*className*/, QObject* object) {
  if (QAccessibleInterface* field = ReadOnlyFieldInterface(object)) return field;
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || !widget->property(kRoleProperty).isValid()) return nullptr;
  return new RoleWidget(widget);
}

}  // namespace

void InstallAccessibility() {
  // Factories installed last are asked first: this one must come after the
  // application's own, which exists once the application does.
  static bool installed = false;
  if (installed || !QApplication::instance()) return;
  installed = true;
  QAccessible::installFactory(RoleFactory);
  InstallAnnouncements();
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  InstallAccessibility();
  if (!widget) return;
  widget->setProperty(kRoleProperty, static_cast<int>(role));
  // An interface Qt made before the widget had a role of its own would keep
  // telling Qt's role.
  if (QAccessible::isActive() || QApplication::instance()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<RoleWidget*>(iface)) ForgetAccessibleInterface(widget);
  }
}

void ForgetAccessibleInterface(QWidget* widget) {
  if (!widget || !QApplication::instance()) return;
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace desktop
