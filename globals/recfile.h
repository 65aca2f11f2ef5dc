// A file of fixed-size records, opened by its DOS name (case does not
// matter). Record n lies at n × size; each write is one positioned write, so a
// program ended at any moment leaves every record either old or new.
//
// The record type names the file's record size: a RecordFile<PLANETREC>
// reads and writes 224-byte planet records and nothing else.
//
//   RecordFile<MINES> mines;
//   if (!mines.open(kMinesFile)) return;          // missing: nothing to load
//   for (const MINES& m : mines.read_all()) ...
//
//   RecordFile<LOTOREC> lottery;
//   lottery.create(kLotteryFile);                 // a failure ends the program
//   lottery.append(ticket);
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/atomic_file.h"
#include "globals/codec.h"

namespace globals {

// The file itself, whatever its records: positioned reads and writes of
// whole records of one size. RecordFile<R> is the way to use it.
class RecordStore {
 public:
  RecordStore() = default;
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  RecordStore(RecordStore&& other) noexcept;
  RecordStore& operator=(RecordStore&& other) noexcept;

  bool open(std::string_view name, size_t record_size);
  void create(std::string_view name, size_t record_size);
  void rewrite(std::string_view name, size_t record_size);
  bool is_open() const { return fd_ >= 0; }
  // Closes the file; a file made by rewrite() takes the old one's place now
  // (a failure to do so throws, leaving the old file).
  void close();
  const std::string& path() const { return path_; }

  size_t count() const;
  bool read_raw(size_t n, uint8_t* buf) const;
  void write_raw(size_t n, const uint8_t* buf);
  // Writes a record after the last whole one, counted and written under a
  // lock of the whole file, so that programs appending at the same moment
  // never write over each other's records. Nothing is written when the file
  // already holds `limit` records. Returns the new record's number.
  std::optional<size_t> append_raw(const uint8_t* buf, size_t limit);
  // Record n's byte range locked against every other open description of
  // the file (other programs, other contexts), waiting for it briefly.
  void lock_record(size_t n);
  void unlock_record(size_t n);
  // Records first .. first + count - 1 (fewer when the file ends sooner), in
  // one read; a partial last record is left out.
  std::vector<uint8_t> read_span(size_t first, size_t count) const;

 private:
  // Opens with the given flags; false when the file cannot be opened.
  bool open_with(std::string_view name, size_t record_size, int flags);
  [[noreturn]] void cannot_create(int error) const;
  // Closes without throwing: a rewritten file takes the old one's place
  // unless an exception is ending its writer half-way.
  void release() noexcept;

  int fd_ = -1;
  size_t size_ = 0;
  std::string path_;
  comkit::Replacement replacing_;
  int unwinding_at_ = 0;  // exceptions in flight when rewrite() made the file
};

// A data file of the game: its name and, for the files a program cannot do
// without, what it says when the file is missing. The record type ties the
// name to its records: a RecordFile<PLANETREC> cannot open PLAYERS.DAT.
// Every data file is described once, in globals/data_files.h.
template <class R>
struct DataFile {
  using Record = R;
  std::string_view name;
  std::string_view missing = {};  // "... file missing! Please inform SYSOP!"
};

template <class R>
class RecordFile {
 public:
  using Record = R;

  [[nodiscard]] bool open(const DataFile<R>& file) { return open(file.name); }
  void create(const DataFile<R>& file) { create(file.name); }
  void rewrite(const DataFile<R>& file) { rewrite(file.name); }
  void create_empty(const DataFile<R>& file) { create_empty(file.name); }

  // Opens the file as it is, for reading and writing (reading only when it
  // may not be written: writes then fail loudly). False when it does not
  // exist or cannot be opened (a directory, no permission); never throws.
  [[nodiscard]] bool open(std::string_view name) { return store_.open(name, R::kSize); }
  // Opens the file, creating it empty when it is missing. A file that can be
  // neither opened nor created is a run-time error (thrown).
  void create(std::string_view name) { store_.create(name, R::kSize); }
  // Starts the file afresh, empty, in place of one that exists. Until close()
  // (or the end of its scope other than by an exception) it is written under
  // a temporary name and the old file stays as it was; then it replaces the
  // old file in one step. A failure is a run-time error (thrown).
  void rewrite(std::string_view name) { store_.rewrite(name, R::kSize); }
  // An empty file in place of any old one at once, open for the records
  // that follow (a working file other programs may look at meanwhile, not
  // one written whole and then closed). A failure is a run-time error.
  void create_empty(std::string_view name) {
    store_.rewrite(name, R::kSize);
    store_.close();
    if (!store_.open(name, R::kSize)) store_.create(name, R::kSize);
  }

  bool is_open() const { return store_.is_open(); }
  void close() { store_.close(); }
  const std::string& path() const { return store_.path(); }

  // Whole records in the file (a partial last record is not counted).
  size_t count() const { return store_.count(); }
  // Reads record n; false past the end of the file (or when only part of the
  // record is there). Other failures throw RunTimeError 100.
  bool read(size_t n, R& rec) const {
    std::array<uint8_t, R::kSize> buf{};
    if (!store_.read_raw(n, buf.data())) return false;
    rec = decode_record<R>(buf.data());
    return true;
  }
  // Writes record n (extending the file if needed); failure throws 101.
  void write(size_t n, const R& rec) {
    const auto buf = encode_record(rec);
    store_.write_raw(n, buf.data());
  }
  // Appends a record after the last whole one (see RecordStore::append_raw);
  // returns its number.
  size_t append(const R& rec) { return *append_below(rec, std::numeric_limits<size_t>::max()); }
  // The same while the file holds fewer than `limit` records; nullopt (and
  // nothing written) once it holds them.
  std::optional<size_t> append_below(const R& rec, size_t limit) {
    const auto buf = encode_record(rec);
    return store_.append_raw(buf.data(), limit);
  }
  // Record n locked for the life of the returned guard:
  //   auto held = file.lock(n);  file.read(n, rec); ...; file.write(n, rec);
  class RecordLock {
   public:
    RecordLock(RecordStore& store, size_t n) : store_(store), n_(n) { store_.lock_record(n_); }
    ~RecordLock() { store_.unlock_record(n_); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

   private:
    RecordStore& store_;
    size_t n_;
  };
  [[nodiscard]] RecordLock lock(size_t n) { return RecordLock(store_, n); }
  // The whole records of the file, at most `limit` of them from record 0,
  // in one read.
  std::vector<R> read_all(size_t limit = std::numeric_limits<size_t>::max()) const { return read_range(0, limit); }
  // Records first .. first + limit - 1 (fewer when the file ends sooner), in
  // one read.
  std::vector<R> read_range(size_t first, size_t limit) const {
    const std::vector<uint8_t> bytes = store_.read_span(first, limit);
    std::vector<R> out;
    out.reserve(bytes.size() / R::kSize);
    for (size_t off = 0; off + R::kSize <= bytes.size(); off += R::kSize)
      out.push_back(decode_record<R>(bytes.data() + off));
    return out;
  }

 private:
  RecordStore store_;
};

}  // namespace globals
