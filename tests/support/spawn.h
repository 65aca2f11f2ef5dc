// A program started in the background, for tests of several programs at
// once on one game directory: its standard input stays open for keys sent
// when the test chooses, its output is collected as it comes, and the test
// waits for a text, for the end, or kills it.
//
//   RunOptions o;
//   o.args = {"--stdio"};
//   Spawned door("farspan", dir.path(), o);
//   ASSERT_TRUE(door.wait_for("Your Crew Awaits!"));
//   Spawned daily("fsdaily", dir.path(), {.args = {"--wait", "1"}});
//   EXPECT_EQ(daily.wait(), 11);
//   door.send("Q");
//   EXPECT_EQ(door.wait(), 0);
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "tests/support/support.h"

namespace testing_support {

class Spawned {
 public:
  // Starts build/bin/<program> (or any path holding a '/') in `dir`, with
  // the environment run_program gives (options.input is sent at once).
  Spawned(const std::string& program, const std::string& dir, const RunOptions& options = {});
  // Kills the program if it still runs.
  ~Spawned();
  Spawned(const Spawned&) = delete;
  Spawned& operator=(const Spawned&) = delete;

  void send(std::string_view bytes);
  void close_input();
  // Waits until standard output (or, with `err`, standard error) holds
  // `text`, or `timeout_ms` pass, or the program ends; true when it does.
  bool wait_for(std::string_view text, int timeout_ms = 10000, bool err = false);
  // Waits for the end: the exit code, -1 when killed by a signal or still
  // running after `timeout_ms` (then it is killed).
  int wait(int timeout_ms = 30000);
  // Whether the program still runs after `ms` more milliseconds.
  bool running_after(int ms);
  void kill(int signal);

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  pid_t pid() const { return pid_; }

 private:
  // Reads what is there, waiting up to `ms`; false once both outputs ended.
  bool pump(int ms);

  pid_t pid_ = -1;
  int in_ = -1, out_fd_ = -1, err_fd_ = -1;
  std::string out_, err_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace testing_support
