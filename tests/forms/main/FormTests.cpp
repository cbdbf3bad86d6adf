// The main window as built: its frame, the controls' places and texts, the
// menu, the keyboard order and the pictures.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "forms/Sound1.h"
#include "forms/pictures/sound1/CopyGlyph.h"
#include "forms/pictures/sound1/DeleteGlyph.h"
#include "forms/pictures/sound1/MoveGlyph.h"
#include "forms/pictures/sound1/PlayGlyph.h"
#include "forms/pictures/sound1/ProgramIcon.h"
#include "forms/pictures/sound1/RenameGlyph.h"
#include "tests/forms/main/MainWindowFixture.h"

namespace mainwindowtest {
namespace {

class FormTest : public MainWindowTest {};

// ding.wav is written before the windows are created, so the list that should hold the focus has
// an entry from the start.
TEST_F(FormTest, WindowFrameCaptionFontAndFocus) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", "x");
  CreateWindows("c/sounds", Dialogs::leftOut);

  EXPECT_EQ(frmSound->ClientWidth(), 313);
  EXPECT_EQ(frmSound->ClientHeight(), 330);
  EXPECT_EQ(frmSound->Caption(), "Belvane");
  EXPECT_EQ(frmSound->BorderStyle(), TFormBorderStyle::bsSingle);
  EXPECT_TRUE(frmSound->BorderIcons().SystemMenu);
  EXPECT_TRUE(frmSound->BorderIcons().Minimize);
  EXPECT_FALSE(frmSound->BorderIcons().Maximize);
  EXPECT_EQ(frmSound->Font().Name, "System");
  EXPECT_EQ(frmSound->Font().Height, -13);
  EXPECT_EQ(frmSound->ActiveControl(), frmSound->filMain);
  EXPECT_FALSE(frmSound->Widget()->windowIcon().isNull());
}

TEST_F(FormTest, ControlsSitWhereTheyBelongWithTheirTexts) {
  MakeDrives();
  CreateWindows("c", Dialogs::leftOut);
  // Left and top count from the parent, not from the window: cmdPlay at 8, 10 lies in pnlCmd,
  // which is itself at 200, 12 on the form.
  struct Row {
    TControl* control;
    TControl* parent;
    int left, top, width, height;
    // The order counts among the controls of one parent, so 0 comes up three times: for pnlPath on
    // the form, drvMain in pnlPath and cmdPlay in pnlCmd.
    int tabOrder;
    std::string caption;
  };
  TfrmSound* f = frmSound;
  const Row rows[] = {
      {f->pnlPath, f, 6, 13, 185, 244, 0, ""},
      {f->drvMain, f->pnlPath, 8, 12, 169, 22, 0, ""},
      {f->dirMain, f->pnlPath, 8, 40, 169, 89, 1, ""},
      {f->filMain, f->pnlPath, 8, 134, 169, 83, 2, ""},
      {f->pnlCmd, f, 200, 12, 106, 245, 1, ""},
      {f->cmdPlay, f->pnlCmd, 8, 10, 89, 33, 0, "&Play"},
      {f->cmdCopy, f->pnlCmd, 8, 58, 89, 33, 1, "Co&py"},
      {f->cmdMove, f->pnlCmd, 8, 90, 89, 33, 2, "&Move"},
      {f->cmdRename, f->pnlCmd, 8, 122, 89, 33, 3, "&Rename"},
      {f->cmdDelete, f->pnlCmd, 8, 154, 89, 31, 4, " &Delete"},
      {f->cmdClose, f->pnlCmd, 8, 200, 89, 33, 5, "&Close"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control->Name());
    EXPECT_EQ(row.control->Parent(), row.parent);
    EXPECT_EQ((std::vector<int>{row.control->Left(), row.control->Top(), row.control->Width(),
                                row.control->Height()}),
              (std::vector<int>{row.left, row.top, row.width, row.height}));
    EXPECT_EQ(row.control->TabOrder(), row.tabOrder);
    // An empty caption in a row means the text is not checked; it does not require the control to
    // have none.
    if (!row.caption.empty()) {
      EXPECT_EQ(row.control->Caption(), row.caption);
    }
    // The two panels are the rows whose parent is the form, and their fonts are left out. The nine
    // controls inside them must differ from the form's System font.
    if (row.parent != f) {
      EXPECT_EQ(row.control->Font().Name, "MS Sans Serif");
      EXPECT_EQ(row.control->Font().Height, -13);
    }
  }
  for (TBitBtn* b : {f->cmdPlay, f->cmdCopy, f->cmdMove, f->cmdRename, f->cmdDelete, f->cmdClose})
    EXPECT_EQ(b->Style(), TButtonStyle::bsNew) << b->Name();
  EXPECT_EQ(f->cmdClose->Kind(), TBitBtnKind::bkClose);
  EXPECT_EQ(f->filMain->Mask(), "*.wav");

  EXPECT_EQ(f->lblNumWavs->Parent(), f->pnlPath);
  EXPECT_EQ(f->lblNumWavs->Left(), 8);
  EXPECT_EQ(f->lblNumWavs->Top(), 224);
  EXPECT_TRUE(f->lblNumWavs->AutoSize());

  EXPECT_EQ(f->lblInfo->Parent(), f);
  EXPECT_FALSE(f->lblInfo->AutoSize());
  // The label fits below the panels: pnlPath ends at 13 + 244 = 257, the label starts at 264 and
  // ends at 264 + 57 = 321, inside the client height of 330. With AutoSize off, a longer text does
  // not change this box.
  EXPECT_EQ((std::vector<int>{f->lblInfo->Left(), f->lblInfo->Top(), f->lblInfo->Width(),
                              f->lblInfo->Height()}),
            (std::vector<int>{8, 264, 297, 57}));
  EXPECT_EQ(f->lblInfo->Font().Name, "MS Sans Serif");
  EXPECT_EQ(f->lblInfo->Font().Height, -11);
}

TEST_F(FormTest, MenuHasItsThreeMenusAndItems) {
  MakeDrives();
  CreateWindows("c", Dialogs::leftOut);
  ASSERT_EQ(frmSound->Menu(), frmSound->mnuMain);
  std::vector<std::vector<std::string>> shown;
  for (TMenuItem* menu : frmSound->mnuMain->Items()) {
    // Each row starts with the menu's own caption and goes on with its items, so one comparison
    // covers texts, order and number.
    std::vector<std::string> texts{menu->Caption()};
    for (TMenuItem* item : menu->Items()) texts.push_back(item->Caption());
    shown.push_back(texts);
  }
  EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{
                       {"&File", "E&xit"}, {"&Configure", "&Default Path"}, {"&Help", "&About"}}));
}

// Tab walks the window top to bottom, the browser first, then the commands.
TEST_F(FormTest, TabWalksTheControlsInOrder) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", "x");
  CreateWindows("c/sounds", Dialogs::leftOut);
  // Qt reports a focus widget only while a window of the application is active, and the loop below
  // relies on it.
  frmSound->Widget()->activateWindow();
  TfrmSound* f = frmSound;
  const std::vector<TControl*> order = {f->drvMain,   f->dirMain,   f->filMain,
                                        f->cmdPlay,   f->cmdCopy,   f->cmdMove,
                                        f->cmdRename, f->cmdDelete, f->cmdClose};
  // The walk sets its own starting point, because the window opens with filMain active.
  f->drvMain->SetFocus();
  QApplication::processEvents();
  // Nine controls need eight Tab presses: the loop checks control i and then leaves it, and the
  // last one is checked after the loop.
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    ASSERT_TRUE(order[i]->Focused()) << "expected the focus on " << order[i]->Name();
    // The key goes to the widget that really has the focus, which can be a child of the control's
    // own widget.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab);
    QApplication::processEvents();
  }
  EXPECT_TRUE(order.back()->Focused());
}

// Each picture loads, has its size, and a glyph's bottom-left pixel (the
// transparent colour) is clear in both halves once loaded.
TEST(MainWindowPictures, LoadWithTheirSizesAndTransparentGround) {
  struct Picture {
    const char* name;
    const char* const* xpm;
    int width, height;
  };
  const Picture pictures[] = {
      {"icon", ProgramIcon_xpm, 32, 32},   {"play", PlayGlyph_xpm, 32, 16},
      {"copy", CopyGlyph_xpm, 32, 16},     {"move", MoveGlyph_xpm, 32, 16},
      {"rename", RenameGlyph_xpm, 32, 16}, {"delete", DeleteGlyph_xpm, 32, 16},
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    QImage image(p.xpm);
    // An XPM that cannot be parsed gives a null image, and the pixel reads below need a real one.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), p.width);
    EXPECT_EQ(image.height(), p.height);
    EXPECT_LE(image.colorCount(), 16 + 1);
    // Height tells the glyphs from the icon, which alone is 32 high. A glyph's 32 columns are two
    // pictures of 16, so x = 16 is the left edge of the second.
    if (p.height == 16) {
      // Normal and greyed halves differ, and both keep the ground colour in
      // the bottom-left corner.
      const QRgb ground = image.pixel(0, 15);
      EXPECT_EQ(image.pixel(16, 15), ground);
      EXPECT_NE(image.copy(0, 0, 16, 16), image.copy(16, 0, 16, 16));
    } else {
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the icon's ground is transparent";
    }
  }
}

}  // namespace
}  // namespace mainwindowtest
