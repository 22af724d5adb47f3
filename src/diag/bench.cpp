// The fixed ten-position benchmark.
#include <algorithm>
#include <array>
#include <cstdio>

#include "base/text.h"
#include "diag/diag.h"
#include "search/ordering.h"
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

namespace {

// A few seconds on one core: long enough to reach the search's deeper
// parts, short enough for two copies at once inside a tester's minute.
constexpr int BENCH_DEFAULT_DEPTH = 9;

// The last progress line of a search, which is the final one: its score,
// nodes and line are the search's result.
struct LastLine {
  std::int32_t score = 0;
  std::int64_t nodes = 0;
  std::array<Move, MAX_PLY> moves{};
  std::int32_t length = 0;
};

void keepLine(void* context, const SearchLine& line) {
  LastLine& last = *static_cast<LastLine*>(context);
  last.score = line.score;
  last.nodes = line.nodes;
  last.length = line.length;
  std::copy(line.moves, line.moves + line.length, last.moves.begin());
}

bool allDigits(const char* text) {
  if (*text == 0) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// One result in the form the signature file records, fields padded so
// that the lines of a depth line up.
void printResult(const Position& pos, int depth, int number, const LastLine& last, Move best) {
  std::array<char, 1024> text;
  char* out = text.data();
  const char* const stop = text.data() + text.size();
  out += std::snprintf(out, stop - out, "depth %d position %2d nodes %9lld score ", depth, number,
                       static_cast<long long>(last.nodes));
  if (last.score > MATE_THRESHOLD || last.score < -MATE_THRESHOLD)
    out += std::snprintf(out, stop - out, "mate %d", mateMoves(last.score));
  else
    out += std::snprintf(out, stop - out, "cp %d", last.score);
  out += std::snprintf(out, stop - out, " bestmove %s pv", moveToText(pos, best).text);
  for (int i = 0; i < last.length; ++i)
    out += std::snprintf(out, stop - out, " %s", moveToText(pos, last.moves[i]).text);
  std::printf("%s\n", text.data());
}

}  // namespace

bool benchArguments(int count, const char* const* args, int& depth) {
  if (count < 1 || count > 2 || !strEqualNoCase(args[0], "bench")) return false;
  if (count == 1) {
    depth = BENCH_DEFAULT_DEPTH;
    return true;
  }
  if (!allDigits(args[1])) return false;
  const int d = parseInt(args[1]);
  if (d < 1 || d > DEFAULT_MAX_DEPTH) return false;
  depth = d;
  return true;
}

bool fixedDepthBench(Position& pos, SearchThread& t, int depth) {
  SearchState& s = t.shared;
  LastLine last;
  const SearchReport saved = s.report;
  s.report = {};
  s.report.context = &last;
  s.report.line = keepLine;
  setThreadCount(s, 1);
  std::int64_t total = 0;
  std::uint32_t elapsed = 0;
  int number = 0;
  for (const char* fen : BenchPositions) {
    ++number;
    setupFen(pos, fen);
    // What a fresh engine starts with: the table of its start-up size,
    // zeroed, its generation counter at its start value, and no killers or
    // history. The evaluation caches may stay: they hold exact values by key.
    if (resizeHashTable(s.hashTable, DEFAULT_HASH_MB) != HashResize::Resized) {
      s.report = saved;
      return false;
    }
    s.hashTable.hashGeneration = 0;
    clearLearning(t);
    // Only the depth ends the search.
    SearchLimits limits;
    limits.maxDepth = depth;
    limits.clockLimited = false;
    setLimits(s, limits);
    last = {};
    const std::uint32_t start = clockMs(s);
    iterativeDeepening(pos, t, limits);
    finishSearch(s);
    elapsed += clockMs(s) - start;
    total += last.nodes;
    printResult(pos, depth, number, last, t.pvTable[0][0]);
  }
  s.report = saved;
  const std::int64_t ms = elapsed > 0 ? elapsed : 1;
  // The last line is what testers' tools read: the total and the speed.
  std::printf("Bench: %lld nodes %lld nps\n", static_cast<long long>(total),
              static_cast<long long>(total * 1000 / ms));
  return true;
}
