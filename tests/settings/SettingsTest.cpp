// The three accesses to marlune.ini, driving a real directory list. Drive c
// and drive d are test folders; C:\WINDOWS is the Windows directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "settings/Settings.h"
#include "tests/support/TempDrives.h"

namespace {

constexpr const char* kIniHost = "c/windows/marlune.ini";

// A throw-away world: one for each test, and one for each row of a table.
struct SettingsWorld {
  SettingsWorld() {
    drives_.MakeDir("c/windows");
    drives_.MakeDir("c/sounds");
    drives_.MakeDir("d/waves");
  }

  // A fresh window with its directory list, on the current directory.
  TDirectoryListBox* NewList() {
    form_ = std::make_unique<TForm>(nullptr);
    auto* list = new TDirectoryListBox(form_.get(), form_.get());
    changes_ = 0;
    list->OnChange = [this](TObject*) { ++changes_; };
    return list;
  }

  void WriteIni(const std::string& bytes) { drives_.WriteFile(kIniHost, bytes); }

  testsupport::TempDrives drives_{"c=fixed,{root}/c\nd=fixed,{root}/d\n", "C:\\WINDOWS"};
  std::unique_ptr<TForm> form_;
  int changes_ = 0;
};

class SettingsTest : public ::testing::Test, protected SettingsWorld {};

// Runs an access that must fail with the platform's I/O error; returns its text.
std::string IoErrorOf(const std::function<void()>& access) {
  try {
    access();
  } catch (const EInOutError& e) {
    return e.what();
  }
  return "<no EInOutError>";
}

// --- Start-up read -------------------------------------------------------------

struct NoSettingsCase {
  const char* name;
  std::function<void(const testsupport::TempDrives&)> prepare;
};

const NoSettingsCase kNoSettings[] = {
    {"NoFile", [](const testsupport::TempDrives&) {}},
    // Only an ordinary file counts: a hidden entry, or a system entry (a FIFO
    // or a dangling link) named like the file, is no settings file.
    {"HiddenFile",
     [](const testsupport::TempDrives& d) {
       d.WriteFile("c/windows/.marlune.ini", "[Defaults]\r\nDefDir=d:\\waves\r\n");
     }},
    {"Fifo", [](const testsupport::TempDrives& d) { mkfifo(d.Host(kIniHost).c_str(), 0644); }},
    {"DanglingLink",
     [](const testsupport::TempDrives& d) {
       EXPECT_EQ(0, symlink(d.Host("c/windows/gone.ini").c_str(), d.Host(kIniHost).c_str()));
     }},
    {"Directory", [](const testsupport::TempDrives& d) { d.MakeDir(kIniHost); }},
};

TEST(StartupWithoutSettings, ListStaysWhereItIs) {
  for (const NoSettingsCase& c : kNoSettings) {
    SCOPED_TRACE(c.name);
    SettingsWorld w;
    w.drives_.StartIn("c/sounds");
    c.prepare(w.drives_);
    TDirectoryListBox* list = w.NewList();
    Settings::ApplyStartupDirectory(list);
    EXPECT_EQ(list->Directory(), "c:\\sounds");
    EXPECT_EQ(w.changes_, 0);
  }
}

TEST_F(SettingsTest, StartupEntersTheStoredDirectory) {
  WriteIni("[Defaults]\r\nDefDir=d:\\waves\r\n");
  TDirectoryListBox* list = NewList();
  Settings::ApplyStartupDirectory(list);
  EXPECT_EQ(list->Directory(), "d:\\waves");
  EXPECT_EQ(changes_, 1);
}

TEST_F(SettingsTest, StartupReadsADriveRootWithItsBackslash) {
  drives_.StartIn("c/sounds");
  WriteIni("[Defaults]\r\nDefDir=c:\\\r\n");
  TDirectoryListBox* list = NewList();
  Settings::ApplyStartupDirectory(list);
  EXPECT_EQ(list->Directory(), "c:\\");
  EXPECT_EQ(changes_, 1);
}

TEST_F(SettingsTest, StartupWithoutTheKeyTriesTheFolderError) {
  WriteIni("[Defaults]\r\nOther=1\r\n");
  TDirectoryListBox* list = NewList();
  EXPECT_EQ(IoErrorOf([&] { Settings::ApplyStartupDirectory(list); }), "Invalid filename");
  EXPECT_EQ(list->Directory(), "c:\\");
  EXPECT_EQ(changes_, 0);

  // "Error" is a relative change: an Error folder of the current directory
  // is entered.
  drives_.MakeDir("c/sounds/Error");
  drives_.StartIn("c/sounds");
  list = NewList();
  Settings::ApplyStartupDirectory(list);
  EXPECT_EQ(list->Directory(), "c:\\sounds\\error");
  EXPECT_EQ(changes_, 1);
}

TEST_F(SettingsTest, StartupWithAVanishedDirectoryRaises) {
  WriteIni("[Defaults]\r\nDefDir=c:\\gone\r\n");
  TDirectoryListBox* list = NewList();
  EXPECT_EQ(IoErrorOf([&] { Settings::ApplyStartupDirectory(list); }), "Invalid filename");
  EXPECT_EQ(list->Directory(), "c:\\");
  EXPECT_EQ(changes_, 0);
}

// --- Dialog read -----------------------------------------------------------------

TEST_F(SettingsTest, DialogReadWithoutFileOrKeyStays) {
  drives_.StartIn("c/sounds");
  TDirectoryListBox* list = NewList();
  Settings::ApplyDialogDirectory(list);
  EXPECT_EQ(list->Directory(), "c:\\sounds");
  WriteIni("[Defaults]\r\nOther=d:\\waves\r\n");
  Settings::ApplyDialogDirectory(list);
  EXPECT_EQ(list->Directory(), "c:\\sounds");
  EXPECT_EQ(changes_, 0);
}

TEST_F(SettingsTest, DialogReadMovesToTheStoredDirectory) {
  WriteIni("[Defaults]\r\nDefDir=d:\\waves\r\n");
  TDirectoryListBox* list = NewList();
  Settings::ApplyDialogDirectory(list);
  EXPECT_EQ(list->Directory(), "d:\\waves");
  EXPECT_EQ(changes_, 1);
}

TEST_F(SettingsTest, DialogReadOfAVanishedDirectoryRaises) {
  WriteIni("[Defaults]\r\nDefDir=d:\\gone\r\n");
  TDirectoryListBox* list = NewList();
  EXPECT_EQ(IoErrorOf([&] { Settings::ApplyDialogDirectory(list); }), "Invalid filename");
  EXPECT_EQ(list->Directory(), "c:\\");
}

// --- Write -------------------------------------------------------------------------

TEST_F(SettingsTest, StoredDirectoryIsWhereTheNextStartOpens) {
  TDirectoryListBox* dialogList = NewList();
  dialogList->SetDirectory("D:\\WAVES");
  Settings::StoreDefaultDirectory(dialogList);
  EXPECT_EQ(drives_.ReadFile(kIniHost), "[Defaults]\r\nDefDir=d:\\waves\r\n");

  drives_.StartIn("c");  // a new run
  TDirectoryListBox* mainList = NewList();
  Settings::ApplyStartupDirectory(mainList);
  EXPECT_EQ(mainList->Directory(), "d:\\waves");
}

TEST_F(SettingsTest, StoreKeepsTheRestOfTheFile) {
  WriteIni("; mine\n[Other]\nx=1\n[Defaults]\nDefDir=d:\\waves\nKeep=yes\n");
  TDirectoryListBox* list = NewList();  // at the root of drive c
  Settings::StoreDefaultDirectory(list);
  EXPECT_EQ(drives_.ReadFile(kIniHost),
            "; mine\n[Other]\nx=1\n[Defaults]\nDefDir=c:\\\nKeep=yes\n");
}

TEST_F(SettingsTest, StoreThatCannotWriteRaises) {
  WriteIni("[Defaults]\r\nDefDir=d:\\waves\r\n");
  chmod(drives_.Host(kIniHost).c_str(), 0444);
  TDirectoryListBox* list = NewList();
  try {
    Settings::StoreDefaultDirectory(list);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to write to marlune.ini");
  }
  EXPECT_EQ(drives_.ReadFile(kIniHost), "[Defaults]\r\nDefDir=d:\\waves\r\n");
}

}  // namespace
