// The destination dialog's handlers: copy or move the main window's selected
// file into the chosen directory, or store the chosen directory as the
// default one.
#include "forms/Sound2.h"

#include "fileops/FileOps.h"
#include "forms/Sound1.h"
#include "platform/vcl/Dialogs.h"
#include "settings/Settings.h"

TfrmCopy* frmCopy = nullptr;

// Each showing starts on the stored default directory. A stored directory
// that cannot be entered is reported by the error report and the dialog
// opens where its list stood.
void TfrmCopy::ReadINI(TObject* /*Sender*/) {
  Settings::ApplyDialogDirectory(dirCopy);
}

// The drive selector is not linked to the list: a drive that cannot be read
// is reported by the error report, and the list stays where it was.
void TfrmCopy::drvCopyChange(TObject* /*Sender*/) {
  dirCopy->SetDrive(drvCopy->Drive());
}

// The openers tell copy from move by the action button's caption.
void TfrmCopy::cmdCopyClick(TObject* /*Sender*/) {
  const std::string source = frmSound->filMain->FileName();
  const std::string target = dirCopy->Directory();
  const std::string caption = cmdCopy->Caption();

  if (caption == "&Copy") {
    if (MessageDlg("Copy " + source + " to " + target + "?", TMsgDlgType::mtConfirmation,
                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
      return;  // the user may pick another directory
    FileOps::CopyFileTo(source, target);
    // A copy never changes the listed directory (a copy onto the file itself
    // fails above), so the main window needs no refresh.
    Close();
  } else if (caption == "Mo&ve") {
    if (MessageDlg("Move " + source + " to " + target + "?", TMsgDlgType::mtInformation,
                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
      return;
    // A failed move raises before the refresh and the close: the dialog stays
    // open and the main window keeps its list.
    FileOps::MoveFileTo(source, target);
    AfterChangeRefresh();
    Close();
  }
}

// Configure mode: a refused write raises, and the dialog stays open.
void TfrmCopy::cmdOKClick(TObject* /*Sender*/) {
  Settings::StoreDefaultDirectory(dirCopy);
  Close();
}
