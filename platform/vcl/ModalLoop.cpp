// A form shown modally: above the window it was opened from, which takes no
// input meanwhile, a nested event loop until the form has a result, and the
// hook through which a test acts inside it.
#include "Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "FormWindow.h"
#include "WindowOwner.h"
#include "platform/desktop/WindowManager.h"

namespace {

// How long the test hook waits for the window system to activate a dialog.
constexpr int kActivationWaitMs = 5000;

vcl::ModalHook& ModalHookSlot() {
  static vcl::ModalHook hook;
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
  // The window it was opened from keeps its look and its focused control;
  // it only takes no input meanwhile (the modal hint below), and the window
  // manager keeps the dialog above it, raises and minimises the two
  // together.
  QPointer<QWidget> owner = vcl::detail::OwnerForNewWindow(Widget());
  QPointer<QWidget> ownerFocus = owner ? owner->focusWidget() : nullptr;
  desktop::BelongTo(Widget(), owner, true);

  impl_->modal = true;
  Show();
  QPointer<QWidget> guard = Widget();
  if (ModalHookSlot()) {
    QTimer::singleShot(0, Widget(), [this] {
      // The test acts once the keyboard is in the dialog: Qt calls a window
      // active as soon as the window it belongs to is, before the window
      // system has handed it the keyboard.
      QElapsedTimer waited;
      waited.start();
      while (impl_->modal && QApplication::activeWindow() != Widget() &&
             waited.elapsed() < kActivationWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
  desktop::BelongTo(Widget(), nullptr, false);
  if (ownerFocus && owner && ownerFocus->window() == owner)
    ownerFocus->setFocus(Qt::OtherFocusReason);
  if (previous && previous->isVisible()) {
    previous->raise();
    previous->activateWindow();
  }
  return modalResult_;
}
