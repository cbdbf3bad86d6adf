// The window style gives a combo box a 16-pixel drop-down button, starts its
// field a pixel in from the frame and leaves 4 pixels beside the picture and
// one more before the text: in the 169-pixel drive selector that leaves 126
// pixels for a text that needs 135 ("c: [ - no volume label - ]" at 13
// pixels), so the closed box cut it. This style spends less on the parts
// around the text and leaves everything else to the window style.
#include "DriveComboStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>

namespace vcl::detail {
namespace {

// Wide enough for the button's bevel and its arrow.
constexpr int kButtonWidth = 13;
// Between the picture and the text; the pictures' own last column is blank.
constexpr int kPictureGap = 1;
// Before a text shown without its picture.
constexpr int kTextIndent = 1;

class DriveComboStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // The button keeps its place at the right inside the frame, narrower; the
  // field runs from the frame to the button.
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    const QRect given = QProxyStyle::subControlRect(control, option, part, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !box || box->editable) return given;
    if (part == SC_ComboBoxArrow) return Button(given);
    if (part != SC_ComboBoxEditField) return given;
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
    const int frame = box->rect.right() - arrow.right();
    return QRect(QPoint(box->rect.left() + frame, given.top()),
                 QPoint(Button(arrow).left() - 1, given.bottom()));
  }

  // The window style marks the focus over its own field; the focus mark
  // here covers this style's field, so the text never runs past it.
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !box || box->editable) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    QStyleOptionComboBox rest(*box);
    rest.subControls &= ~SC_ComboBoxEditField;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    if (box->subControls & SC_ComboBoxEditField) DrawField(*box, painter, widget);
  }

  // The picture at the field's left edge and the text right after it; a text
  // that would not fit beside its picture is shown whole without it.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element != CE_ComboBoxLabel || !box || box->editable) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
    const int textWidth = box->fontMetrics.horizontalAdvance(box->currentText);
    const int pictureWidth = box->iconSize.width() + kPictureGap;
    const bool picture = !box->currentIcon.isNull() && pictureWidth + textWidth <= field.width();
    painter->save();
    painter->setClipRect(field);
    QRect text = field.adjusted(kTextIndent, 0, 0, 0);
    if (picture) {
      const bool enabled = box->state & State_Enabled;
      const QPixmap pixmap =
          box->currentIcon.pixmap(box->iconSize, painter->device()->devicePixelRatio(),
                                  enabled ? QIcon::Normal : QIcon::Disabled);
      drawItemPixmap(painter, QRect(field.topLeft(), QSize(box->iconSize.width(), field.height())),
                     Qt::AlignCenter, pixmap);
      text = field.adjusted(pictureWidth, 0, 0, 0);
    }
    if (!box->currentText.isEmpty())
      drawItemText(painter, text, Qt::AlignLeft | Qt::AlignVCenter, box->palette,
                   box->state & State_Enabled, box->currentText);
    painter->restore();
  }

 private:
  static QRect Button(QRect given) {
    given.setLeft(given.right() - kButtonWidth + 1);
    return given;
  }

  // As the window style draws the field of a closed box: the selection's
  // colour and a focus mark while the box has the focus, and the pen the
  // text is then drawn with.
  void DrawField(const QStyleOptionComboBox& box, QPainter* painter, const QWidget* widget) const {
    const QRect field = subControlRect(CC_ComboBox, &box, SC_ComboBoxEditField, widget);
    const bool focused = box.state & State_HasFocus;
    if (focused) {
      painter->fillRect(field, box.palette.brush(QPalette::Highlight));
      painter->setPen(box.palette.highlightedText().color());
      painter->setBackground(box.palette.highlight());
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(box);
      focus.rect = field;
      focus.state |= State_FocusAtBorder;
      focus.backgroundColor = box.palette.highlight().color();
      drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    } else {
      painter->setPen(box.palette.text().color());
      painter->setBackground(box.palette.window());
    }
  }
};

}  // namespace

void UseDriveComboStyle(QComboBox* box) {
  // One style for every selector, over the style the program runs with; it
  // goes with the application.
  static QPointer<DriveComboStyle> style;
  if (!style) {
    style = new DriveComboStyle(QApplication::style()->name());
    style->setParent(QApplication::instance());
  }
  box->setStyle(style);
}

}  // namespace vcl::detail
