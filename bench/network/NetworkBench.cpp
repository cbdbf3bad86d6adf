// What a large folder on a network drive costs the server, against what
// plain tools cost it on the same mount. The server is the tests' own FUSE
// file system (tests/support/fusefs), started and ended here, answering
// every request late (5 ms by default, as a server across a network) and
// counting each one; the folder holds 100,000 entries and is mapped as a
// `network` drive. Four actions, each against its floor:
//   - start-up in the folder until the main window is painted (a fresh
//     process each time) vs `find DIR -maxdepth 1 -iname '*.wav' | sort -f`;
//   - one click on an 8.3 name until the information label shows it vs
//     `stat` of the file;
//   - one Down step in the file list vs `stat` of the file stepped to;
//   - a double-click until the sound device has its first samples vs `cat`
//     of the file;
//   - the first action after a fresh start in the folder (a click first, a
//     play first) and the first click after entering it, each against the
//     same floor: a reading that waits for its confirmation is confirmed
//     while the program is idle, so these cost what later ones cost.
// A fresh start here is the program's start in this process: the DOS view
// forgets every folder and path it knew, and the windows are made anew in
// the folder; the user acts once the server has been quiet a while, as a
// user looks at the list before clicking.
// Each is given as requests (exact: the largest count of its runs, which
// should all agree) and as time (the median of its runs), and for the
// click, the step and the play also as the folder readings (opendir and
// readdir requests) among them, which an unchanged folder needs none of.
// Every run begins after a pause longer than the kernel's default entry
// and attribute timeouts (1 s); the server here asks the kernel to keep
// nothing anyway, so each run finds every cache cold. Before each `cat` and
// each play the file's time is moved on the server's side, so its data is
// read from the server every time, as it is after another machine wrote it.
// The raw output gives every figure's requests by kind.
//
//   bench_network [--entries N] [--delay-ms N] [--runs N]
//
// A measurement that fails (no /dev/fuse, a tool that failed, a label that
// shows the wrong file) makes the run fail (exit status 1); a missed target
// is a figure like any other.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/network/Requests.h"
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
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Search.h"
#include "platform/sound/MMSystem.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WavFiles.h"
#include "tests/support/WidgetInput.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using bench::EntryName;
using bench::Ms;
using bench::RequestCounts;
using bench::Sample;
using bench::Series;

// A measurement that could not be made. Thrown, so that the windows, the
// drives and the mount are all taken down on the way out.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Settings {
  int entries = 100000;
  int delayMs = 5;
  int runs = 5;
};

// More than the kernel's default entry and attribute timeouts: an action
// begun after it finds no answer of the previous one kept.
constexpr auto kColdPause = 1100ms;

void SetTimes(const std::string& hostPath, time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  if (utimensat(AT_FDCWD, hostPath.c_str(), times, 0) != 0) throw Failure("utimensat " + hostPath);
}

void SetTimesBack(const std::string& hostPath, int secondsBack) {
  SetTimes(hostPath, time(nullptr) - secondsBack);
}

// Made on the server's side of the mount, where it costs no request: empty
// files, but real WAV data in the ones that are played.
void MakeFolder(const std::string& dir, int count, const std::vector<int>& sounding) {
  for (int i = 0; i < count; ++i) {
    const std::string path = dir + "/" + EntryName(i);
    if (std::find(sounding.begin(), sounding.end(), i) != sounding.end()) {
      if (!testsupport::WriteWav(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410))
        throw Failure("writing " + path);
      continue;
    }
    if (!bench::MakeEmptyFile(path)) throw Failure("creating " + path);
  }
  SetTimesBack(dir, 60);
}

void ProcessEvents() {
  if (QCoreApplication::instance()) QApplication::processEvents();
}

// The pause before each measured run, the windows' events running through
// it; it ends only once the server is quiet.
void Settle(const testsupport::FuseMount& mount) {
  const auto until = Clock::now() + kColdPause;
  while (Clock::now() < until) {
    ProcessEvents();
    std::this_thread::sleep_for(5ms);
  }
  if (!bench::WaitQuiet(mount, ProcessEvents)) throw Failure("the server never went quiet");
}

// Runs `action` (which returns its time in ms) after a pause and counts
// what the server answered for it until it is quiet again.
Sample Measure(const testsupport::FuseMount& mount, const std::function<double()>& action) {
  Settle(mount);
  const RequestCounts before = mount.Requests();
  Sample s;
  s.ms = action();
  if (!bench::WaitQuiet(mount, ProcessEvents)) throw Failure("the server never went quiet");
  s.requests = bench::Minus(mount.Requests(), before);
  return s;
}

Series Repeat(const testsupport::FuseMount& mount, int runs, const std::function<void()>& prepare,
              const std::function<double()>& action) {
  Series series;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    series.samples.push_back(Measure(mount, action));
  }
  return series;
}

// One run of a plain tool (`stat FILE`, `cat FILE`), the floor an action is
// measured by: a fresh process in /, its input and output /dev/null. Its
// time includes starting the program, as the time of `find | sort` does.
double ToolMs(const std::vector<std::string>& argv) {
  bench::ChildSetup setup;
  setup.cwd = "/";
  setup.in = setup.out = bench::kDevNull;
  const bench::ChildEnd r = bench::RunProgram(argv, setup);
  if (!r.Ok()) throw Failure(argv[0] + ": " + r.why);
  return r.seconds * 1000;
}

// --- Start-up: the program in a fresh process --------------------------------

// As the program starts (app/main.cpp): the four windows in their order, the
// main one shown; prints what it lists once it has been painted.
int ProgramChild() {
  bench::CreateProgramWindows();
  bench::PaintWatch watch;
  frmSound->Widget()->installEventFilter(&watch);
  frmSound->Show();
  if (!bench::WaitPainted(watch, 120s)) std::_Exit(1);
  std::printf("painted %d %s\n", frmSound->filMain->Count(),
              frmSound->filMain->Directory().c_str());
  std::fflush(stdout);
  std::_Exit(0);
}

// This program again as the start-up child in `cwd`: the time until its
// line came; waits for its end.
double StartupMs(const std::string& cwd, int expectListed) {
  const bench::ChildLine r = bench::RunSelf({"--program-child"}, cwd);
  if (!r.ok) throw Failure("the program child in " + cwd + " failed");
  int listed = -1;
  if (std::sscanf(r.line.c_str(), "painted %d", &listed) != 1 || listed != expectListed)
    throw Failure("start-up in " + cwd + " showed " + r.line);
  return r.ms;
}

// --- Inside the windows ------------------------------------------------------

int IndexOf(TFileListBox* list, const std::string& item) {
  const auto& items = list->Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  throw Failure("not listed: " + item);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The host name behind a listed (lower-case) DOS name.
std::string HostNameOf(const std::string& dosDir, const std::string& listed) {
  const dos::Result<std::vector<dos::Entry>> all = dos::FindEntries(dosDir + "\\*.*", 0, false);
  if (!all.ok()) throw Failure("listing " + dosDir);
  for (const dos::Entry& e : all.value)
    if (Lower(e.dosName) == listed) return e.hostName;
  throw Failure("no entry " + listed);
}

std::string DosNameOf(const std::string& dosDir, const std::string& hostName) {
  const dos::Result<std::vector<dos::Entry>> all = dos::FindEntries(dosDir + "\\*.*", 0, false);
  if (!all.ok()) throw Failure("listing " + dosDir);
  for (const dos::Entry& e : all.value)
    if (e.hostName == hostName) return Lower(e.dosName);
  throw Failure("no entry " + hostName);
}

void ExpectLabelShows(const std::string& dosName) {
  const std::string info = frmSound->lblInfo->Caption();
  if (info.find("Filename: " + dosName) != 0 || info.find("Filesize: ") == std::string::npos)
    throw Failure("the label shows \"" + info + "\", not " + dosName);
}

double ClickMs(int row, const std::string& dosName) {
  const auto start = Clock::now();
  testsupport::ClickItem(frmSound->filMain, row);
  const double ms = Ms(Clock::now() - start);
  ExpectLabelShows(dosName);
  return ms;
}

double KeyMs(int key, int expectRow, const std::string& dosName) {
  const auto start = Clock::now();
  testsupport::PressKey(frmSound, key, frmSound->filMain);
  const double ms = Ms(Clock::now() - start);
  if (frmSound->filMain->ItemIndex() != expectRow) throw Failure("the step went astray");
  ExpectLabelShows(dosName);
  return ms;
}

// A double-click until the device has the play's first samples; the count
// goes on until the sound has played out.
double PlayMs(int row) {
  const auto start = Clock::now();
  testsupport::DoubleClickItem(frmSound->filMain, row);
  const auto times = bench::WaitFirstSamples(start, 10s);
  if (!times.filled) throw Failure("no sample of the play reached the device");
  if (!sound::testing::WaitForIdle(10s)) throw Failure("the sound never played out");
  return Ms(times.firstFill - start);
}

// Deletes the windows however the run ends, before the drives they show.
struct Windows {
  // In `startIn`: a fresh start there, the DOS view knowing nothing yet.
  explicit Windows(const std::string& startIn = "") {
    if (!startIn.empty()) {
      if (chdir(startIn.c_str()) != 0) throw Failure("chdir " + startIn);
      dos::Reset();
    }
    bench::CreateProgramWindows();
    frmSound->Show();
    QApplication::processEvents();
  }
  ~Windows() {
    sndPlaySound(nullptr, 0);
    delete frmRename;
    delete AboutBox;
    delete frmCopy;
    delete frmSound;
  }
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;
};

// --- The rows ----------------------------------------------------------------

struct Measured {
  std::string action, floorName;
  Series ours, floor;
};

void Print(const Measured& m) {
  std::printf("%s\n  Belvane: %s\n  %s: %s\n", m.action.c_str(), m.ours.Report().c_str(),
              m.floorName.c_str(), m.floor.Report().c_str());
}

void Run(const Settings& settings, bench::Figures& figures) {
  testsupport::FuseMount::Options options;
  options.delayMs = settings.delayMs;
  options.countRequests = true;
  std::unique_ptr<testsupport::FuseMount> mount;
  try {
    mount = std::make_unique<testsupport::FuseMount>(options);
  } catch (const std::exception& e) {
    throw Failure(e.what());
  }
  const testsupport::FuseMount& fuse = *mount;
  const int wavs = bench::WavCount(settings.entries);
  // Clicked, stepped from and played: a plain name near the middle.
  const int plainAt = settings.entries / 2 + 2 - (settings.entries / 2) % 6;
  if (plainAt % 2 != 0 || plainAt % 3 == 0 || plainAt >= settings.entries)
    throw Failure("too few entries");
  std::fprintf(stderr, "making %d entries behind the mount ...\n", settings.entries);
  const std::string backing = fuse.Backing() + "/sounds";
  if (mkdir(backing.c_str(), 0755) != 0) throw Failure("mkdir " + backing);
  MakeFolder(backing, settings.entries, {plainAt});
  SetTimesBack(fuse.Backing(), 60);
  const std::string folder = fuse.MountPoint() + "/sounds";

  testsupport::TempDrives drives(
      "c=fixed,{root}/c\nn=network," + fuse.MountPoint() + ",\\\\server\\sounds\n", "C:\\WINDOWS");
  drives.MakeDir("c/windows");

  std::fprintf(stderr, "start-up and find | sort ...\n");
  Measured startup{"start-up in the folder until painted", "find | sort -f", {}, {}};
  startup.ours = Repeat(fuse, settings.runs, nullptr, [&] { return StartupMs(folder, wavs); });
  bool counted = false;
  startup.floor = Repeat(fuse, settings.runs, nullptr, [&] {
    const bench::FindSortRun r =
        counted ? bench::RunFindSort(folder) : bench::RunFindSortCounted(folder, wavs);
    if (!r.ok) throw Failure("find|sort: " + r.why);
    counted = true;
    return r.seconds * 1000;
  });

  std::optional<Windows> windows;
  windows.emplace();
  const std::string dosDir = "N:\\SOUNDS";
  frmSound->dirMain->SetDirectory("n:\\sounds");
  QApplication::processEvents();
  if (frmSound->filMain->Directory() != dosDir) throw Failure("entering " + dosDir);
  TFileListBox* list = frmSound->filMain;
  const std::string plain = DosNameOf(dosDir, EntryName(plainAt));
  if (plain != Lower(EntryName(plainAt))) throw Failure("not an 8.3 name: " + plain);
  const int row = IndexOf(list, plain);
  if (row + 1 >= list->Count()) throw Failure("no row after " + plain);
  const int other = row + 1;
  const std::string next = list->Items()[other];
  const std::string plainPath = folder + "/" + EntryName(plainAt);
  const std::string nextPath = folder + "/" + HostNameOf(dosDir, next);

  // The first click after entering the folder once another machine changed
  // it: entered, it is read anew, and the reading is confirmed while the
  // window waits for the user.
  std::fprintf(stderr, "clicks, steps and plays ...\n");
  Measured firstClick{"the first click on " + plain + " after entering the folder changed",
                      "stat " + EntryName(plainAt),
                      {},
                      {}};
  firstClick.ours = Repeat(
      fuse, settings.runs,
      [&] {
        // Each entering is one action of the user's, as a double-click on
        // the folder is: the folder is read once for it.
        {
          const dos::ActionScope leave;
          frmSound->dirMain->SetDirectory("n:\\");
        }
        ProcessEvents();
        const std::string passing = backing + "/passing.tmp";
        if (!bench::MakeEmptyFile(passing) || unlink(passing.c_str()) != 0)
          throw Failure("changing " + backing);
        {
          const dos::ActionScope enter;
          frmSound->dirMain->SetDirectory("n:\\sounds");
        }
        ProcessEvents();
        if (frmSound->filMain->Directory() != dosDir) throw Failure("entering " + dosDir);
      },
      [&] { return ClickMs(row, plain); });

  Measured click{"one click on an 8.3 name (" + plain + ") until the label shows it",
                 "stat " + EntryName(plainAt),
                 {},
                 {}};
  click.ours = Repeat(
      fuse, settings.runs, [&] { ClickMs(other, next); }, [&] { return ClickMs(row, plain); });
  click.floor = Repeat(fuse, settings.runs, nullptr, [&] { return ToolMs({"stat", plainPath}); });

  Measured step{"one Down step (" + plain + " to " + next + ")",
                "stat " + nextPath.substr(folder.size() + 1),
                {},
                {}};
  ClickMs(row, plain);
  step.ours = Repeat(
      fuse, settings.runs,
      [&] {
        if (list->ItemIndex() != row) KeyMs(Qt::Key_Up, row, plain);
      },
      [&] { return KeyMs(Qt::Key_Down, other, next); });
  step.floor = Repeat(fuse, settings.runs, nullptr, [&] { return ToolMs({"stat", nextPath}); });

  // Each play and each cat finds the file's data changed on the server, so
  // none of it is in the kernel's cache.
  // A new time every time: a time the file had before could match what the
  // kernel kept with its data.
  const time_t movedFrom = time(nullptr) - 3600;
  int moved = 0;
  auto moveFileTime = [&] { SetTimes(backing + "/" + EntryName(plainAt), movedFrom - ++moved); };
  Measured play{"a double-click on " + plain + " until its first samples (counted to its end)",
                "cat " + EntryName(plainAt),
                {},
                {}};
  auto beforePlay = [&] {
    ClickMs(other, next);
    sndPlaySound(nullptr, 0);
    sound::testing::WaitForIdle(10s);
    moveFileTime();
  };
  const Series firstPlays = Repeat(fuse, 1, beforePlay, [&] { return PlayMs(row); });
  play.ours = Repeat(fuse, settings.runs, beforePlay, [&] { return PlayMs(row); });
  play.floor = Repeat(fuse, settings.runs, moveFileTime, [&] {
    return ToolMs({"cat", plainPath});
  });

  // The first action after a fresh start in the folder.
  std::fprintf(stderr, "first actions after a fresh start ...\n");
  Measured startClick{
      "the first click on " + plain + " after a fresh start", "stat " + EntryName(plainAt), {}, {}};
  Measured startPlay{"a double-click on " + plain + " as the first action after a fresh start",
                     "cat " + EntryName(plainAt),
                     {},
                     {}};
  auto freshStart = [&] {
    windows.reset();
    windows.emplace(folder);
    list = frmSound->filMain;
    if (list->Directory() != dosDir || IndexOf(list, plain) != row)
      throw Failure("a fresh start in " + folder + " lists " + list->Directory());
  };
  startClick.ours = Repeat(fuse, settings.runs, freshStart, [&] { return ClickMs(row, plain); });
  startPlay.ours = Repeat(
      fuse, settings.runs,
      [&] {
        freshStart();
        moveFileTime();
      },
      [&] { return PlayMs(row); });
  firstClick.floor = startClick.floor = click.floor;
  startPlay.floor = play.floor;
  windows.reset();
  if (chdir("/") != 0) throw Failure("chdir /");

  for (const Measured* m : {&startup, &click, &step, &play})
    if (m->floor.MostRequests() <= 0)
      throw Failure("the server counted no request for " + m->floorName);

  // The raw output: every figure's requests by kind.
  std::printf("network drive n: = %s (%d entries, %d WAV files, %d ms per request)\n",
              fuse.MountPoint().c_str(), settings.entries, wavs, settings.delayMs);
  std::printf(
      "the kernel keeps no entry or attribute of this server (its timeouts are 0), so every "
      "run finds them cold and every path walked asks the server again for each folder on the "
      "way; a listing of the folder is fetched in %ld readdir requests\n",
      bench::CountOf(startup.floor.Most().requests, "readdir"));
  std::printf("the first play after the clicks (not in the figures): %s\n",
              firstPlays.Report().c_str());
  for (const Measured* m : {&startup, &click, &step, &play, &firstClick, &startClick, &startPlay})
    Print(*m);
  std::fflush(stdout);

  const std::string n = std::to_string(settings.entries);
  auto requests = [&](const std::string& name, const Series& ours, const Series& floor,
                      const std::string& target) {
    figures.Add(name, double(ours.MostRequests()), "req", double(floor.MostRequests()), target);
  };
  auto times = [&](const std::string& name, const Measured& m) {
    figures.Add(name, m.ours.MedianMs(), "ms", m.floor.MedianMs());
  };
  auto readings = [&](const std::string& name, const Series& ours) {
    figures.Add(name, double(ours.MostReadings()), "req", NAN, "value <= 0");
  };
  auto plus = [](const Series& floor, long extra) {
    return "value <= " + std::to_string(floor.MostRequests() + extra);
  };
  requests("net start-up in " + n + ": requests vs find|sort", startup.ours, startup.floor,
           "ratio <= 2");
  times("net start-up in " + n + ": ms vs find|sort", startup);
  requests("net click on 8.3 name: requests vs stat", click.ours, click.floor,
           plus(click.floor, 1));
  times("net click on 8.3 name: ms vs stat", click);
  readings("net click on 8.3 name: opendir+readdir", click.ours);
  requests("net Down step: requests vs stat", step.ours, step.floor, plus(step.floor, 1));
  times("net Down step: ms vs stat", step);
  readings("net Down step: opendir+readdir", step.ours);
  requests("net double-click to sound: requests vs cat", play.ours, play.floor,
           plus(play.floor, 2));
  times("net double-click to first sample: ms vs cat", play);
  readings("net double-click to sound: opendir+readdir", play.ours);
  requests("net first click in a changed folder: requests vs stat", firstClick.ours,
           firstClick.floor, plus(firstClick.floor, 1));
  times("net first click in a changed folder: ms vs stat", firstClick);
  readings("net first click in a changed folder: opendir+readdir", firstClick.ours);
  requests("net first click after a fresh start: requests vs stat", startClick.ours,
           startClick.floor, plus(startClick.floor, 1));
  times("net first click after a fresh start: ms vs stat", startClick);
  readings("net first click after a fresh start: opendir+readdir", startClick.ours);
  requests("net first play after a fresh start: requests vs cat", startPlay.ours, startPlay.floor,
           plus(startPlay.floor, 2));
  times("net first play after a fresh start: ms vs cat", startPlay);
  readings("net first play after a fresh start: opendir+readdir", startPlay.ours);
  for (const Measured* m : {&startup, &click, &step, &play, &firstClick, &startClick, &startPlay})
    if (!m->ours.Stable() || !m->floor.Stable())
      std::printf("note: the request counts of \"%s\" differ between runs (see above)\n",
                  m->action.c_str());
}

int PositiveArg(const char* text) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*text == 0 || *end != 0 || v <= 0 || v > 100000000) {
    std::fprintf(stderr, "bench_network: not a positive number: %s\n", text);
    std::exit(2);
  }
  return int(v);
}

}  // namespace

int main(int argc, char** argv) {
  // As the program names itself: its settings folder and warnings go by it.
  diagnostics::SetProgramName("belvane");
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (argc >= 2 && std::strcmp(argv[1], "--program-child") == 0) return ProgramChild();

  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--entries") == 0 && hasValue) {
      settings.entries = PositiveArg(argv[++i]);
    } else if (std::strcmp(argv[i], "--delay-ms") == 0 && hasValue) {
      settings.delayMs = PositiveArg(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
      settings.runs = PositiveArg(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_network [--entries N] [--delay-ms N] [--runs N]\n");
      return 2;
    }
  }
  bench::Figures figures;
  try {
    Run(settings, figures);
  } catch (const Failure& f) {
    figures.Fail("bench_network", f.what());
  }
  return figures.ExitStatus();
}
