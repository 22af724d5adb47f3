// Developers' console commands, perft and the benchmark.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/state.h"

// Runs the console command word with the rest of its line; any other word
// plays the line as a move. Its searches keep the depth and lines of limits.
void handleDebugCommand(Position& pos, SearchThread& t, const SearchLimits& limits, const char* word,
                        const char* rest);

// The number of legal moves made in the tree below the position, at every
// level down to depth; the move lists go from list on.
std::uint64_t perft(Position& pos, int depth, MoveEntry* list);
// The "perft" command on its argument text.
void perftCommand(Position& pos, SearchThread& t, const char* args);

// Searches the ten fixed positions for five seconds each, at most to the
// depth of limits, and prints averages.
void benchmark(Position& pos, SearchThread& t, const SearchLimits& limits);
// The program's arguments name the fixed-depth benchmark: "bench" and at
// most a depth after it (1 to DEFAULT_MAX_DEPTH), which is set, or else
// the default.
bool benchArguments(int count, const char* const* args, int& depth);
// Searches the ten fixed positions to the depth, each as a fresh engine
// would (one thread, a zeroed start-up table, no killers or history), and
// prints a line per position and the total nodes and speed. False when
// the start-up table cannot be had.
bool fixedDepthBench(Position& pos, SearchThread& t, int depth);
