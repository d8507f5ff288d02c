/*
 * Reads the system clock as whole seconds since the Unix epoch, truncating any fraction.
 */
#include "platform/clock.h"

#include <chrono>

namespace quelm {

uint64_t SystemSecondsSinceEpoch() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace quelm
