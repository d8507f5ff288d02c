#pragma once
// The two places a BPS encoder looks for the bytes it must produce: anywhere in the source (a
// suffix array) and in the target already written (a hash of target positions).
#include <cstdint>
#include <span>
#include <vector>

namespace quelm::bps_internal {

struct Match {
  size_t position = 0;
  size_t length = 0;
};

// A few matches for one position, for the encoder to weigh: a slightly shorter match whose offset
// costs fewer bytes can be the better one.
struct Matches {
  static constexpr size_t kCapacity = 34;
  Match items[kCapacity];
  size_t count = 0;
  void Add(size_t position, size_t length) {
    if (count < kCapacity && length > 0) items[count++] = {position, length};
  }
};

// Longest matches anywhere in the source, through its suffix array.
class SourceIndex {
 public:
  explicit SourceIndex(std::span<const uint8_t> source);
  // The longest prefix of `pattern` found in the source and the next longest ones around it in
  // suffix order (several when matches are short, where offsets weigh most).
  void Find(std::span<const uint8_t> pattern, Matches& found) const;

 private:
  size_t CommonPrefix(size_t suffix, std::span<const uint8_t> pattern, size_t from) const;
  std::span<const uint8_t> source_;
  std::vector<int32_t> suffixes_;
  // Where the suffixes starting with each pair of bytes begin in the suffix array (65536 + 1
  // entries): a search starts inside its pair's range, and ends at once when the range is empty.
  std::vector<uint32_t> pairStarts_;
};

// Earlier positions of the target, found by the hash of the four bytes that start there. Each
// hash keeps its most recent positions in a small ring, which stays in the processor's caches.
class TargetIndex {
 public:
  explicit TargetIndex(std::span<const uint8_t> target);
  void Insert(size_t position);
  // Matches for target[at..] that start before `at` (they may run into `at` and beyond: the
  // decoder copies byte by byte, which repeats a pattern).
  void Find(size_t at, Matches& found) const;

 private:
  static constexpr int kMaxHashBits = 16;  // small targets get a table to their size
  static constexpr uint32_t kWays = 32;
  // A match this long ends the search: runs of fill would otherwise be measured again and again.
  static constexpr size_t kGoodEnough = 1024;
  uint32_t Hash(size_t position) const;
  std::span<const uint8_t> target_;
  int hashBits_;
  std::vector<int32_t> slots_;  // kWays positions per hash, -1 when empty
  std::vector<uint8_t> next_;   // per hash: the way the next insertion replaces
};

// Bytes from a[0] and b[0] that are equal, at most `limit`.
size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit);

}  // namespace quelm::bps_internal
