// Fixtures shared by the test programs: a temporary game directory, runs of
// the built programs with scripted input, and small universes written
// directly with the record codecs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "globals/records.h"

namespace testing_support {

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;  // empty when missing
  bool exists(const std::string& name) const;
  long size(const std::string& name) const;  // -1 when missing

 private:
  std::string path_;
};

// The temporary files (NAME~PID-N.TMP) a directory holds, by name.
std::vector<std::string> temporary_files(const TempDir& dir);

// Makes a directory the current one while it lives.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

// A fresh game directory that is the current directory while it lives, for
// routines that open the data files by bare name, as the programs do.
class GameDir : public TempDir {
 private:
  ScopedChdir cd_{path()};
};

struct RunResult {
  int exit_code = -1;  // -1: killed by a signal or timed out
  std::string out;     // standard output
  std::string err;     // standard error
};

struct RunOptions {
  std::vector<std::string> args;
  std::string input;                         // standard input, then end of input
  std::map<std::string, std::string> env;    // added to the test hooks below
  int timeout_seconds = 30;
  bool nodelay = true;                       // FARSPAN_NODELAY=1
};

// Runs build/bin/<program> in `dir`. FARSPAN_NODELAY is set unless switched
// off; FARSPAN_SEED and FARSPAN_NOW only when given in env.
RunResult run_program(const std::string& program, const std::string& dir, const RunOptions& options = {});
// In a child just forked: standard input, output and error from the pipes,
// `dir` the current directory, the environment as run_program gives it,
// then the program at `path`. Never returns.
[[noreturn]] void exec_child(const std::string& path, const std::string& dir, const RunOptions& options,
                             const int in[2], const int out[2], const int err[2]);
// build/bin/<program>; an absolute path (an installed program) as it is.
std::string program_path(const std::string& program);

// A file of the source tree (for example "data/PL_NAME.SYS"), whole; empty
// when it cannot be read.
std::string source_file(const std::string& name);

// A drop file for a caller; port "COM0" makes a local caller.
std::string dorinfo(const std::string& first, const std::string& last, const std::string& port = "COM0",
                    int security = 10, int minutes = 60, const std::string& graphics = "1");

// Record files written straight from records.
template <class R>
std::string encode_all(const std::vector<R>& recs) {
  std::string out;
  for (const auto& r : recs) {
    auto b = globals::encode_record(r);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}
template <class R>
std::vector<R> decode_all(const std::string& bytes) {
  std::vector<R> out;
  for (size_t off = 0; off + R::kSize <= bytes.size(); off += R::kSize)
    out.push_back(globals::decode_record<R>(reinterpret_cast<const uint8_t*>(bytes.data()) + off));
  return out;
}

// A small playable universe: 102 captain records (0 system, 1 Acme, 2
// MALACHI, the rest free), 352 planets spread over the map, 11 races and a
// FARSPAN.CFG whose DATAPATH is the directory itself.
struct MiniUniverse {
  std::vector<globals::PLAYREC> players;
  std::vector<globals::PLANETREC> planets;
  std::vector<globals::RACEREC> races;
};
MiniUniverse mini_universe();
// A playable captain in record n of the universe: name JOHN SMITH (the
// harness's caller), 30 turns, 1234 credits, 100 cruisers, 1 freighter, an
// engine of type 1 at full efficiency, at sector 10/20, race 3.
globals::PLAYREC& make_captain(MiniUniverse& u, int n, const std::string& alias);
void write_universe(const TempDir& dir, const MiniUniverse& u);
// FARSPAN.CFG pointing the drop-file search at `datapath`.
void write_config(const TempDir& dir, const std::string& datapath, int bbstype = 1);

}  // namespace testing_support
