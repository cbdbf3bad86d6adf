// The file-system controls on the screen. What they list comes from
// FileCtrlModel (the DOS view); these classes keep the list, the selection
// and the events.
#include "FileCtrl.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

#include "DriveComboStyle.h"
#include "ScreenReport.h"
#include "SysUtils.h"
#include "VclQt.h"
#include "platform/dos/Dos.h"
#include "platform/vcl/FileCtrlModel.h"
#include "platform/vcl/pictures/filectrl/DriveCdRom.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveFixed.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveFloppy.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveNetwork.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveRam.xpm.h"
#include "platform/vcl/pictures/filectrl/FolderClosed.xpm.h"
#include "platform/vcl/pictures/filectrl/FolderCurrent.xpm.h"
#include "platform/vcl/pictures/filectrl/FolderOpen.xpm.h"

using namespace vcl::detail;
namespace fc = vcl::filectrl;

namespace {

constexpr int kLevelRole = Qt::UserRole + 1;

// A list view that turns the user's mouse and keys into the controls'
// events: a click on an entry, a selection moved by the keyboard, a
// double-click (its second press is not a click of its own), and Enter.
class ListView : public QListView {
 public:
  explicit ListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  std::function<void()> onClick;
  std::function<void()> onKeySelect;
  std::function<void(int row)> onDblClick;
  std::function<void()> onEnter;

  // Shows an entry, scrolling from the top only as far as needed. A list
  // that is not on the screen yet has no true height: it does so when shown.
  void ShowEntry(const QModelIndex& index) {
    if (!isVisible()) {
      pendingEntry_ = index;
      return;
    }
    pendingEntry_ = QPersistentModelIndex();
    scrollToTop();
    scrollTo(index, QAbstractItemView::EnsureVisible);
  }

  // For an accessibility tool the current entry of a list is the focused
  // one; a list without the keyboard keeps its current entry aside (it
  // stays selected), so that only the list that has the focus has one.
  void Park() {
    if (hasFocus() || !selectionModel() || !currentIndex().isValid()) return;
    parked_ = currentIndex();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  // The current entry, parked or not.
  QModelIndex Cursor() const { return parked_.isValid() ? QModelIndex(parked_) : currentIndex(); }

 protected:
  void focusInEvent(QFocusEvent* e) override {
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
  void focusOutEvent(QFocusEvent* e) override {
    QListView::focusOutEvent(e);
    Park();
  }
  void showEvent(QShowEvent* e) override {
    QListView::showEvent(e);
    if (pendingEntry_.isValid()) ShowEntry(pendingEntry_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    afterDoubleClick_ = false;
    QListView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QListView::mouseReleaseEvent(e);
    if (afterDoubleClick_) {
      afterDoubleClick_ = false;
      return;
    }
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid() && onClick)
      onClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QListView::mouseDoubleClickEvent(e);
    afterDoubleClick_ = true;
    const QModelIndex index = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && index.isValid() && onDblClick) onDblClick(index.row());
  }
  void keyPressEvent(QKeyEvent* e) override {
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

 private:
  bool afterDoubleClick_ = false;
  QPersistentModelIndex parked_;
  QPersistentModelIndex pendingEntry_;
};

// The drive selector's box. Its drop-down list is as wide as its widest
// text needs, wider than the box where it must be, so that a long entry
// ("c: [ - no volume label - ]") shows whole instead of cut in the middle.
class DriveBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int needed = widest + iconSize().width() + 16 +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    view()->setMinimumWidth(std::max(width(), needed));
    view()->setTextElideMode(Qt::ElideRight);
    QComboBox::showPopup();
  }
};

// Rows of the item height the control was given; the directory list's rows
// indented by their level.
class ItemDelegate : public QStyledItemDelegate {
 public:
  explicit ItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  int height = 16;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height > 0) size.setHeight(height);
    return size;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    shifted.rect.adjust(index.data(kLevelRole).toInt() * fc::kIndentPerLevel, 0, 0, 0);
    const bool focused = option.state & QStyle::State_HasFocus;
    shifted.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, shifted, index);
    if (focused) DrawFocusRect(painter, shifted.rect);
  }

 private:
  // The current entry of the list that has the focus gets a dotted frame
  // that inverts every other pixel under it, so that it shows on the
  // selection's colour and on the background alike.
  static void DrawFocusRect(QPainter* painter, const QRect& r) {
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
};

// The file list's rows straight from the control's own names: nothing is
// copied, so a directory of 100,000 files is shown as fast as it is read.
class FileListModel : public QAbstractListModel {
 public:
  FileListModel(QObject* parent, const std::vector<std::string>* items)
      : QAbstractListModel(parent), items_(items) {}
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(items_->size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(items_->size())) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
      return ToQ((*items_)[index.row()]);
    return {};
  }

 private:
  const std::vector<std::string>* items_;
};

ListView* ViewOf(const TControl* control) {
  return static_cast<ListView*>(control->Widget());
}

ItemDelegate* DelegateOf(const TControl* control) {
  ListView* view = ViewOf(control);
  return view ? static_cast<ItemDelegate*>(view->itemDelegate()) : nullptr;
}

const QIcon& FolderIcon(fc::FolderPicture picture) {
  static const QIcon open(PixmapFromXpm(kFolderOpenXpm));
  static const QIcon current(PixmapFromXpm(kFolderCurrentXpm));
  static const QIcon closed(PixmapFromXpm(kFolderClosedXpm));
  switch (picture) {
    case fc::FolderPicture::Open:
      return open;
    case fc::FolderPicture::Current:
      return current;
    case fc::FolderPicture::Closed:
      break;
  }
  return closed;
}

QIcon DriveIcon(dos::DriveKind kind) {
  switch (kind) {
    case dos::DriveKind::Floppy:
      return QIcon(PixmapFromXpm(kDriveFloppyXpm));
    case dos::DriveKind::Fixed:
      return QIcon(PixmapFromXpm(kDriveFixedXpm));
    case dos::DriveKind::Network:
      return QIcon(PixmapFromXpm(kDriveNetworkXpm));
    case dos::DriveKind::CdRom:
      return QIcon(PixmapFromXpm(kDriveCdRomXpm));
    case dos::DriveKind::Ram:
      return QIcon(PixmapFromXpm(kDriveRamXpm));
  }
  return {};
}

void Check(int rc) {
  if (rc != dos::kOk) throw EInOutError(rc);
}

}  // namespace

// --- TDriveComboBox ------------------------------------------------------------

TDriveComboBox::TDriveComboBox(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new DriveBox(ContainerWidget(parent))) {
  auto* box = static_cast<QComboBox*>(Widget());
  box->setEditable(false);
  box->setIconSize(QSize(16, 16));
  UseDriveComboStyle(box);
  BuildList();
  drive_ = dos::CurrentDrive();
  ShowDrive();
  // activated() comes from the user only; a drive set by the program is
  // shown without it.
  QObject::connect(box, &QComboBox::activated, box, [this](int index) { Picked(index); });
  UpdateAccessibleName();
}

void TDriveComboBox::BuildList() {
  letters_.clear();
  texts_.clear();
  auto* box = static_cast<QComboBox*>(Widget());
  if (box) box->clear();
  for (const fc::DriveItem& item : fc::ReadDriveItems()) {
    letters_.push_back(item.letter);
    texts_.push_back(item.text);
    if (box) box->addItem(DriveIcon(item.kind), ToQ(item.text));
  }
}

std::vector<std::string> TDriveComboBox::ItemTexts() const {
  return texts_;
}

int TDriveComboBox::ItemIndex() const {
  auto at = std::find(letters_.begin(), letters_.end(), drive_);
  return at == letters_.end() ? -1 : static_cast<int>(at - letters_.begin());
}

void TDriveComboBox::ShowDrive() {
  if (auto* box = static_cast<QComboBox*>(Widget())) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(ItemIndex());
    ScreenReportChanged(box);
  }
}

void TDriveComboBox::SetDrive(char drive) {
  drive = dos::ascii::ToLower(drive);
  if (drive == drive_) return;
  if (std::find(letters_.begin(), letters_.end(), drive) == letters_.end())
    throw EInOutError(dos::kInvalidDrive);
  drive_ = drive;
  ShowDrive();
  if (dirList_) {
    try {
      dirList_->SetDrive(drive);
    } catch (const EInOutError&) {
      // The list could not follow: the change handler sees the two
      // disagree and answers the pick. An error after the list did move
      // came from the list's own change handler and is not ours to hide.
      if (dirList_->Drive() == drive) throw;
    }
  }
  if (OnChange) OnChange(this);
}

void TDriveComboBox::Picked(int index) {
  if (index < 0 || index >= static_cast<int>(letters_.size())) return;
  const char letter = letters_[index];
  DispatchEvent([this, letter] { SetDrive(letter); });
  // Whatever happened, the widget shows the drive the selector holds.
  ShowDrive();
}

void TDriveComboBox::WindowCreated() {
  if (createdReported_) return;
  createdReported_ = true;
  drive_ = dos::CurrentDrive();
  ShowDrive();
  if (OnChange) OnChange(this);
}

// --- TDirectoryListBox ---------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new ListView(ContainerWidget(parent))) {
  ListView* view = ViewOf(this);
  view->setModel(new QStandardItemModel(view));
  view->setItemDelegate(new ItemDelegate(view));
  view->setIconSize(QSize(16, 16));
  view->onDblClick = [this](int row) { DispatchEvent([this, row] { OpenItem(row); }); };
  view->onEnter = [this] {
    DispatchEvent([this] {
      if (ListView* v = ViewOf(this)) OpenItem(v->currentIndex().row());
    });
  };
  directory_ = dos::CurrentDirectory();
  Rebuild();
  UpdateAccessibleName();
}

std::string TDirectoryListBox::Directory() const {
  return dos::ascii::Lower(directory_);
}

char TDirectoryListBox::Drive() const {
  return directory_.empty() ? 0 : dos::ascii::ToLower(directory_[0]);
}

void TDirectoryListBox::SetDirectory(const std::string& path) {
  if (path.empty()) return;
  if (dos::ascii::EqualNoCase(path, Directory()) ||
      dos::ascii::EqualNoCase(fc::DirectoryOf(path), directory_))
    return;
  Check(dos::ChangeDirectory(path));
  const std::string entered = dos::CurrentDirectory();
  std::vector<fc::DirectoryItem> items;
  Check(fc::ReadDirectoryItems(entered, items));
  directory_ = entered;
  Assign(items);
  if (OnChange) OnChange(this);
}

void TDirectoryListBox::SetDrive(char drive) {
  drive = dos::ascii::ToLower(drive);
  if (drive == Drive()) return;
  if (!dos::FindDrive(drive)) throw EInOutError(dos::kInvalidDrive);
  SetDirectory(dos::CurrentDirectory(drive));
}

void TDirectoryListBox::Rebuild() {
  std::vector<fc::DirectoryItem> items;
  if (fc::ReadDirectoryItems(directory_, items) != dos::kOk) {
    // The directory cannot be listed: it is shown alone, as the current one.
    items.assign(1, {dos::ascii::Lower(directory_), directory_, 0, fc::FolderPicture::Current});
  }
  Assign(items);
}

void TDirectoryListBox::Assign(const std::vector<fc::DirectoryItem>& items) {
  itemPaths_.clear();
  itemTexts_.clear();
  itemLevels_.clear();
  itemPictures_.clear();
  for (const fc::DirectoryItem& item : items) {
    itemPaths_.push_back(item.path);
    itemTexts_.push_back(item.text);
    itemLevels_.push_back(item.level);
    itemPictures_.push_back(static_cast<int>(item.picture));
  }
  Show();
}

void TDirectoryListBox::Show() {
  ListView* view = ViewOf(this);
  if (!view) return;
  auto* model = static_cast<QStandardItemModel*>(view->model());
  model->clear();
  int current = -1;
  for (size_t i = 0; i < itemPaths_.size(); ++i) {
    const auto picture = static_cast<fc::FolderPicture>(itemPictures_[i]);
    if (picture == fc::FolderPicture::Current) current = static_cast<int>(i);
    auto* item = new QStandardItem(FolderIcon(picture), ToQ(itemTexts_[i]));
    item->setData(itemLevels_[i], kLevelRole);
    item->setEditable(false);
    model->appendRow(item);
  }
  if (current >= 0) {
    const QModelIndex index = model->index(current, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view->ShowEntry(index);
    view->Park();
  }
}

void TDirectoryListBox::SetItemHeight(int height) {
  itemHeight_ = height;
  if (ItemDelegate* d = DelegateOf(this)) {
    d->height = height;
    ViewOf(this)->doItemsLayout();
  }
}

std::vector<std::string> TDirectoryListBox::ItemTexts() const {
  return itemTexts_;
}

int TDirectoryListBox::ItemIndex() const {
  ListView* view = ViewOf(this);
  if (view) {
    const QModelIndex index = view->Cursor();
    if (index.isValid() && view->selectionModel()->isSelected(index)) return index.row();
    return -1;
  }
  for (size_t i = 0; i < itemPaths_.size(); ++i)
    if (itemPaths_[i] == directory_) return static_cast<int>(i);
  return -1;
}

void TDirectoryListBox::OpenItem(int index) {
  if (index < 0 || index >= static_cast<int>(itemPaths_.size())) return;
  try {
    SetDirectory(itemPaths_[index]);
  } catch (...) {
    // The entry could not be entered (it vanished): the current directory
    // stays the selected one.
    Show();
    throw;
  }
}

// --- TFileListBox --------------------------------------------------------------

TFileListBox::TFileListBox(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new ListView(ContainerWidget(parent))) {
  ListView* view = ViewOf(this);
  view->setModel(new FileListModel(view, &items_));
  view->setItemDelegate(new ItemDelegate(view));
  view->onClick = [this] { Dispatch(OnClick); };
  view->onKeySelect = [this] { Dispatch(OnClick); };
  // The first click of a double-click has reported OnClick already.
  view->onDblClick = [this](int) { Dispatch(OnDblClick); };
  directory_ = dos::CurrentDirectory();
  UpdateAccessibleName();
}

void TFileListBox::EnsureRead() const {
  if (!unread_) return;
  auto* self = const_cast<TFileListBox*>(this);
  self->unread_ = false;
  try {
    self->ReadList();
  } catch (const EInOutError&) {
    // An unreadable start directory gives an empty list.
  }
}

void TFileListBox::ReadList() {
  std::vector<std::string> names;
  Check(fc::ReadFileNames(directory_, mask_, names));
  auto* model = ViewOf(this) ? static_cast<FileListModel*>(ViewOf(this)->model()) : nullptr;
  if (model) model->BeginReset();
  items_ = std::move(names);
  if (model) model->EndReset();
  if (ListView* view = ViewOf(this)) {
    view->selectionModel()->clear();
    view->scrollToTop();
  }
  unread_ = false;
}

void TFileListBox::SetDirectory(const std::string& path) {
  if (dos::ascii::EqualNoCase(path, directory_)) return;
  if (path.empty() || dos::ascii::EqualNoCase(fc::DirectoryOf(path), directory_)) return;
  Check(dos::ChangeDirectory(path));
  const std::string old = directory_;
  directory_ = dos::CurrentDirectory();
  try {
    ReadList();
  } catch (...) {
    directory_ = old;
    throw;
  }
}

void TFileListBox::SetMask(const std::string& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  if (unread_) return;
  try {
    ReadList();
  } catch (const EInOutError&) {
    // What was listed no longer matches the mask.
    auto* model = ViewOf(this) ? static_cast<FileListModel*>(ViewOf(this)->model()) : nullptr;
    if (model) model->BeginReset();
    items_.clear();
    if (model) model->EndReset();
  }
}

void TFileListBox::SetItemHeight(int height) {
  itemHeight_ = height;
  if (ItemDelegate* d = DelegateOf(this)) {
    d->height = height;
    ViewOf(this)->doItemsLayout();
  }
}

void TFileListBox::Update() {
  Check(dos::ChangeDirectory(directory_));
  ReadList();
}

int TFileListBox::ItemIndex() const {
  EnsureRead();
  ListView* view = ViewOf(this);
  if (!view) return -1;
  const QModelIndexList rows = view->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TFileListBox::SetItemIndex(int index) {
  EnsureRead();
  if (items_.empty() || index == ItemIndex()) return;
  if (index < -1 || index >= Count()) return;
  ListView* view = ViewOf(this);
  if (!view) return;
  if (index == -1) {
    view->selectionModel()->clear();
    return;
  }
  const QModelIndex at = view->model()->index(index, 0);
  view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  view->scrollTo(at);
  view->Park();
}

std::string TFileListBox::FileName() const {
  EnsureRead();
  const int index = ItemIndex();
  if (index < 0 || index >= Count()) return {};
  return fc::FullFileName(directory_, items_[index]);
}
