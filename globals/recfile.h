// A file of fixed-size records, opened by its DOS name (case does not
// matter). Record n lies at n × size; each write is one positioned write, so a
// program ended at any moment leaves every record either old or new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "globals/codec.h"

namespace globals {

class RecordFile {
 public:
  enum class Open { Existing, Create, Truncate };

  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  // Existing: false when the file does not exist or cannot be opened.
  // Create: opens it, creating an empty file when missing.
  // Truncate: creates it empty (rewrites from scratch).
  bool open(std::string_view name, size_t record_size, Open how = Open::Existing);
  bool is_open() const { return fd_ >= 0; }
  void close();
  const std::string& path() const { return path_; }

  // Whole records in the file (a partial last record is not counted).
  size_t count() const;
  // Reads record n into buf; false past the end of the file (or when only
  // part of the record is there). Other failures throw RunTimeError 100.
  bool read_raw(size_t n, uint8_t* buf) const;
  // Writes record n (extending the file if needed); failure throws 101.
  void write_raw(size_t n, const uint8_t* buf);

  template <class R>
  bool read(size_t n, R& rec) const {
    std::array<uint8_t, R::kSize> buf{};
    if (!read_raw(n, buf.data())) return false;
    rec = decode_record<R>(buf.data());
    return true;
  }
  template <class R>
  void write(size_t n, const R& rec) {
    auto buf = encode_record(rec);
    write_raw(n, buf.data());
  }
  template <class R>
  void append(const R& rec) {
    write(count(), rec);
  }

 private:
  int fd_ = -1;
  size_t size_ = 0;
  std::string path_;
};

}  // namespace globals
