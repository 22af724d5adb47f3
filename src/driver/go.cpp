// The go command: clock parameters, time budget, search and the answer.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "driver/driver.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search/skill.h"
#include "search/table.h"
#include "search/tuning.h"

namespace {

constexpr std::array<const char*, 12> GoKeywords = {"searchmoves", "ponder", "wtime",     "btime",
                                                    "winc",        "binc",   "movestogo", "depth",
                                                    "nodes",       "mate",   "movetime",  "infinite"};

// The go line as words: each keyword found, and the text after it (its
// value, or the moves of "searchmoves"), so that a move cannot be taken
// for a keyword or a keyword inside another word be found.
struct GoArguments {
  std::array<const char*, GoKeywords.size()> after{};  // the text after the keyword's blank; null when absent
};

const char* nextWord(const char* p) {
  while (*p && !isBlank(*p)) ++p;
  while (isBlank(*p)) ++p;
  return p;
}

int keywordIndex(const char* word) {
  for (std::size_t k = 0; k < GoKeywords.size(); ++k) {
    const std::size_t n = std::strlen(GoKeywords[k]);
    if (std::strncmp(word, GoKeywords[k], n) == 0 && (word[n] == 0 || isBlank(word[n])))
      return static_cast<int>(k);
  }
  return -1;
}

GoArguments parseGo(const char* args) {
  GoArguments g;
  const char* p = args;
  p = skipBlanks(p);
  while (*p) {
    const int k = keywordIndex(p);
    p = nextWord(p);
    if (k >= 0 && g.after[k] == nullptr) g.after[k] = p;
  }
  return g;
}

const char* goValue(const GoArguments& g, const char* keyword) {
  for (std::size_t k = 0; k < GoKeywords.size(); ++k)
    if (std::strcmp(GoKeywords[k], keyword) == 0) return g.after[k];
  return nullptr;
}

// "searchmoves": the legal moves named up to the next keyword; none left
// means no restriction.
void readSearchMoves(Engine& e, SearchLimits& limits, const char* p) {
  limits.searchMoveCount = 0;
  if (p == nullptr) return;
  Position& scratch = e.thread.linePosition;  // make and unmake may reorder the real position's lists
  scratch = e.pos;
  scratch.searchPly = 0;
  std::array<char, 8> word{};
  while (*p && keywordIndex(p) < 0 && limits.searchMoveCount < MAX_ROOT_MOVES) {
    std::size_t n = 0;
    for (const char* q = p; *q && !isBlank(*q) && n + 1 < word.size(); ++q) word[n++] = *q;
    word[n] = 0;
    p = nextWord(p);
    const Move m = textToMove(scratch, word.data());
    if (m != 0 && isLegalMove(scratch, m)) limits.searchMoves[limits.searchMoveCount++] = m;
  }
}

// The reply on the best move's line as last printed, when it is legal
// after the best move; else one found for it, so that an interface can
// ponder on every answer that has a reply.
Move ponderMove(Engine& e, Move best) {
  if (best == 0) return 0;
  const SearchThread& t = e.thread;
  Position& pos = e.thread.linePosition;  // make and unmake may reorder the real position's lists
  pos = e.pos;
  pos.searchPly = 0;
  makeMove(pos, best);
  Move reply = t.shownLength >= 2 && t.shownLine[0] == best ? t.shownLine[1] : 0;
  if (reply != 0 && !(isGeneratedMove(pos, reply) && isLegalMove(pos, reply))) reply = 0;
  return reply != 0 ? reply : replyToShow(pos, e.search.hashTable);
}

// A strength level limits a search played for a move (by clock, move
// time, depth or nodes), never analysis: fewer plies and nodes, a shorter
// think, and several root lines to choose among.
void limitToLevel(const Engine& e, SearchLimits& limits) {
  const SkillLimits l = skillLimits(e.skill.elo);
  if (limits.maxDepth > l.depth) limits.maxDepth = l.depth;
  if (limits.nodeLimit == NO_NODE_LIMIT || limits.nodeLimit > l.nodes) limits.nodeLimit = l.nodes;
  limits.shownLines = limits.lines;
  if (limits.lines < l.lines) limits.lines = l.lines;
  // Never longer than the clock's budget, and often much shorter.
  const std::uint32_t latest = clockMs(e.search) + l.thinkMs;
  if (!limits.clockLimited || clockReached(limits.stopTime, latest)) limits.stopTime = latest;
  limits.clockLimited = true;
}

// The level's choice among the root lines becomes the answer and its
// ponder move. Where the user asked for one line, the played line is the
// last shown, with its own score, so that an interface records that.
void playSkillLine(Engine& e, const SearchLimits& limits) {
  SearchThread& t = e.thread;
  SearchState& s = e.search;
  if (t.rootLineCount < 1) return;
  const int k = t.rootLineCount < 2 ? 0 : chooseSkillLine(e.skill, t.rootLines.data(), t.rootLineCount);
  const RootLine& line = t.rootLines[k];
  t.pvTable[0] = line.moves;
  t.rootLineLength = line.length;
  t.shownLine = line.moves;
  t.shownLength = line.length;
  // A line cut after its first move (a table hit, or depth 1) still has a
  // reply to show and to ponder on.
  if (line.length == 1) {
    Position& pos = t.linePosition;  // make and unmake may reorder the real position's lists
    pos = e.pos;
    pos.searchPly = 0;
    makeMove(pos, line.moves[0]);
    if (const Move reply = replyToShow(pos, s.hashTable)) {
      t.shownLine[1] = reply;
      t.shownLength = 2;
    }
  }
  if (limits.shownLines > 1 || s.report.line == nullptr) return;
  const SearchLine shown{0,
                         t.completedDepth,
                         t.maxply,
                         line.score,
                         BOUND_EXACT,
                         clockMs(s) - s.searchStartTime,
                         totalNodes(t),
                         t.shownLine.data(),
                         t.shownLength,
                         &e.pos};
  s.report.line(s.report.context, shown);
}

int budgetDivisor(int gamePly) {
  for (const BudgetStep& step : BUDGET_DIVISORS)
    if (gamePly < step.gamePlyBelow) return step.divisor;
  return BUDGET_LATE_DIVISOR;
}

// What Move Overhead leaves of a budget at least, milliseconds: a depth or
// two of search.
constexpr std::int64_t LEAST_BUDGET_MS = 10;

int clampToInt(std::int64_t v) {
  return v > 2147483647 ? 2147483647 : v < -2147483647 ? -2147483647 : static_cast<int>(v);
}

}  // namespace

GoPurpose goPurpose(const SearchLimits& limits) {
  if ((limits.flags & GO_INFINITE) != 0 || limits.mateLimit > 0) return GoPurpose::Analysis;
  if ((limits.flags & GO_PONDER) != 0 || limits.searchMoveCount > 0) return GoPurpose::PonderOrChosenMoves;
  return GoPurpose::Move;
}

SearchLimits consoleLimits(const Engine& e) {
  SearchLimits limits;
  limits.maxDepth = e.session.goDepth;
  limits.lines = e.session.multiPv;
  return limits;
}

void allocateTime(Engine& e, SearchLimits& limits, std::int32_t moveTime) {
  const SearchState& s = e.search;
  Session& session = e.session;
  // 64-bit arithmetic: hostile clock values must not overflow.
  const std::int64_t t = session.ownTime;
  std::int64_t budget;
  std::int64_t left = t;
  if (moveTime >= 0) {
    budget = moveTime;  // a fixed time per move spends nothing of the clock
  } else {
    if (session.movesToGo != 0)
      budget = (t / session.movesToGo) * BUDGET_MOVES_TO_GO_NUMERATOR / BUDGET_MOVES_TO_GO_DENOMINATOR;
    else
      budget = t / budgetDivisor(e.pos.gamePly);
    left = t - budget;
    if (limits.flags & GO_PONDER) {
      const std::int64_t extra = left / BUDGET_PONDER_DIVISOR;
      budget += extra;
      left -= extra;
    }
  }
  // Move Overhead: kept back for the answer's way to the interface, from a
  // clock budget and a move time alike, but never below the least time
  // worth a search.
  budget -= std::min<std::int64_t>(session.moveOverhead, std::max<std::int64_t>(budget - LEAST_BUDGET_MS, 0));
  session.ownTime = clampToInt(left);
  const std::uint32_t now = clockMs(s);
  const int shown = clampToInt(budget);
  limits.stopTime = now + static_cast<std::uint32_t>(shown);
  if (!s.uciMode) {
    std::printf("cur_time: %d    stop_time: %d \n", static_cast<int>(now), static_cast<int>(limits.stopTime));
    std::printf("Using %d.%d  secs out of %d.%d time left\n", shown / 1000, shown % 1000,
                session.ownTime / 1000, session.ownTime % 1000);
  }
}

void handleGo(Engine& e, const char* args) {
  Position& pos = e.pos;
  SearchState& s = e.search;
  Session& session = e.session;
  SearchLimits limits;
  limits.lines = session.multiPv;
  session.movesToGo = 0;
  const GoArguments g = parseGo(args);
  if (goValue(g, "ponder")) limits.flags |= GO_PONDER;
  if (goValue(g, "infinite")) limits.flags |= GO_INFINITE;
  const char* ownClock = goValue(g, pos.side == WHITE ? "wtime" : "btime");
  if (ownClock) session.ownTime = parseInt(ownClock);
  if (const char* v = goValue(g, "movestogo")) {
    session.movesToGo = parseInt(v);
    std::printf("got %d from line %s\n", session.movesToGo, v);
  }
  const char* depth = goValue(g, "depth");
  // An interface's "go depth" for a hint must not limit its later searches;
  // the console keeps the depth until another is given.
  if (depth)
    session.goDepth = parseInt(depth);
  else if (s.uciMode)
    session.goDepth = DEFAULT_MAX_DEPTH;
  limits.maxDepth = session.goDepth;
  const char* nodes = goValue(g, "nodes");
  limits.nodeLimit = nodes ? parseInt(nodes) : NO_NODE_LIMIT;
  if (nodes && limits.nodeLimit < 0) limits.nodeLimit = 0;
  const char* mate = goValue(g, "mate");
  limits.mateLimit = mate ? parseInt(mate) : 0;
  if (mate && limits.mateLimit <= 0) limits.mateLimit = 1;
  const char* moveTime = goValue(g, "movetime");
  readSearchMoves(e, limits, goValue(g, "searchmoves"));
  if (answerFromBook(e, limits)) return;
  // Pondering on a book position: nothing to search. A ponder hit (or a
  // stop) is answered from the book at once.
  if (goPurpose(limits) == GoPurpose::PonderOrChosenMoves && limits.searchMoveCount == 0 && inBook(e)) {
    s.searchFlags = session.input.fromArguments ? 0 : limits.flags;
    while (s.searchFlags & GO_PONDER) {
      handleSearchCommand(e, true);
      if (s.abandoned) return;
    }
    limits.flags &= ~GO_PONDER;
    if (answerFromBook(e, limits)) return;
  }

  // A depth, node or mate limit without our clock is analysis: only that
  // limit (or "stop") ends it. A fixed move time replaces the clock budget.
  limits.clockLimited =
      ownClock != nullptr || moveTime != nullptr || (depth == nullptr && nodes == nullptr && mate == nullptr);
  if (moveTime) {
    const int t = parseInt(moveTime);
    allocateTime(e, limits, t < 0 ? 0 : t);
  } else if (limits.clockLimited) {
    allocateTime(e, limits);
  }
  const bool atLevel = e.skill.limitStrength && goPurpose(limits) != GoPurpose::Analysis;
  if (atLevel) limitToLevel(e, limits);
  iterativeDeepening(pos, e.thread, limits);
  if (s.abandoned) {  // "quit" or end of input: no answer
    finishSearch(s);
    return;
  }

  // After a ponder or infinite search the answer waits for "stop" or
  // "ponderhit"; the read blocks instead of spinning. Lines given as
  // arguments have no one to send either: the answer comes at once.
  if (session.input.fromArguments) s.searchFlags &= ~(GO_INFINITE | GO_PONDER);
  while (s.searchFlags & (GO_INFINITE | GO_PONDER)) {
    handleSearchCommand(e, true);
    if (s.abandoned) {
      finishSearch(s);
      return;
    }
  }

  if (atLevel) playSkillLine(e, limits);
  const Move best = e.thread.pvTable[0][0];
  std::printf("bestmove %s ", moveToText(pos, best).text);
  const Move reply = ponderMove(e, best);
  if (reply != 0)
    std::printf("ponder %s\n", moveToText(pos, reply).text);
  else
    std::printf("\n");
  // The helpers finish unwinding after the answer, before the next command.
  finishSearch(s);
}
