// The windows' own light colours against a dark desktop theme, in every
// state a window is drawn in: with the keyboard (the active colour group),
// without it (inactive: under a dialog, behind another program) and greyed
// (disabled). Every widget of every window is read, the controls' inner
// parts (lists' viewports, scroll bars, the selector's field) included.
#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <cmath>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "tests/forms/look/LookFixture.h"

namespace looktest {
namespace {

double Luminance(const QColor& c) {
  auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// WCAG 2's contrast ratio.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark theme in all three groups: light grey text on near-black grounds.
QPalette DarkTheme() {
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor text =
        g == QPalette::Disabled ? QColor(0x70, 0x70, 0x70) : QColor(0xD0, 0xD0, 0xD0);
    for (QPalette::ColorRole ground : {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                                       QPalette::Button, QPalette::Highlight})
      p.setColor(g, ground, QColor(0x20, 0x20, 0x24));
    for (QPalette::ColorRole ink :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
      p.setColor(g, ink, text);
  }
  return p;
}

struct Pair {
  QPalette::ColorRole ground, text;
  const char* name;
};
const Pair kPairs[] = {
    {QPalette::Window, QPalette::WindowText, "window text"},
    {QPalette::Base, QPalette::Text, "field text"},
    {QPalette::Button, QPalette::ButtonText, "button text"},
    {QPalette::Highlight, QPalette::HighlightedText, "selected text"},
};

// Usable groups: readable text, 4.5:1 at least. Greyed: the light ground
// the windows were laid out on, under text darker than it (greyed text is
// meant to read as unavailable, so it is not held to 4.5:1).
void CheckWindow(TForm* form) {
  SCOPED_TRACE(form->Name());
  QList<QWidget*> widgets = form->Widget()->findChildren<QWidget*>();
  widgets.prepend(form->Widget());
  for (QWidget* w : widgets) {
    const QPalette& p = w->palette();
    for (const Pair& pair : kPairs) {
      for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        const double ratio = Contrast(p.color(g, pair.ground), p.color(g, pair.text));
        EXPECT_GE(ratio, 4.5) << w->metaObject()->className() << " "
                              << w->objectName().toStdString() << ": " << pair.name << " in the "
                              << (g == QPalette::Active ? "active" : "inactive") << " group";
      }
      if (pair.ground == QPalette::Highlight) continue;  // a greyed selection is grey
      const QColor ground = p.color(QPalette::Disabled, pair.ground);
      const QColor text = p.color(QPalette::Disabled, pair.text);
      EXPECT_GE(Luminance(ground), 0.4)
          << w->metaObject()->className() << ": " << pair.name << " greyed, on a dark ground";
      EXPECT_LT(Luminance(text), Luminance(ground))
          << w->metaObject()->className() << ": " << pair.name << " greyed";
    }
  }
}

class PaletteTest : public LookTest {
 protected:
  void SetUp() override {
    theirs_ = QApplication::palette();
    QApplication::setPalette(DarkTheme());
    LookTest::SetUp();
  }
  void TearDown() override {
    LookTest::TearDown();
    QApplication::setPalette(theirs_);
  }
  QPalette theirs_;
};

TEST_F(PaletteTest, EveryWindowKeepsItsColoursInEveryGroupUnderADarkTheme) {
  CreateWindows();
  CheckWindow(frmSound);
  WhileShown([] { frmSound->cmdCopy->Click(); }, [](TForm* f) { CheckWindow(f); });
  WhileShown([] { frmSound->cmdRename->Click(); }, [](TForm* f) { CheckWindow(f); });
  WhileShown([] { frmSound->mnuHelpAbout->Click(); }, [](TForm* f) { CheckWindow(f); });
}

}  // namespace
}  // namespace looktest
