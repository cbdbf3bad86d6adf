#include "BusyPointer.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <vector>

#include "platform/dos/Folders.h"

namespace desktop {

BusyPointer::BusyPointer(std::chrono::milliseconds delay, std::function<void()> show,
                         std::function<void()> hide)
    : delay_(delay), show_(std::move(show)), hide_(std::move(hide)) {
  watcher_ = std::thread([this] { Watch(); });
}

BusyPointer::~BusyPointer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  watcher_.join();
}

void BusyPointer::ReadingBegins() {
  {
    std::lock_guard lock(mutex_);
    reading_ = true;
    ++generation_;
    since_ = std::chrono::steady_clock::now();
  }
  changed_.notify_all();
}

void BusyPointer::ReadingEnds() {
  bool wasShown;
  {
    std::lock_guard lock(mutex_);
    reading_ = false;
    wasShown = shown_;
    shown_ = false;
  }
  changed_.notify_all();
  if (wasShown) hide_();
}

void BusyPointer::Watch() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!reading_ || shown_) {
      changed_.wait(lock);
      continue;
    }
    const uint64_t generation = generation_;
    const auto due = since_ + delay_;
    if (changed_.wait_until(lock, due,
                            [&] { return quit_ || generation_ != generation || !reading_; }))
      continue;
    // Still the same reading, and late: shown while the lock is held, so that
    // its end waits for the pointer to be there and then takes it away.
    shown_ = true;
    show_();
  }
}

namespace {

// The pointer on X: the "watch" of the cursor font, set on every window of
// the program through Qt's own X connection (libxcb is safe to use from
// another thread); Qt's own pointer comes back by re-applying it.
class XBusyPointer {
 public:
  explicit XBusyPointer(xcb_connection_t* connection) : connection_(connection) {
    const xcb_font_t font = xcb_generate_id(connection_);
    xcb_open_font(connection_, font, 6, "cursor");
    watch_ = xcb_generate_id(connection_);
    constexpr uint16_t kWatchGlyph = 150;  // and its mask, 151
    xcb_create_glyph_cursor(connection_, watch_, font, font, kWatchGlyph, kWatchGlyph + 1, 0, 0, 0,
                            0xFFFF, 0xFFFF, 0xFFFF);
    xcb_close_font(connection_, font);
    xcb_flush(connection_);
  }

  // On the GUI thread, as a reading begins: the windows it would mark.
  void NoteWindows() {
    std::vector<xcb_window_t> ids;
    for (QWindow* w : QGuiApplication::topLevelWindows())
      if (w->isVisible()) ids.push_back(static_cast<xcb_window_t>(w->winId()));
    std::lock_guard lock(mutex_);
    windows_ = std::move(ids);
  }
  void Show() {
    std::lock_guard lock(mutex_);
    for (xcb_window_t id : windows_)
      xcb_change_window_attributes(connection_, id, XCB_CW_CURSOR, &watch_);
    xcb_flush(connection_);
  }
  static void Hide() {
    // Qt sets its pointer again on every window when an override ends.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QGuiApplication::restoreOverrideCursor();
  }

 private:
  xcb_connection_t* connection_;
  xcb_cursor_t watch_ = 0;
  std::mutex mutex_;
  std::vector<xcb_window_t> windows_;
};

}  // namespace

void InstallBusyPointer() {
  static bool installed = false;
  if (installed || !qGuiApp) return;
  installed = true;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;  // another window system, or none in tests
  static XBusyPointer pointer(connection);
  static BusyPointer busy(
      std::chrono::milliseconds(500), [] { pointer.Show(); }, [] { XBusyPointer::Hide(); });
  dos::SetFolderReadingObserver([](bool reading) {
    // Only the GUI thread's waits freeze the windows.
    if (QThread::currentThread() != qGuiApp->thread()) return;
    if (reading) {
      pointer.NoteWindows();
      busy.ReadingBegins();
    } else {
      busy.ReadingEnds();
    }
  });
}

}  // namespace desktop
