// The faces the windows really draw with: "MS Sans Serif" and "System" stand
// for an installed sans-serif face at the given pixel height, bold where the
// form says so, and black text where the form asks for black.
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QWidget>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "tests/forms/look/LookFixture.h"

namespace looktest {
namespace {

struct FontRow {
  TControl* control;
  int pixels;
  bool bold = false;
  bool black = false;  // text explicitly black
};

void CheckFonts(const std::vector<FontRow>& rows) {
  for (const FontRow& row : rows) {
    SCOPED_TRACE(row.control->Name());
    QWidget* w = row.control->Widget();
    const QFontInfo used(w->font());
    // The face asked for is installed and is the one drawn with: no silent
    // substitution by the font machinery.
    EXPECT_TRUE(QFontDatabase::families().contains(w->font().family()))
        << w->font().family().toStdString() << " is not installed";
    EXPECT_EQ(used.family(), w->font().family());
    EXPECT_TRUE(used.family().contains(QStringLiteral("Sans")) &&
                !used.family().contains(QStringLiteral("Mono")))
        << used.family().toStdString() << " is not a sans-serif face";
    EXPECT_FALSE(used.fixedPitch());
    EXPECT_EQ(w->font().pixelSize(), row.pixels);
    EXPECT_EQ(used.pixelSize(), row.pixels);
    EXPECT_EQ(used.bold(), row.bold);
    if (row.black) {
      EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(Qt::black));
      EXPECT_EQ(w->palette().color(QPalette::ButtonText), QColor(Qt::black));
    }
  }
}

class FontTest : public LookTest {};

TEST_F(FontTest, EveryWindowAndControl) {
  CreateWindows();
  TfrmSound* m = frmSound;
  TfrmCopy* c = frmCopy;
  TfrmRename* r = frmRename;
  TAboutBox* a = AboutBox;
  CheckFonts({
      {m, 13},
      {m->pnlPath, 13},
      {m->drvMain, 13},
      {m->dirMain, 13},
      {m->filMain, 13},
      {m->lblNumWavs, 13, false, true},
      {m->pnlCmd, 13},
      {m->cmdPlay, 13, false, true},
      {m->cmdCopy, 13},
      {m->cmdMove, 13},
      {m->cmdRename, 13},
      {m->cmdDelete, 13},
      {m->cmdClose, 13},
      {m->lblInfo, 11},
      {c, 13},
      {c->lblInfo, 13},
      {c->drvCopy, 13},
      {c->dirCopy, 13},
      {c->cmdCopy, 13},
      {c->cmdOK, 13},
      {c->cmdCancel, 13},
      {r, 13},
      {r->lblFrom, 13},
      {r->lblTo, 13},
      {r->txtOriFile, 13},
      {r->txtDestName, 13},
      {r->cmdOk, 13},
      {r->cmdCancel, 13},
      {a, 13},
      {a->ProductName, 11, true, true},
      {a->Version, 11, true, true},
      {a->Copyright, 11, true, true},
      {a->Comments, 11, true, true},
      {a->OKButton, 11, true, true},
  });
}

// The parts inside the file-system controls (the drive selector's text, the
// lists' items) draw in the control's face, not the application default.
TEST_F(FontTest, InnerPartsOfTheFileSystemControlsFollowTheirFont) {
  CreateWindows();
  for (TControl* control :
       std::vector<TControl*>{frmSound->drvMain, frmSound->dirMain, frmSound->filMain}) {
    for (QWidget* part : control->Widget()->findChildren<QWidget*>()) {
      if (!part->isVisibleTo(control->Widget())) continue;
      EXPECT_EQ(part->font().pixelSize(), 13)
          << control->Name() << " part " << part->metaObject()->className();
      EXPECT_EQ(part->font().family(), control->Widget()->font().family()) << control->Name();
    }
  }
}

}  // namespace
}  // namespace looktest
