// The two routines of the program's file unit that act on the main window.
// They write to frmSound, so they are built with the windows, in the
// windows' namespace: the file routines below stay free of the forms.
#include "forms/MainWindowRoutines.h"

#include <cstdint>
#include <string>

#include "fileops/FileOps.h"
#include "forms/Sound1.h"
#include "platform/sysutils/SysUtils.h"

namespace forms {

void SetCommandsEnabled(bool enabled) {
  frmSound->cmdPlay->SetEnabled(enabled);
  frmSound->cmdCopy->SetEnabled(enabled);
  frmSound->cmdMove->SetEnabled(enabled);
  frmSound->cmdRename->SetEnabled(enabled);
  frmSound->cmdDelete->SetEnabled(enabled);
}

// The label shows three lines. Their separator is line feed, then carriage
// return; stored texts and tests rely on that order. The time stamp is taken
// before the label is touched, so a file that vanished leaves the label as
// it was. Size and stamp come from one lookup of the file.
void ShowFileInfo(const std::string& fileName) {
  const std::string separator = "\n\r";
  const FileOps::FileFacts facts = FileOps::FileFactsOf(fileName);
  const int32_t size = facts.size;
  const std::string stamp = DateTimeToStr(facts.Stamp());
  TLabel* info = frmSound->lblInfo;
  info->SetCaption("Filename: " + ExtractFileName(fileName) + separator);
  info->SetCaption(info->Caption() + "File date and time: " + stamp + separator);
  info->SetCaption(info->Caption() + "Filesize: " + IntToStr(size) + " bytes");
}

}  // namespace forms
