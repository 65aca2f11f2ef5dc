// The command line of every program, read in one place from one table of
// options. The words a program gives a meaning of its own (farspcfg's "-R",
// revolve's loop count and "/S") are left in `rest`, in order, for the
// program's own rules.
//
//   int main(int argc, char** argv) {
//     comkit::CommandLine cl = comkit::parse_command_line(comkit::Program::Door, argc, argv);
//     if (auto code = comkit::answer_command_line(cl)) return *code;  // --help, --version, errors
//     ...  // cl.session, cl.dropfile, cl.node, ...
//   }
//
// A new option is one more row of option_table() (command_line.cpp): its
// names, the programs that take it, its help line, and the function that
// checks its value and stores it in CommandLine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/line.h"

namespace comkit {

enum class Program : unsigned { Door = 1, Daily = 2, Setup = 4, Revolve = 8 };

// The exit code of a command line that is wrong (an unknown option, a bad
// value): the usage error of the sysexits convention, apart from every code
// the programs end a run with.
inline constexpr int kUsageError = 64;

// The programs' version, as the door's title shows it.
inline constexpr std::string_view kVersion = "2.10";

struct CommandLine {
  Program program = Program::Door;
  SessionOptions session;    // --stdio, --socket FD, --telnet, --utf8
  bool line_chosen = false;  // --stdio or --socket: the line is not the drop file's to choose
  std::string dropfile;      // -D PATH: a drop file or a directory holding one
  int node = 0;              // -N NUM; 0 when not given
  std::string log_file;      // --log FILE
  bool quiet = false;        // --quiet
  std::optional<int> wait_seconds;  // --wait SECONDS
  bool help = false;
  bool version = false;
  // Options of one program alone (farspcfg's settings), by long name
  // without the dashes, their values checked.
  std::map<std::string, std::string, std::less<>> settings;
  std::vector<std::string> rest;  // the words left for the program's own rules
  std::string error;              // what is wrong with the command line; empty when nothing

  // A setting's value as a number (checked when it was read).
  std::optional<int64_t> number(std::string_view key) const;
  std::optional<std::string> text(std::string_view key) const;
};

struct OptionSpec {
  std::string_view short_name;  // "-D", or empty
  std::string_view long_name;   // "--dropfile"
  std::string_view value_name;  // "PATH"; empty for an option without a value
  unsigned programs;            // the Program bits of the programs that take it
  std::string_view help;        // one line for --help
  // Checks the value and stores it; returns what is wrong with it, or empty.
  std::string (*apply)(CommandLine& cl, std::string_view value);
};

// Every option of every program.
std::span<const OptionSpec> option_table();

// "farspan", "fsdaily", "farspcfg", "revolve".
std::string_view program_name(Program program);

// Reads the arguments (argv[0] is the program's own name and is skipped).
// Options may be given as "--name VALUE" or "--name=VALUE", short ones as
// "-D VALUE" or "-DVALUE"; "--" ends the options. An option another program
// takes, an unknown "--" option, and for the door and fsdaily any other
// word, is an error. --help and --version win over everything else.
CommandLine parse_command_line(Program program, int argc, const char* const* argv);

// The text of --help and of --version.
std::string usage_text(Program program);
std::string version_text(Program program);

// What a program does with a command line before anything else: --help and
// --version print on standard output and give 0; an error prints one line
// on standard error and gives kUsageError; the --log file is opened (one
// that cannot be is an error too). nullopt: go on with the run.
std::optional<int> answer_command_line(CommandLine& cl);

}  // namespace comkit
