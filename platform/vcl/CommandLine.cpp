// The command line: the options answered before any window opens (they need
// no display), and the folder or .wav file the main window opens on.
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Forms.h"
#include "HostPlace.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"

namespace {

const char kProgram[] = "belvane";

bool EndsWithWav(const std::string& path) {
  return path.size() >= 4 && dos::ascii::HasNoCaseAt(path, path.size() - 4, ".wav");
}

// The bytes of the argument as the shell gave them: a file name need not be
// valid in the locale's encoding, and only the bytes name the file.
std::string RawArgument(int argc, char** argv, const QString& decoded) {
  for (int i = argc - 1; i >= 1; --i)
    if (QString::fromLocal8Bit(argv[i]) == decoded) return argv[i];
  return decoded.toStdString();
}

// What --version adds to the version line, as GNU programs do: who holds
// the copyright and under which licence the program comes.
const char kVersionNotice[] =
    "Copyright (C) 2026 The Belvane developers\n"
    "License MIT: this is free software; you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The last lines of --help: where a fault is told.
const char kReportFaults[] =
    "\nReport faults to the Belvane developers: what you did, what you saw, and\n"
    "the output of 'belvane --version'.\n";

// Text for standard output, then the exit status: 0 when every byte got
// out, 1 with a word on standard error when it could not be written (a
// full disk, a closed pipe), so that a script does not take a lost text
// for a good one.
int PrintAndFlush(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::fprintf(stderr, "%s: write error: %s\n", kProgram, std::strerror(error));
  return 1;
}

}  // namespace

int TApplication::ParseCommandLine(int argc, char** argv, const std::string& version,
                                   const std::string& summary) {
  // The parser's help text asks the core application for the program's
  // name; this one lives only while the line is read, so nothing here needs
  // a display.
  static int coreArgc = 1;
  static char coreName[] = "belvane";
  static char* coreArgv[] = {coreName, nullptr};
  std::optional<QCoreApplication> core;
  if (!QCoreApplication::instance()) core.emplace(coreArgc, coreArgv);

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromStdString(summary));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(showVersion);
  // One argument, of either kind: the usage line shows it once.
  parser.addPositionalArgument(
      QStringLiteral("FOLDER"),
      QStringLiteral(
          "Open on this folder, for this run only (the stored default directory is kept)."),
      QStringLiteral("[FOLDER | FILE.wav]"));
  parser.addPositionalArgument(
      QStringLiteral("FILE.wav"),
      QStringLiteral("Open on the folder of this file, with the file selected."),
      QStringLiteral(" "));

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (arguments.isEmpty()) arguments << QString::fromLatin1(kProgram);

  auto usageError = [](const QString& what) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                 what.toLocal8Bit().constData(), kProgram);
    return 2;
  };
  if (!parser.parse(arguments)) return usageError(parser.errorText());
  if (parser.isSet(help)) {
    QString text = parser.helpText();
    text.replace(QRegularExpression(QStringLiteral(" +\n")), QStringLiteral("\n"));
    return PrintAndFlush(text.toLocal8Bit().toStdString() + kReportFaults);
  }
  if (parser.isSet(showVersion))
    return PrintAndFlush(std::string(kProgram) + " " + version + "\n" + kVersionNotice);
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1)
    return usageError(QStringLiteral("only one folder or file can be given."));
  if (positional.size() == 1) {
    if (positional[0].isEmpty())
      return usageError(QStringLiteral("the folder or file name is empty."));
    // Made absolute now, while the working directory is the one the user
    // meant it from.
    std::string path = RawArgument(argc, argv, positional[0]);
    if (path[0] != '/') {
      char cwd[PATH_MAX];
      if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    SetStartPath(path);
  }
  return -1;
}

void TApplication::SetStartPath(const std::string& hostPath) {
  startPath_ = hostPath;
  startResolved_ = false;
  startFolder_.clear();
  startFile_.clear();
  startProblem_.clear();
}

namespace vcl {

HostPlace FindHostPlace(const std::string& path) {
  HostPlace place;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    place.problem =
        "Cannot open " + path + ": " +
        (errno == ENOENT || errno == ENOTDIR ? std::string("there is no such folder or file")
                                             : std::string(std::strerror(errno)));
  } else if (!S_ISDIR(st.st_mode) && !(S_ISREG(st.st_mode) && EndsWithWav(path))) {
    place.problem = "Cannot open " + path + ": it is neither a folder nor a .wav file";
  } else {
    const std::string dos = dos::DosPathOfHostPath(path);
    if (dos.empty()) {
      place.problem = "Cannot open " + path + ": it lies outside every drive of " +
                      dos::SettingsFolder() + "/drives.ini";
    } else if (S_ISDIR(st.st_mode)) {
      // A folder that cannot be read would leave the lists where they were.
      if (DIR* d = opendir(path.c_str())) {
        closedir(d);
        place.folder = dos;
      } else {
        place.problem = "Cannot open " + path + ": " + std::strerror(errno);
      }
    } else {
      std::string folder = dos::DirectoryPart(dos);
      if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
      place.folder = folder;
      place.file = dos::FileNamePart(dos);
    }
  }
  return place;
}

}  // namespace vcl

// Done once, when the main window first asks: by then the drive table is
// known to be usable.
void TApplication::ResolveStartPath() {
  if (startResolved_) return;
  startResolved_ = true;
  if (startPath_.empty()) return;
  const vcl::HostPlace place = vcl::FindHostPlace(startPath_);
  startFolder_ = place.folder;
  startFile_ = place.file;
  startProblem_ = place.problem;
  if (!startProblem_.empty()) {
    // Also for a terminal: the box may be behind other windows, or never
    // shown when the program cannot open its window.
    diagnostics::Warn("%s", startProblem_.c_str());
    startProblem_ += ".";
  }
}

std::string TApplication::StartFolder() {
  ResolveStartPath();
  return startFolder_;
}

std::string TApplication::StartFile() {
  ResolveStartPath();
  return startFile_;
}

std::string TApplication::StartProblem() {
  ResolveStartPath();
  return startProblem_;
}
