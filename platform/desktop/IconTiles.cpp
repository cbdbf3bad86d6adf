// The program's icon at each size (IconTiles.h). The strokes are enlarged
// pixel for pixel (the picture is pixel art) to the next whole multiple,
// then brought to the exact size smoothly, so that thin staff lines turn
// grey rather than vanish at the small sizes.
#include "IconTiles.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// The part of the picture that holds strokes.
QImage Strokes(const QImage& picture) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  QRect box;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(argb.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
  return argb.copy(box);
}

}  // namespace

const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

QImage IconTile(const QImage& picture, int size) {
  const QImage strokes = Strokes(picture);
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  if (strokes.isNull()) return icon;
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);

  // The ground: a parchment tile with a rim that also shows on white.
  const qreal rim = std::max(1.0, size / 32.0);
  const QRectF tile(rim / 2, rim / 2, size - rim, size - rim);
  QPainterPath ground;
  ground.addRoundedRect(tile, size / 6.0, size / 6.0);
  p.fillPath(ground, QColor(0xfb, 0xf7, 0xe9));
  p.setPen(QPen(QColor(0x6b, 0x63, 0x55), rim));
  p.drawPath(ground);

  // The strokes, centred inside the tile's margin; up to 32 pixels there is
  // no room for one, and at 32 the picture then stands at its own size.
  const qreal margin = size > 32 ? size / 10.0 : 0.0;
  const qreal room = size - 2 * (rim + margin);
  const qreal scale = std::min(room / strokes.width(), room / strokes.height());
  const int width = std::max(1, int(std::lround(strokes.width() * scale)));
  const int height = std::max(1, int(std::lround(strokes.height() * scale)));
  const int whole = std::max(1, int(std::ceil(scale)));
  QImage drawn = strokes.scaled(strokes.width() * whole, strokes.height() * whole,
                                Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (drawn.width() != width || drawn.height() != height)
    drawn = drawn.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  p.drawImage((size - width) / 2, (size - height) / 2, drawn);
  p.end();
  return icon;
}

QIcon IconInSizes(const QImage& picture) {
  QIcon icon;
  for (int size : IconSizes()) icon.addPixmap(QPixmap::fromImage(IconTile(picture, size)));
  return icon;
}

}  // namespace desktop
