// The destination dialog's form: its controls, their places and texts, and
// which event calls which handler.
#include "forms/Sound2.h"
// The action button carries the main window's Copy picture.
#include "forms/pictures/sound1/CopyGlyph.h"
#include "forms/pictures/sound2/OkGlyph.h"

namespace {
const TFont kDialogFont{"MS Sans Serif", -13, false, clWindowText};
}  // namespace

TfrmCopy::TfrmCopy(TComponent* owner) : TForm(owner) {
  CreateControls();
}

void TfrmCopy::CreateControls() {
  SetName("frmCopy");
  // No title-bar buttons at all: the dialog ends only through its buttons
  // and Escape. Its caption is set by the opener.
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(TBorderIcons{false, false, false});
  SetClientSize(209, 217);
  SetPosition(TPosition::poScreenCenter);
  SetFont(kDialogFont);

  lblInfo = new TLabel(this, this);
  lblInfo->SetName("lblInfo");
  lblInfo->SetFont(kDialogFont);
  lblInfo->SetAutoSize(false);
  lblInfo->SetBounds(22, 4, 130, 16);
  lblInfo->SetCaption("Select the destination:");

  drvCopy = new TDriveComboBox(this, this);
  drvCopy->SetName("drvCopy");
  drvCopy->SetFont(kDialogFont);
  drvCopy->SetBounds(23, 23, 162, 22);
  drvCopy->SetTabOrder(1);

  dirCopy = new TDirectoryListBox(this, this);
  dirCopy->SetName("dirCopy");
  dirCopy->SetFont(kDialogFont);
  dirCopy->SetBounds(24, 48, 161, 81);
  dirCopy->SetItemHeight(16);
  dirCopy->SetTabOrder(0);

  // The action button of copy and move mode; the opener sets its caption.
  // It has no modal result: the handler closes the dialog when it is done.
  cmdCopy = new TBitBtn(this, this);
  cmdCopy->SetName("cmdCopy");
  cmdCopy->SetFont(kDialogFont);
  cmdCopy->SetBounds(24, 136, 161, 33);
  cmdCopy->SetStyle(TButtonStyle::bsNew);
  cmdCopy->SetGlyph(CopyGlyph_xpm, 2);
  cmdCopy->SetTabOrder(3);

  // The store button of configure mode, in the same place, hidden at design.
  cmdOK = new TBitBtn(this, this);
  cmdOK->SetName("cmdOK");
  cmdOK->SetFont(kDialogFont);
  cmdOK->SetBounds(24, 136, 161, 33);
  cmdOK->SetCaption("&Ok");
  cmdOK->SetStyle(TButtonStyle::bsNew);
  cmdOK->SetGlyph(OkGlyph_xpm, 2);
  cmdOK->SetTabOrder(4);
  cmdOK->SetVisible(false);

  cmdCancel = new TBitBtn(this, this);
  cmdCancel->SetName("cmdCancel");
  cmdCancel->SetFont(kDialogFont);
  cmdCancel->SetBounds(24, 176, 161, 33);
  cmdCancel->SetKind(TBitBtnKind::bkCancel);
  cmdCancel->SetStyle(TButtonStyle::bsNew);
  cmdCancel->SetTabOrder(2);

  // The label names the drive selector below it for a screen reader (its
  // caption has no access key, so the keyboard is not affected).
  lblInfo->SetFocusControl(drvCopy);

  SetActiveControl(dirCopy);

  drvCopy->OnChange = [this](TObject* sender) { drvCopyChange(sender); };
  cmdCopy->OnClick = [this](TObject* sender) { cmdCopyClick(sender); };
  cmdOK->OnClick = [this](TObject* sender) { cmdOKClick(sender); };
  OnShow = [this](TObject* sender) {
    // The focus goes back to the control that had it last, unless the mode
    // hid it (or it was disabled): then to the first in tab order.
    TControl* last = ActiveControl();
    if (last == nullptr || !last->Visible() || !last->Enabled()) SetActiveControl(dirCopy);
    ReadINI(sender);
  };
}
