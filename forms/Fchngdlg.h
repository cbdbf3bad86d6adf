// The rename dialog.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// A modal form that shows the current name read-only above a box for the new one; the opener fills
// both before each showing.
class TfrmRename : public TForm {
 public:
  explicit TfrmRename(TComponent* owner);

  TLabel* lblFrom;
  TLabel* lblTo;
  TEdit* txtOriFile;
  TEdit* txtDestName;
  TBitBtn* cmdOk;
  TBitBtn* cmdCancel;

  void cmdOkClick(TObject* Sender);

 private:
  void CreateControls();  // FchngdlgForm.cpp
};

extern TfrmRename* frmRename;
