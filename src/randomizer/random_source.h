#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quelm {

// The run's single random source: a 32-bit linear congruential generator
// (state = state * 214013 + 2531011; value = (state >> 16) & 0x7FFF) and the draws built on it,
// each with its exact arithmetic and number of values, since every later value depends on them.
class RandomSource {
 public:
  void Seed(uint32_t seed) { state_ = seed; }
  uint32_t State() const { return state_; }
  uint64_t ValuesDrawn() const { return drawn_; }  // values taken since construction

  // Next value 0..32767.
  uint32_t Next();
  // Random integer in [a, b]: a + floor(v * (b - a + 1) / 32768), computed in double.
  int32_t Int(int32_t a, int32_t b);
  // Random real in [a, b): (v * (1/32768)) * (b - a) + a, in this order of double operations.
  double Real(double a, double b);
  // Bounded draw of an index below m (m >= 1), with its rejection rule.
  uint32_t Bounded(uint64_t m);

  // List shuffle: for i = 1..n-1, swap a[i] with a[Bounded(i + 1)].
  template <typename T>
  void Shuffle(std::vector<T>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
      size_t j = Bounded(i + 1);
      if (j != i) std::swap(list[i], list[j]);
    }
  }
  // Pick from a list: a fresh copy is shuffled and its first element taken.
  template <typename T>
  T Pick(std::vector<T> list) {
    Shuffle(list);
    return list.front();
  }

 private:
  uint32_t state_ = 1;
  uint64_t drawn_ = 0;
};

}  // namespace quelm
