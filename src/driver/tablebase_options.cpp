// The endgame tables' options: the folders to read them from and how the
// search uses them, with what the loading found said to the interface.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "diag/diag.h"
#include "driver/driver.h"
#include "search/search.h"
#include "search/tablebase.h"

namespace {

// Folders in SyzygyPath are separated as in the system's own path lists.
#ifdef _WIN32
constexpr char FOLDER_SEPARATOR = ';';
#else
constexpr char FOLDER_SEPARATOR = ':';
#endif
// What interfaces send for a string option left empty.
constexpr const char* EMPTY_OPTION = "<empty>";

constexpr int PROBE_DEPTH_MIN = 1;
constexpr int PROBE_DEPTH_MAX = 100;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
const char* skipBlanks(const char* p) {
  while (isBlank(*p)) ++p;
  return p;
}

// The word at the start of text, in any case, followed by a blank or the end.
bool wordAt(const char* text, const char* word) {
  const std::size_t n = std::strlen(word);
  return strEqualNoCaseN(static_cast<int>(n), text, word) && std::strlen(text) >= n &&
         (text[n] == 0 || isBlank(text[n]));
}

// The text after "value" and its blanks; null when there is no "value".
const char* valueAfter(const char* rest) {
  rest = skipBlanks(rest);
  return wordAt(rest, "value") ? skipBlanks(rest + 5) : nullptr;
}

int clampInt(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

void say(const Engine& e, const char* text) {
  std::printf("%s%s\n", e.search.uciMode ? "info string " : "", text);
}

// Sets the folders, says which of them are missing, loads what they hold
// and says what that is.
void setTablebasePath(Engine& e, const char* value) {
  std::array<char, LINE_CAPACITY> paths{};
  std::size_t length = std::strlen(value);
  while (length > 0 && isBlank(value[length - 1])) --length;
  if (length >= paths.size()) length = paths.size() - 1;
  std::memcpy(paths.data(), value, length);
  const bool none = length == 0 || std::strcmp(paths.data(), EMPTY_OPTION) == 0;

  std::array<char, LINE_CAPACITY + 64> line{};
  if (!none) {
    for (std::size_t start = 0; start < length;) {
      std::size_t end = start;
      while (end < length && paths[end] != FOLDER_SEPARATOR) ++end;
      if (end > start) {
        const std::string folder(paths.data() + start, end - start);
        std::error_code unknown;
        if (!std::filesystem::is_directory(folder, unknown)) {
          std::snprintf(line.data(), line.size(), "SyzygyPath: no folder %s", folder.c_str());
          say(e, line.data());
        }
      }
      start = end + 1;
    }
  }
  Tablebases& tb = e.search.tablebases;
  loadTablebases(tb, none ? "" : paths.data());
  if (none) return;
  if (tb.tableCount == 0)
    std::snprintf(line.data(), line.size(), "SyzygyPath %s: no tables found; going on without them",
                  paths.data());
  else
    std::snprintf(line.data(), line.size(), "SyzygyPath %s: %d tables found, of up to %d pieces",
                  paths.data(), tb.tableCount, tb.largest);
  say(e, line.data());
}

}  // namespace

void printTablebaseOptions() {
  if (!tablebasesBuiltIn()) return;
  const Tablebases defaults;
  std::printf("option name SyzygyPath type string default %s\n", EMPTY_OPTION);
  std::printf("option name SyzygyProbeDepth type spin default %d min %d max %d\n", defaults.probeDepth,
              PROBE_DEPTH_MIN, PROBE_DEPTH_MAX);
  std::printf("option name Syzygy50MoveRule type check default %s\n", defaults.rule50 ? "true" : "false");
  std::printf("option name SyzygyProbeLimit type spin default %d min 0 max %d\n", defaults.probeLimit,
              TABLEBASE_MAX_PIECES);
}

bool setTablebaseOption(Engine& e, const char* text) {
  if (!tablebasesBuiltIn()) return false;
  const char* p = skipBlanks(text);
  Tablebases& tb = e.search.tablebases;
  const char* v = nullptr;
  if (wordAt(p, "syzygypath")) {
    // Only between searches: no thread may probe the tables being replaced.
    finishSearch(e.search);
    if ((v = valueAfter(p + 10)) != nullptr) setTablebasePath(e, v);
  } else if (wordAt(p, "syzygyprobedepth")) {
    if ((v = valueAfter(p + 16)) != nullptr)
      tb.probeDepth = clampInt(parseInt(v), PROBE_DEPTH_MIN, PROBE_DEPTH_MAX);
  } else if (wordAt(p, "syzygy50moverule")) {
    if ((v = valueAfter(p + 16)) != nullptr) tb.rule50 = wordAt(v, "true");
  } else if (wordAt(p, "syzygyprobelimit")) {
    if ((v = valueAfter(p + 16)) != nullptr) tb.probeLimit = clampInt(parseInt(v), 0, TABLEBASE_MAX_PIECES);
  } else {
    return false;
  }
  return true;
}
