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
  IndexReaders();
}

// Where each action's bytes begin in the base's patch (what WriteAction writes, counted), the
// relative offsets before it, and the patch bytes themselves.
void BpsBase::IndexActions() {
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
}

// For each block of the base, the TargetCopies that read from it.
void BpsBase::IndexReaders() {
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

// The actions the target's changes touch (those that write a changed block, and the TargetCopies
// that read one), in order; the target's CRC32 is made from the base's and the changed blocks
// on the way, so the rest is not read twice.
std::vector<uint32_t> BpsBase::TouchedActions(std::span<const uint8_t> target,
                                              Crc32Delta& targetCrc) const {
  std::vector<uint32_t> touched;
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
  return touched;
}

// One target's actions as they are written: the base's actions kept (copied from the base's patch
// bytes where they are the same), parts of them, and fresh searches where they no longer write
// the target.
class BpsBase::TargetWriter {
 public:
  TargetWriter(const BpsBase& base, std::span<const uint8_t> target, std::vector<uint8_t>& out)
      : b_(base), target_(target), out_(out), encoder_(base.source_, target, base.sourceIndex_) {}

  // Walks every action; the touched ones (sorted, ending with actions_.size()) are checked byte
  // by byte, the others are the same bytes and kept.
  void Write(const std::vector<uint32_t>& touched) {
    size_t k = 0;
    for (const uint32_t next : touched) {
      // Untouched actions write the same bytes; once the relative offsets are the base's again,
      // they are the same patch bytes up to the next touched one.
      while (k < next) {
        if (!searching_ && relative_.source == b_.relativeBefore_[k].source &&
            relative_.target == b_.relativeBefore_[k].target) {
          CopyBase(k, next);
          relative_ = b_.relativeBefore_[next];
          k = next;
        } else if (searching_) {
          KeepParts(k++);
        } else {
          KeepWhole(k++);
        }
      }
      if (k < b_.actions_.size()) KeepParts(k++);
    }
    SearchUpTo(target_.size());
    FlushCopied();
  }

 private:
  void FlushCopied() {
    out_.insert(out_.end(), b_.written_.begin() + static_cast<ptrdiff_t>(copyFrom_),
                b_.written_.begin() + static_cast<ptrdiff_t>(copyTo_));
    copyFrom_ = copyTo_ = 0;
  }
  // Actions [from, to) as the base wrote them.
  void CopyBase(size_t from, size_t to) {
    if (copyTo_ != b_.offsets_[from]) {
      FlushCopied();
      copyFrom_ = b_.offsets_[from];
    }
    copyTo_ = b_.offsets_[to];
  }
  void WriteAction(const Action& a) {
    FlushCopied();
    bps_internal::WriteAction(a, target_, relative_, out_);
  }
  void KeepWhole(size_t k) {
    const Action& a = b_.actions_[k];
    const bool sameJump =
        (a.kind == kSourceCopy && relative_.source == b_.relativeBefore_[k].source) ||
        (a.kind == kTargetCopy && relative_.target == b_.relativeBefore_[k].target) ||
        a.kind == kSourceRead || a.kind == kTargetRead;
    if (!sameJump) return WriteAction(a);
    CopyBase(k, k + 1);
    relative_.After(a);
  }
  void SearchUpTo(size_t end) {
    if (!searching_) return;
    fresh_.clear();
    RelativeOffsets searched = relative_;
    encoder_.Encode(searchFrom_, end, searched, fresh_);
    for (const Action& a : fresh_) WriteAction(a);
    searching_ = false;
  }
  // Action k, byte by byte: its parts that still write the target are kept.
  void KeepParts(size_t k) {
    const Action& a = b_.actions_[k];
    uint32_t i = 0;
    while (i < a.length) {
      const uint8_t* reads = ReadsOf(a, i, b_.source_, b_.base_, target_);
      const uint8_t* writes = target_.data() + a.start + i;
      const auto same = static_cast<uint32_t>(CommonLength(reads, writes, a.length - i));
      if (same == a.length && !searching_) return KeepWhole(k);
      if (same >= kKeepAtLeast) {
        SearchUpTo(a.start + i);
        WriteAction(Part(a, i, same));
        i += same;
        continue;
      }
      // Bytes this action no longer writes (and too short a stretch that it does): searched.
      if (!searching_) {
        searching_ = true;
        searchFrom_ = a.start + i;
      }
      i += same;
      while (i < a.length &&
             ReadsOf(a, i, b_.source_, b_.base_, target_)[0] != target_[a.start + i])
        ++i;
    }
  }

  const BpsBase& b_;
  std::span<const uint8_t> target_;
  std::vector<uint8_t>& out_;
  RangeEncoder encoder_;
  std::vector<Action> fresh_;
  RelativeOffsets relative_;
  // Base actions kept whole whose jumps count from where the base's did are the same bytes as in
  // the base's patch: runs of them are copied from there, [copyFrom_, copyTo_).
  size_t copyFrom_ = 0, copyTo_ = 0;
  // Target bytes from searchFrom_ on are written by no kept action yet.
  size_t searchFrom_ = 0;
  bool searching_ = false;
};

std::vector<uint8_t> BpsBase::Encode(std::span<const uint8_t> target,
                                     std::string_view metadata) const {
  if (target.size() != base_.size()) return EncodeBps(source_, target, metadata);
  std::vector<uint8_t> out;
  out.reserve(metadata.size() + written_.size() + 4096);
  WritePatchHead(source_.size(), target.size(),
                 {reinterpret_cast<const uint8_t*>(metadata.data()), metadata.size()}, out);
  Crc32Delta targetCrc(baseCrc_, base_.size());
  std::vector<uint32_t> touched = TouchedActions(target, targetCrc);
  touched.push_back(static_cast<uint32_t>(actions_.size()));
  TargetWriter(*this, target, out).Write(touched);
  WritePatchTail(sourceCrc_, targetCrc.Crc(), out);
  return out;
}

}  // namespace quelm
