// A window of the tests' own, titled as asked and wide enough that any
// title bar shows the whole of the title: the reference a scenario reads a
// program's drawn title against.
//   title_ref TITLE    shows the window until it is ended
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
  window.resize(640, 80);
  window.show();
  return app.exec();
}
