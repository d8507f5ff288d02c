#include "formats/bps_actions.h"

#include "formats/bps_number.h"
#include "rom/crc32.h"

namespace quelm::bps_internal {
namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteActions(std::span<const Action> actions, std::span<const uint8_t> target,
                  std::vector<uint8_t>& out) {
  RelativeOffsets relative;
  for (const Action& a : actions) {
    PutNumber(out, (uint64_t{a.length - 1} << 2) | a.kind);
    if (a.kind == kTargetRead) {
      const uint8_t* from = target.data() + a.start;
      out.insert(out.end(), from, from + a.length);
    } else if (a.kind == kSourceCopy) {
      PutSigned(out, int64_t{a.position} - relative.source);
    } else if (a.kind == kTargetCopy) {
      PutSigned(out, int64_t{a.position} - relative.target);
    }
    relative.After(a);
  }
}

void WritePatchHead(size_t sourceSize, size_t targetSize, std::span<const uint8_t> metadata,
                    std::vector<uint8_t>& out) {
  out.insert(out.end(), {'B', 'P', 'S', '1'});
  PutNumber(out, sourceSize);
  PutNumber(out, targetSize);
  PutNumber(out, metadata.size());
  out.insert(out.end(), metadata.begin(), metadata.end());
}

void WritePatchTail(uint32_t sourceCrc, uint32_t targetCrc, std::vector<uint8_t>& out) {
  PutLe32(out, sourceCrc);
  PutLe32(out, targetCrc);
  PutLe32(out, Crc32Update(0, out));
}

}  // namespace quelm::bps_internal
