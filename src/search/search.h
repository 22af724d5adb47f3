// The searches: the main and quiescence searches with their extensions,
// the polls of input, the root search and iterative deepening with its
// progress lines.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/state.h"
#include "search/table.h"

constexpr int ONE_PLY = 10;  // depths are in tenths of a ply

// After makeMove(m); nodePieces counts the knights, bishops, rooks and queens
// of both colours before the move.
int extensionFor(const Position& pos, SearchThread& s, Move m, bool gc, bool mateThreat, int nodePieces);

// Reads waiting input, the node count and the clock; may set stopSearch.
// Once the search has been told to stop it reads nothing more: the lines
// that follow belong to the command loop.
void pollInput(SearchThread& s);
int quiesce(Position& pos, SearchThread& s, int alpha, int beta);
int search(Position& pos, SearchThread& s, int depth, int alpha, int beta, bool allowNull);
// A new search: the table's generation, the stop flag, the start time,
// resetThread for the main thread and the endgame tables' ranking of the
// root's moves.
void initSearch(Position& pos, SearchThread& s);
// The one reset of a thread's per-search state: searchPly, the root's move
// list, counters, lines and history (the killers carry over).
void resetThread(Position& pos, SearchThread& s);
int rootSearch(Position& pos, SearchThread& s, int depth, int alpha, int beta);
// A search within the limits. Returns with the answer while helper threads
// may still unwind: call finishSearch before anything else uses the shared
// state.
void iterativeDeepening(Position& pos, SearchThread& s, const SearchLimits& limits);
// Stops the helpers of the last search and waits until they are idle.
void finishSearch(SearchState& s);
// Hands a progress line for the current iteration to the report; also
// fills shownLine. pos is the root.
void reportLine(const Position& pos, SearchThread& s, int score, int multipv = 0,
                std::uint32_t bound = BOUND_EXACT);
void reportStatistics(const SearchThread& s);
