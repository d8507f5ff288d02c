// A packer for the game's packed format, so the stand-in image can hold packed blocks that use
// every command: back-references, literal runs (short, and to the end of the block),
// zero-interleaved runs, byte fills and zero fills. Greedy, with the random source choosing now
// and then a command other than the best one, so that the streams vary.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

constexpr uint32_t kMaxRun = 33;      // fills, zero-interleaved runs and back-references
constexpr uint32_t kMaxLiteral = 31;  // 0x81..0x9F
constexpr uint32_t kWindow = 1024;    // back-reference reach
constexpr uint32_t kWindowBias = 33;  // a reference names (position - 33) mod 1024
// The console's decoder keeps back-reference positions in signed 16 bits; past 32 KB of output
// its arithmetic differs from the plain rule, so references stay below that.
constexpr uint32_t kBackReferenceLimit = 0x7FFF - kMaxRun;
constexpr uint32_t kHashBits = 12;
constexpr uint32_t kChainDepth = 24;

enum class Command { kBackReference, kInterleaved, kFill, kZeroFill };

struct Candidate {
  Command command;
  uint32_t covered;   // raw bytes produced
  uint32_t cost;      // stream bytes
  uint32_t distance;  // back-references only
};

class Packer {
 public:
  Packer(std::span<const uint8_t> raw, SampleRandom& rng)
      : raw_(raw), rng_(rng), head_(1u << kHashBits, kNone), previous_(raw.size(), kNone) {}

  std::vector<uint8_t> Pack() {
    stream_.assign(2, 0);  // the length word, filled in last
    uint32_t i = 0;
    const auto size = static_cast<uint32_t>(raw_.size());
    while (i < size) {
      std::vector<Candidate> candidates = Candidates(i);
      if (candidates.empty()) {
        pending_.push_back(raw_[i]);
        if (pending_.size() == kMaxLiteral) FlushLiterals();
        Insert(i++);
        continue;
      }
      FlushLiterals();
      const Candidate chosen = Choose(candidates);
      Emit(i, chosen);
      for (uint32_t k = 0; k < chosen.covered; ++k) Insert(i + k);
      i += chosen.covered;
    }
    // A literal tail goes out as one run to the end of the block now and then.
    if (!pending_.empty() && rng_.Chance(50)) {
      stream_.push_back(0x80);
      stream_.insert(stream_.end(), pending_.begin(), pending_.end());
      pending_.clear();
    }
    FlushLiterals();
    if (stream_.size() > 0xFFFF) {
      throw std::length_error("PackBlock: the packed block exceeds 64 KB");
    }
    const auto n = static_cast<uint16_t>(stream_.size());
    stream_[0] = static_cast<uint8_t>(n);
    stream_[1] = static_cast<uint8_t>(n >> 8);
    return stream_;
  }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  uint32_t Hash(uint32_t i) const {
    const uint32_t v = raw_[i] | (raw_[i + 1] << 8) | (raw_[i + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  void Insert(uint32_t i) {
    if (i + 2 >= raw_.size()) return;
    const uint32_t h = Hash(i);
    previous_[i] = head_[h];
    head_[h] = i;
  }

  uint32_t RunLength(uint32_t i, uint32_t stride, uint8_t value) const {
    uint32_t n = 0;
    while (n < kMaxRun && i + stride * n < raw_.size() && raw_[i + stride * n] == value) ++n;
    return n;
  }

  // The longest earlier match within the window (overlapping its own output is fine).
  Candidate BestMatch(uint32_t i) const {
    Candidate best{Command::kBackReference, 0, 2, 0};
    if (i == 0 || i > kBackReferenceLimit || i + 2 >= raw_.size()) return best;
    const uint32_t limit = std::min<uint32_t>(kMaxRun, static_cast<uint32_t>(raw_.size()) - i);
    uint32_t candidate = head_[Hash(i)];
    for (uint32_t depth = 0; depth < kChainDepth && candidate != kNone; ++depth) {
      if (i - candidate > kWindow) break;
      uint32_t len = 0;
      while (len < limit && raw_[candidate + len] == raw_[i + len]) ++len;
      if (len > best.covered) best = {Command::kBackReference, len, 2, i - candidate};
      candidate = previous_[candidate];
    }
    return best;
  }

  std::vector<Candidate> Candidates(uint32_t i) const {
    std::vector<Candidate> out;
    const uint32_t zeros = RunLength(i, 1, 0);
    if (zeros >= 2) out.push_back({Command::kZeroFill, zeros, 1, 0});
    const uint32_t same = RunLength(i, 1, raw_[i]);
    if (same >= 3) out.push_back({Command::kFill, same, 2, 0});
    // Pairs of a zero byte and any byte.
    uint32_t pairs = 0;
    while (pairs < kMaxRun && i + 2 * pairs + 1 < raw_.size() && raw_[i + 2 * pairs] == 0) ++pairs;
    if (pairs >= 2) out.push_back({Command::kInterleaved, 2 * pairs, 1 + pairs, 0});
    const Candidate match = BestMatch(i);
    if (match.covered >= 3) out.push_back(match);
    return out;
  }

  Candidate Choose(const std::vector<Candidate>& candidates) {
    auto gain = [](const Candidate& c) {
      return static_cast<int>(c.covered) - static_cast<int>(c.cost);
    };
    if (candidates.size() > 1 && rng_.Chance(20))
      return candidates[rng_.Below(static_cast<uint32_t>(candidates.size()))];
    return *std::max_element(
        candidates.begin(), candidates.end(),
        [&](const Candidate& a, const Candidate& b) { return gain(a) < gain(b); });
  }

  void Emit(uint32_t i, const Candidate& c) {
    switch (c.command) {
      case Command::kZeroFill:
        stream_.push_back(static_cast<uint8_t>(0xE0 | (c.covered - 2)));
        break;
      case Command::kFill:
        stream_.push_back(static_cast<uint8_t>(0xC0 | (c.covered - 2)));
        stream_.push_back(raw_[i]);
        break;
      case Command::kInterleaved: {
        const uint32_t pairs = c.covered / 2;
        stream_.push_back(static_cast<uint8_t>(0xA0 | (pairs - 2)));
        for (uint32_t k = 0; k < pairs; ++k) stream_.push_back(raw_[i + 2 * k + 1]);
        break;
      }
      case Command::kBackReference: {
        const uint32_t source = i - c.distance;
        const uint32_t v = (source % kWindow + kWindow - kWindowBias) % kWindow;
        stream_.push_back(static_cast<uint8_t>(((c.covered - 2) << 2) | (v >> 8)));
        stream_.push_back(static_cast<uint8_t>(v));
        break;
      }
    }
  }

  void FlushLiterals() {
    if (pending_.empty()) return;
    stream_.push_back(static_cast<uint8_t>(0x80 | pending_.size()));
    stream_.insert(stream_.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }

  std::span<const uint8_t> raw_;
  SampleRandom& rng_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> previous_;
  std::vector<uint8_t> stream_;
  std::vector<uint8_t> pending_;
};

}  // namespace

std::vector<uint8_t> PackBlock(std::span<const uint8_t> raw, SampleRandom& rng) {
  return Packer(raw, rng).Pack();
}

}  // namespace quelm::sample
