// The destination dialog: copy or move the selected file, or choose the
// default directory.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TfrmCopy : public TForm {
 public:
  explicit TfrmCopy(TComponent* owner);

  TLabel* lblInfo;
  TDriveComboBox* drvCopy;
  TDirectoryListBox* dirCopy;
  TBitBtn* cmdCopy;
  TBitBtn* cmdOK;
  TBitBtn* cmdCancel;

  void ReadINI(TObject* Sender);
  void drvCopyChange(TObject* Sender);
  void cmdCopyClick(TObject* Sender);
  void cmdOKClick(TObject* Sender);

 private:
  void CreateControls();  // Sound2Form.cpp
};

extern TfrmCopy* frmCopy;
