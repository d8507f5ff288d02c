#pragma once
#include <cstdint>
#include <functional>

namespace quelm {

// Whole seconds since 1970-01-01 00:00 UTC; the run takes its seed from it when no seed is given.
using Clock = std::function<uint64_t()>;

uint64_t SystemSecondsSinceEpoch();

}  // namespace quelm
