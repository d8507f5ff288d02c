// The BPS encoder: one pass over the target with a one-step lazy choice. At each position it
// weighs a SourceRead (the bytes did not move), the continuations of the last source and target
// copies, the longest copy that starts near where either of them ended (the relative offsets make
// those cost one byte), a long repeat further back in the target, and a few earlier positions of
// source and target under the hash of their first bytes; a copy found a little late is extended
// backwards over the literals before it. It takes the copy that saves the most patch bytes, skips
// what the copy covers, and writes bytes found nowhere as TargetRead literals.
#include <algorithm>

#include "formats/bps.h"
#include "formats/bps_matchers.h"
#include "formats/bps_number.h"
#include "rom/crc32.h"

namespace quelm {
namespace {

using namespace bps_internal;

enum Action : uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

// A copy is taken when it saves at least this many bytes against writing its bytes as literals.
constexpr int64_t kMinimumGain = 1;
// A copy shorter than this is compared with the best one at the next position.
constexpr size_t kLazyBelow = 64;
// A copy this long ends the search at its position.
constexpr size_t kLongEnough = 256;
// Positions indexed at each end of a copy: its middle repeats bytes indexed where they came from.
constexpr size_t kEdge = 16;
// Copies shorter than this that move an offset far are charged part of the jump back as well.
constexpr size_t kShortJump = 128;
// The shortest copy worth weighing.
constexpr size_t kShortestCopy = 4;

struct Candidate {
  Action action = kTargetRead;
  size_t start = 0;     // the target position the copy writes first
  size_t position = 0;  // where it reads first
  size_t length = 0;
  int64_t gain = 0;  // bytes saved against literals
};

class Encoder {
 public:
  Encoder(std::span<const uint8_t> source, std::span<const uint8_t> target,
          std::vector<uint8_t>& out)
      : source_(source),
        target_(target),
        out_(out),
        sourceIndex_(source),
        targetIndex_(target),
        longIndex_(target) {}

  void Run() {
    const size_t size = target_.size();
    size_t p = 0, literals = 0;
    Candidate best;
    bool carried = false;  // `best` was already found at p
    while (p < size) {
      if (!carried) {
        PrefetchSource(p + 1);
        best = Find(p, literals, kMinimumGain - 1);
      }
      carried = false;
      if (best.gain < kMinimumGain) {
        targetIndex_.Insert(p);
        ++p;
        continue;
      }
      size_t indexed = p;  // target positions from here on are not in the index yet
      // Lazy choice: a short copy gives way when the next position starts a better one.
      if (best.length < kLazyBelow && p + 1 < size) {
        targetIndex_.Insert(p);
        indexed = p + 1;
        PrefetchSource(p + 2);
        const Candidate next = Find(p + 1, literals, best.gain);
        if (next.gain > best.gain) {
          const bool later = next.start > best.start;
          best = next;
          if (later) {
            ++p;
            carried = true;
            continue;
          }
        }
      }
      const size_t end = best.start + best.length;
      PrefetchSource(end);
      IndexEdges(std::max(indexed, best.start), best.start, end);
      FlushLiterals(literals, best.start);
      Emit(best);
      // Bytes copied from the source are found in the source: the long index keeps to the rest.
      if (best.action != kTargetCopy) {
        longIndex_.IndexUpTo(best.start);
        longIndex_.SkipTo(end);
      }
      p = literals = end;
    }
    FlushLiterals(literals, p);
  }

 private:
  void Consider(Candidate& best, Action action, size_t start, size_t position,
                size_t length) const {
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
    if (gain > best.gain) best = {action, start, position, length, gain};
  }

  // A copy costs two bytes or more, so it must be at least best.gain + 3 bytes long to do better,
  // and at most `before` of them lie before p: one differing byte rules a candidate out.
  static bool CannotBeat(const Candidate& best, const uint8_t* from, size_t readable,
                         const uint8_t* here, size_t remaining, size_t before) {
    const int64_t k = best.gain + 2 - static_cast<int64_t>(before);
    if (k < static_cast<int64_t>(kShortestCopy)) return false;
    const auto at = static_cast<size_t>(k);
    return at >= readable || at >= remaining || from[at] != here[at];
  }

  // The fewest bytes from p on that a copy needs to beat `best` (see CannotBeat).
  static size_t Shortest(const Candidate& best, size_t before) {
    const int64_t k = best.gain + 3 - static_cast<int64_t>(before);
    return static_cast<size_t>(std::max<int64_t>(k, kShortestCopy));
  }

  // The copy from `bytes[q]` (the source or the target) to target[p], extended backwards over
  // the literals before p.
  void Weigh(Candidate& best, Action action, std::span<const uint8_t> bytes, size_t q, size_t p,
             size_t literals, size_t shortest) const {
    const uint8_t* from = bytes.data() + q;
    const uint8_t* here = target_.data() + p;
    const size_t remaining = target_.size() - p, readable = bytes.size() - q;
    const size_t before = std::min(q, p - literals);
    if (CannotBeat(best, from, readable, here, remaining, before)) return;
    const size_t length = CommonLength(from, here, std::min(readable, remaining));
    if (length < shortest) return;
    const size_t back = CommonLengthBefore(from, here, before);
    Consider(best, action, p - back, q - back, length + back);
  }

  // The best copy that writes target[p], if it saves more than `floor` bytes (length 0 when none
  // does).
  Candidate Find(size_t p, size_t literals, int64_t floor) {
    longIndex_.IndexUpTo(p);
    const size_t remaining = target_.size() - p;
    const uint8_t* here = target_.data() + p;
    Candidate best;
    best.gain = floor;
    // The cheap ones first: the same offset in the source, and the copies that go on.
    if (p < source_.size()) {
      const size_t length =
          CommonLength(source_.data() + p, here, std::min(remaining, source_.size() - p));
      if (length > 0) Consider(best, kSourceRead, p, p, length);
      if (length >= kLongEnough) return best;
    }
    const auto sourceNext = static_cast<size_t>(sourceRelative_);
    if (sourceNext < source_.size()) {
      const size_t length = CommonLength(source_.data() + sourceNext, here,
                                         std::min(remaining, source_.size() - sourceNext));
      if (length > 0) Consider(best, kSourceCopy, p, sourceNext, length);
      if (length >= kLongEnough) return best;
    }
    const auto targetNext = static_cast<size_t>(targetRelative_);
    if (targetNext < p) {
      const size_t length = CommonLength(target_.data() + targetNext, here, remaining);
      if (length > 0) Consider(best, kTargetCopy, p, targetNext, length);
      if (length >= kLongEnough) return best;
    }
    // The searches below read 16 bytes ahead; the last few positions go without.
    if (remaining < LongIndex::kLength) return best;

    const int32_t repeat = longIndex_.Candidate(p);
    if (repeat >= 0 && static_cast<size_t>(repeat) < p) {
      Weigh(best, kTargetCopy, target_, static_cast<size_t>(repeat), p, literals,
            LongIndex::kLength);
      if (best.length >= kLongEnough) return best;
    }

    // Near where the last copies ended.
    constexpr auto kHalf = static_cast<int64_t>(kNearWindow / 2);
    if (source_.size() >= kNearWindow + 8) {
      const auto last = static_cast<int64_t>(source_.size() - kNearWindow - 8);
      const int64_t from = std::clamp<int64_t>(sourceRelative_ - kHalf, 0, last);
      const WindowMatch near =
          LongestInWindow(source_.data(), source_.size(), static_cast<size_t>(from), here,
                          remaining, Shortest(best, p - literals));
      if (near.length > 0)
        Weigh(best, kSourceCopy, source_, near.position, p, literals, kShortestCopy);
      if (best.length >= kLongEnough) return best;
    }
    if (p >= kNearWindow) {
      // Only starts below p: the bytes there are written already.
      const auto last = static_cast<int64_t>(p - kNearWindow);
      const int64_t from = std::clamp<int64_t>(targetRelative_ - kHalf, 0, last);
      const WindowMatch near =
          LongestInWindow(target_.data(), target_.size(), static_cast<size_t>(from), here,
                          remaining, Shortest(best, p - literals));
      if (near.length > 0)
        Weigh(best, kTargetCopy, target_, near.position, p, literals, kShortestCopy);
      if (best.length >= kLongEnough) return best;
    }

    // Anywhere else: recent target positions, sampled source positions.
    const int32_t* recent = targetIndex_.Candidates(p);
    for (int w = 0; w < TargetIndex::kWays && recent[w] >= 0; ++w) {
      const auto q = static_cast<size_t>(recent[w]);
      if (q < p) Weigh(best, kTargetCopy, target_, q, p, literals, kShortestCopy);
    }
    if (best.length >= kLongEnough) return best;
    const int32_t* sampled = sourceIndex_.Candidates(here);
    for (int w = 0; w < SourceIndex::kWays && sampled[w] >= 0; ++w)
      Weigh(best, kSourceCopy, source_, static_cast<size_t>(sampled[w]), p, literals,
            kShortestCopy);
    return best;
  }

  // The source index is the one table too large for the nearest caches: ask for the next bucket
  // while this position is being searched.
  void PrefetchSource(size_t p) const {
    if (p + 8 <= target_.size()) sourceIndex_.Prefetch(target_.data() + p);
  }

  // Indexes the target positions of a copy [start, end) from `from` on, at its two ends only.
  void IndexEdges(size_t from, size_t start, size_t end) {
    const size_t head = std::min(end, start + kEdge);
    for (size_t i = from; i < head; ++i) targetIndex_.Insert(i);
    const size_t tail = std::max({from, head, end >= kEdge ? end - kEdge : 0});
    for (size_t i = tail; i < end; ++i) targetIndex_.Insert(i);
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

  std::span<const uint8_t> source_, target_;
  std::vector<uint8_t>& out_;
  SourceIndex sourceIndex_;
  TargetIndex targetIndex_;
  LongIndex longIndex_;
  int64_t sourceRelative_ = 0, targetRelative_ = 0;
};

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeBps(std::span<const uint8_t> source, std::span<const uint8_t> target,
                               std::string_view metadata) {
  std::vector<uint8_t> out = {'B', 'P', 'S', '1'};
  // Patches of images are a few percent of the target: one allocation for most.
  out.reserve(metadata.size() + target.size() / 16 + 64);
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
