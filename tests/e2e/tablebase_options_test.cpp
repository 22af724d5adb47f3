// The endgame tables' options through the pipe: what setting the folders
// says of missing ones, empty ones and a broken table file, and an engine
// that plays on after each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/engine_process.h"
#include "search/tablebase.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

// The Windows build under test takes its folders separated as Windows does.
char folderSeparator() {
  const char* engine = std::getenv("TARNIC_ENGINE");
  return engine != nullptr && std::string(engine).find(".exe") != std::string::npos ? ';' : ':';
}

// The tables of the folder and the pieces of the largest.
struct TableCount {
  int tables = 0;
  int largest = 0;
};
TableCount countTables(const fs::path& folder) {
  TableCount c;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".rtbw") continue;
    ++c.tables;
    const int pieces = static_cast<int>(entry.path().stem().string().size()) - 1;  // all but the 'v'
    if (pieces > c.largest) c.largest = pieces;
  }
  return c;
}

TEST(TablebaseOptions, FoldersAndBrokenTables) {
  const std::string tables = tablebaseFolder();
  if (tables.empty() || !tablebasesBuiltIn()) {
    ASSERT_FALSE(onCi()) << "CI without the tables in ../shared/syzygy or without Fathom in the build";
    GTEST_SKIP()
        << "needs the tables in ../shared/syzygy and a build with Fathom (apt-get install libfathom-dev)";
  }
  const fs::path scratch = fs::temp_directory_path() / ("tarnic-tables-" + std::to_string(getpid()));
  const fs::path empty = scratch / "empty", broken = scratch / "broken", missing = scratch / "missing";
  fs::create_directories(empty);
  fs::create_directories(broken);
  // Three tables of which the largest is cut short (to a size the loader
  // tells from a whole file).
  for (const char* name : {"KQvK", "KRvK", "KQvKR"})
    for (const char* ending : {".rtbw", ".rtbz"}) {
      const fs::path to = broken / (std::string(name) + ending);
      fs::copy_file(fs::path(tables) / to.filename(), to);
      fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
    }
  fs::resize_file(broken / "KQvKR.rtbw", fs::file_size(broken / "KQvKR.rtbw") / 2 / 64 * 64);

  const TableCount all = countTables(tables);
  const std::string both = missing.string() + folderSeparator() + tables;
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> lines;  // said when the path is set, in order
    bool loaded;                     // some table answers: progress lines carry tbhits
  };
  const std::vector<Case> cases = {
      {"a missing folder",
       missing.string(),
       {"info string SyzygyPath: no folder " + missing.string(),
        "info string SyzygyPath " + missing.string() + ": no tables found; going on without them"},
       false},
      {"an empty folder",
       empty.string(),
       {"info string SyzygyPath " + empty.string() + ": no tables found; going on without them"},
       false},
      {"a truncated table",
       broken.string(),
       {"info string Incomplete tablebase file KQvKR..rtbw",
        "info string SyzygyPath " + broken.string() + ": 2 tables found, of up to 3 pieces"},
       true},
      {"a missing folder beside the tables",
       both,
       {"info string SyzygyPath: no folder " + missing.string(),
        "info string SyzygyPath " + both + ": " + std::to_string(all.tables) + " tables found, of up to " +
            std::to_string(all.largest) + " pieces"},
       true},
  };
  for (const Case& c : cases) {
    // Queen against rook, where taking the rook is the only win.
    const EngineRun run =
        runEngineSession({{"", 0,
                           "uci\nsetoption name SyzygyPath value " + c.path +
                               "\nposition fen 8/8/8/8/8/2k5/8/KQ5r w - - 0 1\ngo depth 6\n"},
                          {"bestmove", 0, "quit\n"}});
    const std::string out = afterBanner(run.output);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << out;
    std::string said;
    for (const std::string& line : c.lines) said += line + "\n";
    EXPECT_NE(out.find("uciok\n" + said + "info depth "), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find(" tbhits ") != std::string::npos, c.loaded) << c.what << "\n" << out;
    EXPECT_NE(out.find("\nbestmove b1h1 "), std::string::npos) << c.what << "\n" << out;
  }
  fs::remove_all(scratch);
}

}  // namespace
