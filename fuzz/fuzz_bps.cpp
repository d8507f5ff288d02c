// BPS patches: the decoder on hostile patches, and the encoder and decoder together on arbitrary
// pairs of images.
// Input: a control byte, then
//  - control bit 0 clear: the body of a patch (header numbers, metadata and actions, then the
//    target CRC32 in the last 4 bytes), applied to a source of (control >> 1) * 37 bytes of a
//    stand-in image. The target frames the body with the magic, the source's CRC32 and the
//    patch's own CRC32, so that the fuzzer reaches the actions instead of stopping at the
//    checksums. Whatever the patch, ApplyBps returns a verdict: a result of the declared size, or
//    nothing.
//  - control bit 0 set: a source and a target (split where the next byte says); the patch the
//    encoder writes must rebuild the target exactly.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/bps.h"
#include "fuzz_support.h"
#include "platform/crc32.h"

namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void DecodeHostilePatch(uint8_t control, std::span<const uint8_t> body) {
  if (body.size() < 4) return;
  const std::vector<uint8_t>& image = quelm::fuzz::StandInImage(0);
  const std::span<const uint8_t> source(image.data(), static_cast<size_t>(control >> 1) * 37);
  std::vector<uint8_t> patch = {'B', 'P', 'S', '1'};
  patch.insert(patch.end(), body.begin(), body.end() - 4);
  PutLe32(patch, quelm::Crc32Update(0, source));
  patch.insert(patch.end(), body.end() - 4, body.end());
  PutLe32(patch, quelm::Crc32Update(0, patch));

  std::vector<uint8_t> target;
  const quelm::BpsError error = quelm::ApplyBps(source, patch, target, 1 << 20);
  if (error == quelm::BpsError::kNone) {
    quelm::BpsHeader header;
    if (quelm::ReadBpsHeader(patch, header) != quelm::BpsError::kNone) std::abort();
    if (target.size() != header.targetSize) std::abort();
    if (quelm::Crc32Update(0, target) != header.targetCrc) std::abort();
  } else if (!target.empty()) {
    std::abort();  // a refused patch leaves no partial result
  }
  if (error >= quelm::BpsError::kCount) std::abort();
}

void RoundTrip(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const size_t split = input.size() > 1 ? input[0] % input.size() : 0;
  const std::span<const uint8_t> rest = input.subspan(1);
  const std::span<const uint8_t> source = rest.first(std::min(split, rest.size()));
  const std::span<const uint8_t> target = rest.subspan(source.size());
  const std::vector<uint8_t> patch = quelm::EncodeBps(source, target, "fuzz");
  std::vector<uint8_t> rebuilt;
  if (quelm::ApplyBps(source, patch, rebuilt) != quelm::BpsError::kNone) std::abort();
  if (!std::equal(rebuilt.begin(), rebuilt.end(), target.begin(), target.end())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] & 1) {
    RoundTrip(rest);
  } else {
    DecodeHostilePatch(data[0], rest);
  }
  return 0;
}
