#include "formats/bps_range_encoder.h"

#include <algorithm>

#include "formats/bps_number.h"

namespace quelm::bps_internal {
namespace {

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

// A copy costs two bytes or more, so it must be at least best.gain + 3 bytes long to do better,
// and at most `before` of them lie before p: one differing byte rules a candidate out.
bool CannotBeat(int64_t bestGain, const uint8_t* from, size_t readable, const uint8_t* here,
                size_t remaining, size_t before) {
  const int64_t k = bestGain + 2 - static_cast<int64_t>(before);
  if (k < static_cast<int64_t>(kShortestCopy)) return false;
  const auto at = static_cast<size_t>(k);
  return at >= readable || at >= remaining || from[at] != here[at];
}

// The fewest bytes from p on that a copy needs to beat a gain of `bestGain` (see CannotBeat).
size_t Shortest(int64_t bestGain, size_t before) {
  const int64_t k = bestGain + 3 - static_cast<int64_t>(before);
  return static_cast<size_t>(std::max<int64_t>(k, kShortestCopy));
}

}  // namespace

RangeEncoder::RangeEncoder(std::span<const uint8_t> source, std::span<const uint8_t> target,
                           const SourceIndex& sourceIndex)
    : source_(source),
      target_(target),
      sourceIndex_(sourceIndex),
      targetIndex_(target),
      longIndex_(target) {}

void RangeEncoder::Encode(size_t begin, size_t end, RelativeOffsets& relative,
                          std::vector<Action>& out) {
  out_ = &out;
  end_ = end;
  sourceRelative_ = relative.source;
  targetRelative_ = relative.target;
  longIndex_.SkipTo(begin);
  size_t p = begin, literals = begin;
  Candidate best;
  bool carried = false;  // `best` was already found at p
  while (p < end) {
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
    if (best.length < kLazyBelow && p + 1 < end) {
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
    const size_t copyEnd = best.start + best.length;
    PrefetchSource(copyEnd);
    IndexEdges(std::max(indexed, best.start), best.start, copyEnd);
    FlushLiterals(literals, best.start);
    Emit(best);
    // Bytes copied from the source are found in the source: the long index keeps to the rest.
    if (best.action != kTargetCopy) {
      longIndex_.IndexUpTo(best.start);
      longIndex_.SkipTo(copyEnd);
    }
    p = literals = copyEnd;
  }
  FlushLiterals(literals, p);
  relative.source = sourceRelative_;
  relative.target = targetRelative_;
}

void RangeEncoder::Consider(Candidate& best, ActionKind action, size_t start, size_t position,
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

// The copy from `bytes[q]` (the source or the target) to target[p], extended backwards over the
// literals before p.
void RangeEncoder::Weigh(Candidate& best, ActionKind action, std::span<const uint8_t> bytes,
                         size_t q, size_t p, size_t literals, size_t shortest) const {
  const uint8_t* from = bytes.data() + q;
  const uint8_t* here = target_.data() + p;
  const size_t remaining = end_ - p, readable = bytes.size() - q;
  const size_t before = std::min(q, p - literals);
  if (CannotBeat(best.gain, from, readable, here, remaining, before)) return;
  const size_t length = CommonLength(from, here, std::min(readable, remaining));
  if (length < shortest) return;
  const size_t back = CommonLengthBefore(from, here, before);
  Consider(best, action, p - back, q - back, length + back);
}

// The best copy that writes target[p], if it saves more than `floor` bytes (length 0 when none
// does).
RangeEncoder::Candidate RangeEncoder::Find(size_t p, size_t literals, int64_t floor) {
  longIndex_.IndexUpTo(p);
  const size_t remaining = end_ - p;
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
    Weigh(best, kTargetCopy, target_, static_cast<size_t>(repeat), p, literals, LongIndex::kLength);
    if (best.length >= kLongEnough) return best;
  }

  // Near where the last copies ended: the window around `relative`, starting below `end`. True
  // when the copy found there is long enough to end the search.
  constexpr auto kHalf = static_cast<int64_t>(kNearWindow / 2);
  const auto searchNear = [&](ActionKind action, std::span<const uint8_t> bytes, int64_t relative,
                              size_t end) {
    const int64_t from =
        std::clamp<int64_t>(relative - kHalf, 0, static_cast<int64_t>(end - kNearWindow));
    const WindowMatch near = LongestInWindow(bytes.data(), bytes.size(), static_cast<size_t>(from),
                                             here, remaining, Shortest(best.gain, p - literals));
    if (near.length > 0) Weigh(best, action, bytes, near.position, p, literals, kShortestCopy);
    return best.length >= kLongEnough;
  };
  if (source_.size() >= kNearWindow + 8 &&
      searchNear(kSourceCopy, source_, sourceRelative_, source_.size() - 8)) {
    return best;
  }
  // In the target, only starts below p: the bytes there are written already.
  if (p >= kNearWindow && searchNear(kTargetCopy, target_, targetRelative_, p)) return best;

  // Anywhere else: recent target positions, sampled source positions.
  const int32_t* recent = targetIndex_.Candidates(p);
  for (int w = 0; w < TargetIndex::kWays && recent[w] >= 0; ++w) {
    const auto q = static_cast<size_t>(recent[w]);
    if (q < p) Weigh(best, kTargetCopy, target_, q, p, literals, kShortestCopy);
  }
  if (best.length >= kLongEnough) return best;
  const int32_t* sampled = sourceIndex_.Candidates(here);
  for (int w = 0; w < SourceIndex::kWays && sampled[w] >= 0; ++w)
    Weigh(best, kSourceCopy, source_, static_cast<size_t>(sampled[w]), p, literals, kShortestCopy);
  return best;
}

// The source index is the one table too large for the nearest caches: ask for the next bucket
// while this position is being searched.
void RangeEncoder::PrefetchSource(size_t p) const {
  if (p + 8 <= target_.size()) sourceIndex_.Prefetch(target_.data() + p);
}

// Indexes the target positions of a copy [start, end) from `from` on, at its two ends only.
void RangeEncoder::IndexEdges(size_t from, size_t start, size_t end) {
  const size_t head = std::min(end, start + kEdge);
  for (size_t i = from; i < head; ++i) targetIndex_.Insert(i);
  const size_t tail = std::max({from, head, end >= kEdge ? end - kEdge : 0});
  for (size_t i = tail; i < end; ++i) targetIndex_.Insert(i);
}

void RangeEncoder::FlushLiterals(size_t from, size_t to) {
  if (from == to) return;
  out_->push_back({kTargetRead, static_cast<uint32_t>(from), static_cast<uint32_t>(from),
                   static_cast<uint32_t>(to - from)});
}

void RangeEncoder::Emit(const Candidate& c) {
  const Action action{c.action, static_cast<uint32_t>(c.start), static_cast<uint32_t>(c.position),
                      static_cast<uint32_t>(c.length)};
  out_->push_back(action);
  if (c.action == kSourceCopy)
    sourceRelative_ = static_cast<int64_t>(c.position + c.length);
  else if (c.action == kTargetCopy)
    targetRelative_ = static_cast<int64_t>(c.position + c.length);
}

}  // namespace quelm::bps_internal
