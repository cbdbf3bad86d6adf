// Another program's window for the drag-and-drop scenarios: a small square
// at the top left of the screen, away from the centred main window.
//   dnd_peer target LOG       takes one drop; writes "ready", then
//                             "enter URIS" when a drag comes over it and
//                             "drop URIS" when it is dropped, and ends
//   dnd_peer source LOG PATH  a press and a move on it drag PATH out as a
//                             file; writes "ready", then "offered ACTION"
//                             each time the window under the pointer
//                             changes its answer (1: it takes a copy), and
//                             "done ACTION" when the drag ends
// Each line is flushed at once, so the scenario can wait on it.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <string>

namespace {

FILE* logFile = nullptr;

void Say(const QString& line) {
  std::fprintf(logFile, "%s\n", line.toLocal8Bit().constData());
  std::fflush(logFile);
}

QString UriList(const QMimeData* data) {
  return QString::fromUtf8(data->data(QStringLiteral("text/uri-list"))).trimmed();
}

class Peer : public QWidget {
 public:
  explicit Peer(QString path) : path_(std::move(path)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(0, 0, 200, 200);
    setAcceptDrops(path_.isEmpty());
    setAutoFillBackground(true);
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    if (!said_) Say(QStringLiteral("ready"));
    said_ = true;
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    Say(QStringLiteral("enter ") + UriList(e->mimeData()));
    e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    e->acceptProposedAction();
    Say(QStringLiteral("drop ") + UriList(e->mimeData()));
    QApplication::quit();
  }
  void mousePressEvent(QMouseEvent* e) override { press_ = e->position().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (path_.isEmpty() || !(e->buttons() & Qt::LeftButton) ||
        (e->position().toPoint() - press_).manhattanLength() < QApplication::startDragDistance())
      return;
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path_)});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // What the window under the pointer offers to do with the drop.
    QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction offered) {
      Say(QStringLiteral("offered ") + QString::number(static_cast<int>(offered)));
    });
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    Say(QStringLiteral("done ") + QString::number(static_cast<int>(action)));
    QApplication::quit();
  }

 private:
  QString path_;
  QPoint press_;
  bool said_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (!((mode == "target" && argc == 3) || (mode == "source" && argc == 4))) {
    std::fprintf(stderr, "usage: dnd_peer target LOG | dnd_peer source LOG PATH\n");
    return 2;
  }
  logFile = std::fopen(argv[2], "w");
  if (!logFile) return 1;
  QApplication app(argc, argv);
  Peer peer(mode == "source" ? QFile::decodeName(argv[3]) : QString());
  peer.show();
  return app.exec();
}
