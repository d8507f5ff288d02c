// The BPS encoder: greedy, one action at a time. At each target position it weighs a SourceRead
// (the bytes did not move), the continuation of the last source and target copies (the relative
// offsets make those cost nothing), the longest match anywhere in the source and the longest in
// the target already written, and takes the one that saves the most patch bytes; bytes found
// nowhere become TargetRead literals.
#include <cstring>

#include "formats/bps.h"
#include "formats/bps_matchers.h"
#include "formats/bps_number.h"
#include "rom/crc32.h"

namespace quelm {
namespace {

using namespace bps_internal;

enum Action : uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

// A match is taken when it saves at least this many bytes against writing its bytes as literals.
constexpr int64_t kMinimumGain = 1;
// Target positions inside a long copy are indexed sparsely past its first bytes: runs of fill
// would otherwise cost millions of insertions for nothing.
constexpr size_t kDenseIndex = 256;
constexpr size_t kSparseStride = 16;
// Matches shorter than this are compared with the match at the next position.
constexpr size_t kLazyBelow = 64;
constexpr size_t kLookAhead = 2;
// Copies shorter than this that move an offset far are charged part of the jump back as well.
constexpr size_t kShortJump = 128;

struct Candidate {
  Action action = kTargetRead;
  size_t position = 0;  // where a copy reads
  size_t length = 0;
  int64_t gain = 0;  // bytes saved against literals
};

class Encoder {
 public:
  Encoder(std::span<const uint8_t> source, std::span<const uint8_t> target,
          std::vector<uint8_t>& out)
      : source_(source), target_(target), out_(out), sourceIndex_(source), targetIndex_(target) {}

  void Run() {
    const size_t size = target_.size();
    size_t p = 0, literals = 0;
    Candidate best = size ? Best(0) : Candidate{};
    while (p < size) {
      if (best.gain < kMinimumGain) {
        targetIndex_.Insert(p);
        if (++p < size) best = Best(p);
        continue;
      }
      // Lazy matching: a short match gives way when one of the next positions starts a better
      // one (by more than the literals it costs).
      size_t indexed = p;
      if (best.length < kLazyBelow) {
        bool better = false;
        for (size_t ahead = 1; ahead <= kLookAhead && ahead < best.length && p + ahead < size;
             ++ahead) {
          targetIndex_.Insert(p + ahead - 1);
          indexed = p + ahead;
          const Candidate next = Best(p + ahead);
          if (next.gain > best.gain + static_cast<int64_t>(ahead) - 1) {
            p += ahead;
            best = next;
            better = true;
            break;
          }
        }
        if (better) continue;
      }
      if (indexed < p + best.length) IndexCopied(indexed, p + best.length - indexed);
      FlushLiterals(literals, p);
      Emit(best);
      p += best.length;
      literals = p;
      if (p < size) best = Best(p);
    }
    FlushLiterals(literals, p);
  }

 private:
  void Consider(Candidate& best, Action action, size_t position, size_t length) const {
    if (length == 0) return;
    int64_t cost = NumberSize(((length - 1) << 2) | action);
    int64_t jump = 0;
    if (action == kSourceCopy)
      jump = SignedSize(static_cast<int64_t>(position) - sourceRelative_);
    else if (action == kTargetCopy)
      jump = SignedSize(static_cast<int64_t>(position) - targetRelative_);
    cost += jump;
    // A short copy that moves the offset far will likely be followed by a jump back.
    if (length < kShortJump && jump > 1) cost += (jump - 1) / 2;
    const int64_t gain = static_cast<int64_t>(length) - cost;
    if (gain > best.gain) best = {action, position, length, gain};
  }

  Candidate Best(size_t p) const {
    const size_t remaining = target_.size() - p;
    const uint8_t* here = target_.data() + p;
    Candidate best;
    if (p < source_.size()) {
      Consider(best, kSourceRead, p,
               CommonLength(source_.data() + p, here, std::min(remaining, source_.size() - p)));
    }
    const auto sourceNext = static_cast<size_t>(sourceRelative_);
    if (sourceNext < source_.size()) {
      Consider(best, kSourceCopy, sourceNext,
               CommonLength(source_.data() + sourceNext, here,
                            std::min(remaining, source_.size() - sourceNext)));
    }
    const auto targetNext = static_cast<size_t>(targetRelative_);
    if (targetNext < p)
      Consider(best, kTargetCopy, targetNext,
               CommonLength(target_.data() + targetNext, here, remaining));
    // A long enough run already found needs no search.
    if (best.length < remaining && best.length < 4096) {
      Matches found;
      sourceIndex_.Find(target_.subspan(p), found);
      for (size_t i = 0; i < found.count; ++i)
        Consider(best, kSourceCopy, found.items[i].position, found.items[i].length);
      found.count = 0;
      targetIndex_.Find(p, found);
      for (size_t i = 0; i < found.count; ++i)
        Consider(best, kTargetCopy, found.items[i].position, found.items[i].length);
    }
    return best;
  }

  void FlushLiterals(size_t from, size_t to) {
    if (from == to) return;
    PutNumber(out_, ((to - from - 1) << 2) | kTargetRead);
    out_.insert(out_.end(), target_.begin() + static_cast<ptrdiff_t>(from),
                target_.begin() + static_cast<ptrdiff_t>(to));
  }

  void Emit(const Candidate& c) {
    PutNumber(out_, ((c.length - 1) << 2) | c.action);
    const auto position = static_cast<int64_t>(c.position);
    if (c.action == kSourceCopy) {
      PutSigned(out_, position - sourceRelative_);
      sourceRelative_ = position + static_cast<int64_t>(c.length);
    } else if (c.action == kTargetCopy) {
      PutSigned(out_, position - targetRelative_);
      targetRelative_ = position + static_cast<int64_t>(c.length);
    }
  }

  void IndexCopied(size_t p, size_t length) {
    const size_t dense = std::min(length, kDenseIndex);
    for (size_t i = 0; i < dense; ++i) targetIndex_.Insert(p + i);
    for (size_t i = dense; i < length; i += kSparseStride) targetIndex_.Insert(p + i);
  }

  std::span<const uint8_t> source_, target_;
  std::vector<uint8_t>& out_;
  SourceIndex sourceIndex_;
  TargetIndex targetIndex_;
  int64_t sourceRelative_ = 0, targetRelative_ = 0;
};

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeBps(std::span<const uint8_t> source, std::span<const uint8_t> target,
                               std::string_view metadata) {
  std::vector<uint8_t> out = {'B', 'P', 'S', '1'};
  PutNumber(out, source.size());
  PutNumber(out, target.size());
  PutNumber(out, metadata.size());
  out.insert(out.end(), metadata.begin(), metadata.end());
  Encoder(source, target, out).Run();
  PutLe32(out, Crc32Update(0, source));
  PutLe32(out, Crc32Update(0, target));
  PutLe32(out, Crc32Update(0, out));
  return out;
}

}  // namespace quelm
