#include "rom/decompress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quelm {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kUntouched = 0xAA;

// Decodes a command stream that starts at image offset 0. `n` is the block's length word; by
// default the stream's own length plus the two bytes of the length word.
struct Decoded {
  DecompressResult result;
  Bytes output;  // the whole output buffer, kUntouched where nothing was written
};
Decoded Decode(const Bytes& stream, int n = -1, size_t capacity = 0x20000) {
  Decoded d;
  d.output.assign(capacity, kUntouched);
  const uint16_t length = static_cast<uint16_t>(n < 0 ? stream.size() + 2 : n);
  d.result = Decompress(stream, d.output, 0, length);
  return d;
}
Bytes Produced(const Decoded& d) {
  return Bytes(d.output.begin(), d.output.begin() + d.result.produced);
}

Bytes Alternating(uint8_t a, uint8_t b, size_t count) {
  Bytes out(count);
  for (size_t i = 0; i < count; ++i) out[i] = i % 2 == 0 ? a : b;
  return out;
}

struct CommandCase {
  std::string name;
  Bytes stream;
  int n;  // -1: the stream's length + 2
  Bytes expected;
};

TEST(DecompressTest, CommandsProduceTheirBytes) {
  const std::vector<CommandCase> cases = {
      {"first back-reference reads zeros (w = 33)", {0x00, 0x00}, -1, {0x00, 0x00}},
      {"back-reference to position 0 repeats the pair",
       {0x82, 0x41, 0x42, 0x1B, 0xDF},
       -1,
       Alternating(0x41, 0x42, 10)},
      {"overlapping reference repeats the last byte",
       {0x82, 0xAA, 0xBB, 0x07, 0xE0},
       -1,
       {0xAA, 0xBB, 0xBB, 0xBB, 0xBB}},
      {"reference starting before the block reads zero first",
       {0x82, 0xAA, 0xBB, 0x03, 0xDE},
       -1,
       {0xAA, 0xBB, 0x00, 0xAA}},
      {"only the low two bits of the command select the window",
       {0x82, 0x41, 0x42, 0x03, 0xDF, 0x7F, 0xDF},
       -1,
       Alternating(0x41, 0x42, 37)},
      {"zero fill then a literal of one byte",
       {0xE3, 0x81, 0x55},
       5,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x55}},
      {"zero-interleaved run", {0xA0, 0x12, 0x34}, -1, {0x00, 0x12, 0x00, 0x34}},
      {"byte fill", {0xC2, 0x7F}, -1, {0x7F, 0x7F, 0x7F, 0x7F}},
      {"longest zero fill", {0xFF}, -1, Bytes(33, 0x00)},
      {"longest byte fill", {0xDF, 0x09}, -1, Bytes(33, 0x09)},
      {"raw copy to the end",
       {0xC0, 0x11, 0x80, 0x01, 0x02, 0x03, 0x04},
       -1,
       {0x11, 0x11, 0x01, 0x02, 0x03, 0x04}},
      {"raw copy at the limit still copies one byte", {0x80, 0x99, 0x98}, 3, {0x99}},
      {"literal run stops at the limit", {0x85, 0x01, 0x02, 0x03, 0x04}, 5, {0x01, 0x02}},
      {"literal run of 31 bytes",
       {0x9F, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
        16,   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
       -1,
       {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
      {"fill reads its value past the limit", {0xC0, 0x77}, 3, {0x77, 0x77}},
      {"zero-interleaved run ignores the limit", {0xA0, 0x01, 0x02}, 3, {0x00, 0x01, 0x00, 0x02}},
      {"back-reference reads its second byte past the limit",
       {0x82, 0x41, 0x42, 0x1B, 0xDF},
       6,
       Alternating(0x41, 0x42, 10)},
      {"limit reached exactly ends the block", {0xC0, 0x05, 0xE0}, 4, {0x05, 0x05}},
  };
  for (const auto& c : cases) {
    const Decoded d = Decode(c.stream, c.n);
    EXPECT_TRUE(d.result.ok) << c.name;
    EXPECT_EQ(Produced(d), c.expected) << c.name;
    EXPECT_EQ(d.output[d.result.produced], kUntouched) << c.name;
  }
}

TEST(DecompressTest, LengthsOfTwoOrLessProduceAndReadNothing) {
  Bytes output(8, kUntouched);
  for (uint16_t n : {0, 1, 2}) {
    // The start lies past the empty image: any read would fail the block.
    const DecompressResult r = Decompress({}, output, 100, n);
    EXPECT_TRUE(r.ok) << n;
    EXPECT_EQ(r.produced, 0u) << n;
  }
  EXPECT_EQ(output, Bytes(8, kUntouched));
}

TEST(DecompressTest, StartIsAnImageOffset) {
  const Bytes image = {0xEE, 0xEE, 0xEE, 0xC1, 0x3C, 0xEE};
  Bytes output(16, kUntouched);
  const DecompressResult r = Decompress(image, output, 3, 4);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.produced, 3u);
  EXPECT_EQ(Bytes(output.begin(), output.begin() + 3), Bytes({0x3C, 0x3C, 0x3C}));
}

TEST(DecompressTest, RawBlockRoundTrips) {
  // The expansion's raw form: N, the raw-copy command, N - 3 raw bytes.
  Bytes raw(1000);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
  const uint16_t n = static_cast<uint16_t>(raw.size() + 3);
  // Sized once and filled in place: growing a three-byte vector by the raw bytes makes GCC 12
  // see a copy past its first buffer that never happens.
  Bytes block(3 + raw.size() + 1);
  block[0] = static_cast<uint8_t>(n & 0xFF);
  block[1] = static_cast<uint8_t>(n >> 8);
  block[2] = 0x80;
  std::copy(raw.begin(), raw.end(), block.begin() + 3);
  block.back() = 0xE5;  // a byte behind the block must not be taken

  Bytes output(0x10000, kUntouched);
  const DecompressResult r = Decompress(block, output, 2, n);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.produced, raw.size());
  EXPECT_EQ(Bytes(output.begin(), output.begin() + raw.size()), raw);
}

TEST(DecompressTest, LongOutputsUseTheWindowResidueRule) {
  // 1000 zero fills of 33 bytes bring the output to 33000 bytes, past the signed 16-bit range.
  Bytes stream(1000, 0xFF);
  stream.insert(stream.end(), {0x82, 0xAA, 0xBB});
  // w = (0 + 199 + 33) mod 1024 = 232 = 33000 mod 1024: the pair just written.
  stream.insert(stream.end(), {0x00, 199});
  const Decoded d = Decode(stream);
  ASSERT_TRUE(d.result.ok);
  ASSERT_EQ(d.result.produced, 33004u);
  EXPECT_EQ(d.output[33002], 0xAA);
  EXPECT_EQ(d.output[33003], 0xBB);
}

struct FailureCase {
  std::string name;
  Bytes image;
  uint32_t start;
  uint16_t n;
  size_t capacity;
  uint32_t producedBeforeFailure;
};

TEST(DecompressTest, RefusesToReadPastTheImageOrWritePastTheOutput) {
  const std::vector<FailureCase> cases = {
      {"literal run cut by the image end", {0x85, 0x01, 0x02}, 0, 10, 64, 2},
      {"raw copy cut by the image end", {0x80, 0x01}, 0, 100, 64, 1},
      {"fill value missing", {0xC3}, 0, 10, 64, 0},
      {"back-reference byte missing", {0xE0, 0x10}, 0, 10, 64, 2},
      {"start past the image", {0x00}, 5, 10, 64, 0},
      {"zero fill larger than the output", {0xFF}, 0, 3, 10, 10},
      {"zero-interleaved run larger than the output", {0xA0, 0x01, 0x02}, 0, 5, 3, 3},
      {"back-reference larger than the output", {0x81, 0x01, 0x7C, 0xE0}, 0, 6, 20, 20},
  };
  for (const auto& c : cases) {
    Bytes output(c.capacity, kUntouched);
    const DecompressResult r = Decompress(c.image, output, c.start, c.n);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.produced, c.producedBeforeFailure) << c.name;
  }
}

// The random streams' numbers: a small linear congruential sequence, reproducible.
class StreamRandom {
 public:
  explicit StreamRandom(uint32_t seed) : state_(seed) {}
  uint32_t operator()() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }

 private:
  uint32_t state_;
};

TEST(DecompressTest, ArbitraryStreamsStayInsideTheirBuffers) {
  // Random streams with random lengths and small outputs: every call must end inside its spans
  // (run under the sanitizers this catches any stray access).
  StreamRandom next(12345);
  for (int round = 0; round < 2000; ++round) {
    Bytes image(next() % 64);
    for (auto& b : image) b = static_cast<uint8_t>(next());
    Bytes output(next() % 128);
    const uint32_t start = next() % 70;
    const uint16_t n = static_cast<uint16_t>(next() % 100);
    const DecompressResult r = Decompress(image, output, start, n);
    EXPECT_LE(r.produced, output.size());
  }
}

// The packed format read one byte at a time, every byte checked: an independent statement of the
// rules, against which the decoder's whole-command steps are compared.
DecompressResult ByteWise(const Bytes& image, Bytes& output, uint32_t start, uint16_t n) {
  const int64_t limit = int64_t{n} - 2;
  if (limit <= 0) return {true, 0};
  size_t in = start;
  size_t out = 0;
  const auto consumed = [&] { return static_cast<int64_t>(in) - start; };
  const auto take = [&](uint8_t& v) {
    if (in >= image.size()) return false;
    v = image[in++];
    return true;
  };
  const auto put = [&](uint8_t v) {
    if (out >= output.size()) return false;
    output[out++] = v;
    return true;
  };
  uint8_t c = 0, v = 0;
  while (consumed() < limit) {
    if (!take(c)) return {false, static_cast<uint32_t>(out)};
    bool ok = true;
    if (c < 0x80) {
      ok = take(v);
      const int64_t w = ((c & 3) * 256 + v + 33) % 1024;
      const int64_t q = static_cast<int64_t>(out & ~size_t{0x3FF}) + w;
      const int64_t p = q < static_cast<int64_t>(out) ? q : q - 1024;
      for (int64_t i = 0; ok && i < (c >> 2) + 2; ++i) ok = put(p + i < 0 ? 0 : output[p + i]);
    } else if (c == 0x80) {
      do {
        ok = take(v) && put(v);
      } while (ok && consumed() < limit);
    } else if (c < 0xA0) {
      for (int i = 0; ok && i < (c & 0x1F); ++i) {
        ok = take(v) && put(v);
        if (consumed() >= limit) break;
      }
    } else {
      const int count = (c & 0x1F) + 2;
      if (c >= 0xC0 && c < 0xE0) ok = take(v);
      for (int i = 0; ok && i < count; ++i) {
        if (c < 0xC0)
          ok = take(v) && put(0) && put(v);
        else
          ok = put(c < 0xE0 ? v : 0);
      }
    }
    if (!ok) return {false, static_cast<uint32_t>(out)};
  }
  return {true, static_cast<uint32_t>(out)};
}

TEST(DecompressTest, AgreesWithAByteWiseReadingWhereverItStops) {
  // Streams of every command with lengths, image ends and output sizes that stop runs anywhere:
  // inside a command, on its last byte, at the limit, past it.
  StreamRandom next(777);
  for (int round = 0; round < 20000; ++round) {
    Bytes image(next() % 400);
    for (auto& b : image) b = static_cast<uint8_t>(next());
    const uint32_t start = image.empty() ? 0 : next() % (image.size() + 2);
    const uint16_t n = static_cast<uint16_t>(next() % 450);
    const size_t capacity = next() % 4 == 0 ? next() % 64 : 2000 + next() % 2000;
    Bytes expected(capacity, kUntouched);
    Bytes output(capacity, kUntouched);
    const DecompressResult want = ByteWise(image, expected, start, n);
    const DecompressResult got = Decompress(image, output, start, n);
    ASSERT_EQ(got.ok, want.ok) << "round " << round;
    ASSERT_EQ(got.produced, want.produced) << "round " << round;
    ASSERT_EQ(output, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace quelm
