// Decompress on arbitrary bytes: the first two bytes are the block's length word, the rest is the
// image; the output buffer has the 128 KB the engine's callers give it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rom/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t n = static_cast<uint16_t>(data[0] | data[1] << 8);
  std::span<const uint8_t> image(data + 2, size - 2);
  static std::vector<uint8_t> output(0x20000);
  const auto result = quelm::Decompress(image, output, 0, n);
  if (result.produced > output.size()) std::abort();
  // A small output buffer must be refused cleanly, never overrun.
  std::vector<uint8_t> small(64);
  const auto bounded = quelm::Decompress(image, small, 0, n);
  if (bounded.produced > small.size()) std::abort();
  if (result.ok && result.produced <= small.size() && !bounded.ok) std::abort();
  return 0;
}
