// What a large folder costs in the main window, against a folder of three
// files and against plain tools, measured in one run through the program's
// own windows (offscreen) and real mouse and key events:
//   - a click on a file until the information label shows it (a plain name
//     and a name shown by its alias), one Down step, a double-click until
//     the sound device has its first samples: 100,000 entries against 3;
//   - entering a folder from the directory list, the first time and once its
//     time moved, at a tenth of the size, the size and ten times it, against
//     `find DIR -maxdepth 1 -iname '*.wav' | sort -f`;
//   - start-up until the main window is painted (a fresh process each time):
//     100,000 entries against 3, and 1,000,000 against 100,000;
//   - peak resident memory with the 100,000 folder open against a plain Qt
//     list widget holding the same names (fresh processes too).
// Every figure is printed with its target and whether it was met, and again
// as the figure lines of bench/support/Figures.h for scripts/bench; a
// measurement that fails makes the run fail (exit status 1), it is never a
// figure.
//
//   bench_folders [--entries N] [--no-million] [--enter-only]
//
// --enter-only measures the entering alone.
//
// The folders hold empty files (every second one a WAV file, every third one
// with a long name) except the files that are clicked and played, which are
// short WAV files. Their modification times are set a minute back, as a
// library's folder that nobody is writing to has.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/Child.h"
#include "bench/support/Figures.h"
#include "bench/support/FindSort.h"
#include "bench/support/Playing.h"
#include "bench/support/ProgramStart.h"
#include "bench/support/Samples.h"
#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "platform/sound/MMSystem.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WavFiles.h"
#include "tests/support/WidgetInput.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using bench::EntryName;
using bench::Median;
using bench::Ms;
using bench::PaintWatch;

bench::Figures g_figures;

// A measurement that could not be made: no figure, and the run fails.
[[noreturn]] void Fail(const std::string& what) {
  std::fflush(stderr);
  g_figures.Fail("bench_folders", what);
  std::_Exit(g_figures.ExitStatus());
}

void SetOldTimes(const std::string& hostPath, int secondsBack) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= secondsBack;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (utimensat(AT_FDCWD, hostPath.c_str(), times, 0) != 0) Fail("utimensat " + hostPath);
}

// The entries i of `indexes` (or 0..count-1), with real WAV data in the
// files named by `sounding`.
void MakeFolder(const std::string& dir, int count, const std::vector<int>& sounding,
                const std::vector<int>& indexes = {}) {
  auto make = [&](int i) {
    const std::string path = dir + "/" + EntryName(i);
    if (std::find(sounding.begin(), sounding.end(), i) != sounding.end()) {
      if (!testsupport::WriteWav(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410))
        Fail("writing " + path);
      return;
    }
    if (!bench::MakeEmptyFile(path)) Fail("creating " + path);
  };
  if (indexes.empty())
    for (int i = 0; i < count; ++i) make(i);
  else
    for (int i : indexes) make(i);
  SetOldTimes(dir, 60);
}

// The shell's pipeline, run as its two programs (bench/support/FindSort.h);
// it must list every WAV file of the folder.
double FindSortMs(const std::string& hostDir, long wavs) {
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    const bench::FindSortRun r =
        run == 0 ? bench::RunFindSortCounted(hostDir, wavs) : bench::RunFindSort(hostDir);
    if (!r.ok) Fail("find|sort: " + r.why);
    runs.push_back(r.seconds * 1000);
  }
  return Median(runs);
}

void WaitPainted(const PaintWatch& watch) {
  if (!bench::WaitPainted(watch, 60s)) Fail("the window was never painted");
}

// --- Children: start-up and memory -------------------------------------------

// As the program starts (app/main.cpp): the four windows in their order, the
// main one shown; reports once it has been painted.
int ProgramChild(bool memory) {
  bench::CreateProgramWindows();
  PaintWatch watch;
  frmSound->Widget()->installEventFilter(&watch);
  frmSound->Show();
  WaitPainted(watch);
  if (!memory) {
    std::printf("painted %d\n", frmSound->filMain->Count());
  } else {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    std::printf("rss %ld %ld %d\n", bench::StatusKiB("VmHWM:"), bench::StatusKiB("VmRSS:"),
                frmSound->filMain->Count());
  }
  std::fflush(stdout);
  std::_Exit(0);
}

// A plain Qt list widget holding the names of a file, one a line.
int PlainListChild(const std::string& namesFile) {
  static int argc = 1;
  static char name[] = "plain";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QStringList names;
  {
    std::ifstream in(namesFile);
    std::string line;
    while (std::getline(in, line)) names << QString::fromStdString(line);
  }
  QListWidget list;
  list.addItems(names);
  list.resize(200, 300);
  PaintWatch watch;
  list.installEventFilter(&watch);
  list.viewport()->installEventFilter(&watch);
  list.show();
  WaitPainted(watch);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  std::printf("rss %ld %ld %d\n", bench::StatusKiB("VmHWM:"), bench::StatusKiB("VmRSS:"),
              list.count());
  std::fflush(stdout);
  std::_Exit(0);
}

// Runs this program again with `args` in `cwd`; returns the time until its
// first line came and the line.
double RunChild(const std::vector<std::string>& args, const std::string& cwd, std::string& line) {
  const bench::ChildLine r = bench::RunSelf(args, cwd);
  if (!r.ok) Fail("child " + args.front() + " in " + cwd);
  line = r.line;
  return r.ms;
}

double StartupMs(const std::string& hostDir, int runs, int expectListed) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::string line;
    times.push_back(RunChild({"--program-child"}, hostDir, line));
    int listed = -1;
    if (std::sscanf(line.c_str(), "painted %d", &listed) != 1 || listed != expectListed)
      Fail("start-up in " + hostDir + " listed " + line);
  }
  return Median(times);
}

long PeakKiB(const std::vector<std::string>& args, const std::string& cwd, int expectListed) {
  std::vector<long> peaks;
  for (int i = 0; i < 3; ++i) {
    std::string line;
    RunChild(args, cwd, line);
    long hwm = 0, rss = 0;
    int listed = -1;
    if (std::sscanf(line.c_str(), "rss %ld %ld %d", &hwm, &rss, &listed) != 3 ||
        listed != expectListed || hwm <= 0)
      Fail("memory child " + args.front() + ": " + line);
    peaks.push_back(hwm);
  }
  std::sort(peaks.begin(), peaks.end());
  return peaks[peaks.size() / 2];
}

// --- The table ---------------------------------------------------------------

struct Row {
  std::string measure;
  double ours, anchor, limit;
  std::string unit;
};
std::vector<Row> g_rows;

void AddRow(const std::string& measure, double ours, double anchor, double limit,
            const std::string& unit = "ms") {
  if (!(ours >= 0) || !(anchor > 0)) Fail("no figure for " + measure);
  g_rows.push_back({measure, ours, anchor, limit, unit});
}

int PrintTable() {
  int missed = 0;
  std::printf("%-52s %12s %12s %8s %8s  %s\n", "measure", "Belvane", "anchor", "ratio", "target",
              "result");
  for (const Row& r : g_rows) {
    const double ratio = r.ours / r.anchor;
    const bool met = ratio <= r.limit;
    missed += met ? 0 : 1;
    char target[32];
    std::snprintf(target, sizeof target, "<= %gx", r.limit);
    std::printf("%-52s %9.2f %-2s %9.2f %-2s %8.2f %8s  %s\n", r.measure.c_str(), r.ours,
                r.unit.c_str(), r.anchor, r.unit.c_str(), ratio, target, met ? "met" : "missed");
  }
  // The same rows for scripts/bench.
  for (const Row& r : g_rows) {
    char target[32];
    std::snprintf(target, sizeof target, "ratio <= %g", r.limit);
    g_figures.Add(r.measure, r.ours, r.unit, r.anchor, target);
  }
  return missed;
}

// --- Inside the windows ------------------------------------------------------

int IndexOf(TFileListBox* list, const std::string& item) {
  const auto& items = list->Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  Fail("not listed: " + item);
}

int DirIndexOf(TDirectoryListBox* list, const std::string& text) {
  const auto texts = list->ItemTexts();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  Fail("no folder " + text);
}

std::string DosNameOfEntry(const std::string& dosDir, const std::string& hostName) {
  const dos::Result<std::vector<dos::Entry>> all = dos::FindEntries(dosDir + "\\*.*", 0, false);
  if (!all.ok()) Fail("listing " + dosDir);
  for (const dos::Entry& e : all.value)
    if (e.hostName == hostName) {
      std::string lower = e.dosName;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      return lower;
    }
  Fail("no entry " + hostName);
}

// Enters c:\lib\<name> by a double-click in the directory list, from c:\lib:
// the median of five entries.
double EnterMs(const std::string& name, const std::function<void()>& before) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    frmSound->dirMain->SetDirectory("c:\\lib");
    QApplication::processEvents();
    if (before) before();
    const int row = DirIndexOf(frmSound->dirMain, name);
    const auto start = Clock::now();
    testsupport::DoubleClickItem(frmSound->dirMain, row);
    runs.push_back(Ms(Clock::now() - start));
    if (frmSound->filMain->Directory() != "C:\\LIB\\" + dos::ascii::Upper(name))
      Fail("the double-click did not enter " + name);
  }
  return Median(runs);
}

void Enter(const std::string& dir) {
  frmSound->dirMain->SetDirectory(dir);
  QApplication::processEvents();
  if (frmSound->filMain->Directory() != dos::ExpandName(dir)) Fail("entering " + dir);
}

// A click on `row` (after one on `other`, so the selection moves) until the
// label shows it.
double ClickMs(int row, int other, const std::string& expectName) {
  std::vector<double> runs;
  for (int i = 0; i < 30; ++i) {
    testsupport::ClickItem(frmSound->filMain, other);
    const auto start = Clock::now();
    testsupport::ClickItem(frmSound->filMain, row);
    runs.push_back(Ms(Clock::now() - start));
    const std::string info = frmSound->lblInfo->Caption();
    if (info.find("Filename: " + expectName) != 0 || info.find("Filesize: ") == std::string::npos)
      Fail("the label shows " + info);
  }
  return Median(runs);
}

// Down and Up in turn from `row`, each step selecting and describing a file.
double StepMs(int row) {
  frmSound->filMain->SetItemIndex(row);
  std::vector<double> runs;
  for (int i = 0; i < 200; ++i) {
    const int key = i % 2 == 0 ? Qt::Key_Down : Qt::Key_Up;
    const auto start = Clock::now();
    testsupport::PressKey(frmSound, key, frmSound->filMain);
    runs.push_back(Ms(Clock::now() - start));
    if (frmSound->filMain->ItemIndex() != (i % 2 == 0 ? row + 1 : row))
      Fail("the step went astray");
  }
  return Median(runs);
}

// A double-click on a file until the device has its first samples.
double PlayMs(int row, int other) {
  std::vector<double> runs;
  for (int i = 0; i < 15; ++i) {
    testsupport::ClickItem(frmSound->filMain, other);
    sndPlaySound(nullptr, 0);
    std::this_thread::sleep_for(60ms);
    const auto start = Clock::now();
    testsupport::DoubleClickItem(frmSound->filMain, row);
    const auto times = bench::WaitFirstSamples(start, 5s);
    if (!times.filled) Fail("no sample reached the device");
    runs.push_back(Ms(times.firstFill - start));
  }
  sndPlaySound(nullptr, 0);
  return Median(runs);
}

}  // namespace

int main(int argc, char** argv) {
  // As the program names itself: its settings folder and warnings go by it.
  diagnostics::SetProgramName("belvane");
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (argc >= 2 && std::strcmp(argv[1], "--program-child") == 0) return ProgramChild(false);
  if (argc >= 2 && std::strcmp(argv[1], "--memory-child") == 0) return ProgramChild(true);
  if (argc >= 3 && std::strcmp(argv[1], "--plain-child") == 0) return PlainListChild(argv[2]);

  int entries = 100000;
  bool million = true;
  bool enterOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--entries") == 0 && i + 1 < argc) entries = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--no-million") == 0) million = false;
    if (std::strcmp(argv[i], "--enter-only") == 0) enterOnly = true;
  }
  const int bigWavs = bench::WavCount(entries);
  // Clicked and played: a plain name and a long one near the middle.
  const int plainAt = entries / 2 + 2 - (entries / 2) % 6;  // even, not a multiple of 3
  const int aliasAt = plainAt + 4;                          // even, a multiple of 3
  if (aliasAt % 6 != 0 || plainAt % 3 == 0) Fail("fixture arithmetic");

  testsupport::TempDrives drives("", "C:\\WINDOWS");
  drives.MakeDir("c/windows");
  const std::string lib = drives.MakeDir("c/lib");
  std::fprintf(stderr, "making %d entries ...\n", entries);
  MakeFolder(drives.MakeDir("c/lib/big"), entries, {0, 2, plainAt, plainAt + 2, aliasAt});
  MakeFolder(drives.MakeDir("c/lib/small"), 0, {0, 2, 4}, {0, 2, 4});
  MakeFolder(drives.MakeDir("c/lib/tenth"), entries / 10, {});
  if (million) {
    std::fprintf(stderr, "making %d entries ...\n", entries * 10);
    MakeFolder(drives.MakeDir("c/lib/huge"), entries * 10, {});
  }
  SetOldTimes(lib, 60);

  // Start-up and memory, each in fresh processes.
  double startSmall = -1, startBig = -1, startHuge = -1;
  if (!enterOnly) {
    std::fprintf(stderr, "start-up ...\n");
    startSmall = StartupMs(drives.Host("c/lib/small"), 7, 3);
    startBig = StartupMs(drives.Host("c/lib/big"), 7, bigWavs);
    if (million) startHuge = StartupMs(drives.Host("c/lib/huge"), 3, bench::WavCount(entries * 10));
  }

  // The windows of the program in this process.
  drives.StartIn("c/lib");
  bench::CreateProgramWindows();
  frmSound->Show();
  QApplication::processEvents();

  std::fprintf(stderr, "entering ...\n");
  const double enterSmall = EnterMs("small", nullptr);
  int stamp = 120;
  // Each entry finds the folder changed (its time moved), so it is read anew.
  struct Entering {
    const char* name;
    int entries;
    double ours = -1, first = -1, findSort = -1;
  };
  std::vector<Entering> entering{{"tenth", entries / 10}, {"big", entries}};
  if (million) entering.push_back({"huge", entries * 10});
  for (Entering& e : entering) {
    const std::string host = drives.Host(std::string("c/lib/") + e.name);
    e.ours = EnterMs(e.name, [&] { SetOldTimes(host, ++stamp); });
    // As after a fresh start: the DOS view holds no reading of any folder.
    e.first = EnterMs(e.name, [&] {
      SetOldTimes(host, ++stamp);
      dos::Reset();
    });
    e.findSort = FindSortMs(host, bench::WavCount(e.entries));
  }
  // The first time the folder is read (the DOS view forgot every reading
  // before), and again once its time moved (the names it had are carried
  // into the new reading).
  for (const Entering& e : entering) {
    const std::string n = std::to_string(e.entries);
    AddRow("enter " + n + " the first time vs find|sort", e.first, e.findSort, 1);
    AddRow("enter " + n + " from the directory list vs find|sort", e.ours, e.findSort, 1);
  }
  if (enterOnly) {
    const int missed = PrintTable();
    std::printf("(entering the 3-file folder from the directory list: %.2f ms)\n", enterSmall);
    delete frmRename;
    delete AboutBox;
    delete frmCopy;
    delete frmSound;
    std::printf("%d of %zu targets missed\n", missed, g_rows.size());
    return g_figures.ExitStatus();
  }

  // Memory: the names the big folder shows, in a plain list widget.
  Enter("c:\\lib\\big");
  const std::string namesFile = drives.Root() + "/names.txt";
  {
    std::ofstream out(namesFile);
    for (const std::string& n : frmSound->filMain->Items()) out << n << "\n";
  }
  std::fprintf(stderr, "memory ...\n");
  const long peakPlain = PeakKiB({"--plain-child", namesFile}, lib, bigWavs);
  const long peakOurs = PeakKiB({"--memory-child"}, drives.Host("c/lib/big"), bigWavs);

  std::fprintf(stderr, "clicks, steps and plays ...\n");
  struct Folder {
    double plainClick, aliasClick, step, play;
  } small{}, big{};
  // The 3-file folder twice: the first pass warms the windows up.
  for (const char* which : {"small", "small", "big"}) {
    const bool isBig = std::strcmp(which, "big") == 0;
    const std::string dosDir = std::string("C:\\LIB\\") + (isBig ? "BIG" : "SMALL");
    Enter(dosDir);
    const std::string hostDir = drives.Host(std::string("c/lib/") + which);
    const std::string plain = DosNameOfEntry(dosDir, EntryName(isBig ? plainAt : 2));
    const std::string alias = DosNameOfEntry(dosDir, EntryName(isBig ? aliasAt : 0));
    TFileListBox* list = frmSound->filMain;
    const int plainRow = IndexOf(list, plain), aliasRow = IndexOf(list, alias);
    // The other click of each pair is on a neighbour: both rows in view, so
    // no click scrolls the list.
    auto neighbour = [&](int row) { return row + 1 < list->Count() ? row + 1 : row - 1; };
    Folder& f = isBig ? big : small;
    f.plainClick = ClickMs(plainRow, neighbour(plainRow), plain);
    f.aliasClick = ClickMs(aliasRow, neighbour(aliasRow), alias);
    f.step = StepMs(std::min(plainRow, neighbour(plainRow)));
    f.play = std::max(PlayMs(plainRow, neighbour(plainRow)), PlayMs(aliasRow, neighbour(aliasRow)));
  }

  const std::string n = std::to_string(entries);
  AddRow("click to label, plain name: " + n + " vs 3 files", big.plainClick, small.plainClick, 2);
  AddRow("click to label, alias: " + n + " vs 3 files", big.aliasClick, small.aliasClick, 2);
  AddRow("one Down step: " + n + " vs 3 files", big.step, small.step, 3);
  AddRow("double-click to first sample: " + n + " vs 3 files", big.play, small.play, 2);
  AddRow("start-up until painted: " + n + " vs 3 files", startBig, startSmall, 1.5);
  if (million)
    AddRow("start-up until painted: " + std::to_string(entries * 10) + " vs " + n, startHuge,
           startBig, 12);
  AddRow("peak memory, " + n + " open vs plain Qt list", double(peakOurs) / 1024,
         double(peakPlain) / 1024, 1.2, "MB");
  std::fflush(stderr);
  const int missed = PrintTable();
  std::printf("(entering the 3-file folder from the directory list: %.2f ms)\n", enterSmall);
  std::fflush(stdout);
  // The windows go before the drives they show.
  delete frmRename;
  delete AboutBox;
  delete frmCopy;
  delete frmSound;
  // A complete run succeeds: a missed target is a figure, shown as missed.
  std::printf("%d of %zu targets missed\n", missed, g_rows.size());
  return g_figures.ExitStatus();
}
