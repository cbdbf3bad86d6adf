// The main menu of a window.
#pragma once

#include <string>
#include <vector>

#include "Controls.h"

class QAction;
class QMenu;
class QMenuBar;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void Add(TMenuItem* item);
  const std::vector<TMenuItem*>& Items() const { return items_; }
  // Runs the item's command as a click would.
  void Click();
  TNotifyEvent OnClick;

  // The Qt side, bound when the menu is attached to a window.
  QAction* Action() const { return action_; }
  QMenu* SubMenu() const { return menu_; }

 private:
  friend class TMainMenu;
  void Attach(QMenuBar* bar, QMenu* parentMenu);
  std::string caption_;
  bool enabled_ = true;
  std::vector<TMenuItem*> items_;
  QAction* action_ = nullptr;
  QMenu* menu_ = nullptr;
};

// The menu bar: its items are the top-level menus.
class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* owner);
  void Add(TMenuItem* item);
  const std::vector<TMenuItem*>& Items() const { return items_; }
  // Builds the Qt menu bar inside a window (TForm::SetMenu calls it).
  void AttachTo(QMenuBar* bar);

 private:
  std::vector<TMenuItem*> items_;
};
