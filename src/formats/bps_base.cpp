#include "formats/bps_base.h"

#include <algorithm>
#include <cstring>

#include "formats/bps.h"
#include "formats/bps_range_encoder.h"
#include "formats/crc32_delta.h"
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
// The target is compared with the base in blocks of this many bytes first: an action whose bytes
// lie in unchanged blocks (and for a TargetCopy, reads from unchanged blocks) still writes them.
constexpr size_t kBlock = 256;

// For each block boundary b, the changed blocks before it: blocks [a, b) are all unchanged when
// the counts at a and b are equal. The changes go to `crc` too.
std::vector<uint32_t> ChangedBlocksBefore(std::span<const uint8_t> base,
                                          std::span<const uint8_t> target, Crc32Delta& crc) {
  const size_t blocks = (base.size() + kBlock - 1) / kBlock;
  std::vector<uint32_t> before(blocks + 1, 0);
  uint8_t difference[kBlock];
  for (size_t b = 0; b < blocks; ++b) {
    const size_t at = b * kBlock, n = std::min(kBlock, base.size() - at);
    const bool changed = std::memcmp(base.data() + at, target.data() + at, n) != 0;
    before[b + 1] = before[b] + (changed ? 1 : 0);
    if (!changed) continue;
    for (size_t i = 0; i < n; ++i) difference[i] = base[at + i] ^ target[at + i];
    crc.Add(at, std::span<const uint8_t>(difference, n));
  }
  return before;
}

// Whether the bytes [from, from + length) are the same in the target and the base, by blocks.
bool Unchanged(const std::vector<uint32_t>& changedBefore, size_t from, size_t length) {
  return changedBefore[from / kBlock] == changedBefore[(from + length - 1) / kBlock + 1];
}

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
      sourceCrc_(Crc32Update(0, source_)),
      baseCrc_(Crc32Update(0, base_)) {
  RangeEncoder encoder(source_, base_, sourceIndex_);
  RelativeOffsets relative;
  encoder.Encode(0, base_.size(), relative, actions_);
  relative = {};
  offsets_.reserve(actions_.size() + 1);
  jumpsFrom_.reserve(actions_.size());
  for (const Action& a : actions_) {
    offsets_.push_back(static_cast<uint32_t>(written_.size()));
    jumpsFrom_.push_back(a.kind == kSourceCopy ? relative.source : relative.target);
    WriteAction(a, base_, relative, written_);
  }
  offsets_.push_back(static_cast<uint32_t>(written_.size()));
}

std::vector<uint8_t> BpsBase::Encode(std::span<const uint8_t> target,
                                     std::string_view metadata) const {
  if (target.size() != base_.size()) return EncodeBps(source_, target, metadata);
  std::vector<uint8_t> out;
  out.reserve(metadata.size() + written_.size() + 4096);
  WritePatchHead(source_.size(), target.size(),
                 {reinterpret_cast<const uint8_t*>(metadata.data()), metadata.size()}, out);
  RelativeOffsets relative;
  // Base actions kept whole whose jumps count from where the base's did are the same bytes as in
  // the base's patch: runs of them are copied from there, [copyFrom, copyTo).
  size_t copyFrom = 0, copyTo = 0;
  auto flushCopied = [&] {
    out.insert(out.end(), written_.begin() + static_cast<ptrdiff_t>(copyFrom),
               written_.begin() + static_cast<ptrdiff_t>(copyTo));
    copyFrom = copyTo = 0;
  };
  auto write = [&](const Action& a) {
    flushCopied();
    WriteAction(a, target, relative, out);
  };
  auto keepWhole = [&](size_t k) {
    const Action& a = actions_[k];
    const bool sameJump = (a.kind == kSourceCopy && relative.source == jumpsFrom_[k]) ||
                          (a.kind == kTargetCopy && relative.target == jumpsFrom_[k]) ||
                          a.kind == kSourceRead || a.kind == kTargetRead;
    if (!sameJump) return write(a);
    if (copyTo != offsets_[k]) {
      flushCopied();
      copyFrom = offsets_[k];
    }
    copyTo = offsets_[k + 1];
    relative.After(a);
  };

  RangeEncoder encoder(source_, target, sourceIndex_);
  std::vector<Action> fresh;
  // Target bytes from `searchFrom` on are written by no kept action yet; `remembered` is where
  // the target index of the encoder ends.
  size_t searchFrom = 0, remembered = 0;
  bool searching = false;
  auto searchUpTo = [&](size_t end) {
    if (!searching) return;
    const size_t from = std::max(remembered, searchFrom > kContext ? searchFrom - kContext : 0);
    if (from < searchFrom) encoder.Remember(from, searchFrom);
    fresh.clear();
    RelativeOffsets searched = relative;
    encoder.Encode(searchFrom, end, searched, fresh);
    for (const Action& a : fresh) write(a);
    remembered = end;
    searching = false;
  };
  // The target's CRC32 from the base's and the changed blocks: the rest is not read twice.
  Crc32Delta targetCrc(baseCrc_, base_.size());
  const std::vector<uint32_t> changedBefore = ChangedBlocksBefore(base_, target, targetCrc);
  for (size_t k = 0; k < actions_.size(); ++k) {
    const Action& a = actions_[k];
    if (!searching && Unchanged(changedBefore, a.start, a.length) &&
        (a.kind != kTargetCopy || Unchanged(changedBefore, a.position, a.length))) {
      keepWhole(k);
      continue;
    }
    uint32_t i = 0;
    while (i < a.length) {
      const uint8_t* reads = ReadsOf(a, i, source_, base_, target);
      const uint8_t* writes = target.data() + a.start + i;
      const auto same = static_cast<uint32_t>(CommonLength(reads, writes, a.length - i));
      if (same == a.length && !searching) {
        keepWhole(k);
        break;
      }
      if (same >= kKeepAtLeast) {
        searchUpTo(a.start + i);
        write(Part(a, i, same));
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
  flushCopied();
  WritePatchTail(sourceCrc_, targetCrc.Crc(), out);
  return out;
}

}  // namespace quelm
