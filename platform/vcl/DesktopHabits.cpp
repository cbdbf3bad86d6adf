// Escape and drops on the main window (DesktopHabits.h): an event filter on
// the window, so that no control and no form description changes.
#include "DesktopHabits.h"

#include <QApplication>
#include <QByteArray>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <string>
#include <vector>

#include "Buttons.h"
#include "Dialogs.h"
#include "FileCtrl.h"
#include "Forms.h"
#include "HostPlace.h"
#include "platform/dos/AsciiText.h"
#include "platform/sound/MMSystem.h"

namespace vcl {

namespace {

// Every component the form owns, at any depth, of type T.
template <class T>
void Find(const TComponent* owner, std::vector<T*>& found) {
  for (TComponent* c : owner->Components()) {
    if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    Find(c, found);
  }
}

template <class T>
T* First(const TComponent* owner) {
  std::vector<T*> found;
  Find(owner, found);
  return found.empty() ? nullptr : found.front();
}

bool HasCancelButton(const TForm* form) {
  std::vector<TBitBtn*> buttons;
  Find(form, buttons);
  for (const TBitBtn* b : buttons)
    if (b->Cancel()) return true;
  return false;
}

// The one local file or folder a drag carries, as host bytes; "" for none,
// for several, or for anything that is not a local file.
std::string DraggedPath(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return QFile::encodeName(urls.front().toLocalFile()).toStdString();
}

// How often a drop asks for data that says it carries files but comes back
// without them. From another program the data comes through the X server's
// drag and drop, on request, and Qt waits a few seconds for each answer: a
// source that answers later than that has its answer reach the next
// request. So the drop asks once more, and takes its own data, never what
// an earlier look at the drag (or at an earlier drag) found; a source that
// is later still is refused, rather than keep the window waiting longer.
constexpr int kDataRequests = 2;

// The one local file or folder of a text/uri-list, as DraggedPath.
std::string PathOfUriList(const QByteArray& list) {
  std::vector<QByteArray> uris;
  for (QByteArray line : list.split('\n')) {
    line = line.trimmed();
    if (!line.isEmpty() && !line.startsWith('#')) uris.push_back(line);
  }
  if (uris.size() != 1) return {};
  const QUrl url = QUrl::fromEncoded(uris.front());
  if (!url.isLocalFile()) return {};
  return QFile::encodeName(url.toLocalFile()).toStdString();
}

std::string DroppedPath(const QMimeData* data) {
  const QString uriList = QStringLiteral("text/uri-list");
  if (!data || !data->hasFormat(uriList)) return {};
  for (int asked = 0; asked < kDataRequests; ++asked) {
    const QByteArray list = data->data(uriList);
    if (!list.isEmpty()) return PathOfUriList(list);
  }
  return {};
}

class Habits : public QObject {
 public:
  Habits(TForm* form, QWidget* window) : QObject(window), form_(form), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != window_) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
        return Key(static_cast<QKeyEvent*>(e));
      case QEvent::DragEnter: {
        // Whether it would open is read once, as the drag comes over the
        // window: its data is asked of the other program each time it is
        // read, and every question is one more answer that may come late.
        auto* drag = static_cast<QDropEvent*>(e);
        offered_ = Takes(drag->mimeData());
        Answer(drag, offered_);
        return true;
      }
      case QEvent::DragMove:
        Answer(static_cast<QDropEvent*>(e), offered_ && Reachable());
        return true;
      case QEvent::DragLeave:
        offered_ = false;
        return false;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        offered_ = false;
        // The drop's own data decides what opens. What was offered may
        // have gone since: Open tells so.
        const std::string path = Reachable() ? DroppedPath(drop->mimeData()) : std::string();
        if (path.empty()) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        Open(path);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Escape reaches the window only when the control with the keyboard had
  // no use for it; a window with a Cancel button keeps it for that button.
  bool Key(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier) return false;
    if (HasCancelButton(form_)) return false;
    sndPlaySound(nullptr, 0);
    return true;
  }

  static void Answer(QDropEvent* drag, bool takes) {
    if (takes) {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    } else {
      drag->ignore();
    }
  }

  // While a dialog or a box is up the window takes nothing, as it takes no
  // clicks; and only what would open offers to be dropped, so the pointer
  // says beforehand whether it will.
  bool Takes(const QMimeData* data) const {
    if (!Reachable()) return false;
    const std::string path = DraggedPath(data);
    return !path.empty() && FindHostPlace(path).problem.empty();
  }
  bool Reachable() const {
    if (!window_->isEnabled() || QApplication::activeModalWidget()) return false;
    for (TForm* form : Application ? Application->Forms() : std::vector<TForm*>{})
      if (form->Modal()) return false;
    return true;
  }

  // As the command line's folder or file: the directory list moves there,
  // and the program answers its change as it answers a pick; a file is then
  // selected and reported as clicked, so the window describes it.
  void Open(const std::string& path) {
    const HostPlace place = FindHostPlace(path);
    if (!place.problem.empty()) {
      // Gone or changed between the offer and the drop.
      MessageRequest box;
      box.text = place.problem + ".";
      box.caption = Application ? Application->Title().substr(0, 63) : std::string();
      box.icon = MessageRequest::Icon::Stop;
      box.buttons = {"OK"};
      PresentMessage(box);
      return;
    }
    auto* dirs = First<TDirectoryListBox>(form_);
    auto* files = First<TFileListBox>(form_);
    if (!dirs) return;
    DispatchEvent([&] {
      dirs->SetDirectory(place.folder);
      if (!files || place.file.empty()) return;
      const std::vector<std::string>& items = files->Items();
      for (size_t i = 0; i < items.size(); ++i) {
        if (!dos::ascii::EqualNoCase(items[i], place.file)) continue;
        files->SetItemIndex(static_cast<int>(i));
        if (files->OnClick) files->OnClick(files);
        return;
      }
    });
  }

  TForm* form_;
  QWidget* window_;
  bool offered_ = false;  // the drag over the window would open
};

}  // namespace

void AddDesktopHabits(TForm* form) {
  if (!form || !form->Widget()) return;
  QWidget* window = form->Widget();
  window->setAcceptDrops(true);
  window->installEventFilter(new Habits(form, window));
}

}  // namespace vcl
