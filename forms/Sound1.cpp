// The main window's handlers: browsing, the file facts, play, delete, exit,
// and the openers of the three dialogs.
#include "forms/Sound1.h"

#include <string>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/MainWindowRoutines.h"
#include "forms/Sound2.h"
#include "platform/dos/AsciiText.h"
#include "platform/sound/MMSystem.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "settings/Settings.h"

TfrmSound* frmSound = nullptr;

namespace {

const char* const kCountPrefix = "Total wav's: ";

void ShowCount(TfrmSound* form) {
  form->lblNumWavs->SetCaption(kCountPrefix + IntToStr(form->filMain->Count()));
}

// No files: nothing to describe and nothing for the file commands to act on.
void ShowEmptyList(TfrmSound* form) {
  form->lblNumWavs->SetCaption(std::string(kCountPrefix) + "0");
  form->lblInfo->SetCaption("");
  forms::SetCommandsEnabled(false);
}

void SelectFirstFile(TfrmSound* form) {
  form->filMain->SetItemIndex(0);
  forms::ShowFileInfo(form->filMain->FileName());
}

// A drive pick the lists could not follow: no disk in the drive.
void AskForDisk() {
  MessageDlg("Please insert a disk.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// A folder named on the command line: the lists move there (describing
// its first file, as any move does); a file named there is selected and
// described instead. The file list shows names in lower case, the DOS view
// in upper case.
void OpenOnStartFolder(TfrmSound* form) {
  form->dirMain->SetDirectory(Application->StartFolder());
  const std::string file = Application->StartFile();
  if (file.empty()) return;
  const std::vector<std::string>& items = form->filMain->Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (!dos::ascii::EqualNoCase(items[i], file)) continue;
    form->filMain->SetItemIndex(static_cast<int>(i));
    forms::ShowFileInfo(form->filMain->FileName());
    forms::SetCommandsEnabled(true);
    return;
  }
}

}  // namespace

// Runs once while the window is created, before any dialog exists. A stored
// directory that cannot be entered leaves here through the error report, and
// the window opens on the directory current at start with its count empty.
// A folder or file named on the command line takes the stored directory's
// place for this run and leaves the stored one as it is.
void TfrmSound::FormCreate(TObject* /*Sender*/) {
  if (Application->StartFolder().empty())
    Settings::ApplyStartupDirectory(dirMain);
  else
    OpenOnStartFolder(this);
  ShowCount(this);
  if (filMain->Count() == 0) forms::SetCommandsEnabled(false);
}

// The selector reports its creation and every drive the user picks. Once
// linked, a pick moves the directory list first; when the list could not
// follow (no disk in the drive), the selector and the list disagree here.
void TfrmSound::drvMainChange(TObject* /*Sender*/) {
  const bool pickedWhileLinked = drvMain->DirList() == dirMain;
  try {
    if (pickedWhileLinked &&
        dos::ascii::ToLower(drvMain->Drive()) != dos::ascii::ToLower(dirMain->Drive()))
      AskForDisk();
    drvMain->SetDirList(dirMain);
    // After a good pick the two agree already; after a failed one this puts
    // the selector back on the drive the lists still show.
    drvMain->SetDrive(dirMain->Drive());
  } catch (const EInOutError&) {
    AskForDisk();
  }
}

// The only path from the directory list to the file list.
void TfrmSound::dirMainChange(TObject* /*Sender*/) {
  filMain->SetDirectory(dirMain->Directory());
  if (filMain->Count() > 0) {
    ShowCount(this);
    SelectFirstFile(this);
    forms::SetCommandsEnabled(true);
  } else {
    ShowEmptyList(this);
  }
}

void TfrmSound::filMainClick(TObject* /*Sender*/) {
  forms::ShowFileInfo(filMain->FileName());
}

// Also the file list's double-click. The sound service returns at once and
// stops a sound still playing; what it answers is of no use here.
void TfrmSound::cmdPlayClick(TObject* /*Sender*/) {
  if (filMain->Count() == 0) return;
  const std::string soundName = filMain->FileName();
  sndPlaySound(soundName.c_str(), SND_ASYNC);
}

void TfrmSound::cmdCopyClick(TObject* /*Sender*/) {
  frmCopy->SetCaption("Copy files");
  frmCopy->cmdOK->SetVisible(false);
  frmCopy->cmdCopy->SetVisible(true);
  frmCopy->cmdCopy->SetCaption("&Copy");
  frmCopy->ShowModal();
}

void TfrmSound::cmdMoveClick(TObject* /*Sender*/) {
  frmCopy->SetCaption("Move files");
  frmCopy->cmdOK->SetVisible(false);
  frmCopy->cmdCopy->SetVisible(true);
  frmCopy->cmdCopy->SetCaption("Mo&ve");
  frmCopy->ShowModal();
}

void TfrmSound::mnuConfigPathClick(TObject* /*Sender*/) {
  frmCopy->SetCaption("Configure path");
  frmCopy->cmdCopy->SetVisible(false);
  frmCopy->cmdOK->SetVisible(true);
  frmCopy->ShowModal();
}

void TfrmSound::cmdRenameClick(TObject* /*Sender*/) {
  frmRename->txtOriFile->SetText(ExtractFileName(filMain->FileName()));
  frmRename->txtDestName->SetText("");
  frmRename->SetActiveControl(frmRename->txtDestName);
  frmRename->ShowModal();
}

// A refused delete (read-only, gone, write-protected) changes nothing, so
// the list is not re-read. The file goes to the desktop's trash, so that a
// delete can be undone from any file manager.
void TfrmSound::cmdDeleteClick(TObject* /*Sender*/) {
  const std::string question = "Delete " + filMain->FileName() + "?";
  if (MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) !=
      mrYes)
    return;
  if (RecycleFile(filMain->FileName()))
    AfterChangeRefresh();
  else
    MessageDlg("There was a problem.  The file was not deleted", TMsgDlgType::mtInformation,
               {TMsgDlgBtn::mbOK});
}

void TfrmSound::mnuFileExitClick(TObject* /*Sender*/) {
  Close();
}

void TfrmSound::mnuHelpAboutClick(TObject* /*Sender*/) {
  AboutBox->ShowModal();
}

// After a delete, move or rename in the listed directory: re-read, and
// describe the first file. The file commands keep their state unless the
// list is now empty.
void AfterChangeRefresh() {
  frmSound->filMain->Update();
  if (frmSound->filMain->Count() == 0) {
    ShowEmptyList(frmSound);
  } else {
    ShowCount(frmSound);
    SelectFirstFile(frmSound);
  }
}
