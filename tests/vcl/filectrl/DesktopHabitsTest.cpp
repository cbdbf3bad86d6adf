// The main window's habits beyond its controls, on the offscreen platform:
// a folder or .wav file dropped on the window opens there as from the
// command line, what would not open is refused before the drop, Escape
// stops the sound, and a file dragged out of the list is its host file.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "app/PlaceRule.h"
#include "platform/sound/MMSystem.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DesktopHabits.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/FileCtrlLists.h"
#include "platform/vcl/Forms.h"
#include "tests/support/RecordingSoundSink.h"
#include "tests/support/TempDrives.h"

namespace {

using Texts = std::vector<std::string>;

// A window with a directory list and a file list wired as the program
// wires its own: a change of directory lists that directory and selects
// its first file; a click describes the selected file.
class DesktopHabitsTest : public ::testing::Test {
 protected:
  DesktopHabitsTest() {
    drives_.WriteFile("c/sounds/Beta.wav", "b");
    drives_.WriteFile("c/sounds/alpha.wav", "a");
    drives_.WriteFile("c/sounds/notes.txt", "t");
    drives_.WriteFile("c/top.wav", "t");
    drives_.WriteFile("d/waves/gong.wav", "g");
    drives_.WriteFile("d/waves/My Drum Loop.wav", "l");
    drives_.WriteFile("d/waves/tada.wav", "t");
    drives_.MakeDir("outside");
    drives_.StartIn("c/sounds");
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetClientSize(400, 300);
    dirs_ = new TDirectoryListBox(form_.get(), form_.get());
    dirs_->SetBounds(200, 0, 169, 200);
    files_ = new TFileListBox(form_.get(), form_.get());
    files_->SetBounds(0, 0, 169, 200);
    files_->SetMask("*.wav");
    dirs_->OnChange = [this](TObject*) {
      files_->SetDirectory(dirs_->Directory());
      files_->SetItemIndex(0);
      events_.push_back("dir " + dirs_->Directory());
    };
    files_->OnClick = [this](TObject*) { events_.push_back("click " + files_->FileName()); };
    vcl::SetPlaceRule(app::PlaceOfHostPath);
    vcl::AddDesktopHabits(form_.get());
    vcl::testing::SetMessagePresenter([this](const vcl::MessageRequest& m) {
      shown_.push_back(m.text);
      return mrOk;
    });
    sound::testing::SetSoundSink(sink_);
  }
  ~DesktopHabitsTest() override {
    sound::testing::SetSoundSink(nullptr);
    vcl::testing::SetMessagePresenter(nullptr);
    vcl::SetPlaceRule(nullptr);
    form_.reset();
  }

  static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
  }
  static std::unique_ptr<QMimeData> File(const std::string& hostPath) {
    return Urls({QUrl::fromLocalFile(QString::fromStdString(hostPath))});
  }

  QWidget* Window() const { return form_->Widget(); }

  // Whether the window offers to take the drag (the pointer shows it).
  bool Offered(const QMimeData* data) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &enter);
    return enter.isAccepted();
  }
  bool Drop(const QMimeData* data) {
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &drop);
    return drop.isAccepted();
  }

  testsupport::TempDrives drives_{"c=fixed,{root}/c\nd=fixed,{root}/d\n"};
  std::unique_ptr<TForm> form_;
  TDirectoryListBox* dirs_ = nullptr;
  TFileListBox* files_ = nullptr;
  std::vector<std::string> events_;
  std::vector<std::string> shown_;
  std::shared_ptr<testsupport::RecordingSoundSink> sink_ =
      std::make_shared<testsupport::RecordingSoundSink>();
};

TEST_F(DesktopHabitsTest, DroppedFolderOrWavFileOpensThereAsTheCommandLineWould) {
  const struct {
    const char* label;
    std::string path;
    std::string directory;  // the directory list afterwards
    Texts events;
  } cases[] = {
      {"folder", drives_.Host("d/waves"), "d:\\waves", {"dir d:\\waves"}},
      {"file: its folder, the file selected and described",
       drives_.Host("d/waves/tada.wav"),
       "d:\\waves",
       {"dir d:\\waves", "click D:\\WAVES\\tada.wav"}},
      {"file of a long name, selected by its alias",
       drives_.Host("d/waves/My Drum Loop.wav"),
       "d:\\waves",
       {"dir d:\\waves", "click D:\\WAVES\\mydr~"}},
      // The root itself, not the drive's current folder (c:\sounds here).
      {"file at a drive's root",
       drives_.Host("c/top.wav"),
       "c:\\",
       {"dir c:\\", "click C:\\top.wav"}},
      {"file in the folder shown already",
       drives_.Host("c/sounds/Beta.wav"),
       "c:\\sounds",
       {"click C:\\SOUNDS\\beta.wav"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dirs_->SetDirectory("c:\\sounds");
    events_.clear();
    const auto data = File(c.path);
    EXPECT_TRUE(Offered(data.get()));
    EXPECT_TRUE(Drop(data.get()));
    EXPECT_EQ(dirs_->Directory(), c.directory);
    ASSERT_EQ(events_.size(), c.events.size()) << (events_.empty() ? "" : events_.back());
    for (size_t i = 0; i < events_.size(); ++i)
      EXPECT_EQ(events_[i].substr(0, c.events[i].size()), c.events[i]);
    EXPECT_EQ(shown_, Texts{});
  }
  EXPECT_EQ(files_->FileName().substr(0, 15), "C:\\SOUNDS\\beta.");
}

TEST_F(DesktopHabitsTest, WhatWouldNotOpenIsRefusedBeforeTheDropAndChangesNothing) {
  const std::string root = drives_.Root();
  const struct {
    const char* label;
    std::unique_ptr<QMimeData> data;
  } cases[] = {
      {"not a .wav file", File(drives_.Host("c/sounds/notes.txt"))},
      {"missing", File(drives_.Host("d/waves/gone.wav"))},
      {"outside every drive", File(drives_.Host("outside"))},
      {"two files at once",
       Urls({QUrl::fromLocalFile(QString::fromStdString(drives_.Host("d/waves/gong.wav"))),
             QUrl::fromLocalFile(QString::fromStdString(drives_.Host("d/waves/tada.wav")))})},
      {"not a local file", Urls({QUrl(QStringLiteral("https://example.org/gong.wav"))})},
      {"no file at all", std::make_unique<QMimeData>()},
  };
  cases[5].data->setText(QString::fromStdString(drives_.Host("d/waves")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(Offered(c.data.get()));
    EXPECT_FALSE(Drop(c.data.get()));
    EXPECT_EQ(dirs_->Directory(), "c:\\sounds");
    EXPECT_EQ(events_, Texts{});
    EXPECT_EQ(shown_, Texts{});
  }
}

// The window opens only what the program's rule places: without one it
// takes nothing, not even a folder that would open by the program's.
TEST_F(DesktopHabitsTest, WithoutAPlaceRuleNothingIsTakenAndNothingChanges) {
  vcl::SetPlaceRule(nullptr);
  for (const std::string& path : {drives_.Host("d/waves"), drives_.Host("d/waves/tada.wav")}) {
    SCOPED_TRACE(path);
    const auto data = File(path);
    EXPECT_FALSE(Offered(data.get()));
    EXPECT_FALSE(Drop(data.get()));
    EXPECT_EQ(dirs_->Directory(), "c:\\sounds");
    EXPECT_EQ(events_, Texts{});
    EXPECT_EQ(shown_, Texts{});
  }
}

// Offered, then gone before the drop: told as the command line tells it,
// and the window stays where it was.
TEST_F(DesktopHabitsTest, FolderGoneBeforeTheDropIsToldAndChangesNothing) {
  const std::string folder = drives_.MakeDir("d/brief");
  const auto data = File(folder);
  ASSERT_TRUE(Offered(data.get()));
  ASSERT_EQ(rmdir(folder.c_str()), 0);
  Drop(data.get());
  EXPECT_EQ(dirs_->Directory(), "c:\\sounds");
  EXPECT_EQ(events_, Texts{});
  EXPECT_EQ(shown_, Texts{"Cannot open " + folder + ": there is no such folder or file."});
}

// Data from another program, as the drag and drop of the X server hands it
// over: asked for each time it is read. While the drag moves it says what
// an earlier drag carried (an answer meant for an earlier question); at the
// drop its first answers come too late and read as nothing.
class LateData : public QMimeData {
 public:
  LateData(const std::string& earlier, const std::string& dropped, int lateAnswers)
      : earlier_(QUrl::fromLocalFile(QString::fromStdString(earlier))),
        dropped_(QUrl::fromLocalFile(QString::fromStdString(dropped))),
        late_(lateAnswers) {
    setUrls({dropped_});
  }
  bool released = false;  // the button is up: the drop asks

 protected:
  QVariant retrieveData(const QString& type, QMetaType meta) const override {
    if (type != QStringLiteral("text/uri-list")) return QMimeData::retrieveData(type, meta);
    if (!released) return QVariant(earlier_.toEncoded() + "\r\n");
    if (late_ > 0) {
      --late_;
      return QVariant(QByteArray());
    }
    return QVariant(dropped_.toEncoded() + "\r\n");
  }

 private:
  QUrl earlier_, dropped_;
  mutable int late_;
};

TEST_F(DesktopHabitsTest, TheDropsOwnDataDecidesAlsoWhenItComesLate) {
  const struct {
    const char* label;
    int lateAnswers;
    std::string directory;  // the directory list afterwards
    bool taken;
  } cases[] = {
      {"at once", 0, "d:\\waves", true},
      {"after one answer came too late", 1, "d:\\waves", true},
      // Not there when asked again: refused, rather than opening what the
      // drag said before.
      {"too late twice", 2, "c:\\sounds", false},
      {"never", 100, "c:\\sounds", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dirs_->SetDirectory("c:\\sounds");
    LateData data(drives_.Host("c/sounds"), drives_.Host("d/waves/tada.wav"), c.lateAnswers);
    EXPECT_TRUE(Offered(&data));
    data.released = true;
    EXPECT_EQ(Drop(&data), c.taken);
    EXPECT_EQ(dirs_->Directory(), c.directory);
    if (c.taken) {
      EXPECT_EQ(files_->FileName(), "D:\\WAVES\\tada.wav");
    }
    EXPECT_EQ(shown_, Texts{});
  }
}

// A drag the window took before a dialog came up, dropped while the dialog
// is up: refused, and the lists behind the dialog stay.
TEST_F(DesktopHabitsTest, ADragOfferedBeforeADialogAndDroppedWhileItIsUpIsRefused) {
  TForm* dialog = nullptr;
  Application->CreateForm(dialog);
  dialog->SetClientSize(100, 100);
  const auto data = File(drives_.Host("d/waves"));
  ASSERT_TRUE(Offered(data.get()));
  bool taken = true;
  vcl::testing::SetModalHook([&](TForm* shown) {
    taken = Drop(data.get());
    shown->SetModalResult(mrCancel);
  });
  dialog->ShowModal();
  vcl::testing::SetModalHook(nullptr);
  delete dialog;
  EXPECT_FALSE(taken);
  EXPECT_EQ(dirs_->Directory(), "c:\\sounds");
  EXPECT_EQ(events_, Texts{});
}

TEST_F(DesktopHabitsTest, WindowTakesNoDropWhileADialogIsUp) {
  TForm* dialog = nullptr;
  Application->CreateForm(dialog);
  dialog->SetClientSize(100, 100);
  const auto data = File(drives_.Host("d/waves"));
  bool offered = true;
  vcl::testing::SetModalHook([&](TForm* shown) {
    offered = Offered(data.get());
    shown->SetModalResult(mrCancel);
  });
  dialog->ShowModal();
  vcl::testing::SetModalHook(nullptr);
  delete dialog;
  EXPECT_TRUE(Offered(data.get())) << "once the dialog has gone";
  EXPECT_FALSE(offered);
  EXPECT_EQ(dirs_->Directory(), "c:\\sounds");
}

TEST_F(DesktopHabitsTest, EscapeStopsTheSoundWhereNothingElseTakesIt) {
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  files_->Widget()->setFocus();
  QTest::keyClick(files_->Widget(), Qt::Key_Escape);
  EXPECT_EQ(sink_->stops, 1) << "Escape in the file list";
  QTest::keyClick(dirs_->Widget(), Qt::Key_Escape);
  EXPECT_EQ(sink_->stops, 2) << "Escape in the directory list";
  QTest::keyClick(files_->Widget(), Qt::Key_Escape, Qt::ShiftModifier);
  QTest::keyClick(files_->Widget(), Qt::Key_A);
  EXPECT_EQ(sink_->stops, 2) << "Shift+Escape, or another key";
  EXPECT_TRUE(sink_->calls.empty());
}

// A window with a Cancel button keeps Escape for it.
TEST_F(DesktopHabitsTest, EscapeStillPressesTheCancelButtonOfAWindowWithOne) {
  auto* cancel = new TBitBtn(form_.get(), form_.get());
  cancel->SetKind(TBitBtnKind::bkCancel);
  cancel->SetBounds(0, 250, 75, 25);
  int clicks = 0;
  cancel->OnClick = [&](TObject*) { ++clicks; };
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  QTest::keyClick(files_->Widget(), Qt::Key_Escape);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sink_->stops, 0);
}

// The row's host file, by its host name also where the list shows an
// alias; a file gone since the reading has none, and the list starts no
// drag for it.
TEST_F(DesktopHabitsTest, FileDraggedOutOfTheListIsItsHostFile) {
  dirs_->SetDirectory("d:\\waves");
  auto* view = vcl::filectrl::ViewOf(files_);
  ASSERT_TRUE(view->dragHostPath);
  const Texts& items = files_->Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], "gong.wav");
  EXPECT_EQ(items[2], "tada.wav");
  EXPECT_EQ(view->dragHostPath(0), drives_.Host("d/waves/gong.wav"));
  EXPECT_EQ(view->dragHostPath(1), drives_.Host("d/waves/My Drum Loop.wav")) << items[1];
  ASSERT_EQ(unlink(drives_.Host("d/waves/tada.wav").c_str()), 0);
  EXPECT_EQ(view->dragHostPath(2), "");
  EXPECT_EQ(view->dragHostPath(3), "");
}

}  // namespace
