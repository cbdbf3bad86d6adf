#include "tests/stress/StressFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <sstream>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/vcl/SysUtils.h"

namespace stresstest {

namespace {

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return "<unreadable>";
  char buffer[65536];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(got));
  close(fd);
  return bytes;
}

void Picture(const std::string& hostDir, const std::string& relative, TreePicture& out) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    const std::string host = hostDir + "/" + name;
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) {
      out[rel] = "<gone while looked at>";
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(host.c_str(), target, sizeof target);
      out[rel] = "link -> " + std::string(target, n > 0 ? size_t(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      out[rel] = "dir " + ModeText(st.st_mode);
      Picture(host, rel, out);
    } else if (S_ISREG(st.st_mode)) {
      out[rel] = "file " + ModeText(st.st_mode) + " " + ReadAll(host);
    } else {
      out[rel] = "other " + ModeText(st.st_mode);
    }
  }
}

std::string Shorten(const std::string& text) {
  return text.size() <= 80 ? text : text.substr(0, 77) + "...";
}

}  // namespace

TreePicture PictureOf(const std::string& hostDir) {
  TreePicture out;
  Picture(hostDir, "", out);
  return out;
}

std::string Differences(const TreePicture& before, const TreePicture& after) {
  std::ostringstream out;
  for (const auto& [path, what] : before) {
    auto it = after.find(path);
    if (it == after.end())
      out << "removed: " << Shorten(path) << "\n";
    else if (it->second != what)
      out << "changed: " << Shorten(path) << " (" << Shorten(what) << " -> " << Shorten(it->second)
          << ")\n";
  }
  for (const auto& [path, what] : after)
    if (!before.count(path)) out << "added: " << Shorten(path) << " (" << Shorten(what) << ")\n";
  return out.str();
}

void StressTest::SetUp() {
  SetRegionalSettings(FormatSettings{});
  Application->SetTitle("Belvane version 1.5");
  sound = std::make_shared<win16::RecordingSoundSink>();
  win16::SetSoundSink(sound);
}

void StressTest::MakeDrives(const std::string& drivesIni) {
  drives = std::make_unique<testsupport::TempDrives>(drivesIni, "C:\\WINDOWS");
  drives->MakeDir("c/windows");
  vcl::testing::SetMessagePresenter([this](const vcl::testing::ShownMessage& shown) {
    messages.push_back(shown);
    if (!answers.empty()) {
      const TModalResult answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return shown.buttons.size() == 1 ? mrOk : mrNo;
  });
}

void StressTest::CreateWindows(const std::string& startIn) {
  drives->StartIn(startIn);
  Application->CreateForm(frmSound);
  Application->CreateForm(frmCopy);
  Application->CreateForm(AboutBox);
  Application->CreateForm(frmRename);
  frmSound->Show();
  QApplication::processEvents();
}

void StressTest::TearDown() {
  vcl::testing::SetModalHook(nullptr);
  delete frmRename;
  frmRename = nullptr;
  delete AboutBox;
  AboutBox = nullptr;
  delete frmCopy;
  frmCopy = nullptr;
  delete frmSound;
  frmSound = nullptr;
  vcl::testing::SetMessagePresenter(nullptr);
  win16::SetSoundSink(nullptr);
  drives.reset();
}

void StressTest::RunModal(const std::function<void()>& trigger,
                          const std::function<void(TForm*)>& act) {
  dialogShown = false;
  leftOpen = false;
  vcl::testing::SetModalHook([this, act](TForm* form) {
    dialogShown = true;
    act(form);
    if (form->ModalResult() == mrNone) {
      leftOpen = true;
      form->SetModalResult(mrCancel);
    }
  });
  trigger();
  vcl::testing::SetModalHook(nullptr);
  ASSERT_TRUE(dialogShown) << "no dialog was shown modally";
}

void StressTest::CopyThroughDialog(const std::string& targetDir) {
  answers = {mrYes};
  RunModal([] { frmSound->cmdCopy->Click(); },
           [&](TForm*) {
             frmCopy->dirCopy->SetDirectory(targetDir);
             frmCopy->cmdCopy->Click();
           });
}

void StressTest::MoveThroughDialog(const std::string& targetDir) {
  answers = {mrYes};
  RunModal([] { frmSound->cmdMove->Click(); },
           [&](TForm*) {
             frmCopy->dirCopy->SetDirectory(targetDir);
             frmCopy->cmdCopy->Click();
           });
}

int StressTest::IndexInMain(const std::string& item) const {
  const auto& items = frmSound->filMain->Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  return -1;
}

void StressTest::ClickInMain(const std::string& item) {
  const int index = IndexInMain(item);
  ASSERT_GE(index, 0) << "not in the main list: " << item;
  ClickItem(frmSound->filMain, index);
}

std::vector<std::string> StressTest::ErrorReports() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (m.isErrorReport) out.push_back(m.text);
  return out;
}

std::vector<std::string> StressTest::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (!m.isErrorReport) out.push_back(m.text);
  return out;
}

std::string StressTest::InfoFirstLine() const {
  const std::string info = frmSound->lblInfo->Caption();
  return info.substr(0, info.find('\n'));
}

std::string StressTest::InfoLastLine() const {
  const std::string info = frmSound->lblInfo->Caption();
  const size_t at = info.rfind('\r');
  return at == std::string::npos ? info : info.substr(at + 1);
}

QAbstractItemView* ItemView(TControl* control) {
  QWidget* widget = control->Widget();
  if (auto* view = qobject_cast<QAbstractItemView*>(widget)) return view;
  return widget->findChild<QAbstractItemView*>();
}

namespace {
QPoint ItemCentre(QAbstractItemView* view, int index) {
  const QModelIndex item = view->model()->index(index, 0, view->rootIndex());
  view->scrollTo(item);
  return view->visualRect(item).center();
}
}  // namespace

void ClickItem(TControl* list, int index) {
  QAbstractItemView* view = ItemView(list);
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ItemCentre(view, index));
  QApplication::processEvents();
}

void DoubleClickItem(TControl* list, int index) {
  QAbstractItemView* view = ItemView(list);
  ASSERT_NE(view, nullptr);
  const QPoint at = ItemCentre(view, index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

void WriteManyFiles(const std::string& hostDir, int count,
                    const std::function<std::string(int)>& nameOf) {
  mkdir(hostDir.c_str(), 0755);
  for (int i = 0; i < count; ++i) {
    const std::string path = hostDir + "/" + nameOf(i);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
  }
}

}  // namespace stresstest
