// Windows (forms) and the application object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

class TMainMenu;
class QEventLoop;

enum class TFormBorderStyle { bsSingle, bsDialog };

// Title-bar buttons.
struct TBorderIcons {
  bool SystemMenu = true;
  bool Minimize = true;
  bool Maximize = false;
};

enum class TPosition { poDesigned, poScreenCenter };

// A top-level window. Created hidden; fixed in size (the client area set by
// SetClientSize); centred on the screen the first time it is shown when its
// position is poScreenCenter, and where it was left on later showings.
class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;

  void SetBorderStyle(TFormBorderStyle style);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderIcons(const TBorderIcons& icons);
  const TBorderIcons& BorderIcons() const { return borderIcons_; }
  void SetPosition(TPosition position) { position_ = position; }

  // The window's icon, as XPM text lines.
  void SetIcon(const char* const* xpm);
  void SetMenu(TMainMenu* menu);
  TMainMenu* Menu() const { return menu_; }

  // The control that gets the focus when the window is activated.
  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control);

  void Show();
  void Hide();
  // Closes the window: a modal window ends its modal loop with mrCancel
  // unless it has a result; the main window ends the application.
  void Close();

  // Shows the window modally: every other window of the program is disabled,
  // a nested event loop runs until the modal result is set, then the window
  // is hidden, the others are enabled and the previously active window is
  // active again.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);

  // Run by the application right after the window is constructed.
  TNotifyEvent OnCreate;
  // Run each time the window is about to become visible.
  TNotifyEvent OnShow;

  // Called by TApplication::CreateForm after construction.
  void DoCreate();
  // Whether the window is running its modal loop now.
  bool Modal() const;

 protected:
  // The client area widget, parent of the form's controls.
  QWidget* Client() const;
  QWidget* ChildContainer() const override { return Client(); }

 private:
  friend class TApplication;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSingle;
  TBorderIcons borderIcons_;
  TPosition position_ = TPosition::poScreenCenter;
  TMainMenu* menu_ = nullptr;
  TControl* activeControl_ = nullptr;
  TModalResult modalResult_ = mrNone;
};

// The application: title, the program's windows, the event loop and the
// default error report.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // The host folder or file to open on for this run ("" for none); where it
  // opens is the program's rule (HostPlace.h).
  void SetStartPath(const std::string& hostPath);
  // The DOS directory to open on in place of the usual start-up directory,
  // and the file to select there (its DOS name, or ""). Both are "" for the
  // usual start, also when the path cannot be opened; then StartProblem()
  // says why (Run() shows it over the main window, and it went to standard
  // error as well).
  std::string StartFolder();
  std::string StartFile();
  std::string StartProblem();

  // Creates the Qt application. Safe to call more than once.
  void Initialize();
  std::string Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Constructs a form into its reference; the first one becomes the main
  // form. The reference is set before the form's OnCreate handler runs. An
  // exception from OnCreate goes to the default error report and the form is
  // created all the same.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    Register(form);
    form->DoCreate();
  }

  TForm* MainForm() const { return mainForm_; }
  // Shows the main form and runs the event loop until it closes; then the
  // forms are destroyed. Returns the process exit status.
  int Run();
  void Terminate();

  // The default error report: a stop-icon box owned by the application with
  // the message and a full stop, the title (cut to 63 characters) as its
  // caption and an OK button. The program goes on afterwards.
  void ShowException(const std::exception& e);
  // A failure that ends the program before its first window: told in a
  // stop-icon box captioned with the title (an OK button ends it) where an
  // X server or a Wayland compositor answers, for a user who started the
  // program from a menu and would see nothing else. Standard error is the
  // caller's.
  void ShowStartFailure(const std::string& message);
  void HandleException(const std::exception& e) { ShowException(e); }

  // Every form created, in creation order.
  const std::vector<TForm*>& Forms() const { return forms_; }

 private:
  friend class TForm;
  void Register(TForm* form);
  void Unregister(TForm* form);
  std::string title_;
  QEventLoop* mainLoop_ = nullptr;
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
  void ResolveStartPath();
  std::string startPath_;
  bool startResolved_ = false;
  std::string startFolder_;
  std::string startFile_;
  std::string startProblem_;
};

extern TApplication* Application;

namespace vcl {
// Acts in a form that entered its modal loop (after it is shown).
using ModalHook = std::function<void(TForm* form)>;
}  // namespace vcl

// A hook for tests (see Dialogs.h for what goes in vcl::testing).
namespace vcl::testing {
// Runs `hook` when a form enters its modal loop: a test acts in the dialog
// and sets a modal result to end it. Pass nullptr to remove it.
void SetModalHook(ModalHook hook);
}  // namespace vcl::testing
