// The command line, read by the program's description of it (CommandLineParser.h)
// with Qt's parser, so that the help's layout and the words for a wrong
// option are the ones Qt programs give.
#include "CommandLineParser.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace vcl {

namespace {

// The bytes of the argument as the shell gave them: a file name need not be
// valid in the locale's encoding, and only the bytes name the file.
std::string RawArgument(int argc, char** argv, const QString& decoded) {
  for (int i = argc - 1; i >= 1; --i)
    if (QString::fromLocal8Bit(argv[i]) == decoded) return argv[i];
  return decoded.toStdString();
}

QStringList Names(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  return list;
}

}  // namespace

ParsedCommandLine ReadCommandLine(int argc, char** argv, const CommandLineSyntax& syntax) {
  // The parser's help text asks the core application for the program's
  // name; this one lives only while the line is read, so nothing here needs
  // a display.
  static int coreArgc = 1;
  static std::string coreName;
  static char* coreArgv[] = {nullptr, nullptr};
  std::optional<QCoreApplication> core;
  if (!QCoreApplication::instance()) {
    coreName = syntax.program;
    coreArgv[0] = coreName.data();
    core.emplace(coreArgc, coreArgv);
  }

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromStdString(syntax.description));
  std::vector<QCommandLineOption> options;
  options.reserve(syntax.options.size());
  for (const CommandLineOption& option : syntax.options) {
    options.emplace_back(Names(option.names), QString::fromStdString(option.description));
    parser.addOption(options.back());
  }
  for (const CommandLineArgument& argument : syntax.arguments)
    parser.addPositionalArgument(QString::fromStdString(argument.name),
                                 QString::fromStdString(argument.description),
                                 QString::fromStdString(argument.syntax));

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (arguments.isEmpty()) arguments << QString::fromStdString(syntax.program);

  ParsedCommandLine parsed;
  QString help = parser.helpText();
  help.replace(QRegularExpression(QStringLiteral(" +\n")), QStringLiteral("\n"));
  parsed.help = help.toLocal8Bit().toStdString();
  if (!parser.parse(arguments)) {
    parsed.error = parser.errorText().toLocal8Bit().toStdString();
    return parsed;
  }
  for (const QCommandLineOption& option : options) parsed.given.push_back(parser.isSet(option));
  for (const QString& argument : parser.positionalArguments())
    parsed.arguments.push_back(RawArgument(argc, argv, argument));
  return parsed;
}

}  // namespace vcl
