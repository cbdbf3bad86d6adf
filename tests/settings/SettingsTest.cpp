// The three accesses to marlune.ini, driving a real directory list. Drive c
// and drive d are test folders; C:\WINDOWS is the Windows directory.
#include <gmock/gmock.h>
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

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// --- Start-up read -------------------------------------------------------------

struct NoSettingsCase {
  const char* name;
  std::function<void(const testsupport::TempDrives&)> prepare;
  bool warned;  // "is not a regular file", on standard error
};

const NoSettingsCase kNoSettings[] = {
    {"NoFile", [](const testsupport::TempDrives&) {}, false},
    // Only an ordinary file counts: a hidden entry, or a system entry (a FIFO
    // or a dangling link) named like the file, is no settings file. What
    // the user put at the file's name is told of; a link to nothing is as no
    // file.
    {"HiddenFile",
     [](const testsupport::TempDrives& d) {
       d.WriteFile("c/windows/.marlune.ini", "[Defaults]\r\nDefDir=d:\\waves\r\n");
     },
     false},
    {"Fifo", [](const testsupport::TempDrives& d) { mkfifo(d.Host(kIniHost).c_str(), 0644); },
     true},
    {"DanglingLink",
     [](const testsupport::TempDrives& d) {
       EXPECT_EQ(0, symlink(d.Host("c/windows/gone.ini").c_str(), d.Host(kIniHost).c_str()));
     },
     false},
    {"Directory", [](const testsupport::TempDrives& d) { d.MakeDir(kIniHost); }, true},
};

TEST(StartupWithoutSettings, ListStaysWhereItIs) {
  for (const NoSettingsCase& c : kNoSettings) {
    SCOPED_TRACE(c.name);
    SettingsWorld w;
    w.drives_.StartIn("c/sounds");
    c.prepare(w.drives_);
    TDirectoryListBox* list = w.NewList();
    testing::internal::CaptureStderr();
    Settings::ApplyStartupDirectory(list);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(list->Directory(), "c:\\sounds");
    EXPECT_EQ(w.changes_, 0);
    EXPECT_EQ(err, c.warned ? "belvane: " + w.drives_.Host(kIniHost) +
                                  " is not a regular file; its settings read as their defaults\n"
                            : "");
  }
}

// A Windows directory that cannot be made (here a plain file stands where
// it should be) is as a settings folder that cannot be made: the program
// starts where it is, and a save says it cannot write.
TEST(StartupWithoutSettings, AWindowsDirectoryThatCannotBeMadeGivesTheDefaults) {
  testsupport::TempDrives drives{"c=fixed,{root}/c\n", "C:\\WINDOWS\\BELVANE"};
  drives.MakeDir("c/sounds");
  drives.WriteFile("c/windows", "not a folder");
  testing::internal::CaptureStderr();
  drives.StartIn("c/sounds");
  TForm form(nullptr);
  auto* list = new TDirectoryListBox(&form, &form);
  Settings::ApplyStartupDirectory(list);
  Settings::ApplyDialogDirectory(list);
  EXPECT_EQ(list->Directory(), "c:\\sounds");
  EXPECT_THAT([&] { Settings::StoreDefaultDirectory(list); },
              ThrowsMessage<Exception>(StrEq("Unable to write to marlune.ini")));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "belvane: the Windows directory C:\\WINDOWS\\BELVANE could not be created at " +
                     drives.Host("c/windows/BELVANE") + ": Not a directory\n");
  EXPECT_EQ(drives.ReadFile("c/windows"), "not a folder");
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

// --- Either read of a stored directory --------------------------------------

// The start-up read into the main window's list, or the dialog read into the
// destination dialog's list.
using Read = void (*)(TDirectoryListBox*);

struct EnteredCase {
  const char* name;
  Read read;
  const char* startIn;  // where the program starts, when not at the root of c
  const char* ini;
  const char* folder;   // made for the case, when given
  const char* entered;  // the list's directory afterwards
};

const EnteredCase kEntered[] = {
    {"Startup", Settings::ApplyStartupDirectory, nullptr, "[Defaults]\r\nDefDir=d:\\waves\r\n",
     nullptr, "d:\\waves"},
    // A drive root is read with its backslash.
    {"StartupDriveRoot", Settings::ApplyStartupDirectory, "c/sounds",
     "[Defaults]\r\nDefDir=c:\\\r\n", nullptr, "c:\\"},
    // Without the key the start-up read tries "Error", a relative change: an
    // Error folder of the current directory is entered.
    {"StartupWithoutTheKeyEntersAnErrorFolder", Settings::ApplyStartupDirectory, "c/sounds",
     "[Defaults]\r\nOther=1\r\n", "c/sounds/Error", "c:\\sounds\\error"},
    {"Dialog", Settings::ApplyDialogDirectory, nullptr, "[Defaults]\r\nDefDir=d:\\waves\r\n",
     nullptr, "d:\\waves"},
    // As Notepad and many editors save a file.
    {"StartupAfterAByteOrderMark", Settings::ApplyStartupDirectory, nullptr,
     "\xEF\xBB\xBF[Defaults]\r\nDefDir=d:\\waves\r\n", nullptr, "d:\\waves"},
};

void PrintTo(const EnteredCase& c, std::ostream* os) {
  *os << c.name;
}

class StoredDirectoryEntered : public ::testing::TestWithParam<EnteredCase>,
                               protected SettingsWorld {};

TEST_P(StoredDirectoryEntered, OnceByTheRead) {
  const EnteredCase& c = GetParam();
  if (c.folder) drives_.MakeDir(c.folder);
  if (c.startIn) drives_.StartIn(c.startIn);
  WriteIni(c.ini);
  TDirectoryListBox* list = NewList();
  c.read(list);
  EXPECT_EQ(list->Directory(), c.entered);
  EXPECT_EQ(changes_, 1);
}

INSTANTIATE_TEST_SUITE_P(Reads, StoredDirectoryEntered, ::testing::ValuesIn(kEntered),
                         [](const auto& row) { return std::string(row.param.name); });

// A stored directory that is not there: the read raises the platform's I/O
// error, and the list stays at c:\ without a change.
struct MissingCase {
  const char* name;
  Read read;
  const char* ini;
};

const MissingCase kMissing[] = {
    {"StartupVanishedDirectory", Settings::ApplyStartupDirectory,
     "[Defaults]\r\nDefDir=c:\\gone\r\n"},
    // "Error", relative to c:\, which has no such folder.
    {"StartupWithoutTheKey", Settings::ApplyStartupDirectory, "[Defaults]\r\nOther=1\r\n"},
    {"DialogVanishedDirectory", Settings::ApplyDialogDirectory,
     "[Defaults]\r\nDefDir=d:\\gone\r\n"},
};

void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.name;
}

class StoredDirectoryMissing : public ::testing::TestWithParam<MissingCase>,
                               protected SettingsWorld {};

TEST_P(StoredDirectoryMissing, RaisesAndLeavesTheList) {
  const MissingCase& c = GetParam();
  WriteIni(c.ini);
  TDirectoryListBox* list = NewList();
  EXPECT_THAT([&] { c.read(list); }, ThrowsMessage<EInOutError>(StrEq("Invalid filename")));
  EXPECT_EQ(list->Directory(), "c:\\");
  EXPECT_EQ(changes_, 0);
}

INSTANTIATE_TEST_SUITE_P(Reads, StoredDirectoryMissing, ::testing::ValuesIn(kMissing),
                         [](const auto& row) { return std::string(row.param.name); });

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

TEST_F(SettingsTest, StoreKeepsAByteOrderMarkAndWritesUnderIt) {
  WriteIni("\xEF\xBB\xBF[Defaults]\r\nDefDir=d:\\waves\r\n");
  TDirectoryListBox* list = NewList();
  Settings::StoreDefaultDirectory(list);
  EXPECT_EQ(drives_.ReadFile(kIniHost), "\xEF\xBB\xBF[Defaults]\r\nDefDir=c:\\\r\n");
}

TEST_F(SettingsTest, StoreThatCannotWriteRaises) {
  WriteIni("[Defaults]\r\nDefDir=d:\\waves\r\n");
  chmod(drives_.Host(kIniHost).c_str(), 0444);
  TDirectoryListBox* list = NewList();
  EXPECT_THAT([&] { Settings::StoreDefaultDirectory(list); },
              ThrowsMessage<Exception>(StrEq("Unable to write to marlune.ini")));
  EXPECT_EQ(drives_.ReadFile(kIniHost), "[Defaults]\r\nDefDir=d:\\waves\r\n");
}

}  // namespace
