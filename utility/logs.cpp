#include "utility/logs.h"

#include <cstdio>

#include "comkit/platform.h"
#include "utility/prompts.h"

namespace utility {

namespace {

constexpr std::string_view kNewsFile = "FSNEWS.ASC";
constexpr std::string_view kSysopFile = "FS_SYSOP.ASC";

std::string event_file(int n) { return "PLAYERS." + std::to_string(n); }

// The lines a new sysop log starts with; none when it exists.
std::string sysop_header(globals::Context& ctx) {
  if (comkit::file_exists(kSysopFile)) return {};
  return "                          FARSPAN SYSOP LOG FILE\r\n"
         "                          created: " +
         DATE_TIME(ctx) + "\r\n" + REPLICATE('-', 76) + "\r\n";
}

}  // namespace

std::string DATE_TIME(const comkit::Comkit& ck) {
  comkit::DateTime t = ck.clock.now();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d @ %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                t.second);
  return buf;
}

int32_t CALCTIME(const comkit::Comkit& ck) {
  comkit::DateTime t = ck.clock.now();
  return static_cast<int32_t>(t.hour) * 3600 + static_cast<int32_t>(t.minute) * 60 + t.second;
}

void LOGIT(globals::Context& ctx, std::string_view text) {
  bool fresh = !comkit::file_exists(kNewsFile);
  comkit::TextFile news = comkit::TextFile::open_append(kNewsFile);
  std::string out;
  if (fresh) {
    out += "                           The FARSPAN\r\n";
    out += "                  \"The Paper that you take with You\"\r\n";
    out += REPLICATE('-', 76) + "\r\n";
    out += "                      StarDate: " + DATE_TIME(ctx) + "\r\n";
    out += REPLICATE('-', 76) + "\r\n";
  }
  out.append(text);
  out += "\r\n";
  news.write(out);
  news.close();
}

void HAPPANED(globals::Context& /*ctx*/, int n, std::string_view text) {
  comkit::TextFile events = comkit::TextFile::open_append(event_file(n));
  std::string line(text);
  line += "\r\n";
  events.write(line);
  events.close();
}

void SHOWHAPPENS(globals::Context& ctx, int n) {
  std::string name = event_file(n);
  if (!comkit::EXIST(name)) return;
  comkit::DISPLAY(ctx, 0, 10, 0, "The Following has happaned since you last Played:");
  comkit::SHOWTEXTFILE(ctx, 15, 1, name);
  WAIT(ctx);
  comkit::delete_file(name);
}

void OPENSYSOP(globals::Context& ctx) {
  std::string out = sysop_header(ctx);
  ctx.SYSOPFILE = comkit::TextFile::open_append(kSysopFile);
  out += " \r\n";
  out += ctx.CURRENTPLYR.NAME.str() + " (" + ctx.CURRENTPLYR.ALIAS.str() + ") Entered the FARSPAN on " +
         DATE_TIME(ctx) + "\r\n";
  ctx.SYSOPFILE.write(out);
}

void WRITESYSOP(globals::Context& ctx, std::string_view text, int mode) {
  // A line logged while the log is closed is appended all the same rather
  // than lost.
  if (!ctx.SYSOPFILE.is_open()) ctx.SYSOPFILE = comkit::TextFile::open_append(kSysopFile);
  if (mode == 0) {
    std::string line = "   ";
    line.append(text);
    line += "\r\n";
    ctx.SYSOPFILE.write(line);
  } else {
    ctx.SYSOPFILE.write(text);
  }
}

void CLOSESYSOP(globals::Context& ctx) { ctx.SYSOPFILE.close(); }

void SYSOPNOTE(globals::Context& ctx, std::string_view text) {
  std::string out = sysop_header(ctx);
  out += "   " + DATE_TIME(ctx) + " ";
  out.append(text);
  out += "\r\n";
  comkit::TextFile log = comkit::TextFile::open_append(kSysopFile);
  log.write(out);
  log.close();
}

}  // namespace utility
