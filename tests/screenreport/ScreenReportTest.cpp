// The screen report the end-to-end scenarios read: each window shown with
// its controls' places on the screen, the rows of a list in view, texts,
// the keyboard, and the window going.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "platform/screenreport/ScreenReport.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TempDrives.h"
#include "tests/vcl/widgets/WidgetTestSupport.h"

using namespace widgets_test;

namespace {

using Fields = std::vector<std::string>;

// A tab ends each field, so an empty field between two tabs is kept; an empty line gives no fields
// at all.
Fields Split(const std::string& line) {
  Fields out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  // getline yields nothing after a final tab, so the empty last field is added here:
  // "text\tlblCount\t" gives three fields, and a control with an empty text still has its field 2.
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// The complete groups of a report: each its header, then its lines.
std::vector<std::vector<Fields>> Groups(const std::string& path) {
  // Reads the whole file afresh on each call, so the result is a snapshot that later writes do not
  // change. Lines collect in `open` until an "end" line whose field 1 equals field 1 of the
  // group's header.
  std::vector<std::vector<Fields>> groups;
  std::vector<Fields> open;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    Fields f = Split(line);
    // A blank line has no field 0 to look at.
    if (f.empty()) continue;
    if (f[0] == "end") {
      EXPECT_FALSE(open.empty());
      EXPECT_EQ(f.at(1), open.at(0).at(1)) << "an end closes its own group";
      groups.push_back(open);
      open.clear();
    } else {
      open.push_back(f);
    }
  }
  // This also runs on every try of WaitFor, so a group caught half written fails the test, not
  // just one left open at the end.
  EXPECT_TRUE(open.empty()) << "every group written is complete";
  return groups;
}

// The last group of a kind about a window (show, state, hide: by name).
const std::vector<Fields>* Last(const std::vector<std::vector<Fields>>& groups,
                                const std::string& kind, const std::string& form) {
  // Later matches overwrite earlier ones, so the newest group wins. The pointer leads into
  // `groups`, which the caller must keep alive and unchanged while using it.
  const std::vector<Fields>* found = nullptr;
  for (const auto& g : groups) {
    const Fields& head = g[0];
    if (head[0] != kind) continue;
    // A hide header has the window's name in field 3; the others have "form" or "box" there and
    // the name in field 4.
    const std::string& name = kind == "hide" ? head.at(3) : head.at(4);
    if (name == form) found = &g;
  }
  return found;
}

// The first line of a kind about a control, or null. With `row` given, field 2 must match too:
// "row", "filList", "1" finds the second row, as rows count from 0. The result points into
// `group`.
const Fields* Line(const std::vector<Fields>& group, const std::string& kind,
                   const std::string& control, const std::string& row = "") {
  for (const Fields& f : group)
    if (f[0] == kind && f.at(1) == control && (row.empty() || f.at(2) == row)) return &f;
  return nullptr;
}

// Screen position and size as decimal strings, ready to compare with the fields of a report line.
Fields RectOf(QWidget* w) {
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return {std::to_string(at.x()), std::to_string(at.y()), std::to_string(w->width()),
          std::to_string(w->height())};
}

// The caller must know that the line has at least `from + count` fields; nothing here checks it.
Fields Slice(const Fields& f, size_t from, size_t count) {
  return Fields(f.begin() + from, f.begin() + from + count);
}

// Each test starts its own report in a fresh temporary root, before it makes any window, so the
// file holds only that test's groups.
class ScreenReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = drives_.Root() + "/places.tsv";
    ASSERT_TRUE(screenreport::StartScreenReport(path_));
  }
  // Processes events until a group satisfies `pred`.
  bool WaitFor(const std::function<bool(const std::vector<std::vector<Fields>>&)>& pred) {
    // qWaitFor runs the event loop between tries, which lets the report notice changes, and gives
    // up after Qt's default of five seconds. Each try parses the file again.
    return QTest::qWaitFor([&] { return pred(Groups(path_)); });
  }
  testsupport::TempDrives drives_{"c=fixed,{root}/c\nd=fixed,{root}/d\n"};
  std::string path_;
};

TEST_F(ScreenReportTest, AShownFormGivesItsControlsPlacesTextsRowsAndTheKeyboard) {
  drives_.WriteFile("c/sounds/chimes.wav", "x");
  drives_.WriteFile("c/sounds/ding.wav", "x");
  // The file list shows the current directory, so this comes before the form is made; its two
  // files become rows 0 and 1.
  drives_.StartIn("c/sounds");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetName("frmTest");
  form->SetCaption("Test window");
  form->SetClientSize(300, 200);
  auto* button = new TBitBtn(form, form);
  button->SetName("cmdGo");
  button->SetCaption("&Go");
  button->SetBounds(200, 10, 80, 30);
  auto* hidden = new TBitBtn(form, form);
  hidden->SetName("cmdHidden");
  hidden->SetBounds(200, 50, 80, 30);
  hidden->SetVisible(false);
  auto* label = new TLabel(form, form);
  label->SetName("lblCount");
  label->SetBounds(10, 150, 100, 16);
  label->SetCaption("Two\nlines");
  auto* files = new TFileListBox(form, form);
  files->SetName("filList");
  files->SetBounds(10, 10, 150, 100);
  form->SetActiveControl(files);
  ASSERT_TRUE(ShowActive(*form));

  ASSERT_TRUE(WaitFor([](const auto& g) { return Last(g, "show", "frmTest"); }));
  // The groups the wait looked at are gone, so a copy is kept here for `show` and the line
  // pointers below to refer to.
  auto groups = Groups(path_);
  EXPECT_EQ(groups.front()[0][0], "start");
  const auto& show = *Last(groups, "show", "frmTest");
  EXPECT_EQ(show[0][3], "form");
  EXPECT_EQ(show[0][5], std::to_string(form->Widget()->winId()));
  EXPECT_EQ(show[0][6], "Test window");
  const Fields* go = Line(show, "place", "cmdGo");
  ASSERT_TRUE(go);
  // Fields 2 to 7: left, top, width, height and two flags. The size is written out from SetBounds,
  // while the position depends on where the window landed.
  EXPECT_EQ(Slice(*go, 2, 6), (Fields{RectOf(button->Widget())[0], RectOf(button->Widget())[1],
                                      "80", "30", "1", "1"}));
  // A hidden control still has a place line; its field 6 is "0" where the visible button has "1".
  const Fields* gone = Line(show, "place", "cmdHidden");
  ASSERT_TRUE(gone);
  EXPECT_EQ((*gone)[6], "0");
  const Fields* count = Line(show, "text", "lblCount");
  ASSERT_TRUE(count);
  // The line break arrives as a backslash and an n, since a real one would split the record in
  // two.
  EXPECT_EQ((*count)[2], "Two\\nlines");
  // The rows in view, in screen pixels inside the list.
  const Fields* rows = Line(show, "rows", "filList");
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[2], "2");
  const Fields* ding = Line(show, "row", "filList", "1");
  ASSERT_TRUE(ding);
  EXPECT_EQ((*ding)[8], "ding.wav");
  // Field 7 marks the selected row: "0" here, "1" after the click below.
  EXPECT_EQ((*ding)[7], "0");
  const Fields list = RectOf(files->Widget());
  EXPECT_GT(std::stoi((*ding)[4]), std::stoi(list[1]));
  EXPECT_LT(std::stoi((*ding)[4]), std::stoi(list[1]) + 100);
  // The focus comes as a group of its own, so it is waited for apart from the show group.
  ASSERT_TRUE(WaitFor([](const auto& g) {
    for (const auto& x : g)
      if (x[0][0] == "focus" && x[0].at(3) == "frmTest" && x[0].at(4) == "filList") return true;
    return false;
  }));

  // A click on a row, a new caption: a state group tells both.
  auto* view = static_cast<QAbstractItemView*>(files->Widget());
  // visualRect is in viewport coordinates, so the click must go to the viewport and not to the
  // list widget.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(1, 0)).center());
  label->SetCaption("Total: 2");
  // One state group, the latest, must hold both changes; a missing line only means another try.
  ASSERT_TRUE(WaitFor([](const auto& g) {
    const auto* state = Last(g, "state", "frmTest");
    const Fields* text = state ? Line(*state, "text", "lblCount") : nullptr;
    const Fields* row = state ? Line(*state, "row", "filList", "1") : nullptr;
    return text && (*text)[2] == "Total: 2" && row && (*row)[7] == "1";
  }));

  form->Hide();
  ASSERT_TRUE(WaitFor([](const auto& g) { return Last(g, "hide", "frmTest"); }));
  delete form;
}

// A label's new caption and a drive shown with the selector's signals
// blocked tell Qt nothing the report watches (the caption keeps the label's
// size); the visual layer tells the report itself.
TEST_F(ScreenReportTest, ChangesQtDoesNotSignalReachTheReport) {
  drives_.MakeDir("d");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetName("frmQuiet");
  form->SetClientSize(300, 200);
  auto* label = new TLabel(form, form);
  label->SetName("lblTotal");
  label->SetBounds(10, 150, 100, 16);
  label->SetCaption("Total: 1");
  auto* drives = new TDriveComboBox(form, form);
  drives->SetName("drvList");
  drives->SetBounds(10, 10, 150, 24);
  ASSERT_TRUE(ShowActive(*form));
  ASSERT_TRUE(WaitFor([](const auto& g) { return Last(g, "show", "frmQuiet"); }));

  // Looks through every show and state group, not just the last, so a text proves a change only if
  // it was not reported before. The match is on the start of the text: "c:" also fits a drive
  // shown with more after its letter.
  auto shows = [this](const std::string& control, const std::string& text) {
    return WaitFor([&](const auto& g) {
      for (const auto& group : g) {
        if (group[0][0] != "state" && group[0][0] != "show") continue;
        const Fields* line = Line(group, "text", control);
        if (line && (*line)[2].rfind(text, 0) == 0) return true;
      }
      return false;
    });
  };
  // The selector must first be seen on c, so that "d:" below can only come from SetDrive.
  ASSERT_TRUE(shows("drvList", "c:"));
  label->SetCaption("Total: 2");
  EXPECT_TRUE(shows("lblTotal", "Total: 2"));
  drives->SetDrive('d');
  EXPECT_TRUE(shows("drvList", "d:"));

  delete form;
}

TEST_F(ScreenReportTest, AMessageBoxIsNamedMessageBoxWithItsButtonsAndText) {
  // MessageDlg does not return until the box closes, so the checks are queued first and run inside
  // its event loop. Rejecting the box then ends the call with mrNo.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(WaitFor([](const auto& g) { return Last(g, "show", "MessageBox"); }));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }));
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
  });
  EXPECT_EQ(MessageDlg("Delete DING.WAV?", TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
            mrNo);
  ASSERT_TRUE(WaitFor([](const auto& g) { return Last(g, "hide", "MessageBox"); }));
  const auto groups = Groups(path_);
  const auto& show = *Last(groups, "show", "MessageBox");
  EXPECT_EQ(show[0][3], "box");
  EXPECT_EQ(show[0][6], "Confirm");
  EXPECT_TRUE(Line(show, "place", "Yes"));
  EXPECT_TRUE(Line(show, "place", "No"));
  const Fields* text = Line(show, "text", "Text");
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)[2], "Delete DING.WAV?");
  // The focus group may stand before or after the show group, so all groups are searched for it.
  bool yesFocused = false;
  for (const auto& g : groups)
    if (g[0][0] == "focus" && g[0].at(3) == "MessageBox" && g[0].at(4) == "Yes") yesFocused = true;
  EXPECT_TRUE(yesFocused);
}

}  // namespace
