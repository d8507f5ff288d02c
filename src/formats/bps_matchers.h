#pragma once
// The places a BPS encoder looks for the bytes it must produce, each built to answer in a few
// memory reads: sampled positions of the source, recent and long-ago positions of the target
// already written, and the bytes around where the last copies ended (the relative offsets make
// copies from there the cheapest).
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace quelm::bps_internal {

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Puts `position` in front of a bucket of `ways` positions, dropping the oldest.
inline void PushFront(int32_t* bucket, int ways, size_t position) {
  for (int w = ways - 1; w > 0; --w) bucket[w] = bucket[w - 1];
  bucket[0] = static_cast<int32_t>(position);
}

// Bytes from a[0] and b[0] that are equal, at most `limit`.
size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit);
// Bytes before a[0] and b[0] that are equal, at most `limit`.
size_t CommonLengthBefore(const uint8_t* a, const uint8_t* b, size_t limit);

// Every kStride-th source position under the hash of its first six bytes, the newest kWays per
// hash. A match of kStride + 5 bytes or more always covers a sampled position; the encoder finds
// it there and extends it backwards.
class SourceIndex {
 public:
  static constexpr size_t kStride = 4;
  static constexpr int kWays = 4;
  explicit SourceIndex(std::span<const uint8_t> source);
  // kWays positions, newest first, -1 where empty. `bytes` has at least 8 readable bytes.
  const int32_t* Candidates(const uint8_t* bytes) const {
    return &slots_[size_t{Hash(bytes)} * kWays];
  }
  void Prefetch(const uint8_t* bytes) const {
#if defined(__GNUC__)
    __builtin_prefetch(Candidates(bytes));
#else
    (void)bytes;
#endif
  }

 private:
  // Six bytes: the two above them shifted out.
  uint32_t Hash(const uint8_t* bytes) const {
    return static_cast<uint32_t>(((Load64(bytes) << 16) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
  }
  int bits_;
  std::vector<int32_t> slots_;
};

// Target positions under the hash of their first four bytes, the newest kWays per hash: the
// encoder inserts the positions it writes as literals and the edges of its copies.
class TargetIndex {
 public:
  static constexpr int kWays = 4;
  explicit TargetIndex(std::span<const uint8_t> target);
  void Insert(size_t position) {
    if (position + 8 > target_.size()) return;
    PushFront(&slots_[size_t{Hash(position)} * kWays], kWays, position);
  }
  // kWays positions, newest first, -1 where empty; they may lie at or after `position`.
  const int32_t* Candidates(size_t position) const {
    return &slots_[size_t{Hash(position)} * kWays];
  }

 private:
  uint32_t Hash(size_t position) const {
    return (Load32(target_.data() + position) * 2654435761u) >> (32 - bits_);
  }
  std::span<const uint8_t> target_;
  int bits_;
  std::vector<int32_t> slots_;
};

// Every kStride-th target position under the hash of its kLength bytes, one per hash, indexed as
// the encoder passes them: it finds the long repeats far back that the short index has long
// forgotten (a screen of a stage drawn again further on).
class LongIndex {
 public:
  static constexpr size_t kStride = 8;
  static constexpr size_t kLength = 16;
  explicit LongIndex(std::span<const uint8_t> target);
  // Indexes the positions below `end` not indexed yet.
  void IndexUpTo(size_t end);
  // Leaves the positions below `end` out (bytes the source holds, found there instead).
  void SkipTo(size_t end);
  // An earlier indexed position whose bytes may equal those at `position`, or -1.
  int32_t Candidate(size_t position) const;

 private:
  uint32_t Hash(const uint8_t* bytes) const;
  std::span<const uint8_t> target_;
  int bits_;
  std::vector<int32_t> slots_;
  size_t next_ = 0;
};

struct WindowMatch {
  size_t position = 0;
  size_t length = 0;
};

// The longest match of `pattern` (`patternSize` readable bytes, 8 or more) that starts in
// bytes[from .. from + kNearWindow), where bytes[0 .. readable) may be read and from +
// kNearWindow + 8 <= readable. Every start there costs the same offset bytes give or take one, so
// only the longest is worth weighing. Matches shorter than `shortest` (4 or more) do not count;
// the length is 0 when there is none.
constexpr size_t kNearWindow = 128;
WindowMatch LongestInWindow(const uint8_t* bytes, size_t readable, size_t from,
                            const uint8_t* pattern, size_t patternSize, size_t shortest);

}  // namespace quelm::bps_internal
