// The benchmarks' child processes: a program (or this benchmark again) with
// its standard streams where the benchmark wants them, waited for, and what
// the benchmarks take from it: how it ended, its time from its start until
// it was waited for, its peak resident size (wait4's resource use) and its
// output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Where a child's standard stream goes, besides a descriptor of this
// process (which the child gets as the stream).
constexpr int kInherit = -1;  // where this process's goes
constexpr int kDevNull = -2;  // /dev/null
constexpr int kPipe = -3;     // output only: a pipe this process reads (Child::Output)

struct ChildSetup {
  std::string cwd;  // where the child starts; "" for this process's folder
  int in = kInherit;
  int out = kInherit;
  int err = kInherit;
  // fork() and exec() in place of posix_spawn(). posix_spawn() runs the
  // child in this process's memory until its exec, which costs the same
  // however large this process is, but leaves all of this process's pages
  // in the child's peak resident size; a forked child starts as a copy of
  // only what this process wrote, and copying it costs more the larger this
  // process is.
  bool fork = false;
};

// How a child ended.
struct ChildEnd {
  bool started = false;  // it ran its program
  bool waited = false;   // it was waited for
  int status = 0;        // its wait status
  double seconds = 0;    // from its start until it was waited for
  long peakKiB = -1;     // its peak resident size
  std::string output;    // what it wrote to the pipe, when RunProgram read it
  std::string why;       // empty when it exited with 0; else what happened, naming it

  bool Ok() const { return why.empty(); }
  // The exit status, or 128 + the signal that ended it, as a shell gives it.
  int Code() const { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }
};

// One child, started as it is made. Until it is waited for, a forked child
// has only been given what is safe after fork() in a program with threads:
// the arguments and descriptors are all made beforehand.
class Child {
 public:
  // `argv[0]` is looked up on PATH unless it holds a slash.
  Child(const std::vector<std::string>& argv, const ChildSetup& setup) : args_(argv) {
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    Start(argv_.data(), setup);
  }
  // `argv` ends with nullptr and outlives the child; nothing is allocated
  // before the start, which leaves this process's pages as they were.
  Child(char* const* argv, const ChildSetup& setup) { Start(argv, setup); }
  ~Child() {
    if (pid_ > 0) Wait();
    CloseOutput();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  std::chrono::steady_clock::time_point StartedAt() const { return start_; }
  // The read end of the output pipe (kPipe), or -1.
  int Output() const { return output_; }

  // Reads the output up to its first line end; false when it ended first.
  // A byte at a time, so that nothing after the line is taken from the pipe.
  bool ReadLine(std::string& line) {
    line.clear();
    char c;
    while (output_ >= 0 && read(output_, &c, 1) == 1) {
      if (c == '\n') return true;
      line += c;
    }
    return false;
  }
  // Reads the output to its end.
  std::string ReadAll() {
    std::string text;
    char buf[4096];
    for (ssize_t n; output_ >= 0 && (n = read(output_, buf, sizeof buf)) > 0;)
      text.append(buf, size_t(n));
    return text;
  }

  // Closes the output pipe (a child still writing gets SIGPIPE) and waits
  // for the child's end.
  ChildEnd Wait() {
    CloseOutput();
    ChildEnd end;
    if (pid_ <= 0) {
      end.why = why_.empty() ? "could not wait for " + Name() : why_;
      return end;
    }
    struct rusage usage {};
    pid_t got;
    while ((got = wait4(pid_, &end.status, 0, &usage)) < 0 && errno == EINTR) {
    }
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    pid_ = -1;
    end.waited = got > 0;
    end.peakKiB = usage.ru_maxrss;
    int execError = 0;
    if (report_ >= 0) {
      if (read(report_, &execError, sizeof execError) != sizeof execError) execError = 0;
      close(report_);
      report_ = -1;
    }
    end.started = end.waited && execError == 0;
    if (!end.waited)
      end.why = "could not wait for " + Name();
    else if (!end.started)
      end.why = "could not start " + Name() + ": " + std::strerror(execError);
    else if (WIFSIGNALED(end.status))
      end.why = Name() + " died of signal " + std::to_string(WTERMSIG(end.status));
    else if (!WIFEXITED(end.status))
      end.why = Name() + " ended oddly";
    else if (WEXITSTATUS(end.status) != 0)
      end.why = Name() + " exited with " + std::to_string(WEXITSTATUS(end.status));
    return end;
  }

 private:
  std::string Name() const { return name_ ? name_ : "(nothing)"; }

  void CloseOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
  }

  void Start(char* const* argv, const ChildSetup& setup) {
    name_ = argv[0];
    int in = setup.in, out = setup.out, err = setup.err;
    int devNull = -1, pipeEnds[2] = {-1, -1}, reportEnds[2] = {-1, -1};
    if (in == kDevNull || out == kDevNull || err == kDevNull)
      devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (in == kDevNull) in = devNull;
    if (out == kDevNull) out = devNull;
    if (err == kDevNull) err = devNull;
    if (out == kPipe) {
      if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        why_ = "no pipe for " + Name();
        if (devNull >= 0) close(devNull);
        return;
      }
      output_ = pipeEnds[0];
      out = pipeEnds[1];
    }
    const char* cwd = setup.cwd.empty() ? nullptr : setup.cwd.c_str();
    int error = 0;
    if (setup.fork) {
      // The child tells why its exec failed through this pipe, which its
      // exec closes.
      if (pipe2(reportEnds, O_CLOEXEC) != 0) reportEnds[0] = reportEnds[1] = -1;
      start_ = std::chrono::steady_clock::now();
      pid_ = ::fork();
      if (pid_ == 0) {
        int failed = 0;
        if (cwd && chdir(cwd) != 0) failed = errno;
        if (!failed && in >= 0 && dup2(in, 0) < 0) failed = errno;
        if (!failed && out >= 0 && dup2(out, 1) < 0) failed = errno;
        if (!failed && err >= 0 && dup2(err, 2) < 0) failed = errno;
        if (!failed) execvp(argv[0], argv);
        failed = failed ? failed : errno;
        if (reportEnds[1] >= 0 && write(reportEnds[1], &failed, sizeof failed) < 0) {
        }
        _exit(127);
      }
      if (pid_ < 0) error = errno;
      if (reportEnds[1] >= 0) close(reportEnds[1]);
      report_ = reportEnds[0];
    } else {
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
      if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
      if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
      if (cwd) posix_spawn_file_actions_addchdir_np(&actions, cwd);
      start_ = std::chrono::steady_clock::now();
      error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      if (error != 0) pid_ = -1;
    }
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    if (devNull >= 0) close(devNull);
    if (pid_ <= 0) {
      pid_ = -1;
      why_ = "could not start " + Name() + ": " + std::strerror(error);
      CloseOutput();
      if (report_ >= 0) close(report_);
      report_ = -1;
    }
  }

  std::vector<std::string> args_;
  std::vector<char*> argv_;
  const char* name_ = nullptr;
  pid_t pid_ = -1;
  int output_ = -1;  // the read end of the output pipe
  int report_ = -1;  // the read end of a forked child's report of a failed exec
  std::chrono::steady_clock::time_point start_;
  std::string why_;  // why it did not start
};

// Runs a program to its end, reading its output when it goes to a pipe.
inline ChildEnd RunProgram(const std::vector<std::string>& argv, const ChildSetup& setup = {}) {
  Child child(argv, setup);
  std::string output = child.ReadAll();
  ChildEnd end = child.Wait();
  end.output = std::move(output);
  return end;
}

// This program's own file, to run it again; "" when it cannot be read.
inline std::string SelfPath() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, size_t(n)) : "";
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
  const std::string self = SelfPath();
  if (self.empty()) return r;
  std::vector<std::string> argv{self};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildSetup setup;
  setup.cwd = cwd;
  setup.out = kPipe;
  Child child(argv, setup);
  if (!child.Started()) return r;
  const bool lineCame = child.ReadLine(r.line);
  if (lineCame)
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     child.StartedAt())
               .count();
  r.ok = lineCame && child.Wait().Ok();
  return r;
}

}  // namespace bench
