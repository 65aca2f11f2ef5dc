#include "globals/recfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "comkit/platform.h"

namespace globals {

RecordFile::~RecordFile() { close(); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    size_ = other.size_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

bool RecordFile::open(std::string_view name, size_t record_size, Open how) {
  close();
  size_ = record_size;
  if (comkit::names_no_file(name)) {
    if (how != Open::Existing) throw comkit::RunTimeError(2, "no such file name");
    return false;
  }
  path_ = comkit::resolve_path(name);
  int flags = O_RDWR | O_CLOEXEC;
  if (how == Open::Create) flags |= O_CREAT;
  if (how == Open::Truncate) flags |= O_CREAT | O_TRUNC;
  fd_ = ::open(path_.c_str(), flags, 0644);
  if (fd_ < 0 && how == Open::Existing && (errno == EACCES || errno == EROFS)) {
    // A file we may only read is still readable; writes will then fail loudly.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ >= 0) {
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0 && how != Open::Existing) throw comkit::RunTimeError(errno == EACCES ? 5 : 2, "cannot create " + path_);
  return fd_ >= 0;
}

void RecordFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

size_t RecordFile::count() const {
  if (fd_ < 0) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw comkit::RunTimeError(100, "cannot read " + path_);
  return static_cast<size_t>(st.st_size) / size_;
}

bool RecordFile::read_raw(size_t n, uint8_t* buf) const {
  if (fd_ < 0) throw comkit::RunTimeError(103, "file not open: " + path_);
  size_t done = 0;
  auto offset = static_cast<off_t>(n * size_);
  while (done < size_) {
    ssize_t r = ::pread(fd_, buf + done, size_ - done, offset + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw comkit::RunTimeError(100, "read error on " + path_);
    }
    if (r == 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

void RecordFile::write_raw(size_t n, const uint8_t* buf) {
  if (fd_ < 0) throw comkit::RunTimeError(103, "file not open: " + path_);
  auto offset = static_cast<off_t>(n * size_);
  ssize_t w;
  do {
    w = ::pwrite(fd_, buf, size_, offset);
  } while (w < 0 && errno == EINTR);
  if (w != static_cast<ssize_t>(size_)) throw comkit::RunTimeError(101, "write error on " + path_);
}

}  // namespace globals
