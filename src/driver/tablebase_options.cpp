// The endgame tables' folders: loading what they hold, with what the loading
// found said to the interface.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/text.h"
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

void say(const Engine& e, const char* text) {
  std::printf("%s%s\n", e.search.uciMode ? "info string " : "", text);
}

}  // namespace

void setTablebasePath(Engine& e, const char* value) {
  // Only between searches: no thread may probe the tables being replaced.
  finishSearch(e.search);
  std::array<char, LINE_CAPACITY> paths{};
  std::size_t length = std::strlen(value);
  while (length > 0 && isBlank(value[length - 1])) --length;
  if (length >= paths.size()) length = paths.size() - 1;
  std::memcpy(paths.data(), value, length);
  const bool none = length == 0 || std::strcmp(paths.data(), EMPTY_STRING_OPTION) == 0;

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
