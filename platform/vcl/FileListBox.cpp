// The file list on the screen. What it lists comes from FileCtrlModel (the
// DOS view); this class keeps the list, the selection and the events.
#include "FileCtrl.h"

#include <QAbstractListModel>
#include <utility>
#include <vector>

#include "FileCtrlLists.h"
#include "VclQt.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Paths.h"
#include "platform/filectrl_model/FileCtrlModel.h"
#include "platform/sysutils/SysUtils.h"

using namespace vcl::detail;
namespace fc = filectrl_model;
using vcl::filectrl::Check;
using vcl::filectrl::DelegateOf;
using vcl::filectrl::ItemDelegate;
using vcl::filectrl::ListView;
using vcl::filectrl::ViewOf;

namespace {

// The file list's rows straight from the control's own names: nothing is
// copied, so a directory of 100,000 files is shown as fast as it is read.
class FileListModel : public QAbstractListModel {
 public:
  FileListModel(QObject* parent, const std::vector<std::string>* items)
      : QAbstractListModel(parent), items_(items) {}
  // The model reads the control's vector live, so items_ may change only between BeginReset and
  // EndReset; otherwise the view would keep row numbers that no longer fit the names.
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  int rowCount(const QModelIndex& parent) const override {
    // The list is flat: only the invalid root index has rows, and a file has none below it.
    return parent.isValid() ? 0 : static_cast<int>(items_->size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(items_->size())) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
      return ToQ((*items_)[index.row()]);
    return {};
  }

 private:
  // Borrowed from the control, which assigns new names into the same vector, so the pointer stays
  // good across re-reads.
  const std::vector<std::string>* items_;
};

}  // namespace

TFileListBox::TFileListBox(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new ListView(ContainerWidget(parent))) {
  ListView* view = ViewOf(this);
  view->setModel(new FileListModel(view, &items_));
  view->setItemDelegate(new ItemDelegate(view));
  view->onClick = [this] { Dispatch(OnClick); };
  view->onKeySelect = [this] { Dispatch(OnClick); };
  // The first click of a double-click has reported OnClick already.
  view->onDblClick = [this](int) { Dispatch(OnDblClick); };
  // A file dragged out of the list is the host file the row shows.
  view->dragHostPath = [this](int row) -> std::string {
    if (row < 0 || row >= static_cast<int>(items_.size())) return {};
    // The row's DOS path is resolved to a host path only when a drag starts; a file that no longer
    // resolves gives "", and the view then starts no drag.
    dos::Result<std::string> host = dos::ResolveExisting(fc::FullFileName(directory_, items_[row]));
    if (!host.ok()) return {};
    return std::move(host.value);
  };
  // Only the directory is noted here; the names are read by the first EnsureRead.
  directory_ = dos::CurrentDirectory();
  UpdateAccessibleName();
}

void TFileListBox::EnsureRead() const {
  if (!unread_) return;
  auto* self = const_cast<TFileListBox*>(this);
  // Cleared before the attempt, so a start directory that cannot be read is tried once and not
  // again by every getter.
  self->unread_ = false;
  try {
    self->ReadList();
  } catch (const EInOutError&) {
    // An unreadable start directory gives an empty list.
  }
}

void TFileListBox::ReadList() {
  std::vector<std::string> names;
  // The names go into a local vector first: a failure throws here, before the rows or the
  // selection are touched.
  Check(fc::ReadFileNames(directory_, mask_, names));
  auto* model = ViewOf(this) ? static_cast<FileListModel*>(ViewOf(this)->model()) : nullptr;
  if (model) model->BeginReset();
  items_ = std::move(names);
  if (model) model->EndReset();
  if (ListView* view = ViewOf(this)) {
    view->selectionModel()->clear();
    view->scrollToTop();
  }
  // SetDirectory and Update get here without EnsureRead; without this the next getter would read
  // the directory a second time.
  unread_ = false;
}

void TFileListBox::SetDirectory(const std::string& path) {
  if (dos::ascii::EqualNoCase(path, directory_)) return;
  if (path.empty() || dos::ascii::EqualNoCase(fc::DirectoryOf(path), directory_)) return;
  Check(dos::ChangeDirectory(path));
  const std::string old = directory_;
  // Taken back from the system, so a relative path is stored as the directory it led to.
  directory_ = dos::CurrentDirectory();
  try {
    ReadList();
  } catch (...) {
    // ReadList left the old names in place, so the old directory must return with them, or
    // FileName would join the two wrongly.
    directory_ = old;
    throw;
  }
}

void TFileListBox::SetMask(const std::string& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  // Before the first reading the mask is only kept; EnsureRead will use it.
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
    // The view does not notice a changed delegate height by itself; a new layout makes it ask for
    // the row size again.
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
  // Asks for the selection, not the current index: a parked list has no current index while its
  // entry stays selected.
  const QModelIndexList rows = view->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TFileListBox::SetItemIndex(int index) {
  EnsureRead();
  if (items_.empty() || index == ItemIndex()) return;
  // With three files, -1 to 2 pass; anything else is ignored without an error.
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
  // setCurrentIndex made the entry current even if the list lacks the focus; Park then sets it
  // aside and leaves it selected.
  view->Park();
}

std::string TFileListBox::FileName() const {
  EnsureRead();
  const int index = ItemIndex();
  if (index < 0 || index >= Count()) return {};
  return fc::FullFileName(directory_, items_[index]);
}
