// Bitmap buttons: kinds, two-image glyphs, and what a click does to the
// button's window.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "WidgetTestSupport.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"

using namespace widgets_test;

namespace {

QPushButton* Push(TBitBtn* b) {
  return static_cast<QPushButton*>(b->Widget());
}

QImage IconImage(TBitBtn* b, QIcon::Mode mode) {
  return Push(b)
      ->icon()
      .pixmap(Push(b)->iconSize(), mode)
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

TEST(WidgetsBitBtnKind, EachKindBringsItsCaptionResultKeyAndPicture) {
  struct Case {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, isCancel;
  } cases[] = {
      {TBitBtnKind::bkOK, "OK", mrOk, true, false},
      {TBitBtnKind::bkCancel, "Cancel", mrCancel, false, true},
      {TBitBtnKind::bkClose, "&Close", mrNone, false, false},
  };
  for (const auto& c : cases) {
    TForm form(nullptr);
    auto* b = new TBitBtn(&form, &form);
    b->SetKind(c.kind);
    EXPECT_EQ(b->Caption(), c.caption);
    EXPECT_EQ(Push(b)->text().toStdString(), c.caption);
    EXPECT_EQ(b->ModalResult(), c.result);
    EXPECT_EQ(b->Default(), c.isDefault);
    EXPECT_EQ(b->Cancel(), c.isCancel);
    EXPECT_EQ(Push(b)->iconSize(), QSize(16, 16)) << c.caption;
    EXPECT_FALSE(Push(b)->icon().isNull()) << c.caption;

    // A caption set after the kind keeps the kind's picture and result.
    const QImage before = IconImage(b, QIcon::Normal);
    b->SetCaption("&Done");
    EXPECT_EQ(Push(b)->text(), QStringLiteral("&Done"));
    EXPECT_EQ(b->ModalResult(), c.result);
    EXPECT_EQ(IconImage(b, QIcon::Normal), before);
  }
  TForm form(nullptr);
  auto* custom = new TBitBtn(&form, &form);
  custom->SetKind(TBitBtnKind::bkCustom);
  EXPECT_TRUE(Push(custom)->icon().isNull());
  EXPECT_EQ(custom->ModalResult(), mrNone);
}

TEST(WidgetsBitBtnKind, KindPicturesAreTransparentWhereTheBottomLeftColourIs) {
  for (auto kind : {TBitBtnKind::bkOK, TBitBtnKind::bkCancel, TBitBtnKind::bkClose}) {
    TForm form(nullptr);
    auto* b = new TBitBtn(&form, &form);
    b->SetKind(kind);
    const QImage normal = IconImage(b, QIcon::Normal);
    const QImage greyed = IconImage(b, QIcon::Disabled);
    EXPECT_EQ(qAlpha(normal.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(greyed.pixel(0, 15)), 0);
    EXPECT_NE(normal, greyed);
  }
}

// Two 2 x 2 images side by side: red and blue pictures over an olive
// background, whose colour is taken from the bottom-left pixel.
const char* const kTwoImages[] = {"4 2 3 1", ". c #808000", "r c #FF0000", "b c #0000FF",  //
                                  "rrbb",                                                  //
                                  ".r.b"};

TEST(WidgetsGlyph, SplitsIntoNormalAndGreyedWithTheTransparentColour) {
  TForm form(nullptr);
  auto* b = new TBitBtn(&form, &form);
  b->SetGlyph(kTwoImages, 2);
  ASSERT_EQ(Push(b)->iconSize(), QSize(2, 2));
  const QImage normal = IconImage(b, QIcon::Normal);
  const QImage greyed = IconImage(b, QIcon::Disabled);
  EXPECT_EQ(normal.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(normal.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(normal.pixel(0, 1)), 0);
  EXPECT_EQ(greyed.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(greyed.pixel(0, 1)), 0);

  // Drawn greyed while disabled: a rendering of the button shows blue, not
  // red.
  form.SetClientSize(60, 40);
  b->SetBounds(0, 0, 60, 40);
  form.Show();
  auto countColour = [&](QRgb colour) {
    const QImage shot = b->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  EXPECT_GT(countColour(qRgb(255, 0, 0)), 0);
  EXPECT_EQ(countColour(qRgb(0, 0, 255)), 0);
  b->SetEnabled(false);
  EXPECT_EQ(countColour(qRgb(255, 0, 0)), 0);
  EXPECT_GT(countColour(qRgb(0, 0, 255)), 0);
  EXPECT_EQ(countColour(qRgb(0x80, 0x80, 0)), 0) << "the background colour never shows";
}

TEST(WidgetsClick, AModalResultIsSetBeforeOnClickAndTheWindowClosesAfter) {
  TForm form(nullptr);
  auto* ok = new TBitBtn(&form, &form);
  ok->SetKind(TBitBtnKind::bkOK);
  TModalResult seen = -1;
  bool visibleInHandler = false;
  ok->OnClick = [&](TObject*) {
    seen = form.ModalResult();
    visibleInHandler = form.Widget()->isVisible();
  };
  ScopedModalHook hook([&](TForm*) { ok->Click(); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(seen, mrOk);
  EXPECT_TRUE(visibleInHandler);
}

TEST(WidgetsClick, OnClickMayTakeTheResultBackAndKeepTheDialogOpen) {
  TForm form(nullptr);
  auto* ok = new TBitBtn(&form, &form);
  ok->SetKind(TBitBtnKind::bkOK);
  int clicks = 0;
  ok->OnClick = [&](TObject*) {
    if (++clicks == 1) form.SetModalResult(mrNone);  // e.g. the input was refused
  };
  bool openAfterFirst = false;
  ScopedModalHook hook([&](TForm*) {
    ok->Click();
    QTest::qWait(0);
    openAfterFirst = form.Widget()->isVisible();
    ok->Click();
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(openAfterFirst);
  EXPECT_EQ(clicks, 2);
}

TEST(WidgetsClick, CloseKindClosesItsWindowAfterOnClick) {
  // Modal: ends with mrCancel after the handler ran.
  {
    TForm form(nullptr);
    auto* close = new TBitBtn(&form, &form);
    close->SetKind(TBitBtnKind::bkClose);
    TModalResult inHandler = -1;
    close->OnClick = [&](TObject*) { inHandler = form.ModalResult(); };
    ScopedModalHook hook([&](TForm*) { QTest::mouseClick(close->Widget(), Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(inHandler, mrNone);
  }
  // Shown modelessly: hidden.
  {
    TForm form(nullptr);
    auto* close = new TBitBtn(&form, &form);
    close->SetKind(TBitBtnKind::bkClose);
    form.Show();
    close->Click();
    EXPECT_FALSE(form.Widget()->isVisible());
  }
}

}  // namespace

namespace {

// The leftmost column of a rendering where a pixel of `colour` shows.
int LeftmostColumn(QWidget* w, QRgb colour) {
  const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 0; y < shot.height(); ++y)
      if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return x;
  return -1;
}

TEST(WidgetsGlyph, MarginPutsTheGlyphThatFarFromTheLeftEdge) {
  TForm form(nullptr);
  form.SetClientSize(120, 40);
  auto* b = new TBitBtn(&form, &form);
  b->SetBounds(0, 0, 120, 40);
  b->SetGlyph(kTwoImages, 2);
  b->SetCaption("OK");
  form.Show();
  const int centred = LeftmostColumn(b->Widget(), qRgb(255, 0, 0));
  EXPECT_GT(centred, 10) << "without a margin the glyph and caption sit in the middle";
  for (int margin : {2, 7}) {
    b->SetMargin(margin);
    EXPECT_EQ(LeftmostColumn(b->Widget(), qRgb(255, 0, 0)), margin);
  }
  b->SetEnabled(false);
  EXPECT_EQ(LeftmostColumn(b->Widget(), qRgb(0, 0, 255)), 7) << "the greyed image, same place";
}

// A disabled button's caption is drawn greyed and etched, as the style draws
// disabled text: no pixel of it stays in the caption's own colour, and the
// etch is there in the light colour. With a glyph at a margin and without.
TEST(WidgetsBitBtnLook, ADisabledCaptionIsGreyedAndEtched) {
  TForm form(nullptr);
  form.SetClientSize(120, 80);
  auto* plain = new TBitBtn(&form, &form);
  plain->SetBounds(0, 0, 120, 40);
  plain->SetCaption("&Play");
  auto* glyph = new TBitBtn(&form, &form);
  glyph->SetBounds(0, 40, 120, 40);
  glyph->SetGlyph(kTwoImages, 2);
  glyph->SetMargin(2);
  glyph->SetCaption("&Play");
  form.Show();
  for (TBitBtn* b : {plain, glyph}) {
    SCOPED_TRACE(b == plain ? "without a glyph" : "with a glyph at a margin");
    // The pixels of the caption's part of the button (inside its bevel)
    // that `wanted` picks.
    auto countIf = [&](const std::function<bool(QRgb)>& wanted) {
      const QImage image = b->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int n = 0;
      for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 30; x < image.width() - 4; ++x)
          if (wanted(image.pixel(x, y))) ++n;
      return n;
    };
    auto count = [&](QRgb colour) {
      return countIf([colour](QRgb p) { return (p & 0xFFFFFF) == (colour & 0xFFFFFF); });
    };
    const QPalette& pal = b->Widget()->palette();
    const QRgb text = pal.color(QPalette::Active, QPalette::ButtonText).rgb();
    const QRgb greyed = pal.color(QPalette::Disabled, QPalette::ButtonText).rgb();
    const QColor face = pal.color(QPalette::Disabled, QPalette::Button);
    const QColor light = pal.color(QPalette::Disabled, QPalette::Light);
    ASSERT_NE(text & 0xFFFFFF, greyed & 0xFFFFFF);
    EXPECT_GT(count(text), 10) << "the enabled caption";
    b->SetEnabled(false);
    EXPECT_EQ(count(text), 0) << "the disabled caption keeps its enabled colour";
    EXPECT_GT(count(greyed), 10) << "no greyed caption";
    // The etch: pixels between the face and the light colour, lighter than
    // the face (the caption's own pixels are darker).
    const auto etched = [&](QRgb p) {
      const QColor c(p);
      return c != face && c.red() >= face.red() && c.red() <= light.red() &&
             c.green() >= face.green() && c.blue() >= face.blue();
    };
    EXPECT_GT(countIf(etched), 10) << "no etch";
  }
}

}  // namespace
