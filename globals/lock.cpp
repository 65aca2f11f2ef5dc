/*
 * Takes, waits for and releases byte-range locks through fcntl, and builds on them the rules for
 * who may be in the game directory at once. try_lock makes one attempt, lock_within repeats it
 * with growing sleeps, ScopedLock holds the result for a scope, and NodeLocks applies the first
 * two to the lock file it opens on first need. A call takes the gate shared, then the game shared,
 * and lets the gate go; maintenance takes both exclusively and keeps them until leave_game. Where
 * the gate answers Unsupported, a marker file created exclusively stands in for the locks.
 */
#include "globals/lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "comkit/platform.h"

namespace globals {

namespace {

bool lockless_simulated = false;

bool means_unsupported(int error) {
  return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == ENOTSUP;
}

flock range(short type, off_t start, off_t len) {
  flock fl;
  // Zeroing also sets l_pid, which must be 0 for the F_OFD commands: otherwise fcntl answers
  // EINVAL, and means_unsupported would take that for a file system without locks.
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  return fl;
}

// Sleeps a little longer each time: a record is held for well under a
// millisecond, the game for as long as a call lasts.
void pause_before_retry(std::chrono::microseconds& step, std::chrono::microseconds most) {
  // Starting from 100 microseconds with a most of 20000, the sleeps run 100, 200, 400 and so on to
  // 12800, then stay at 20000, since doubling 12800 would give 25600.
  std::this_thread::sleep_for(step);
  step = std::min(step * 2, most);
}

// The process's start time from /proc, so that a process number reused by a
// later process is not taken for the one that wrote a marker; empty when
// /proc cannot tell.
std::string start_time_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces: count from its end.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(text.substr(close + 1));
  std::string field;
  // Fields 3 (state) .. 22 (start time): the 20th after the name.
  for (int i = 0; i < 20 && (rest >> field); ++i) {
  }
  return field;
}

bool process_alive(pid_t pid, const std::string& started) {
  if (pid <= 0) return false;
  // Signal 0 sends nothing and only tests for the process; EPERM means that it exists but belongs
  // to another user, so it is alive all the same.
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  const std::string now = start_time_of(pid);
  // If either start time is unknown the process number alone decides, which errs towards alive.
  return started.empty() || now.empty() || now == started;
}

}  // namespace

void simulate_lockless_file_system(bool on) { lockless_simulated = on; }

LockState try_lock(int fd, off_t start, off_t len, bool exclusive) {
  if (lockless_simulated) return LockState::Unsupported;
  flock fl = range(exclusive ? F_WRLCK : F_RDLCK, start, len);
  for (;;) {
    // F_OFD_SETLK does not wait, and a description never conflicts with itself: a second request
    // over bytes it already holds replaces the lock's type instead of being refused.
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return LockState::Taken;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return LockState::Busy;
    if (means_unsupported(errno)) return LockState::Unsupported;
    throw comkit::RunTimeError(comkit::kOtherFailure, std::string("lock failed: ") + std::strerror(errno));
  }
}

LockState lock_within(int fd, off_t start, off_t len, bool exclusive, std::chrono::milliseconds limit,
                      const std::function<bool()>& give_up) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::chrono::microseconds step{100};
  for (;;) {
    const LockState s = try_lock(fd, start, len, exclusive);
    if (s != LockState::Busy) return s;
    // Checked after the attempt, so a limit of 0 still tries once; a sleep that runs past the
    // deadline is followed by one last attempt.
    if (std::chrono::steady_clock::now() >= deadline) return LockState::Busy;
    if (give_up && give_up()) return LockState::Busy;
    pause_before_retry(step, std::chrono::microseconds(20000));
  }
}

void unlock(int fd, off_t start, off_t len) {
  if (lockless_simulated || fd < 0) return;
  flock fl = range(F_UNLCK, start, len);
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
  }
}

ScopedLock::ScopedLock(int fd, off_t start, off_t len, std::string_view what) : fd_(fd), start_(start), len_(len) {
  const LockState s = lock_within(fd, start, len, true, kRecordLockLimit);
  if (s == LockState::Busy)
    throw comkit::RunTimeError(comkit::kOtherFailure, std::string(what) + " stayed locked by another program");
  // Stays false on Unsupported, so the destructor has nothing to undo.
  held_ = s == LockState::Taken;
}

ScopedLock::~ScopedLock() {
  if (held_) unlock(fd_, start_, len_);
}

// --- the lock file ---

NodeLocks::~NodeLocks() {
  drop_marker();
  if (fd_ >= 0) ::close(fd_);
}

void NodeLocks::open() {
  if (fd_ >= 0) return;
  for (;;) {
    const std::string path = comkit::resolve_path(kLockFileName);
    // O_RDWR because a shared lock needs a descriptor open for reading and an exclusive one needs
    // it open for writing. O_CLOEXEC keeps a program started from here from inheriting a copy,
    // which would hold the locks on after this one is closed.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
      throw comkit::RunTimeError(errno == EACCES ? comkit::kAccessDenied : comkit::kFileNotFound,
                                 "cannot open the lock file " + path);
    // A lock file deleted and made again by someone else while this one
    // opened it would be a file nobody else locks: open the one that is
    // there now.
    struct stat held, there;
    if (::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &there) == 0 && held.st_ino == there.st_ino &&
        held.st_dev == there.st_dev)
      return;
    ::close(fd_);
    fd_ = -1;
  }
}

int NodeLocks::fd() {
  open();
  return fd_;
}

NodeLocks::Join NodeLocks::join_game() {
  open();
  // The gate for a moment only: maintenance waiting for calls to end holds
  // it, and then no new call may start.
  const LockState gate = try_lock(fd_, kGate, 1, false);
  if (gate == LockState::Unsupported) {
    unsupported_ = true;
    if (!take_marker(0, {}, {})) return Join::Occupied;
    in_game_ = true;
    return Join::Joined;
  }
  if (gate == LockState::Busy) return Join::Maintained;
  const LockState game = try_lock(fd_, kGame, 1, false);
  // Released only after the game byte was tried: while the shared gate is held, maintenance cannot
  // get past its own first step, so it never slips in between the two attempts.
  unlock(fd_, kGate, 1);
  if (game == LockState::Busy) return Join::Maintained;
  in_game_ = true;
  return Join::Joined;
}

bool NodeLocks::take_game(int seconds, const std::function<void()>& waiting, const std::function<bool()>& give_up) {
  open();
  const auto limit = std::chrono::milliseconds(int64_t{std::max(seconds, 0)} * 1000);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool told = false;
  auto tell = [&] {
    if (!told && waiting) waiting();
    told = true;
  };
  // One budget covers both waits: with 300 seconds given and 10 spent on the gate, 290 are left
  // for the game. It never goes negative, and 0 still allows one attempt.
  auto left = [&] {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                    std::chrono::milliseconds(0));
  };

  LockState gate = try_lock(fd_, kGate, 1, true);
  if (gate == LockState::Unsupported) {
    unsupported_ = true;
    if (!take_marker(seconds, waiting, give_up)) return false;
    in_game_ = true;
    return true;
  }
  if (gate == LockState::Busy) {
    // Another maintenance program, or a call starting this instant.
    tell();
    gate = lock_within(fd_, kGate, 1, true, left(), give_up);
    if (gate != LockState::Taken) return false;
  }
  LockState game = try_lock(fd_, kGame, 1, true);
  if (game == LockState::Busy) {
    tell();
    game = lock_within(fd_, kGame, 1, true, left(), give_up);
  }
  if (game != LockState::Taken) {
    // Without this, no call could join after maintenance had given up waiting.
    unlock(fd_, kGate, 1);
    return false;
  }
  in_game_ = true;
  return true;
}

void NodeLocks::leave_game() {
  release_captain();
  if (in_game_ && fd_ >= 0) {
    unlock(fd_, kGame, 1);
    // A call has already let the gate go; unlocking a byte that is not held does nothing.
    unlock(fd_, kGate, 1);
  }
  in_game_ = false;
  drop_marker();
}

bool NodeLocks::claim_captain(int n) {
  if (n == claimed_) return true;
  open();
  if (!unsupported_) {
    // The new captain is locked before the old one is released, so a refusal changes nothing:
    // holding 3 (byte 259) and refused 7 (byte 263), the call still holds 3.
    const LockState s = try_lock(fd_, kCaptains + n, 1, true);
    if (s == LockState::Busy) return false;
    if (s == LockState::Unsupported) unsupported_ = true;
  }
  release_captain();
  claimed_ = n;
  return true;
}

void NodeLocks::release_captain() {
  if (claimed_ >= 0 && fd_ >= 0 && !unsupported_) unlock(fd_, kCaptains + claimed_, 1);
  claimed_ = -1;
}

bool NodeLocks::captain_in_play(int n) {
  if (n == claimed_) return false;
  open();
  if (unsupported_ || lockless_simulated) return false;
  flock fl = range(F_WRLCK, kCaptains + n, 1);
  // F_OFD_GETLK takes no lock: it sets l_type to F_UNLCK when the lock described could be placed,
  // and otherwise describes one that is in its way. The answer may be out of date at once; only
  // claim_captain reserves him.
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// --- one program at a time, where there are no locks ---

bool NodeLocks::take_marker(int seconds, const std::function<void()>& waiting, const std::function<bool()>& give_up) {
  if (marker_) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(seconds, 0));
  const std::string path = comkit::resolve_path(kMarkerFileName);
  const pid_t me = ::getpid();
  const std::string mine = std::to_string(me) + " " + start_time_of(me) + "\n";
  std::chrono::microseconds step{1000};
  bool told = false;
  for (;;) {
    // O_EXCL makes creating the file the test itself: of several programs trying at once only one
    // succeeds, and the others get EEXIST.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      const ssize_t w = ::write(fd, mine.data(), mine.size());
      ::close(fd);
      if (w != static_cast<ssize_t>(mine.size())) {
        ::unlink(path.c_str());
        throw comkit::RunTimeError(comkit::kWriteError, "cannot write " + path);
      }
      marker_ = true;
      return true;
    }
    if (errno != EEXIST) throw comkit::RunTimeError(comkit::kAccessDenied, "cannot create " + path);
    // A marker whose program has ended (killed, crashed) stands for nobody.
    std::ifstream in(path);
    long pid = 0;
    std::string started;
    if (in >> pid) in >> started;
    if (!process_alive(static_cast<pid_t>(pid), started)) {
      ::unlink(path.c_str());
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (give_up && give_up()) return false;
    if (!told && waiting) waiting();
    told = true;
    pause_before_retry(step, std::chrono::microseconds(100000));
  }
}

void NodeLocks::drop_marker() {
  // A program that was refused has marker_ false and so leaves the other's file in place.
  if (!marker_) return;
  ::unlink(comkit::resolve_path(kMarkerFileName).c_str());
  marker_ = false;
}

}  // namespace globals
