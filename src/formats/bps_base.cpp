#include "formats/bps_base.h"

#include <algorithm>
#include <cstring>

#include "formats/bps.h"
#include "formats/bps_number.h"
#include "formats/bps_range_encoder.h"
#include "formats/crc32_delta.h"
#include "platform/crc32.h"

namespace quelm {

using namespace bps_internal;

namespace {

// A part of a base action that still writes the target is kept only when it is this long (or is
// the whole action): a shorter one costs about as much as the literals it saves, and splitting
// there would scatter the searched ranges.
constexpr uint32_t kKeepAtLeast = 8;
// The target is compared with the base in blocks of this many bytes first: an action whose bytes
// lie in unchanged blocks (and for a TargetCopy, reads from unchanged blocks) still writes them.
constexpr size_t kBlock = 256;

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
    : source_(source),
      base_(base),
      sourceIndex_(source_),
      sourceCrc_(Crc32Update(0, source_)),
      baseCrc_(Crc32Update(0, base_)) {
  RangeEncoder encoder(source_, base_, sourceIndex_);
  RelativeOffsets relative;
  encoder.Encode(0, base_.size(), relative, actions_);
  IndexActions();
}

void BpsBase::IndexActions() {
  // Where each action's bytes begin: what WriteAction writes, counted.
  RelativeOffsets relative;
  offsets_.resize(actions_.size() + 1);
  relativeBefore_.resize(actions_.size() + 1);
  uint32_t at = 0;
  for (size_t k = 0; k < actions_.size(); ++k) {
    const Action& a = actions_[k];
    offsets_[k] = at;
    relativeBefore_[k] = relative;
    at += static_cast<uint32_t>(NumberSize((uint64_t{a.length - 1} << 2) | a.kind));
    if (a.kind == kTargetRead) at += a.length;
    const int64_t jump = a.kind == kSourceCopy   ? a.position - relative.source
                         : a.kind == kTargetCopy ? a.position - relative.target
                                                 : 0;
    if (a.kind == kSourceCopy || a.kind == kTargetCopy)
      at += static_cast<uint32_t>(SignedSize(jump));
    relative.After(a);
  }
  offsets_.back() = at;
  relativeBefore_.back() = relative;
  WriteActions(actions_, base_, written_);

  const size_t blocks = (base_.size() + kBlock - 1) / kBlock;
  readersFrom_.assign(blocks + 1, 0);
  auto eachBlockRead = [&](auto&& visit) {
    for (size_t k = 0; k < actions_.size(); ++k) {
      const Action& a = actions_[k];
      if (a.kind != kTargetCopy) continue;
      for (size_t b = a.position / kBlock; b <= (a.position + a.length - 1) / kBlock; ++b)
        visit(b, k);
    }
  };
  eachBlockRead([&](size_t b, size_t) { ++readersFrom_[b + 1]; });
  for (size_t b = 0; b < blocks; ++b) readersFrom_[b + 1] += readersFrom_[b];
  readers_.resize(readersFrom_.back());
  std::vector<uint32_t> filled(readersFrom_.begin(), readersFrom_.end() - 1);
  eachBlockRead([&](size_t b, size_t k) { readers_[filled[b]++] = static_cast<uint32_t>(k); });
}

std::vector<uint8_t> BpsBase::Encode(std::span<const uint8_t> target,
                                     std::string_view metadata) const {
  if (target.size() != base_.size()) return EncodeBps(source_, target, metadata);
  std::vector<uint8_t> out;
  out.reserve(metadata.size() + written_.size() + 4096);
  WritePatchHead(source_.size(), target.size(),
                 {reinterpret_cast<const uint8_t*>(metadata.data()), metadata.size()}, out);

  // The actions the run's changes touch: those that write a changed block, and the TargetCopies
  // that read one. The target's CRC32 comes from the base's and the changed blocks: the rest is
  // not read twice.
  Crc32Delta targetCrc(baseCrc_, base_.size());
  std::vector<uint32_t> touched;
  {
    uint8_t difference[kBlock];
    const size_t blocks = (base_.size() + kBlock - 1) / kBlock;
    for (size_t b = 0; b < blocks; ++b) {
      const size_t at = b * kBlock, n = std::min(kBlock, base_.size() - at);
      if (std::memcmp(base_.data() + at, target.data() + at, n) == 0) continue;
      for (size_t i = 0; i < n; ++i) difference[i] = base_[at + i] ^ target[at + i];
      targetCrc.Add(at, std::span<const uint8_t>(difference, n));
      // The actions that write [at, at + n): from the one holding `at` on.
      auto first = std::upper_bound(actions_.begin(), actions_.end(), at,
                                    [](size_t p, const Action& a) { return p < a.start; });
      for (auto k = first - 1; k != actions_.end() && k->start < at + n; ++k)
        touched.push_back(static_cast<uint32_t>(k - actions_.begin()));
      touched.insert(touched.end(), readers_.begin() + readersFrom_[b],
                     readers_.begin() + readersFrom_[b + 1]);
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  }

  RelativeOffsets relative;
  // Base actions kept whole whose jumps count from where the base's did are the same bytes as in
  // the base's patch: runs of them are copied from there, [copyFrom, copyTo).
  size_t copyFrom = 0, copyTo = 0;
  auto flushCopied = [&] {
    out.insert(out.end(), written_.begin() + static_cast<ptrdiff_t>(copyFrom),
               written_.begin() + static_cast<ptrdiff_t>(copyTo));
    copyFrom = copyTo = 0;
  };
  auto copyBase = [&](size_t from, size_t to) {  // actions [from, to) as the base wrote them
    if (copyTo != offsets_[from]) {
      flushCopied();
      copyFrom = offsets_[from];
    }
    copyTo = offsets_[to];
  };
  auto write = [&](const Action& a) {
    flushCopied();
    WriteAction(a, target, relative, out);
  };
  auto keepWhole = [&](size_t k) {
    const Action& a = actions_[k];
    const bool sameJump = (a.kind == kSourceCopy && relative.source == relativeBefore_[k].source) ||
                          (a.kind == kTargetCopy && relative.target == relativeBefore_[k].target) ||
                          a.kind == kSourceRead || a.kind == kTargetRead;
    if (!sameJump) return write(a);
    copyBase(k, k + 1);
    relative.After(a);
  };

  RangeEncoder encoder(source_, target, sourceIndex_);
  std::vector<Action> fresh;
  // Target bytes from `searchFrom` on are written by no kept action yet.
  size_t searchFrom = 0;
  bool searching = false;
  auto searchUpTo = [&](size_t end) {
    if (!searching) return;
    fresh.clear();
    RelativeOffsets searched = relative;
    encoder.Encode(searchFrom, end, searched, fresh);
    for (const Action& a : fresh) write(a);
    searching = false;
  };
  // Action k, byte by byte: its parts that still write the target are kept.
  auto keepParts = [&](size_t k) {
    const Action& a = actions_[k];
    uint32_t i = 0;
    while (i < a.length) {
      const uint8_t* reads = ReadsOf(a, i, source_, base_, target);
      const uint8_t* writes = target.data() + a.start + i;
      const auto same = static_cast<uint32_t>(CommonLength(reads, writes, a.length - i));
      if (same == a.length && !searching) return keepWhole(k);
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
  };

  size_t k = 0;
  touched.push_back(static_cast<uint32_t>(actions_.size()));
  for (const uint32_t next : touched) {
    // Untouched actions write the same bytes; once the relative offsets are the base's again,
    // they are the same patch bytes up to the next touched one.
    while (k < next) {
      if (!searching && relative.source == relativeBefore_[k].source &&
          relative.target == relativeBefore_[k].target) {
        copyBase(k, next);
        relative = relativeBefore_[next];
        k = next;
      } else if (searching) {
        keepParts(k++);
      } else {
        keepWhole(k++);
      }
    }
    if (k < actions_.size()) keepParts(k++);
  }
  searchUpTo(target.size());
  flushCopied();
  WritePatchTail(sourceCrc_, targetCrc.Crc(), out);
  return out;
}

}  // namespace quelm
