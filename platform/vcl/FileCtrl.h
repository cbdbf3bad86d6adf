// The file-system controls: drive selector, directory list and file list,
// over the DOS view of the host.
#pragma once

#include <string>
#include <vector>

#include "Controls.h"

class TDirectoryListBox;
namespace filectrl_model {
struct DirectoryItem;
}

// Lists drives a..z with their kind's picture, in lower case ("a:",
// "c: [LABEL]", "c: [ - no volume label - ]", "n: \\server\share"), built once
// when created. Reports a change once when its window is created (first
// shown) and after every drive the user picks; picking the drive shown does
// nothing. A linked directory list gets the drive (SetDrive) before the
// selector reports its own change.
class TDriveComboBox : public TControl {
 public:
  TDriveComboBox(TComponent* owner, TControl* parent);
  char Drive() const { return drive_; }
  // The same steps as a pick (a pick in the widget runs them inside the
  // dispatch boundary). The drive shown does nothing. Otherwise the selector
  // shows the new drive; a linked list is given it (list->SetDrive), so the
  // list has moved and reported its own change first; then the selector
  // reports its change. When the linked list cannot follow (its SetDrive
  // raises EInOutError), the error is caught here: the selector keeps
  // showing the picked drive and still reports its change, so the change
  // handler sees that it and its list disagree (Drive() != list->Drive()) and
  // answers the failed pick itself; nothing else is reported for it.
  // Unlinked, the drive is shown and the change reported; whatever the
  // handler raises goes to the caller (for a pick: the default error
  // report), and the selector keeps showing the picked drive. A letter that
  // is not in the list raises EInOutError (15, "Invalid drive") and changes
  // nothing.
  void SetDrive(char drive);
  void SetDirList(TDirectoryListBox* list) { dirList_ = list; }
  TDirectoryListBox* DirList() const { return dirList_; }
  // The texts of the list, top to bottom.
  std::vector<std::string> ItemTexts() const;
  // The drive letters of the list, top to bottom.
  const std::vector<char>& Letters() const { return letters_; }
  // The index of the drive shown.
  int ItemIndex() const;
  TNotifyEvent OnChange;

  // Reports the change of the selector's creation: takes the current drive
  // again (the window's OnCreate may have moved it) and reports it, once.
  void WindowCreated() override;

 protected:
  std::string RoleName() const override { return "Drive"; }

 private:
  void BuildList();
  void Picked(int index);
  void ShowDrive();
  char drive_ = 'c';
  TDirectoryListBox* dirList_ = nullptr;
  std::vector<char> letters_;
  std::vector<std::string> texts_;
  bool createdReported_ = false;
};

// Shows the drive root and each directory down to the current one, the
// current one selected, then its subdirectories; names in lower case.
// A click only selects; a double-click or Enter opens the entry.
class TDirectoryListBox : public TControl {
 public:
  TDirectoryListBox(TComponent* owner, TControl* parent);
  // The current directory in lower case ("c:\", "c:\sounds").
  std::string Directory() const;
  // "" or the current directory (without regard to case) do nothing;
  // otherwise enters the path as the process's current directory (a relative
  // path is relative to it; EInOutError when that fails, the list
  // unchanged), rebuilds and then reports one change.
  void SetDirectory(const std::string& path);
  char Drive() const;
  // The same drive does nothing; another moves to that drive's current
  // directory (the one last entered there), as SetDirectory does.
  void SetDrive(char drive);
  void SetItemHeight(int height);
  int ItemHeight() const { return itemHeight_; }
  std::vector<std::string> ItemTexts() const;
  // The selected entry (the current directory's after every rebuild).
  int ItemIndex() const;
  // Opens an entry as a double-click or Enter would.
  void OpenItem(int index);
  TNotifyEvent OnChange;

 protected:
  std::string RoleName() const override { return "Directories"; }

 private:
  void Rebuild();
  void Assign(const std::vector<filectrl_model::DirectoryItem>& items);
  void Show();
  std::string directory_;  // upper-case DOS path
  std::vector<std::string> itemPaths_;
  std::vector<std::string> itemTexts_;
  std::vector<int> itemLevels_;
  std::vector<int> itemPictures_;
  int itemHeight_ = 16;
};

// Lists the ordinary files of its directory that match its mask, sorted
// without regard to case, in lower case.
class TFileListBox : public TControl {
 public:
  TFileListBox(TComponent* owner, TControl* parent);
  // The directory as the system reports it (upper case).
  std::string Directory() const { return directory_; }
  // The directory it has (without regard to case) does nothing, not even a
  // re-read; another is entered as the process's current directory
  // (EInOutError when that fails, the list unchanged) and read.
  void SetDirectory(const std::string& path);
  // Patterns separated by ';'. A new mask re-reads the list.
  void SetMask(const std::string& mask);
  std::string Mask() const { return mask_; }
  void SetItemHeight(int height);
  int ItemHeight() const { return itemHeight_; }
  // Re-reads the directory; afterwards nothing is selected. The directory is
  // entered as the process's current directory first; when that or the
  // reading fails, the list stays as it was and EInOutError is raised.
  void Update();
  int Count() const {
    EnsureRead();
    return static_cast<int>(items_.size());
  }
  const std::vector<std::string>& Items() const {
    EnsureRead();
    return items_;
  }
  int ItemIndex() const;
  // Selecting on an empty list, or the index already selected, does nothing;
  // no event is fired. -1 clears the selection.
  void SetItemIndex(int index);
  // The full path of the selected file, or "".
  std::string FileName() const;
  // A click, or a change of selection by keyboard; a double-click reports
  // OnClick and then OnDblClick.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

  // The list is read when its window is created or when it is first asked
  // for, so the mask its window gives it is known by then.
  void WindowCreated() override { EnsureRead(); }

 protected:
  std::string RoleName() const override { return "Files"; }

 private:
  // Reads the list's directory into the list; EInOutError on failure.
  void ReadList();
  // The first reading of the start directory; one that cannot be read gives
  // an empty list.
  void EnsureRead() const;
  bool unread_ = true;
  std::string directory_;
  std::string mask_ = "*.*";
  std::vector<std::string> items_;
  int itemHeight_ = 16;
};
