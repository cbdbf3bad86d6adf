// The message box: what it shows through the presenter, and the real box
// answering the keyboard.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WidgetTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MessageText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclQt.h"

using namespace widgets_test;
using vcl::MessageRequest;

namespace {

QFont MapBoldFont() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSize(8);
  f.setBold(true);
  return f;
}

TEST(WidgetsMessageDlg, ShowsCaptionIconAndButtonsByKindThroughThePresenter) {
  using B = std::vector<std::string>;
  struct Case {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    const char* caption;
    MessageRequest::Icon icon;
    B shown;
    TModalResult answer;
  } cases[] = {
      {TMsgDlgType::mtInformation,
       {TMsgDlgBtn::mbOK},
       "Information",
       MessageRequest::Icon::Information,
       B{"&OK"},
       mrOk},
      {TMsgDlgType::mtConfirmation,
       {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes},
       "Confirm",
       MessageRequest::Icon::Question,
       B{"&Yes", "&No"},
       mrNo},
      {TMsgDlgType::mtWarning,
       {TMsgDlgBtn::mbOK},
       "Warning",
       MessageRequest::Icon::Warning,
       B{"&OK"},
       mrOk},
      {TMsgDlgType::mtError,
       {TMsgDlgBtn::mbOK},
       "Error",
       MessageRequest::Icon::Stop,
       B{"&OK"},
       mrOk},
  };
  for (const auto& c : cases) {
    RecordingPresenter presenter;
    presenter.answer = [&](const MessageRequest&) { return c.answer; };
    EXPECT_EQ(MessageDlg("Delete DING.WAV?", c.type, c.buttons), c.answer);
    ASSERT_EQ(presenter.shown.size(), 1u);
    const MessageRequest& m = presenter.shown[0];
    EXPECT_EQ(m.text, "Delete DING.WAV?");
    EXPECT_EQ(m.caption, c.caption);
    EXPECT_EQ(m.icon, c.icon);
    EXPECT_EQ(m.buttons, c.shown);
    EXPECT_FALSE(m.isErrorReport);
  }
}

// Runs `drive` on the real box once it is up; returns what MessageDlg gave.
struct RealBox {
  QDialog* box = nullptr;
  QString title;
  QString focusedText;
  QFont textFont;
  QPoint centreOffset;
  bool textWraps = false;
  int textHeight = 0;
  QAccessible::Role role = QAccessible::NoRole;
};

TModalResult Drive(TMsgDlgType type, const TMsgDlgButtons& buttons, Qt::Key key, RealBox& seen,
                   const std::string& text = "Move DING.WAV to C:\\SOUNDS?") {
  QTimer::singleShot(0, [&, key] {
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }));
    seen.box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Qt calls a box active as soon as the window it belongs to is; the
    // keyboard is in the box once it is the application's active window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == seen.box; }));
    seen.title = seen.box->windowTitle();
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(seen.box))
      seen.role = iface->role();
    if (auto* f = qobject_cast<QPushButton*>(QApplication::focusWidget()))
      seen.focusedText = f->text();
    for (QLabel* l : seen.box->findChildren<QLabel*>()) {
      if (!l->text().isEmpty()) {
        seen.textFont = l->font();
        seen.textWraps = l->wordWrap();
        seen.textHeight = l->height();
      }
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    seen.centreOffset = seen.box->frameGeometry().center() - area.center();
    QTest::keyClick(QApplication::focusWidget(), key);
  });
  return MessageDlg(text, type, buttons);
}

TEST(WidgetsMessageDlg, RealBoxAnswersTheKeyboard) {
  const TMsgDlgButtons yesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
  const TMsgDlgButtons ok{TMsgDlgBtn::mbOK};
  struct Case {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    Qt::Key key;
    TModalResult result;
    const char* title;
    const char* focused;
  } cases[] = {
      {TMsgDlgType::mtConfirmation, yesNo, Qt::Key_Return, mrYes, "Confirm", "&Yes"},
      {TMsgDlgType::mtConfirmation, yesNo, Qt::Key_Escape, mrNo, "Confirm", "&Yes"},
      {TMsgDlgType::mtInformation, ok, Qt::Key_Return, mrOk, "Information", "&OK"},
      {TMsgDlgType::mtInformation, ok, Qt::Key_Escape, mrOk, "Information", "&OK"},
      // A button's letter alone answers, as the platform's boxes did.
      {TMsgDlgType::mtConfirmation, yesNo, Qt::Key_Y, mrYes, "Confirm", "&Yes"},
      {TMsgDlgType::mtConfirmation, yesNo, Qt::Key_N, mrNo, "Confirm", "&Yes"},
      {TMsgDlgType::mtInformation, ok, Qt::Key_O, mrOk, "Information", "&OK"},
  };
  for (const auto& c : cases) {
    RealBox seen;
    EXPECT_EQ(Drive(c.type, c.buttons, c.key, seen), c.result) << c.title << " key " << c.key;
    EXPECT_EQ(seen.title.toStdString(), c.title);
    EXPECT_EQ(seen.role, QAccessible::AlertMessage) << "a reader announces the box as an alert";
    EXPECT_EQ(seen.focusedText.toStdString(), c.focused);
    EXPECT_TRUE(seen.textFont.bold());
    EXPECT_EQ(seen.textFont.pointSize(), 8);
    EXPECT_TRUE(seen.textWraps);
    // A short text stays on one line.
    EXPECT_LT(seen.textHeight, 2 * QFontMetrics(seen.textFont).lineSpacing());
    EXPECT_LE(std::abs(seen.centreOffset.x()), 2);
    EXPECT_LE(std::abs(seen.centreOffset.y()), 2);
  }
}

// A form of two edits, shown and active, with the keyboard on the second:
// the control a box must give the keyboard back to.
bool ShowWithTheKeyboardOnItsSecondEdit(TForm*& form, TEdit*& second) {
  Application->CreateForm(form);
  auto* first = new TEdit(form, form);
  second = new TEdit(form, form);
  first->SetBounds(0, 0, 80, 24);
  second->SetBounds(0, 30, 80, 24);
  second->SetTabOrder(1);
  if (!ShowActive(*form)) return false;
  second->SetFocus();
  return QTest::qWaitFor([&] { return second->Focused(); });
}

// When the box closes, the window it came up over has the keyboard again, on
// the control that had it.
TEST(WidgetsMessageDlg, RealBoxGivesTheKeyboardBackToItsWindow) {
  TForm* form = nullptr;
  TEdit* second = nullptr;
  ASSERT_TRUE(ShowWithTheKeyboardOnItsSecondEdit(form, second));
  RealBox seen;
  EXPECT_EQ(Drive(TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, Qt::Key_Return, seen), mrOk);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form->Widget(); }));
  EXPECT_TRUE(second->Focused());
  delete form;
}

// A letter that is no button's does nothing: the box stays up.
TEST(WidgetsMessageDlg, RealBoxIgnoresOtherLetters) {
  bool stayed = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QTest::qWait(0);
    stayed = box->isVisible();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
  });
  EXPECT_EQ(MessageDlg("Delete DING.WAV?", TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
            mrNo);
  EXPECT_TRUE(stayed);
}

// A key press in the real box, as the keyboard sends it: the character
// typed (which gives the key) and the modifiers held.
struct Press {
  char typed;
  Qt::KeyboardModifiers modifiers;
};

// Shows the real box through `show`, presses `press` in it once it is up,
// and returns the box's answer; mrNone when the press left the box up (it
// is ended then, so a key that does not answer fails the test rather than
// leaving it waiting). The box's own letters answer at once; a mnemonic
// answers a moment later (Qt animates the button's click), so an answer
// that is `expected` is waited for.
TModalResult AnswerWith(const Press& press, TModalResult expected,
                        const std::function<TModalResult()>& show) {
  QTimer::singleShot(0, [press, expected] {
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }));
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }));
    QTest::keyClick(QApplication::focusWidget(), press.typed, press.modifiers);
    if (expected != mrNone) (void)QTest::qWaitFor([&] { return !box->isVisible(); });
    if (box->isVisible()) box->done(mrNone);
  });
  return show();
}

// A button's letter answers whether it comes lower case, upper case with
// Shift, or with Alt as the button's mnemonic; with Ctrl it is no answer.
TEST(WidgetsMessageDlg, RealBoxLettersAnswerInEitherCase) {
  const struct {
    const char* label;
    Press press;
    TModalResult result;
  } cases[] = {
      {"y", {'y', Qt::NoModifier}, mrYes},
      {"n", {'n', Qt::NoModifier}, mrNo},
      {"Shift+Y", {'Y', Qt::ShiftModifier}, mrYes},
      {"Shift+N", {'N', Qt::ShiftModifier}, mrNo},
      {"Alt+Y", {'y', Qt::AltModifier}, mrYes},
      {"Alt+N", {'n', Qt::AltModifier}, mrNo},
      {"Alt+O", {'o', Qt::AltModifier}, mrNone},
      {"Ctrl+Y", {'y', Qt::ControlModifier}, mrNone},
      {"Ctrl+Shift+N", {'N', Qt::ControlModifier | Qt::ShiftModifier}, mrNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(AnswerWith(c.press, c.result,
                         [] {
                           return MessageDlg("Delete DING.WAV?", TMsgDlgType::mtConfirmation,
                                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
                         }),
              c.result);
  }
}

// A caption whose access letter is written lower case ("Can&cel") answers
// its letter key all the same, with or without Shift.
TEST(WidgetsMessageDlg, RealBoxAnswersLowerCaseAccessLetters) {
  MessageRequest m;
  m.text = "Replace DING.WAV?";
  m.caption = "Confirm";
  m.icon = MessageRequest::Icon::Question;
  m.buttons = {"O&k", "Can&cel"};
  const struct {
    const char* label;
    Press press;
    TModalResult result;
  } cases[] = {
      {"k", {'k', Qt::NoModifier}, mrOk},
      {"c", {'c', Qt::NoModifier}, mrCancel},
      {"Shift+K", {'K', Qt::ShiftModifier}, mrOk},
      {"Shift+C", {'C', Qt::ShiftModifier}, mrCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(AnswerWith(c.press, c.result, [&] { return vcl::PresentMessage(m); }), c.result);
  }
}

// A short text makes no narrow box: the box is at least as wide as its
// caption needs in the title bar (the caption in the title font and the
// title bar's buttons), and a long caption widens it.
TEST(WidgetsMessageDlg, RealBoxIsWideEnoughForItsCaption) {
  const std::string oldTitle = Application->Title();
  auto widthFor = [](const std::string& title) {
    Application->SetTitle(title);
    int width = 0;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
      QWidget* box = QApplication::activeModalWidget();
      width = box->width();
      QTest::keyClick(box, Qt::Key_Return);
    });
    Application->ShowException(std::runtime_error("X"));
    return width;
  };
  const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  for (const char* caption : {"Belvane version 1.5", "Belvane version 1.5 with a longer title"}) {
    SCOPED_TRACE(caption);
    const int width = widthFor(caption);
    // At the least two buttons' worth beside the caption (system menu, close).
    EXPECT_GE(width, title.horizontalAdvance(QString::fromUtf8(caption)) + 2 * 18);
  }
  EXPECT_GT(widthFor("Belvane version 1.5 with a longer title"), widthFor("Belvane version 1.5"));
  Application->SetTitle(oldTitle);
}

// A box that follows another at once (a question, then the error it led
// to) comes up before the window has the keyboard back; the keyboard still
// goes back to that window when the second box closes.
TEST(WidgetsMessageDlg, RealBoxRightAfterAnotherGivesTheKeyboardBackToTheWindow) {
  TForm* form = nullptr;
  TEdit* second = nullptr;
  ASSERT_TRUE(ShowWithTheKeyboardOnItsSecondEdit(form, second));
  RealBox question, report;
  EXPECT_EQ(Drive(TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                  Qt::Key_Return, question),
            mrYes);
  EXPECT_EQ(Drive(TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, Qt::Key_Return, report), mrOk);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form->Widget(); }));
  EXPECT_TRUE(second->Focused());
  delete form;
}

TEST(WidgetsMessageDlg, RealBoxWrapsLongTextAtHalfTheScreen) {
  std::string words;
  for (int i = 0; i < 80; ++i) words += "word ";
  RealBox seen;
  QSize textSize;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* box = QApplication::activeModalWidget();
    for (QLabel* l : box->findChildren<QLabel*>())
      if (!l->text().isEmpty()) textSize = l->size();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(MessageDlg(words, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}), mrOk);
  const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
  EXPECT_LE(textSize.width(), half + 1);
  EXPECT_GT(textSize.width(), half * 3 / 4);
  EXPECT_GT(textSize.height(), 2 * QFontMetrics(MapBoldFont()).lineSpacing());
}

TEST(WidgetsErrorReport, RealBoxShowsTheTitleAndAnswersOK) {
  const std::string oldTitle = Application->Title();
  Application->SetTitle("Belvane version 1.5");
  QString title;
  QStringList buttons;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* box = QApplication::activeModalWidget();
    title = box->windowTitle();
    for (auto* b : box->findChildren<QPushButton*>()) buttons << b->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  Application->ShowException(std::runtime_error("Disk full"));
  Application->SetTitle(oldTitle);
  EXPECT_EQ(title, QStringLiteral("Belvane version 1.5"));
  EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
}

}  // namespace

namespace {

// A message wraps at its spaces within the width; a word longer than a
// line (a path) goes on from where the line stands and is broken only
// where a line is full.
TEST(WidgetsMessageText, WrapsAtWordsAndBreaksALongWordOnlyWhereALineIsFull) {
  const QFont font = vcl::detail::MapPointFont("MS Sans Serif", 8, true);
  const QFontMetrics metrics(font);
  const int width = 300;
  const QString path = QStringLiteral("C:\\SOUNDS") + QString("\\ABCDEFGH").repeated(12) +
                       QStringLiteral("\\DING.WAV");
  struct Case {
    const char* name;
    QString text;
    bool oneLine;
  } cases[] = {
      {"short", QStringLiteral("File not renamed!"), true},
      {"words", QString("Move the file to the folder ").repeated(4).trimmed(), false},
      {"a path", QStringLiteral("Delete ") + path + QStringLiteral("?"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList lines = vcl::detail::MessageText::Wrap(c.text, font, width);
    EXPECT_EQ(lines.size() == 1, c.oneLine) << lines.join(u'|').toStdString();
    QString joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_LE(metrics.horizontalAdvance(lines[i]), width) << lines[i].toStdString();
      // Nothing is lost or added but the spaces the breaks took.
      joined += lines[i];
      if (i + 1 < lines.size() && c.text.mid(joined.size(), 1) == u' ') joined += u' ';
    }
    EXPECT_EQ(joined, c.text);
  }
  // The path starts on the first line and each full line takes as much as fits.
  const QStringList lines =
      vcl::detail::MessageText::Wrap(QStringLiteral("Delete ") + path + u'?', font, width);
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Delete C:\\SOUNDS"))) << lines[0].toStdString();
  for (qsizetype i = 0; i + 1 < lines.size(); ++i)
    EXPECT_GT(metrics.horizontalAdvance(lines[i] + lines[i + 1].left(1)), width)
        << "line " << i << " was broken before it was full";
}

// The real box's text column is half the screen wide at most, and a long
// question uses that width rather than wrapping short of it.
TEST(WidgetsMessageText, TheBoxWrapsAtHalfTheScreenWidth) {
  const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
  int textWidth = 0;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    for (auto* text : QApplication::activeModalWidget()->findChildren<vcl::detail::MessageText*>())
      textWidth = text->width();
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
  });
  MessageDlg("Delete C:\\SOUNDS" + std::string(60, 'X') + std::string(60, 'Y') + "\\DING.WAV?",
             TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
  EXPECT_LE(textWidth, half + 1);
  EXPECT_GT(textWidth, half * 9 / 10) << "the text wraps well short of half the screen";
}

}  // namespace
