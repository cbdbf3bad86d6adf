#include "app/CommandLine.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/vcl/CommandLineParser.h"
#include "platform/vcl/Forms.h"

namespace app {

namespace {

// What --version adds to the version line, as GNU programs do: who holds
// the copyright and under which licence the program comes.
const char kVersionNotice[] =
    "Copyright (C) 2026 The Belvane developers\n"
    "License MIT: this is free software; you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The last lines of --help: where a fault is told.
std::string ReportFaults() {
  return "\nReport faults to the Belvane developers: what you did, what you saw, and\n"
         "the output of '" +
         diagnostics::ProgramName() + " --version'.\n";
}

// Text for standard output, then the exit status: 0 when every byte got
// out, 1 with a word on standard error when it could not be written (a
// full disk, a closed pipe), so that a script does not take a lost text
// for a good one.
int PrintAndFlush(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  diagnostics::Warn("write error: %s", std::strerror(error));
  return 1;
}

int UsageError(const std::string& what) {
  diagnostics::Warn("%s\nTry '%s --help' for more information.", what.c_str(),
                    diagnostics::ProgramName().c_str());
  return 2;
}

// The options, in the order Syntax() gives them.
enum Option { kHelp, kVersion };

vcl::CommandLineSyntax Syntax(const std::string& summary) {
  vcl::CommandLineSyntax syntax;
  syntax.program = diagnostics::ProgramName();
  syntax.description = summary;
  syntax.options = {
      {{"h", "help"}, "Show this help and exit."},
      {{"v", "version"}, "Show the version and exit."},
  };
  // One argument, of either kind: the usage line shows it once.
  syntax.arguments = {
      {"FOLDER", "Open on this folder, for this run only (the stored default directory is kept).",
       "[FOLDER | FILE.wav]"},
      {"FILE.wav", "Open on the folder of this file, with the file selected.", " "},
  };
  return syntax;
}

}  // namespace

int ReadCommandLine(int argc, char** argv, const std::string& version, const std::string& summary) {
  const vcl::ParsedCommandLine line = vcl::ReadCommandLine(argc, argv, Syntax(summary));
  if (!line.error.empty()) return UsageError(line.error);
  if (line.given[kHelp]) return PrintAndFlush(line.help + ReportFaults());
  if (line.given[kVersion])
    return PrintAndFlush(diagnostics::ProgramName() + " " + version + "\n" + kVersionNotice);
  if (line.arguments.size() > 1) return UsageError("only one folder or file can be given.");
  if (line.arguments.size() == 1) {
    std::string path = line.arguments[0];
    if (path.empty()) return UsageError("the folder or file name is empty.");
    // Made absolute now, while the working directory is the one the user
    // meant it from.
    if (path[0] != '/') {
      char cwd[PATH_MAX];
      if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    Application->SetStartPath(path);
  }
  return -1;
}

}  // namespace app
