/*
 * Appends to a file what the program's windows show, driven by events rather than by polling. An
 * application-wide event filter, Qt signals and a VCL observer mark a known window dirty, and a
 * queued flush then writes that window's whole content anew. A window becomes known when it is
 * exposed and is forgotten when it hides, so a later showing starts over with a "show" group. The
 * flush also runs early, ahead of a focus or hide group, so that pending changes are on file
 * first. One Report at a time is held in a file-wide pointer, and its groups pass through one
 * method that numbers them.
 */
#include "ScreenReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Observers.h"
#include "platform/vcl/VclQt.h"

using vcl::detail::FromQ;
using vcl::detail::StripAccel;
using vcl::detail::ToQ;

namespace {

// Every component owned under `owner`, in creation order.
void ForEachOwned(const TComponent* owner, const std::function<void(TComponent*)>& fn) {
  // A component is passed to fn before those it owns. The walk has no early exit, so a caller that
  // wants the first match must guard for it itself, as Identify does.
  for (TComponent* c : owner->Components()) {
    fn(c);
    ForEachOwned(c, fn);
  }
}

// One line of a report: fields joined by tabs; a field never holds a tab or
// a line break of its own.
std::string Field(const QString& text) {
  // The characters tab, CR, LF in "a\tb\r\nc" give "a b\nc" on one line: the tab turns into a
  // space, the CR is dropped and the LF is spelled as a backslash and an n.
  std::string out;
  for (char c : FromQ(text)) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += ' ';
    else if (c != '\r')
      out += c;
  }
  return out;
}

std::string Rect(const QRect& r) {
  return std::to_string(r.x()) + '\t' + std::to_string(r.y()) + '\t' + std::to_string(r.width()) +
         '\t' + std::to_string(r.height());
}

// The widget's own origin is mapped, so for a window the window manager's frame is not part of the
// rectangle.
QRect OnScreen(const QWidget* w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// A window the report knows: a form, a message box or an open menu.
struct Known {
  // Null means that the window is not one the report knows; callers test this before using the
  // rest.
  const char* kind = nullptr;
  std::string name;
  // At most one of form and menu is set, and a message box has neither; Content picks its branch
  // by that.
  TForm* form = nullptr;
  TMenuItem* menu = nullptr;
};

Known Identify(QWidget* top) {
  Known k;
  if (!Application || !top) return k;
  // Message boxes are told by their object name before the forms are searched, as no TForm or
  // TMenuItem leads to them.
  if (top->objectName() == QLatin1String("belvaneMessageBox")) {
    k.kind = "box";
    k.name = "MessageBox";
    return k;
  }
  auto* menu = qobject_cast<QMenu*>(top);
  for (TForm* form : Application->Forms()) {
    if (!menu && form->Widget() == top) {
      k.kind = "form";
      k.name = form->Name();
      k.form = form;
      return k;
    }
    if (menu) {
      ForEachOwned(form, [&](TComponent* c) {
        auto* item = dynamic_cast<TMenuItem*>(c);
        // Testing k.menu first keeps the first item found, since the walk goes on after a match.
        if (!k.menu && item && item->SubMenu() == menu) {
          k.kind = "menu";
          k.name = item->Name();
          k.menu = item;
        }
      });
      if (k.menu) return k;
    }
  }
  return k;
}

class Report : public QObject {
 public:
  // Takes over fd, which the destructor closes. The filter sits on the application object so that
  // events of windows created later are seen too. The "start" group is written here and therefore
  // gets number 1.
  explicit Report(int fd) : fd_(fd) {
    clock_.start();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusMoved(now); });
    Write("start", std::to_string(getpid()), "");
  }

  ~Report() override { ::close(fd_); }

  // Accepts a widget at any depth; a change in a window that is not in shown_ is dropped by
  // MarkDirty.
  void Changed(QWidget* w) {
    if (w) MarkDirty(w->window());
  }

 protected:
  // Runs before the receiver handles the event, so a change is only noted here and read later. The
  // result stays false so that the event still reaches its receiver.
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Expose:
        if (auto* window = qobject_cast<QWindow*>(obj); window && window->isExposed())
          Exposed(window);
        break;
      case QEvent::Hide:
        if (auto* w = qobject_cast<QWidget*>(obj)) {
          // Only a window's own hiding ends its entry; a hidden child is just a change in what its
          // window shows.
          if (w->isWindow())
            Hidden(w);
          else
            MarkDirty(w->window());
        }
        break;
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::EnabledChange:
        if (auto* w = qobject_cast<QWidget*>(obj)) MarkDirty(w->window());
        break;
      default:
        break;
    }
    return false;
  }

 private:
  struct Shown {
    QPointer<QWidget> widget;
    Known known;
    bool announced = false;
    bool dirty = false;
  };

  // The pointer leads into shown_, so adding or erasing an entry may invalidate it; look it up
  // again after a Flush.
  Shown* Find(QWidget* top) {
    for (Shown& s : shown_)
      if (s.widget == top) return &s;
    return nullptr;
  }

  void Exposed(QWindow* window) {
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == window) top = w;
    // Windows are exposed repeatedly while they stay open; the Find test keeps a second entry from
    // being made for the same window.
    if (!top || Find(top)) return;
    Known known = Identify(top);
    if (!known.kind) return;
    shown_.push_back(Shown{top, known, false, false});
    Watch(top);
    MarkDirty(top);
  }

  void Hidden(QWidget* top) {
    Shown* s = Find(top);
    if (!s) return;
    // Writes what is still pending while the entry exists. A window that hides before its queued
    // flush has run thus still gets its "show" group ahead of its "hide".
    Flush();
    s = Find(top);  // the flush may have dropped windows that were destroyed
    const bool announced = s && s->announced;
    // Copied out because the erase below destroys the entry that holds the name.
    const std::string name = s ? s->known.name : std::string();
    std::erase_if(shown_, [top](const Shown& x) { return x.widget == top || !x.widget; });
    if (announced) Write("hide", name, "");
  }

  void MarkDirty(QWidget* top) {
    Shown* s = Find(top);
    if (!s) return;
    s->dirty = true;
    // Many changes within one event share a single queued flush: ten inserted rows lead to one
    // group, not ten.
    if (flushQueued_) return;
    flushQueued_ = true;
    // After the event that changed things, so that one group tells the
    // state it left behind.
    QMetaObject::invokeMethod(
        this, [this] { Flush(); }, Qt::QueuedConnection);
  }

  // The signals that tell a change of what a list, drive selector or edit
  // field shows.
  void Watch(QWidget* top) {
    // The captured top is only compared with the entries of shown_, so a signal that arrives after
    // the window was forgotten finds no entry and does nothing.
    const auto dirty = [this, top] { MarkDirty(top); };
    for (auto* view : top->findChildren<QAbstractItemView*>()) {
      if (!FirstWatch(view)) continue;
      if (QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, dirty);
        connect(model, &QAbstractItemModel::rowsInserted, this, dirty);
        connect(model, &QAbstractItemModel::rowsRemoved, this, dirty);
        connect(model, &QAbstractItemModel::dataChanged, this, dirty);
        connect(model, &QAbstractItemModel::layoutChanged, this, dirty);
      }
      if (QItemSelectionModel* selection = view->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, dirty);
      connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, dirty);
    }
    for (auto* box : top->findChildren<QComboBox*>())
      if (FirstWatch(box)) connect(box, &QComboBox::currentIndexChanged, this, dirty);
    for (auto* edit : top->findChildren<QLineEdit*>())
      if (FirstWatch(edit)) connect(edit, &QLineEdit::textChanged, this, dirty);
  }

  bool FirstWatch(QObject* object) {
    // A window shown again passes through Watch again; without this set its children would be
    // connected twice. The address is erased on destruction, so that a new object placed at the
    // same address is watched in its turn.
    if (!watched_.insert(object).second) return false;
    connect(object, &QObject::destroyed, this, [this, object] { watched_.erase(object); });
    return true;
  }

  void Flush() {
    // Cleared before the content is read, so that a change made meanwhile queues another flush.
    // After an early flush the call already queued still arrives, and writes nothing unless
    // something became dirty since.
    flushQueued_ = false;
    // Windows destroyed without a hide have a null pointer by now and must go before the loop
    // dereferences it.
    std::erase_if(shown_, [](const Shown& s) { return !s.widget; });
    for (Shown& s : shown_) {
      if (!s.dirty) continue;
      s.dirty = false;
      // The first group of an entry is its "show", later ones are "state"; both carry the full
      // content, so a reader needs only the latest one.
      const char* group = s.announced ? "state" : "show";
      s.announced = true;
      // An open menu is titled as its menu item.
      const QString title =
          s.known.menu ? ToQ(StripAccel(s.known.menu->Caption())) : s.widget->windowTitle();
      const std::string head = std::string(s.known.kind) + '\t' + s.known.name + '\t' +
                               std::to_string(s.widget->winId()) + '\t' + Field(title);
      Write(group, head, Content(s));
    }
  }

  // Builds the lines below the group's head, each ending in a line break. A control's text or rows
  // follow its place line directly.
  std::string Content(const Shown& s) {
    std::string out;
    auto place = [&](const std::string& name, const QRect& r, bool visible, bool enabled) {
      out += "place\t" + name + '\t' + Rect(r) + '\t' + (visible ? "1" : "0") + '\t' +
             (enabled ? "1" : "0") + '\n';
    };
    QWidget* top = s.widget;
    if (s.known.form) {
      // The form's client area is its direct child widget other than the menu bar, and it is
      // reported under the form's own name.
      for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QMenuBar*>(child)) place(s.known.name, OnScreen(child), true, true);
      if (auto* bar = top->findChild<QMenuBar*>(); bar && s.known.form->Menu()) {
        for (TMenuItem* item : s.known.form->Menu()->Items()) {
          // An item without a QAction has no geometry to ask for, so it gets no place.
          if (!item->Action()) continue;
          const QRect r = bar->actionGeometry(item->Action());
          place(item->Name(), QRect(bar->mapToGlobal(r.topLeft()), r.size()), true,
                item->Action()->isEnabled());
        }
      }
      ForEachOwned(s.known.form, [&](TComponent* c) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control || !control->Widget() || control->Name().empty()) return;
        QWidget* w = control->Widget();
        place(control->Name(), OnScreen(w), w->isVisible(), w->isEnabled());
        Describe(control->Name(), w, out);
        // A directory list's text is the directory it shows.
        if (auto* dirs = dynamic_cast<TDirectoryListBox*>(control))
          out += "text\t" + control->Name() + '\t' + Field(ToQ(dirs->Directory())) + '\n';
      });
    } else if (s.known.menu) {
      // The cast holds because Identify sets known.menu only after top has passed a qobject_cast
      // to QMenu.
      auto* menu = static_cast<QMenu*>(top);
      for (TMenuItem* item : s.known.menu->Items()) {
        if (!item->Action()) continue;
        const QRect r = menu->actionGeometry(item->Action());
        place(item->Name(), QRect(menu->mapToGlobal(r.topLeft()), r.size()), true,
              item->Action()->isEnabled());
      }
    } else {
      for (auto* button : top->findChildren<QPushButton*>())
        place(StripAccel(FromQ(button->text())), OnScreen(button), button->isVisible(),
              button->isEnabled());
      for (auto* label : top->findChildren<QLabel*>())
        if (!label->text().isEmpty()) out += "text\tText\t" + Field(label->text()) + '\n';
    }
    return out;
  }

  // The text or the rows in view of a control that shows either.
  static void Describe(const std::string& name, QWidget* w, std::string& out) {
    // The first matching widget type decides; a control of another type adds nothing beyond its
    // place.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      out += "text\t" + name + '\t' + Field(label->text()) + '\n';
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      out += "text\t" + name + '\t' + Field(edit->text()) + '\n';
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      out += "text\t" + name + '\t' + Field(box->currentText()) + '\n';
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      QAbstractItemModel* model = view->model();
      const int count = model ? model->rowCount() : 0;
      out += "rows\t" + name + '\t' + std::to_string(count) + '\n';
      QWidget* port = view->viewport();
      const QRect inView = port->rect();
      for (int row = 0; row < count; ++row) {
        const QModelIndex index = model->index(row, 0);
        // Rows scrolled out of view are skipped and a partly visible one is clipped: in a viewport
        // 100 pixels high, a 16-pixel row at y 96 is reported 4 pixels high, so a click at its
        // centre still lands on it.
        const QRect r = view->visualRect(index).intersected(inView);
        if (r.isEmpty()) continue;
        const bool selected = view->selectionModel() && view->selectionModel()->isSelected(index);
        out += "row\t" + name + '\t' + std::to_string(row) + '\t' +
               Rect(QRect(port->mapToGlobal(r.topLeft()), r.size())) + '\t' +
               (selected ? "1" : "0") + '\t' + Field(index.data(Qt::DisplayRole).toString()) + '\n';
      }
    }
  }

  // The window and the control that have the keyboard, by their names.
  void FocusMoved(QWidget* now) {
    std::string form = "-", control = "-";
    if (now) {
      QWidget* top = now->window();
      const Known known = Identify(top);
      if (known.kind) form = known.name;
      if (known.form) {
        // The deepest named control that holds the focus widget.
        ForEachOwned(known.form, [&](TComponent* c) {
          auto* tc = dynamic_cast<TControl*>(c);
          QWidget* w = tc ? tc->Widget() : nullptr;
          // Each match replaces the one before, so the last in the walk stays: with a panel
          // visited before the edit field inside it, the field's name is reported.
          if (w && !tc->Name().empty() && (w == now || w->isAncestorOf(now))) control = tc->Name();
        });
      } else if (auto* button = qobject_cast<QAbstractButton*>(now); button && known.kind) {
        control = StripAccel(FromQ(button->text()));
      }
    }
    const std::string focus = form + '\t' + control;
    // Focus can move between widgets inside one control without changing either name; such moves
    // write nothing. lastFocus_ starts empty, which differs even from "-" and "-", so the first
    // call does write.
    if (focus == lastFocus_) return;
    lastFocus_ = focus;
    Flush();
    Write("focus", focus, "");
  }

  // The head must already be tab-joined and free of line breaks, and content is empty or ends in
  // one. The time is that of the write, not of the change. A hide might read "hide", 7, 1520 and
  // the name, then "end" and 7.
  void Write(const char* group, const std::string& head, const std::string& content) {
    const std::string serial = std::to_string(++serial_);
    std::string text = std::string(group) + '\t' + serial + '\t' +
                       std::to_string(clock_.elapsed()) + '\t' + head + '\n' + content + "end\t" +
                       serial + '\n';
    // One write per group, so a group never interleaves with another.
    const char* p = text.data();
    size_t left = text.size();
    // A short write continues from where it stopped and an interrupted one is tried again. On
    // another error the rest is given up, which leaves the group without its "end" line.
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      p += n;
      left -= static_cast<size_t>(n);
    }
  }

  int fd_;
  QElapsedTimer clock_;
  std::vector<Shown> shown_;
  std::set<QObject*> watched_;
  bool flushQueued_ = false;
  long serial_ = 0;
  std::string lastFocus_;
};

Report* running = nullptr;

void StartScreenReportFromEnvironment() {
  // An unset and an empty variable both mean no report.
  const char* path = std::getenv("BELVANE_E2E_GEOMETRY");
  if (path && *path) screenreport::StartScreenReport(path);
}

}  // namespace

namespace screenreport {

bool StartScreenReport(const std::string& path) {
  if (!qApp) return false;
  // Opened before the running report is deleted, so that a failed start leaves that one going.
  // Appending keeps what the file already holds, and programs started from this one do not inherit
  // the descriptor.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    diagnostics::Warn("cannot write the screen report %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  // A second start (the next widget test) reports into its own file.
  delete running;
  running = new Report(fd);
  // The observer reads the file-wide pointer at each call instead of capturing a report, so it
  // reaches whichever one is current.
  vcl::SetShownChangeObserver([](QWidget* widget) {
    if (running) running->Changed(widget);
  });
  return true;
}

void ReportWhenTheEnvironmentAsks() {
  // Only registers the function: the variable is read when the observer is called, as
  // StartScreenReport returns false while there is no qApp.
  vcl::SetApplicationStartObserver(StartScreenReportFromEnvironment);
}

}  // namespace screenreport
