// The drive selector, the directory list and the file list as real widgets
// on the offscreen platform: what they change, what they report and when.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "tests/support/InOutErrors.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::ThrowsInOutError;
using Texts = std::vector<std::string>;

// Drive c and d are folders of the test; a is a floppy drive without a disk.
class FileCtrlWidgetTest : public ::testing::Test {
 protected:
  // Lays out the folders the tests expect. Beta.wav and alpha.WAV differ in case to show that the
  // lists report lower-case names and that the mask ignores case; notes.txt is there to be
  // filtered out.
  FileCtrlWidgetTest() {
    drives_.WriteFile("c/sounds/Beta.wav", "b");
    drives_.WriteFile("c/sounds/alpha.WAV", "a");
    drives_.WriteFile("c/sounds/notes.txt", "t");
    drives_.MakeDir("c/sounds/sub");
    drives_.MakeDir("c/sounds/Keep");
    drives_.WriteFile("c/ding.wav", "d");
    drives_.WriteFile("d/waves/w.wav", "w");
    // Must come before any control is made: the lists and the drive selector take their first
    // directory and drive from the process's current one.
    drives_.StartIn("c/sounds");
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetClientSize(400, 400);
    // Messages are recorded and answered with mrOk, so a reported error becomes a text in shown_
    // instead of a dialog waiting for a user.
    vcl::testing::SetMessagePresenter([this](const vcl::MessageRequest& m) {
      shown_.push_back(m.text);
      return mrOk;
    });
  }
  // The form goes first, while the presenter is still in place for anything its controls may
  // report. The presenter is then cleared because its lambda holds this fixture's pointer.
  ~FileCtrlWidgetTest() override {
    form_.reset();
    vcl::testing::SetMessagePresenter(nullptr);
  }

  // The form is passed as both owner and parent, and the tests never delete the control
  // themselves. Tests that need the file name in the event replace OnClick afterwards.
  TFileListBox* NewFileList(const std::string& mask = "*.wav") {
    auto* list = new TFileListBox(form_.get(), form_.get());
    list->SetBounds(0, 0, 169, 120);
    list->SetMask(mask);
    list->SetItemHeight(16);
    list->OnClick = [this](TObject*) { events_.push_back("click"); };
    list->OnDblClick = [this](TObject*) { events_.push_back("dblclick"); };
    return list;
  }
  // The handler stores the rows as they stand at the moment of the report, so a test can tell
  // whether the list was rebuilt before OnChange or after it.
  TDirectoryListBox* NewDirList() {
    auto* list = new TDirectoryListBox(form_.get(), form_.get());
    list->SetBounds(180, 0, 169, 200);
    list->SetItemHeight(16);
    list->OnChange = [this, list](TObject*) {
      events_.push_back("dir " + list->Directory());
      textsAtChange_ = list->ItemTexts();
    };
    return list;
  }
  // The event text also carries the linked list's drive as the handler sees it. "drive d list d"
  // means the list had already moved, "drive a list c" that it had not followed.
  TDriveComboBox* NewDriveBox() {
    auto* box = new TDriveComboBox(form_.get(), form_.get());
    box->SetBounds(0, 250, 169, 22);
    box->OnChange = [this, box](TObject*) {
      std::string text = "drive ";
      text += box->Drive();
      if (box->DirList()) text += std::string(" list ") + box->DirList()->Drive();
      events_.push_back(text);
    };
    return box;
  }

  // The cast is unchecked, so pass only the file list or the directory list. The drive selector's
  // widget is a QComboBox and is cast separately where it is needed.
  static QAbstractItemView* View(TControl* c) {
    return static_cast<QAbstractItemView*>(c->Widget());
  }
  // Clicks and double-clicks go through the window system's path, as a
  // user's do, so a double-click arrives as press, release, press,
  // double-click, release.
  static QPoint RowPoint(TControl* c, int row) {
    QAbstractItemView* v = View(c);
    const QRect r = v->visualRect(v->model()->index(row, 0));
    // Rows are measured in viewport coordinates, but the mouse events are sent to the top-level
    // window, so the centre has to be mapped up to it.
    return v->viewport()->mapTo(v->window(), r.center());
  }
  void ClickRow(TControl* c, int row) {
    // Showing comes first: the native window handle and the row positions used on the next line
    // depend on it.
    ShowForm();
    QTest::mouseClick(View(c)->window()->windowHandle(), Qt::LeftButton, {}, RowPoint(c, row));
  }
  void DoubleClickRow(TControl* c, int row) {
    ShowForm();
    QTest::mouseDClick(View(c)->window()->windowHandle(), Qt::LeftButton, {}, RowPoint(c, row));
  }
  // May be called repeatedly: a form already visible is not shown again. Waiting for exposure
  // matters because clicks sent to a window not yet on screen could be lost.
  void ShowForm() {
    if (!form_->Visible()) form_->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Widget()->window()));
  }

  // One drive to a line: letter, kind, host folder and an optional label, so c has the label
  // SYSTEM and d has none. Declared before form_, it is destroyed after it, and the drives outlast
  // the controls reading them.
  testsupport::TempDrives drives_{
      "a=floppy,{root}/floppy\nc=fixed,{root}/c,SYSTEM\nd=fixed,{root}/d\n"};
  std::unique_ptr<TForm> form_;
  // A single log for all controls, so the order of entries also shows which control reported
  // first.
  std::vector<std::string> events_;
  std::vector<std::string> shown_;
  // Overwritten at each change, so it holds only the rows seen by the latest OnChange.
  Texts textsAtChange_;
};

// --- File list -----------------------------------------------------------------

TEST_F(FileCtrlWidgetTest, FileListStartsOnTheCurrentDirectory) {
  TFileListBox* list = NewFileList();
  // The file list gives its directory in upper case but its file names in lower case; the
  // directory list gives both in lower case.
  EXPECT_EQ(list->Directory(), "C:\\SOUNDS");
  EXPECT_EQ(list->Items(), (Texts{"alpha.wav", "beta.wav"}));
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->FileName(), "");
}

TEST_F(FileCtrlWidgetTest, FileListSameDirectoryInAnotherCaseDoesNotReread) {
  TFileListBox* list = NewFileList();
  list->SetItemIndex(1);
  // A probe for rereading: the new file is on disk, so a count that stays at 2 proves the list was
  // not read again.
  drives_.WriteFile("c/sounds/new.wav", "n");
  // Each spelling resolves to C:\SOUNDS: other case, a trailing backslash, a final dot, and the
  // empty string, which stands for the current directory.
  for (const char* same : {"c:\\sounds", "C:\\SOUNDS", "c:\\Sounds\\", "C:\\sounds\\.", ""}) {
    list->SetDirectory(same);
    EXPECT_EQ(list->Count(), 2) << same;
    EXPECT_EQ(list->ItemIndex(), 1) << same;
  }
  // Update reads again even though the directory is the same. It finds new.wav and drops the
  // selection, without reporting a click.
  list->Update();
  EXPECT_EQ(list->Items(), (Texts{"alpha.wav", "beta.wav", "new.wav"}));
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_TRUE(events_.empty());
}

TEST_F(FileCtrlWidgetTest, FileListEntersAnotherDirectoryAndReadsIt) {
  TFileListBox* list = NewFileList();
  list->SetItemIndex(0);
  list->SetDirectory("c:\\");
  EXPECT_EQ(list->Directory(), "C:\\");
  // Entering a directory moves the whole process, not just the list: the current directory, and
  // below the current drive, follow.
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
  EXPECT_EQ(list->Items(), (Texts{"ding.wav"}));
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetDirectory("d:\\waves");
  EXPECT_EQ(list->Directory(), "D:\\WAVES");
  EXPECT_EQ(dos::CurrentDrive(), 'd');
  EXPECT_EQ(list->Items(), (Texts{"w.wav"}));
  EXPECT_TRUE(events_.empty());
}

TEST_F(FileCtrlWidgetTest, FileListFailureLeavesTheListAndRaises) {
  TFileListBox* list = NewFileList();
  list->SetItemIndex(1);
  struct Case {
    const char* path;
    int code;
  };
  // Three ways to fail: a folder that does not exist, a drive that is configured but has no disk,
  // and a letter that is not configured at all. After each, directory, rows and selection must be
  // as before.
  for (const Case& c : {Case{"c:\\gone", dos::kPathNotFound}, Case{"a:\\", dos::kDriveNotReady},
                        Case{"q:\\", dos::kInvalidDrive}}) {
    EXPECT_THAT([&] { list->SetDirectory(c.path); }, ThrowsInOutError(c.code)) << c.path;
    EXPECT_EQ(list->Directory(), "C:\\SOUNDS");
    EXPECT_EQ(list->Items(), (Texts{"alpha.wav", "beta.wav"}));
    EXPECT_EQ(list->ItemIndex(), 1);
  }
}

TEST_F(FileCtrlWidgetTest, FileListRereadOfAVanishedDirectoryKeepsTheListAndRaises) {
  TFileListBox* list = NewFileList();
  list->SetDirectory("c:\\sounds\\sub");
  drives_.WriteFile("c/sounds/sub/x.wav", "x");
  list->Update();
  ASSERT_EQ(list->Items(), (Texts{"x.wav"}));
  // The folder disappears after it was read. The reread has to raise and keep x.wav, not present
  // the missing folder as an empty one.
  std::filesystem::remove_all(drives_.Host("c/sounds/sub"));
  EXPECT_THAT([&] { list->Update(); }, ThrowsInOutError(dos::kPathNotFound));
  EXPECT_EQ(list->Items(), (Texts{"x.wav"}));
  EXPECT_EQ(list->Directory(), "C:\\SOUNDS\\SUB");
}

TEST_F(FileCtrlWidgetTest, FileListRereadEntersItsDirectoryAgain) {
  TFileListBox* list = NewFileList();
  // Moves the process away behind the list's back. Update must go back to C:\SOUNDS before
  // reading; reading wherever the process stands would find only w.wav, not the three files
  // counted below.
  ASSERT_EQ(dos::ChangeDirectory("d:\\waves"), 0);
  drives_.WriteFile("c/sounds/gamma.wav", "g");
  list->Update();
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\SOUNDS");
  EXPECT_EQ(list->Count(), 3);
}

TEST_F(FileCtrlWidgetTest, FileListFileNameAtARootAndBelow) {
  TFileListBox* list = NewFileList();
  list->SetItemIndex(1);
  EXPECT_EQ(list->FileName(), "C:\\SOUNDS\\beta.wav");
  list->SetDirectory("c:\\");
  EXPECT_EQ(list->FileName(), "");
  list->SetItemIndex(0);
  // A root already ends in a backslash, so none is added: "C:\" and "ding.wav" give "C:\ding.wav",
  // while "C:\SOUNDS" needs one before "beta.wav".
  EXPECT_EQ(list->FileName(), "C:\\ding.wav");
  list->SetDirectory("c:\\sounds\\sub");  // empty
  // Index 0 does not exist in an empty list. The request settles at -1 without raising, and the
  // file name stays empty.
  list->SetItemIndex(0);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->FileName(), "");
}

TEST_F(FileCtrlWidgetTest, FileListSelectingByProgramFiresNothing) {
  TFileListBox* list = NewFileList();
  list->SetItemIndex(0);
  // The same index again, then another one, then none: a selection made by the program is silent
  // in each case, unlike one made by mouse or key.
  list->SetItemIndex(0);
  list->SetItemIndex(1);
  EXPECT_EQ(list->ItemIndex(), 1);
  list->SetItemIndex(-1);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_TRUE(events_.empty());
}

TEST_F(FileCtrlWidgetTest, FileListClickAndKeyboardReportClicks) {
  TFileListBox* list = NewFileList();
  // Recording the file name inside the handler shows that the selection has already moved when the
  // click is reported.
  list->OnClick = [this, list](TObject*) { events_.push_back("click " + list->FileName()); };
  ClickRow(list, 1);
  EXPECT_EQ(events_, (Texts{"click C:\\SOUNDS\\beta.wav"}));
  events_.clear();
  list->SetFocus();
  QTest::keyClick(View(list), Qt::Key_Up);
  EXPECT_EQ(events_, (Texts{"click C:\\SOUNDS\\alpha.wav"}));
  events_.clear();
  QTest::keyClick(View(list), Qt::Key_Up);  // already at the top: no change
  EXPECT_TRUE(events_.empty());
  QTest::keyClick(View(list), Qt::Key_End);
  EXPECT_EQ(events_, (Texts{"click C:\\SOUNDS\\beta.wav"}));
}

// With nothing selected (a list just read), the first key that moves
// towards the top selects the first entry, not the one after it.
TEST_F(FileCtrlWidgetTest, FileListFirstKeyWithNothingSelectedTakesTheFirstEntry) {
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Home, Qt::Key_Up}) {
    // A fresh list for each key, because each case has to start with nothing selected. Reusing one
    // would start the second key from row 0.
    TFileListBox* list = NewFileList();
    list->OnClick = [this, list](TObject*) { events_.push_back("click " + list->FileName()); };
    list->SetFocus();
    ASSERT_EQ(list->ItemIndex(), -1);
    QTest::keyClick(View(list), key);
    EXPECT_EQ(list->ItemIndex(), 0) << "key " << key;
    EXPECT_EQ(events_, (Texts{"click C:\\SOUNDS\\alpha.wav"})) << "key " << key;
    events_.clear();
  }
}

TEST_F(FileCtrlWidgetTest, FileListDoubleClickReportsClickThenDoubleClick) {
  TFileListBox* list = NewFileList();
  DoubleClickRow(list, 0);
  // The second press adds no click of its own: the pair gives one click, then one double-click.
  EXPECT_EQ(events_, (Texts{"click", "dblclick"}));
  EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(FileCtrlWidgetTest, FileListHandlerErrorsGoToTheErrorReport) {
  TFileListBox* list = NewFileList();
  // An exception must not travel through Qt's event delivery. The control catches what its handler
  // throws and passes the text to the message presenter.
  list->OnClick = [](TObject*) { throw EInOutError(dos::kFileNotFound); };
  ClickRow(list, 0);
  EXPECT_EQ(shown_, (Texts{"File not found."}));
}

TEST_F(FileCtrlWidgetTest, ListsHaveTheItemHeightTheyWereGiven) {
  TFileListBox* files = NewFileList();
  TDirectoryListBox* dirs = NewDirList();
  // The second round sets 24 while the window is already up, so a change of height has to reach
  // rows that are on screen, not only those laid out at first show.
  for (int height : {16, 24}) {
    files->SetItemHeight(height);
    dirs->SetItemHeight(height);
    ShowForm();
    EXPECT_EQ(View(files)->visualRect(View(files)->model()->index(1, 0)).height(), height);
    EXPECT_EQ(View(dirs)->visualRect(View(dirs)->model()->index(2, 0)).height(), height);
  }
}

// --- Directory list ------------------------------------------------------------

TEST_F(FileCtrlWidgetTest, DirectoryListStartsOnTheCurrentDirectory) {
  TDirectoryListBox* list = NewDirList();
  EXPECT_EQ(list->Directory(), "c:\\sounds");
  EXPECT_EQ(list->Drive(), 'c');
  EXPECT_EQ(list->ItemTexts(), (Texts{"c:\\", "sounds", "keep", "sub"}));
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(FileCtrlWidgetTest, DirectoryListSameDirectoryDoesNothing) {
  TDirectoryListBox* list = NewDirList();
  // Made after the list was read, so it would appear as a fifth row if any of the calls below read
  // the directory again.
  drives_.MakeDir("c/sounds/later");
  for (const char* same : {"", "c:\\sounds", "C:\\SOUNDS", "C:\\Sounds\\"}) {
    list->SetDirectory(same);
    EXPECT_EQ(list->ItemTexts(), (Texts{"c:\\", "sounds", "keep", "sub"})) << same;
  }
  EXPECT_TRUE(events_.empty());
}

TEST_F(FileCtrlWidgetTest, DirectoryListReportsOneChangeAfterTheRebuild) {
  TDirectoryListBox* list = NewDirList();
  list->SetDirectory("C:\\SOUNDS\\SUB");
  EXPECT_EQ(events_, (Texts{"dir c:\\sounds\\sub"}));
  // The handler already saw the new rows. The sibling keep is gone, because only the path and the
  // subfolders of the new directory are listed, and sub has none.
  EXPECT_EQ(textsAtChange_, (Texts{"c:\\", "sounds", "sub"}));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\SOUNDS\\SUB");

  events_.clear();
  list->SetDirectory("c:\\");
  EXPECT_EQ(events_, (Texts{"dir c:\\"}));
  EXPECT_EQ(textsAtChange_, (Texts{"c:\\", "sounds"}));
  EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(FileCtrlWidgetTest, DirectoryListRelativePathsFollowTheCurrentDirectory) {
  TDirectoryListBox* list = NewDirList();
  // A relative path works because entering a directory also moves the process: "sub" is taken from
  // c:\sounds, and ".." afterwards from c:\sounds\sub.
  list->SetDirectory("sub");
  EXPECT_EQ(list->Directory(), "c:\\sounds\\sub");
  list->SetDirectory("..");
  EXPECT_EQ(list->Directory(), "c:\\sounds");
}

TEST_F(FileCtrlWidgetTest, DirectoryListFailureRaisesAndLeavesTheList) {
  TDirectoryListBox* list = NewDirList();
  struct Case {
    std::function<void()> action;
    int code;
  };
  const Case cases[] = {
      {[&] { list->SetDirectory("c:\\gone"); }, dos::kPathNotFound},
      {[&] { list->SetDirectory("Error"); }, dos::kPathNotFound},
      {[&] { list->SetDirectory("a:\\"); }, dos::kDriveNotReady},
      {[&] { list->SetDrive('a'); }, dos::kDriveNotReady},
      {[&] { list->SetDrive('q'); }, dos::kInvalidDrive},
  };
  // Whether the directory or the drive was asked for, a failure must leave path, rows and
  // selection untouched and report no change. "Error" is a relative name here and fails as a
  // missing folder of c:\sounds.
  for (const Case& c : cases) {
    EXPECT_THAT(c.action, ThrowsInOutError(c.code));
    EXPECT_EQ(list->Directory(), "c:\\sounds");
    EXPECT_EQ(list->ItemTexts(), (Texts{"c:\\", "sounds", "keep", "sub"}));
    EXPECT_EQ(list->ItemIndex(), 1);
  }
  EXPECT_TRUE(events_.empty());
}

TEST_F(FileCtrlWidgetTest, DirectoryListSetDriveGoesToThatDrivesLastDirectory) {
  // Each drive remembers its own directory. Going to d:\waves and back leaves c current while d
  // keeps waves, which SetDrive('D') must find again.
  ASSERT_EQ(dos::ChangeDirectory("d:\\waves"), 0);
  ASSERT_EQ(dos::ChangeDirectory("c:\\sounds"), 0);
  TDirectoryListBox* list = NewDirList();
  // The drive already shown: no change and no report. The upper-case letter below is accepted too,
  // and Drive() gives it back in lower case.
  list->SetDrive('c');
  EXPECT_TRUE(events_.empty());
  list->SetDrive('D');
  EXPECT_EQ(events_, (Texts{"dir d:\\waves"}));
  EXPECT_EQ(list->Drive(), 'd');
  // Drive c kept the directory last entered there.
  list->SetDrive('c');
  EXPECT_EQ(list->Directory(), "c:\\sounds");
}

TEST_F(FileCtrlWidgetTest, DirectoryListClickSelectsAndDoubleClickOpens) {
  TDirectoryListBox* list = NewDirList();
  ClickRow(list, 3);  // sub
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(list->Directory(), "c:\\sounds");
  EXPECT_TRUE(events_.empty());

  // Opening rebuilds the rows as c:\, sounds, sub, so the folder double-clicked at row 3 is
  // selected at row 2 afterwards.
  DoubleClickRow(list, 3);
  EXPECT_EQ(events_, (Texts{"dir c:\\sounds\\sub"}));
  EXPECT_EQ(list->ItemIndex(), 2);

  events_.clear();
  DoubleClickRow(list, 0);  // the root
  EXPECT_EQ(events_, (Texts{"dir c:\\"}));
}

TEST_F(FileCtrlWidgetTest, DirectoryListEnterOpensTheSelectedEntry) {
  TDirectoryListBox* list = NewDirList();
  ShowForm();
  list->SetFocus();
  // Moves from sounds (row 1) to keep (row 2). Arrow keys only select; the directory changes on
  // Return.
  QTest::keyClick(View(list), Qt::Key_Down);  // keep
  EXPECT_TRUE(events_.empty());
  QTest::keyClick(View(list), Qt::Key_Return);
  EXPECT_EQ(events_, (Texts{"dir c:\\sounds\\keep"}));
}

TEST_F(FileCtrlWidgetTest, DirectoryListOpeningAVanishedEntryIsReported) {
  TDirectoryListBox* list = NewDirList();
  // The row outlives its folder, since the list was read before. Opening it fails, the error is
  // shown, and the selection the clicks had moved to row 3 returns to the current directory at row
  // 1.
  std::filesystem::remove(drives_.Host("c/sounds/sub"));
  DoubleClickRow(list, 3);
  EXPECT_EQ(shown_, (Texts{"Invalid filename."}));
  EXPECT_EQ(list->Directory(), "c:\\sounds");
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(events_.empty());
}

// --- Drive selector ------------------------------------------------------------

TEST_F(FileCtrlWidgetTest, DriveSelectorListsTheDrivesAndShowsTheCurrentOne) {
  TDriveComboBox* box = NewDriveBox();
  // Labels are shown in lower case, and a fixed drive without one gets a placeholder text. The
  // floppy drive shows its letter alone.
  EXPECT_EQ(box->ItemTexts(), (Texts{"a:", "c: [system]", "d: [ - no volume label - ]"}));
  EXPECT_EQ(box->Drive(), 'c');
  auto* combo = static_cast<QComboBox*>(box->Widget());
  EXPECT_EQ(combo->currentText().toStdString(), "c: [system]");
  for (int i = 0; i < combo->count(); ++i) EXPECT_FALSE(combo->itemIcon(i).isNull()) << i;
}

TEST_F(FileCtrlWidgetTest, DriveSelectorReportsItsCreationOnceWithTheDriveThenCurrent) {
  TDriveComboBox* box = NewDriveBox();
  // The window's OnCreate may move the process to another drive before
  // the window is shown.
  ASSERT_EQ(dos::ChangeDirectory("d:\\waves"), 0);
  // Nothing is reported at creation. The report waits for the first show and reads the current
  // drive then, so it says d although the selector was made while c was current.
  EXPECT_TRUE(events_.empty());
  ShowForm();
  EXPECT_EQ(events_, (Texts{"drive d"}));
  EXPECT_EQ(static_cast<QComboBox*>(box->Widget())->currentText().toStdString(),
            "d: [ - no volume label - ]");
  // Hiding and showing again must not repeat the creation report.
  form_->Hide();
  form_->Show();
  EXPECT_EQ(events_, (Texts{"drive d"}));
}

TEST_F(FileCtrlWidgetTest, LinkedSelectorMovesTheListBeforeReportingItsChange) {
  ASSERT_EQ(dos::ChangeDirectory("d:\\waves"), 0);
  ASSERT_EQ(dos::ChangeDirectory("c:\\sounds"), 0);
  TDirectoryListBox* list = NewDirList();
  TDriveComboBox* box = NewDriveBox();
  // Shown first so that the creation report is out of the way and can be cleared; otherwise it
  // would mix with the events of the pick.
  ShowForm();
  events_.clear();
  box->SetDirList(list);
  box->SetFocus();
  QTest::keyClick(box->Widget(), Qt::Key_Down);  // a user's pick of d
  // The list's own report comes first and the selector's second, already seeing the list on d. A
  // handler of the selector can therefore rely on the list having moved.
  EXPECT_EQ(events_, (Texts{"dir d:\\waves", "drive d list d"}));
  events_.clear();
  box->SetDrive('d');  // the drive shown
  EXPECT_TRUE(events_.empty());
  box->SetDrive('c');
  EXPECT_EQ(events_, (Texts{"dir c:\\sounds", "drive c list c"}));
}

TEST_F(FileCtrlWidgetTest, LinkedSelectorReportsAPickTheListCouldNotFollow) {
  TDirectoryListBox* list = NewDirList();
  TDriveComboBox* box = NewDriveBox();
  ShowForm();
  events_.clear();
  box->SetDirList(list);
  box->SetFocus();
  // The list cannot enter drive a, and with a linked list that error is not shown. The selector
  // still reports its pick, and the only sign of the failure is that the two drives differ.
  QTest::keyClick(box->Widget(), Qt::Key_Up);  // a user's pick of the empty floppy drive
  EXPECT_EQ(events_, (Texts{"drive a list c"}));
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(box->Drive(), 'a');
  EXPECT_EQ(list->Directory(), "c:\\sounds");

  // What the main window does with it: set the selector back to the list.
  events_.clear();
  box->SetDrive(list->Drive());
  // The list never left c, so setting the selector back gives no "dir" event, only the selector's
  // own report.
  EXPECT_EQ(events_, (Texts{"drive c list c"}));
  EXPECT_EQ(static_cast<QComboBox*>(box->Widget())->currentText().toStdString(), "c: [system]");
}

TEST_F(FileCtrlWidgetTest, UnlinkedSelectorPickErrorsGoToTheErrorReport) {
  TDirectoryListBox* list = NewDirList();
  TDriveComboBox* box = NewDriveBox();
  ShowForm();
  events_.clear();
  box->OnChange = [&](TObject*) {
    events_.push_back(std::string("drive ") + box->Drive());
    // Without a link the handler moves the list itself, so the drive-not-ready error is thrown
    // inside the handler and ends up in shown_. The selector keeps showing a while the list stays
    // on c.
    list->SetDrive(box->Drive());
  };
  box->SetFocus();
  QTest::keyClick(box->Widget(), Qt::Key_Up);  // a:
  EXPECT_EQ(events_, (Texts{"drive a"}));
  EXPECT_EQ(shown_, (Texts{"I/O error 21."}));
  EXPECT_EQ(box->Drive(), 'a');
  EXPECT_EQ(static_cast<QComboBox*>(box->Widget())->currentText().toStdString(), "a:");
  EXPECT_EQ(list->Directory(), "c:\\sounds");
}

TEST_F(FileCtrlWidgetTest, SelectorRefusesALetterItDoesNotList) {
  TDriveComboBox* box = NewDriveBox();
  // The letter is refused before anything changes, so the selector still shows c and reports
  // nothing.
  EXPECT_THAT([&] { box->SetDrive('q'); }, ThrowsInOutError(dos::kInvalidDrive));
  EXPECT_EQ(box->Drive(), 'c');
  EXPECT_TRUE(events_.empty());
}

// The list scrolls only as far as needed to show its current entry: the root
// and the parents stay in sight while they fit above it, whether the list
// was filled before its window was shown or while it is up.
TEST_F(FileCtrlWidgetTest, DirectoryListScrollsOnlyAsFarAsTheCurrentEntryNeeds) {
  // Both folders lengthen the list for c:\sounds to six rows, more than fit, so an unneeded scroll
  // would show. The deep path below puts the current entry at row 5.
  drives_.MakeDir("c/sounds/zeta");
  drives_.MakeDir("c/sounds/omega");
  drives_.MakeDir("c/a/b/c/d/e/f");
  TDirectoryListBox* list = NewDirList();
  list->SetBounds(24, 48, 161, 81);  // the destination dialog's: four rows and a bit
  auto topRow = [&] {
    QAbstractItemView* v = View(list);
    return v->indexAt(QPoint(1, 1)).row();
  };
  auto fullyShown = [&](int row) {
    QAbstractItemView* v = View(list);
    return v->viewport()->rect().contains(v->visualRect(v->model()->index(row, 0)));
  };
  // c:\, sounds, keep, omega, sub, zeta: the current entry (1) needs no
  // scrolling at all.
  list->SetDirectory("c:\\sounds");
  ShowForm();
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(topRow(), 0);
  // c:\ a b c d e (current, row 5) f: scrolled just far enough for row 5.
  list->SetDirectory("c:\\a\\b\\c\\d\\e");
  EXPECT_EQ(list->ItemIndex(), 5);
  EXPECT_TRUE(fullyShown(5));
  const int rowsShown = View(list)->viewport()->height() / 16;
  // Row 5 should be the last whole row in sight. With four whole rows shown, the top one is 5 - 4
  // + 1 = 2, and rows 2 to 5 are visible.
  EXPECT_EQ(topRow(), 5 - rowsShown + 1);
  // Back up to a short list while shown, then filled while hidden.
  list->SetDirectory("c:\\sounds");
  EXPECT_EQ(topRow(), 0);
  form_->Hide();
  // Filled twice while hidden, first with the directory that needs scrolling. The offset for row 5
  // must not linger when the short path is shown again.
  list->SetDirectory("c:\\a\\b\\c\\d\\e");
  list->SetDirectory("c:\\sounds");
  ShowForm();
  EXPECT_EQ(topRow(), 0);
}

// The current entry of the list that has the focus wears a dotted frame that
// inverts every other pixel of its edge; the other list's current entry has
// none, and the frame moves with the focus.
TEST_F(FileCtrlWidgetTest, TheListWithTheFocusShowsAFocusRectangle) {
  TFileListBox* files = NewFileList();
  TDirectoryListBox* dirs = NewDirList();
  ShowForm();
  // Keyboard focus counts only in the active window, so the frame cannot be tested until the
  // window is active.
  form_->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Widget()));
  files->SetItemIndex(0);
  // Pixels of the entry's top edge that are the inverse of what lies inside
  // the entry (its selection colour).
  auto dots = [](TControl* list, int row) {
    QAbstractItemView* v = View(list);
    const QRect r = v->visualRect(v->model()->index(row, 0));
    const QImage image = v->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Sampled near the right end at half height, where the short name does not reach, so the pixel
    // is the plain background. The mask removes the alpha byte before colours are compared.
    const QRgb inside = image.pixel(r.right() - 2, r.center().y()) & 0xFFFFFF;
    int n = 0;
    // Looks at the last 40 pixels of the top edge. With every other one inverted about 20 match,
    // and the checks ask for 15 to leave some room.
    for (int x = r.right() - 40; x < r.right(); ++x)
      if ((image.pixel(x, r.top()) & 0xFFFFFF) == (inside ^ 0xFFFFFF)) ++n;
    return n;
  };
  files->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return files->Focused(); }));
  EXPECT_GE(dots(files, 0), 15);
  // Row 1 is the directory list's current entry; it is selected too, but without the focus it must
  // have no dots.
  EXPECT_EQ(dots(dirs, 1), 0);
  dirs->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dirs->Focused(); }));
  EXPECT_EQ(dots(files, 0), 0);
  EXPECT_GE(dots(dirs, 1), 15);
}

// The drop-down list shows each drive's text whole, however narrow the box.
TEST_F(FileCtrlWidgetTest, DriveSelectorDropDownShowsWholeTexts) {
  TDriveComboBox* box = NewDriveBox();
  box->SetBounds(0, 250, 60, 22);  // narrower than "c: [SYSTEM]"
  ShowForm();
  auto* combo = static_cast<QComboBox*>(box->Widget());
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  // The rows are measured only once the popup is up, since its width is settled when it opens.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
  const QFontMetrics metrics(view->font());
  for (int i = 0; i < combo->count(); ++i) {
    SCOPED_TRACE(combo->itemText(i).toStdString());
    const QRect row = view->visualRect(view->model()->index(i, 0));
    // The drop-down has to grow past the 60 pixels of the box: each row needs room for its text
    // and the icon beside it.
    EXPECT_GE(row.width(),
              metrics.horizontalAdvance(combo->itemText(i)) + combo->iconSize().width());
  }
  combo->hidePopup();
}

// --- Accessibility --------------------------------------------------------------

TEST_F(FileCtrlWidgetTest, ControlsAreNamedForAccessibility) {
  // The helpers set no accessible names, so those checked below must come from the controls
  // themselves.
  TControl* drive = NewDriveBox();
  TControl* dirs = NewDirList();
  TControl* files = NewFileList();
  ShowForm();
  EXPECT_EQ(drive->Widget()->accessibleName().toStdString(), "Drive");
  EXPECT_EQ(dirs->Widget()->accessibleName().toStdString(), "Directories");
  EXPECT_EQ(files->Widget()->accessibleName().toStdString(), "Files");
}

}  // namespace
