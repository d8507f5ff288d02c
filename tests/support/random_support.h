#pragma once
// Helpers for tests that count or steer the values a pass draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "randomizer/random_source.h"

namespace quelm::testing_support {

// The generator state after `count` values drawn from `seed`.
inline uint32_t StateAfter(uint32_t seed, uint64_t count) {
  RandomSource r;
  r.Seed(seed);
  for (uint64_t i = 0; i < count; ++i) r.Next();
  return r.State();
}

// The first seed from 1 upward for which `test`, drawing from a fresh source, holds.
inline uint32_t FindSeed(const std::function<bool(RandomSource&)>& test) {
  for (uint32_t seed = 1; seed < 2000000; ++seed) {
    RandomSource r;
    r.Seed(seed);
    if (test(r)) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return 0;
}

}  // namespace quelm::testing_support
