// Qt's own title bar (its default client-side decoration): a frame of
// kBorder around the window, the window's icon at the left, three buttons
// (minimise, maximise, close) at the right, and the caption between them,
// centred on the whole bar. The caption is placed by its width in the
// application's font, drawn in that font at kCaptionPixels, and cut where
// the icon or the buttons begin. So a caption whose drawn width exceeds its
// placed width runs further right than its centring allows for.
#include "platform/desktop/QtTitleBar.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr int kBorder = 3;          // the frame on each side
constexpr int kCaptionPixels = 14;  // the caption's drawn size
constexpr int kButton = 18;         // each title-bar button
constexpr int kButtons = 3;
constexpr int kGap = 5;        // between buttons, and around the caption
constexpr int kRightEdge = 8;  // the last button to the bar's end
constexpr int kIcon = 22;      // the window's icon
constexpr int kRounding = 2;   // a pixel each side for fractional widths

}  // namespace

bool QtDrawsTitleBars() {
  return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) &&
         qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION");
}

int QtTitleBarClientWidth(const QString& caption, const QWidget* window) {
  if (!QtDrawsTitleBars() || caption.isEmpty()) return 0;
  const QFont placedIn = QGuiApplication::font();
  QFont drawnIn = placedIn;
  drawnIn.setPixelSize(kCaptionPixels);
  const double placed = QFontMetricsF(placedIn).horizontalAdvance(caption);
  const double drawn = QFontMetricsF(drawnIn).horizontalAdvance(caption);
  const bool icon = window && !window->windowIcon().isNull();
  const int left = kBorder + kGap + (icon ? kIcon + kGap : 0);
  const int right = kBorder + kRightEdge + kButtons * kButton + (kButtons - 1) * kGap + kGap;
  // The caption starts at (bar - placed) / 2 and ends `drawn` later: both
  // ends inside [left, bar - right].
  const double bar = std::max(placed + 2 * left, 2 * drawn - placed + 2 * right);
  return static_cast<int>(std::ceil(bar)) + kRounding - 2 * kBorder;
}

void FitCaptionOnQtTitleBar(QWidget* window, QLayout* layout) {
  if (!window || !layout || !QtDrawsTitleBars()) return;
  layout->setContentsMargins(0, 0, 0, 0);
  const int need = QtTitleBarClientWidth(window->windowTitle(), window);
  const int extra = need - layout->sizeHint().width();
  if (extra > 0) layout->setContentsMargins(extra / 2, 0, extra - extra / 2, 0);
  window->adjustSize();
}

}  // namespace desktop
