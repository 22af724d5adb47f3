// Developers' console commands, perft and the benchmark.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/search.h"

// Runs the console command word with the rest of its line; any other word
// plays the line as a move.
void handleDebugCommand(Position& pos, SearchThread& t, const char* word, const char* rest);

// The number of legal moves made in the tree below the position, at every
// level down to depth; the move lists go from list on.
std::uint64_t perft(Position& pos, int depth, MoveEntry* list);
// The "perft" command on its argument text.
void perftCommand(Position& pos, SearchThread& t, const char* args);

// Searches the ten fixed positions for five seconds each and prints averages.
void benchmark(Position& pos, SearchThread& t);
// The program's arguments name the fixed-depth benchmark: "bench" and at
// most a depth after it (1 to DEFAULT_MAX_DEPTH), which is set, or else
// the default.
bool benchArguments(int count, const char* const* args, int& depth);
// Searches the ten fixed positions to the depth, each as a fresh engine
// would (one thread, a zeroed start-up table, no killers or history), and
// prints a line per position and the total nodes and speed. False when
// the start-up table cannot be had.
bool fixedDepthBench(Position& pos, SearchThread& t, int depth);

// Case-insensitive comparisons, true on a match: whole strings, and the
// first n characters (fewer where both strings end together).
bool strEqualNoCase(const char* a, const char* b);
bool strEqualNoCaseN(int n, const char* s, const char* keyword);
// Decimal integer as the C conversion reads it (blanks, sign, digits; no
// digits gives 0), clamped to the int range instead of overflowing.
int parseInt(const char* text);
