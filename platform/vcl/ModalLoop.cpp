// A form shown modally: the other windows disabled meanwhile, a nested
// event loop until the form has a result, and the hook through which a test
// acts inside it.
#include "Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "FormWindow.h"

namespace {

vcl::testing::ModalHook& ModalHookSlot() {
  static vcl::testing::ModalHook hook;
  return hook;
}

}  // namespace

namespace vcl::testing {
void SetModalHook(ModalHook hook) {
  ModalHookSlot() = std::move(hook);
}
}  // namespace vcl::testing

bool TForm::Modal() const {
  return impl_->modal;
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // The modal loop looks at the result after each event, so a handler may
  // still take it back (set mrNone) before its event is done.
  if (result != mrNone && impl_->modal) {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
  }
}

TModalResult TForm::ShowModal() {
  if (impl_->modal) return mrNone;  // already showing modally
  modalResult_ = mrNone;

  QPointer<QWidget> previous = QApplication::activeWindow();
  // Each window disabled meanwhile, with the control that had its focus:
  // disabling a window takes the focus away, and it must come back to the
  // same control afterwards, not to the first one in the tab order.
  struct Disabled {
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
  };
  std::vector<Disabled> disabled;
  if (Application) {
    for (TForm* other : Application->Forms()) {
      QWidget* w = other == this ? nullptr : other->Widget();
      if (w && w->isEnabled()) {
        disabled.push_back({w, w->focusWidget()});
        w->setEnabled(false);
      }
    }
  }

  impl_->modal = true;
  Show();
  QPointer<QWidget> guard = Widget();
  if (ModalHookSlot()) {
    QTimer::singleShot(0, Widget(), [this] {
      if (impl_->modal && ModalHookSlot()) {
        auto hook = ModalHookSlot();
        DispatchEvent([&] { hook(this); });
      }
    });
  }
  while (guard && modalResult_ == mrNone) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    // The program is ending: no dialog may hold it up.
    if (guard && modalResult_ == mrNone && Application && Application->terminated_ &&
        Application->mainLoop_)
      modalResult_ = mrCancel;
  }
  if (!guard) return mrCancel;  // destroyed while showing
  impl_->modal = false;

  impl_->closing = true;
  impl_->window->hide();
  impl_->closing = false;
  for (Disabled& d : disabled) {
    if (!d.window) continue;
    d.window->setEnabled(true);
    if (d.focus && d.focus->window() == d.window) d.focus->setFocus(Qt::OtherFocusReason);
  }
  if (previous && previous->isVisible()) {
    previous->raise();
    previous->activateWindow();
  }
  return modalResult_;
}
