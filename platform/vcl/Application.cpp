// The application object: the Qt application, the title, the program's
// windows, the main event loop and the default error report. The place it
// starts on is kept in StartPlace.cpp.
#include "Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <string>

#include "DesktopHabits.h"
#include "Dialogs.h"
#include "Observers.h"
#include "VclQt.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/Palette.h"
#include "platform/desktop/WindowManager.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/Folders.h"

using namespace vcl::detail;

// Allocated once and never freed, so it outlives every static destructor.
TApplication* Application = new TApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (!QApplication::instance()) {
    desktop::ChooseDisplay();
    static int argc = 1;
    static std::string name = diagnostics::ProgramName();
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv);
    desktop::ReleaseDisplayCheck();
  }
  static bool once = false;
  if (once) return;
  once = true;
  // The desktop entry is named after the program.
  const QString name = QString::fromStdString(diagnostics::ProgramName());
  QApplication::setApplicationName(name);
  // Ties the windows to the desktop entry (the Wayland application id).
  QGuiApplication::setDesktopFileName(name);
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
    QApplication::setStyle(style);
  // The windows keep the colours they were laid out in, whatever the
  // desktop's theme (each window holds them too, should a theme set the
  // application's colours again later).
  QApplication::setPalette(desktop::FixedPalette());
  // Hiding the last visible window (a dialog) must not end the program; the
  // main window's close does that.
  QApplication::setQuitOnLastWindowClosed(false);
  TellApplicationStarted();
  // A folder on another machine's drive is confirmed while the windows wait
  // for input, so the user's first action finds it trusted. Told from any
  // thread, the timer is set on the windows' own.
  dos::SetConfirmationWaker([](int64_t dueInNs) {
    const int ms = int(std::min<int64_t>((dueInNs + 999999) / 1000000, 24 * 3600 * 1000));
    QMetaObject::invokeMethod(
        qApp, [ms] { QTimer::singleShot(ms, qApp, [] { dos::ConfirmFoldersWhileIdle(); }); },
        Qt::QueuedConnection);
  });
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (mainForm_ && mainForm_->Widget() && mainForm_->Widget()->isVisible())
    desktop::SetWindowIconName(mainForm_->Widget(), ToQ(title_));
}

void TApplication::Register(TForm* form) {
  forms_.push_back(form);
  if (!mainForm_) mainForm_ = form;
}

void TApplication::Unregister(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

namespace {

// A box of the stop kind with OK under the program's title (cut to the 63
// characters a caption holds); `errorReport` marks the default error report.
void PresentStopBox(const std::string& text, const std::string& title, bool errorReport) {
  vcl::MessageRequest box;
  box.text = text;
  box.caption = title.substr(0, 63);
  box.icon = vcl::MessageRequest::Icon::Stop;
  box.buttons = {"OK"};
  box.isErrorReport = errorReport;
  vcl::PresentMessage(box);
}

}  // namespace

int TApplication::Run() {
  Initialize();
  if (mainForm_ && !terminated_) {
    vcl::AddDesktopHabits(mainForm_);
    mainForm_->Show();
    // A folder or file from the command line that could not be opened is
    // told over the window that opened in its place.
    if (const std::string problem = StartProblem(); !problem.empty())
      QTimer::singleShot(0, [this, problem] { PresentStopBox(problem, title_, false); });
    QEventLoop loop;
    mainLoop_ = &loop;
    if (!terminated_) loop.exec();
    mainLoop_ = nullptr;
  }
  // The windows go in reverse order of creation.
  while (!forms_.empty()) delete forms_.back();
  terminated_ = false;
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (mainLoop_) mainLoop_->exit(0);
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void TApplication::ShowException(const std::exception& e) {
  PresentStopBox(std::string(e.what()) + ".", title_, true);
}

void TApplication::ShowStartFailure(const std::string& message) {
  if (!QApplication::instance() && !desktop::DesktopAnswers()) return;
  Initialize();
  PresentStopBox(message, title_, false);
}
