// A caller who goes on typing but whose side stops reading the door's
// output: the door is not pinned in a write; the inactivity limit ends the
// call with its own code, through the exit handler, with the files closed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "globals/records.h"
#include "tests/support/support.h"

namespace {

using namespace std::chrono;
using testing_support::decode_all;
using testing_support::TempDir;

TEST(StalledCaller, ACallerWhoStopsReadingIsEndedByTheInactivityLimit) {
  TempDir dir;
  auto u = testing_support::mini_universe();
  globals::PLAYREC& p = u.players[3];
  p.NAME = "JOHN SMITH";
  p.ALIAS = "ZED";
  p.TURNS = 30;
  p.TEAM = 0;
  p.LASTPLAY = "6/1/25";
  testing_support::write_universe(dir, u);
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JOHN", "SMITH", "COM0", 10, 60, "1"));
  const std::string players = dir.read("PLAYERS.DAT");

  int in[2], out[2], err[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  ::fcntl(out[1], F_SETPIPE_SZ, 4096);  // the caller's side holds little
  const std::string program = testing_support::program_path("farspan");
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C", "FARSPAN_NODELAY=1", "FARSPAN_SEED=1",
                                  "FARSPAN_NOW=2025-06-02 09:00:30",
                                  "FARSPAN_CLOCK_RATE=60"};  // a minute every second
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto t0 = steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--stdio"), nullptr};
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Keys for screen after screen of help, and never a read of what comes
  // back; the keyboard stays open, so the call cannot end by its input.
  const std::string keys(2000, '?');
  ASSERT_EQ(::write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));

  std::string sysop;
  int status = 0;
  bool ended = false;
  while (steady_clock::now() - t0 < seconds(30)) {
    pollfd p{err[0], POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[4096];
      const ssize_t n = ::read(err[0], buf, sizeof buf);
      if (n > 0) sysop.append(buf, static_cast<size_t>(n));
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  const auto took = steady_clock::now() - t0;
  for (int fd : {in[1], out[0], err[0]}) ::close(fd);

  ASSERT_TRUE(ended) << "the door stayed in a write";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << sysop;
  // One to two minute boundaries of the fast clock, after the start-up's.
  EXPECT_LT(took, seconds(10));
  // Through the exit handler, which closed the files.
  EXPECT_NE(sysop.find("Halt code = 3\r\nALL FILES PROPERLY CLOSED\r\nUser inactive for 5+ minutes\r\n"),
            std::string::npos)
      << sysop;
  const auto after = decode_all<globals::PLAYREC>(dir.read("PLAYERS.DAT"));
  ASSERT_EQ(after.size(), 102u);
  EXPECT_EQ(after[3].ALIAS.str(), "ZED");
  EXPECT_EQ(after[3].LASTPLAY.str(), "6/2/25");
}

}  // namespace
