// The list view and the rows' delegate of the directory list and the file
// list.
#include "FileCtrlLists.h"

#include <QApplication>
#include <QByteArray>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "platform/filectrl_model/FileCtrlModel.h"

namespace vcl::filectrl {

// --- ListView ------------------------------------------------------------------

ListView::ListView(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ListView::ShowEntry(const QModelIndex& index) {
  if (!isVisible()) {
    pendingEntry_ = index;
    return;
  }
  pendingEntry_ = QPersistentModelIndex();
  scrollToTop();
  scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ListView::Park() {
  if (hasFocus() || !selectionModel() || !currentIndex().isValid()) return;
  parked_ = currentIndex();
  selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListView::focusInEvent(QFocusEvent* e) {
  if (parked_.isValid() && selectionModel()) {
    // Taking it back must not scroll: a click that gave the focus is still
    // on its way to the entry under the mouse.
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(parked_, QItemSelectionModel::NoUpdate);
    setAutoScroll(scroll);
  }
  parked_ = QPersistentModelIndex();
  QListView::focusInEvent(e);
}

void ListView::focusOutEvent(QFocusEvent* e) {
  QListView::focusOutEvent(e);
  Park();
}

void ListView::showEvent(QShowEvent* e) {
  QListView::showEvent(e);
  if (pendingEntry_.isValid()) ShowEntry(pendingEntry_);
}

void ListView::mousePressEvent(QMouseEvent* e) {
  afterDoubleClick_ = false;
  pressPos_ = e->position().toPoint();
  pressed_ = e->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(pressPos_))
                                           : QPersistentModelIndex();
  QListView::mousePressEvent(e);
}

// A left press on an entry that moves past the desktop's drag distance
// takes the entry out of the window; a shorter one stays a click.
void ListView::mouseMoveEvent(QMouseEvent* e) {
  if (dragHostPath && pressed_.isValid() && (e->buttons() & Qt::LeftButton) &&
      (e->position().toPoint() - pressPos_).manhattanLength() >=
          QApplication::startDragDistance()) {
    const QModelIndex entry = pressed_;
    pressed_ = QPersistentModelIndex();
    DragOut(entry);
    return;
  }
  QListView::mouseMoveEvent(e);
}

void ListView::DragOut(const QModelIndex& entry) {
  const std::string path = dragHostPath(entry.row());
  if (path.empty()) return;
  // The press selected the entry; the release that would report the
  // click ends the drag instead, so the click is reported now: the window
  // describes the file that is being dragged.
  if (selectionModel() && selectionModel()->isSelected(entry) && onClick) onClick();
  auto* mime = new QMimeData;
  // text/uri-list, what file managers and sequencers take; the path's
  // bytes as they are, whatever the locale's encoding.
  mime->setUrls({QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)))});
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // A copy only: a move by the other program would take the file from
  // under the list.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  // The press that started it never gets its release.
  setState(NoState);
}

void ListView::mouseReleaseEvent(QMouseEvent* e) {
  pressed_ = QPersistentModelIndex();
  QListView::mouseReleaseEvent(e);
  if (afterDoubleClick_) {
    afterDoubleClick_ = false;
    return;
  }
  if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid() && onClick)
    onClick();
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e) {
  QListView::mouseDoubleClickEvent(e);
  afterDoubleClick_ = true;
  const QModelIndex index = indexAt(e->position().toPoint());
  if (e->button() == Qt::LeftButton && index.isValid() && onDblClick) onDblClick(index.row());
}

void ListView::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onEnter) {
    onEnter();
    return;
  }
  const QModelIndex before = currentIndex();
  const bool wasSelected = selectionModel() && selectionModel()->isSelected(before);
  // With nothing selected, the first step into the list lands on its first
  // entry (the view keeps an unselected cursor there, so Down would skip it
  // and Home would select nothing).
  const bool towardsTop = e->key() == Qt::Key_Down || e->key() == Qt::Key_Up ||
                          e->key() == Qt::Key_Home || e->key() == Qt::Key_PageUp;
  if (towardsTop && e->modifiers() == Qt::NoModifier && model() && model()->rowCount() > 0 &&
      selectionModel() && !selectionModel()->hasSelection()) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    scrollToTop();
    if (onKeySelect) onKeySelect();
    return;
  }
  QListView::keyPressEvent(e);
  const QModelIndex after = currentIndex();
  const bool isSelected = selectionModel() && selectionModel()->isSelected(after);
  if (after.isValid() && isSelected && (after != before || !wasSelected) && onKeySelect)
    onKeySelect();
}

// --- ItemDelegate --------------------------------------------------------------

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (height > 0) size.setHeight(height);
  return size;
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem shifted(option);
  shifted.rect.adjust(index.data(kLevelRole).toInt() * filectrl_model::kIndentPerLevel, 0, 0, 0);
  const bool focused = option.state & QStyle::State_HasFocus;
  shifted.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, shifted, index);
  if (focused) DrawFocusRect(painter, shifted.rect);
}

void ItemDelegate::DrawFocusRect(QPainter* painter, const QRect& r) {
  if (r.width() < 2 || r.height() < 2) return;
  painter->save();
  painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter->setBrushOrigin(r.topLeft());
  const QBrush dots(Qt::white, Qt::Dense4Pattern);
  painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), dots);
  painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dots);
  painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), dots);
  painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), dots);
  painter->restore();
}

}  // namespace vcl::filectrl
