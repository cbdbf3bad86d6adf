// The closed drive selector as the user sees it in the two windows that have
// one: the longest entry of the drive table ("c: [ - no volume label - ]")
// shows whole in the box's table width, beside the drive's picture where the
// box has room for both, and the drop-down button stays.
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "tests/forms/look/LookFixture.h"

namespace looktest {
namespace {

// The text is drawn in magenta, a colour none of the drive pictures uses, so
// that its pixels can be told from the picture's and the frame's.
const QColor kInk(255, 0, 255);

bool IsInk(QRgb pixel) {
  return qRed(pixel) > 200 && qBlue(pixel) > 200 && qGreen(pixel) < 200;
}

bool IsBlack(QRgb pixel) {
  return qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64;
}

// The first and last columns of `area` that hold ink; -1 when none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (IsInk(image.pixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// How wide the ink of `text` is when drawn alone, uncut, in `font`.
int WholeInkWidth(const QFont& font, const QString& text) {
  QImage image(400, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QPoint(20, 28), text);
  }
  const auto [first, last] = InkColumns(image, image.rect());
  return first < 0 ? 0 : last - first + 1;
}

void CheckShowsWholeText(TControl* selector, bool withPicture) {
  SCOPED_TRACE(selector->Name());
  auto* box = qobject_cast<QComboBox*>(selector->Widget());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->currentText().toStdString(), "c: [ - no volume label - ]");
  ASSERT_FALSE(box->hasFocus());
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, kInk);
  box->setPalette(palette);
  const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);

  // The parts the box's style gives it.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = false;
  option.frame = true;
  const QRect field =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  const QRect button =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
  EXPECT_TRUE(box->rect().contains(button));
  EXPECT_GE(button.right(), box->width() - 4) << "the button is not at the right edge";
  EXPECT_GE(button.width(), 12) << "the button is too narrow for its arrow";
  EXPECT_LT(field.right(), button.left());

  // Every column of the text's ink lies in the field, before the button, and
  // none of it is cut.
  const auto [first, last] = InkColumns(image, box->rect());
  ASSERT_GE(first, 0) << "no text drawn";
  EXPECT_GE(first, field.left());
  EXPECT_LE(last, field.right());
  EXPECT_EQ(last - first + 1, WholeInkWidth(box->font(), box->currentText())) << "the text is cut";

  // The button still shows its arrow.
  int arrow = 0;
  for (int x = button.left() + 2; x < button.right() - 1; ++x)
    for (int y = button.top() + 2; y < button.bottom() - 1; ++y)
      arrow += IsBlack(image.pixel(x, y));
  EXPECT_GT(arrow, 3) << "the button has no arrow";

  // The drive's picture sits left of the text.
  if (withPicture) {
    int picture = 0;
    for (int x = field.left(); x < first; ++x)
      for (int y = field.top(); y <= field.bottom(); ++y)
        picture += image.pixel(x, y) != image.pixel(field.left(), field.top());
    EXPECT_GT(picture, 20) << "the drive's picture is not shown";
  }
}

class DriveSelectorLookTest : public LookTest {};

// The main window's 169 pixels hold the picture and the whole text; the
// destination dialog's 162 hold the whole text, and its picture where it
// fits beside it.
TEST_F(DriveSelectorLookTest, ClosedBoxShowsTheLongestEntryWhole) {
  CreateWindows();
  CheckShowsWholeText(frmSound->drvMain, true);
  WhileShown([] { frmSound->cmdCopyClick(frmSound->cmdCopy); },
             [](TForm*) { CheckShowsWholeText(frmCopy->drvCopy, false); });
}

}  // namespace
}  // namespace looktest
