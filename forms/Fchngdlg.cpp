// The rename dialog's handler: renames the main window's selected file
// within the listed directory.
#include "forms/Fchngdlg.h"

#include "forms/Sound1.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Dialogs.h"

TfrmRename* frmRename = nullptr;

namespace {

// Only an existing ordinary file may be renamed. With no file selected the
// old name is empty, and its expansion names the current directory itself:
// that directory must never be renamed.
bool IsRenamableFile(const std::string& fullName) {
  return FileExists(fullName);
}

}  // namespace

// cmdOk is of the OK kind: the dialog's modal result is set before this runs
// and the dialog closes afterwards whatever happened here.
void TfrmRename::cmdOkClick(TObject* /*Sender*/) {
  // Both names are taken relative to the main window's listed directory.
  ChDir(frmSound->filMain->Directory());
  const std::string oldName = ExpandFileName(txtOriFile->Text());
  const std::string newName = txtDestName->Text();

  // The rename refuses to replace an existing entry or to cross drives.
  const bool renamed = !newName.empty() && IsRenamableFile(oldName) && RenameFile(oldName, newName);
  if (!renamed) {
    MessageDlg("File not renamed!", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return;
  }
  MessageDlg(oldName + " renamed to " + newName, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
  AfterChangeRefresh();
}
