#pragma once
// The process-wide pseudo-random generator: the classic runtime-library
// linear congruential generator (state * 214013 + 2531011, bits 16..30).
// The maps depend on its exact sequence; RandDelay draws from it too.

#include <cstdint>

namespace astar {

constexpr int kRandMax = 32767;

void SeedRandom(uint32_t seed);
int Random();  // 0 .. 32767

}  // namespace astar
