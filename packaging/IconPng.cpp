// Build-time tool: draws the program's icon for the desktop's icon theme at
// each size launchers, menus and software centres ask for, from the same
// staff-and-notes picture the window shows, as the window's own icon is
// drawn (platform/desktop/IconTiles.h).
//   icon_png OUTPUT-FOLDER     writes OUTPUT-FOLDER/NxN/apps/belvane.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "forms/pictures/sound1/ProgramIcon.h"
#include "platform/desktop/IconTiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_png OUTPUT-FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage picture = QImage(ProgramIcon_xpm);
  if (picture.isNull()) return 1;
  const QString out = QString::fromLocal8Bit(argv[1]);
  for (int size : desktop::IconSizes()) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(folder)) return 1;
    if (!desktop::IconTile(picture, size).save(folder + QStringLiteral("/belvane.png"), "PNG"))
      return 1;
  }
  return 0;
}
