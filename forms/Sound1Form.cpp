// The main window's form: its controls, their places, sizes, texts and fonts,
// the tab order, and which event calls which handler.
#include "forms/Sound1.h"
#include "forms/pictures/sound1/CopyGlyph.h"
#include "forms/pictures/sound1/DeleteGlyph.h"
#include "forms/pictures/sound1/MoveGlyph.h"
#include "forms/pictures/sound1/PlayGlyph.h"
#include "forms/pictures/sound1/ProgramIcon.h"
#include "forms/pictures/sound1/RenameGlyph.h"

namespace {

// Builds the main window in code: the constructor runs CreateControls, which makes the menu, the
// two panels with their contents and the information label, then attaches the handlers. A panel is
// created before the controls placed on it, because each takes its parent when constructed. The
// pointers stay in the form's fields, where the handlers, and other forms through frmSound, reach
// them. Handlers are attached last, since one event can touch many controls: dirMainChange writes
// to the file list, both labels and the command buttons.
const TFont kWindowFont{"System", -13, false, clWindowText};
const TFont kPanelFont{"MS Sans Serif", -13, false, clWindowText};
const TFont kBlackPanelFont{"MS Sans Serif", -13, false, clBlack};
const TFont kInfoFont{"MS Sans Serif", -11, false, clWindowText};

// The owner decides the item's lifetime only; the item appears in a menu once its parent's Add has
// taken it.
TMenuItem* MakeItem(TComponent* owner, const char* name, const char* caption) {
  auto* item = new TMenuItem(owner);
  item->SetName(name);
  item->SetCaption(caption);
  return item;
}

// Owner and parent differ: the window owns the button, while the panel displays it and is the
// origin of left and top. Left 8 on pnlCmd, itself at 200, lies at 208 in the window.
TBitBtn* MakeCommand(TComponent* owner, TControl* parent, const char* name, const char* caption,
                     int left, int top, int width, int height, const char* const* glyph,
                     int tabOrder) {
  auto* button = new TBitBtn(owner, parent);
  button->SetName(name);
  button->SetFont(kPanelFont);
  button->SetBounds(left, top, width, height);
  button->SetCaption(caption);
  button->SetStyle(TButtonStyle::bsNew);
  // The 2 is the number of pictures in the strip: each 32 by 16 glyph is split into a normal and a
  // greyed half, 16 wide.
  button->SetGlyph(glyph, 2);
  button->SetTabOrder(tabOrder);
  return button;
}

}  // namespace

TfrmSound::TfrmSound(TComponent* owner) : TForm(owner) {
  CreateControls();
}

void TfrmSound::CreateControls() {
  SetName("frmSound");
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(TBorderIcons{true, true, false});
  SetClientSize(313, 330);
  SetPosition(TPosition::poScreenCenter);
  SetCaption("Belvane");
  SetFont(kWindowFont);
  SetIcon(ProgramIcon_xpm);

  // The menu: no item has a shortcut key.
  mnuMain = new TMainMenu(this);
  mnuMain->SetName("mnuMain");
  mnuFile = MakeItem(this, "mnuFile", "&File");
  mnuFileExit = MakeItem(this, "mnuFileExit", "E&xit");
  mnuFile->Add(mnuFileExit);
  mnuConfig = MakeItem(this, "mnuConfig", "&Configure");
  mnuConfigPath = MakeItem(this, "mnuConfigPath", "&Default Path");
  mnuConfig->Add(mnuConfigPath);
  mnuHelpMain = MakeItem(this, "mnuHelpMain", "&Help");
  mnuHelpAbout = MakeItem(this, "mnuHelpAbout", "&About");
  mnuHelpMain->Add(mnuHelpAbout);
  mnuMain->Add(mnuFile);
  mnuMain->Add(mnuConfig);
  mnuMain->Add(mnuHelpMain);
  SetMenu(mnuMain);

  // The browser: drive, directory, the WAV files and their count.
  pnlPath = new TPanel(this, this);
  pnlPath->SetName("pnlPath");
  pnlPath->SetFont(kPanelFont);
  pnlPath->SetBounds(6, 13, 185, 244);
  // Tab order counts within one parent, so the numbering starts again at 0 inside each panel.
  pnlPath->SetTabOrder(0);

  drvMain = new TDriveComboBox(this, pnlPath);
  drvMain->SetName("drvMain");
  drvMain->SetFont(kPanelFont);
  drvMain->SetBounds(8, 12, 169, 22);
  drvMain->SetTabOrder(0);

  dirMain = new TDirectoryListBox(this, pnlPath);
  dirMain->SetName("dirMain");
  dirMain->SetFont(kPanelFont);
  dirMain->SetBounds(8, 40, 169, 89);
  dirMain->SetItemHeight(16);
  dirMain->SetTabOrder(1);

  filMain = new TFileListBox(this, pnlPath);
  filMain->SetName("filMain");
  filMain->SetFont(kPanelFont);
  filMain->SetBounds(8, 134, 169, 83);
  // Count and Items cover only names matching this mask, so a folder full of other files counts as
  // empty and disables the file commands.
  filMain->SetMask("*.wav");
  filMain->SetItemHeight(16);
  filMain->SetTabOrder(2);

  // Sizes itself to its text; empty until the window has counted the files.
  lblNumWavs = new TLabel(this, pnlPath);
  lblNumWavs->SetName("lblNumWavs");
  lblNumWavs->SetFont(kBlackPanelFont);
  lblNumWavs->SetAutoSize(true);
  lblNumWavs->SetBounds(8, 224, 0, 0);
  lblNumWavs->SetCaption("");

  // The file commands and Close.
  pnlCmd = new TPanel(this, this);
  pnlCmd->SetName("pnlCmd");
  pnlCmd->SetFont(kPanelFont);
  // Starts one pixel above pnlPath and is one pixel taller, so both panels end at 257.
  pnlCmd->SetBounds(200, 12, 106, 245);
  pnlCmd->SetTabOrder(1);

  cmdPlay = MakeCommand(this, pnlCmd, "cmdPlay", "&Play", 8, 10, 89, 33, PlayGlyph_xpm, 0);
  // Replaces the font MakeCommand has just set, so this call must come after it.
  cmdPlay->SetFont(kBlackPanelFont);
  // The buttons from here to Delete are 32 apart but Copy, Move and Rename are 33 high, so each
  // overlaps the next by a pixel: Copy ends at 91, Move starts at 90.
  cmdCopy = MakeCommand(this, pnlCmd, "cmdCopy", "Co&py", 8, 58, 89, 33, CopyGlyph_xpm, 1);
  cmdMove = MakeCommand(this, pnlCmd, "cmdMove", "&Move", 8, 90, 89, 33, MoveGlyph_xpm, 2);
  cmdRename = MakeCommand(this, pnlCmd, "cmdRename", "&Rename", 8, 122, 89, 33, RenameGlyph_xpm, 3);
  // The leading space is part of the caption.
  cmdDelete =
      MakeCommand(this, pnlCmd, "cmdDelete", " &Delete", 8, 154, 89, 31, DeleteGlyph_xpm, 4);

  // The Close kind brings its own caption and picture and closes the window.
  cmdClose = new TBitBtn(this, pnlCmd);
  cmdClose->SetName("cmdClose");
  cmdClose->SetFont(kPanelFont);
  cmdClose->SetBounds(8, 200, 89, 33);
  cmdClose->SetKind(TBitBtnKind::bkClose);
  cmdClose->SetStyle(TButtonStyle::bsNew);
  cmdClose->SetTabOrder(5);

  // The facts of the file pointed at, three centred lines.
  lblInfo = new TLabel(this, this);
  lblInfo->SetName("lblInfo");
  lblInfo->SetFont(kInfoFont);
  // A fixed width keeps the text centred across the window; an automatic size would shrink the
  // label to its text.
  lblInfo->SetAutoSize(false);
  lblInfo->SetAlignment(TAlignment::taCenter);
  lblInfo->SetBounds(8, 264, 297, 57);
  lblInfo->SetCaption("");

  SetActiveControl(filMain);

  // FormCreate can reach SetCommandsEnabled and ShowFileInfo, which use the global frmSound rather
  // than this pointer, so frmSound must be set before the event fires.
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  // The selector gets no directory list here: the first drvMainChange links it, and the missing
  // link tells that call from a later pick.
  drvMain->OnChange = [this](TObject* sender) { drvMainChange(sender); };
  dirMain->OnChange = [this](TObject* sender) { dirMainChange(sender); };
  filMain->OnClick = [this](TObject* sender) { filMainClick(sender); };
  // Shares the Play button's handler, whose check for an empty list matters here because disabling
  // the button does not stop a double-click.
  filMain->OnDblClick = [this](TObject* sender) { cmdPlayClick(sender); };
  cmdPlay->OnClick = [this](TObject* sender) { cmdPlayClick(sender); };
  cmdCopy->OnClick = [this](TObject* sender) { cmdCopyClick(sender); };
  cmdMove->OnClick = [this](TObject* sender) { cmdMoveClick(sender); };
  cmdRename->OnClick = [this](TObject* sender) { cmdRenameClick(sender); };
  cmdDelete->OnClick = [this](TObject* sender) { cmdDeleteClick(sender); };
  mnuFileExit->OnClick = [this](TObject* sender) { mnuFileExitClick(sender); };
  mnuConfigPath->OnClick = [this](TObject* sender) { mnuConfigPathClick(sender); };
  mnuHelpAbout->OnClick = [this](TObject* sender) { mnuHelpAboutClick(sender); };
}
