// What the directory list and the file list share: the list view that turns
// the user's mouse and keys into their events, the rows' delegate, and the
// check of a DOS result. Qt-side; for the file-system controls' sources only.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

#include "Controls.h"
#include "platform/dos/Dos.h"
#include "platform/sysutils/SysUtils.h"

namespace vcl::filectrl {

constexpr int kLevelRole = Qt::UserRole + 1;

// A list view that turns the user's mouse and keys into the controls'
// events: a click on an entry, a selection moved by the keyboard, a
// double-click (its second press is not a click of its own), and Enter.
class ListView : public QListView {
 public:
  explicit ListView(QWidget* parent);
  std::function<void()> onClick;
  std::function<void()> onKeySelect;
  std::function<void(int row)> onDblClick;
  std::function<void()> onEnter;
  // The host path of an entry, for a drag out of the list into another
  // program (a file manager, a sequencer); "" for an entry that cannot be
  // dragged. Without it the list starts no drag.
  std::function<std::string(int row)> dragHostPath;

  // Shows an entry, scrolling from the top only as far as needed. A list
  // that is not on the screen yet has no true height: it does so when shown.
  void ShowEntry(const QModelIndex& index);

  // For an accessibility tool the current entry of a list is the focused
  // one; a list without the keyboard keeps its current entry aside (it
  // stays selected), so that only the list that has the focus has one.
  void Park();
  // The current entry, parked or not.
  QModelIndex Cursor() const { return parked_.isValid() ? QModelIndex(parked_) : currentIndex(); }

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Hands the entry to the desktop's drag and drop as a file.
  void DragOut(const QModelIndex& entry);

  bool afterDoubleClick_ = false;
  QPoint pressPos_;
  QPersistentModelIndex pressed_;  // the entry a left press landed on
  QPersistentModelIndex parked_;
  QPersistentModelIndex pendingEntry_;
};

// Rows of the item height the control was given; the directory list's rows
// indented by their level.
class ItemDelegate : public QStyledItemDelegate {
 public:
  explicit ItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  int height = 16;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  // The current entry of the list that has the focus gets a dotted frame
  // that inverts every other pixel under it, so that it shows on the
  // selection's colour and on the background alike.
  static void DrawFocusRect(QPainter* painter, const QRect& r);
};

inline ListView* ViewOf(const TControl* control) {
  return static_cast<ListView*>(control->Widget());
}

inline ItemDelegate* DelegateOf(const TControl* control) {
  ListView* view = ViewOf(control);
  return view ? static_cast<ItemDelegate*>(view->itemDelegate()) : nullptr;
}

inline void Check(int rc) {
  if (rc != dos::kOk) throw EInOutError(rc);
}

}  // namespace vcl::filectrl
