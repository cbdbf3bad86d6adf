// The About box's form: the product name, version and notices on a panel,
// and the OK button.
#include "belvane/Version.h"
#include "forms/About1.h"
#include "forms/pictures/about1/ProgramIcon.h"

namespace {
// The form itself gets kWindowFont; the labels and the button are each given the bold kTextFont
// explicitly.
const TFont kWindowFont{"System", -13, false, clWindowText};
const TFont kTextFont{"MS Sans Serif", -11, true, clBlack};
}  // namespace

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
  CreateControls();
}

void TAboutBox::CreateControls() {
  SetName("AboutBox");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(TBorderIcons{true, false, false});
  SetClientSize(298, 213);
  SetPosition(TPosition::poScreenCenter);
  SetCaption("About");
  SetFont(kWindowFont);

  // Panel1 must exist before the icon and labels, which take it as their parent and count their
  // bounds from its corner: the icon's 8, 8 is 16, 16 on the form.
  Panel1 = new TPanel(this, this);
  Panel1->SetName("Panel1");
  Panel1->SetBounds(8, 8, 281, 161);
  Panel1->SetBevelInner(TBevelCut::bvRaised);
  Panel1->SetBevelOuter(TBevelCut::bvLowered);
  Panel1->SetTabOrder(0);

  ProgramIcon = new TImage(this, Panel1);
  ProgramIcon->SetName("ProgramIcon");
  ProgramIcon->SetBounds(8, 8, 65, 57);
  ProgramIcon->SetStretch(true);
  ProgramIcon->SetPicture(ProgramIcon_xpm);

  ProductName = new TLabel(this, Panel1);
  ProductName->SetName("ProductName");
  ProductName->SetFont(kTextFont);
  // Zero width and height leave the size to the caption, as autosizing is not turned off here.
  ProductName->SetBounds(88, 16, 0, 0);
  ProductName->SetCaption("Belvane");

  Version = new TLabel(this, Panel1);
  Version->SetName("Version");
  Version->SetFont(kTextFont);
  Version->SetBounds(88, 40, 0, 0);
  // Adjacent literals join at compile time, so BELVANE_VERSION must be a string literal.
  Version->SetCaption("Version " BELVANE_VERSION);

  Copyright = new TLabel(this, Panel1);
  Copyright->SetName("Copyright");
  Copyright->SetFont(kTextFont);
  Copyright->SetAutoSize(false);
  // One line that fits the 200-pixel box in the bold 11-pixel face.
  Copyright->SetBounds(8, 80, 200, 13);
  Copyright->SetCaption("\xC2\xA9 1996 The Belvane developers");

  Comments = new TLabel(this, Panel1);
  Comments->SetName("Comments");
  Comments->SetFont(kTextFont);
  Comments->SetAutoSize(false);
  Comments->SetBounds(8, 104, 265, 39);
  Comments->SetAlignment(TAlignment::taCenter);
  Comments->SetWordWrap(true);
  Comments->SetCaption(
      "Please send any comments to me at my internet address: belvane@example.org.");

  // The button sits on the form, not the panel: the panel ends at 8 + 161 = 169, above the
  // button's top at 178.
  OKButton = new TBitBtn(this, this);
  OKButton->SetName("OKButton");
  OKButton->SetFont(kTextFont);
  OKButton->SetBounds(111, 178, 77, 27);
  OKButton->SetKind(TBitBtnKind::bkOK);
  OKButton->SetStyle(TButtonStyle::bsNew);
  OKButton->SetMargin(2);
  OKButton->SetTabOrder(1);

  // Comes last because the button must already exist to receive the focus.
  SetActiveControl(OKButton);
}
