// Maintenance runs that change the game all at once or not at all.
//
// A run (the nightly run, the planet motion, the universe reset) works in a
// staged view of the game directory, FARSPAN.NEW/<program>, which starts as a
// hard link to every file of the game directory and is the run's current
// directory while it works, so the run opens its files by bare name as
// always. A file the run opens for writing in place first gets a copy of its
// own (own_copy_before_writing); a file it rewrites from scratch or deletes
// changes only the staged name. The game's files stay as they were until
// commit():
//
//   1. the staged files that differ from the game's are flushed to disk, and
//      for every game file the run deleted an empty file of that name is made
//      in FARSPAN.NEW/<program>.DEL;
//   2. FARSPAN.NEW/<program> is renamed FARSPAN.NEW/<program>.OK (flushed):
//      the commit point;
//   3. every file of <program>.OK is renamed over the game's, every name in
//      <program>.DEL is deleted from the game directory, and FARSPAN.NEW is
//      removed.
//
// The next start of any program settles what an ended program left behind
// (settle_pending): a <program>.OK is completed (step 3 once more, harmless
// where it was already done), anything else under FARSPAN.NEW is discarded,
// and the temporary files of programs that no longer run are removed. Both
// run while the program has the whole game to itself (globals/lock.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace comkit {

inline constexpr std::string_view kStagingDir = "FARSPAN.NEW";

enum class Settled { Clean, Busy };

// At a program's start: completes a run that had reached its commit point,
// discards one that had not, and removes temporary files left by programs
// that no longer run, adding a line to `notes` for each thing done. A staged
// run is settled only by a program that has the whole game to itself
// (`game_held`): without it, Busy, and only the temporary files are seen to.
Settled settle_pending(bool game_held, std::vector<std::string>& notes);

// A run staged in FARSPAN.NEW/<program>. The caller has the whole game to
// itself and has settled what was pending; the current directory is the
// game directory.
class StagedRun {
 public:
  // `in_place`: files the run may use but never changes in the game (the
  // lock files every program locks): seen in the view, never switched in or
  // deleted.
  explicit StagedRun(std::string_view program, std::vector<std::string> in_place = {});
  // Discards the run unless it was committed.
  ~StagedRun();
  StagedRun(const StagedRun&) = delete;
  StagedRun& operator=(const StagedRun&) = delete;

  // Switches the run's changes into the game directory and makes it the
  // current directory again. A failure before the commit point discards the
  // run; one after it leaves the rest to the next start; both throw a
  // run-time error.
  void commit();
  // Forgets the run's changes; the game directory is the current one again.
  void discard() noexcept;
  bool active() const { return active_; }
  // What the last commit switched in.
  int replaced() const { return replaced_; }
  int deleted() const { return deleted_; }

 private:
  bool kept_in_place(const std::string& name) const;

  std::string program_;
  std::vector<std::string> in_place_;
  int game_fd_ = -1;                 // the game directory
  std::vector<std::string> staged_;  // game files linked into the staged view
  bool active_ = false;
  int replaced_ = 0, deleted_ = 0;
};

}  // namespace comkit
