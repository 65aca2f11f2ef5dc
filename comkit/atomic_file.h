// Files replaced in one step. A file written from scratch is written under a
// temporary name in its own directory, flushed to disk and renamed over the
// old one, so that a program ended at any moment leaves the old file or the
// new one, never a part of either.
//
//   Replacement r;
//   int fd = r.begin(resolve_path("TEAM.DAT"));   // TEAM.DAT~4711.TMP
//   ... write to fd ...
//   r.commit(fd);                                  // flushed, renamed, fd closed
//
// RecordFile::rewrite and TextFile::create work this way; nothing else needs
// to call it directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace comkit {

// The temporary name under which `path` is written before it replaces the
// old file: "<name>~<process id>-<number>.TMP" beside it, the number counting
// this process's temporary files (two writers in one process never meet).
std::string temp_path_for(const std::string& path, long pid, unsigned number);
std::string temp_path_for(const std::string& path);
// The process that made a temporary name; nullopt when `name` (a bare file
// name) is not one.
std::optional<long> temp_owner(std::string_view name);
// The file a temporary name stands in for ("TEAM.DAT" for
// "TEAM.DAT~4711-1.TMP"); `name` must be one.
std::string temp_target(std::string_view name);
// Whether process `pid` still runs (on this machine).
bool process_alive(long pid);

// Flushes a file's data (and the size it needs) to disk; a failure is a
// run-time write error.
void sync_file(int fd, std::string_view what);
// Flushes a directory's entries (new names, renames, removals) to disk.
void sync_directory(const std::string& dir);
// Flushes many open files (or directories) to disk at once: the flushes wait
// together, as one flush of the disk, instead of one after the other.
// `what` names them for the error; a failure of any is a run-time write
// error.
void sync_together(const std::vector<int>& fds, const std::vector<std::string>& what);

// While a staged run works (comkit/staging.h), each replacement is flushed
// by the run's commit, together with everything else the run changed, rather
// than one by one.
bool sync_deferred();
void set_sync_deferred(bool deferred);

// A file being written under its temporary name until commit().
class Replacement {
 public:
  Replacement() = default;
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&& other) noexcept;

  // Creates the temporary file for `path` (a resolved path) and returns its
  // descriptor, open for reading and writing; -1 (errno set) on failure.
  int begin(const std::string& path);
  // Flushes fd, closes it and renames the temporary file over the old one.
  // A failure removes the temporary file (the old one stays) and throws a
  // run-time write error.
  void commit(int fd);
  // Forgets the new file: the temporary file is removed, the old one stays.
  void abandon();
  bool pending() const { return !temp_.empty(); }
  const std::string& target() const { return target_; }

 private:
  std::string target_, temp_;
};

// Only while a staged run works: the staged copy of a game file shares the
// game's own file until it is first opened for writing in place; then it gets
// a copy of its own, so the game's file stays as it was. Call before opening
// `path` (a resolved path) for writing.
void own_copy_before_writing(const std::string& path);
// A staged run works in the current directory (comkit/staging.h).
bool staging_active();
void set_staging_active(bool active);

}  // namespace comkit
