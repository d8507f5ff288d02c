// The BPS encoder of one pair: the whole target in one range (see bps_range_encoder.h).
#include "formats/bps.h"
#include "formats/bps_actions.h"
#include "formats/bps_matchers.h"
#include "formats/bps_range_encoder.h"
#include "platform/crc32.h"

namespace quelm {

using namespace bps_internal;

std::vector<uint8_t> EncodeBps(std::span<const uint8_t> source, std::span<const uint8_t> target,
                               std::string_view metadata) {
  std::vector<Action> actions;
  {
    const SourceIndex sourceIndex(source);
    RangeEncoder encoder(source, target, sourceIndex);
    RelativeOffsets relative;
    encoder.Encode(0, target.size(), relative, actions);
  }
  std::vector<uint8_t> out;
  // Patches of images are a few percent of the target: one allocation for most.
  out.reserve(metadata.size() + target.size() / 16 + 64);
  WritePatchHead(source.size(), target.size(),
                 {reinterpret_cast<const uint8_t*>(metadata.data()), metadata.size()}, out);
  WriteActions(actions, target, out);
  WritePatchTail(Crc32Update(0, source), Crc32Update(0, target), out);
  return out;
}

}  // namespace quelm
