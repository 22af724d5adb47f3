// Move ordering: the scores of a move list, the picks in score order, and
// what cutoffs teach (killers, history) with the principal-variation table.
#pragma once

#include "position/position.h"
#include "search/state.h"

// The scoring passes return the entry pickMove would take first (nullptr
// when none can be taken), found on the way, so the first pick needs no scan.
MoveEntry* scoreMoves(const Position& pos, SearchThread& s, Move hashMove);
MoveEntry* scoreCaptures(const Position& pos, SearchThread& s);
// The best entry not yet searched (score above -1, ties to the first); 0
// when there is none. The entry is marked searched.
Move pickMove(SearchThread& s, int ply);
// The order of pickMove (best score first, ties to the earlier entry)
// without a scan of the whole list per pick: the first pick comes from the
// scoring pass; at the second the list is sorted once, stably by falling
// score, and the rest are taken in turn.
struct MovePicker {
  MoveEntry* first;           // the scoring pass's first pick, taken without a scan (nullptr: scan)
  MoveEntry* last = nullptr;  // the last pick
  MoveEntry* end = nullptr;   // the list's end, once sorted
  bool sorted = false;
};
// Before the list is sorted: the entry the picker takes next, left
// unmarked (sorting the list when due); nullptr when there is none. Once
// sorted, pickMove takes the entries in turn itself.
MoveEntry* nextEntry(SearchThread& s, int ply, MovePicker& p);
inline Move pickMove(SearchThread& s, int ply, MovePicker& p) {
  MoveEntry* e = p.first;
  if (e != nullptr) {
    p.first = nullptr;
  } else if (p.sorted) {
    // Most picks: the entry after the last, no call.
    e = p.last + 1;
    if (e == p.end || e->score <= -1) return 0;
  } else {
    e = nextEntry(s, ply, p);
    if (e == nullptr) return 0;
  }
  p.last = e;
  e->score = -1;
  return e->move;
}
void recordCutoff(const Position& pos, SearchThread& s, Move m, int score, int depth);
void clearHistory(SearchThread& s);
// Forgets the killers and the history.
void clearLearning(SearchThread& s);
void updatePv(SearchThread& s, int ply, Move m);
