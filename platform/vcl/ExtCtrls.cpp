/*
 * Draws bevelled panels and shows pictures by putting a Qt widget behind each control. A panel's
 * setters store the bevel twice, in the control for its getters and in the widget for painting,
 * then request a repaint. An image's setters store their value and push both picture and stretch
 * flag into a QLabel, which does the drawing.
 */
#include "ExtCtrls.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "VclQt.h"
#include "platform/desktop/Accessibility.h"

using namespace vcl::detail;

namespace {

// A panel: the button face with the classic 3D bevels, outer then inner, each
// one pixel wide.
class PanelWidget : public QFrame {
 public:
  // paintEvent draws only the bevel lines, so the face colour comes from this automatic fill.
  explicit PanelWidget(QWidget* parent) : QFrame(parent) { setAutoFillBackground(true); }
  // These defaults must match TPanel's inner_ and outer_, since its constructor does not copy them
  // here.
  TBevelCut outer = TBevelCut::bvRaised;
  TBevelCut inner = TBevelCut::bvNone;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect r = rect();
    for (TBevelCut cut : {outer, inner}) {
      if (cut == TBevelCut::bvNone) continue;
      const QColor light(Qt::white);
      const QColor dark(0x80, 0x80, 0x80);
      const QColor topLeft = cut == TBevelCut::bvRaised ? light : dark;
      const QColor bottomRight = cut == TBevelCut::bvRaised ? dark : light;
      p.setPen(topLeft);
      p.drawLine(r.left(), r.top(), r.right(), r.top());
      p.drawLine(r.left(), r.top(), r.left(), r.bottom());
      p.setPen(bottomRight);
      // Drawn second, so the top-right and bottom-left corner pixels take this colour.
      p.drawLine(r.right(), r.top(), r.right(), r.bottom());
      p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      // A 100x50 panel leaves 98x48 for the inner bevel; a bvNone outer skips this, so the inner
      // one sits at the very edge.
      r.adjust(1, 1, -1, -1);
    }
  }
};

}  // namespace

// --- TPanel ----------------------------------------------------------------

TPanel::TPanel(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new PanelWidget(ContainerWidget(parent))) {
  Widget()->setFocusPolicy(Qt::NoFocus);
  // It only groups the controls on it.
  desktop::SetAccessibleRole(Widget(), QAccessible::Grouping);
  UpdateAccessibleName();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  inner_ = cut;
  if (auto* w = static_cast<PanelWidget*>(Widget())) {
    w->inner = cut;
    w->update();
  }
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  outer_ = cut;
  if (auto* w = static_cast<PanelWidget*>(Widget())) {
    w->outer = cut;
    w->update();
  }
}

// --- TImage ----------------------------------------------------------------

TImage::TImage(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new QLabel(ContainerWidget(parent))) {
  auto* label = static_cast<QLabel*>(Widget());
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFocusPolicy(Qt::NoFocus);
  SetTabStop(false);
  UpdateAccessibleName();
}

void TImage::SetPicture(const char* const* xpm) {
  // Only the pointer is kept, and SetStretch reads it again through Repaint, so the data must
  // outlive its use here.
  xpm_ = xpm;
  Repaint();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  Repaint();
}

void TImage::Repaint() {
  auto* label = static_cast<QLabel*>(Widget());
  if (!label) return;
  // A stretched picture fills the control's bounds; otherwise it sits at the
  // top-left at its own size.
  label->setScaledContents(stretch_);
  label->setPixmap(PixmapFromXpm(xpm_));
}
