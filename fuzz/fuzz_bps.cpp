// BPS patches: the decoder on arbitrary patches (with their CRC32s made right, so that the walk
// over the actions is reached), and the encoder's round trip on arbitrary source/target pairs.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/bps.h"
#include "rom/crc32.h"

namespace {

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::vector<uint8_t> input(data + 1, data + size);
  if (data[0] & 1) {
    // Round trip: the first byte splits the rest into source and target.
    const size_t split = input.size() * data[0] / 256;
    const std::vector<uint8_t> source(input.begin(), input.begin() + split);
    const std::vector<uint8_t> target(input.begin() + split, input.end());
    const std::vector<uint8_t> patch = quelm::EncodeBps(source, target, "fuzz");
    std::vector<uint8_t> out;
    if (quelm::ApplyBps(source, patch, out) != quelm::BpsError::kNone || out != target)
      std::abort();
    return 0;
  }
  // A patch for a fixed small source, its source and patch CRC32s put right.
  static const std::vector<uint8_t> source = [] {
    std::vector<uint8_t> s(300);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 7 + i / 13);
    return s;
  }();
  std::vector<uint8_t> patch = {'B', 'P', 'S', '1'};
  patch.insert(patch.end(), input.begin(), input.end());
  patch.resize(patch.size() + 12);
  const size_t end = patch.size() - 12;
  PutLe32(patch, end, quelm::Crc32Update(0, source));
  PutLe32(patch, end + 8, quelm::Crc32Update(0, std::span(patch).first(end + 8)));
  std::vector<uint8_t> out;
  const quelm::BpsError error = quelm::ApplyBps(source, patch, out, 1 << 20);
  if (error != quelm::BpsError::kNone && !out.empty()) std::abort();  // refused: nothing comes out
  return 0;
}
