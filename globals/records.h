// The record layouts shared by all four programs, byte for byte as they lie in
// the data files. Each type lists its fields in file order once.
#pragma once

#include <array>
#include <cstdint>

#include "globals/codec.h"
#include "globals/real6.h"

namespace globals {

// A captain, 619 bytes, in PLAYERS.DAT.
struct PLAYREC {
  static constexpr size_t kSize = 619;
  PString<35> NAME;
  PString<35> ALIAS;
  PString<8> LASTPLAY;
  uint16_t XLOC = 0;
  uint16_t YLOC = 0;
  uint16_t TURNS = 0;
  bool DEAD = false;
  int32_t MONEY = 0;
  int32_t CRUISERS = 0;
  int32_t FREIGHTERS = 0;
  int32_t COLONISTS = 0;
  int32_t SOLDERS = 0;
  int32_t TRANSPORTS = 0;
  uint8_t ENGINETYPE = 0;
  uint8_t WEAPONTYPE = 0;
  uint8_t EXPERIENCE = 0;
  uint8_t ENG_EFFECT = 0;
  uint8_t WEAPON_EFFECT = 0;
  int32_t BOUNTY = 0;
  int32_t TICKETS = 0;
  int32_t OWED = 0;
  int32_t WORK1 = 0;
  int32_t WORK2 = 0;
  int32_t WORK3 = 0;
  int32_t MINES = 0;
  std::array<int32_t, 14> COMMODITIES{};
  int32_t SHIELDS = 0;
  int32_t MOVEINDEX = 0;
  uint8_t SCANNER = 0;
  std::array<bool, 11> SPECIAL{};
  uint8_t PROTECT = 0;
  int32_t HOMERS = 0;
  std::array<bool, 352> VISIT{};
  int32_t LASTREAD = 0;
  bool VIEWED = false;
  int16_t TEAM = 0;
  int16_t TEAMLEADER = 0;
  PString<30> TEAMNAME;
  uint8_t RACE = 0;

  template <class V>
  constexpr void fields(V& v) {
    v(NAME), v(ALIAS), v(LASTPLAY), v(XLOC), v(YLOC), v(TURNS), v(DEAD), v(MONEY), v(CRUISERS),
        v(FREIGHTERS), v(COLONISTS), v(SOLDERS), v(TRANSPORTS), v(ENGINETYPE), v(WEAPONTYPE),
        v(EXPERIENCE), v(ENG_EFFECT), v(WEAPON_EFFECT), v(BOUNTY), v(TICKETS), v(OWED), v(WORK1),
        v(WORK2), v(WORK3), v(MINES), v(COMMODITIES), v(SHIELDS), v(MOVEINDEX), v(SCANNER),
        v(SPECIAL), v(PROTECT), v(HOMERS), v(VISIT), v(LASTREAD), v(VIEWED), v(TEAM), v(TEAMLEADER),
        v(TEAMNAME), v(RACE);
  }
};
static_assert(record_size<PLAYREC>() == PLAYREC::kSize);

// A planet, 224 bytes, in PLANET.DAT.
struct PLANETREC {
  static constexpr size_t kSize = 224;
  PString<35> NAME;
  uint8_t PTYPE = 0;
  uint16_t XLOC = 0;
  uint16_t YLOC = 0;
  int32_t STARTX = 0;
  int32_t STARTY = 0;
  int32_t XMOVE = 0;
  int32_t YMOVE = 0;
  uint8_t CONTROL = 0;
  uint8_t TAXRATE = 0;
  int32_t FORTS = 0;
  int32_t CRUISERS = 0;
  Real6 POPULATION;
  Real6 TROOPS;
  std::array<int32_t, 14> COMMODITIES{};
  std::array<int32_t, 14> PRICELIST{};
  int16_t GROWTH = 0;
  int32_t AVCRUISER = 0;
  int32_t AVFREIGHT = 0;
  int32_t AVCARRIERS = 0;
  int32_t AVMINES = 0;
  int32_t CPRICE = 0;
  int32_t FPRICE = 0;
  int32_t PCPRICE = 0;
  uint8_t PRODUCTION = 0;
  uint8_t RACE = 0;
  uint8_t SALES = 0;

  template <class V>
  constexpr void fields(V& v) {
    v(NAME), v(PTYPE), v(XLOC), v(YLOC), v(STARTX), v(STARTY), v(XMOVE), v(YMOVE), v(CONTROL),
        v(TAXRATE), v(FORTS), v(CRUISERS), v(POPULATION), v(TROOPS), v(COMMODITIES), v(PRICELIST),
        v(GROWTH), v(AVCRUISER), v(AVFREIGHT), v(AVCARRIERS), v(AVMINES), v(CPRICE), v(FPRICE),
        v(PCPRICE), v(PRODUCTION), v(RACE), v(SALES);
  }
};
static_assert(record_size<PLANETREC>() == PLANETREC::kSize);

// FARSPAN.CFG, 190 bytes.
struct CONFIGREC {
  static constexpr size_t kSize = 190;
  PString<60> DATAPATH;
  int16_t BBSTYPE = 0;
  PString<30> RESERVED1;
  PString<30> RESERVED2;
  int32_t RESERVED3 = 0;
  PString<60> BBS;

  template <class V>
  constexpr void fields(V& v) {
    v(DATAPATH), v(BBSTYPE), v(RESERVED1), v(RESERVED2), v(RESERVED3), v(BBS);
  }
};
static_assert(record_size<CONFIGREC>() == CONFIGREC::kSize);

// FARSPAN.DEF, 13 bytes.
struct DFLTREC {
  static constexpr size_t kSize = 13;
  uint8_t PIRATEPER = 3;
  uint8_t BEGINENGINE = 1;
  uint8_t BEGINWEAPON = 0;
  int32_t BEGINMONEY = 25000;
  int16_t DAYTURNS = 50;
  int16_t BEGINCRUISER = 100;
  int16_t BEGINFREIGHTERS = 1;

  template <class V>
  constexpr void fields(V& v) {
    v(PIRATEPER), v(BEGINENGINE), v(BEGINWEAPON), v(BEGINMONEY), v(DAYTURNS), v(BEGINCRUISER),
        v(BEGINFREIGHTERS);
  }
};
static_assert(record_size<DFLTREC>() == DFLTREC::kSize);

// A patch of debris, 77 bytes, in DEBRIS.DAT. DEBRISDAT is indexed 1..18;
// element 0 of the array stands for index 1.
struct SPACEJUNK {
  static constexpr size_t kSize = 77;
  uint16_t DEBRISX = 0;
  uint16_t DEBRISY = 0;
  std::array<int32_t, 18> DEBRISDAT{};
  bool ACTIVE = false;

  int32_t& item(int i) { return DEBRISDAT.at(static_cast<size_t>(i - 1)); }
  int32_t item(int i) const { return DEBRISDAT.at(static_cast<size_t>(i - 1)); }

  template <class V>
  constexpr void fields(V& v) {
    v(DEBRISX), v(DEBRISY), v(DEBRISDAT), v(ACTIVE);
  }
};
static_assert(record_size<SPACEJUNK>() == SPACEJUNK::kSize);

// A sector mine, 5 bytes, in MINED.DAT.
struct MINES {
  static constexpr size_t kSize = 5;
  uint16_t MINEDX = 0;
  uint16_t MINEDY = 0;
  bool ACTIVE = false;

  template <class V>
  constexpr void fields(V& v) {
    v(MINEDX), v(MINEDY), v(ACTIVE);
  }
};
static_assert(record_size<MINES>() == MINES::kSize);

// A race and its attitudes, 42 bytes, in RACE.SYS.
struct RACEREC {
  static constexpr size_t kSize = 42;
  PString<30> NAME;
  std::array<uint8_t, 11> RELATION{};

  template <class V>
  constexpr void fields(V& v) {
    v(NAME), v(RELATION);
  }
};
static_assert(record_size<RACEREC>() == RACEREC::kSize);

// A team, 39 bytes, in TEAM.DAT.
struct TREC {
  static constexpr size_t kSize = 39;
  PString<30> NAME;
  std::array<uint8_t, 2> PLYRS{};
  uint8_t LEADER = 0;
  bool ACTIVE = false;
  int32_t CONTROLLED = 0;

  template <class V>
  constexpr void fields(V& v) {
    v(NAME), v(PLYRS), v(LEADER), v(ACTIVE), v(CONTROLLED);
  }
};
static_assert(record_size<TREC>() == TREC::kSize);

// A lottery ticket, 28 bytes, in LOTTERY.DAT.
struct LOTOREC {
  static constexpr size_t kSize = 28;
  uint8_t OWNER = 0;
  std::array<bool, 26> NUMBERS{};
  bool ACTIVE = false;

  template <class V>
  constexpr void fields(V& v) {
    v(OWNER), v(NUMBERS), v(ACTIVE);
  }
};
static_assert(record_size<LOTOREC>() == LOTOREC::kSize);

// The message base: a header (157 bytes, MSGHDR.DAT), an index entry (35
// bytes, MSGINDEX.DAT) per message, the n-th of each belonging to message n,
// and the text lines (79 bytes, MSGTEXT.DAT), a message's lines one after
// another.
struct HEADREC {
  static constexpr size_t kSize = 157;
  // The three date fields hold year, month and day in this order, whatever
  // their names say.
  uint16_t MONTHSENT = 0;
  uint16_t DAYSENT = 0;
  uint16_t YEARSENT = 0;
  uint8_t BASENUM = 0;  // 0 private E-MAIL, 1 public messages
  PString<30> WHOTO;
  PString<30> WHOFROM;
  PString<78> SUBJECT;
  bool RECEIVED = false;  // the recipient has read it
  int32_t FIRSTREC = 0;   // first text line's record in MSGTEXT.DAT
  int32_t LASTREC = 0;    // number of text lines

  template <class V>
  constexpr void fields(V& v) {
    v(MONTHSENT), v(DAYSENT), v(YEARSENT), v(BASENUM), v(WHOTO), v(WHOFROM), v(SUBJECT), v(RECEIVED),
        v(FIRSTREC), v(LASTREC);
  }
};
static_assert(record_size<HEADREC>() == HEADREC::kSize);

struct MSGTOREC {
  static constexpr size_t kSize = 35;
  PString<30> WHOTO;   // the recipient, as in the header
  int32_t HEADREC = 0;  // the header's record in MSGHDR.DAT

  template <class V>
  constexpr void fields(V& v) {
    v(WHOTO), v(HEADREC);
  }
};
static_assert(record_size<MSGTOREC>() == MSGTOREC::kSize);

struct TEXTREC {
  static constexpr size_t kSize = 79;
  PString<78> LINE;

  template <class V>
  constexpr void fields(V& v) {
    v(LINE);
  }
};
static_assert(record_size<TEXTREC>() == TEXTREC::kSize);

// In-memory summaries (no file layout).
struct MEMPLR {
  PString<35> PNAME;
  PString<35> PALIAS;
  PString<8> PLASTPLAY;
  uint16_t PXLOC = 0;
  uint16_t PYLOC = 0;
  uint16_t PTURNS = 0;
  bool PDEAD = false;
  int16_t PTEAM = 0;
};

struct MEMPLANET {
  PString<35> PL_NAME;
  uint16_t PL_XLOC = 0;
  uint16_t PL_YLOC = 0;
  uint8_t PL_CONTROL = 0;
  uint8_t PL_RACE = 0;
};

struct MEMJUNK {
  uint16_t JUNKX = 0;
  uint16_t JUNKY = 0;
  bool ACTIVE = false;
};

// Goods sent through the cargo company.
struct PORTREC {
  int32_t MONEY = 0, CRUISERS = 0, FREIGHTERS = 0, COLONISTS = 0, SOLDERS = 0, TRANSPORTS = 0;
  std::array<int32_t, 14> COMMODITIES{};
  int32_t MINES = 0, HOMERS = 0;
};

// The in-memory summary of a captain record.
MEMPLR summary_of(const PLAYREC& p);

// A captain record with 35 spaces as name and alias marks a free record.
PLAYREC blank_player();
bool is_free_record(const PLAYREC& p);

}  // namespace globals
