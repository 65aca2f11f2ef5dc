// The few operating-system services the programs need, served the same way
// for every program: ending the program from deep inside, the clock, pauses,
// the random generator and file names matched without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/atomic_file.h"

namespace comkit {

// The exit codes the unit ends a program with. The layers above add their
// own (globals::kDataMissing, utility::kGameOver); the game door names them
// all together in its ExitCode.
inline constexpr int kNormal = 0;
inline constexpr int kCarrierLost = 1;   // the caller's line dropped, a hang-up, input ended
inline constexpr int kTimeLimit = 2;     // the caller's minutes ran out
inline constexpr int kInactive = 3;      // the caller left no key for too long
inline constexpr int kNoDropFile = 5;    // GETDORINFO found no drop file
inline constexpr int kBadDirectory = 6;  // the BBS directory cannot be entered

// The run-time error numbers, as the exit handlers report them (the classic
// numbers, so that a sysop's notes about them still hold).
inline constexpr int kFileNotFound = 2;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kDivisionByZero = 200;
inline constexpr int kRangeError = 201;
inline constexpr int kOutOfMemory = 203;
inline constexpr int kFloatOverflow = 205;
inline constexpr int kOtherFailure = 217;

// Thrown to end the program with an exit code; main() catches it and runs the
// program's exit handler. Carrier loss, time-outs and deaths all travel this way.
struct ProgramExit {
  int code;
};

// An input/output failure that the programs do not handle themselves. It ends
// the program through the exit handler's run-time error report; `code` is the
// run-time error number (kReadError, kWriteError, ...).
struct RunTimeError : std::runtime_error {
  int code;
  RunTimeError(int c, const std::string& what) : std::runtime_error(what), code(c) {}
};

[[noreturn]] inline void HALT(int code) { throw ProgramExit{code}; }

struct DateTime {
  int year = 1990, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int day_of_week = 1;  // 0 Sunday .. 6 Saturday
};

// A date and time as seconds of the programs' clock (which knows no time
// zone): the form FARSPAN_NOW is read into.
int64_t clock_seconds(int year, int month, int day, int hour, int minute, int second);

// The test hooks, read once from the environment.
struct Hooks {
  bool nodelay = false;               // FARSPAN_NODELAY=1
  std::optional<uint32_t> seed;       // FARSPAN_SEED=N
  std::optional<int64_t> start_time;  // FARSPAN_NOW, as seconds since the epoch (local)
  double clock_rate = 1.0;            // FARSPAN_CLOCK_RATE=K
  static Hooks from_environment();
};

// Wall clock, optionally started at a fixed moment and running faster.
class Clock {
 public:
  explicit Clock(const Hooks& hooks = Hooks{});
  DateTime now() const;
  // Milliseconds of real time until the clock's next minute boundary.
  int ms_to_next_minute() const;
  // Sleeps ms milliseconds of game time, unless pauses are switched off.
  void delay(int ms) const;
  bool nodelay() const { return nodelay_; }

 private:
  int64_t game_ms() const;  // game time in ms since the epoch
  bool nodelay_;
  double rate_;
  std::optional<int64_t> start_ms_;
  int64_t real_start_ms_;
};

// The random generator: a 32-bit linear congruential sequence, as the
// programs have always drawn. random(n) is uniform on 0..n-1.
class Rng {
 public:
  explicit Rng(const Hooks& hooks = Hooks{});
  // Re-seeds from the clock's time of day, unless a fixed seed was given.
  // The clock moves on only every hundredth of a second: a re-seed within
  // the tick of the last one continues the running sequence instead of
  // starting it again, so records drawn one after another in one tick do
  // not all come out the same. Every draw stays uniform.
  void randomize(const Clock& clock);
  void set_seed(uint32_t seed) { seed_ = seed; }
  uint32_t seed() const { return seed_; }
  // 0..n-1; 0 when n is 0.
  uint32_t random(uint32_t n);
  // A real in [0, 1).
  double random_real();

 private:
  void step() { seed_ = seed_ * 134775813u + 1u; }
  uint32_t seed_ = 0;
  bool fixed_ = false;
  std::optional<uint32_t> last_clock_seed_;
};

// Files are named as on DOS: "Planets.ASC" and "planets.asc" are one file.
// Returns the path of an existing entry whose name matches `name` without
// regard to case (directory parts of `name` are matched the same way); when
// none exists, `name` itself, so that a new file gets the name given.
std::string resolve_path(std::string_view name);
// A name holding a NUL byte (from a damaged record) names no file at all.
bool names_no_file(std::string_view name);
bool file_exists(std::string_view name);
// Deletes the file if it exists; true when something was deleted.
bool delete_file(std::string_view name);

// Creates the file `name` holding `first` when it does not exist, in one
// step: the file appears with those bytes or not at all, so that of several
// programs creating it at the same moment one writes them, and nothing is
// written into it before them. True when this call created it.
bool create_holding(std::string_view name, std::string_view first);
// Appends `text` in one write to the file `name` (created when missing)
// under a lock of the whole file, into the file that bears the name then:
// one taken away meanwhile by consume_front is made anew, so nothing is
// written into a file already deleted.
void append_to_file(std::string_view name, std::string_view text);
// Takes the first `bytes` bytes of the file away, under the same lock: the
// file is deleted when nothing was added behind them (they were all it
// held), otherwise what was added stays, alone. For a file shown and then
// done with while other programs may append to it.
void consume_front(std::string_view name, uint64_t bytes);
// The size of a file in bytes; nullopt when it does not exist.
std::optional<uint64_t> file_size(std::string_view name);

// Turns a DOS-style directory ("C:\QUICKBBS\FARSPAN\") into a Linux one: both
// separators are accepted and a drive prefix X: names the directory in
// FARSPAN_DRIVE_X (dropped when that is unset).
std::string dos_to_linux_path(std::string_view path);

// Reads a whole text file into lines, accepting CR LF or LF line ends (a
// lone CR ends a line too). nullopt when the file cannot be opened.
std::optional<std::vector<std::string>> read_text_lines(std::string_view name);

// Where a data file the game ships with (PL_NAME.SYS, PLAYERS.DOC) is looked
// for, in order: the game directory (the current one), then the shared data
// of the installation: beside the program (so a moved installation still
// finds it), then where it was installed to.
std::vector<std::string> shipped_file_candidates(std::string_view name);
// The first of those that exists; nullopt when none does.
std::optional<std::string> find_shipped_file(std::string_view name);

// A text file written in whole pieces; lines end with CR LF, which the caller
// puts in the text. Failures throw RunTimeError (101 write, 2 not found).
//
// A file made by create() replaces the old one only when it is closed (or
// goes out of scope other than by an exception): until then it is written
// under a temporary name, so a program ended half-way leaves the old file.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;

  static TextFile create(std::string_view name);       // a new file in place of any old one
  static TextFile open_append(std::string_view name);  // creates when missing
  bool is_open() const { return fd_ >= 0; }
  void write(std::string_view bytes);

  void write_line(std::string_view text) { write(text); write("\r\n"); }
  // Closes the file; a new file made by create() takes the old one's place
  // now (a failure to do so throws, leaving the old file).
  void close();

 private:
  static TextFile open_with(std::string_view name, int flags, std::string_view failure);
  void release();
  int fd_ = -1;
  std::string name_;
  Replacement replacing_;
  int unwinding_at_ = 0;  // exceptions in flight when create() made the file
};

}  // namespace comkit
