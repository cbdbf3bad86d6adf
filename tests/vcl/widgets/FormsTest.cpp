// Windows: client size, frame, placement, showing, modal showing, keys,
// closing, the dispatch boundary and the application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "WidgetTestSupport.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

using namespace widgets_test;
using vcl::MessageRequest;

namespace {

// Equal minimum and maximum sizes are how the test recognises a window that can't be resized. With
// a menu attached, the client area must stay 209 by 217 and only the outer widget may grow, by the
// height of the bar.
TEST(WidgetsForm, ClientAreaIsExactAndFixedWithOrWithoutMenu) {
  TForm form(nullptr);
  form.SetClientSize(209, 217);
  EXPECT_EQ(form.ClientWidth(), 209);
  EXPECT_EQ(form.ClientHeight(), 217);
  form.Show();
  QTest::qWait(0);
  EXPECT_EQ(form.ClientWidth(), 209);
  EXPECT_EQ(form.ClientHeight(), 217);
  QWidget* w = form.Widget();
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resizable";
  EXPECT_EQ(w->size(), QSize(209, 217));

  auto* menu = new TMainMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption("&File");
  menu->Add(file);
  form.SetMenu(menu);
  // Runs the event loop once, so that layout work still pending from attaching the menu is done
  // before the sizes are read.
  QTest::qWait(0);
  EXPECT_EQ(form.ClientWidth(), 209);
  EXPECT_EQ(form.ClientHeight(), 217);
  EXPECT_GT(w->height(), 217) << "the menu bar sits above the client area";
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
}

TEST(WidgetsForm, BorderIconsGiveExactlyThoseTitleBarButtons) {
  // A row holds the frame style, the icons asked for and the three buttons expected. In the first
  // row {true, true, false} must give close and minimise but no maximise.
  struct Case {
    TFormBorderStyle style;
    TBorderIcons icons;
    bool close, minimize, maximize;
  } cases[] = {
      {TFormBorderStyle::bsSingle, {true, true, false}, true, true, false},
      {TFormBorderStyle::bsSingle, {true, true, true}, true, true, true},
      {TFormBorderStyle::bsDialog, {true, false, false}, true, false, false},
      {TFormBorderStyle::bsDialog, {false, false, false}, false, false, false},
      // A dialog frame never has the minimise and maximise boxes.
      {TFormBorderStyle::bsDialog, {true, true, true}, true, false, false},
  };
  for (const auto& c : cases) {
    TForm form(nullptr);
    form.SetBorderStyle(c.style);
    form.SetBorderIcons(c.icons);
    const Qt::WindowFlags f = form.Widget()->windowFlags();
    EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.close);
    EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimize);
    EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.maximize);
    // Qt::Dialog shares a bit with Qt::Window, so a plain mask would be nonzero for an ordinary
    // window as well. testFlag asks for the full set of bits and tells the two apart.
    EXPECT_EQ(f.testFlag(Qt::Dialog), c.style == TFormBorderStyle::bsDialog);
  }
}

TEST(WidgetsForm, CreatedHiddenWithItsCaptionAsTitle) {
  TForm form(nullptr);
  form.SetCaption("Rename file");
  // Visibility is asked of the form and of its Qt widget, since the two must agree before the
  // first showing.
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_EQ(form.Widget()->windowTitle(), QStringLiteral("Rename file"));
  EXPECT_EQ(form.Caption(), "Rename file");
}

TEST(WidgetsForm, CentredOnFirstShowingAndKeptWhereItWasLeft) {
  TForm form(nullptr);
  form.SetClientSize(300, 200);
  form.SetPosition(TPosition::poScreenCenter);
  form.Show();
  QTest::qWait(0);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = form.Widget()->frameGeometry();
  // The whole frame is centred, title bar included, not just the client area. The 2 pixels of
  // tolerance absorb the rounding when odd and even sizes are halved.
  EXPECT_NEAR(frame.center().x(), area.center().x(), 2);
  EXPECT_NEAR(frame.center().y(), area.center().y(), 2);

  form.Widget()->move(17, 23);
  // The position is read back rather than taken to be 17, 23, because a window manager may adjust
  // a move. The second showing must keep whatever was reached and not centre again.
  const QPoint left = form.Widget()->pos();
  form.Hide();
  form.Show();
  QTest::qWait(0);
  EXPECT_EQ(form.Widget()->pos(), left);
}

TEST(WidgetsForm, OnShowRunsBeforeVisibleEachTimeAndControlsAreCreatedOnce) {
  struct Probe : TEdit {
    using TEdit::TEdit;
    void WindowCreated() override { log->push_back("created " + Name()); }
    std::vector<std::string>* log = nullptr;
  };
  // Declared before the form, so it outlives the form, whose OnShow handler and probes write to
  // it.
  std::vector<std::string> log;
  TForm form(nullptr);
  for (const char* name : {"one", "two"}) {
    auto* p = new Probe(&form, &form);
    p->SetName(name);
    // Must be set before the form is shown: WindowCreated writes through this pointer, which is
    // null until here.
    p->log = &log;
  }
  // An entry "show (visible)" would mean that OnShow ran too late, with the window already on the
  // screen.
  form.OnShow = [&](TObject*) {
    log.push_back(form.Widget()->isVisible() ? "show (visible)" : "show");
  };
  form.Show();
  form.Show();  // already up: only brought to the front
  form.Hide();
  form.Show();
  // The first Show logs both creations and then "show". The second adds nothing, and the one after
  // Hide adds only another "show", because the controls already have their windows.
  EXPECT_EQ(log, (std::vector<std::string>{"created one", "created two", "show", "show"}));
}

TEST(WidgetsForm, ActiveControlGetsTheFocusAndFollowsIt) {
  TForm form(nullptr);
  auto* first = new TEdit(&form, &form);
  auto* second = new TEdit(&form, &form);
  second->SetBounds(0, 30, 100, 21);
  // The second edit is chosen so that focus landing on the first control by default would fail the
  // test.
  form.SetActiveControl(second);
  ASSERT_TRUE(ShowActive(form));
  EXPECT_TRUE(QTest::qWaitFor([&] { return second->Focused(); }));
  first->SetFocus();
  // ActiveControl is compared only once the focus has really moved, since focus changes may arrive
  // through the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->Focused(); }));
  EXPECT_EQ(form.ActiveControl(), first);
}

// A dialog with an edit, an OK (default) and a Cancel button, and a custom
// button; counts the clicks.
struct Dialog {
  // Members are initialised in the order of declaration, and each control below takes the address
  // of the form, so the form has to come first.
  TForm form{nullptr};
  TEdit* edit = new TEdit(&form, &form);
  TBitBtn* ok = new TBitBtn(&form, &form);
  TBitBtn* cancel = new TBitBtn(&form, &form);
  TBitBtn* other = new TBitBtn(&form, &form);
  int okClicks = 0, cancelClicks = 0, otherClicks = 0;
  // The click handlers capture this, so a Dialog must stay where it was built: a copy or a move
  // would leave them counting in the old object.
  Dialog() {
    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    form.SetBorderIcons({false, false, false});
    form.SetClientSize(200, 150);
    edit->SetBounds(10, 10, 100, 21);
    ok->SetBounds(10, 40, 80, 30);
    // The handlers below only count clicks. The modal results the tests expect from OK and Cancel
    // therefore come from the button kinds.
    ok->SetKind(TBitBtnKind::bkOK);
    cancel->SetBounds(100, 40, 80, 30);
    cancel->SetKind(TBitBtnKind::bkCancel);
    other->SetBounds(10, 80, 80, 30);
    other->SetCaption("&Other");
    ok->OnClick = [this](TObject*) { ++okClicks; };
    cancel->OnClick = [this](TObject*) { ++cancelClicks; };
    other->OnClick = [this](TObject*) { ++otherClicks; };
    // Enter and Escape are sent to the focused widget, so the dialog has to open with the focus in
    // the edit and not on a button.
    form.SetActiveControl(edit);
  }
};

// Shows the dialog modally; `act` runs once the window is up and active.
TModalResult RunModal(TForm& form, const std::function<void()>& act) {
  // The hook must be in place before ShowModal, which doesn't return until the dialog ends. For
  // the same reason act has to end the dialog itself, by a result, a key, a click or a close.
  ScopedModalHook hook([&](TForm* f) {
    EXPECT_EQ(f, &form);
    // Keys go to the focused widget of the active window, so act has to wait until the dialog is
    // active.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f->Widget(); }));
    act();
  });
  return form.ShowModal();
}

// The window a dialog is opened from keeps its look and takes no input
// while the dialog is up: its controls stay enabled and are drawn as before,
// a click the window system delivers to it does nothing, and the dialog
// belongs to it (transient for it, modal). Afterwards everything is as it
// was, clicks included.
TEST(WidgetsModal, ShowModalKeepsTheOwnersLookAndTakesItsInput) {
  TForm* owner = nullptr;
  TForm* dialog = nullptr;
  Application->CreateForm(owner);
  Application->CreateForm(dialog);
  owner->SetClientSize(200, 100);
  auto* button = new TBitBtn(owner, owner);
  button->SetBounds(10, 10, 100, 30);
  button->SetCaption("&Play");
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  // The keyboard elsewhere: a focused button is drawn with its focus frame
  // only while its window is active.
  auto* edit = new TEdit(owner, owner);
  edit->SetBounds(10, 50, 100, 24);
  ASSERT_TRUE(ShowActive(*owner));
  edit->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
  int shows = 0;
  dialog->OnShow = [&](TObject*) { ++shows; };
  // The click enters at the window, as a platform event would, so Qt applies its modal blocking.
  // Sent straight to the button widget it would pass that check by and say nothing about a blocked
  // owner.
  auto clickOnButton = [&] {
    QWindow* window = owner->Widget()->windowHandle();
    // The point is wanted in window coordinates. The button at 10, 10 has its centre at 49, 14
    // within itself, which gives 59, 24 when the client area starts at the window's corner.
    const QPoint at = button->Widget()->mapTo(owner->Widget(), button->Widget()->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  };
  // Taken with the owner active and the focus in the edit, so a focus frame that vanishes from the
  // button can't be mistaken for a change of look.
  const QImage before = button->Widget()->grab().toImage();

  bool ownerEnabledDuring = false, dialogVisibleDuring = false, lookKept = false;
  QWindow* transientFor = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  // Starts at -1, so that a zero in the check afterwards can only have been stored by act.
  int clicksDuring = -1;
  TModalResult resultAtStart = -1;
  auto act = [&] {
    ownerEnabledDuring = owner->Widget()->isEnabled() && button->Widget()->isEnabled();
    dialogVisibleDuring = dialog->Widget()->isVisible();
    lookKept = button->Widget()->grab().toImage() == before;
    transientFor = dialog->Widget()->windowHandle()->transientParent();
    modality = dialog->Widget()->windowHandle()->modality();
    clickOnButton();
    clicksDuring = clicks;
    resultAtStart = dialog->ModalResult();
    // Comes last because it ends the modal loop, and everything above has to be observed while the
    // dialog is up.
    dialog->SetModalResult(mrYes);
  };
  EXPECT_EQ(RunModal(*dialog, act), mrYes);
  EXPECT_TRUE(ownerEnabledDuring);
  EXPECT_TRUE(lookKept) << "the owner is drawn greyed under the dialog";
  EXPECT_TRUE(dialogVisibleDuring);
  EXPECT_EQ(transientFor, owner->Widget()->windowHandle());
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(clicksDuring, 0) << "the owner took a click under the dialog";
  EXPECT_EQ(resultAtStart, mrNone);
  EXPECT_FALSE(dialog->Widget()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == owner->Widget(); }));
  // Hidden, the dialog no longer holds the owner.
  EXPECT_EQ(dialog->Widget()->windowHandle()->modality(), Qt::NonModal);
  clickOnButton();
  // The same click now counts. This also shows that the zero under the dialog came from the
  // blocking and not from a click that missed the button.
  EXPECT_EQ(clicks, 1);

  // A second showing starts again without a result.
  EXPECT_EQ(RunModal(*dialog, act), mrYes);
  // The first showing ended with mrYes, so mrNone here proves that ShowModal clears the old result
  // before the dialog runs.
  EXPECT_EQ(resultAtStart, mrNone);
  EXPECT_EQ(shows, 2);
  delete dialog;
  delete owner;
  // Deleting a form must take it off the application's list. Later tests rely on that, since they
  // expect the first form they create to be the main form.
  EXPECT_TRUE(Application->Forms().empty());
}

// The window under a modal dialog gets its focus back on the control that had
// it, not on the first control of its tab order.
TEST(WidgetsModal, FocusComesBackToTheControlThatHadIt) {
  TForm* owner = nullptr;
  TForm* dialog = nullptr;
  Application->CreateForm(owner);
  Application->CreateForm(dialog);
  auto* first = new TEdit(owner, owner);
  auto* second = new TEdit(owner, owner);
  first->SetBounds(0, 0, 80, 24);
  second->SetBounds(0, 30, 80, 24);
  second->SetTabOrder(1);
  ASSERT_TRUE(ShowActive(*owner));
  second->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return second->Focused(); }));
  EXPECT_EQ(RunModal(*dialog, [&] { dialog->SetModalResult(mrOk); }), mrOk);
  // Waits for the owner to be active again, because no control in it can hold the keyboard focus
  // before that.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == owner->Widget(); }));
  EXPECT_TRUE(second->Focused());
  EXPECT_FALSE(first->Focused());
  delete dialog;
  delete owner;
}

TEST(WidgetsModal, ButtonsAndKeysEndTheDialog) {
  // The click counts stand beside the result because a result alone doesn't tell which button was
  // pressed, or whether one was pressed at all.
  struct Case {
    const char* what;
    std::function<void(Dialog&)> act;
    TModalResult result;
    int ok, cancel, other;
  } cases[] = {
      {"Enter in the edit presses the default",
       [](Dialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, mrOk, 1, 0,
       0},
      {"Escape presses Cancel",
       [](Dialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, mrCancel, 0,
       1, 0},
      {"Enter on a focused button presses that one",
       [](Dialog& d) {
         // This button sets no result, so mrAbort is set by hand to end the dialog. It would also
         // cover a result left by OK, so the zero count for OK is what proves that the default
         // button didn't fire.
         d.other->SetFocus();
         QTest::keyClick(d.other->Widget(), Qt::Key_Return);
         d.form.SetModalResult(mrAbort);
       },
       mrAbort, 0, 0, 1},
      {"a mouse click on OK", [](Dialog& d) { QTest::mouseClick(d.ok->Widget(), Qt::LeftButton); },
       mrOk, 1, 0, 0},
      {"Close() without a result cancels", [](Dialog& d) { d.form.Close(); }, mrCancel, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A new dialog for each case starts with zero counts and no result left over.
    Dialog d;
    EXPECT_EQ(RunModal(d.form, [&] { c.act(d); }), c.result) << c.what;
    EXPECT_EQ(d.okClicks, c.ok) << c.what;
    EXPECT_EQ(d.cancelClicks, c.cancel) << c.what;
    EXPECT_EQ(d.otherClicks, c.other) << c.what;
    EXPECT_FALSE(d.form.Widget()->isVisible()) << c.what;
  }
}

TEST(WidgetsModal, CloseRequestsFromOutsideFollowTheSystemMenu) {
  // Without a system menu the dialog ignores the window manager's close.
  {
    Dialog d;
    bool stillShown = false;
    EXPECT_EQ(RunModal(d.form,
                       [&] {
                         // QWidget::close sends the widget a close event, as a request from the
                         // window manager does, whereas form.Close() is the program's own call.
                         d.form.Widget()->close();
                         QTest::qWait(0);
                         stillShown =
                             d.form.Widget()->isVisible() && d.form.ModalResult() == mrNone;
                         // Ends the dialog after the ignored close and accounts for the single
                         // Cancel click expected below.
                         d.cancel->Click();
                       }),
              mrCancel);
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(d.cancelClicks, 1);
  }
  // With one, a close is a cancel.
  {
    Dialog d;
    d.form.SetBorderIcons({true, false, false});
    EXPECT_EQ(RunModal(d.form, [&] { d.form.Widget()->close(); }), mrCancel);
    // The close itself gives mrCancel. It doesn't go through the Cancel button, whose handler must
    // not run.
    EXPECT_EQ(d.cancelClicks, 0);
  }
}

TEST(WidgetsDispatch, AnExceptionFromAHandlerReachesTheErrorReportAndTheProgramGoesOn) {
  // Gathers the error reports in a list, so the test can read them and no box waits for an answer.
  RecordingPresenter presenter;
  const std::string title(70, 'T');
  // The application object is shared by the tests, so its title is put back once the clicks are
  // done.
  const std::string oldTitle = Application->Title();
  Application->SetTitle(title);
  TForm form(nullptr);
  auto* button = new TBitBtn(&form, &form);
  int runs = 0;
  button->OnClick = [&](TObject*) {
    // The first run throws the library's own exception, the second a standard one and the third
    // nothing, so three runs must leave two reports. They start from a mouse click and from
    // Click(), and both ways must stop the exception.
    ++runs;
    if (runs == 1) throw EFOpenError("Cannot open file C:\\SOUNDS\\DING.WAV");
    if (runs == 2) throw std::runtime_error("out of range");
  };
  form.Show();
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  button->Click();
  button->Click();
  Application->SetTitle(oldTitle);

  EXPECT_EQ(runs, 3);
  ASSERT_EQ(presenter.shown.size(), 2u);
  const MessageRequest& m = presenter.shown[0];
  // The report ends the message with a full stop, which the thrown text doesn't have.
  EXPECT_EQ(m.text, "Cannot open file C:\\SOUNDS\\DING.WAV.");
  // The title of 70 characters must arrive cut to its first 63.
  EXPECT_EQ(m.caption, std::string(63, 'T'));
  EXPECT_EQ(m.icon, MessageRequest::Icon::Stop);
  EXPECT_EQ(m.buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(m.isErrorReport);
  EXPECT_EQ(presenter.shown[1].text, "out of range.");
}

// A form whose OnCreate always throws. The handler is assigned in the constructor, so it is in
// place by the time CreateForm calls it.
struct CreateProbe : TForm {
  explicit CreateProbe(TComponent* owner) : TForm(owner) {
    OnCreate = [this](TObject*) {
      // True only if CreateForm stored the new form in the caller's variable before running
      // OnCreate. It means something only when that variable is the static created; the other test
      // passes locals and doesn't read the flag.
      referenceSetBeforeOnCreate = (created == this);
      reachedBeforeThrow = true;
      throw Exception("Unable to write to C:\\WINDOWS\\MARLUNE.INI");
      reachedAfterThrow = true;  // never
    };
  }
  // Writes through a static pointer that starts as null, so a test has to point it at a live
  // vector before one of its probes is destroyed.
  ~CreateProbe() override { destroyed->push_back(Name()); }
  static inline CreateProbe* created = nullptr;
  static inline std::vector<std::string>* destroyed = nullptr;
  bool referenceSetBeforeOnCreate = false;
  bool reachedBeforeThrow = false;
  bool reachedAfterThrow = false;
};

TEST(WidgetsApplication, FailingOnCreateIsReportedAndTheFormStillExists) {
  RecordingPresenter presenter;
  std::vector<std::string> destroyed;
  CreateProbe::destroyed = &destroyed;
  Application->CreateForm(CreateProbe::created);
  CreateProbe* form = CreateProbe::created;
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->referenceSetBeforeOnCreate);
  EXPECT_TRUE(form->reachedBeforeThrow);
  EXPECT_FALSE(form->reachedAfterThrow);
  // The exception must not cost the form its role: the first form created is still the main form.
  EXPECT_EQ(Application->MainForm(), form);
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].text, "Unable to write to C:\\WINDOWS\\MARLUNE.INI.");
  delete form;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(WidgetsApplication, RunShowsTheMainFormUntilItClosesThenDestroysFormsNewestFirst) {
  RecordingPresenter presenter;  // the OnCreate probes report their throw
  std::vector<std::string> destroyed;
  CreateProbe::destroyed = &destroyed;
  CreateProbe* main = nullptr;
  CreateProbe* second = nullptr;
  Application->CreateForm(main);
  // The destructor logs the name, so each form is named here to make the order of destruction
  // readable.
  main->SetName("main");
  Application->CreateForm(second);
  second->SetName("second");
  ASSERT_EQ(Application->MainForm(), main);

  // Each flag starts at the value its check rejects, so the test can't pass if the timer callback
  // never runs.
  bool mainShown = false, secondShown = true, mainStayed = false, boxStayed = false;
  TModalResult dialogResult = -1;
  // Queued before Run, so the callback executes inside the application's loop, with the main form
  // being shown by Run itself.
  QTimer::singleShot(0, [&] {
    (void)QTest::qWaitFor([&] { return main->Widget()->isVisible(); });
    mainShown = main->Widget()->isVisible();
    secondShown = second->Widget()->isVisible();
    // A close request to the main window from outside (the close box,
    // Alt+F4) while a dialog is up is ignored, as a click would be.
    ScopedModalHook hook([&](TForm* dialog) {
      main->Widget()->close();
      QTest::qWait(0);
      mainStayed = main->Widget()->isVisible() && dialog->ModalResult() == mrNone;
      dialog->SetModalResult(mrCancel);
    });
    dialogResult = second->ShowModal();
    // So is one while a message box is up.
    vcl::testing::SetMessagePresenter(nullptr);
    // MessageDlg blocks until it is answered, so this has to be queued first. It then runs in the
    // event loop of the box.
    QTimer::singleShot(0, [&] {
      QWidget* box = nullptr;
      (void)QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; });
      main->Widget()->close();
      QTest::qWait(0);
      boxStayed = main->Widget()->isVisible();
      // Answers the box so that MessageDlg can return. The pointer is null if no box appeared in
      // time.
      if (box) QTest::keyClick(box, Qt::Key_Return);
    });
    MessageDlg("Done", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    // Afterwards the close ends the loop.
    main->Widget()->close();
  });
  EXPECT_EQ(Application->Run(), 0);
  EXPECT_TRUE(mainShown);
  EXPECT_FALSE(secondShown);
  EXPECT_TRUE(mainStayed) << "the main window closed while the dialog was up";
  EXPECT_TRUE(boxStayed) << "the main window closed while a box was up";
  EXPECT_EQ(dialogResult, mrCancel);
  // The main form was created first and goes last. Run destroys the forms itself, so main and
  // second must not be used after it returns.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "main"}));
  EXPECT_TRUE(Application->Forms().empty());
}

}  // namespace
