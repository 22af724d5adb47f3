// Which command lines run the fixed-depth benchmark: "bench" and at most a
// depth; anything else stays a list of input lines.
#include <gtest/gtest.h>

#include <vector>

#include "diag/diag.h"
#include "search/search.h"

TEST(Bench, CommandLineNamesTheFixedDepthBenchmark) {
  struct Case {
    std::vector<const char*> args;
    bool bench;
    int depth;  // when bench
  };
  int defaultDepth = 0;
  const char* alone[] = {"bench"};
  ASSERT_TRUE(benchArguments(1, alone, defaultDepth));
  EXPECT_GE(defaultDepth, 1);
  const Case cases[] = {
      {{"BENCH"}, true, defaultDepth}, {{"bench", "1"}, true, 1},
      {{"bench", "09"}, true, 9},      {{"bench", "50"}, true, DEFAULT_MAX_DEPTH},
      {{"bench", "51"}, false, 0},     {{"bench", "0"}, false, 0},
      {{"bench", "-3"}, false, 0},     {{"bench", "9x"}, false, 0},
      {{"bench", ""}, false, 0},       {{"bench", "99999999999999999999"}, false, 0},
      {{"bench", "9", "9"}, false, 0}, {{"bench 9"}, false, 0},
      {{"benchmark"}, false, 0},       {{"perft 3"}, false, 0},
  };
  for (const Case& c : cases) {
    int depth = -1;
    const bool bench = benchArguments(static_cast<int>(c.args.size()), c.args.data(), depth);
    EXPECT_EQ(bench, c.bench) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    // The depth is set only for the benchmark.
    EXPECT_EQ(depth, bench ? c.depth : -1) << c.args[0];
  }
}
