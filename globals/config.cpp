// FARSPAN.DEF and FARSPAN.CFG: the game's defaults and the BBS set-up.
#include "globals/context.h"

#include <string>

namespace globals {

namespace {

// Reads the single record of an open one-record file. A file too short for
// its record is reported and left as it is: false, the built-in values stand in.
template <class R>
bool read_single(Context& ctx, const RecordFile<R>& f, std::string_view name, R& rec) {
  if (f.read(0, rec)) return true;
  comkit::LOCALWRITELN(ctx, std::string(name) + " is too short for its record; using the built-in values.");
  rec = R{};
  return false;
}

}  // namespace

void GETCONFIG(Context& ctx, ConfigReader who) {
  if (comkit::file_exists(kDefaultsFile.name)) {
    // There but not to be opened (a directory, no permission) is an
    // input/output failure, not a missing file.
    RecordFile<DFLTREC> f;
    if (!f.open(kDefaultsFile)) throw comkit::RunTimeError(comkit::kAccessDenied, "cannot open FARSPAN.DEF");
    read_single(ctx, f, kDefaultsFile.name, ctx.DEFAULT);
  } else {
    ctx.DEFAULT = DFLTREC{};
    RecordFile<DFLTREC> f;
    f.rewrite(kDefaultsFile);
    f.write(0, ctx.DEFAULT);
    f.close();
  }
  if (who == ConfigReader::Daily) return;
  ctx.CONFIGDATA = CONFIGREC{};
  RecordFile<CONFIGREC> cfg;
  if (!cfg.open(kConfigFile) || !read_single(ctx, cfg, kConfigFile.name, ctx.CONFIGDATA)) {
    // Nothing is written: the built-in values stand in for a missing file.
    ctx.CONFIGDATA.DATAPATH = "C:\\QUICKBBS\\FARSPAN";
    ctx.CONFIGDATA.BBS = "QBBS";
    if (who == ConfigReader::Setup) ctx.CONFIGDATA.BBSTYPE = 1;
  }
}

}  // namespace globals
