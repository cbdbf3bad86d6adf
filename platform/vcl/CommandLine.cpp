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
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (parser.isSet(showVersion)) {
    std::printf("%s %s\n", kProgram, version.c_str());
    return 0;
  }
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

// Done once, when the main window first asks: by then the drive table is
// known to be usable.
void TApplication::ResolveStartPath() {
  if (startResolved_) return;
  startResolved_ = true;
  if (startPath_.empty()) return;
  const std::string& path = startPath_;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    startProblem_ =
        "Cannot open " + path + ": " +
        (errno == ENOENT || errno == ENOTDIR ? std::string("there is no such folder or file")
                                             : std::string(std::strerror(errno)));
  } else if (!S_ISDIR(st.st_mode) && !(S_ISREG(st.st_mode) && EndsWithWav(path))) {
    startProblem_ = "Cannot open " + path + ": it is neither a folder nor a .wav file";
  } else {
    const std::string dos = dos::DosPathOfHostPath(path);
    if (dos.empty()) {
      startProblem_ = "Cannot open " + path + ": it lies outside every drive of " +
                      dos::SettingsFolder() + "/drives.ini";
    } else if (S_ISDIR(st.st_mode)) {
      // A folder that cannot be read would leave the lists where they were.
      if (DIR* d = opendir(path.c_str())) {
        closedir(d);
        startFolder_ = dos;
      } else {
        startProblem_ = "Cannot open " + path + ": " + std::strerror(errno);
      }
    } else {
      std::string folder = dos::DirectoryPart(dos);
      if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
      startFolder_ = folder;
      startFile_ = dos::FileNamePart(dos);
    }
  }
  if (!startProblem_.empty()) {
    // Also for a terminal: the box may be behind other windows, or never
    // shown when the program cannot open its window.
    std::fprintf(stderr, "%s: %s\n", kProgram, startProblem_.c_str());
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
