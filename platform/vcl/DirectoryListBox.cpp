// The directory list on the screen. What it lists comes from FileCtrlModel
// (the DOS view); this class keeps the list, the selection and the events.
#include "FileCtrl.h"

#include <QIcon>
#include <QStandardItemModel>
#include <vector>

#include "FileCtrlLists.h"
#include "VclQt.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/filectrl_model/FileCtrlModel.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/pictures/filectrl/FolderClosed.xpm.h"
#include "platform/vcl/pictures/filectrl/FolderCurrent.xpm.h"
#include "platform/vcl/pictures/filectrl/FolderOpen.xpm.h"

using namespace vcl::detail;
namespace fc = filectrl_model;
using vcl::filectrl::Check;
using vcl::filectrl::DelegateOf;
using vcl::filectrl::ItemDelegate;
using vcl::filectrl::kLevelRole;
using vcl::filectrl::ListView;
using vcl::filectrl::ViewOf;

namespace {

// The icons are function-local statics because a QPixmap needs a running QGuiApplication: they are
// built on the first call, not at program start, and then shared by every list.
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

}  // namespace

// The view is the parent of its model and delegate, so Qt deletes them with it. Filling the list
// here goes through Rebuild, which raises no OnChange.
TDirectoryListBox::TDirectoryListBox(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new ListView(ContainerWidget(parent))) {
  ListView* view = ViewOf(this);
  view->setModel(new QStandardItemModel(view));
  view->setItemDelegate(new ItemDelegate(view));
  view->setIconSize(QSize(16, 16));
  view->onDblClick = [this](int row) { DispatchEvent([this, row] { OpenItem(row); }); };
  view->onEnter = [this] {
    DispatchEvent([this] {
      // With no current entry the row is -1, which OpenItem ignores.
      if (ListView* v = ViewOf(this)) OpenItem(v->currentIndex().row());
    });
  };
  directory_ = dos::CurrentDirectory();
  Rebuild();
  UpdateAccessibleName();
}

// Lower-cased for callers only; directory_ keeps the case it was stored in, which ItemIndex relies
// on when it compares paths exactly.
std::string TDirectoryListBox::Directory() const {
  return dos::ascii::Lower(directory_);
}

char TDirectoryListBox::Drive() const {
  return directory_.empty() ? 0 : dos::ascii::ToLower(directory_[0]);
}

// Moves the DOS current directory, then the list. directory_ and the item arrays change only after
// both checks, so an exception from either leaves the list's own state as it was.
void TDirectoryListBox::SetDirectory(const std::string& path) {
  if (path.empty()) return;
  // A path that already names the current directory, as given or once resolved by DirectoryOf,
  // returns here without OnChange.
  if (dos::ascii::EqualNoCase(path, Directory()) ||
      dos::ascii::EqualNoCase(fc::DirectoryOf(path), directory_))
    return;
  Check(dos::ChangeDirectory(path));
  // Read back from DOS, so directory_ holds the full path even when the argument was relative.
  const std::string entered = dos::CurrentDirectory();
  std::vector<fc::DirectoryItem> items;
  Check(fc::ReadDirectoryItems(entered, items));
  directory_ = entered;
  // OpenItem passes a reference into itemPaths_, which Assign clears, so path must not be read
  // from here on.
  Assign(items);
  // Comes last so that the handler sees the new directory and items. If it throws, the list has
  // already moved; TDriveComboBox::SetDrive detects that by comparing Drive().
  if (OnChange) OnChange(this);
}

// With the list on c:, 'C' is lowered to 'c' and nothing happens; 'd' goes on to that drive's own
// current directory through SetDirectory, which raises OnChange.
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

// The four arrays run in parallel: index i in each describes row i of the view, so they must be
// filled together.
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
  // Clearing the model dropped the selection, so it is set again here. Without a Current entry
  // nothing is selected.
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
    // The view does not notice a changed delegate height by itself, so the layout is redone.
    ViewOf(this)->doItemsLayout();
  }
}

std::vector<std::string> TDirectoryListBox::ItemTexts() const {
  return itemTexts_;
}

// With a view, the cursor row counts only while it is selected. Without one, the answer is the row
// whose path equals directory_.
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
    // Passed on so that the caller still learns of the failure.
    throw;
  }
}
