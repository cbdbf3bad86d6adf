// The real message box as the main window's Delete brings it up: caption,
// icon, the text in bold 8-point sans-serif, the buttons' order, which one is
// the default and has the focus, and the keys that answer it.
#include <sys/stat.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "forms/Sound1.h"
#include "platform/vcl/Dialogs.h"
#include "tests/forms/look/LookFixture.h"

namespace looktest {
namespace {

struct SeenBox {
  bool found = false;
  std::string caption;
  std::string text;
  QFont textFont;
  bool hasIcon = false;
  std::vector<std::string> buttons;  // left to right
  std::string defaultButton;
  std::string focusedButton;
  QPoint centreOffset;
};

// Waits for the real box, reads it, then presses `key` in it.
void AnswerRealBox(SeenBox& seen, Qt::Key key) {
  QTimer::singleShot(0, [&seen, key] {
    QWidget* box = nullptr;
    if (!QTest::qWaitFor(
            [&] {
              box = QApplication::activeModalWidget();
              return box && box->objectName() == QStringLiteral("belvaneMessageBox");
            },
            kWaitMs))
      return;
    seen.found = true;
    seen.caption = box->windowTitle().toStdString();
    for (QLabel* l : box->findChildren<QLabel*>()) {
      if (!l->pixmap().isNull()) seen.hasIcon = true;
      if (!l->text().isEmpty()) {
        seen.text = l->text().toStdString();
        seen.textFont = l->font();
      }
    }
    auto buttons = box->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* b : buttons) {
      seen.buttons.push_back(b->text().toStdString());
      if (b->isDefault()) seen.defaultButton = b->text().toStdString();
      if (box->focusWidget() == b) seen.focusedButton = b->text().toStdString();
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    seen.centreOffset = box->frameGeometry().center() - area.center();
    // The key goes where the box's focus is, as it would for the user.
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
  });
}

void CheckTextFont(const SeenBox& seen) {
  EXPECT_TRUE(seen.textFont.bold());
  EXPECT_EQ(seen.textFont.pointSize(), 8);
  const QFontInfo used(seen.textFont);
  EXPECT_TRUE(used.bold());
  EXPECT_TRUE(used.family().contains(QStringLiteral("Sans"))) << used.family().toStdString();
  EXPECT_EQ(used.family(), frmSound->cmdPlay->Widget()->font().family())
      << "the box uses another face than the windows";
  EXPECT_LE(std::abs(seen.centreOffset.x()), 2);
  EXPECT_LE(std::abs(seen.centreOffset.y()), 2);
  EXPECT_TRUE(seen.hasIcon);
}

class MessageBoxLookTest : public LookTest {};

TEST_F(MessageBoxLookTest, DeleteQuestionHasYesOnTheLeftAsDefaultAndEscapeAnswersNo) {
  CreateWindows();
  vcl::testing::SetMessagePresenter(nullptr);
  frmSound->filMain->SetItemIndex(1);
  frmSound->filMainClick(frmSound->filMain);

  SeenBox seen;
  AnswerRealBox(seen, Qt::Key_Escape);
  frmSound->cmdDelete->Click();
  ASSERT_TRUE(seen.found) << "no message box came up";
  EXPECT_EQ(seen.caption, "Confirm");
  EXPECT_EQ(seen.text, "Delete C:\\SOUNDS\\ding.wav?");
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(seen.defaultButton, "&Yes");
  EXPECT_EQ(seen.focusedButton, "&Yes");
  CheckTextFont(seen);
  EXPECT_TRUE(drives->Exists("c/sounds/ding.wav")) << "Escape must answer No";
}

TEST_F(MessageBoxLookTest, RefusedDeleteIsToldInAnInformationBoxWithOk) {
  CreateWindows();
  vcl::testing::SetMessagePresenter(nullptr);
  ASSERT_EQ(chmod(drives->Host("c/sounds/ding.wav").c_str(), 0444), 0);
  frmSound->filMain->SetItemIndex(1);
  frmSound->filMainClick(frmSound->filMain);

  SeenBox question, report;
  // Enter presses the default, Yes; the refusal that follows is answered by
  // Escape, which a box with OK alone takes as OK.
  AnswerRealBox(question, Qt::Key_Return);
  QTimer::singleShot(0, [&] {
    (void)QTest::qWaitFor([&] { return question.found; }, kWaitMs);
    AnswerRealBox(report, Qt::Key_Escape);
  });
  frmSound->cmdDelete->Click();
  ASSERT_TRUE(question.found);
  ASSERT_TRUE(report.found) << "no box told the refusal";
  EXPECT_EQ(report.caption, "Information");
  EXPECT_EQ(report.text, "There was a problem.  The file was not deleted");
  EXPECT_EQ(report.buttons, (std::vector<std::string>{"&OK"}));
  EXPECT_EQ(report.defaultButton, "&OK");
  EXPECT_EQ(report.focusedButton, "&OK");
  CheckTextFont(report);
  EXPECT_TRUE(drives->Exists("c/sounds/ding.wav"));
}

}  // namespace
}  // namespace looktest
