// The maintenance programs killed at every one of their writes, renames and
// unlinks in turn (strace's fault injection), and run on a disk that fills
// up: each time the game is exactly the one before the run or the one after
// a clean run, once the next start has settled what the killed program left;
// a run that had not got through is simply run again and gives the clean
// run's game; and a caller can play afterwards. And damaged files, refused
// alike by every program that needs them, before anything is written.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "globals/context.h"
#include "globals/lock.h"
#include "globals/records.h"
#include "tests/support/support.h"
#include "utility/maintenance.h"

namespace {

using globals::LOTOREC;
using globals::PLAYREC;
using globals::TREC;
using testing_support::encode_all;
using testing_support::TempDir;

// The files of a game directory, FS_SYSOP.ASC aside (the log gets the
// settling's own lines, looked at on their own).
using Snapshot = std::map<std::string, std::string>;

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

Snapshot snapshot(const std::string& dir) {
  Snapshot s;
  for (const std::string& n : entries(dir)) {
    // The lock files are no part of the game's state.
    if (n == "FS_SYSOP.ASC" || n == globals::kLockFileName || n == globals::kMarkerFileName) continue;
    struct stat st;
    const std::string path = dir + "/" + n;
    if (::lstat(path.c_str(), &st) != 0) continue;
    s[n] = S_ISREG(st.st_mode) ? slurp(path) : std::string("<not a file>");
  }
  return s;
}

std::string differences(const Snapshot& a, const Snapshot& b) {
  std::string out;
  for (const auto& [n, bytes] : a)
    if (!b.count(n) || b.at(n) != bytes) out += " " + n;
  for (const auto& [n, bytes] : b)
    if (!a.count(n)) out += " +" + n;
  return out;
}

void copy_dir(const std::string& from, const std::string& to) {
  for (const std::string& n : entries(to)) std::remove((to + "/" + n).c_str());
  for (const std::string& n : entries(from)) {
    std::ofstream f(to + "/" + n, std::ios::binary);
    f << slurp(from + "/" + n);
  }
}

struct Spawned {
  int code = -1;    // exit code, or -1
  int signal = 0;   // the signal that ended it
};

// Runs argv in dir with only the given environment; nothing read, nothing
// kept of the output. The child does nothing before exec but what is safe
// after fork.
Spawned spawn(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env) {
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Spawned s;
  if (WIFEXITED(status)) s.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) s.signal = WTERMSIG(status);
  return s;
}

const std::vector<std::string> kHooks = {
    "PATH=/usr/bin:/bin", "LANG=C", "FARSPAN_NODELAY=1", "FARSPAN_SEED=4242",
    "FARSPAN_NOW=2025-06-02 00:05:00",
    "FARSPAN_CLOCK_RATE=0.000001",  // the clock stands: reports are dated alike
    // A sanitizer build's leak check cannot run under strace, and says so
    // by failing; it runs in every other test.
    "ASAN_OPTIONS=detect_leaks=0",
};

// The system calls a kill is tried at: every write, rename and unlink, and
// the making of the staged view.
const std::vector<std::string> kKillAt = {"write",  "pwrite64", "rename", "renameat", "renameat2",
                                          "unlink", "unlinkat", "linkat", "mkdirat"};

std::string strace_path() {
  for (const char* p : {"/usr/bin/strace", "/bin/strace"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

// A game where the night meets every kind of file: a dead team leader whose
// member is promoted, winning lottery tickets, event files, old logs and
// sales; a message base, mines and debris the reset deletes or rewrites.
// Most planets are uncontrolled, which keeps the number of writes small.
void write_game(const TempDir& dir) {
  auto u = testing_support::mini_universe();
  for (int n = 0; n < static_cast<int>(u.planets.size()); ++n) {
    auto& p = u.planets[static_cast<size_t>(n)];
    const bool kept = n < 8 || (n >= 150 && n < 156) || n == 200 || n == 201;
    if (!kept) p.CONTROL = 0;
  }
  auto captain = [&](int n, const std::string& name, const std::string& alias) -> PLAYREC& {
    PLAYREC& p = u.players[static_cast<size_t>(n)];
    p.NAME = name;
    p.ALIAS = alias;
    p.TURNS = 30;
    p.MONEY = 5000;
    p.TEAM = 0;
    p.LASTPLAY = "6/1/25";
    return p;
  };
  captain(3, "JOHN SMITH", "ZED");
  PLAYREC& dead = captain(4, "DEAD MAN", "GONER");
  dead.DEAD = true;
  dead.TEAM = 1;
  dead.TEAMLEADER = 4;
  PLAYREC& member = captain(5, "SOME ONE", "MEMBER");
  member.TEAM = 1;
  member.TEAMLEADER = 4;
  captain(6, "OTHER ONE", "OTHER").TICKETS = 2;
  u.planets[200].CONTROL = 6;
  u.planets[201].CONTROL = 4;
  testing_support::write_universe(dir, u);

  globals::CONFIGREC c;
  c.DATAPATH = ".";
  c.BBSTYPE = 1;
  c.BBS = "QBBS";
  dir.write("FARSPAN.CFG", encode_all(std::vector<globals::CONFIGREC>{c}));
  dir.write("FARSPAN.DEF", encode_all(std::vector<globals::DFLTREC>{globals::DFLTREC{}}));
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JOHN", "SMITH", "COM0", 10, 60, "1"));
  TREC t;
  t.NAME = "THE TEAM";
  t.PLYRS = {4, 5};
  t.LEADER = 4;
  t.ACTIVE = true;
  dir.write("TEAM.DAT", encode_all(std::vector<TREC>{t}));
  LOTOREC win;
  win.OWNER = 6;
  for (int x = 0; x < 24; ++x) win.NUMBERS[static_cast<size_t>(x)] = true;
  win.ACTIVE = true;
  LOTOREC lose = win;
  lose.NUMBERS.fill(false);
  dir.write("LOTTERY.DAT", encode_all(std::vector<LOTOREC>{win, lose, lose}));
  dir.write("PLAYERS.6", "An old notice\r\n");
  dir.write("FSNEWS.ASC", "old news\r\n");
  dir.write("FS_SYSOP.ASC", "old log\r\n");
  dir.write("SALES.ASC", "old sales\r\n");
  dir.write("MSGHDR.DAT", std::string(40, 'h'));
  dir.write("MSGINDEX.DAT", std::string(40, 'i'));
  dir.write("MSGTEXT.DAT", std::string(400, 't'));
  dir.write("MINED.DAT", std::string(5, '\0'));
  dir.write("PL_NAME.SYS", slurp(std::string(FARSPAN_SOURCE_DIR) + "/data/PL_NAME.SYS"));
}

struct Program {
  std::string name;               // as it names its staged run
  std::vector<std::string> argv;  // after the program's path
  std::string caller_keys;        // a call afterwards: log in, quit
};

const Program kFsdaily{"fsdaily", {}, "          Q"};
const Program kRevolve{"revolve", {"1"}, "          Q"};
// After a reset the caller is new: an alias first.
const Program kReset{"farspcfg", {"-R"}, "ZED\r          Q"};

std::vector<std::string> command(const Program& p) {
  std::vector<std::string> argv = {testing_support::program_path(p.name)};
  argv.insert(argv.end(), p.argv.begin(), p.argv.end());
  return argv;
}

// The next start of any program, as the programs do it.
void settle(const std::string& dir) {
  testing_support::ScopedChdir cd(dir);
  comkit::Hooks hooks;
  hooks.nodelay = true;
  hooks.seed = 1;
  hooks.start_time = comkit::clock_seconds(2025, 6, 2, 9, 0, 0);
  hooks.clock_rate = 0.000001;
  globals::Context ctx(hooks);
  utility::settle_at_start(ctx, 0);
}

class CrashSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    strace_ = strace_path();
    if (strace_.empty() || spawn({strace_, "-o", "/dev/null", "/bin/true"}, "/", kHooks).code != 0)
      GTEST_SKIP() << "strace cannot trace here (scripts/deps.sh installs it)";
    write_game(seed_);
  }

  // The game before and after one clean run, and how many of each system
  // call the run makes.
  void reference(const Program& p) {
    before_ = snapshot(seed_.path());
    TempDir clean;
    copy_dir(seed_.path(), clean.path());
    std::string trace = clean.path() + "/../" + "trace-" + std::to_string(::getpid()) + ".txt";
    std::string calls = "openat";
    for (const auto& c : kKillAt) calls += "," + c;
    std::vector<std::string> argv = {strace_, "-o", trace, "-e", "trace=" + calls};
    for (const auto& a : command(p)) argv.push_back(a);
    ASSERT_EQ(spawn(argv, clean.path(), kHooks).code, 0);
    counts_.clear();
    startup_writes_ = -1;
    std::ifstream t(trace);
    for (std::string line; std::getline(t, line);) {
      const size_t paren = line.find('(');
      if (paren == std::string::npos || line.compare(0, 3, "+++") == 0) continue;
      const std::string call = line.substr(0, paren);
      // The program's own work begins with the first file it opens by a
      // bare name: the loader's and runtime's writes come before.
      if (call == "openat" && startup_writes_ < 0 && line.find("AT_FDCWD, \"/") == std::string::npos)
        startup_writes_ = counts_["write"];
      ++counts_[call];
    }
    std::remove(trace.c_str());
    after_ = snapshot(clean.path());
    ASSERT_NE(before_, after_);
  }

  // One kill point, in a fresh copy of the game; "" when all held, else
  // what went wrong. `state` says which game the kill left.
  std::string kill_at(const Program& p, const std::string& call, int n, char& state) {
    TempDir work;
    copy_dir(seed_.path(), work.path());
    std::vector<std::string> argv = {strace_, "-o", "/dev/null", "-e", "trace=" + call,
                                     "-e", "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)};
    for (const auto& a : command(p)) argv.push_back(a);
    const Spawned run = spawn(argv, work.path(), kHooks);
    const std::string where = p.name + " killed at " + call + " #" + std::to_string(n) + ":";
    if (run.signal != SIGKILL && run.code != 128 + SIGKILL) return where + " not killed";
    const bool staged = work.exists("FARSPAN.NEW");
    settle(work.path());
    if (work.exists("FARSPAN.NEW")) return where + " FARSPAN.NEW left after the next start";
    if (staged) {
      const std::string log = work.read("FS_SYSOP.ASC");
      const std::string stamp = "\r\n   06/02/2025 @ 09:00:00 ";
      if (log.find(stamp + "An interrupted " + p.name + " run had") == std::string::npos &&
          log.find(stamp + "Removed FARSPAN.NEW, which held nothing left to do.") == std::string::npos)
        return where + " settled without a line in the sysop log";
    }
    const Snapshot got = snapshot(work.path());
    if (got == after_) {
      state = 'A';
    } else if (got == before_) {
      state = 'B';
      // Not got through: run again, it gives the clean run's game.
      const Spawned again = spawn(command(p), work.path(), kHooks);
      if (again.code != 0) return where + " the run again ended with " + std::to_string(again.code);
      const Snapshot redone = snapshot(work.path());
      if (redone != after_) return where + " the run again differs from a clean run in" + differences(after_, redone);
    } else {
      return where + " neither the game before nor after; differs from after in" + differences(after_, got) +
             ", from before in" + differences(before_, got);
    }
    testing_support::RunOptions caller;
    caller.args = {"--stdio"};
    caller.input = p.caller_keys;
    caller.env = {{"FARSPAN_SEED", "5"}, {"FARSPAN_NOW", "2025-06-02 09:00:00"}};
    const auto door = testing_support::run_program("farspan", work.path(), caller);
    if (door.exit_code != 0) return where + " the call afterwards ended with " + std::to_string(door.exit_code);
    return {};
  }

  // Every kill point of the program, shared out among worker processes
  // (each works in directories of its own); the failures, one per line.
  void sweep(const Program& p) {
    reference(p);
    if (HasFatalFailure()) return;
    std::vector<std::pair<std::string, int>> points;
    for (const auto& call : kKillAt)
      for (int n = 1; n <= counts_[call]; ++n) points.emplace_back(call, n);
    ASSERT_GT(points.size(), 50u);
    const int workers = static_cast<int>(std::clamp<long>(::sysconf(_SC_NPROCESSORS_ONLN), 1, 12));
    std::vector<std::pair<pid_t, int>> children;
    for (int w = 0; w < workers; ++w) {
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        for (size_t i = static_cast<size_t>(w); i < points.size(); i += static_cast<size_t>(workers)) {
          char state = '?';
          const std::string failure = kill_at(p, points[i].first, points[i].second, state);
          report += failure.empty() ? std::string(1, state) + "\n" : "FAIL " + failure + "\n";
        }
        for (size_t done = 0; done < report.size();) {
          ssize_t k = ::write(fds[1], report.data() + done, report.size() - done);
          if (k <= 0) break;
          done += static_cast<size_t>(k);
        }
        ::_exit(0);
      }
      ::close(fds[1]);
      children.emplace_back(pid, fds[0]);
    }
    int before = 0, after = 0, failures = 0;
    for (auto [pid, fd] : children) {
      std::string report;
      char buf[4096];
      for (ssize_t k; (k = ::read(fd, buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(k));
      ::close(fd);
      ::waitpid(pid, nullptr, 0);
      std::istringstream lines(report);
      for (std::string line; std::getline(lines, line);) {
        if (line == "B") ++before;
        else if (line == "A") ++after;
        else if (++failures <= 20) ADD_FAILURE() << line;
      }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(before + after + failures, static_cast<int>(points.size()));
    // Kills early leave the game before the run, kills late the game after.
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    std::printf("%s: %zu kill points, %d left the game before the run, %d after it\n", p.name.c_str(),
                points.size(), before, after);
  }

  // The disk full from write #n on (strace makes every write from then on
  // fail with ENOSPC): the run fails and leaves the game as it was, or had
  // already switched it in and gives the game after the run.
  void fill_disk(const Program& p) {
    reference(p);
    if (HasFatalFailure()) return;
    int failed = 0;
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer runtime writes to a pipe of its own (at the start, for
    // each thread) and stops the program when that fails, which no full
    // disk does: there the records' writes alone are made to fail.
    const std::vector<std::string> failing = {"pwrite64"};
#else
    const std::vector<std::string> failing = {"write", "pwrite64"};
#endif
    for (const std::string& call : failing) {
      const int total = counts_[call];
      ASSERT_GT(total, 0) << call;
      const int first = call == "write" ? std::max(startup_writes_, 0) + 1 : 1;
      for (int n = first; n <= total; n += std::max(1, total / 12)) {
        TempDir work;
        copy_dir(seed_.path(), work.path());
        std::vector<std::string> argv = {strace_, "-o", "/dev/null", "-e", "trace=" + call,
                                         "-e", "inject=" + call + ":error=ENOSPC:when=" + std::to_string(n) + "+"};
        for (const auto& a : command(p)) argv.push_back(a);
        const Spawned run = spawn(argv, work.path(), kHooks);
        const Snapshot got = snapshot(work.path());
        const std::string where = p.name + " with the disk full from " + call + " #" + std::to_string(n);
        EXPECT_FALSE(work.exists("FARSPAN.NEW")) << where;
        if (run.code == 0) {
          EXPECT_EQ(got, after_) << where << ": ended well but differs in" << differences(after_, got);
          continue;
        }
        ++failed;
        EXPECT_NE(run.code, -1) << where;
        EXPECT_EQ(got, before_) << where << ": differs from the game before in" << differences(before_, got);
        EXPECT_EQ(work.read("FS_SYSOP.ASC"), "old log\r\n") << where;
        // With room again, the run gives the clean run's game.
        EXPECT_EQ(spawn(command(p), work.path(), kHooks).code, 0) << where;
        EXPECT_EQ(snapshot(work.path()), after_) << where;
      }
    }
    EXPECT_GT(failed, 5);
  }

  std::string strace_;
  TempDir seed_;
  Snapshot before_, after_;
  std::map<std::string, int> counts_;
  int startup_writes_ = 0;  // writes before the program's own work begins
};

TEST_F(CrashSweep, NightlyRun) { sweep(kFsdaily); }
TEST_F(CrashSweep, PlanetMotion) { sweep(kRevolve); }
TEST_F(CrashSweep, UniverseReset) { sweep(kReset); }

TEST_F(CrashSweep, NightlyRunOnAFullDisk) { fill_disk(kFsdaily); }
TEST_F(CrashSweep, PlanetMotionOnAFullDisk) { fill_disk(kRevolve); }
TEST_F(CrashSweep, UniverseResetOnAFullDisk) { fill_disk(kReset); }

// A real file system that fills up: a small tmpfs with room for the game but
// not for the night's copies of it. Only where this process may mount one.
TEST(FullDisk, TheNightOnASmallFileSystemLeavesTheGameAsItWas) {
  TempDir mount_point;
  if (spawn({"/bin/mount", "-t", "tmpfs", "-o", "size=220k", "tmpfs", mount_point.path()}, "/", kHooks).code != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  struct Unmount {
    std::string at;
    ~Unmount() { spawn({"/bin/umount", at}, "/", kHooks); }
  } unmount{mount_point.path()};
  TempDir seed;
  write_game(seed);
  copy_dir(seed.path(), mount_point.path());
  const Snapshot before = snapshot(mount_point.path());
  const Spawned run = spawn(command(kFsdaily), mount_point.path(), kHooks);
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.code, -1);
  EXPECT_EQ(snapshot(mount_point.path()), before);
  EXPECT_NE(::access((mount_point.path() + "/FARSPAN.NEW").c_str(), F_OK), 0);
}

}  // namespace

namespace {

// --- damaged files ---

struct Damage {
  std::string file;
  size_t records, record_size;
  size_t extra;  // bytes of a partial record after the whole ones
};

std::string damaged_message(const Damage& d, size_t need) {
  return d.file + " is damaged (" + std::to_string(d.records) + " of " + std::to_string(need) +
         " records)! Please inform SYSOP!";
}

TEST(DamagedFiles, EveryProgramThatNeedsAFileRefusesItAlikeWritingNothing) {
  const Damage damages[] = {
      {"PLAYERS.DAT", 0, PLAYREC::kSize, 0},     {"PLAYERS.DAT", 51, PLAYREC::kSize, 0},
      {"PLAYERS.DAT", 100, PLAYREC::kSize, 300}, {"PLANET.DAT", 0, globals::PLANETREC::kSize, 0},
      {"PLANET.DAT", 176, globals::PLANETREC::kSize, 0}, {"PLANET.DAT", 351, globals::PLANETREC::kSize, 100},
      {"RACE.SYS", 0, globals::RACEREC::kSize, 0},  {"RACE.SYS", 10, globals::RACEREC::kSize, 0},
  };
  const std::map<std::string, size_t> need = {{"PLAYERS.DAT", 101}, {"PLANET.DAT", 352}, {"RACE.SYS", 11}};
  struct Runner {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> needs;  // the files it refuses when damaged
  };
  const Runner runners[] = {
      {"farspan", {"--stdio"}, {"PLAYERS.DAT", "PLANET.DAT", "RACE.SYS"}},
      {"fsdaily", {}, {"PLAYERS.DAT", "PLANET.DAT"}},
      {"revolve", {"1"}, {"PLAYERS.DAT", "PLANET.DAT"}},
      {"farspcfg", {"-R"}, {}},  // the reset makes all three afresh
  };
  for (const Runner& r : runners) {
    for (const Damage& d : damages) {
      TempDir dir;
      write_game(dir);
      dir.write(d.file, dir.read(d.file).substr(0, d.records * d.record_size) + std::string(d.extra, 'x'));
      const Snapshot before = snapshot(dir.path());
      const std::string before_log = dir.read("FS_SYSOP.ASC");
      testing_support::RunOptions o;
      o.args = r.args;
      o.input = "          Q";
      o.env = {{"FARSPAN_SEED", "3"}, {"FARSPAN_NOW", "2025-06-02 00:05:00"}};
      const auto run = testing_support::run_program(r.name, dir.path(), o);
      const std::string what = r.name + " with " + d.file + " of " + std::to_string(d.records) + " records";
      const bool refuses = std::find(r.needs.begin(), r.needs.end(), d.file) != r.needs.end();
      if (!refuses) {
        EXPECT_EQ(run.exit_code, 0) << what << "\n" << run.out;
        continue;
      }
      EXPECT_EQ(run.exit_code, globals::kDataMissing) << what << "\n" << run.out;
      EXPECT_NE(run.out.find(damaged_message(d, need.at(d.file)) + "\r\n"), std::string::npos)
          << what << "\n" << run.out;
      EXPECT_EQ(snapshot(dir.path()), before) << what << ": differs in" << differences(before, snapshot(dir.path()));
      EXPECT_EQ(dir.read("FS_SYSOP.ASC"), before_log) << what;
    }
  }
}

}  // namespace
