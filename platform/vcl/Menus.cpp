#include "Menus.h"

#include <QAction>
#include <QChildEvent>
#include <QMenu>
#include <QMenuBar>

#include "VclQt.h"
#include "platform/desktop/Palette.h"

using namespace vcl::detail;

namespace {

// The bar's own menu of the items it has no room for opens as a window of
// its own too; Qt makes it when the bar first finds itself too narrow.
class BarMenusInProgramColours : public QObject {
 public:
  explicit BarMenusInProgramColours(QMenuBar* bar) : QObject(bar) {
    for (QMenu* menu : bar->findChildren<QMenu*>()) desktop::UseFixedPalette(menu);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ChildPolished)
      if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(e)->child()))
        if (menu->palette().resolveMask() == 0) desktop::UseFixedPalette(menu);
    return false;
  }
};

}  // namespace

// --- TMenuItem -------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (menu_) menu_->setTitle(ToQ(caption));
  if (action_) action_->setText(ToQ(caption));
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (action_) action_->setEnabled(enabled);
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item) return;
  items_.push_back(item);
  // A menu already on a window takes the new item at once.
  if (menu_) item->Attach(nullptr, menu_);
}

void TMenuItem::Click() {
  if (!OnClick) return;
  DispatchEvent([this] { OnClick(this); });
}

void TMenuItem::Attach(QMenuBar* bar, QMenu* parentMenu) {
  const QString text = ToQ(caption_);
  if (!bar && parentMenu && caption_ == "-") {
    action_ = parentMenu->addSeparator();
    return;
  }
  if (bar || !items_.empty()) {
    // A menu of its own: a top-level menu of the bar, or a submenu.
    menu_ = bar ? bar->addMenu(text) : parentMenu->addMenu(text);
    action_ = menu_->menuAction();
    // A menu opens as a window of its own, in the program's colours.
    desktop::UseFixedPalette(menu_);
    for (TMenuItem* item : items_) item->Attach(nullptr, menu_);
    if (bar && items_.empty()) {
      // A top-level item without a menu runs its command when chosen.
      QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] {
        menu_->hide();
        Click();
      });
    }
  } else if (parentMenu) {
    action_ = parentMenu->addAction(text);
    QObject::connect(action_, &QAction::triggered, action_, [this] { Click(); });
  }
  if (action_) action_->setEnabled(enabled_);
}

// --- TMainMenu -------------------------------------------------------------

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner) {}

void TMainMenu::Add(TMenuItem* item) {
  if (item) items_.push_back(item);
}

void TMainMenu::AttachTo(QMenuBar* bar) {
  if (!bar) return;
  for (TMenuItem* item : items_) item->Attach(bar, nullptr);
  bar->installEventFilter(new BarMenusInProgramColours(bar));
}
