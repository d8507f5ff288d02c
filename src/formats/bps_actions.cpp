/*
 * Turns BPS actions with absolute positions into patch bytes: each action becomes a number holding
 * its length minus one shifted left two bits, with its kind in the low two bits, followed by its
 * literals for a TargetRead or by a signed jump from the matching relative offset for a copy. The
 * offsets are carried from action to action, so actions must be written in the order they apply. A
 * whole patch is WritePatchHead, the actions, then WritePatchTail.
 */
#include "formats/bps_actions.h"

#include <cstring>

#include "formats/bps_number.h"
#include "platform/crc32.h"

namespace quelm::bps_internal {
namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteAction(const Action& a, std::span<const uint8_t> target, RelativeOffsets& relative,
                 std::vector<uint8_t>& out) {
  // A TargetRead of 5 bytes gives (4 << 2) | 1 = 17, so every action's length is at least 1.
  PutNumber(out, (uint64_t{a.length - 1} << 2) | a.kind);
  if (a.kind == kTargetRead) {
    out.insert(out.end(), target.data() + a.start, target.data() + a.start + a.length);
  } else if (a.kind == kSourceCopy) {
    // The jump counts from where the last SourceCopy ended: if it ended at 100 and this one reads
    // from 90, the value written is -10.
    PutSigned(out, int64_t{a.position} - relative.source);
  } else if (a.kind == kTargetCopy) {
    PutSigned(out, int64_t{a.position} - relative.target);
  }
  relative.After(a);
}

void WriteActions(std::span<const Action> actions, std::span<const uint8_t> target,
                  std::vector<uint8_t>& out) {
  // The size first, then every byte in place: a patch has tens of thousands of actions.
  size_t size = 0;
  // The first pass only sums the sizes, so the second can write into one resize through a raw
  // pointer; both passes must compute the same numbers.
  RelativeOffsets relative;
  for (const Action& a : actions) {
    size += static_cast<size_t>(NumberSize((uint64_t{a.length - 1} << 2) | a.kind));
    if (a.kind == kTargetRead) size += a.length;
    if (a.kind == kSourceCopy)
      size += static_cast<size_t>(SignedSize(int64_t{a.position} - relative.source));
    if (a.kind == kTargetCopy)
      size += static_cast<size_t>(SignedSize(int64_t{a.position} - relative.target));
    relative.After(a);
  }
  const size_t begin = out.size();
  out.resize(begin + size);
  uint8_t* at = out.data() + begin;
  // The sizing pass moved the offsets to the end, so they start again from zero for the writing
  // pass.
  relative = {};
  for (const Action& a : actions) {
    at = WriteNumber(at, (uint64_t{a.length - 1} << 2) | a.kind);
    if (a.kind == kTargetRead) {
      std::memcpy(at, target.data() + a.start, a.length);
      at += a.length;
    } else if (a.kind == kSourceCopy) {
      at = WriteNumber(at, SignedValue(int64_t{a.position} - relative.source));
    } else if (a.kind == kTargetCopy) {
      at = WriteNumber(at, SignedValue(int64_t{a.position} - relative.target));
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
  // The patch CRC32 covers everything in out so far, so out must hold only this patch, from its
  // magic on.
  PutLe32(out, Crc32Update(0, out));
}

}  // namespace quelm::bps_internal
