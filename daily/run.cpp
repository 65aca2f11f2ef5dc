// The order of the nightly run and the file access its passes share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "comkit/comkit.h"
#include "comkit/ending.h"
#include "comkit/platform.h"
#include "daily/daily.h"
#include "utility/files.h"

namespace daily {

void run_daily(DailyContext& ctx) {
  comkit::LOCALCLEAR(ctx);
  globals::GETCONFIG(ctx, globals::ConfigReader::Daily);
  utility::TEAMINIT(ctx);
  INITPLAYERS(ctx);
  MALACHIMOVE(ctx);
  PLANET_PROD(ctx);
  COMMODITY(ctx);
  SPECIAL_SALES(ctx);
  TAXATION(ctx);
  WINCHECK(ctx);
  PLANET_REPORT(ctx);
  PLAYER_REPORT(ctx);
  close_files(ctx);
  comkit::SETCOLOR(ctx, 0, 7, 0);
  comkit::LOCALCLEAR(ctx);
  comkit::HALT(0);
}

int main_program(DailyContext& ctx) {
  const comkit::Ending ending = comkit::run_guarded([&] { run_daily(ctx); });
  if (ending.runtime_error) {
    comkit::LOCALWRITELN(ctx, "");
    comkit::LOCALWRITELN(ctx, "Program terminated");
    comkit::report_runtime_error(ctx, ending);
  }
  close_files(ctx);
  if (ctx.line) ctx.line->flush();
  return comkit::exit_code_of(ending);
}

void close_files(DailyContext& ctx) {
  ctx.PLANETFILE.close();
  ctx.PLAYERS.close();
}

void open_planets(DailyContext& ctx) {
  if (ctx.PLANETFILE.is_open()) return;
  if (!ctx.PLANETFILE.open("PLANET.DAT", globals::PLANETREC::kSize))
    fail(ctx, "PLANET.DAT file missing! Please inform SYSOP!", 4);
}

std::vector<uint8_t> read_whole(const globals::RecordFile& file) {
  std::vector<uint8_t> bytes;
  const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw comkit::RunTimeError(100, "cannot read " + file.path());
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw comkit::RunTimeError(100, "cannot read " + file.path());
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::vector<globals::PLANETREC> load_planets(DailyContext& ctx) {
  const std::vector<uint8_t> bytes = read_whole(ctx.PLANETFILE);
  const size_t present = bytes.size() / globals::PLANETREC::kSize;
  const size_t count = std::min<size_t>(present, kPlanets);
  if (present < static_cast<size_t>(kPlanets) && !ctx.planets_short_told) {
    ctx.planets_short_told = true;
    warn(ctx, "PLANET.DAT holds only " + std::to_string(present) + " of " + std::to_string(kPlanets) +
                  " planet records; the missing planets are skipped.");
  }
  std::vector<globals::PLANETREC> planets;
  planets.reserve(count);
  for (size_t n = 0; n < count; ++n)
    planets.push_back(globals::decode_record<globals::PLANETREC>(bytes.data() + n * globals::PLANETREC::kSize));
  return planets;
}

int captain_count(DailyContext& ctx) {
  const size_t present = ctx.PLAYERS.count();
  if (present < static_cast<size_t>(kCaptains) && !ctx.players_short_told) {
    ctx.players_short_told = true;
    warn(ctx, "PLAYERS.DAT holds only " + std::to_string(present) + " of " + std::to_string(kCaptains) +
                  " captain records; the missing captains are skipped.");
  }
  return static_cast<int>(std::min<size_t>(present, kCaptains));
}

bool read_captain(DailyContext& ctx, int n, globals::PLAYREC& rec) {
  if (n < 0 || !ctx.PLAYERS.is_open()) return false;
  return ctx.PLAYERS.read(static_cast<size_t>(n), rec);
}

}  // namespace daily
