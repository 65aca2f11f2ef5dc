// Locks between the programs that share one game directory: several callers'
// doors at once, and the nightly run, the planets' motion and the reset,
// which take the whole game.
//
// Every lock is a kernel lock on an open file description (Linux OFD locks),
// so it dies with the descriptor: a door that crashes, is killed or loses its
// caller never leaves a lock behind, whatever its lock file holds.
//
//   FARSPAN.LCK, one byte per purpose (the file itself stays empty):
//     byte 0       the game: shared by every call, exclusive for maintenance
//     byte 1       the gate: held by maintenance while it waits for calls to
//                  end, so that no new call starts meanwhile
//     byte 2       the roster: choosing and writing a new captain's record
//     byte 3       TEAM.DAT, which is rewritten whole and deleted
//     byte 4       the message base (its three files move together)
//     256 + n      captain record n, held by the call playing him
//   the data files themselves, byte range of record n: record n while it is
//   read, changed and written back (modify_planet, modify_player, ...)
//
// A file system without locks (the kernel answers ENOLCK, EINVAL, ...) is
// detected when a program joins the game; one program at a time then runs,
// told apart by the marker file FARSPAN.RUN holding the running program's
// process number.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace globals {

// The exit code of fsdaily, revolve and farspcfg -R when callers were still
// in the game after the wait: nothing was changed.
inline constexpr int kGameInUse = 11;
// Seconds they wait for calls to end when --wait is not given.
inline constexpr int kDefaultWaitSeconds = 300;  // as the --wait help text says
// The longest a record or file lock is waited for before the wait counts as
// a failure: every holder keeps one for a few milliseconds at most.
inline constexpr std::chrono::milliseconds kRecordLockLimit{30000};

inline constexpr const char* kLockFileName = "FARSPAN.LCK";
inline constexpr const char* kMarkerFileName = "FARSPAN.RUN";

enum class LockState {
  Taken,        // held now
  Busy,         // another description holds a conflicting lock
  Unsupported,  // the file system keeps no locks
};

// One lock attempt on bytes [start, start + len) of fd (len 0: to the end of
// the file and beyond), without waiting. Other failures throw RunTimeError.
LockState try_lock(int fd, off_t start, off_t len, bool exclusive);
// Waits, sleeping between attempts, until the lock is taken, `limit` has
// passed (Busy) or `give_up` says so (Busy).
LockState lock_within(int fd, off_t start, off_t len, bool exclusive, std::chrono::milliseconds limit,
                      const std::function<bool()>& give_up = {});
void unlock(int fd, off_t start, off_t len);

// A lock held for the length of a scope: waits up to kRecordLockLimit (a
// longer wait is a run-time error: a holder is stuck) and releases on every
// way out. On a file system without locks it holds nothing.
class ScopedLock {
 public:
  ScopedLock(int fd, off_t start, off_t len, std::string_view what);
  ~ScopedLock();
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  int fd_;
  off_t start_, len_;
  bool held_ = false;
};

// The game directory's lock file, one per program (each context its own, so
// that two contexts in one process lock against each other as two nodes
// would).
class NodeLocks {
 public:
  enum Region : off_t {
    kGame = 0,
    kGate = 1,
    kRoster = 2,
    kTeams = 3,
    kMessages = 4,
    kCaptains = 256,  // + captain record number
  };

  NodeLocks() = default;
  ~NodeLocks();
  NodeLocks(const NodeLocks&) = delete;
  NodeLocks& operator=(const NodeLocks&) = delete;

  // How joining the game went.
  enum class Join {
    Joined,       // in the game (alone, when locks are unsupported)
    Maintained,   // maintenance runs or waits for calls to end
    Occupied,     // no locks on this file system and another program runs
  };
  // A call joins the game: shared on the game byte, refused while
  // maintenance holds the gate or the game.
  Join join_game();
  // Maintenance takes the whole game: the gate first (no new call starts),
  // then the game itself once every call has ended. Waits up to `seconds`;
  // `waiting` is called once when the first attempt finds calls in the game,
  // `give_up` is asked between attempts. False (nothing held) when calls
  // remain.
  bool take_game(int seconds, const std::function<void()>& waiting = {},
                 const std::function<bool()>& give_up = {});
  // Gives up what join_game or take_game took.
  void leave_game();

  // Captain record n for this call, without waiting: false when another
  // call holds him. Releases the captain this call held before, if any.
  bool claim_captain(int n);
  void release_captain();
  int claimed_captain() const { return claimed_; }
  // Whether another program holds captain n right now (this one's own claim
  // does not count).
  bool captain_in_play(int n);

  // Whether the file system keeps locks (known once joined).
  bool supported() const { return !unsupported_; }
  // The lock file's descriptor for a ScopedLock on one of the regions;
  // opens it first.
  int fd();

 private:
  void open();
  bool take_marker(int seconds, const std::function<void()>& waiting, const std::function<bool()>& give_up);
  void drop_marker();

  int fd_ = -1;
  bool unsupported_ = false;
  bool in_game_ = false;
  bool marker_ = false;
  int claimed_ = -1;
};

// For the tests of a file system without locks: every lock attempt answers
// Unsupported while it is set.
void simulate_lockless_file_system(bool on);

}  // namespace globals
