#include "formats/bps_base.h"

#include <algorithm>

#include "formats/bps.h"
#include "formats/bps_range_encoder.h"
#include "rom/crc32.h"

namespace quelm {

using namespace bps_internal;

namespace {

// A part of a base action that still writes the target is kept only when it is this long (or is
// the whole action): a shorter one costs about as much as the literals it saves, and splitting
// there would scatter the searched ranges.
constexpr uint32_t kKeepAtLeast = 8;
// Target positions before a searched range that its searches may find repeated.
constexpr size_t kContext = 256;

// The bytes the part of `a` from its i-th byte on reads, as they are when `target` is written.
const uint8_t* ReadsOf(const Action& a, uint32_t i, std::span<const uint8_t> source,
                       std::span<const uint8_t> base, std::span<const uint8_t> target) {
  switch (a.kind) {
    case kSourceRead:
    case kSourceCopy:
      return source.data() + a.position + i;
    case kTargetRead:
      return base.data() + a.start + i;
    case kTargetCopy:
      return target.data() + a.position + i;
  }
  return nullptr;
}

// The part of `a` of `length` bytes from its i-th byte.
Action Part(const Action& a, uint32_t i, uint32_t length) {
  return {a.kind, a.start + i, a.position + i, length};
}

}  // namespace

BpsBase::BpsBase(std::span<const uint8_t> source, std::span<const uint8_t> base)
    : source_(source.begin(), source.end()),
      base_(base.begin(), base.end()),
      sourceIndex_(source_),
      sourceCrc_(Crc32Update(0, source_)) {
  RangeEncoder encoder(source_, base_, sourceIndex_);
  RelativeOffsets relative;
  encoder.Encode(0, base_.size(), relative, actions_);
}

std::vector<uint8_t> BpsBase::Encode(std::span<const uint8_t> target,
                                     std::string_view metadata) const {
  if (target.size() != base_.size()) return EncodeBps(source_, target, metadata);
  std::vector<Action> actions;
  actions.reserve(actions_.size() + 256);
  RangeEncoder encoder(source_, target, sourceIndex_);
  RelativeOffsets relative;
  // Target bytes from `searchFrom` on are written by no kept action yet; `remembered` is where
  // the target index of the encoder ends.
  size_t searchFrom = 0, remembered = 0;
  bool searching = false;
  auto searchUpTo = [&](size_t end) {
    if (!searching) return;
    const size_t from = std::max(remembered, searchFrom > kContext ? searchFrom - kContext : 0);
    if (from < searchFrom) encoder.Remember(from, searchFrom);
    encoder.Encode(searchFrom, end, relative, actions);
    remembered = end;
    searching = false;
  };
  for (const Action& a : actions_) {
    uint32_t i = 0;
    while (i < a.length) {
      const uint8_t* reads = ReadsOf(a, i, source_, base_, target);
      const uint8_t* writes = target.data() + a.start + i;
      const auto same = static_cast<uint32_t>(CommonLength(reads, writes, a.length - i));
      if (same >= kKeepAtLeast || (same == a.length && !searching)) {
        searchUpTo(a.start + i);
        const Action kept = Part(a, i, same);
        actions.push_back(kept);
        relative.After(kept);
        i += same;
        continue;
      }
      // Bytes this action no longer writes (and too short a stretch that it does): searched.
      if (!searching) {
        searching = true;
        searchFrom = a.start + i;
      }
      i += same;
      while (i < a.length && ReadsOf(a, i, source_, base_, target)[0] != target[a.start + i]) ++i;
    }
  }
  searchUpTo(target.size());

  std::vector<uint8_t> out;
  out.reserve(metadata.size() + target.size() / 16 + 64);
  WritePatchHead(source_.size(), target.size(),
                 {reinterpret_cast<const uint8_t*>(metadata.data()), metadata.size()}, out);
  WriteActions(actions, target, out);
  WritePatchTail(sourceCrc_, Crc32Update(0, target), out);
  return out;
}

}  // namespace quelm
