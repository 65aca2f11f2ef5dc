/*
 * Gives the programs their clock, random numbers and file access. Hooks reads the environment, and
 * Clock and Rng take from it a fixed start, a rate and a seed, so that a run can be repeated. The
 * file functions look a name up through resolve_path without regard to case, and those that write
 * into an existing file call own_copy_before_writing before they open it. append_to_file and
 * consume_front take the same lock, so that one program can empty a file while others add to it.
 */
#include "comkit/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

namespace comkit {

namespace {

int64_t real_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A variable set to nothing counts as unset.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// "YYYY-MM-DD HH:MM:SS" as seconds of the programs' clock.
std::optional<int64_t> parse_moment(const char* text) {
  int y, mo, d, h, mi, s;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return std::nullopt;
  return clock_seconds(y, mo, d, h, mi, s);
}

}  // namespace

// timegm applies no time zone, so the fields count as they stand, as in Clock::game_ms. Fields out
// of range carry over: 30 February 2024 gives 1 March.
int64_t clock_seconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm));
}

Hooks Hooks::from_environment() {
  Hooks h;
  if (const char* v = env("FARSPAN_NODELAY")) h.nodelay = std::strcmp(v, "0") != 0;
  if (const char* v = env("FARSPAN_SEED")) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(v, &end, 10);
    // Text after the number leaves the seed unset. Only the low 32 bits are kept: 4294967297 gives
    // 1.
    if (end && *end == '\0') h.seed = static_cast<uint32_t>(n);
  }
  if (const char* v = env("FARSPAN_NOW")) h.start_time = parse_moment(v);
  if (const char* v = env("FARSPAN_CLOCK_RATE")) {
    double r = std::strtod(v, nullptr);
    // ms_to_next_minute divides by the rate, so zero, a negative number or unreadable text leaves
    // the default.
    if (r > 0) h.clock_rate = r;
  }
  return h;
}

Clock::Clock(const Hooks& hooks)
    : nodelay_(hooks.nodelay), rate_(hooks.clock_rate), real_start_ms_(real_ms()) {
  if (hooks.start_time) start_ms_ = *hooks.start_time * 1000;
}

// Milliseconds of local wall-clock time: the real clock shifted into the
// local time zone, or the fixed start running at the chosen rate.
int64_t Clock::game_ms() const {
  int64_t now = real_ms();
  if (start_ms_) return *start_ms_ + static_cast<int64_t>(static_cast<double>(now - real_start_ms_) * rate_);
  std::time_t t = static_cast<std::time_t>(now / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  // The zone's offset goes into the count itself (two hours east adds 7200000 ms), so now() must
  // split it with gmtime_r; localtime_r would shift it twice.
  return now + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

DateTime Clock::now() const {
  int64_t ms = game_ms();
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.hundredths = static_cast<int>((ms % 1000) / 10);
  d.day_of_week = tm.tm_wday;
  return d;
}

// Real milliseconds until the clock's minute turns. At rate 2 and 45000 ms into the minute, 15000
// are left, which take 7500 real ones, and the result is 7501: the extra one covers the fraction
// cut off.
int Clock::ms_to_next_minute() const {
  int64_t into = game_ms() % 60000;
  double game_left = static_cast<double>(60000 - into);
  double real_left = game_left / rate_;
  return static_cast<int>(real_left) + 1;
}

void Clock::delay(int ms) const {
  if (nodelay_ || ms <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Rng::Rng(const Hooks& hooks) {
  if (hooks.seed) {
    seed_ = *hooks.seed;
    fixed_ = true;
  }
}

void Rng::randomize(const Clock& clock) {
  if (fixed_) return;
  DateTime t = clock.now();
  // One byte each for hour, minute, second and hundredths, from the top: 13:05:09.50 gives
  // 0x0D050932.
  uint32_t hi = (static_cast<uint32_t>(t.hour) << 8) | static_cast<uint32_t>(t.minute);
  uint32_t lo = (static_cast<uint32_t>(t.second) << 8) | static_cast<uint32_t>(t.hundredths);
  uint32_t from_clock = (hi << 16) | lo;
  // A second call within the same hundredth would start the same numbers over, so the running
  // sequence goes on instead.
  if (last_clock_seed_ == from_clock) return;
  last_clock_seed_ = from_clock;
  seed_ = from_clock;
}

// The high half of the 64-bit product scales the state to 0..n-1: state 0x80000000 with n = 6
// gives 3. The state steps before the test for 0, so that every call moves the sequence on by one.
uint32_t Rng::random(uint32_t n) {
  step();
  if (n == 0) return 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(seed_) * n) >> 32);
}

double Rng::random_real() {
  step();
  return static_cast<double>(seed_) / 4294967296.0;
}

// --- file names ---

namespace {

// The entry of `dir` named `name` without regard to case; an exact match wins.
std::optional<std::string> match_entry(const std::string& dir, const std::string& name) {
  if (name.empty() || name == "." || name == "..") return name;
  std::string full = (dir.empty() ? std::string(".") : dir);
  struct stat st;
  std::string exact = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
  // lstat, so that a symbolic link whose target is missing still matches by its own name.
  if (::lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = ::opendir(full.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

// Matches one component at a time inside the directory resolved so far. With Data/Users.dat on
// disk, data/USERS.DAT becomes Data and then Data/Users.dat. The first component without a match
// ends the walk, so a file yet to be created still lands in the existing directory.
std::string resolve_path(std::string_view name) {
  std::string path(name);
  if (path.empty()) return path;
  std::string dir = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  std::string out = dir;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    bool last = slash == std::string::npos;
    auto m = part.empty() ? std::optional<std::string>(part) : match_entry(out.empty() ? "" : out, part);
    if (!m) {
      // Nothing matches: keep the rest as given.
      std::string rest = path.substr(pos);
      return out.empty() ? rest : (out == "/" ? "/" + rest : out + "/" + rest);
    }
    if (out.empty())
      out = *m;
    else if (out == "/")
      out += *m;
    else
      out += "/" + *m;
    if (last) break;
    pos = slash + 1;
  }
  return out;
}

// A NUL inside the name would end it early at c_str(), and the system call would reach another
// file.
bool names_no_file(std::string_view name) { return name.empty() || name.find('\0') != std::string_view::npos; }

bool file_exists(std::string_view name) {
  if (names_no_file(name)) return false;
  struct stat st;
  return ::stat(resolve_path(name).c_str(), &st) == 0;
}

bool delete_file(std::string_view name) {
  if (names_no_file(name)) return false;
  std::string p = resolve_path(name);
  return ::unlink(p.c_str()) == 0;
}

// With FARSPAN_DRIVE_C set to /srv/dos/, C:\BBS\DROP becomes /srv/dos/BBS/DROP; with it unset,
// /BBS/DROP.
std::string dos_to_linux_path(std::string_view path) {
  std::string p(path);
  std::string prefix;
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    char var[] = "FARSPAN_DRIVE_X";
    var[sizeof(var) - 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    if (const char* v = env(var)) prefix = v;
    p = p.substr(2);
  }
  for (char& c : p)
    if (c == '\\') c = '/';
  if (prefix.empty()) {
    // Without a drive mapping a rooted DOS path stays rooted.
    return p;
  }
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  // A path without a root, such as C:FILE, needs the slash to join the drive's directory.
  if (!p.empty() && p[0] != '/') p = "/" + p;
  return prefix + p;
}

std::optional<std::vector<std::string>> read_text_lines(std::string_view name) {
  if (names_no_file(name)) return std::nullopt;
  std::string path = resolve_path(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  // Opening a directory for reading succeeds, so it is turned away here, before read() would fail
  // and throw.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      throw RunTimeError(kReadError, "read error on " + path);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // A DOS end-of-file mark ends the text.
  if (size_t eof = data.find('\x1a'); eof != std::string::npos) data.resize(eof);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\r' || data[i] == '\n') {
      lines.push_back(data.substr(start, i - start));
      // CR, LF and the pair CR LF each end one line: a CR LF b CR c gives a, b and c.
      if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < data.size()) lines.push_back(data.substr(start));
  return lines;
}

// --- text files ---

namespace {

// An exclusive lock of the whole file on fd's open description, waited for;
// false (nothing held) on a file system that keeps no locks.
bool lock_whole(int fd) {
  // With start and length zero the lock covers the file however far it grows; the F_OFD commands
  // also demand a zero l_pid.
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
    if (errno == EINTR) continue;
    return false;
  }
  return true;
}

void write_all(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RunTimeError(kWriteError, "write error on " + name);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

TextFile::~TextFile() { release(); }

void TextFile::release() {
  if (fd_ < 0) return;
  // More exceptions in flight than create() noted mean that one thrown since then is destroying
  // this object. Comparing with the noted count, not with zero, lets a file created and finished
  // during another exception's unwinding still be committed.
  if (replacing_.pending() && std::uncaught_exceptions() <= unwinding_at_) {
    // Out of scope in the ordinary way: the file is complete.
    try {
      replacing_.commit(fd_);
    } catch (const RunTimeError&) {
      // Nowhere to report from here: the old file stays as it was.
    }
  } else {
    // Ended by an exception half-way: the old file stays.
    replacing_.abandon();
    ::close(fd_);
  }
  fd_ = -1;
}

TextFile::TextFile(TextFile&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      replacing_(std::move(other.replacing_)),
      unwinding_at_(other.unwinding_at_) {
  other.fd_ = -1;
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    // This object's own file is finished first, before its descriptor is overwritten.
    release();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    replacing_ = std::move(other.replacing_);
    unwinding_at_ = other.unwinding_at_;
    other.fd_ = -1;
  }
  return *this;
}

TextFile TextFile::open_with(std::string_view name, int flags, std::string_view failure) {
  if (names_no_file(name)) throw RunTimeError(kFileNotFound, "no such file name");
  TextFile f;
  f.name_ = resolve_path(name);
  own_copy_before_writing(f.name_);
  f.fd_ = ::open(f.name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (f.fd_ < 0) throw RunTimeError(errno == EACCES ? kAccessDenied : kFileNotFound, std::string(failure) + f.name_);
  return f;
}

TextFile TextFile::create(std::string_view name) {
  if (names_no_file(name)) throw RunTimeError(kFileNotFound, "no such file name");
  TextFile f;
  f.name_ = resolve_path(name);
  f.fd_ = f.replacing_.begin(f.name_);
  if (f.fd_ < 0) throw RunTimeError(errno == EACCES ? kAccessDenied : kFileNotFound, "cannot create " + f.name_);
  f.unwinding_at_ = std::uncaught_exceptions();
  return f;
}

TextFile TextFile::open_append(std::string_view name) { return open_with(name, O_APPEND, "cannot open "); }

void TextFile::write(std::string_view bytes) {
  if (fd_ < 0) throw RunTimeError(kFileNotOpen, "file not open");
  write_all(fd_, bytes, name_);
}

void TextFile::close() {
  if (fd_ < 0) return;
  // fd_ is cleared first, so that the destructor leaves the descriptor alone when commit throws.
  // Unlike in release(), that error reaches the caller here.
  const int fd = fd_;
  fd_ = -1;
  if (replacing_.pending())
    replacing_.commit(fd);
  else
    ::close(fd);
}

// Creates the file only if the name is free, with its first text already in it. The text goes to a
// temporary file which is then linked to the real name, so no other program finds it empty or half
// written. False means that the name was already taken; other failures throw.
bool create_holding(std::string_view name, std::string_view first) {
  if (names_no_file(name)) throw RunTimeError(kFileNotFound, "no such file name");
  const std::string path = resolve_path(name);
  // Named as every temporary file is, so that one left by a program ended
  // here is known for what it is at the next start.
  const std::string temp = temp_path_for(path);
  ::unlink(temp.c_str());  // our own process and number: an earlier process's
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw RunTimeError(errno == EACCES ? kAccessDenied : kFileNotFound, "cannot create " + path);
  try {
    write_all(fd, first, temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  // A link fails when the name exists: then another program made it first.
  const bool made = ::link(temp.c_str(), path.c_str()) == 0;
  // Saved at once, since the unlink below may change errno.
  const int error = errno;
  ::unlink(temp.c_str());
  if (!made && error != EEXIST) throw RunTimeError(error == EACCES ? kAccessDenied : kWriteError, "cannot create " + path);
  return made;
}

void append_to_file(std::string_view name, std::string_view text) {
  if (names_no_file(name)) throw RunTimeError(kFileNotFound, "no such file name");
  // While this program waits for the lock, consume_front in another may unlink the file. A link
  // count of 0 shows that, and text written there would vanish with the last descriptor, so the
  // name is resolved and opened again.
  for (;;) {
    const std::string path = resolve_path(name);
    own_copy_before_writing(path);
    // With O_APPEND a write lands at the end as it is then, behind whatever others added during
    // the wait.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) throw RunTimeError(errno == EACCES ? kAccessDenied : kFileNotFound, "cannot open " + path);
    const bool locked = lock_whole(fd);
    struct stat st;
    if (locked && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
      // Deleted while this program waited for it: write to the new one.
      ::close(fd);
      continue;
    }
    try {
      write_all(fd, text, path);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);  // the lock goes with the descriptor
    return;
  }
}

// Removes the first `bytes` bytes under the lock that append_to_file takes. Of 100 bytes with 60
// consumed, the last 40 move to the front and the file is cut to 40; with 100 consumed it is
// deleted.
void consume_front(std::string_view name, uint64_t bytes) {
  if (names_no_file(name)) return;
  const std::string path = resolve_path(name);
  own_copy_before_writing(path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  lock_whole(fd);
  struct stat st;
  // The unlink comes before the close that frees the lock, so that a waiting appender sees the
  // file gone and starts a new one.
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) <= bytes) {
    ::unlink(path.c_str());
    ::close(fd);
    return;
  }
  // What other programs appended meanwhile moves to the front.
  std::string tail(static_cast<size_t>(static_cast<uint64_t>(st.st_size) - bytes), '\0');
  size_t done = 0;
  while (done < tail.size()) {
    const ssize_t r = ::pread(fd, tail.data() + done, tail.size() - done, static_cast<off_t>(bytes + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  tail.resize(done);
  size_t written = 0;
  while (written < tail.size()) {
    const ssize_t w = ::pwrite(fd, tail.data() + written, tail.size() - written, static_cast<off_t>(written));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ::close(fd);
      throw RunTimeError(kWriteError, "write error on " + path);
    }
    written += static_cast<size_t>(w);
  }
  // Behind the moved tail old bytes remain, so the cut comes last.
  if (::ftruncate(fd, static_cast<off_t>(tail.size())) != 0) {
    ::close(fd);
    throw RunTimeError(kWriteError, "write error on " + path);
  }
  ::close(fd);
}

std::optional<uint64_t> file_size(std::string_view name) {
  if (names_no_file(name)) return std::nullopt;
  struct stat st;
  if (::stat(resolve_path(name).c_str(), &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace comkit

namespace comkit {

// In order of preference: the name as given, then relative to the running program's directory,
// then the fixed share directory. When the link to the program cannot be read, the second is left
// out.
std::vector<std::string> shipped_file_candidates(std::string_view name) {
  std::vector<std::string> files = {std::string(name)};
  std::string exe(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n > 0) {
    exe.resize(static_cast<size_t>(n));
    files.push_back(exe.substr(0, exe.rfind('/') + 1) + FARSPAN_SHARE_FROM_BIN + "/" + std::string(name));
  }
  files.push_back(std::string(FARSPAN_SHARE_DIR) + "/" + std::string(name));
  return files;
}

std::optional<std::string> find_shipped_file(std::string_view name) {
  for (const std::string& file : shipped_file_candidates(name))
    if (file_exists(file)) return file;
  return std::nullopt;
}

}  // namespace comkit
