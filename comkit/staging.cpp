/*
 * Gives a run its own view of the game directory and brings its changes in by renames, one of
 * which decides between all and nothing. StagedRun builds the view and makes it the current
 * directory; commit() compares it with the game, puts the changes on disk, renames the work
 * directory and calls roll_forward. At a later start settle_pending uses the same roll_forward for
 * a run that got past that rename, and removes what others left. A run's steps go through
 * directory descriptors, because the current directory changes under way.
 */
#include "comkit/staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "comkit/atomic_file.h"
#include "comkit/platform.h"

namespace comkit {

namespace {

// The suffix tells the state of a run: settle_staging takes a directory without a dot in its name
// for unfinished work, so a program's name must hold no dot itself.
constexpr std::string_view kCommitted = ".OK";
constexpr std::string_view kDeletions = ".DEL";

// The length test is strict: ".OK" alone is refused, as it would leave an empty program name,
// while "X.OK" passes.
bool ends_with(std::string_view s, std::string_view end) {
  return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// The reason is read from errno at the moment of the call, which is why roll_forward and the
// constructor save errno across a close.
[[noreturn]] void fail(std::string_view what) {
  throw RunTimeError(kWriteError, std::string(what) + ": " + std::strerror(errno));
}

// O_NOFOLLOW makes a symbolic link fail here, so that work and removal stay inside the directory
// meant.
int open_dir_at(int parent, const std::string& name) {
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in a directory, without "." and "..".
std::vector<std::string> list_dir(int dir_fd) {
  std::vector<std::string> names;
  // closedir closes the descriptor it works on, so it gets a duplicate and dir_fd stays the
  // caller's. The two share one reading position: without the rewinddir, a second listing through
  // the same dir_fd would begin at the end and find nothing.
  int fd = ::dup(dir_fd);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return names;
  }
  ::rewinddir(d);
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  return names;
}

bool is_dir_at(int parent, const std::string& name) {
  struct stat st;
  return ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Removes a file, or a directory with everything in it.
void remove_tree_at(int parent, const std::string& name) {
  if (is_dir_at(parent, name)) {
    int fd = open_dir_at(parent, name);
    if (fd >= 0) {
      // The contents go first, since AT_REMOVEDIR takes only an empty directory. list_dir has
      // gathered the names beforehand, so removing entries does not disturb the reading.
      for (const std::string& n : list_dir(fd)) remove_tree_at(fd, n);
      ::close(fd);
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  } else {
    ::unlinkat(parent, name.c_str(), 0);
  }
}

void sync_fd(int fd, std::string_view what) {
  // EINVAL and EROFS say that this descriptor cannot be flushed at all, not that data was lost, so
  // they pass.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) fail("cannot flush " + std::string(what));
}

bool read_all_at(int dir, const std::string& name, std::string& out) {
  int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file and gives true, also for an empty file; an error gives false,
    // with `out` holding what was read until then.
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

// The staged file (`staged`) holds exactly what the game's file of that
// name (`game`) holds.
bool unchanged(const struct stat& staged, const struct stat& game, int game_fd, int work_fd,
               const std::string& name) {
  // The same device and inode mean the name is still the link made at the start, so nothing needs
  // reading. Otherwise the sizes decide first (1200 against 1210 bytes is a change), then the
  // bytes. A file that cannot be read counts as changed.
  if (staged.st_dev == game.st_dev && staged.st_ino == game.st_ino) return true;
  if (!S_ISREG(game.st_mode) || staged.st_size != game.st_size) return false;
  std::string a, b;
  return read_all_at(work_fd, name, a) && read_all_at(game_fd, name, b) && a == b;
}

// A copy of a game file for the staged view, where it cannot be linked.
bool copy_at(int from_dir, int to_dir, const std::string& name, mode_t mode) {
  std::string bytes;
  if (!read_all_at(from_dir, name, bytes)) return false;
  // The mask keeps the permission bits and drops the file type: 0100644 becomes 0644. O_EXCL
  // refuses a name that is already there.
  int fd = ::openat(to_dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // A copy cut short is removed, so that the run does not take it for the whole file. The
  // constructor then leaves the name out of staged_, and its absence is not mistaken for a
  // deletion.
  if (done == bytes.size()) return true;
  ::unlinkat(to_dir, name.c_str(), 0);
  return false;
}

// Counts the work of one roll_forward call: if 3 of 5 files were moved before an interruption, the
// call that completes the run reports 2.
struct Applied {
  int replaced = 0, deleted = 0;
};

// Step 3 of a commit: <program>.OK's files over the game's, <program>.DEL's
// names deleted. Each step is done once: a file moved is no longer there to
// move, a name deleted no longer there to delete.
// `files_only`: the commit's own list, of nothing but files.
Applied roll_forward(int game_fd, int stage_fd, const std::string& program, bool files_only = false) {
  Applied a;
  const std::string ok = program + std::string(kCommitted), del = program + std::string(kDeletions);
  if (int ok_fd = open_dir_at(stage_fd, ok); ok_fd >= 0) {
    for (const std::string& name : list_dir(ok_fd)) {
      struct stat st;
      // commit() has already cleared everything but regular files out of the directory, so its own
      // call skips this look at each name.
      if (!files_only && ::fstatat(ok_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!files_only && !S_ISREG(st.st_mode)) {
        remove_tree_at(ok_fd, name);  // nothing a run leaves
        continue;
      }
      // A rename replaces the old file in one step, so the name stands for the whole old or the
      // whole new file. On failure, the files not yet moved stay in the .OK directory for the next
      // start.
      if (::renameat(ok_fd, name.c_str(), game_fd, name.c_str()) != 0) {
        const int error = errno;
        ::close(ok_fd);
        errno = error;
        fail("cannot put the new " + name + " in place");
      }
      ++a.replaced;
    }
    ::close(ok_fd);
  }
  if (int del_fd = open_dir_at(stage_fd, del); del_fd >= 0) {
    for (const std::string& name : list_dir(del_fd)) {
      // The game's file goes before its note. The other way round, a program ended between the two
      // would lose the deletion. A file already gone is no failure and is not counted.
      if (::unlinkat(game_fd, name.c_str(), 0) == 0) ++a.deleted;
      ::unlinkat(del_fd, name.c_str(), 0);
    }
    ::close(del_fd);
  }
  ::unlinkat(stage_fd, ok.c_str(), AT_REMOVEDIR);
  ::unlinkat(stage_fd, del.c_str(), AT_REMOVEDIR);
  return a;
}

void settle_staging(std::vector<std::string>& notes) {
  const std::string stage(kStagingDir);
  if (!is_dir_at(AT_FDCWD, stage)) {
    ::unlinkat(AT_FDCWD, stage.c_str(), 0);
    notes.push_back("Removed " + stage + ", which was not the directory of a staged run.");
    return;
  }
  int game_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int stage_fd = open_dir_at(AT_FDCWD, stage);
  if (game_fd < 0 || stage_fd < 0) {
    if (game_fd >= 0) ::close(game_fd);
    if (stage_fd >= 0) ::close(stage_fd);
    fail("cannot open " + stage);
  }
  // A deletion list left alone adds no line in the loops below, so this count shows at the end
  // whether the general line is needed.
  const size_t noted = notes.size();
  try {
    // Finished runs are completed before anything is discarded, because the second loop also
    // removes .DEL directories, which roll_forward needs. For "X.OK" the program is "X" and its
    // deletions are in "X.DEL".
    for (const std::string& name : list_dir(stage_fd)) {
      if (!ends_with(name, kCommitted) || !is_dir_at(stage_fd, name)) continue;
      const std::string program = name.substr(0, name.size() - kCommitted.size());
      const Applied a = roll_forward(game_fd, stage_fd, program);
      notes.push_back("An interrupted " + program + " run had finished its work: completed now (" +
                      std::to_string(a.replaced) + " files replaced, " + std::to_string(a.deleted) + " deleted).");
    }
    // Listed anew, as the completed runs have taken their directories away. A .DEL still here has
    // no commit behind it, so its deletions are not carried out.
    for (const std::string& name : list_dir(stage_fd)) {
      const bool work = is_dir_at(stage_fd, name) && name.find('.') == std::string::npos;
      if (work)
        notes.push_back("An interrupted " + name +
                        " run had not finished its work: discarded, the game is as it was before it.");
      else if (!ends_with(name, kDeletions))
        notes.push_back("Removed " + stage + "/" + name + ", which no run leaves there.");
      remove_tree_at(stage_fd, name);
    }
  } catch (...) {
    ::close(stage_fd);
    ::close(game_fd);
    throw;
  }
  ::close(stage_fd);
  ::close(game_fd);
  ::unlinkat(AT_FDCWD, stage.c_str(), AT_REMOVEDIR);
  // Left by a run ended as it began, or as it cleared up after finishing.
  if (notes.size() == noted) notes.push_back("Removed " + stage + ", which held nothing left to do.");
}

void remove_stray_temps(std::vector<std::string>& notes) {
  int game_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (game_fd < 0) return;
  for (const std::string& name : list_dir(game_fd)) {
    const std::optional<long> pid = temp_owner(name);
    // A temporary file whose process still runs may be in the middle of being written, so it
    // stays.
    if (!pid || process_alive(*pid)) continue;
    if (::unlinkat(game_fd, name.c_str(), 0) != 0) continue;
    notes.push_back("Removed " + name + ", left half-written by a program that ended; " + temp_target(name) +
                    " is as it was.");
  }
  ::close(game_fd);
}

}  // namespace

Settled settle_pending(bool game_held, std::vector<std::string>& notes) {
  struct stat st;
  // The link itself is looked at, so even one that points nowhere counts as present and gets
  // settled.
  const bool staged = ::fstatat(AT_FDCWD, std::string(kStagingDir).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  remove_stray_temps(notes);
  if (!staged) return Settled::Clean;
  if (!game_held) return Settled::Busy;
  settle_staging(notes);
  return Settled::Clean;
}

// --- a staged run ---

StagedRun::StagedRun(std::string_view program, std::vector<std::string> in_place)
    : program_(program), in_place_(std::move(in_place)) {
  game_fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (game_fd_ < 0) fail("cannot open the game directory");
  const std::string stage(kStagingDir);
  // mkdirat fails when the name exists, so a run cannot begin on top of one that is not settled.
  if (::mkdirat(game_fd_, stage.c_str(), 0755) != 0) {
    const int error = errno;
    ::close(game_fd_);
    game_fd_ = -1;
    errno = error;
    fail("cannot make " + stage);
  }
  // Set only now that the directory is this run's own: discard() removes the whole tree when
  // active_ is true, and after a failed mkdirat that tree would be another's.
  active_ = true;
  try {
    int stage_fd = open_dir_at(game_fd_, stage);
    if (stage_fd < 0) fail("cannot open " + stage);
    const bool made = ::mkdirat(stage_fd, program_.c_str(), 0755) == 0;
    int work_fd = made ? open_dir_at(stage_fd, program_) : -1;
    ::close(stage_fd);
    if (work_fd < 0) fail("cannot make " + stage + "/" + program_);
    for (const std::string& name : list_dir(game_fd_)) {
      // The staging directory must not appear inside its own view, and temporary files belong to
      // the programs writing them.
      if (::strcasecmp(name.c_str(), stage.c_str()) == 0 || temp_owner(name)) continue;
      struct stat st;
      // Links are followed here and in linkat, so a symbolic link to a file is staged as the file
      // it points to.
      if (::fstatat(game_fd_, name.c_str(), &st, 0) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        // An empty stand-in, so that the run meets the name taken as the
        // game directory would show it; the stand-in is never switched in.
        (void)::mkdirat(work_fd, name.c_str(), 0755);
        continue;
      }
      if (!S_ISREG(st.st_mode)) continue;
      // A link costs no copying; a file that cannot be linked (another file
      // system, a file of another owner) is copied; one that cannot be read
      // is not seen by the run, as it would not be in the game directory.
      if (::linkat(game_fd_, name.c_str(), work_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          copy_at(game_fd_, work_fd, name, st.st_mode))
        staged_.push_back(name);
    }
    const bool entered = ::fchdir(work_fd) == 0;
    ::close(work_fd);
    if (!entered) fail("cannot enter " + stage + "/" + program_);
    // Raised last, once the view is the current directory; commit() and discard() lower both
    // again.
    set_staging_active(true);
    set_sync_deferred(true);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so its work is done
    // here.
    discard();
    ::close(game_fd_);
    game_fd_ = -1;
    throw;
  }
}

bool StagedRun::kept_in_place(const std::string& name) const {
  for (const std::string& kept : in_place_)
    if (::strcasecmp(kept.c_str(), name.c_str()) == 0) return true;
  return false;
}

StagedRun::~StagedRun() {
  discard();
  if (game_fd_ >= 0) ::close(game_fd_);
}

void StagedRun::discard() noexcept {
  if (!active_) return;
  // Cleared first, so that the destructor's call after an earlier discard() does nothing.
  active_ = false;
  set_staging_active(false);
  set_sync_deferred(false);
  (void)!::fchdir(game_fd_);
  // Comes after the return to the game directory, since the run's current directory lies inside
  // this tree. Removing a link leaves the game's file untouched under its own name.
  remove_tree_at(game_fd_, std::string(kStagingDir));
}

void StagedRun::commit() {
  if (!active_) return;
  set_staging_active(false);
  set_sync_deferred(false);
  if (::fchdir(game_fd_) != 0) {
    discard();
    fail("cannot return to the game directory");
  }
  const std::string stage(kStagingDir);
  int stage_fd = -1, work_fd = -1;
  auto close_all = [&] {
    if (work_fd >= 0) ::close(work_fd);
    if (stage_fd >= 0) ::close(stage_fd);
    work_fd = stage_fd = -1;
  };
  replaced_ = deleted_ = 0;
  try {
    stage_fd = open_dir_at(game_fd_, stage);
    work_fd = stage_fd >= 0 ? open_dir_at(stage_fd, program_) : -1;
    if (work_fd < 0) fail("cannot open " + stage + "/" + program_);

    // What changed: the staged files that differ from the game's; what the
    // run deleted: the game files staged at the start that are gone.
    const std::vector<std::string> present = list_dir(work_fd);
    const std::set<std::string> there(present.begin(), present.end());
    std::vector<std::string> changed, gone;
    for (const std::string& name : present) {
      struct stat staged, game;
      // A directory or symbolic link that the run made itself is dropped here too: only regular
      // files are switched in.
      if (::fstatat(work_fd, name.c_str(), &staged, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(staged.st_mode)) {
        remove_tree_at(work_fd, name);  // a stand-in for a directory
        continue;
      }
      const bool in_game = ::fstatat(game_fd_, name.c_str(), &game, 0) == 0;
      // These names are taken out of the work directory, so that what remains is just the
      // `changed` list; roll_forward later moves whatever it finds there.
      if (temp_owner(name) || kept_in_place(name) || (in_game && unchanged(staged, game, game_fd_, work_fd, name))) {
        ::unlinkat(work_fd, name.c_str(), 0);
        continue;
      }
      // A file cannot be renamed over a directory. Finding that out now discards the run whole,
      // where roll_forward would stop with some files already replaced.
      if (in_game && S_ISDIR(game.st_mode)) {
        errno = EISDIR;
        fail("cannot put the new " + name + " in place");
      }
      changed.push_back(name);
    }
    // With A, B and C staged and A, C and D present, B is gone and D is a new file. A game file
    // that never got into the view is not in staged_ and so is not deleted.
    for (const std::string& name : staged_)
      if (!there.count(name) && !kept_in_place(name)) gone.push_back(name);
    if (changed.empty() && gone.empty()) {
      close_all();
      discard();
      return;
    }

    // Everything the commit point will stand for is on disk first: the new
    // files, the deletions, and the names of all of them.
    std::vector<int> fds;
    std::vector<std::string> what;
    // The two lists grow together, so that each descriptor keeps its name at the same index.
    auto flush_later = [&](int fd, std::string name) {
      fds.push_back(fd);
      what.push_back(std::move(name));
    };
    auto close_flushed = [&] {
      for (int f : fds) ::close(f);
      fds.clear();
    };
    try {
      for (const std::string& name : changed) {
        int fd = ::openat(work_fd, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) fail("cannot open the new " + name);
        flush_later(fd, name);
      }
      if (!gone.empty()) {
        const std::string del = program_ + std::string(kDeletions);
        if (::mkdirat(stage_fd, del.c_str(), 0755) != 0) fail("cannot make " + stage + "/" + del);
        int del_fd = open_dir_at(stage_fd, del);
        if (del_fd < 0) fail("cannot open " + stage + "/" + del);
        flush_later(del_fd, stage + "/" + del);
        for (const std::string& name : gone) {
          int fd = ::openat(del_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
          if (fd < 0) fail("cannot note the deletion of " + name);
          ::close(fd);
        }
      }
      // The directories are flushed for the names in them. Duplicates are used because
      // close_flushed closes everything listed, while work_fd and game_fd_ keep their own closing.
      flush_later(::dup(work_fd), stage + "/" + program_);
      flush_later(::dup(game_fd_), "the game directory");
      sync_together(fds, what);
    } catch (...) {
      close_flushed();
      throw;
    }
    close_flushed();

    // The commit point.
    const std::string ok = program_ + std::string(kCommitted);
    if (::renameat(stage_fd, program_.c_str(), stage_fd, ok.c_str()) != 0) fail("cannot commit " + stage);
  } catch (...) {
    close_all();
    discard();
    throw;
  }
  // From here on the run is done: what is left is completed by the next
  // start should this program end before it is.
  active_ = false;
  try {
    // The rename must reach the disk before the first game file is replaced. Otherwise a power
    // failure could bring back the uncommitted name, and the next start would discard the rest of
    // a half-applied run.
    sync_fd(stage_fd, stage);
    const Applied a = roll_forward(game_fd_, stage_fd, program_, true);
    replaced_ = a.replaced;
    deleted_ = a.deleted;
  } catch (...) {
    // There is no discard() here: the files still under .OK are what the next start needs to
    // complete the run.
    close_all();
    throw;
  }
  close_all();
  ::unlinkat(game_fd_, stage.c_str(), AT_REMOVEDIR);
}

}  // namespace comkit
