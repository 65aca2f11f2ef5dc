#include "comkit/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <thread>

#include "comkit/platform.h"

namespace comkit {

namespace {

constexpr std::string_view kTempSuffix = ".TMP";

bool deferred = false;
bool staging = false;
// Staged files already given a copy of their own (or made by the run): no
// need to look at them again at every append.
std::set<std::string> owned;

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Copies every byte of `from` to `to` (both open); false on a failure.
bool copy_bytes(int from, int to) {
  for (;;) {
    ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;  // not offered here: plain reads and writes
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

}  // namespace

std::string temp_path_for(const std::string& path, long pid, unsigned number) {
  return path + "~" + std::to_string(pid) + "-" + std::to_string(number) + std::string(kTempSuffix);
}

std::string temp_path_for(const std::string& path) {
  static std::atomic<unsigned> made{0};
  return temp_path_for(path, static_cast<long>(::getpid()), ++made);
}

namespace {

// Up to 9 digits, at least one.
std::optional<long> number_of(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::optional<long> temp_owner(std::string_view name) {
  if (name.size() <= kTempSuffix.size() || name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
    return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - kTempSuffix.size());
  const size_t tilde = stem.rfind('~');
  if (tilde == std::string_view::npos || tilde == 0) return std::nullopt;
  const std::string_view tag = stem.substr(tilde + 1);
  const size_t dash = tag.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<long> pid = number_of(tag.substr(0, dash));
  if (!pid || *pid <= 0 || !number_of(tag.substr(dash + 1))) return std::nullopt;
  return pid;
}

std::string temp_target(std::string_view name) {
  const std::string_view stem = name.substr(0, name.size() - kTempSuffix.size());
  return std::string(stem.substr(0, stem.rfind('~')));
}

bool process_alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

void sync_file(int fd, std::string_view what) {
  // A file system that cannot flush (EINVAL) has nothing to wait for.
  if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS)
    throw RunTimeError(kWriteError, "cannot flush " + std::string(what) + " to disk");
}

void sync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw RunTimeError(kWriteError, "cannot open directory " + dir);
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  ::close(fd);
  if (!ok) throw RunTimeError(kWriteError, "cannot flush directory " + dir + " to disk");
}

void sync_together(const std::vector<int>& fds, const std::vector<std::string>& what) {
  // Every flush waits for the disk; run side by side, they wait for one
  // flush of it. A handful of threads is enough for that.
  constexpr size_t kFlushers = 16;
  std::atomic<size_t> next{0};
  std::atomic<long> failed{-1};
  auto flusher = [&] {
    for (size_t i; (i = next++) < fds.size();) {
      if (::fsync(fds[i]) != 0 && errno != EINVAL && errno != EROFS) failed = static_cast<long>(i);
    }
  };
  std::vector<std::thread> threads;
  const size_t helpers = std::min(kFlushers, fds.size()) - (fds.empty() ? 0 : 1);
  for (size_t k = 0; k < helpers; ++k) threads.emplace_back(flusher);
  flusher();
  for (std::thread& t : threads) t.join();
  if (failed >= 0) {
    const size_t i = static_cast<size_t>(failed.load());
    throw RunTimeError(kWriteError, "cannot flush " + (i < what.size() ? what[i] : std::string("a file")) + " to disk");
  }
}

bool sync_deferred() { return deferred; }
void set_sync_deferred(bool d) { deferred = d; }
bool staging_active() { return staging; }
void set_staging_active(bool active) {
  staging = active;
  owned.clear();
}

Replacement::~Replacement() { abandon(); }

Replacement::Replacement(Replacement&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
  other.temp_.clear();
  other.target_.clear();
}

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  if (this != &other) {
    abandon();
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    other.temp_.clear();
    other.target_.clear();
  }
  return *this;
}

int Replacement::begin(const std::string& path) {
  abandon();
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;  // a directory of that name is not a file to replace
    return -1;
  }
  const std::string temp = temp_path_for(path);
  int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    // Our own process id and number on a temporary file: left by an earlier
    // process that had the same id, so nobody is writing it.
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (fd < 0) return -1;
  // The new file keeps the old one's permissions (and owner, where allowed).
  if (exists && S_ISREG(st.st_mode)) {
    (void)::fchmod(fd, st.st_mode & 07777);
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(fd, st.st_uid, st.st_gid);
  }
  target_ = path;
  temp_ = temp;
  return fd;
}

void Replacement::commit(int fd) {
  if (!pending()) {
    if (fd >= 0) ::close(fd);
    return;
  }
  try {
    if (!sync_deferred()) sync_file(fd, target_);
  } catch (...) {
    ::close(fd);
    abandon();
    throw;
  }
  ::close(fd);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const std::string target = target_;
    abandon();
    throw RunTimeError(kWriteError, "cannot replace " + target);
  }
  const std::string dir = directory_of(target_);
  temp_.clear();
  target_.clear();
  if (!sync_deferred()) sync_directory(dir);
}

void Replacement::abandon() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  target_.clear();
}

void own_copy_before_writing(const std::string& path) {
  if (!staging || owned.count(path)) return;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    owned.insert(path);  // a new file is the run's own
    return;
  }
  if (!S_ISREG(st.st_mode) || st.st_nlink <= 1) {
    if (S_ISREG(st.st_mode)) owned.insert(path);
    return;
  }
  int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) throw RunTimeError(kReadError, "cannot read " + path);
  Replacement copy;
  int to = copy.begin(path);
  if (to < 0) {
    ::close(from);
    throw RunTimeError(kWriteError, "cannot copy " + path);
  }
  const bool ok = copy_bytes(from, to);
  ::close(from);
  if (!ok) {
    ::close(to);
    throw RunTimeError(kWriteError, "cannot copy " + path);
  }
  copy.commit(to);
  owned.insert(path);
}

}  // namespace comkit
