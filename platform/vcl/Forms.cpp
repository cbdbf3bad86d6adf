// A form: its window, size, border, icon and menu; showing, hiding and
// closing it; the keys and close requests it answers itself. Its modal
// showing is in ModalLoop.cpp.
#include "Forms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "Buttons.h"
#include "FormWindow.h"
#include "Menus.h"
#include "VclQt.h"
#include "platform/desktop/Accessibility.h"
#include "platform/desktop/IconTiles.h"
#include "platform/desktop/Palette.h"
#include "platform/desktop/QtTitleBar.h"
#include "platform/desktop/WindowManager.h"

using namespace vcl::detail;

namespace {

// Every control of a window, depth first in creation order.
void ForEachControl(const TControl* container, const std::function<void(TControl*)>& fn) {
  for (TControl* c : container->Controls()) {
    fn(c);
    ForEachControl(c, fn);
  }
}

// Every component owned under `owner`, in creation order.
void ForEachOwned(const TComponent* owner, const std::function<void(TComponent*)>& fn) {
  for (TComponent* c : owner->Components()) {
    fn(c);
    ForEachOwned(c, fn);
  }
}

bool Usable(const TControl* c) {
  return c && c->Widget() && c->Widget()->isVisible() && c->Widget()->isEnabled();
}

// The first usable bitmap button of the form that `wanted` picks.
TBitBtn* FirstButton(TForm* form, bool (*wanted)(const TBitBtn&)) {
  TBitBtn* found = nullptr;
  ForEachControl(form, [&](TControl* c) {
    auto* b = dynamic_cast<TBitBtn*>(c);
    if (!found && b && wanted(*b) && Usable(b)) found = b;
  });
  return found;
}

}  // namespace

// --- The window widget -----------------------------------------------------

void FormWindow::closeEvent(QCloseEvent* e) {
  if (onClose)
    onClose(e);
  else
    e->accept();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
  if (onKey && onKey(e)) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

// --- The form ----------------------------------------------------------------

void TForm::Impl::ApplyFlags() {
  const TBorderIcons& icons = self->borderIcons_;
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  flags |= self->borderStyle_ == TFormBorderStyle::bsDialog ? Qt::Dialog : Qt::Window;
  if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (self->borderStyle_ == TFormBorderStyle::bsSingle) {
    if (icons.SystemMenu && icons.Minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (icons.SystemMenu && icons.Maximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  // A screen reader announces the main window as a frame and the others
  // as dialogs, each with its caption.
  desktop::SetAccessibleRole(window, self->borderStyle_ == TFormBorderStyle::bsDialog
                                         ? QAccessible::Dialog
                                         : QAccessible::Window);
  const bool wasVisible = window->isVisible();
  window->setWindowFlags(flags);
  if (wasVisible) window->show();
}

void TForm::Impl::HandleClose(QCloseEvent* e) {
  if (closing) {
    e->accept();
    return;
  }
  // A request from outside: the close box, Alt+F4, the task list.
  if (Application && Application->MainForm() == self) {
    // While a dialog or a box of the program is up, the main window is
    // out of reach: it ignores close requests as it ignores clicks.
    if (AnyModal()) {
      e->ignore();
      return;
    }
    e->accept();
    Application->Terminate();
    return;
  }
  if (modal) {
    // A dialog without a system menu ends only through its own buttons.
    e->ignore();
    if (self->borderIcons_.SystemMenu) self->Close();
    return;
  }
  e->accept();
}

bool TForm::Impl::AnyModal() {
  if (QApplication::activeModalWidget()) return true;
  if (!Application) return false;
  for (TForm* form : Application->Forms())
    if (form->Modal()) return true;
  return false;
}

bool TForm::Impl::HandleKey(QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const int key = e->key();
  TBitBtn* target = nullptr;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter presses the focused button, else the form's default one.
    if (auto* focused = dynamic_cast<TBitBtn*>(self->activeControl_);
        focused && focused->Focused() && Usable(focused))
      target = focused;
    if (!target) target = FirstButton(self, [](const TBitBtn& b) { return b.Default(); });
  } else if (key == Qt::Key_Escape) {
    target = FirstButton(self, [](const TBitBtn& b) { return b.Cancel(); });
  }
  if (!target) return false;
  target->Click();
  return true;
}

void TForm::Impl::Center() {
  desktop::CentreOnScreen(window);
}

TForm::TForm(TComponent* owner) : TControl(owner, nullptr, new FormWindow(this)), impl_(new Impl) {
  impl_->self = this;
  impl_->window = static_cast<FormWindow*>(Widget());
  impl_->window->setAttribute(Qt::WA_DeleteOnClose, false);
  desktop::UseFixedPalette(impl_->window);
  impl_->layout = new QVBoxLayout(impl_->window);
  impl_->layout->setContentsMargins(0, 0, 0, 0);
  impl_->layout->setSpacing(0);
  impl_->layout->setSizeConstraint(QLayout::SetFixedSize);
  impl_->client = new QWidget(impl_->window);
  impl_->client->setFixedSize(100, 100);
  impl_->layout->addWidget(impl_->client);
  impl_->window->onClose = [this](QCloseEvent* e) { impl_->HandleClose(e); };
  impl_->window->onKey = [this](QKeyEvent* e) { return impl_->HandleKey(e); };
  impl_->ApplyFlags();
  impl_->window->hide();
  // The window remembers the control that had the focus last. Only while
  // it is up: the window system may activate a window late, after it was
  // hidden (a box over it gave it the keyboard back just before it closed),
  // and Qt then moves the focus of the hidden window on to the next control,
  // which is not the user's choice.
  if (qApp) {
    QObject::connect(qApp, &QApplication::focusChanged, impl_->window,
                     [this](QWidget*, QWidget* now) {
                       QWidget* w = Widget();
                       if (!now || !w || !w->isVisible() || !w->isAncestorOf(now)) return;
                       TControl* found = nullptr;
                       ForEachControl(this, [&](TControl* c) {
                         QWidget* cw = c->Widget();
                         if (cw && (cw == now || cw->isAncestorOf(now)))
                           found = c;  // the deepest wins
                       });
                       if (found) activeControl_ = found;
                     });
  }
}

TForm::~TForm() {
  if (impl_->modal && modalResult_ == mrNone) modalResult_ = mrCancel;
  DestroyComponents();
  if (Application) Application->Unregister(this);
}

QWidget* TForm::Client() const {
  return impl_->client;
}

void TForm::SetClientSize(int width, int height) {
  impl_->client->setFixedSize(std::max(0, width), std::max(0, height));
  impl_->window->adjustSize();
}

int TForm::ClientWidth() const {
  return impl_->client->width();
}
int TForm::ClientHeight() const {
  return impl_->client->height();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  impl_->ApplyFlags();
}

void TForm::SetBorderIcons(const TBorderIcons& icons) {
  borderIcons_ = icons;
  impl_->ApplyFlags();
}

void TForm::SetIcon(const char* const* xpm) {
  QPixmap pm = PixmapFromXpm(xpm);
  if (!pm.isNull()) impl_->window->setWindowIcon(desktop::IconInSizes(pm.toImage()));
}

// An access key that a top-level menu and a button of the window share
// opens the menu, as users of such windows expect; the button stays
// reachable by Tab and click. (Left to itself, Qt would alternate between
// the two on each press.)
static void GiveMenusTheirAccessKeys(QWidget* window, QMenuBar* bar) {
  if (!bar) return;
  QList<QKeySequence> menuKeys;
  for (QAction* action : bar->actions()) {
    const QKeySequence key = QKeySequence::mnemonic(action->text());
    if (!key.isEmpty()) menuKeys.push_back(key);
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    if (!key.isEmpty() && menuKeys.contains(key)) button->setShortcut(QKeySequence());
  }
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  if (impl_->menuBar) {
    impl_->layout->removeWidget(impl_->menuBar);
    delete impl_->menuBar;
    impl_->menuBar = nullptr;
  }
  if (menu) {
    impl_->menuBar = new QMenuBar(impl_->window);
    impl_->menuBar->setNativeMenuBar(false);
    impl_->layout->setMenuBar(impl_->menuBar);
    menu->AttachTo(impl_->menuBar);
  }
  impl_->window->adjustSize();
}

void TForm::SetActiveControl(TControl* control) {
  activeControl_ = control;
  if (control && impl_->window->isVisible()) control->SetFocus();
}

void TForm::Show() {
  if (impl_->window->isVisible()) {
    // Already up: only brought to the front.
    impl_->window->raise();
    impl_->window->activateWindow();
    return;
  }
  if (!impl_->created) {
    impl_->created = true;
    ForEachOwned(this, [](TComponent* c) {
      if (auto* control = dynamic_cast<TControl*>(c)) {
        control->UpdateAccessibleName();
        DispatchEvent([control] { control->WindowCreated(); });
      }
    });
    UpdateTabChain(this);
  }
  GiveMenusTheirAccessKeys(impl_->window, impl_->menuBar);
  Dispatch(OnShow);
  // Where Qt draws the title bar, the window is wide enough for its caption.
  desktop::FitCaptionOnQtTitleBar(impl_->window, impl_->layout);
  if (!impl_->placed) {
    impl_->placed = true;
    if (position_ == TPosition::poScreenCenter) impl_->Center();
  }
  // The main window carries the application's title under its icon and in
  // the task list; its caption stays its own.
  if (Application && Application->MainForm() == this && !Application->Title().empty())
    desktop::SetWindowIconName(impl_->window, ToQ(Application->Title()));
  impl_->window->show();
  impl_->window->raise();
  impl_->window->activateWindow();
  if (activeControl_ && activeControl_->Widget()) activeControl_->SetFocus();
}

void TForm::Hide() {
  if (impl_->modal && modalResult_ == mrNone) SetModalResult(mrCancel);
  impl_->closing = true;
  impl_->window->hide();
  impl_->closing = false;
}

void TForm::Close() {
  if (impl_->modal) {
    if (modalResult_ == mrNone) SetModalResult(mrCancel);
    return;
  }
  if (Application && Application->MainForm() == this) {
    Hide();
    Application->Terminate();
    return;
  }
  Hide();
}

void TForm::DoCreate() {
  Dispatch(OnCreate);
}
