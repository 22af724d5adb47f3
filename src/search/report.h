// The seam between the search and its caller: the clock and the input the
// search reads while it runs, and the progress lines and statistics it
// hands out, as plain function pointers with the caller's context.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/table.h"

struct SearchState;

// What the search needs from its caller while it runs, as plain function
// pointers with the caller's context.
struct SearchInput {
  void* context = nullptr;
  // Wall-clock milliseconds in 32 bits (wraps).
  std::uint32_t (*clock)(void* context) = nullptr;
  // Reads and answers waiting input, every POLL_INTERVAL nodes; may clear
  // bits of searchFlags, set stopSearch, or end the session with abandoned.
  void (*poll)(void* context, SearchState& s) = nullptr;
};

// One progress line: an iteration's result, a new best root move, or the
// final line. moves points at length moves of the line to show.
struct SearchLine {
  std::int32_t multipv;  // 1 to MultiPV when several lines are searched, else 0
  std::int32_t depth;
  std::int32_t seldepth;  // the deepest ply reached so far
  std::int32_t score;
  std::uint32_t bound;    // BOUND_LOWER or BOUND_UPPER when score is only a bound, else BOUND_EXACT
  std::uint32_t elapsed;  // milliseconds since the search started
  std::int64_t nodes;     // all threads
  const Move* moves;
  std::int32_t length;
  const Position* root;      // where the line starts: its castling notation
  std::int64_t tbHits = -1;  // table probes of all threads; -1 when no tables are loaded
};

// Extension statistics of the current search.
struct ExtensionCounters {
  std::int32_t check, prom, p7, single, mt, kt, simple;
};

// The end-of-search statistics.
struct SearchStatistics {
  std::uint32_t elapsed;
  std::int64_t nodes;
  std::int32_t maxply;
  ExtensionCounters extensions;
};

// The once-a-second progress of a long search.
struct SearchProgress {
  std::uint32_t elapsed;
  std::int64_t nodes;
  std::int32_t hashfull;  // per mille of the table's first 1000 entries written by this search
};

// How the search hands its progress to whoever writes it out; only the main
// search thread reports. Any may be null (nothing is reported).
struct SearchReport {
  void* context = nullptr;
  void (*line)(void* context, const SearchLine& line) = nullptr;
  void (*statistics)(void* context, const SearchStatistics& stats) = nullptr;
  void (*progress)(void* context, const SearchProgress& progress) = nullptr;
  // The root move now searched and its number (from 1), in a long search;
  // pos is the search's position, for the castling notation.
  void (*currentMove)(void* context, const Position& pos, Move move, int number) = nullptr;
};
