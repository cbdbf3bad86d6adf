// What a screen reader is told as the user works. Qt tells every focus move
// of every list, also of lists the keyboard is not in (a drive change
// rebuilds the directory and file lists, each moving its current entry),
// tells a list and its entry as two moves, and tells each assignment to a
// label's text. Here every accessibility event passes on its way to the
// desktop: focus moves become one announcement per step of the user, for the
// control that has the keyboard (a list with its current entry), a status
// label's change becomes one announcement of its new text, once the handler
// that made it is done, and another widget's name is told when it changes,
// not again when the same name is set once more.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <utility>
#include <vector>

#include "Accessibility.h"

namespace desktop {
namespace {

const char* const kStatusProperty = "belvaneStatusLabel";
// The text a status label was last announced with.
const char* const kToldProperty = "belvaneStatusTold";
// The name another widget last told.
const char* const kNameToldProperty = "belvaneNameTold";

AccessibleEventSink& Sink() {
  static AccessibleEventSink sink;
  return sink;
}

void OnUpdate(QAccessibleEvent* event);

// Passes an event on to the desktop (or to a test's sink).
void Forward(QAccessibleEvent* event) {
  if (Sink()) {
    auto sink = Sink();
    sink(event);
    return;
  }
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(OnUpdate);
}

class Announcer : public QObject {
 public:
  static Announcer& Get() {
    static auto* announcer = new Announcer;
    return *announcer;
  }

  void Handle(QAccessibleEvent* event) {
    QObject* object = event->object();
    switch (event->type()) {
      case QAccessible::Focus:
        // Menus tell their own items as the keyboard moves in them.
        if (qobject_cast<QMenu*>(object) || qobject_cast<QMenuBar*>(object)) break;
        QueueFocus();
        return;
      case QAccessible::StateChanged:
        if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().focused) {
          QueueFocus();
          return;
        }
        break;
      case QAccessible::NameChanged:
        if (auto* w = qobject_cast<QWidget*>(object); w && w->property(kStatusProperty).toBool()) {
          QueueStatus(w);
          return;
        }
        // A widget given its text and then the same text as its name (a
        // box's question and buttons) tells one change, not two.
        if (object && !NameIsNew(event)) return;
        break;
      case QAccessible::TableModelChanged:
        // Qt's own bookkeeping of the list's entries ran before this
        // handler; the desktop's bridge does nothing with it.
        return;
      default:
        break;
    }
    Forward(event);
  }

 private:
  void QueueFocus() {
    if (focusQueued_) return;
    focusQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          focusQueued_ = false;
          AnnounceFocus();
        },
        Qt::QueuedConnection);
  }

  void AnnounceFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    // A button the keyboard came to by a press or by its access key speaks
    // once its click is done, unless the click opened a window: then that
    // window speaks instead.
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
      if (button->isDown()) {
        if (held_ != button) {
          held_ = button;
          QObject::connect(
              button, &QAbstractButton::released, this,
              [this] {
                held_ = nullptr;
                QueueFocus();
              },
              Qt::SingleShotConnection);
        }
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != focus->window()) return;
    }
    int row = -1;
    if (auto* view = qobject_cast<QListView*>(focus); view && view->currentIndex().isValid())
      row = view->currentIndex().row();
    if (focus == lastFocus_ && row == lastRow_) return;
    lastFocus_ = focus;
    lastRow_ = row;
    QAccessibleEvent event(focus, QAccessible::Focus);
    if (row >= 0) event.setChild(row);
    Forward(&event);
  }

  void QueueStatus(QWidget* label) {
    for (const auto& queued : statusQueue_)
      if (queued == label) return;
    statusQueue_.emplace_back(label);
    if (statusQueue_.size() > 1) return;
    QMetaObject::invokeMethod(
        this, [this] { AnnounceStatus(); }, Qt::QueuedConnection);
  }

  void AnnounceStatus() {
    std::vector<QPointer<QWidget>> labels;
    labels.swap(statusQueue_);
    for (const QPointer<QWidget>& label : labels) {
      if (!label) continue;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
      const QString text = iface ? iface->text(QAccessible::Name) : QString();
      if (label->property(kToldProperty).toString() == text) continue;
      label->setProperty(kToldProperty, text);
      QAccessibleEvent event(label, QAccessible::NameChanged);
      Forward(&event);
    }
  }

  // Kept for the widget itself; an entry of a list is told as it comes.
  static bool NameIsNew(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || event->child() >= 0) return true;
    const QString name = iface->text(QAccessible::Name);
    QObject* object = event->object();
    const QVariant told = object->property(kNameToldProperty);
    if (told.isValid() && told.toString() == name) return false;
    object->setProperty(kNameToldProperty, name);
    return true;
  }

  bool focusQueued_ = false;
  QPointer<QWidget> lastFocus_;
  int lastRow_ = -1;
  QPointer<QAbstractButton> held_;
  std::vector<QPointer<QWidget>> statusQueue_;
};

void OnUpdate(QAccessibleEvent* event) {
  Announcer::Get().Handle(event);
}

}  // namespace

void InstallAnnouncements() {
  QAccessible::installUpdateHandler(OnUpdate);
}

void MarkStatusLabel(QWidget* label) {
  if (!label) return;
  label->setProperty(kStatusProperty, true);
  SetAccessibleRole(label, QAccessible::StatusBar);
}

}  // namespace desktop

namespace desktop::testing {
void SetAccessibleEventSink(AccessibleEventSink sink) {
  desktop::Sink() = std::move(sink);
}
}  // namespace desktop::testing
