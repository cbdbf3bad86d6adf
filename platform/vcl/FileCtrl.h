// The file-system controls: drive selector, directory list and file list,
// over the DOS view of the host.
#pragma once

#include <string>
#include <vector>

#include "Controls.h"

class TDirectoryListBox;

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
  // The same steps as a pick. An I/O error of the linked list (EInOutError)
  // leaves the selector on the drive it showed, and propagates.
  void SetDrive(char drive);
  void SetDirList(TDirectoryListBox* list) { dirList_ = list; }
  TDirectoryListBox* DirList() const { return dirList_; }
  // The texts of the list, top to bottom.
  std::vector<std::string> ItemTexts() const;
  TNotifyEvent OnChange;

  // Called by the platform when the selector's window is first shown.
  void ReportCreated();

 private:
  void BuildList();
  void Picked(int index);
  char drive_ = 'c';
  TDirectoryListBox* dirList_ = nullptr;
  std::vector<char> letters_;
  bool createdReported_ = false;
};

// Shows the drive root and each directory down to the current one, the
// current one selected, then its subdirectories; names in lower case.
class TDirectoryListBox : public TControl {
 public:
  TDirectoryListBox(TComponent* owner, TControl* parent);
  // The current directory in lower case ("c:\", "c:\sounds").
  std::string Directory() const;
  // "" or the current directory do nothing; otherwise enters the path as
  // the process's current directory (EInOutError when that fails, the list
  // unchanged), rebuilds and reports one change.
  void SetDirectory(const std::string& path);
  char Drive() const;
  void SetDrive(char drive);
  void SetItemHeight(int height);
  std::vector<std::string> ItemTexts() const;
  // Opens an entry as a double-click or Enter would.
  void OpenItem(int index);
  TNotifyEvent OnChange;

 private:
  void Rebuild();
  std::string directory_;  // upper-case DOS path
  std::vector<std::string> itemPaths_;
};

// Lists the ordinary files of its directory that match its mask, sorted
// without regard to case, in lower case.
class TFileListBox : public TControl {
 public:
  TFileListBox(TComponent* owner, TControl* parent);
  // The directory as the system reports it (upper case).
  std::string Directory() const { return directory_; }
  void SetDirectory(const std::string& path);
  void SetMask(const std::string& mask);
  std::string Mask() const { return mask_; }
  void SetItemHeight(int height);
  // Re-reads the directory; afterwards nothing is selected.
  void Update();
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const;
  // Selecting on an empty list, or the index already selected, does nothing;
  // no event is fired.
  void SetItemIndex(int index);
  // The full path of the selected file, or "".
  std::string FileName() const;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

 private:
  std::string directory_;
  std::string mask_ = "*.*";
  std::vector<std::string> items_;
};
