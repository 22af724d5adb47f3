// The engine's random numbers: splitmix64, small, fast and well spread from
// any seed. Usable by the compiler, which draws the position keys with it.
#pragma once

#include <cstdint>

// The next number of the sequence that state (any value) stands at.
constexpr std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Uniform in [0, 1): the top 53 bits of the next number.
constexpr double unitRandom(std::uint64_t& state) {
  return static_cast<double>(nextRandom(state) >> 11) * 0x1.0p-53;
}
