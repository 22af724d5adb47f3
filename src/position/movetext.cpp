// The coordinate text of a move.
#include "position/position.h"

MoveText coordinateText(Move m) {
  const int o = moveOrigin(m);
  const int t = moveTarget(m);
  MoveText out{};
  // File is o & 15 and rank o >> 4: 0x14 prints as "e2".
  out.text[0] = static_cast<char>('a' + (o & 15));
  out.text[1] = static_cast<char>('1' + (o >> 4));
  out.text[2] = static_cast<char>('a' + (t & 15));
  out.text[3] = static_cast<char>('1' + (t >> 4));
  // With no promotion, text[4] is '\0', so the text is four characters.
  out.text[4] = (m & MOVE_PROMO_QUEEN)    ? 'q'
                : (m & MOVE_PROMO_ROOK)   ? 'r'
                : (m & MOVE_PROMO_BISHOP) ? 'b'
                : (m & MOVE_PROMO_KNIGHT) ? 'n'
                                          : '\0';
  out.text[5] = '\0';
  return out;
}

int castleTextTarget(const Position& pos, Move m) {
  // Also for moves further down a line: the colour comes from the back rank.
  const int o = moveOrigin(m);
  // Origins on rank 0 are WHITE; any other rank is BLACK.
  const int colour = rankOf(o) == 0 ? WHITE : BLACK;
  const CastleRoute& r = pos.castle[castleRightIndex(colour, o, moveTarget(m))];
  // The same move prints e1g1 in standard notation and e1h1 in chess960Mode.
  return pos.chess960Mode ? r.rookFrom : r.kingTo;
}

MoveText moveToText(const Position& pos, Move m) {
  if (!(m & MOVE_CASTLE)) return coordinateText(m);
  // Rebuilt without flags, so coordinateText adds no promotion letter.
  return coordinateText(makeMoveValue(moveOrigin(m), castleTextTarget(pos, m), 0));
}
