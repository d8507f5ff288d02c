#include "rom/decompress.h"

#include <algorithm>
#include <cstring>

namespace quelm {
namespace {

// Reader and writer that check every byte against their spans. The decoder stops at the first
// byte that would fall outside either one and reports the block as damaged.
class Decoder {
 public:
  Decoder(std::span<const uint8_t> image, std::span<uint8_t> output, uint32_t start)
      : image_(image), output_(output), start_(start), pos_(start) {}

  // Input bytes consumed since the first command byte.
  int64_t Consumed() const { return static_cast<int64_t>(pos_) - start_; }
  uint32_t Produced() const { return out_; }
  bool Ok() const { return ok_; }

  bool Take(uint8_t& value) {
    if (!ok_ || pos_ >= image_.size()) return ok_ = false;
    value = image_[pos_++];
    return true;
  }
  bool Put(uint8_t value) {
    if (!ok_ || out_ >= output_.size()) return ok_ = false;
    output_[out_++] = value;
    return true;
  }
  // A byte of earlier output; positions before the start of the block read as zero.
  uint8_t Earlier(int64_t position) const {
    return position < 0 ? 0 : output_[static_cast<size_t>(position)];
  }

  // Whole commands whose bytes all lie within both spans go through these, unchecked per byte;
  // the result is the same as byte by byte through Take and Put.
  bool Fits(uint32_t takes, uint32_t puts) const {
    return uint64_t{pos_} + takes <= image_.size() && uint64_t{out_} + puts <= output_.size();
  }
  const uint8_t* TakeRun(uint32_t count) {
    const uint8_t* from = image_.data() + pos_;
    pos_ += count;
    return from;
  }
  const uint8_t* OutputStart() const { return output_.data(); }
  uint8_t* PutRun(uint32_t count) {
    uint8_t* to = output_.data() + out_;
    out_ += count;
    return to;
  }

 private:
  std::span<const uint8_t> image_;
  std::span<uint8_t> output_;
  uint32_t start_;
  uint32_t pos_;
  uint32_t out_ = 0;
  bool ok_ = true;
};

// Source position of a back-reference: the greatest position below `out` that lies at the
// window residue w (mod 1024). Near the start of a block it is negative.
//
// The console's own decoder keeps this position in a signed 16-bit register, which only agrees
// with the rule below while the output is shorter than 32768 bytes. We follow the plain rule for
// every length: longer blocks then copy from where the window arithmetic says instead of from
// 1024 bytes further back or from zeros.
int64_t BackReferenceSource(uint32_t out, uint8_t command, uint8_t low) {
  const uint32_t w = ((command & 3u) * 256u + low + 33u) % 1024u;
  const int64_t q = static_cast<int64_t>(out & ~0x3FFu) + w;
  return q < static_cast<int64_t>(out) ? q : q - 1024;
}

// Command `c` (just taken) done at once when all of its bytes lie within both spans; false, with
// nothing consumed, when some byte would not: the caller then goes byte by byte and stops where
// the checked reader or writer does. The counts follow the byte-wise loop below exactly.
bool FastCommand(Decoder& d, uint8_t c, int64_t limit) {
  // Bytes a literal run takes before the limit stops it: at least one.
  const auto beforeLimit = [&](uint32_t count) {
    const int64_t room = limit - d.Consumed();
    return room < 1 ? 1u : static_cast<uint32_t>(std::min<int64_t>(room, count));
  };
  if (c < 0x80) {
    const uint32_t count = (c >> 2) + 2u;
    if (!d.Fits(1, count)) return false;
    const uint8_t low = *d.TakeRun(1);
    const int64_t p = BackReferenceSource(d.Produced(), c, low);
    const uint8_t* const start = d.OutputStart();
    uint8_t* to = d.PutRun(count);
    // Byte by byte, upwards: a reference that overlaps its own output repeats it.
    for (uint32_t i = 0; i < count; ++i) to[i] = p + i < 0 ? 0 : start[p + i];
    return true;
  }
  if (c <= 0x9F) {
    // 0x80: raw copy of the rest of the block, at least one byte even at the limit; 0x81-0x9F:
    // a literal run that the limit can cut short.
    const uint32_t count = c == 0x80     ? beforeLimit(UINT32_MAX)
                           : (c & 0x1Fu) ? beforeLimit(c & 0x1Fu)
                                         : 0;
    if (!d.Fits(count, count)) return false;
    if (count) std::memcpy(d.PutRun(count), d.TakeRun(count), count);
    return true;
  }
  const uint32_t count = (c & 0x1Fu) + 2u;
  if (c < 0xC0) {
    if (!d.Fits(count, 2 * count)) return false;
    const uint8_t* from = d.TakeRun(count);
    uint8_t* to = d.PutRun(2 * count);
    for (uint32_t i = 0; i < count; ++i) {
      to[2 * i] = 0;
      to[2 * i + 1] = from[i];
    }
    return true;
  }
  if (c < 0xE0) {
    if (!d.Fits(1, count)) return false;
    const uint8_t value = *d.TakeRun(1);
    std::memset(d.PutRun(count), value, count);
    return true;
  }
  if (!d.Fits(0, count)) return false;
  std::memset(d.PutRun(count), 0, count);
  return true;
}

}  // namespace

DecompressResult Decompress(std::span<const uint8_t> image, std::span<uint8_t> output,
                            uint32_t start, uint16_t n) {
  const int64_t limit = static_cast<int64_t>(n) - 2;
  if (limit <= 0) return {true, 0};

  Decoder d(image, output, start);
  uint8_t c = 0;
  uint8_t v = 0;
  // The limit is tested between commands only: a command started before it reads its own
  // parameter bytes even when they lie beyond it. Only the literal runs stop at the limit.
  while (d.Consumed() < limit && d.Take(c)) {
    if (FastCommand(d, c, limit)) continue;
    if (c < 0x80) {
      if (!d.Take(v)) break;
      const uint32_t count = (c >> 2) + 2u;
      const int64_t p = BackReferenceSource(d.Produced(), c, v);
      // Byte by byte, upwards: a reference that overlaps its own output repeats it.
      for (uint32_t i = 0; i < count; ++i) {
        if (!d.Put(d.Earlier(p + i))) break;
      }
    } else if (c == 0x80) {
      // Raw copy of the rest of the block; at least one byte even at the limit.
      do {
        if (!d.Take(v) || !d.Put(v)) break;
      } while (d.Consumed() < limit);
    } else if (c < 0xA0) {
      const uint32_t count = c & 0x1Fu;
      for (uint32_t i = 0; i < count; ++i) {
        if (!d.Take(v) || !d.Put(v)) break;
        if (d.Consumed() >= limit) break;
      }
    } else if (c < 0xC0) {
      const uint32_t count = (c & 0x1Fu) + 2u;
      for (uint32_t i = 0; i < count; ++i) {
        if (!d.Take(v) || !d.Put(0) || !d.Put(v)) break;
      }
    } else if (c < 0xE0) {
      if (!d.Take(v)) break;
      const uint32_t count = (c & 0x1Fu) + 2u;
      for (uint32_t i = 0; i < count; ++i) {
        if (!d.Put(v)) break;
      }
    } else {
      const uint32_t count = (c & 0x1Fu) + 2u;
      for (uint32_t i = 0; i < count; ++i) {
        if (!d.Put(0)) break;
      }
    }
    if (!d.Ok()) break;
  }
  return {d.Ok(), d.Produced()};
}

}  // namespace quelm
