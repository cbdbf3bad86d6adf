// Labels (access keys, literal ampersands, line breaks, sizing), edit fields,
// panels and images.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "WidgetTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

using namespace widgets_test;

namespace {

// The cast is unchecked and relies on a label's widget being a QLabel.
QLabel* Q(TLabel* l) {
  return static_cast<QLabel*>(l->Widget());
}

TEST(WidgetsLabel, AccessKeyFocusesItsFocusControl) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  // Takes the focus at the start, so that the move to the other edit can be seen.
  auto* first = new TEdit(&form, &form);
  first->SetBounds(80, 10, 100, 21);
  auto* target = new TEdit(&form, &form);
  target->SetBounds(80, 40, 100, 21);
  auto* label = new TLabel(&form, &form);
  label->SetBounds(10, 40, 60, 16);
  label->SetCaption("&To:");
  label->SetFocusControl(target);
  form.SetActiveControl(first);
  ASSERT_TRUE(ShowActive(form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->Focused(); }));

  // The key goes to the first edit, not to the label. The access key has to work from wherever the
  // focus is in the window.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return target->Focused(); }));
  // Turning the ampersand into an access key must not change the caption the program reads back.
  EXPECT_EQ(label->Caption(), "&To:");
}

TEST(WidgetsLabel, WithoutFocusControlTheAmpersandShowsAsWritten) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form, &form);
  auto* literal = new TLabel(&form, &form);
  literal->SetCaption("Tom &Jerry");
  auto* plain = new TLabel(&form, &form);
  plain->SetCaption("Tom Jerry");
  auto* keyed = new TLabel(&form, &form);
  keyed->SetCaption("Tom &Jerry");
  keyed->SetFocusControl(edit);
  // The ampersand takes room only where it is drawn.
  EXPECT_GT(literal->Width(), plain->Width());
  // The focus control was set after the caption, so setting it has to fit the width again: the
  // ampersand no longer takes room.
  EXPECT_EQ(keyed->Width(), plain->Width());

  form.SetActiveControl(edit);
  ASSERT_TRUE(ShowActive(form));
  // No access key: Alt+J does nothing to the focus.
  auto* other = new TEdit(&form, &form);
  other->SetBounds(0, 50, 50, 21);
  other->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->Focused(); }));
  // Takes the access key away again. If it still worked, Alt+J would move the focus from the other
  // edit to the first one.
  keyed->SetFocusControl(nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
  QTest::qWait(0);
  EXPECT_TRUE(other->Focused());
}

TEST(WidgetsLabel, LineBreaksShowAsBreaksAndTheCaptionRoundTrips) {
  TForm form(nullptr);
  // In the third case each LF CR pair is one break, so "a", LF CR, LF CR, "b" shows two. Pairing
  // CR LF first would split it into LF, CR LF and CR, which makes three.
  struct Case {
    std::string caption;
    const char* shown;
  } cases[] = {
      {"one\n\rtwo", "one\ntwo"},  // LF CR, as the program writes it
      {"one\r\ntwo\nthree", "one\ntwo\nthree"},
      {"a\n\r\n\rb", "a\n\nb"},
      {"no break", "no break"},
  };
  auto* single = new TLabel(&form, &form);
  single->SetCaption("one");
  for (const auto& c : cases) {
    auto* label = new TLabel(&form, &form);
    label->SetCaption(c.caption);
    // The caption keeps the line ends exactly as they were set; only the text handed to Qt is
    // brought to single LFs.
    EXPECT_EQ(label->Caption(), c.caption);
    EXPECT_EQ(Q(label)->text().toStdString(), c.shown);
  }
  auto* two = new TLabel(&form, &form);
  two->SetCaption("one\n\rtwo");
  // One and a half line heights separate the two cases without depending on the font: for a line
  // of 16 the bound is 24, and two lines come to about 32.
  EXPECT_GT(two->Height(), single->Height() * 3 / 2);
}

TEST(WidgetsLabel, AutoSizeFitsTheTextFromTheTopLeftAndFixedSizeKeepsBounds) {
  TForm form(nullptr);
  auto* autoLabel = new TLabel(&form, &form);
  // The 5 by 5 size is too small on purpose. Setting the caption must replace it while the top
  // left corner stays at 8, 9.
  autoLabel->SetBounds(8, 9, 5, 5);
  autoLabel->SetCaption("Files: 12");
  EXPECT_EQ(autoLabel->Left(), 8);
  EXPECT_EQ(autoLabel->Top(), 9);
  EXPECT_EQ(autoLabel->Widget()->size(), autoLabel->Widget()->sizeHint());
  const int shortWidth = autoLabel->Width();
  autoLabel->SetCaption("Files: 12345678");
  EXPECT_GT(autoLabel->Width(), shortWidth);

  auto* fixed = new TLabel(&form, &form);
  // Switched off before the caption is set, since the long text would otherwise widen the label
  // beyond its 130 pixels.
  fixed->SetAutoSize(false);
  fixed->SetBounds(22, 4, 130, 16);
  fixed->SetCaption("Select the destination: a rather long text");
  EXPECT_EQ(fixed->Widget()->geometry(), QRect(22, 4, 130, 16));

  // Centred and wrapped, at a fixed size: the text wraps inside the width.
  auto* wrapped = new TLabel(&form, &form);
  wrapped->SetAutoSize(false);
  wrapped->SetBounds(0, 0, 80, 60);
  wrapped->SetAlignment(TAlignment::taCenter);
  wrapped->SetWordWrap(true);
  wrapped->SetCaption("a text that needs more than one line");
  EXPECT_TRUE(Q(wrapped)->wordWrap());
  EXPECT_TRUE(Q(wrapped)->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(wrapped->Widget()->geometry(), QRect(0, 0, 80, 60));
}

TEST(WidgetsEdit, ReadOnlyAndColour) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form, &form);
  edit->SetText("DING.WAV");
  EXPECT_EQ(edit->Text(), "DING.WAV");
  EXPECT_FALSE(edit->ReadOnly());
  edit->SetReadOnly(true);
  EXPECT_TRUE(edit->ReadOnly());
  // Typed keys need a focused edit in an active window. Without it the text would stay unchanged
  // for the wrong reason.
  ASSERT_TRUE(ShowActive(form));
  edit->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
  QTest::keyClicks(edit->Widget(), "xyz");
  EXPECT_EQ(edit->Text(), "DING.WAV");
  edit->SetColor(clWhite);
  // Base is the palette role Qt uses for the background of a text field, so that is where the
  // colour has to arrive.
  EXPECT_EQ(edit->Widget()->palette().color(QPalette::Base), QColor(Qt::white));
}

// An XPM image of 2 by 2 pixels with two colours and one character per pixel: red and green above,
// green and red below.
const char* const kPicture[] = {"2 2 2 1", "a c #FF0000", "b c #00FF00", "ab", "ba"};

TEST(WidgetsImage, StretchedToItsBoundsOrAtItsOwnSize) {
  TForm form(nullptr);
  form.SetClientSize(100, 100);
  auto* image = new TImage(&form, &form);
  image->SetBounds(10, 10, 40, 40);
  image->SetPicture(kPicture);
  form.Show();
  auto shot = [&] {
    // One fixed format makes the pixel values comparable. The masks in the checks drop the top
    // byte, which holds no colour.
    return image->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_NE(shot().pixel(20, 20) & 0xFFFFFF, 0xFF0000u);  // 2 x 2 at the top-left only
  EXPECT_EQ(shot().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  image->SetStretch(true);
  // Stretched to 40 by 40, each picture pixel covers a square of 20. So 5, 5 is in the first red
  // one, 30, 5 in the green one beside it and 30, 30 in the red one below that.
  EXPECT_EQ(shot().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot().pixel(30, 5) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(shot().pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
}

TEST(WidgetsPanel, BevelsDrawTheClassicFrame) {
  TForm form(nullptr);
  form.SetClientSize(100, 100);
  auto* panel = new TPanel(&form, &form);
  panel->SetBounds(0, 0, 50, 50);
  panel->SetBevelOuter(TBevelCut::bvLowered);
  panel->SetBevelInner(TBevelCut::bvRaised);
  form.Show();
  const QImage shot = panel->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb white = 0xFFFFFF, grey = 0x808080;
  // Lowered outside: dark top-left, light bottom-right; raised inside the
  // other way round.
  EXPECT_EQ(shot.pixel(0, 10) & 0xFFFFFF, grey);
  // The panel is 50 wide, so the outer bevel is column 0 and column 49, and the inner one columns
  // 1 and 48. Row 10 keeps clear of the corners, where the edges meet.
  EXPECT_EQ(shot.pixel(49, 10) & 0xFFFFFF, white);
  EXPECT_EQ(shot.pixel(1, 10) & 0xFFFFFF, white);
  EXPECT_EQ(shot.pixel(48, 10) & 0xFFFFFF, grey);
  EXPECT_EQ(panel->BevelOuter(), TBevelCut::bvLowered);
}

}  // namespace
