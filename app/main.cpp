// The program entry: the command line, the platform's start-up checks, the
// title, the four windows in their fixed order and the event loop.
#include <string>

#include "app/CommandLine.h"
#include "app/PlaceRule.h"
#include "belvane/Version.h"
#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/desktop/Trash.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/Folders.h"
#include "platform/screenreport/ScreenReport.h"
#include "platform/sound/MMSystem.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
  // The name the libraries below go by: the head of every warning, the
  // settings folder, and the program's name to the desktop.
  diagnostics::SetProgramName("belvane");
  // Its sounds carry the name to the sound server, with the name a mixer
  // shows for them; set while no other thread runs.
  sound::IdentifySoundStreams("Belvane");
  // A folder or file named on the command line or dropped on the window
  // opens by the program's rule.
  vcl::SetPlaceRule(app::PlaceOfHostPath);
  // The end-to-end scenarios read where the windows' controls are from the
  // screen report, which starts with the application when they ask for it.
  screenreport::ReportWhenTheEnvironmentAsks();
  // The user's Delete puts the file in the desktop's trash, where a file
  // manager can restore it.
  dos::SetTrashRoutine(desktop::MoveToTrash);
  {
    // Starting is one action of the user's: the folders it reads for the
    // command line and the four windows are read once.
    const dos::ActionScope starting(dos::ActionScope::kHoldsNested);
    // --help, --version and a wrong option end here, before any display is
    // needed; a folder or file named is kept for the main window.
    if (const int status = app::ReadCommandLine(argc, argv, BELVANE_VERSION,
                                                "Keeps a collection of WAV sound files in order.");
        status >= 0)
      return status;
    // A drive table the program cannot work with is refused before any
    // window opens: said on standard error, and in a box for a user who
    // started the program from a menu.
    std::string problem = dos::ConfigurationProblem();
    if (!problem.empty()) {
      std::string line = problem;
      for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
      diagnostics::Warn("%s", line.c_str());
      Application->SetTitle("Belvane version " BELVANE_VERSION);
      Application->ShowStartFailure(problem);
      return 2;
    }
    Application->Initialize();
    // The audio device opens in the background, so the first Play is prompt.
    sound::PrepareSound();
    Application->SetTitle("Belvane version " BELVANE_VERSION);
    // The main window first: its FormCreate runs before any dialog exists.
    Application->CreateForm(frmSound);
    Application->CreateForm(frmCopy);
    Application->CreateForm(AboutBox);
    Application->CreateForm(frmRename);
  }
  return Application->Run();
}
