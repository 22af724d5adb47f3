// The transposition table: entries of two atomic words that threads share
// without locks, its memory, resize and clear, the probe and the store.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "position/position.h"

// Scores are in centipawns for the side to move; a side mated at ply p
// scores p - MATE_SCORE.
constexpr int MATE_SCORE = 32767;
constexpr int MATE_THRESHOLD = 32567;  // a larger magnitude is a mate score
// An endgame table's win, less the ply it is found at: below every mate, and
// above the evaluation of any position with no more than the starting
// material (only the extrapolation past it reaches MAX_EVAL).
constexpr int TB_WIN_SCORE = MATE_THRESHOLD - MAX_PLY;
// The moves to mate of a mate score, negative when the side to move is mated.
constexpr int mateMoves(int score) {
  return score > 0 ? (MATE_SCORE + 1 - score) / 2 : -((MATE_SCORE + 1 + score) / 2);
}

constexpr std::uint32_t BOUND_UPPER = 1;
constexpr std::uint32_t BOUND_LOWER = 2;
constexpr std::uint32_t BOUND_EXACT = 3;

// One entry: the packed data and the key XOR the data, each written and
// read as one 64-bit word. An entry half written by another thread fails
// the key test, so it is never trusted.
struct HashEntry {
  std::atomic<std::uint64_t> check;  // position key XOR data
  std::atomic<std::uint64_t> data;  // bits 0-23 move, 24-25 bound, 26-31 generation, 32-47 depth, 48-63 score
};
static_assert(sizeof(HashEntry) == 16);

// The fields of an entry's data.
struct HashData {
  Move move;            // 0 for none
  std::uint32_t bound;  // 0 in a never-written entry
  std::uint32_t generation;
  int depth;  // tenths of a ply
  int score;  // a mate score counts from the storing node, others as returned
};
constexpr HashData unpackHash(std::uint64_t d) {
  return {static_cast<Move>(d & 0xFFFFFF), static_cast<std::uint32_t>(d >> 24) & 3,
          static_cast<std::uint32_t>(d >> 26) & 63, static_cast<std::int16_t>(d >> 32),
          static_cast<std::int16_t>(d >> 48)};
}
constexpr std::uint64_t packHash(Move move, std::uint32_t bound, std::uint32_t generation, int depth,
                                 int score) {
  return (move & 0xFFFFFF) | static_cast<std::uint64_t>(bound) << 24 |
         static_cast<std::uint64_t>(generation) << 26 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(depth)) << 32 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(score)) << 48;
}

constexpr int DEFAULT_HASH_MB = 4;  // the table of a fresh engine
constexpr std::int64_t ENTRIES_PER_MB = (1 << 20) / static_cast<std::int64_t>(sizeof(HashEntry));

// Where the table's memory comes from: zeroed blocks, given back with their
// size. The engine takes the driver's, on large pages where the system has
// them; by default (the tests) the C library's.
struct BlockSource {
  void* (*allocate)(std::size_t bytes);  // zeroed; null when it cannot be had
  void (*release)(void* block, std::size_t bytes);
};
void* allocateHeapBlock(std::size_t bytes);
void releaseHeapBlock(void* block, std::size_t bytes);

struct BlockDeleter {
  void (*release)(void* block, std::size_t bytes) = releaseHeapBlock;
  std::size_t bytes = 0;
  void operator()(HashEntry* p) const { release(p, bytes); }
};

struct HashTable {
  BlockSource memory = {allocateHeapBlock, releaseHeapBlock};
  std::unique_ptr<HashEntry[], BlockDeleter> entries;  // the one large block of the engine
  std::int64_t hashEntryCount = 0;                     // above 2^31 from 32 GB on
  // hashEntryCount - 1 when it is a power of two (the sizes in whole
  // megabytes that are), so that the index is a mask; else 0 and a division.
  std::uint64_t indexMask = 0;
  std::uint32_t hashGeneration = 0;  // 6-bit search counter
};

// What a resize gave: the table asked for, a zeroed table of the old size
// (the new one could not be had), or no table at all.
enum class HashResize { Resized, KeptOldSize, NoTable };
// Replaces the table by a zeroed one of the given size, zeroed by workers
// threads together. The new block is taken while the old one is still held;
// where that fails, the old one is given back first, and where the new size
// cannot be had at all, a table of the old size is taken again.
HashResize resizeHashTable(HashTable& table, int megabytes, int workers = 1);
// The index of a key's entry.
inline std::uint64_t hashIndexOf(const HashTable& table, std::uint64_t key) {
  return table.indexMask != 0 ? key & table.indexMask
                              : key % static_cast<std::uint64_t>(table.hashEntryCount);
}
// The entry of a key.
inline HashEntry& hashEntryFor(const HashTable& table, std::uint64_t key) {
  return table.entries[hashIndexOf(table, key)];
}
// Starts loading the entry of key into the cache, for a probe soon after.
inline void prefetchHash(const HashTable& table, std::uint64_t key) {
#if defined(__GNUC__)
  __builtin_prefetch(&hashEntryFor(table, key));
#else
  (void)table;
  (void)key;
#endif
}
// The data stored for key, or false when the entry holds another key (or a
// torn write).
inline bool readHash(const HashTable& table, std::uint64_t key, HashData& out) {
  const HashEntry& e = hashEntryFor(table, key);
  const std::uint64_t d = e.data.load(std::memory_order_relaxed);
  if ((e.check.load(std::memory_order_relaxed) ^ d) != key) return false;
  out = unpackHash(d);
  return true;
}
// Per mille of the first 1000 entries (or all, if fewer) written in the
// current generation.
int hashFull(const HashTable& table);
// Zeroes every entry (the generation is kept), workers threads together.
void clearHashTable(HashTable& table, int workers = 1);

// Result of a probe: a score to return at once, or what the node may use.
struct ProbeResult {
  bool cutoff;  // score is the node's result
  int score;
  Move hashMove;    // 0 for none
  bool forbidNull;  // an upper bound below beta was stored
};
ProbeResult probeHash(const HashTable& table, const Position& pos, int depth, int alpha, int beta);
void storeHash(HashTable& table, const Position& pos, int depth, int score, std::uint32_t bound, Move move);
// The table's move for the position, when it is legal there (0 otherwise).
Move legalTableMove(Position& pos, const HashTable& table);
// A legal reply to show after a line's last move: the table's move, or
// else a quick guess; 0 only when the position has no legal move. Make and
// unmake may reorder the piece lists: call it on a copy of a searched position.
Move replyToShow(Position& pos, const HashTable& table);
