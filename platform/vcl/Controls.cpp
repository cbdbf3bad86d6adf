#include "Controls.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "Forms.h"
#include "VclQt.h"
#include "platform/desktop/Accessibility.h"
#include "platform/desktop/BusyPointer.h"
#include "platform/dos/Folders.h"
#include "platform/sysutils/SysUtils.h"

namespace vcl::detail {

// Liberation Sans first: at the windows' pixel heights its widths come
// nearest to the period's screen face (the texts fit the boxes the windows
// were laid out for: "Select the destination:" takes 128 pixels of its 130
// at 13 pixels, where DejaVu Sans takes 147), and its line height of 15
// pixels keeps within the 16-pixel rows, where Nimbus Sans, as narrow, needs
// 18. DejaVu Sans is the fallback on a machine without it.
QString SansFace() {
  static const QString face = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : {"Liberation Sans", "DejaVu Sans", "Noto Sans", "FreeSans"}) {
      if (families.contains(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }();
  return face;
}

static QString FaceFor(const std::string& name) {
  if (name.empty() || name == "MS Sans Serif" || name == "System") return SansFace();
  return ToQ(name);
}

QFont MapFont(const TFont& font) {
  QFont f(FaceFor(font.Name));
  f.setPixelSize(std::max(1, std::abs(font.Height)));
  f.setBold(font.Bold);
  return f;
}

QFont MapPointFont(const std::string& name, int points, bool bold) {
  QFont f(FaceFor(name));
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

std::string StripAccel(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

QPixmap PixmapFromXpm(const char* const* xpm) {
  if (!xpm) return {};
  return QPixmap(xpm);
}

std::vector<QPixmap> SplitGlyph(const char* const* xpm, int count) {
  std::vector<QPixmap> out;
  if (!xpm) return out;
  QImage whole = QPixmap(xpm).toImage();
  if (whole.isNull()) return out;
  if (count < 1) count = 1;
  whole = whole.convertToFormat(QImage::Format_ARGB32);
  const int w = whole.width() / count;
  for (int i = 0; i < count && w > 0; ++i) {
    QImage part = whole.copy(i * w, 0, w, whole.height());
    const QRgb transparent = part.pixel(0, part.height() - 1);
    for (int y = 0; y < part.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x) {
        if (line[x] == transparent) line[x] = qRgba(0, 0, 0, 0);
      }
    }
    out.push_back(QPixmap::fromImage(part));
  }
  return out;
}

}  // namespace vcl::detail

using namespace vcl::detail;

// --- TComponent ------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& list = owner_->owned_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TComponent::DestroyComponents() {
  // Newest first; each one takes itself off the list as it goes.
  while (!owned_.empty()) {
    TComponent* last = owned_.back();
    owned_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
}

// --- TControl --------------------------------------------------------------

TControl::TControl(TComponent* owner, TControl* parent, QWidget* widget)
    : TComponent(owner), parent_(parent), widget_(widget) {
  desktop::InstallAccessibility();
  if (!widget_) widget_ = new QWidget(ContainerWidget(parent));
  if (parent_) {
    QWidget* container = ContainerWidget(parent_);
    if (widget_->parentWidget() != container) widget_->setParent(container);
    parent_->children_.push_back(this);
  }
  // A widget taken down with its parent's widget must not be touched again.
  QObject::connect(widget_, &QObject::destroyed, [this] { widget_ = nullptr; });
  tabFocusPolicy_ = static_cast<int>(widget_->focusPolicy());
  TControl::ApplyFont();
  if (parent_ && widget_->parentWidget() && widget_->parentWidget()->isVisible()) widget_->show();
}

TControl::~TControl() {
  // Owned controls go first, while the widgets they live in still exist.
  DestroyComponents();
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  for (TControl* child : children_) child->parent_ = nullptr;
  if (widget_) {
    // The widget's destroyed signal still reaches this control (which is
    // alive until this body ends) and Qt's own receivers, among them the
    // accessibility cache, which must forget the widget too.
    QWidget* w = widget_;
    widget_ = nullptr;
    delete w;
  }
}

QWidget* TControl::ContainerWidget(TControl* parent) {
  return parent ? parent->ChildContainer() : nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (widget_) widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

int TControl::Left() const {
  return widget_ ? widget_->x() : 0;
}
int TControl::Top() const {
  return widget_ ? widget_->y() : 0;
}
int TControl::Width() const {
  return widget_ ? widget_->width() : 0;
}
int TControl::Height() const {
  return widget_ ? widget_->height() : 0;
}

std::string TControl::Caption() const {
  return caption_;
}

void TControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (widget_ && widget_->isWindow()) widget_->setWindowTitle(ToQ(caption));
  UpdateAccessibleName();
}

bool TControl::Enabled() const {
  return enabled_;
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
}

bool TControl::Visible() const {
  if (widget_ && widget_->isWindow()) return widget_->isVisible();
  return visible_;
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (widget_) widget_->setVisible(visible);
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  ApplyFont();
}

void TControl::ApplyFont() {
  if (!widget_) return;
  widget_->setFont(MapFont(font_));
  QPalette pal = widget_->palette();
  const QColor colour(QRgb(font_.Color));
  // The font's colour is that of the text of a usable control; a disabled
  // one keeps the style's greyed text.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::WindowText, colour);
    pal.setColor(group, QPalette::Text, colour);
    pal.setColor(group, QPalette::ButtonText, colour);
  }
  widget_->setPalette(pal);
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
  UpdateTabChain(this);
}

void TControl::SetTabStop(bool stop) {
  tabStop_ = stop;
  if (widget_) {
    auto policy = static_cast<Qt::FocusPolicy>(tabFocusPolicy_);
    if (!stop) policy = static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus);
    widget_->setFocusPolicy(policy);
  }
  UpdateTabChain(this);
}

static void CollectTabChain(const TControl* container, std::vector<QWidget*>& out) {
  std::vector<TControl*> kids = container->Controls();
  // Stable: controls of equal order keep their creation order.
  std::stable_sort(kids.begin(), kids.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TControl* kid : kids) {
    if (QWidget* w = kid->Widget()) {
      QWidget* target = w;
      while (target->focusProxy()) target = target->focusProxy();
      if (kid->TabStop() && (target->focusPolicy() & Qt::TabFocus)) out.push_back(w);
    }
    CollectTabChain(kid, out);
  }
}

void TControl::UpdateTabChain(TControl* control) {
  if (!control) return;
  TControl* root = control;
  while (root->Parent()) root = root->Parent();
  std::vector<QWidget*> chain;
  CollectTabChain(root, chain);
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TControl::SetAccessibleLabel(const std::string& label) {
  accessibleLabel_ = label;
  UpdateAccessibleName();
}

std::string TControl::AccessibleText() const {
  return StripAccel(Caption());
}

// Names carry no padding: a caption laid out with spaces (" &Delete") is
// spoken without them.
static std::string TrimSpaces(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void TControl::UpdateAccessibleName() {
  if (!widget_) return;
  desktop::InstallAccessibility();
  std::string name = TrimSpaces(AccessibleText());
  if (name.empty()) name = TrimSpaces(StripAccel(accessibleLabel_));
  if (name.empty()) name = RoleName();
  widget_->setAccessibleName(ToQ(name));
}

bool TControl::Focused() const {
  if (!widget_) return false;
  if (widget_->hasFocus()) return true;
  // A window that is not active still remembers its focused control.
  QWidget* target = widget_;
  while (target->focusProxy()) target = target->focusProxy();
  QWidget* focus = widget_->window() ? widget_->window()->focusWidget() : nullptr;
  return focus && (focus == widget_ || focus == target);
}

void TControl::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void TControl::Dispatch(const TNotifyEvent& handler) {
  if (!handler) return;
  DispatchEvent([&] { handler(this); });
}

void DispatchEvent(const std::function<void()>& action) {
  if (!action) return;
  // One user action: the folders it reads stand for the rest of it, and a
  // slow reading shows the busy pointer.
  desktop::InstallBusyPointer();
  const dos::ActionScope userAction;
  try {
    action();
  } catch (const std::exception& e) {
    try {
      if (Application) Application->ShowException(e);
    } catch (...) {
      // The report itself failed; nothing may reach Qt.
    }
  } catch (...) {
    try {
      if (Application) Application->ShowException(Exception("Unknown exception"));
    } catch (...) {
    }
  }
}
