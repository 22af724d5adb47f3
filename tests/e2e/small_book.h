// A small opening book written for a test, removed with it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "driver/driver.h"
#include "positions.h"
#include "test_util.h"

// A small book in a folder whose name has a blank: 1. e4 and 1. d4 alike,
// after 1. e4 the reply e5 weighs more than c5, after 1. d4 nothing.
struct SmallBook {
  std::filesystem::path folder;
  std::string path;
  SmallBook() {
    folder = std::filesystem::temp_directory_path() / ("tarnic book " + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "small book.bin").string();
    Position& pos = loadFen(positions::START);
    const std::uint64_t start = polyglotKey(pos);
    playGameMove(pos, "e2e4");
    const std::uint64_t afterE4 = polyglotKey(pos);
    struct Entry {
      std::uint64_t key;
      std::uint16_t move;  // to | from << 6, squares as rank * 8 + file
      std::uint16_t weight;
    } entries[] = {{start, 28 | 12 << 6, 1},
                   {start, 27 | 11 << 6, 1},
                   {afterE4, 36 | 52 << 6, 5},
                   {afterE4, 34 | 50 << 6, 3}};
    if (afterE4 < start) std::swap(entries[0], entries[2]), std::swap(entries[1], entries[3]);
    std::ofstream out(path, std::ios::binary);
    for (const Entry& e : entries) {
      for (int i = 7; i >= 0; --i) out.put(static_cast<char>(e.key >> (8 * i)));
      out.put(static_cast<char>(e.move >> 8)).put(static_cast<char>(e.move));
      out.put(static_cast<char>(e.weight >> 8)).put(static_cast<char>(e.weight));
      for (int i = 0; i < 4; ++i) out.put(0);
    }
  }
  ~SmallBook() { std::filesystem::remove_all(folder); }
};
