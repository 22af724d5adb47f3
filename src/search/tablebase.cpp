// Endgame tablebases through Fathom: the position handed over as bit
// boards, the tables warmed and counted at loading, the root's ranking and
// the search's probe.
#include "search/tablebase.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "movegen/movegen.h"
#include "search/search.h"

#ifdef TARNIC_TABLEBASES
#include <tbprobe.h>
#endif

namespace {

// A search node's table result is stored this much deeper than the node:
// no search below it would change it.
constexpr int TABLE_RESULT_EXTRA_DEPTH = 6 * ONE_PLY;

// The ranks a root move can have run from -RANK_SPAN to RANK_SPAN; a move
// the ranking lacks sorts below all of them.
constexpr std::int32_t RANK_SPAN = 1000;
// Ranks at or above this win, under the fifty-move rule (below it a win is
// a cursed one), and at or above RANK_WIN_ANY without it.
constexpr std::int32_t RANK_WIN_RULE50 = 900;
constexpr std::int32_t RANK_WIN_ANY = 1;

}  // namespace

std::int32_t rootMoveRank(const Tablebases& tb, Move m) {
  for (int i = 0; i < tb.rootCount; ++i)
    if (tb.rootMoves[i] == m) return tb.rootRanks[i];
  return -RANK_SPAN - 1;
}

int tablebaseRootScore(const Tablebases& tb, Move first, int score) {
  if (!tb.rootRanked || score > MATE_THRESHOLD || score < -MATE_THRESHOLD) return score;
  const std::int32_t rank = rootMoveRank(tb, first);
  if (rank < -RANK_SPAN) return score;
  // The outcome one ply from the root, after the move.
  if (rank >= tb.rootBound) return TB_WIN_SCORE - 1;
  if (rank <= -tb.rootBound) return -(TB_WIN_SCORE - 1);
  return 0;
}

#ifdef TARNIC_TABLEBASES

namespace {

// The position as Fathom takes it: a bit per square, a1 = 0, h8 = 63.
struct BitBoards {
  std::uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned ep;  // 0 for none (a1 is never an en-passant square)
  bool whiteToMove;
  int pieces;  // kings and pawns included
};

BitBoards bitBoardsOf(const Position& pos) {
  BitBoards b{};
  std::array<std::uint64_t*, 7> byKind = {nullptr,  &b.pawns,  &b.knights, &b.bishops,
                                          &b.rooks, &b.queens, &b.kings};
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    std::uint64_t& side = colour == WHITE ? b.white : b.black;
    for (int kind = PAWN; kind <= KING; ++kind)
      for (int s = firstOfList(pos, pieceCode(colour, kind)); s < LIST_END; s = pos.lists[s].next) {
        const std::uint64_t bit = squareBit(s);
        side |= bit;
        *byKind[kind] |= bit;
        ++b.pieces;
      }
  }
  b.ep = pos.epSquare == EP_NONE ? 0 : static_cast<unsigned>(squareIndex(pos.epSquare));
  b.whiteToMove = pos.side == WHITE;
  return b;
}

// A repetition since the last capture or pawn move: then a win must take
// the quickest way, since the game's moves may be repeated again.
bool repeatedSinceZeroing(const Position& pos) {
  const int first = std::max(0, pos.gamePly - pos.fifty);
  for (int i = first + 1; i <= pos.gamePly; ++i)
    for (int j = first; j < i; ++j)
      if (pos.history[i].key == pos.history[j].key) return true;
  return false;
}

// Fathom's promotion codes (none, queen, rook, bishop, knight) as kinds.
constexpr std::array<int, 5> PromotionKind = {0, QUEEN, ROOK, BISHOP, KNIGHT};

// The root probe's result, about 100 KB, filled once per search. Like
// Fathom's tables it is the process's; the root probe, which is not safe to
// run on two threads at once, runs only where a search starts.
TbRootMoves rootProbe;

// ---------------------------------------------------------------------------
// Loading: each material the tables may hold is probed once, which counts
// the tables that answer and maps every one of them. Debian's Fathom is
// built without its lock, and a table is mapped at its first probe; once all
// are mapped, probes only read, so that search threads may probe together.
// ---------------------------------------------------------------------------

constexpr int KINDS = 5;  // queen, rook, bishop, knight, pawn
constexpr std::array<char, KINDS> KindLetter = {'Q', 'R', 'B', 'N', 'P'};
// Random placements tried for a material without a capture, and then, in
// the unlikely case that none was found, with one.
constexpr int PLACEMENT_TRIES = 400;

using Material = std::array<int, KINDS>;  // counts per kind, kings left out

int countOf(const Material& m) {
  int n = 0;
  for (int c : m) n += c;
  return n;
}

// One side's materials of at most limit pieces, in a fixed order.
int materialsUpTo(int limit, std::array<Material, 256>& out) {
  int n = 0;
  Material m{};
  for (m[0] = 0; m[0] <= limit; ++m[0])
    for (m[1] = 0; m[0] + m[1] <= limit; ++m[1])
      for (m[2] = 0; m[0] + m[1] + m[2] <= limit; ++m[2])
        for (m[3] = 0; m[0] + m[1] + m[2] + m[3] <= limit; ++m[3])
          for (m[4] = 0; countOf(m) <= limit; ++m[4]) out[n++] = m;
  return n;
}

std::uint64_t nextRandom(std::uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return state >> 33;
}

// A random legal placement of the material, white to move and neither king
// in check, set up in pos; false when the try failed. With captureFree white
// has no capture either: then a probe must read the material's own table,
// where a capture that wins outright would answer without it.
bool placeMaterial(const Material& white, const Material& black, bool captureFree, std::uint64_t& random,
                   Position& pos) {
  std::array<char, 64> board;
  board.fill(0);
  const auto place = [&](char piece) {
    const bool pawn = piece == 'P' || piece == 'p';
    for (;;) {
      const int sq = static_cast<int>(nextRandom(random) % 64);
      if (board[sq] != 0 || (pawn && (sq < 8 || sq >= 56))) continue;
      board[sq] = piece;
      return;
    }
  };
  place('K');
  place('k');
  for (int k = 0; k < KINDS; ++k) {
    for (int i = 0; i < white[k]; ++i) place(KindLetter[k]);
    for (int i = 0; i < black[k]; ++i) place(static_cast<char>(KindLetter[k] - 'A' + 'a'));
  }
  std::array<char, 96> fen{};
  int n = 0;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = board[rank * 8 + file];
      if (c == 0) {
        ++empty;
        continue;
      }
      if (empty > 0) fen[n++] = static_cast<char>('0' + empty);
      empty = 0;
      fen[n++] = c;
    }
    if (empty > 0) fen[n++] = static_cast<char>('0' + empty);
    if (rank > 0) fen[n++] = '/';
  }
  std::snprintf(fen.data() + n, fen.size() - n, " w - - 0 1");
  if (!setupFen(pos, fen.data()) || kingInCheck(pos, WHITE) || kingInCheck(pos, BLACK)) return false;
  if (!captureFree) return true;
  MoveList moves;
  const MoveEntry* end = generateMoves(pos, moves.data());
  for (const MoveEntry* e = moves.data(); e != end; ++e)
    if (e->move & MOVE_CAPTURE) return false;
  return true;
}

}  // namespace

bool tablebasesBuiltIn() { return true; }

void loadTablebases(Tablebases& tb, const char* paths) {
  tb.tableCount = 0;
  tb.largest = 0;
  tb.searchPieces = 0;
  tb.rootRanked = false;
  // Fathom keeps its path; "<empty>" or nothing only unloads.
  tb_init(paths);
  if (paths[0] == 0 || std::strcmp(paths, "<empty>") == 0) return;
  const int largest = std::min(static_cast<int>(TB_LARGEST), TABLEBASE_MAX_PIECES);
  if (largest < 3) return;

  Position scratch{};
  std::array<Material, 256> sides;
  const int sideCount = materialsUpTo(largest - 2, sides);
  std::uint64_t random = 0x5359'5A59'4759ULL;
  for (int w = 0; w < sideCount; ++w) {
    // Each pair of sides once: a table holds both colourings.
    for (int b = 0; b <= w; ++b) {
      const int pieces = 2 + countOf(sides[w]) + countOf(sides[b]);
      if (pieces < 3 || pieces > largest) continue;
      bool placed = false;
      for (int t = 0; t < 2 * PLACEMENT_TRIES && !placed; ++t)
        placed = placeMaterial(sides[w], sides[b], t < PLACEMENT_TRIES, random, scratch);
      Wdl wdl;
      if (!placed || !probeWdl(scratch, wdl)) continue;
      ++tb.tableCount;
      tb.largest = std::max(tb.largest, pieces);
    }
  }
}

bool probeWdl(const Position& pos, Wdl& out) {
  const BitBoards b = bitBoardsOf(pos);
  const unsigned r = tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                                  0, 0, b.ep, b.whiteToMove);
  if (r == TB_RESULT_FAILED) return false;
  out = static_cast<Wdl>(static_cast<int>(r) - TB_DRAW);
  return true;
}

void rankRootMoves(Position& pos, SearchThread& s) {
  Tablebases& tb = s.shared.tablebases;
  tb.rootRanked = false;
  tb.rootCount = 0;
  tb.searchPieces = std::min(tb.probeLimit, tb.largest);
  tb.searchDepth = tb.probeDepth * ONE_PLY;
  if (tb.searchPieces < 3) {
    tb.searchPieces = 0;
    return;
  }
  const BitBoards b = bitBoardsOf(pos);
  if (b.pieces > tb.searchPieces || pos.castleRights != 0) return;

  // Distance to a capture or pawn move first; win/draw/loss alone where
  // those tables are missing.
  const unsigned fifty = static_cast<unsigned>(std::min(pos.fifty, 255));
  const bool byDistance =
      tb_probe_root_dtz(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns, fifty, 0,
                        b.ep, b.whiteToMove, repeatedSinceZeroing(pos), tb.rule50, &rootProbe) != 0;
  if (!byDistance && tb_probe_root_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights,
                                       b.pawns, fifty, 0, b.ep, b.whiteToMove, tb.rule50, &rootProbe) == 0)
    return;
  if (rootProbe.size == 0 || rootProbe.size > TABLEBASE_MAX_ROOT_MOVES) return;

  // Fathom's moves as the generator's.
  MoveList list;
  const MoveEntry* end = generateMoves(pos, list.data());
  std::int32_t best = -RANK_SPAN;
  for (unsigned i = 0; i < rootProbe.size; ++i) {
    const TbRootMove& r = rootProbe.moves[i];
    const int from = bitSquare(TB_MOVE_FROM(r.move));
    const int to = bitSquare(TB_MOVE_TO(r.move));
    const int promotion = PromotionKind[TB_MOVE_PROMOTES(r.move) % PromotionKind.size()];
    Move found = 0;
    for (const MoveEntry* e = list.data(); e != end && found == 0; ++e)
      if (moveOrigin(e->move) == from && moveTarget(e->move) == to && promotionKind(e->move) == promotion)
        found = e->move;
    if (found == 0) return;  // not a move of this position: the ranking is not trusted
    tb.rootMoves[i] = found;
    tb.rootRanks[i] = std::clamp(r.tbRank, -RANK_SPAN, RANK_SPAN);
    best = std::max(best, tb.rootRanks[i]);
  }
  tb.rootCount = static_cast<std::int32_t>(rootProbe.size);
  tb.rootBound = tb.rule50 ? RANK_WIN_RULE50 : RANK_WIN_ANY;
  tb.rootRanked = true;
  s.tbHits.store(s.tbHits.load(std::memory_order_relaxed) + tb.rootCount, std::memory_order_relaxed);
  // Below a ranked root the search's own probes add nothing where the
  // distances ranked it, nor where the root does not win: the search then
  // finds the way on its own among the moves kept.
  if (byDistance || best < tb.rootBound) tb.searchPieces = 0;
}

bool tablebaseScore(const Position& pos, SearchThread& s, int depth, int& score) {
  Wdl wdl;
  if (!probeWdl(pos, wdl)) return false;
  s.tbHits.store(s.tbHits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const bool rule50 = s.shared.tablebases.rule50;
  const int ply = pos.searchPly;
  if (wdl == Wdl::Win || (wdl == Wdl::CursedWin && !rule50))
    score = TB_WIN_SCORE - ply;
  else if (wdl == Wdl::Loss || (wdl == Wdl::BlessedLoss && !rule50))
    score = -(TB_WIN_SCORE - ply);
  else
    score = 0;
  storeHash(s.shared.hashTable, pos, depth + TABLE_RESULT_EXTRA_DEPTH, score, BOUND_EXACT, 0);
  return true;
}

#else  // built without Fathom: no tables, nothing probed

bool tablebasesBuiltIn() { return false; }
void loadTablebases(Tablebases& tb, const char*) {
  tb.tableCount = 0;
  tb.largest = 0;
}
bool probeWdl(const Position&, Wdl&) { return false; }
void rankRootMoves(Position&, SearchThread& s) {
  s.shared.tablebases.rootRanked = false;
  s.shared.tablebases.searchPieces = 0;
}
bool tablebaseScore(const Position&, SearchThread&, int, int&) { return false; }

#endif
