// The fixed ten-position benchmark.
#include <array>
#include <cstdio>

#include "diag/diag.h"
#include "search/search.h"

namespace {

// One file, which the scripts that time and check the search read too.
constexpr std::array<const char*, 10> BenchPositions = {
#include "diag/bench_positions.inc"
};
// A short file would leave the last entries empty.
static_assert(BenchPositions.back() != nullptr);

constexpr std::uint32_t BENCH_TIME_MS = 5000;
constexpr int BENCH_SECONDS = 5;
// Iterations before this one print no progress line.
constexpr int BENCH_FIRST_REPORTED = 5;

}  // namespace

void benchmark(Position& pos, SearchThread& t, const SearchLimits& limits) {
  SearchState& s = t.shared;
  int depthSum = 0;
  // Node rates are summed in 64 bits so that fast machines cannot overflow them.
  std::int64_t npsSum = 0;
  int prevScore = 0;
  for (const char* fen : BenchPositions) {
    std::printf("position   %s\n", fen);
    setupFen(pos, fen);
    setLimits(s, timedLimits(limits, clockMs(s) + BENCH_TIME_MS));
    initSearch(pos, t);
    int score = prevScore;
    int i = 1;
    // Always the full window: the benchmark measures plain deepening.
    for (; i <= s.limits.maxDepth; ++i) {
      t.iterationDepth = i;
      score = rootSearch(pos, t, i * ONE_PLY, -MATE_SCORE, MATE_SCORE);
      if (stopped(s)) {
        if (t.rootMoveCount < 2) score = prevScore;
        break;
      }
      if (i >= BENCH_FIRST_REPORTED) reportLine(pos, t, score);
      prevScore = score;
    }
    reportLine(pos, t, score);
    reportStatistics(t);
    if (s.abandoned) return;  // the session ends
    depthSum += i;
    npsSum += totalNodes(t) / BENCH_SECONDS;
  }
  std::printf("Averages: \n");
  std::printf("  depth: %d.%02d \n", depthSum / 10, (depthSum % 10) * 10);
  std::printf("  nps: %lld \n", static_cast<long long>(npsSum / 10));
}
