// Line splitting, the UCI command words, the position command and the
// command loop.
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "driver/options.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"

namespace {

bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Splits lineBuffer into its first word and the rest, as "%s %[^\n]" would:
// the word goes to word (cut to fit), the rest replaces lineBuffer when the
// line has one. Returns false for a line without any word.
bool splitLine(std::array<char, LINE_CAPACITY>& lineBuffer, std::array<char, COMMAND_CAPACITY>& word) {
  char* line = lineBuffer.data();
  const char* p = line;
  while (isSpace(*p)) ++p;
  if (*p == 0) return false;
  std::size_t n = 0;
  for (; *p && !isSpace(*p); ++p)
    if (n + 1 < word.size()) word[n++] = *p;
  word[n] = 0;
  while (isSpace(*p)) ++p;
  if (*p) std::memmove(line, p, std::strlen(p) + 1);
  return true;
}

void printUciIdentification() {
  std::printf("id name %s %s \n", ENGINE_NAME, ENGINE_VERSION);
  std::printf("id author Olvenhart\n");
  printOptions();
  std::printf("uciok\n");
}

}  // namespace

bool dispatchCommand(Engine& e) {
  char* rest = e.session.lineBuffer.data();
  std::array<char, COMMAND_CAPACITY> word{};
  if (!splitLine(e.session.lineBuffer, word)) return true;  // an empty or blank line does nothing
  const char* w = word.data();
  if (strEqualNoCase(w, "uci")) {
    e.search.uciMode = true;
    printUciIdentification();
  } else if (strEqualNoCase(w, "isready")) {
    std::printf("readyok\n");
  } else if (strEqualNoCase(w, "debug")) {
  } else if (strEqualNoCase(w, "setoption")) {
    std::array<char, COMMAND_CAPACITY> sub{};
    if (splitLine(e.session.lineBuffer, sub) && strEqualNoCase(sub.data(), "name")) setOption(e, rest);
  } else if (strEqualNoCase(w, "position")) {
    positionCommand(e.pos, rest);
  } else if (strEqualNoCase(w, "ucinewgame")) {
  } else if (strEqualNoCase(w, "go")) {
    handleGo(e, rest);
  } else if (strEqualNoCase(w, "stop")) {
  } else if (strEqualNoCase(w, "ponderhit")) {
  } else if (strEqualNoCase(w, "quit")) {
    std::printf("Bye\n");
    e.session.exitStatus = 0;
  } else {
    handleDebugCommand(e.pos, e.thread, consoleLimits(e), w, rest);
  }
  return e.session.exitStatus < 0;
}

void positionCommand(Position& pos, const char* args) {
  const char* p = args;
  if (strEqualNoCaseN(8, p, "startpos")) {
    setupFen(pos, START_FEN);
    p += 8;
  } else if (strEqualNoCaseN(3, p, "fen")) {
    const char* fen = p[3] ? p + 4 : p + 3;
    if (!setupFen(pos, fen)) {  // the old position stays; its moves do not apply
      std::printf("FEN error \n");
      return;
    }
    p = std::strchr(fen, 'm');
    if (p == nullptr) return;
  }
  while (isSpace(*p)) ++p;
  if (!strEqualNoCaseN(5, p, "moves")) return;
  p += 5;
  while (isSpace(*p)) ++p;
  while (*p) {
    pos.searchPly = 0;
    if (playGameMove(pos, p) == 0) {
      std::printf("Error, Invalid move: %s \n", p);
      return;
    }
    while (isWordChar(*p)) ++p;
    while (isSpace(*p)) ++p;
  }
}

bool initEngine(Position& pos, SearchThread& t) {
  SearchState& s = t.shared;
  pos.searchPly = 0;
  s.uciMode = false;
  t.moveListStart[0] = 0;
  t.moveListStart[1] = 0;
  s.report = standardOutputReport(s);
  resetPosition(pos);
  s.hashTable.memory = {allocateLargeBlock, releaseLargeBlock};
  if (resizeHashTable(s.hashTable, DEFAULT_HASH_MB) != HashResize::Resized) return false;
  buildSeeTable();
  setupFen(pos, START_FEN);
  return true;
}

int runEngine(Engine& e, int lineCount, const char* const* lines) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every line reaches the interface at once
  std::printf("\n\t %s %s \n\n", ENGINE_NAME, ENGINE_VERSION);
  if (!initEngine(e.pos, e.thread)) {
    std::printf("ERROR: Couldn't allocate memory for hash table\n");
    return 1;
  }
  // Unseeded, the levels' choices differ from run to run.
  seedSkill(e.skill, currentTimeMs());
  e.search.input = searchInputOf(e);
  Session& session = e.session;
  if (lineCount > 0) {
    session.input.fromArguments = true;
    // "bench [depth]" alone is the testers' benchmark, not an input line.
    int benchDepth = 0;
    if (benchArguments(lineCount, lines, benchDepth)) {
      if (fixedDepthBench(e.pos, e.thread, benchDepth)) return 0;
      std::printf("ERROR: Couldn't allocate memory for hash table\n");
      return 1;
    }
    for (int i = 0; i < lineCount; ++i) {
      std::snprintf(session.lineBuffer.data(), session.lineBuffer.size(), "%s", lines[i]);
      if (!dispatchCommand(e)) return session.exitStatus;
    }
    return 0;
  }
  static LineQueue queue;  // static: the reader thread may outlive this call
  session.input.queue = &queue;
  queue.searchStop = &e.search.stopSearch;
  startInputReader(queue);
  for (;;) {
    if (!readLine(session)) return 1;
    if (!dispatchCommand(e)) return session.exitStatus;
  }
}
