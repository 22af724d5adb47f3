// The search's state: what all search threads share (the table, the limits,
// the stop flag, the thread pool), what each thread owns, and the small
// operations on them.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "eval/eval.h"
#include "position/position.h"
#include "search/report.h"
#include "search/table.h"
#include "search/tablebase.h"
#include "search/tuning.h"

constexpr int MAX_ROOT_MOVES = 256;  // more than any position has legal moves

constexpr int GO_INFINITE = 1;
constexpr int GO_PONDER = 2;
constexpr std::int64_t NO_NODE_LIMIT = -1;
constexpr std::int32_t DEFAULT_MAX_DEPTH = 50;  // iterations when the go names no depth

constexpr int BUSY_SLOT_BITS = 12;
constexpr int BUSY_SLOTS = 1 << BUSY_SLOT_BITS;

// What one search may do, fixed before it starts: built by whoever starts
// it (the go command from its words and the options), read by every thread
// and never changed by the search.
struct SearchLimits {
  std::int32_t maxDepth = DEFAULT_MAX_DEPTH;  // last iteration in plies
  std::int32_t flags = 0;                     // GO_INFINITE, GO_PONDER as the go asked
  std::uint32_t stopTime = 0;                 // clock value at which a timed search stops
  bool clockLimited = true;                   // stopTime applies (not to depth or nodes alone)
  std::int64_t nodeLimit = NO_NODE_LIMIT;     // "go nodes": stop at the first poll at or past it
  std::int32_t mateLimit = 0;  // "go mate": stop once a mate in this many moves is proved; 0 none
  std::int32_t lines = 1;      // root lines searched and reported per iteration
  // Of those, the ones the caller shows: a level searches more lines than
  // the user asked for, to choose among.
  std::int32_t shownLines = MAX_ROOT_MOVES;
  // "go searchmoves": the only root moves searched (none: every move).
  std::array<Move, MAX_ROOT_MOVES> searchMoves{};
  std::int32_t searchMoveCount = 0;
};

// Quiet moves that caused a cutoff at a ply.
struct Killers {
  Move killer1;
  Move killer2;
  Move mateKiller;
};

// A root line the search found (MultiPV keeps the best few, and a level
// chooses among them): its score and moves.
struct RootLine {
  std::int32_t score;
  std::int32_t length;
  std::array<Move, MAX_PLY> moves;
};

struct SearchHelper;

// What all search threads share: the table, the limits and the stop flag,
// and the caller's input and report.
struct SearchState {
  SearchInput input;
  SearchReport report;
  bool uciMode = false;  // progress lines in UCI form, without the console statistics

  SearchLimits limits;  // the current search's, set before it starts
  // GO_INFINITE and GO_PONDER still in force: the go's, until "stop" or
  // "ponderhit" clears them while the search runs or waits.
  std::int32_t searchFlags = 0;
  std::atomic<bool> stopSearch = false;  // set to make every thread unwind
  std::atomic<bool> abandoned = false;   // set with stopSearch when the session ends: print nothing more
  std::uint32_t searchStartTime = 0;
  std::uint32_t lastProgress = 0;     // elapsed milliseconds of the last progress report
  std::uint32_t lastCurrentMove = 0;  // elapsed milliseconds of the last current-move report
  // The iteration the main thread is in; a helper never starts one below it,
  // so that it searches ahead of the main thread rather than behind it.
  std::atomic<std::int32_t> mainDepth = 0;

  HashTable hashTable;
  Tablebases tablebases;
  // Children some thread is searching now, at depths worth sharing out,
  // by position key in a slot chosen by its top bits (0: free). A thread
  // that meets a busy child after its node's first move searches it last,
  // by when the other thread's result is likely in the table.
  std::array<std::atomic<std::uint64_t>, BUSY_SLOTS> busyChildren{};

  // Helper threads (Threads - 1 of them), idle between searches, and the
  // signals that start them and tell the main thread they have finished.
  std::vector<std::unique_ptr<SearchHelper>> helpers;
  std::mutex poolMutex;
  std::condition_variable poolWake;
  std::condition_variable poolDone;
  std::uint64_t poolGeneration = 0;  // one more for every search the helpers join
  int poolRunning = 0;               // helpers still searching
  bool poolQuit = false;
  bool oversubscribed = false;  // more search threads than cores: each yields at its polls

  SearchState() = default;
  SearchState(const SearchState&) = delete;
  SearchState& operator=(const SearchState&) = delete;
  ~SearchState();  // ends the helper threads
};

// What one search thread changes: its counters, ordering tables, lines,
// move lists and evaluation data.
struct SearchThread {
  explicit SearchThread(SearchState& s, int number = 0) : shared(s), id(number) {}
  SearchState& shared;
  std::int32_t id;  // 0 for the main thread, which alone polls and reports

  // Counters of the current search. The node count is read by the main
  // thread while the others run.
  std::atomic<std::int64_t> nodeCount = 0;
  std::atomic<std::int64_t> tbHits = 0;  // table probes that answered
  // Polls come when the node count has these bits clear: with helpers the
  // main thread polls more often, and with more threads than cores every
  // thread polls and yields more often, so "stop" is answered as quickly.
  std::int64_t pollMask = POLL_INTERVAL - 1;
  // Other threads search beside this one: children another is in are put last.
  bool shareWork = false;
  std::int32_t maxply = 0;
  std::int32_t iterationDepth = 0;
  std::int32_t rootMoveCount = 0;
  // Length of row 0 of pvTable as the root last set it; kept across an
  // interrupted iteration, which resets pvLength[0].
  std::int32_t rootLineLength = 0;
  // The line of the latest progress line, completed from the table where
  // the search's own line ends early; its second move is the ponder move.
  std::array<Move, MAX_PLY> shownLine{};
  std::int32_t shownLength = 0;
  Position linePosition{};  // where shownLine is played out
  ExtensionCounters extensionCount{};

  // Ordering: the killers carry over from search to search, the history not.
  std::array<Killers, MAX_PLY + 1> killers{};
  std::array<std::array<std::array<std::int32_t, 128>, 128>, 2> history{};  // [colour][from][to]
  std::int32_t historyMax = 0;
  std::array<std::array<Move, MAX_PLY>, MAX_PLY> pvTable{};  // row p: best line from ply p
  std::array<std::int32_t, MAX_PLY> pvLength{};              // one past the row's last move

  // Move lists of all plies: ply p's is moveStack[moveListStart[p] .. moveListStart[p + 1]).
  std::array<MoveEntry, MOVE_STACK_SIZE> moveStack{};
  std::array<std::int32_t, MAX_PLY + 1> moveListStart{};

  EvalData eval;

  // The last iteration this thread finished in the current search: its
  // depth, score and row 0 of pvTable with its length.
  std::int32_t completedDepth = 0;
  std::int32_t completedScore = 0;
  std::array<Move, MAX_PLY> completedLine{};
  std::int32_t completedLength = 0;

  // Several root lines (MultiPV, main thread): the moves already placed in
  // this iteration, which the root skips, and the lines found.
  std::array<Move, MAX_ROOT_MOVES> excludedMoves{};
  std::int32_t excludedCount = 0;
  std::array<RootLine, MAX_ROOT_MOVES> rootLines{};
  std::int32_t rootLineCount = 0;
};

// A helper: its own position and thread state, and what it last finished.
struct SearchHelper {
  explicit SearchHelper(SearchState& s, int id) : thread(s, id) {}
  SearchThread thread;
  Position pos{};
  std::thread handle;
};

// Ends the current helpers and starts count - 1 new ones (count 1 to
// MAX_THREADS); only between searches. The table stays as it is.
constexpr int MAX_THREADS = 256;
void setThreadCount(SearchState& s, int count);

// The count of one more node: only this thread writes it, so no locked add.
inline void addNode(SearchThread& t) {
  t.nodeCount.store(t.nodeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
inline std::int64_t nodesOf(const SearchThread& t) { return t.nodeCount.load(std::memory_order_relaxed); }
inline bool stopped(const SearchState& s) { return s.stopSearch.load(std::memory_order_relaxed); }
// Nodes of the current search over all threads.
std::int64_t totalNodes(const SearchThread& main);
// Table probes of the current search over all threads.
std::int64_t totalTbHits(const SearchThread& main);

inline std::uint32_t clockMs(const SearchState& s) { return s.input.clock(s.input.context); }
// The limits of the next search; only between searches.
inline void setLimits(SearchState& s, const SearchLimits& limits) {
  s.limits = limits;
  s.searchFlags = limits.flags;
}
// A plain timed search that stops at the deadline: no ponder, no node limit.
inline SearchLimits timedLimits(SearchLimits limits, std::uint32_t deadline) {
  limits.flags = 0;
  limits.stopTime = deadline;
  limits.clockLimited = true;
  limits.nodeLimit = NO_NODE_LIMIT;
  return limits;
}
// Clock values compare by their signed difference, so a wrap changes nothing.
constexpr bool clockReached(std::uint32_t now, std::uint32_t deadline) {
  return static_cast<std::int32_t>(now - deadline) >= 0;
}

inline MoveEntry* listBegin(SearchThread& s, int p) { return s.moveStack.data() + s.moveListStart[p]; }
inline MoveEntry* listEnd(SearchThread& s, int p) { return s.moveStack.data() + s.moveListStart[p + 1]; }
inline void setListEnd(SearchThread& s, int p, const MoveEntry* end) {
  s.moveListStart[p + 1] = static_cast<std::int32_t>(end - s.moveStack.data());
}
