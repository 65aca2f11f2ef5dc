/*
 * Keeps one descriptor on a file of equal-sized records and turns record numbers into byte offsets
 * for positioned reads, writes and locks. fd_ is -1 while nothing is open, and every method that
 * touches the file tests it first. A file begun by rewrite() also has a pending replacement, which
 * is settled in one of two ways: close() lets a failure reach the caller, while release(), used by
 * the destructor, move assignment and reopening, swallows it.
 */
#include "globals/recfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "comkit/platform.h"
#include "globals/lock.h"

namespace globals {

RecordStore::~RecordStore() { release(); }

RecordStore::RecordStore(RecordStore&& other) noexcept
    : fd_(other.fd_),
      size_(other.size_),
      path_(std::move(other.path_)),
      replacing_(std::move(other.replacing_)),
      unwinding_at_(other.unwinding_at_) {
  // The descriptor now has one owner; otherwise the destructor of other would close it under this
  // store.
  other.fd_ = -1;
}

RecordStore& RecordStore::operator=(RecordStore&& other) noexcept {
  // Assigning a store to itself would otherwise release the very file it is to keep.
  if (this != &other) {
    release();
    fd_ = other.fd_;
    size_ = other.size_;
    path_ = std::move(other.path_);
    replacing_ = std::move(other.replacing_);
    unwinding_at_ = other.unwinding_at_;
    other.fd_ = -1;
  }
  return *this;
}

void RecordStore::release() noexcept {
  if (fd_ < 0) return;
  // More exceptions in flight than at rewrite() mean the writer is being unwound, so its
  // half-written file is dropped. Begun at 0 and destroyed at 1, it is abandoned; begun at 1
  // inside some cleanup and ended at 1, it is committed.
  if (replacing_.pending() && std::uncaught_exceptions() <= unwinding_at_) {
    try {
      replacing_.commit(fd_);
    } catch (const comkit::RunTimeError&) {
      // Nowhere to report from here: the old file stays as it was.
    }
  } else {
    replacing_.abandon();
    ::close(fd_);
  }
  fd_ = -1;
}

bool RecordStore::open_with(std::string_view name, size_t record_size, int flags) {
  release();
  size_ = record_size;
  path_ = comkit::resolve_path(name);
  comkit::own_copy_before_writing(path_);
  fd_ = ::open(path_.c_str(), flags | O_CLOEXEC, 0644);
  // create() passes O_CREAT and so never falls back to reading only.
  if (fd_ < 0 && !(flags & O_CREAT) && (errno == EACCES || errno == EROFS)) {
    // A file we may only read is still readable; writes will then fail loudly.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ >= 0) {
    struct stat st;
    // A read-only open succeeds on a directory, which must not pass for a data file.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  return fd_ >= 0;
}

void RecordStore::cannot_create(int error) const {
  throw comkit::RunTimeError(error == EACCES ? comkit::kAccessDenied : comkit::kFileNotFound,
                             "cannot create " + path_);
}

bool RecordStore::open(std::string_view name, size_t record_size) {
  if (comkit::names_no_file(name)) {
    close();
    size_ = record_size;
    return false;
  }
  return open_with(name, record_size, O_RDWR);
}

void RecordStore::create(std::string_view name, size_t record_size) {
  if (comkit::names_no_file(name)) throw comkit::RunTimeError(comkit::kFileNotFound, "no such file name");
  if (!open_with(name, record_size, O_RDWR | O_CREAT)) cannot_create(errno);
}

void RecordStore::rewrite(std::string_view name, size_t record_size) {
  // Tested before release(), so a bad name leaves the file now open untouched.
  if (comkit::names_no_file(name)) throw comkit::RunTimeError(comkit::kFileNotFound, "no such file name");
  release();
  size_ = record_size;
  path_ = comkit::resolve_path(name);
  fd_ = replacing_.begin(path_);
  if (fd_ < 0) cannot_create(errno);
  unwinding_at_ = std::uncaught_exceptions();
}

void RecordStore::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the commit: if that throws, the store already counts as closed and release()
  // will not try again.
  fd_ = -1;
  if (replacing_.pending())
    replacing_.commit(fd);
  else
    ::close(fd);
}

size_t RecordStore::count() const {
  if (fd_ < 0) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw comkit::RunTimeError(comkit::kReadError, "cannot read " + path_);
  // The division drops a partial last record: 12 bytes of 5-byte records count as 2.
  return static_cast<size_t>(st.st_size) / size_;
}

bool RecordStore::read_raw(size_t n, uint8_t* buf) const {
  if (fd_ < 0) throw comkit::RunTimeError(comkit::kFileNotOpen, "file not open: " + path_);
  size_t done = 0;
  auto offset = static_cast<off_t>(n * size_);
  while (done < size_) {
    ssize_t r = ::pread(fd_, buf + done, size_ - done, offset + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw comkit::RunTimeError(comkit::kReadError, "read error on " + path_);
    }
    // The file ended before the record was whole; buf may be partly filled and must not be used.
    if (r == 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

std::vector<uint8_t> RecordStore::read_span(size_t first, size_t count) const {
  if (fd_ < 0) throw comkit::RunTimeError(comkit::kFileNotOpen, "file not open: " + path_);
  const size_t present = this->count();
  // Clamping to what is present keeps a huge count from sizing the buffer, and testing first keeps
  // the subtraction from wrapping. With 7 records, first 5 and count 10 give 2.
  const size_t records = first < present ? std::min(count, present - first) : 0;
  std::vector<uint8_t> bytes(records * size_);
  size_t done = 0;
  const auto offset = static_cast<off_t>(first * size_);
  while (done < bytes.size()) {
    ssize_t r = ::pread(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw comkit::RunTimeError(comkit::kReadError, "read error on " + path_);
    }
    if (r == 0) break;  // cut short meanwhile: what is there
    done += static_cast<size_t>(r);
  }
  bytes.resize(done - done % size_);
  return bytes;
}

void RecordStore::write_raw(size_t n, const uint8_t* buf) {
  if (fd_ < 0) throw comkit::RunTimeError(comkit::kFileNotOpen, "file not open: " + path_);
  auto offset = static_cast<off_t>(n * size_);
  ssize_t w;
  do {
    w = ::pwrite(fd_, buf, size_, offset);
  } while (w < 0 && errno == EINTR);
  // A short write is an error too and is not continued with a second call.
  if (w != static_cast<ssize_t>(size_)) throw comkit::RunTimeError(comkit::kWriteError, "write error on " + path_);
}

std::optional<size_t> RecordStore::append_raw(const uint8_t* buf, size_t limit) {
  if (fd_ < 0) throw comkit::RunTimeError(comkit::kFileNotOpen, "file not open: " + path_);
  ScopedLock whole(fd_, 0, 0, path_);
  const size_t n = count();
  if (n >= limit) return std::nullopt;
  // A partial tail is not in n, so the new record overwrites it: after 12 bytes of 5-byte records,
  // n is 2 and the write starts at byte 10.
  write_raw(n, buf);
  return n;
}

void RecordStore::lock_record(size_t n) {
  if (fd_ < 0) throw comkit::RunTimeError(comkit::kFileNotOpen, "file not open: " + path_);
  // Record 2 of a 619-byte layout covers bytes 1238 to 1856; unlock_record() must compute the same
  // range.
  const auto start = static_cast<off_t>(n * size_);
  const LockState s = lock_within(fd_, start, static_cast<off_t>(size_), true, kRecordLockLimit);
  if (s == LockState::Busy)
    throw comkit::RunTimeError(comkit::kOtherFailure,
                               "record " + std::to_string(n) + " of " + path_ + " stayed locked by another program");
}

void RecordStore::unlock_record(size_t n) {
  // Does nothing on a closed store, so a RecordLock may outlive close().
  if (fd_ >= 0) unlock(fd_, static_cast<off_t>(n * size_), static_cast<off_t>(size_));
}

}  // namespace globals
