// A command line read by the program's own description of it: its options
// and arguments, the help made from them, and the parser's words for a line
// that is wrong. The program brings every name and text; this reads
// nothing of its own into the line, and needs no display.
#pragma once

#include <string>
#include <vector>

namespace vcl {

struct CommandLineOption {
  // One letter for a short form (-h), a word for a long one (--help).
  std::vector<std::string> names;
  std::string description;
};

struct CommandLineArgument {
  std::string name;  // as the help lists it
  std::string description;
  // What the usage line shows for it; blank to show nothing of its own.
  std::string syntax;
};

struct CommandLineSyntax {
  std::string program;      // the first word of the usage line
  std::string description;  // the line under it
  std::vector<CommandLineOption> options;
  std::vector<CommandLineArgument> arguments;
};

struct ParsedCommandLine {
  // Why the line cannot be read ("" when it can), in the parser's words
  // and the locale's encoding.
  std::string error;
  // For each option of the syntax, in its order: whether the line gives it.
  std::vector<bool> given;
  // The arguments that are no options, each as the bytes the shell passed:
  // a file name need not be valid in the locale's encoding, and only its
  // bytes name the file.
  std::vector<std::string> arguments;
  // The help: the usage line, the description, the options and the
  // arguments, in the locale's encoding, with no blanks before line ends.
  std::string help;
};

// Reads `argv` (its first word the program's) by `syntax`.
ParsedCommandLine ReadCommandLine(int argc, char** argv, const CommandLineSyntax& syntax);

}  // namespace vcl
