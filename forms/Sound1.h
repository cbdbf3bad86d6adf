// The main window: drive, directory and WAV file browser with the file
// commands.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class TfrmSound : public TForm {
 public:
  explicit TfrmSound(TComponent* owner);

  TPanel* pnlPath;
  TDriveComboBox* drvMain;
  TDirectoryListBox* dirMain;
  TFileListBox* filMain;
  TLabel* lblNumWavs;
  TPanel* pnlCmd;
  TBitBtn* cmdPlay;
  TBitBtn* cmdCopy;
  TBitBtn* cmdMove;
  TBitBtn* cmdRename;
  TBitBtn* cmdDelete;
  TBitBtn* cmdClose;
  TLabel* lblInfo;
  TMainMenu* mnuMain;
  TMenuItem* mnuFile;
  TMenuItem* mnuFileExit;
  TMenuItem* mnuConfig;
  TMenuItem* mnuConfigPath;
  TMenuItem* mnuHelpMain;
  TMenuItem* mnuHelpAbout;

  void FormCreate(TObject* Sender);
  void drvMainChange(TObject* Sender);
  void dirMainChange(TObject* Sender);
  void filMainClick(TObject* Sender);
  void cmdPlayClick(TObject* Sender);
  void cmdCopyClick(TObject* Sender);
  void cmdMoveClick(TObject* Sender);
  void cmdRenameClick(TObject* Sender);
  void cmdDeleteClick(TObject* Sender);
  void mnuFileExitClick(TObject* Sender);
  void mnuConfigPathClick(TObject* Sender);
  void mnuHelpAboutClick(TObject* Sender);

 private:
  // The form description: controls, their places and texts, and which event
  // calls which handler (Sound1Form.cpp).
  void CreateControls();
};

extern TfrmSound* frmSound;

// The main window's fixed sequence after the listed files changed.
void AfterChangeRefresh();
