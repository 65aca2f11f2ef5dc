/*
 * Builds what the test programs share: scratch directories, child runs and a small set of game
 * records. run_program forks, lets exec_child set up the child, then feeds input and collects both
 * outputs in one poll loop until they end or the deadline passes. The universe routines work in
 * steps: mini_universe fills the records in memory, make_captain changes one of them, and
 * write_universe encodes them into a directory with a matching configuration. Nothing reaches the
 * disk before that last step, so changes to the records belong before it.
 */
#include "tests/support/support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "comkit/atomic_file.h"
#include "globals/tables.h"

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/farspan-test-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  // The stream closes at the end of the function, so the bytes have been handed to the system
  // before a program is started on the file.
  std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream f(file(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TempDir::exists(const std::string& name) const { return fs::exists(file(name)); }

long TempDir::size(const std::string& name) const {
  std::error_code ec;
  auto n = fs::file_size(file(name), ec);
  return ec ? -1 : static_cast<long>(n);
}

std::vector<std::string> temporary_files(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (comkit::temp_owner(e.path().filename().string())) out.push_back(e.path().filename().string());
  // directory_iterator gives entries in no fixed order; sorting lets a test compare the whole
  // list.
  std::sort(out.begin(), out.end());
  return out;
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) throw std::runtime_error("getcwd failed");
  // Saved before the change, as an absolute path, so the way back does not depend on where the
  // test has moved since.
  previous_ = buf;
  if (::chdir(dir.c_str()) != 0) throw std::runtime_error("cannot enter " + dir);
}

ScopedChdir::~ScopedChdir() {
  // A failure is left for the next directory change to report: a destructor
  // has nowhere to say it.
  (void)!::chdir(previous_.c_str());
}

std::string program_path(const std::string& program) {
  if (!program.empty() && program[0] == '/') return program;  // an installed program
  return std::string(FARSPAN_BIN_DIR) + "/" + program;
}

void exec_child(const std::string& path, const std::string& dir, const RunOptions& options, const int in[2],
                const int out[2], const int err[2]) {
  ::dup2(in[0], 0);
  ::dup2(out[1], 1);
  ::dup2(err[1], 2);
  // The copies at 0, 1 and 2 remain. If the child kept in[1], it would hold its own standard input
  // open and never see the end of it.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
  // _exit skips the exit handlers and the stdio buffers copied from the test process, which would
  // otherwise run or be flushed twice. 127 is also the code when execv fails.
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  ::unsetenv("FARSPAN_NODELAY");
  ::unsetenv("FARSPAN_SEED");
  ::unsetenv("FARSPAN_NOW");
  ::unsetenv("FARSPAN_CLOCK_RATE");
  ::setenv("LANG", "C", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_CTYPE");
  if (options.nodelay) ::setenv("FARSPAN_NODELAY", "1", 1);
  // Applied last, so a test's own values win over the settings above, LANG and FARSPAN_NODELAY
  // included.
  for (const auto& [k, v] : options.env) ::setenv(k.c_str(), v.c_str(), 1);
  // The pointers refer to strings owned by path and options, which stay alive until execv replaces
  // the process; execv needs the null at the end.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}

RunResult run_program(const std::string& program, const std::string& dir, const RunOptions& options) {
  int in[2], out[2], err[2];
  if (::pipe(in) || ::pipe(out) || ::pipe(err)) throw std::runtime_error("pipe failed");
  std::string path = program_path(program);
  pid_t pid = ::fork();
  if (pid == 0) exec_child(path, dir, options, in, out, err);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);

  RunResult r;
  size_t written = 0;
  int in_fd = in[1];
  // With no input the pipe is closed at once and the program reads end of input. Otherwise the
  // descriptor is made non-blocking: a blocking write could stall here while the program itself is
  // stuck on a full output pipe that nobody reads.
  if (options.input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  } else {
    ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  bool out_open = true, err_open = true;
  bool timed_out = false;
  // The loop ends when both outputs are closed, even if some input was never taken.
  while (out_open || err_open) {
    std::vector<pollfd> fds;
    if (out_open) fds.push_back({out[0], POLLIN, 0});
    if (err_open) fds.push_back({err[0], POLLIN, 0});
    if (in_fd >= 0) fds.push_back({in_fd, POLLOUT, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    // An interrupted poll goes round again, and the time left is worked out anew from the fixed
    // deadline, so interruptions do not extend the run.
    if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) continue;
    for (auto& p : fds) {
      if (!p.revents) continue;
      if (p.fd == in_fd) {
        ssize_t n = ::write(in_fd, options.input.data() + written, options.input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // A write may take only part of the input: if 65536 of 100000 bytes go in, the next turn
        // sends the remaining 34464 from that offset. A program that closed its input makes the
        // write fail, SIGPIPE being ignored, and the rest is dropped.
        if (n < 0 || written == options.input.size()) {
          ::close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t n = ::read(p.fd, buf, sizeof buf);
      if (n <= 0) {
        if (p.fd == out[0]) out_open = false;
        if (p.fd == err[0]) err_open = false;
      } else {
        (p.fd == out[0] ? r.out : r.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  // Killed before the waitpid below, which would otherwise wait for a program that is still
  // running.
  if (timed_out) ::kill(pid, SIGKILL);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exit_code = (!timed_out && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string source_file(const std::string& name) {
  FILE* f = std::fopen((std::string(FARSPAN_SOURCE_DIR) + "/" + name).c_str(), "rb");
  std::string out;
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// Twelve lines, each ended by CR LF; with the default arguments the last three are 1, 10 and 60.
std::string dorinfo(const std::string& first, const std::string& last, const std::string& port, int security,
                    int minutes, const std::string& graphics) {
  const std::string lines[] = {"TEST BBS", "SYSOP", "PERSON", port, "38400 BAUD,N,8,1", " 0", first, last,
                               "SPRINGFIELD, USA", graphics, std::to_string(security), std::to_string(minutes)};
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

MiniUniverse mini_universe() {
  using namespace globals;
  MiniUniverse u;
  const std::string spaces35(35, ' ');
  // Records are pushed in order from 0, so a record's index in the vector is its number; special
  // and make_captain rely on this.
  for (int n = 0; n <= 101; ++n) {
    PLAYREC p = blank_player();
    p.LASTPLAY = "00/00/00";
    p.TEAM = -1;
    p.TEAMNAME = std::string(30, ' ');
    u.players.push_back(p);
  }
  auto special = [&](int n, const std::string& name, uint16_t x, uint16_t y) {
    PLAYREC& p = u.players[static_cast<size_t>(n)];
    p.NAME = name;
    p.ALIAS = name;
    p.XLOC = x;
    p.YLOC = y;
    p.TURNS = 50;
    p.ENGINETYPE = 9;
    p.WEAPONTYPE = 7;
    p.RACE = n == 2 ? 1 : 0;
  };
  special(0, "SYSTEM RECORD", 900, 900);
  special(1, "Acme Humanities", 500, 500);
  special(2, "MALACHI", 950, 950);
  for (int n = 0; n <= MAXPLANET; ++n) {
    PLANETREC pl;
    pl.NAME = "PLANET " + std::to_string(n);
    // Types run 1, 2, 3 in turn, and the last planet alone gets type 4.
    pl.PTYPE = static_cast<uint8_t>(n == MAXPLANET ? 4 : 1 + n % 3);
    // The remainder keeps both coordinates within 0 to 1000. Planet 351, for example, has 702 and
    // 1060, which becomes 702/59.
    pl.XLOC = static_cast<uint16_t>((n * 2) % 1001);
    pl.YLOC = static_cast<uint16_t>((n * 3 + 7) % 1001);
    // Planets 0 to 149 get control 1 and race 0, 150 to 175 control 2 and race 1, and the rest
    // control 0 with race 11, one past the last race record made below.
    pl.CONTROL = static_cast<uint8_t>(n < 150 ? 1 : n < 176 ? 2 : 0);
    pl.RACE = static_cast<uint8_t>(pl.CONTROL == 0 ? 11 : pl.CONTROL == 2 ? 1 : 0);
    pl.POPULATION = Real6(1000);
    pl.TROOPS = Real6(100);
    pl.GROWTH = 50;
    for (int c = 0; c < 14; ++c) {
      pl.COMMODITIES[static_cast<size_t>(c)] = 100;
      // Prices rise with the index, from 10 to 23, so a mixed-up commodity shows in a test.
      pl.PRICELIST[static_cast<size_t>(c)] = 10 + c;
    }
    u.planets.push_back(pl);
  }
  for (int r = 0; r <= 10; ++r) {
    RACEREC rr;
    rr.NAME = std::string(RACELIST[static_cast<size_t>(r)]);
    rr.RELATION.fill(50);
    u.races.push_back(rr);
  }
  return u;
}

globals::PLAYREC& make_captain(MiniUniverse& u, int n, const std::string& alias) {
  // at throws for a number outside the universe. The reference returned points into u.players and
  // holds only while that vector is not resized.
  globals::PLAYREC& p = u.players.at(static_cast<size_t>(n));
  p.NAME = "JOHN SMITH";
  p.ALIAS = alias;
  p.LASTPLAY = "2/28/24";
  p.XLOC = 10;
  p.YLOC = 20;
  p.TURNS = 30;
  p.MONEY = 1234;
  p.CRUISERS = 100;
  p.FREIGHTERS = 1;
  p.ENGINETYPE = 1;
  p.ENG_EFFECT = 100;
  p.WEAPON_EFFECT = 100;
  p.RACE = 3;
  return p;
}

void write_universe(const TempDir& dir, const MiniUniverse& u) {
  // encode_all joins the records without a header or separator, so the order in each vector is the
  // order in the file.
  dir.write("PLAYERS.DAT", encode_all(u.players));
  dir.write("PLANET.DAT", encode_all(u.planets));
  dir.write("RACE.SYS", encode_all(u.races));
  write_config(dir, dir.path());
}

void write_config(const TempDir& dir, const std::string& datapath, int bbstype) {
  globals::CONFIGREC c;
  c.DATAPATH = datapath;
  c.BBSTYPE = static_cast<int16_t>(bbstype);
  c.BBS = "QBBS";
  // A single record is wrapped in a vector so that encode_all can serve here too.
  dir.write("FARSPAN.CFG", encode_all(std::vector<globals::CONFIGREC>{c}));
}

}  // namespace testing_support
