/*
 * Builds the bitmap button on a Qt push button and keeps its caption, picture, margin and modal
 * result in step with that widget. A kind fills in these settings together, and a glyph set
 * separately replaces the kind's picture. Qt's clicked signal leads to Click, which passes the
 * result to the enclosing form and then runs the handler. Painting is left to Qt until a margin of
 * zero or more is set and there is an icon to place.
 */
#include "Buttons.h"

#include <QIcon>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "Forms.h"
#include "VclQt.h"
#include "pictures/CancelKindGlyph.h"
#include "pictures/CloseKindGlyph.h"
#include "pictures/OkKindGlyph.h"

using namespace vcl::detail;

namespace {

// Climbs to the topmost parent; the result is null when that control is not a form, so callers
// must check it.
TForm* WindowOf(TControl* control) {
  TControl* root = control;
  while (root && root->Parent()) root = root->Parent();
  return dynamic_cast<TForm*>(root);
}

const char* const* KindGlyph(TBitBtnKind kind) {
  switch (kind) {
    case TBitBtnKind::bkOK:
      return OkKindGlyph_xpm;
    case TBitBtnKind::bkCancel:
      return CancelKindGlyph_xpm;
    case TBitBtnKind::bkClose:
      return CloseKindGlyph_xpm;
    case TBitBtnKind::bkCustom:
      break;
  }
  return nullptr;
}

// A push button that can put its glyph a fixed number of pixels from its
// left edge, with the caption centred in the room to the glyph's right.
class GlyphButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // Negative leaves the whole drawing to Qt; 0 already puts the glyph flush with the left edge.
  int margin = -1;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (margin < 0 || icon().isNull()) {
      QPushButton::paintEvent(e);
      return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The bevel element draws neither label nor focus frame, so both are drawn by hand below.
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    int shiftX = 0, shiftY = 0;
    // A pressed or checked button moves its contents by the style's shift, so glyph and caption
    // appear to sink with it.
    if (opt.state & (QStyle::State_Sunken | QStyle::State_On)) {
      shiftX = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this);
      shiftY = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this);
    }
    const QPixmap pm = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const int x = margin + shiftX;
    const int y = (height() - pm.height()) / 2 + shiftY;
    p.drawPixmap(x, y, pm);
    // With x = 4, a glyph 18 wide and contents.right() = 70, the caption gets 48 pixels starting
    // at 22. The max keeps the width from going negative on a narrow button.
    const QRect textRect(x + pm.width(), contents.top() + shiftY,
                         std::max(0, contents.right() - (x + pm.width())), contents.height());
    // The option's palette is in the button's colour group: a disabled
    // button's caption comes out greyed and etched, as the style draws it.
    style()->drawItemText(&p, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, opt.palette,
                          isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
      p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }
};

}  // namespace

TBitBtn::TBitBtn(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new GlyphButton(ContainerWidget(parent))) {
  auto* button = static_cast<QPushButton*>(Widget());
  // Otherwise Qt could make this button a dialog's default just because it has the focus.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
  UpdateAccessibleName();
}

std::string TBitBtn::Caption() const {
  return caption_;
}

void TBitBtn::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (auto* button = static_cast<QPushButton*>(Widget())) button->setText(ToQ(caption));
  UpdateAccessibleName();
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  switch (kind) {
    case TBitBtnKind::bkOK:
      SetCaption("OK");
      modalResult_ = mrOk;
      SetDefault(true);
      break;
    case TBitBtnKind::bkCancel:
      SetCaption("Cancel");
      modalResult_ = mrCancel;
      SetCancel(true);
      break;
    case TBitBtnKind::bkClose:
      SetCaption("&Close");
      // No result is set for this kind; Click closes the form itself.
      modalResult_ = mrNone;
      break;
    case TBitBtnKind::bkCustom:
      break;
  }
  // Replaces the count given to an earlier SetGlyph, so a glyph with a different count must be set
  // after the kind.
  if (kind != TBitBtnKind::bkCustom) numGlyphs_ = 2;
  UpdateGlyph();
}

void TBitBtn::SetGlyph(const char* const* xpm, int numGlyphs) {
  glyph_ = xpm;
  numGlyphs_ = numGlyphs < 1 ? 1 : numGlyphs;
  UpdateGlyph();
}

void TBitBtn::SetMargin(int margin) {
  margin_ = margin;
  // The cast holds because the constructor always creates a GlyphButton.
  if (auto* button = static_cast<GlyphButton*>(Widget())) {
    button->margin = margin;
    button->update();
  }
}

void TBitBtn::SetDefault(bool isDefault) {
  default_ = isDefault;
  if (auto* button = static_cast<QPushButton*>(Widget())) button->setDefault(isDefault);
}

void TBitBtn::SetCancel(bool isCancel) {
  // Only recorded here, as QPushButton has no cancel counterpart to setDefault.
  cancel_ = isCancel;
}

void TBitBtn::UpdateGlyph() {
  auto* button = static_cast<QPushButton*>(Widget());
  if (!button) return;
  // A glyph of its own wins over the kind's picture.
  const char* const* xpm = glyph_ ? glyph_ : KindGlyph(kind_);
  const int count = glyph_ ? numGlyphs_ : 2;
  const std::vector<QPixmap> images = SplitGlyph(xpm, count);
  // Clearing the icon removes an earlier picture and also sends paintEvent back to Qt's own
  // drawing.
  if (images.empty()) {
    button->setIcon(QIcon());
    return;
  }
  QIcon icon;
  icon.addPixmap(images[0], QIcon::Normal);
  // The second image is the greyed one drawn while the button is disabled.
  icon.addPixmap(images.size() > 1 ? images[1] : images[0], QIcon::Disabled);
  button->setIcon(icon);
  // paintEvent requests the pixmap at this size, so it must follow the image.
  button->setIconSize(images[0].size());
}

void TBitBtn::Click() {
  TForm* form = WindowOf(this);
  // The result is set first: the handler may still look at it or change it.
  if (form && modalResult_ != mrNone) form->SetModalResult(modalResult_);
  Dispatch(OnClick);
  if (kind_ == TBitBtnKind::bkClose && form) form->Close();
}
