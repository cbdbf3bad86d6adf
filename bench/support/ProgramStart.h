// The program's start as the benchmarks repeat it: the four windows made as
// app/main.cpp makes them, the first paint of a window, and this benchmark
// run again as a child process that reports one line.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <string>
#include <vector>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/dos/Dos.h"
#include "platform/sound/MMSystem.h"
#include "platform/vcl/Forms.h"

extern char** environ;

namespace bench {

// The four windows in their order, made in one action, as the program
// starts; none is shown yet.
inline void CreateProgramWindows() {
  const dos::ActionScope starting(dos::ActionScope::kHoldsNested);
  Application->Initialize();
  sound::PrepareSound();
  Application->SetTitle("Belvane version 1.5");
  Application->CreateForm(frmSound);
  Application->CreateForm(frmCopy);
  Application->CreateForm(AboutBox);
  Application->CreateForm(frmRename);
}

// Notes the first paint of the objects it is installed on.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(o, e);
  }
};

// Runs the event loop until the watch saw a paint; false after `limit`.
inline bool WaitPainted(const PaintWatch& watch, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!watch.painted && std::chrono::steady_clock::now() < until) QApplication::processEvents();
  return watch.painted;
}

struct ChildLine {
  bool ok = false;   // the line came and the child exited with 0
  double ms = 0;     // from the start until the line came
  std::string line;  // without its line end
};

// Runs this program again with `args` in `cwd`, its standard output a pipe;
// waits for its first line and for its end.
inline ChildLine RunSelf(const std::vector<std::string>& args, const std::string& cwd) {
  ChildLine r;
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return r;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    close(pipefd[0]);
    close(pipefd[1]);
    return r;
  }
  exe[n] = 0;
  std::vector<std::string> all{exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  if (spawned != 0) {
    close(pipefd[0]);
    return r;
  }
  bool lineCame = false;
  char c;
  while (read(pipefd[0], &c, 1) == 1) {
    if (c == '\n') {
      r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
      lineCame = true;
      break;
    }
    r.line += c;
  }
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.ok = lineCame && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

}  // namespace bench
