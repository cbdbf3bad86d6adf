// Build-time tool: draws the program's icon for the desktop's icon theme at
// each size launchers, menus and software centres ask for, from the same
// staff-and-notes picture the window shows.
//   icon_png OUTPUT-FOLDER     writes OUTPUT-FOLDER/NxN/apps/belvane.png
//
// The picture is black strokes on nothing, which vanish on a dark panel, so
// each icon puts them on a light rounded ground with a darker rim. The
// strokes are enlarged pixel for pixel (the picture is pixel art) to the
// next whole multiple, then brought to the exact size smoothly, so that thin
// staff lines turn grey rather than vanish at the small sizes.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

#include "forms/pictures/sound1/ProgramIcon.h"

namespace {

const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The part of the picture that holds strokes.
QImage Strokes(const QImage& picture) {
  QRect box;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
  return picture.copy(box);
}

QImage Icon(const QImage& strokes, int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_png OUTPUT-FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage picture = QImage(ProgramIcon_xpm).convertToFormat(QImage::Format_ARGB32);
  if (picture.isNull()) return 1;
  const QImage strokes = Strokes(picture);
  const QString out = QString::fromLocal8Bit(argv[1]);
  for (int size : kSizes) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(folder)) return 1;
    if (!Icon(strokes, size).save(folder + QStringLiteral("/belvane.png"), "PNG")) return 1;
  }
  return 0;
}
