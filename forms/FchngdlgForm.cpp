// The rename dialog's form: its controls, their places and texts, and which
// event calls which handler.
#include "forms/Fchngdlg.h"

namespace {
const TFont kWindowFont{"System", -13, false, clWindowText};
const TFont kControlFont{"MS Sans Serif", -13, false, clWindowText};
}  // namespace

TfrmRename::TfrmRename(TComponent* owner) : TForm(owner) {
  CreateControls();
}

void TfrmRename::CreateControls() {
  SetName("frmRename");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(TBorderIcons{true, false, false});
  SetClientSize(427, 99);
  SetPosition(TPosition::poScreenCenter);
  SetCaption("Rename file");
  SetFont(kWindowFont);

  lblFrom = new TLabel(this, this);
  lblFrom->SetName("lblFrom");
  lblFrom->SetFont(kControlFont);
  lblFrom->SetAutoSize(false);
  lblFrom->SetBounds(8, 16, 34, 16);
  lblFrom->SetCaption("&From:");

  lblTo = new TLabel(this, this);
  lblTo->SetName("lblTo");
  lblTo->SetFont(kControlFont);
  lblTo->SetAutoSize(false);
  lblTo->SetBounds(8, 48, 20, 16);
  lblTo->SetCaption("&To:");

  txtOriFile = new TEdit(this, this);
  txtOriFile->SetName("txtOriFile");
  txtOriFile->SetFont(kControlFont);
  txtOriFile->SetBounds(56, 16, 257, 24);
  txtOriFile->SetReadOnly(true);
  txtOriFile->SetTabOrder(3);

  txtDestName = new TEdit(this, this);
  txtDestName->SetName("txtDestName");
  txtDestName->SetFont(kControlFont);
  txtDestName->SetBounds(56, 48, 257, 24);
  txtDestName->SetColor(clWhite);
  txtDestName->SetTabOrder(0);

  lblFrom->SetFocusControl(txtOriFile);
  lblTo->SetFocusControl(txtDestName);

  // OK kind: Enter presses it and it sets the OK result before its handler.
  cmdOk = new TBitBtn(this, this);
  cmdOk->SetName("cmdOk");
  cmdOk->SetFont(kControlFont);
  cmdOk->SetBounds(328, 16, 89, 33);
  cmdOk->SetKind(TBitBtnKind::bkOK);
  cmdOk->SetCaption("&Ok");
  cmdOk->SetStyle(TButtonStyle::bsNew);
  cmdOk->SetTabOrder(1);

  // Cancel kind: Escape presses it; it ends the dialog with the cancel result.
  cmdCancel = new TBitBtn(this, this);
  cmdCancel->SetName("cmdCancel");
  cmdCancel->SetFont(kControlFont);
  cmdCancel->SetBounds(328, 56, 89, 33);
  cmdCancel->SetKind(TBitBtnKind::bkCancel);
  cmdCancel->SetCaption("&Cancel");
  cmdCancel->SetStyle(TButtonStyle::bsNew);
  cmdCancel->SetTabOrder(2);

  SetActiveControl(txtDestName);

  cmdOk->OnClick = [this](TObject* sender) { cmdOkClick(sender); };
}
