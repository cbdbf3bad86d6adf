// Build-time tool: writes the program's icon drawing as the PNG file that
// desktops look up in the icon theme. icon_png OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "forms/pictures/sound1/ProgramIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_png OUTPUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImage icon(ProgramIcon_xpm);
  return !icon.isNull() && icon.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
