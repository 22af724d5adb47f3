/*
 * Shared helpers for the unit tests, built on one process-wide TestEngine whose position every
 * test loads and walks. testEngine sets the engine up on first call, and loadFen, testEval and the
 * walkers all work on that same state. The move helpers copy each generator's output into vectors,
 * so callers may recurse or make moves while iterating. The remaining functions turn positions
 * into comparable text and strip search output of clock-dependent parts before tests compare it.
 */
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "driver/driver.h"
#include "search/search.h"

TestEngine& testEngine() {
  static TestEngine engine;  // static: far too large for the stack
  // The lambda runs once, on the first call only; the search hooks read the engine back through
  // context, so the clock adds the current clockOffset on every read and poll does nothing.
  static const bool started = [] {
    EXPECT_TRUE(initEngine(engine.pos, engine.thread));
    engine.search.input.context = &engine;
    engine.search.input.clock = [](void* e) {
      return currentTimeMs() + static_cast<TestEngine*>(e)->clockOffset;
    };
    engine.search.input.poll = [](void*, SearchState&) {};
    return true;
  }();
  (void)started;
  return engine;
}

EvalData& testEval() { return testEngine().thread.eval; }

Position& loadFen(const char* fen) {
  Position& pos = testEngine().pos;
  // Reset before setupFen so the position starts at search ply 0 whatever an earlier test left.
  pos.searchPly = 0;
  EXPECT_TRUE(setupFen(pos, fen)) << fen;
  return pos;
}

std::uint64_t legalWalk(Position& pos, int depth, bool checkConsistency) {
  if (depth == 0) return 1;
  std::uint64_t total = 0;
  // generatedMoves copies the moves out of its static list, so the recursive calls below may
  // overwrite that list without disturbing this loop.
  for (const Move m : generatedMoves(pos, generateMoves)) {
    makeMove(pos, m);
    if (checkConsistency && !positionIsConsistent(pos)) {
      ADD_FAILURE() << "inconsistent after " << coordinateText(m).text;
    }
    // After makeMove, xside is the mover; a move that leaves the mover's king attacked adds no
    // leaves.
    if (!kingInCheck(pos, pos.xside)) total += legalWalk(pos, depth - 1, checkConsistency);
    unmakeMove(pos, m);
  }
  return total;
}

bool playRandomLegalMove(Position& pos, std::uint32_t& seed) {
  std::vector<Move> legal;
  for (const Move m : generatedMoves(pos, generateMoves)) {
    makeMove(pos, m);
    if (!kingInCheck(pos, pos.xside)) legal.push_back(m);
    unmakeMove(pos, m);
  }
  if (legal.empty()) return false;
  // Linear congruential step; the index uses the higher bits (seed >> 8) because the low bits of
  // such a generator cycle quickly. From seed 0 the new seed is 1013904223.
  seed = seed * 1664525u + 1013904223u;
  makeMove(pos, legal[(seed >> 8) % legal.size()]);
  return true;
}

std::vector<Move> generatedMoves(const Position& pos, Generator gen) {
  // Shared by every call and reused each time, which is why the moves are copied into out before
  // returning.
  static MoveList list;  // static: one list is all a test needs at a time
  std::vector<Move> out;
  for (const MoveEntry *e = list.data(), *end = gen(pos, list.data()); e != end; ++e) out.push_back(e->move);
  return out;
}

std::vector<std::string> moveTexts(const std::vector<Move>& moves) {
  std::vector<std::string> out;
  for (const Move m : moves) out.emplace_back(coordinateText(m).text);
  return out;
}

std::string squareName(int s) {
  return {static_cast<char>('a' + fileOf(s)), static_cast<char>('1' + rankOf(s))};
}

int squareFromName(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

std::vector<std::string> listSquares(const Position& pos, int code) {
  std::vector<std::string> out;
  // Stops after 70 squares, so a list whose links form a loop still returns.
  for (int s = firstOfList(pos, code); s < LIST_END && out.size() < 70; s = pos.lists[s].next)
    out.push_back(squareName(s));
  return out;
}

std::string currentFen(const Position& pos) {
  // Indexed by piece code; codes 0, 7, 8 and 15 map to blanks.
  static const char letters[] = " PNBRQK  pnbrqk ";
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = pos.board[makeSquare(file, rank)];
      if (code == EMPTY) {
        ++empty;
        continue;
      }
      // A run of empties is written as one digit before the next piece, so three empty squares
      // then a white pawn give "3P".
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += letters[code];
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += pos.side == WHITE ? " w " : " b ";
  std::string rights;
  if (pos.castleRights & CASTLE_WK) rights += 'K';
  if (pos.castleRights & CASTLE_WQ) rights += 'Q';
  if (pos.castleRights & CASTLE_BK) rights += 'k';
  if (pos.castleRights & CASTLE_BQ) rights += 'q';
  fen += rights.empty() ? "-" : rights;
  fen += ' ';
  fen += pos.epSquare == EP_NONE ? "-" : squareName(pos.epSquare);
  fen += " 0 1";
  return fen;
}

bool sameState(const Position& a, const Position& b, bool sortedLists) {
  bool lists = a.lists == b.lists;
  if (sortedLists) {
    lists = true;
    // Compares each of the 16 codes' squares as sorted sets, so the same squares linked in a
    // different order still count as alike.
    for (int code = 0; code < 16; ++code) {
      std::vector<std::string> x = listSquares(a, code), y = listSquares(b, code);
      std::sort(x.begin(), x.end());
      std::sort(y.begin(), y.end());
      lists = lists && x == y;
    }
  }
  return lists && a.board == b.board && a.key == b.key && a.castleRights == b.castleRights &&
         a.side == b.side && a.xside == b.xside && a.epSquare == b.epSquare && a.fifty == b.fifty &&
         a.gamePly == b.gamePly && a.material == b.material && a.searchPly == b.searchPly &&
         a.pawns == b.pawns;
}

// Recursive matcher: '*' tries each remaining suffix of t, the empty one first. '#' takes every
// digit greedily and never gives one back, so "#5" does not match "15".
static bool matchFrom(const char* t, const char* p) {
  for (; *p; ++p) {
    if (*p == '*') {
      for (const char* s = t;; ++s) {
        if (matchFrom(s, p + 1)) return true;
        if (!*s) return false;
      }
    }
    if (*p == '#') {
      if (!std::isdigit(static_cast<unsigned char>(*t))) return false;
      while (std::isdigit(static_cast<unsigned char>(*t))) ++t;
      continue;
    }
    if (*t != *p) return false;
    ++t;
  }
  return *t == 0;
}

bool matchesPattern(const std::string& text, const std::string& pattern) {
  return matchFrom(text.c_str(), pattern.c_str());
}

std::string withoutSeldepth(const std::string& line) {
  const std::size_t at = line.find(" seldepth ");
  if (at == std::string::npos) return line;
  // 10 is the length of " seldepth ", so "depth 5 seldepth 9 nodes" becomes "depth 5 nodes".
  std::size_t end = at + 10;
  while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
  return line.substr(0, at) + line.substr(end);
}

std::string withoutTimes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // The once-a-second progress lines and the current move of a long
    // search come as the clock says: left out whole.
    if ((i == 0 || text[i - 1] == '\n') &&
        (text.compare(i, 10, "info time ") == 0 || text.compare(i, 14, "info currmove ") == 0)) {
      const std::size_t end = text.find('\n', i);
      i = end == std::string::npos ? text.size() : end + 1;
      continue;
    }
    // Only " time " followed by a digit is dropped, together with its digits; the text after the
    // number is kept.
    if (text.compare(i, 6, " time ") == 0 && i + 6 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[i + 6]))) {
      i += 6;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::size_t countOf(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  // Searching again from at + 1 counts overlapping hits: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

bool onCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::string tablebaseFolder() {
  const std::filesystem::path folder = std::filesystem::path(TARNIC_SOURCE_DIR) / ".." / "shared" / "syzygy";
  // The error_code overloads report failure there instead of throwing, so a missing or unreadable
  // folder yields "".
  std::error_code unknown;
  if (!std::filesystem::is_directory(folder, unknown)) return "";
  for (const auto& entry : std::filesystem::directory_iterator(folder, unknown))
    if (entry.path().extension() == ".rtbw") return std::filesystem::canonical(folder, unknown).string();
  return "";
}
