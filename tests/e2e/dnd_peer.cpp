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
//   dnd_peer sources LOG PATH...  as source, one drag a path, in turn, from
//                             one process (as a file manager drags one
//                             file after another): "offered N ACTION" and
//                             "done N ACTION" for the Nth drag (from 1).
//                             A path written EARLIER>PATH drags PATH with
//                             data that says EARLIER while the button is
//                             held (as an answer meant for an earlier drag
//                             would) and PATH once it is released, the
//                             first answer after the release coming late
//                             (kLateMs, longer than a Qt program waits for
//                             one)
// A source stays after its last drag, answering for its data as a program
// does, until it is ended.
// Each line is flushed at once, so the scenario can wait on it.
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FILE* logFile = nullptr;

void Say(const QString& line) {
  std::fprintf(logFile, "%s\n", line.toLocal8Bit().constData());
  std::fflush(logFile);
}

constexpr int kLateMs = 6500;

// Whether the mouse button is down, as the X server has it now (Qt's own
// idea of the buttons is not kept up while its drag runs).
bool ButtonHeld() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
  const bool held = reply && (reply->mask & XCB_BUTTON_MASK_1);
  std::free(reply);
  return held;
}

// Data that says one thing while the drag moves and another at the drop.
class ChangingData : public QMimeData {
 public:
  ChangingData(const QString& whileHeld, const QString& dropped)
      : whileHeld_(QUrl::fromLocalFile(whileHeld)), dropped_(QUrl::fromLocalFile(dropped)) {
    setUrls({dropped_});
  }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (mimeType != QStringLiteral("text/uri-list")) return QMimeData::retrieveData(mimeType, type);
    if (ButtonHeld()) return QVariant(whileHeld_.toEncoded() + "\r\n");
    if (!answeredLate_) {
      answeredLate_ = true;
      QThread::msleep(kLateMs);
    }
    return QVariant(dropped_.toEncoded() + "\r\n");
  }

 private:
  QUrl whileHeld_, dropped_;
  mutable bool answeredLate_ = false;
};

QString UriList(const QMimeData* data) {
  return QString::fromUtf8(data->data(QStringLiteral("text/uri-list"))).trimmed();
}

class Peer : public QWidget {
 public:
  explicit Peer(QStringList paths, bool numbered) : paths_(std::move(paths)), numbered_(numbered) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(0, 0, 200, 200);
    setAcceptDrops(paths_.isEmpty());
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
    if (next_ >= paths_.size() || !(e->buttons() & Qt::LeftButton) ||
        (e->position().toPoint() - press_).manhattanLength() < QApplication::startDragDistance())
      return;
    const QString tag = numbered_ ? QString::number(next_ + 1) + u' ' : QString();
    const QString path = paths_[next_++];
    QMimeData* mime = nullptr;
    if (const qsizetype split = path.indexOf(u'>'); split > 0) {
      mime = new ChangingData(path.left(split), path.mid(split + 1));
    } else {
      mime = new QMimeData;
      mime->setUrls({QUrl::fromLocalFile(path)});
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // What the window under the pointer offers to do with the drop.
    QObject::connect(drag, &QDrag::actionChanged, [tag](Qt::DropAction offered) {
      Say(QStringLiteral("offered ") + tag + QString::number(static_cast<int>(offered)));
    });
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    Say(QStringLiteral("done ") + tag + QString::number(static_cast<int>(action)));
  }

 private:
  QStringList paths_;
  qsizetype next_ = 0;
  bool numbered_ = false;
  QPoint press_;
  bool said_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (!((mode == "target" && argc == 3) || (mode == "source" && argc == 4) ||
        (mode == "sources" && argc >= 4))) {
    std::fprintf(stderr,
                 "usage: dnd_peer target LOG | dnd_peer source LOG PATH | "
                 "dnd_peer sources LOG PATH...\n");
    return 2;
  }
  logFile = std::fopen(argv[2], "w");
  if (!logFile) return 1;
  QStringList paths;
  for (int i = 3; i < argc; ++i) paths << QFile::decodeName(argv[i]);
  QApplication app(argc, argv);
  Peer peer(paths, mode == "sources");
  peer.show();
  return app.exec();
}
