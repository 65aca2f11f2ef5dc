#include "utility/logs.h"

#include <cstdio>

#include "comkit/platform.h"
#include "utility/prompts.h"

namespace utility {

namespace {

constexpr std::string_view kNewsFile = "FSNEWS.ASC";
constexpr std::string_view kSysopFile = "FS_SYSOP.ASC";

std::string event_file(int n) { return "PLAYERS." + std::to_string(n); }

// The sysop log, made holding its header when it is missing.
void make_sysop_log(globals::Context& ctx) {
  if (comkit::file_exists(kSysopFile)) return;
  std::string header;
  header += "                          FARSPAN SYSOP LOG FILE\r\n";
  header += "                          created: " + DATE_TIME(ctx) + "\r\n";
  header += REPLICATE('-', 76) + "\r\n";
  comkit::create_holding(kSysopFile, header);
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

// Every line goes out in one write of its own, so that lines of several
// nodes interleave whole. A log is created holding its header, in one step,
// so that however many programs create it at the same moment the header is
// there once and first.

void LOGIT(globals::Context& ctx, std::string_view text) {
  if (!comkit::file_exists(kNewsFile)) {
    std::string header;
    header += "                           The FARSPAN\r\n";
    header += "                  \"The Paper that you take with You\"\r\n";
    header += REPLICATE('-', 76) + "\r\n";
    header += "                      StarDate: " + DATE_TIME(ctx) + "\r\n";
    header += REPLICATE('-', 76) + "\r\n";
    comkit::create_holding(kNewsFile, header);
  }
  comkit::TextFile news = comkit::TextFile::open_append(kNewsFile);
  std::string line(text);
  line += "\r\n";
  news.write(line);
  news.close();
}

void HAPPANED(globals::Context& /*ctx*/, int n, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  comkit::append_to_file(event_file(n), line);
}

void SHOWHAPPENS(globals::Context& ctx, int n) {
  std::string name = event_file(n);
  if (!comkit::EXIST(name)) return;
  // What is there now is shown and then taken away; a notice another node
  // adds meanwhile stays for the next call.
  const uint64_t shown = comkit::file_size(name).value_or(0);
  comkit::DISPLAY(ctx, 0, 10, 0, "The Following has happaned since you last Played:");
  comkit::SHOWTEXTFILE(ctx, 15, 1, name);
  WAIT(ctx);
  comkit::consume_front(name, shown);
}

void clear_events(int n) { comkit::delete_file(event_file(n)); }

void OPENSYSOP(globals::Context& ctx) {
  make_sysop_log(ctx);
  ctx.SYSOPFILE = comkit::TextFile::open_append(kSysopFile);
  std::string out = " \r\n";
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
  make_sysop_log(ctx);
  std::string line = "   " + DATE_TIME(ctx) + " ";
  line.append(text);
  line += "\r\n";
  comkit::append_to_file(kSysopFile, line);
}

}  // namespace utility
