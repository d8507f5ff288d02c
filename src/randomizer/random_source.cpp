#include "randomizer/random_source.h"

#include <cmath>

namespace quelm {

uint32_t RandomSource::Next() {
  state_ = state_ * 214013u + 2531011u;
  ++drawn_;
  return (state_ >> 16) & 0x7FFFu;
}

int32_t RandomSource::Int(int32_t a, int32_t b) {
  double x = static_cast<double>(Next()) * 0.000030517578125;
  x = x * static_cast<double>(static_cast<int64_t>(b) + 1 - a);
  x = x + static_cast<double>(a);
  return static_cast<int32_t>(std::floor(x));
}

double RandomSource::Real(double a, double b) {
  const double x = static_cast<double>(Next()) * 0.000030517578125;
  return x * (b - a) + a;
}

uint32_t RandomSource::Bounded(uint64_t m) {
  if (m <= 1) return 0;
  // Values are combined 15 bits at a time until the mask covers m - 1; lists of this program
  // never get there, but the rule is kept so that any list size draws the same way.
  for (;;) {
    uint64_t value = Next();
    uint64_t mask = 0x7FFF;
    while (mask < m - 1) {
      value = value * 32768u + Next();
      mask = mask * 32768u + 0x7FFF;
    }
    if (value / m < mask / m || mask % m == m - 1) return static_cast<uint32_t>(value % m);
  }
}

}  // namespace quelm
