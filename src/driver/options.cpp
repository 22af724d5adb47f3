// The option table: each option's row, its listing for "uci", and the one
// parser of "setoption".
#include "driver/options.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "driver/driver.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/skill.h"
#include "search/tablebase.h"

namespace {

enum class OptionType {
  Spin,    // an int within limits
  Check,   // true or false
  Button,  // no value: setting it acts
  String,  // the rest of the line
  Seed,    // not listed: an unsigned 64-bit number, its digits read modulo 2^64
};

// Where a row's name and value stand in the text after "setoption name".
enum class OptionSyntax {
  // The name's words in any case, blanks between, then the word "value",
  // blanks, and the value.
  Words,
  // The same where only space, tab, carriage return and line feed are
  // blanks, not the vertical tab and form feed: the book's rows, as they
  // have always been read.
  WordsPlainBlanks,
  // Hash, as interfaces have always sent it: any name that begins with the
  // row's name, then one character, "value" in any case and one more
  // character, each in its place, and the number.
  Columns,
};

// The value of a "setoption" line, read once for every row.
struct OptionValue {
  const char* text = "";   // after "value" and its blanks; empty without "value"
  int written = 0;         // Spin: the number as written, within the int range
  int number = 0;          // Spin: the number within the row's limits
  bool on = false;         // Check: the word is "true" (in any case)
  bool onOrOff = false;    // Check: the word is "true" or "false"
  std::uint64_t seed = 0;  // Seed: the number
};

struct Option {
  const char* name;
  OptionType type;
  bool listed;              // "uci" offers it; the others are for tests and matches
  int defaultValue;         // Spin: the number; Check: 1 for true
  int min, max;             // Spin
  const char* defaultText;  // String
  // What setting it does. A row without a value is not applied, except a
  // button and a string (which then is empty).
  void (*apply)(Engine& e, const OptionValue& value);
  OptionSyntax syntax;
  bool needsTables = false;  // offered and read only in a build that reads endgame tables
};

// A Hash value of 1 MB has always meant this many.
constexpr int HASH_MB_FOR_ONE = 16;

// The blanks of a command line (isSpace), and the plain ones of the book's
// rows (isBlank).
using BlankTest = bool (*)(char);

const char* skipBlanks(const char* p, BlankTest blank) {
  while (blank(*p)) ++p;
  return p;
}
// Advances over at most n characters, never past the end of the text.
const char* skipChars(const char* p, int n) {
  while (n-- > 0 && *p) ++p;
  return p;
}
// The word at the start of text, in any case, followed by a blank or the end.
bool wordAt(const char* text, const char* word, BlankTest blank) {
  const int n = static_cast<int>(std::strlen(word));
  return strEqualNoCaseN(n, text, word) && static_cast<int>(std::strlen(text)) >= n &&
         (text[n] == 0 || blank(text[n]));
}
int clampInt(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// The search threads of the Threads setting zero the table together.
int tableWorkers(const Engine& e) { return static_cast<int>(e.search.helpers.size()) + 1; }

// A table of the given size; where the memory cannot be had, the old size
// with a message, and only when not even that is left, the error and the
// end of the session.
void allocateHashTable(Engine& e, int megabytes) {
  const std::int64_t oldMegabytes = e.search.hashTable.hashEntryCount / ENTRIES_PER_MB;
  switch (resizeHashTable(e.search.hashTable, megabytes, tableWorkers(e))) {
    case HashResize::Resized: return;
    case HashResize::KeptOldSize:
      std::printf("info string Hash %d MB could not be allocated; keeping %lld MB\n", megabytes,
                  static_cast<long long>(oldMegabytes));
      return;
    case HashResize::NoTable: break;
  }
  std::printf("ERROR: Couldn't allocate memory for hash table\n");
  e.session.exitStatus = 1;
}

void setHash(Engine& e, const OptionValue& v) {
  const int megabytes = v.written == 1 ? HASH_MB_FOR_ONE : v.number;
  std::printf("setting hash size to %d\n", megabytes);
  allocateHashTable(e, megabytes);
}

// Pondering is the interface's choice (it sends "go ponder" or not); the
// option is offered so that interfaces may set it.
void setPonder(Engine&, const OptionValue&) {}

// Search threads: between searches only, which is when options arrive.
void setThreads(Engine& e, const OptionValue& v) { setThreadCount(e.search, v.number); }

void setMultiPv(Engine& e, const OptionValue& v) { e.session.multiPv = v.number; }

// Interfaces that play over a network set this: time lost on the way.
constexpr int MOVE_OVERHEAD_MAX_MS = 5000;
void setMoveOverhead(Engine& e, const OptionValue& v) { e.session.moveOverhead = v.number; }

// A fresh start for analysis: the table, the killers and the history.
void clearHash(Engine& e, const OptionValue&) {
  clearHashTable(e.search.hashTable, tableWorkers(e));
  clearLearning(e.thread);
  for (auto& h : e.search.helpers) clearLearning(h->thread);
}

// OwnBook and UCI_LimitStrength: any word but true turns them off.
void setOwnBook(Engine& e, const OptionValue& v) { e.book.own = v.on; }
void setBookFileOption(Engine& e, const OptionValue& v) { setBookFile(e, v.text); }
// Makes the picks repeat, for tests and matches.
void setBookSeed(Engine& e, const OptionValue& v) { seedBook(e.book, v.seed); }

// Chess960 castling fields and notation, from the next set-up on; a word
// other than true or false changes nothing.
void setChess960(Engine& e, const OptionValue& v) {
  if (v.onOrOff) e.pos.chess960Mode = v.on;
}

void setLimitStrength(Engine& e, const OptionValue& v) { e.skill.limitStrength = v.on; }
void setElo(Engine& e, const OptionValue& v) { e.skill.elo = v.number; }
// Makes the levels' choices repeat, for tests; read as an int and taken
// modulo 2^32.
void setSkillSeed(Engine& e, const OptionValue& v) {
  seedSkill(e.skill, static_cast<std::uint32_t>(v.number));
}

// The endgame tables' folders and how the search uses them.
void setSyzygyPath(Engine& e, const OptionValue& v) { setTablebasePath(e, v.text); }
void setProbeDepth(Engine& e, const OptionValue& v) { e.search.tablebases.probeDepth = v.number; }
void setRule50(Engine& e, const OptionValue& v) { e.search.tablebases.rule50 = v.on; }
void setProbeLimit(Engine& e, const OptionValue& v) { e.search.tablebases.probeLimit = v.number; }
constexpr int PROBE_DEPTH_MAX = 100;
constexpr Tablebases TABLEBASE_DEFAULTS{};

using enum OptionType;
using enum OptionSyntax;
constexpr bool LISTED = true;
constexpr bool HIDDEN = false;

// "uci" lists the rows in this order. No other name begins with "Hash".
constexpr std::array<Option, 17> OPTIONS = {{
    // name, type, listed, default, min, max, default text, apply, syntax
    {"Hash", Spin, LISTED, DEFAULT_HASH_MB, HASH_MIN_MB, HASH_MAX_MB, "", setHash, Columns},
    {"Ponder", Check, LISTED, 1, 0, 0, "", setPonder, Words},
    {"Threads", Spin, LISTED, 1, 1, MAX_THREADS, "", setThreads, Words},
    {"MultiPV", Spin, LISTED, 1, 1, MAX_ROOT_MOVES, "", setMultiPv, Words},
    {"Clear Hash", Button, LISTED, 0, 0, 0, "", clearHash, Words},
    {"OwnBook", Check, LISTED, 0, 0, 0, "", setOwnBook, WordsPlainBlanks},
    {"Book File", String, LISTED, 0, 0, 0, EMPTY_STRING_OPTION, setBookFileOption, WordsPlainBlanks},
    {"UCI_Chess960", Check, LISTED, 0, 0, 0, "", setChess960, Words},
    {"UCI_LimitStrength", Check, LISTED, 0, 0, 0, "", setLimitStrength, Words},
    {"UCI_Elo", Spin, LISTED, SKILL_ELO_DEFAULT, SKILL_ELO_MIN, SKILL_ELO_MAX, "", setElo, Words},
    {"Move Overhead", Spin, LISTED, 0, 0, MOVE_OVERHEAD_MAX_MS, "", setMoveOverhead, Words},
    {"SyzygyPath", String, LISTED, 0, 0, 0, EMPTY_STRING_OPTION, setSyzygyPath, Words, true},
    {"SyzygyProbeDepth", Spin, LISTED, TABLEBASE_DEFAULTS.probeDepth, 1, PROBE_DEPTH_MAX, "", setProbeDepth,
     Words, true},
    {"Syzygy50MoveRule", Check, LISTED, TABLEBASE_DEFAULTS.rule50 ? 1 : 0, 0, 0, "", setRule50, Words, true},
    {"SyzygyProbeLimit", Spin, LISTED, TABLEBASE_DEFAULTS.probeLimit, 0, TABLEBASE_MAX_PIECES, "",
     setProbeLimit, Words, true},
    {"Skill Seed", Spin, HIDDEN, 0, INT_MIN, INT_MAX, "", setSkillSeed, Words},
    {"Book Seed", Seed, HIDDEN, 0, 0, 0, "", setBookSeed, WordsPlainBlanks},
}};

bool available(const Option& o) { return !o.needsTables || tablebasesBuiltIn(); }

BlankTest blanksOf(const Option& o) { return o.syntax == WordsPlainBlanks ? isBlank : isSpace; }

// The text after the row's name and its blanks, or null when the text does
// not name the row.
const char* afterName(const Option& o, const char* text) {
  const BlankTest blank = blanksOf(o);
  if (o.syntax == OptionSyntax::Columns) {
    const int n = static_cast<int>(std::strlen(o.name));
    return strEqualNoCaseN(n, text, o.name) ? skipChars(text, n + 1) : nullptr;
  }
  std::array<char, 32> word{};
  for (const char* name = o.name; *name;) {
    std::size_t n = 0;
    for (; name[n] && name[n] != ' ' && n + 1 < word.size(); ++n) word[n] = name[n];
    word[n] = 0;
    if (!wordAt(text, word.data(), blank)) return nullptr;
    text = skipBlanks(text + n, blank);
    name = skipBlanks(name + n, isSpace);
  }
  return text;
}

// The value of the row in the text after its name; false without "value".
bool readValue(const Option& o, const char* rest, OptionValue& v) {
  const BlankTest blank = blanksOf(o);
  if (o.syntax == OptionSyntax::Columns) {
    if (!strEqualNoCaseN(5, rest, "value")) return false;
    v.text = skipChars(rest, 6);
  } else {
    if (!wordAt(rest, "value", blank)) return false;
    v.text = skipBlanks(rest + 5, blank);
  }
  switch (o.type) {
    case OptionType::Spin:
      v.written = parseInt(v.text);
      v.number = clampInt(v.written, o.min, o.max);
      break;
    case OptionType::Check:
      v.on = wordAt(v.text, "true", blank);
      v.onOrOff = v.on || wordAt(v.text, "false", blank);
      break;
    case OptionType::Seed:
      for (const char* p = v.text; *p >= '0' && *p <= '9'; ++p) v.seed = v.seed * 10 + (*p - '0');
      break;
    case OptionType::Button:
    case OptionType::String: break;
  }
  return true;
}

}  // namespace

void printOptions() {
  for (const Option& o : OPTIONS) {
    if (!o.listed || !available(o)) continue;
    switch (o.type) {
      case OptionType::Spin:
        std::printf("option name %s type spin default %d min %d max %d\n", o.name, o.defaultValue, o.min,
                    o.max);
        break;
      case OptionType::Check:
        std::printf("option name %s type check default %s\n", o.name, o.defaultValue != 0 ? "true" : "false");
        break;
      case OptionType::Button: std::printf("option name %s type button\n", o.name); break;
      case OptionType::String:
        std::printf("option name %s type string default %s\n", o.name, o.defaultText);
        break;
      case OptionType::Seed: break;
    }
  }
}

void setOption(Engine& e, const char* text) {
  const char* p = skipBlanks(text, isSpace);
  for (const Option& o : OPTIONS) {
    const char* rest = available(o) ? afterName(o, p) : nullptr;
    if (rest == nullptr) continue;
    OptionValue v;
    if (readValue(o, rest, v) || o.type == OptionType::Button || o.type == OptionType::String) o.apply(e, v);
    return;
  }
  std::printf("unsupported option: %s\n", p);
}
