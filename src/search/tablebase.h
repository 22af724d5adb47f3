// Endgame tablebases (Syzygy, read through the Fathom library): loading the
// tables, ranking the root's moves from them and the win/draw/loss probe of
// the search.
#pragma once

#include <array>
#include <cstdint>

#include "position/position.h"

struct SearchThread;

// A probe's outcome for the side to move. A cursed win is a win the
// fifty-move rule spoils, a blessed loss a loss it saves.
enum class Wdl : int { Loss = -2, BlessedLoss = -1, Draw = 0, CursedWin = 1, Win = 2 };

constexpr int TABLEBASE_MAX_ROOT_MOVES = 256;  // more than any position has legal moves
constexpr int TABLEBASE_MAX_PIECES = 7;        // the most pieces, kings included, a table holds

// The tables loaded and how they are used. The options and the loading
// write it between searches, the root's ranking at a search's start on the
// main thread before any helper starts; while the search runs it is only read.
struct Tablebases {
  // The options.
  std::int32_t probeDepth = 1;  // SyzygyProbeDepth: plies a search node must have left to be probed
  std::int32_t probeLimit = TABLEBASE_MAX_PIECES;  // SyzygyProbeLimit: most pieces of a probed position
  bool rule50 = true;                              // Syzygy50MoveRule: a cursed win is a draw
  // What the tables hold: the win/draw/loss tables that answer, and the
  // pieces of the largest (0: no tables).
  std::int32_t tableCount = 0;
  std::int32_t largest = 0;
  // This search: nodes with at most searchPieces pieces (0: none) and at
  // least searchDepth tenths of a ply left are probed.
  std::int32_t searchPieces = 0;
  std::int32_t searchDepth = 0;
  // The root's moves as the tables rank them, when rootRanked: a higher
  // rank is a better outcome, or the same outcome sooner; ranks of
  // rootBound or more win, of -rootBound or less lose.
  bool rootRanked = false;
  std::int32_t rootCount = 0;
  std::int32_t rootBound = 0;
  std::array<Move, TABLEBASE_MAX_ROOT_MOVES> rootMoves{};
  std::array<std::int32_t, TABLEBASE_MAX_ROOT_MOVES> rootRanks{};
};

// Whether this build reads tables at all.
bool tablebasesBuiltIn();
// Loads the tables in the folders of paths (separated by ':', on Windows
// ';'), replacing those loaded before; an empty text or "<empty>" only
// unloads them. Sets tableCount and largest. Only between searches; the
// library prints a line of its own for a broken file, so call it where the
// engine may write.
void loadTablebases(Tablebases& tb, const char* paths);
// The outcome the tables give for the position, which has no castling
// right, a half-move clock of 0 and at most tb.largest pieces; false when
// they do not answer.
bool probeWdl(const Position& pos, Wdl& out);

// At a search's start (main thread, no helper running): ranks the root's
// moves where the tables hold the root, and sets the search's probe limits.
void rankRootMoves(Position& pos, SearchThread& s);
// The rank of a root move; moves the ranking lacks come last.
std::int32_t rootMoveRank(const Tablebases& tb, Move m);
// The score a line from the root that starts with first shows: where the
// tables rank the root, the outcome they give for first, unless the search
// has found a mate.
int tablebaseRootScore(const Tablebases& tb, Move first, int score);
// Whether the search probes a node with this many pieces (kings and pawns
// included) and depth left: few enough pieces, no castling right, a
// half-move clock of 0 and enough depth. Without tables the first test fails.
inline bool probesNode(const Tablebases& tb, const Position& pos, int pieces, int depth) {
  return pieces <= tb.searchPieces && pos.fifty == 0 && pos.castleRights == 0 && depth >= tb.searchDepth;
}
// A probed search node's score from the tables, counted as a hit and stored
// in the transposition table; false when they do not answer.
bool tablebaseScore(const Position& pos, SearchThread& s, int depth, int& score);
