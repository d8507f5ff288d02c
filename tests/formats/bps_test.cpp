/*
 * Tests the BPS encoder and decoder. Round trips over varied source and target pairs check that
 * each EncodeBps patch applies through ApplyBps and through an independent reference decoder,
 * keeps its metadata and header sizes, and stays within a budget of action bytes. A hand-written
 * patch writer builds malformed patches that the encoder never makes, and ApplyBps must refuse
 * each one with a specific BpsError and an empty output. A last check requires every error code to
 * have its own text.
 */
#include "formats/bps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../support/bytes.h"
#include "formats/reference_bps.h"
#include "formats/stand_in_expansion.h"

namespace quelm {
namespace {

using Bytes = std::vector<uint8_t>;

// Fills from a fixed seed, so every case builds the same bytes on every run.
Bytes Random(size_t n, uint32_t seed) {
  Bytes b(n);
  test::FillPseudoRandom(b.data(), b.size(), seed);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Slice(const Bytes& b, size_t from, size_t n) {
  // There is no bounds check, so callers keep from + n within b; the casts to long are for
  // iterator arithmetic.
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
}

using test::StandInExpansion;

struct RoundTrip {
  std::string name;
  Bytes source, target;
  size_t maxActions;  // bytes of actions: the encoder must find the copies that make so few
};

// The action budgets follow the encoding of numbers. For "identical", a single source read of
// 65536 bytes is the number (65535 << 2) | 0 = 262140, which takes three bytes because it exceeds
// the two-byte limit of 16511, so it fits within 4.
std::vector<RoundTrip> RoundTrips() {
  const Bytes r = Random(65536, 1);
  Bytes oneByte = r;
  oneByte[30000] ^= 0x5A;
  Bytes pattern;
  // This makes 30000 bytes of "abc" with an empty source, so only target copies that overlap their
  // own output can keep the patch within 12 bytes.
  for (int i = 0; i < 10000; ++i) pattern.insert(pattern.end(), {'a', 'b', 'c'});
  // Rows of 64 bytes, each the one above with one byte changed: copies from just behind where the
  // last one ended.
  Bytes rows = Random(64, 8);
  // Each row copies the 64 bytes above it and then flips one byte. Row 1 flips the row's last
  // byte, row 2 the second-to-last, and so on, so the changed position moves one byte left per
  // row.
  for (int row = 1; row < 64; ++row) {
    rows.insert(rows.end(), rows.end() - 64, rows.end());
    rows[rows.size() - 1 - static_cast<size_t>(row % 64)] ^= 0x33;
  }
  const Bytes tiny = Random(60, 5);
  auto [clean, expanded] = StandInExpansion();
  return {
      {"both empty", {}, {}, 0},
      {"empty target", r, {}, 0},
      {"empty source", {}, Random(5000, 2), 5000 + 8},
      {"identical", r, r, 4},
      {"one byte changed", r, oneByte, 10},
      {"block moved", r, Concat({Slice(r, 1000, 64536), Slice(r, 0, 1000)}), 12},
      {"blocks swapped and repeated", r,
       Concat({Slice(r, 40000, 20000), Slice(r, 0, 40000), Slice(r, 40000, 20000)}), 20},
      {"pattern repeated over itself", {}, pattern, 12},
      {"fill", Random(100, 3), Bytes(1 << 20, 0xFF), 12},
      {"target shorter", r, Slice(r, 5000, 100), 8},
      {"source shorter than the searches' windows", tiny,
       Concat({Slice(tiny, 10, 40), Slice(tiny, 0, 60), Slice(tiny, 30, 20)}), 12},
      {"copies from both ends of the source", r,
       Concat({Slice(r, 65536 - 100, 100), Slice(r, 0, 100), Slice(r, 65536 - 40, 40)}), 16},
      // The first row as literals, then a copy and a changed byte per row.
      {"rows that change a little", {}, rows, 65 + 63 * 6},
      {"unrelated bytes", r, Random(20000, 4), 20000 + 16},
      {"stand-in expansion", clean, expanded, 200000},
  };
}

TEST(Bps, RoundTripsThroughOurDecoderAndAnIndependentOne) {
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    // The metadata holds a newline, so the checks below show it is carried byte for byte and not
    // cut at the first line.
    const std::string metadata = "code line\nwritten by a test";
    const Bytes patch = EncodeBps(c.source, c.target, metadata);

    Bytes ours;
    ASSERT_EQ(ApplyBps(c.source, patch, ours), BpsError::kNone);
    EXPECT_TRUE(ours == c.target);

    const auto reference = bps_reference::Apply(c.source, patch);
    ASSERT_TRUE(reference.has_value());
    EXPECT_TRUE(reference->target == c.target);
    EXPECT_EQ(reference->metadata, metadata);

    BpsHeader header;
    ASSERT_EQ(ReadBpsHeader(patch, header), BpsError::kNone);
    EXPECT_EQ(header.metadata, metadata);
    EXPECT_EQ(header.sourceSize, c.source.size());
    EXPECT_EQ(header.targetSize, c.target.size());
    // The footer is three 4-byte CRC32s (source, target, patch), which is why the actions must end
    // exactly 12 bytes before the patch does.
    EXPECT_EQ(header.actionsEnd + 12, patch.size());
    EXPECT_LE(header.actionsEnd - header.actionsBegin, c.maxActions);
  }
}

TEST(Bps, UsesEveryKindOfActionOnTheExpansion) {
  auto [clean, expanded] = StandInExpansion();
  const Bytes patch = EncodeBps(clean, expanded, "");
  const auto applied = bps_reference::Apply(clean, patch);
  ASSERT_TRUE(applied.has_value());
  // The indexes follow the writer below: 0 reads the source in place, 1 takes literals from the
  // patch, 2 copies from the source at an offset, and 3 copies from the target already written.
  for (int action = 0; action < 4; ++action) EXPECT_GT(applied->actions[action], 0u) << action;
  // Most of the 4 MB comes from copies: the literals are a small part of the patch.
  EXPECT_LT(patch.size(), expanded.size() / 20);
}

// --- Refusals --------------------------------------------------------------------------------

// The test's own patch writer, from the format description, for patches the encoder never makes.
class PatchWriter {
 public:
  // Writes the header: the magic "BPS1", then the source size, target size and metadata length as
  // numbers, then the raw metadata bytes.
  PatchWriter(uint64_t sourceSize, uint64_t targetSize, const std::string& metadata = "") {
    bytes_ = {'B', 'P', 'S', '1'};
    Number(sourceSize);
    Number(targetSize);
    Number(metadata.size());
    bytes_.insert(bytes_.end(), metadata.begin(), metadata.end());
  }
  // Writes 7 bits per byte, low bits first, and sets 0x80 on the final byte. Subtracting 1 after
  // each non-final byte gives every value exactly one encoding. For example, 128 becomes 0x00 and
  // then 0x80.
  PatchWriter& Number(uint64_t data) {
    for (;;) {
      const uint8_t x = data & 0x7f;
      data >>= 7;
      if (data == 0) {
        bytes_.push_back(0x80 | x);
        return *this;
      }
      bytes_.push_back(x);
      data -= 1;
    }
  }
  // The action kind sits in the low two bits and length - 1 above it. Action(0, 4) is 3 << 2 = 12,
  // written as the single byte 0x8C.
  PatchWriter& Action(int action, uint64_t length) { return Number((length - 1) << 2 | action); }
  // Stores the magnitude shifted left with the sign in bit 0, so -1 is written as 3 and 3 as 6.
  PatchWriter& Signed(int64_t d) {
    return Number(static_cast<uint64_t>(d < 0 ? -d : d) << 1 | (d < 0 ? 1 : 0));
  }
  PatchWriter& Raw(std::initializer_list<uint8_t> b) {
    bytes_.insert(bytes_.end(), b);
    return *this;
  }
  // Appends the three CRC32s; the target CRC is that of `target`.
  Bytes Finish(const Bytes& source, const Bytes& target) const {
    Bytes out = bytes_;
    auto put = [&out](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(bps_reference::ZlibCrc(source.data(), source.size()));
    put(bps_reference::ZlibCrc(target.data(), target.size()));
    // The patch CRC covers every byte before it, including the source and target CRCs just
    // appended.
    put(bps_reference::ZlibCrc(out.data(), out.size()));
    return out;
  }

 private:
  Bytes bytes_;
};

// Recomputes the trailing patch CRC after an edit, so a case reaches the check it aims at instead
// of stopping at kBadPatchCrc.
Bytes WithPatchCrc(Bytes patch) {
  const uint32_t crc = bps_reference::ZlibCrc(patch.data(), patch.size() - 4);
  for (int i = 0; i < 4; ++i) patch[patch.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return patch;
}

struct Refusal {
  std::string name;
  Bytes source, patch;
  BpsError expected;
};

TEST(Bps, RefusesMalformedPatchesAndWrongSources) {
  const Bytes source = Random(4096, 7);
  Bytes target = Slice(source, 100, 2000);
  target[10] ^= 1;
  const Bytes good = EncodeBps(source, target, "meta");
  Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  Bytes badMagic = good;
  badMagic[3] = '2';
  Bytes otherSource = source;
  otherSource[4000] ^= 1;
  const Bytes four = {1, 2, 3, 4};
  // "BPS1" fills bytes 0–3 and the two sizes of 4 are the single bytes 0x84 at 4 and 5, so byte 6
  // is the metadata length.
  Bytes longMetadata = PatchWriter(4, 4).Action(0, 4).Finish(four, four);
  longMetadata[6] = 0x80 | 100;  // the metadata size: 100 bytes
  longMetadata = WithPatchCrc(longMetadata);

  // The hand-written cases use four-byte images. "number never ends" gives bytes with the end flag
  // unset, and "number too large" gives ten bytes whose value cannot fit in 64 bits.
  const std::vector<Refusal> cases = {
      {"too short", source, Slice(good, 0, 12), BpsError::kTooShort},
      {"bad magic", source, WithPatchCrc(badMagic), BpsError::kBadMagic},
      {"damaged", source, flipped, BpsError::kBadPatchCrc},
      {"truncated", source, Slice(good, 0, good.size() - 1), BpsError::kBadPatchCrc},
      {"wrong source", otherSource, good, BpsError::kWrongSourceCrc},
      {"source of another size", Slice(source, 0, 4095), good, BpsError::kWrongSourceSize},
      {"number never ends", four, PatchWriter(4, 4).Raw({0x00, 0x00, 0x00}).Finish(four, four),
       BpsError::kBadNumber},
      {"number too large", four,
       PatchWriter(4, 4)
           .Raw({0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x80})
           .Finish(four, four),
       BpsError::kBadNumber},
      {"metadata past the end", four, longMetadata, BpsError::kBadMetadata},
      {"target larger than any image", four, PatchWriter(4, uint64_t{1} << 40).Finish(four, four),
       BpsError::kTargetTooLarge},
      {"source read past the source", four,
       PatchWriter(4, 8).Action(0, 8).Finish(four, Bytes(8, 0)), BpsError::kSourceOverrun},
      {"source copy before the source", four,
       PatchWriter(4, 2).Action(2, 2).Signed(-1).Finish(four, Bytes(2, 0)),
       BpsError::kSourceOverrun},
      {"source copy past the source", four,
       PatchWriter(4, 2).Action(2, 2).Signed(3).Finish(four, Bytes(2, 0)),
       BpsError::kSourceOverrun},
      {"target copy of bytes not written", four,
       PatchWriter(4, 4).Action(0, 1).Action(3, 3).Signed(1).Finish(four, four),
       BpsError::kTargetOverrun},
      {"action past the target size", four, PatchWriter(4, 2).Action(0, 4).Finish(four, four),
       BpsError::kTargetOverrun},
      {"literals past the patch", four,
       PatchWriter(4, 4).Action(1, 4).Raw({9, 9}).Finish(four, four), BpsError::kBadNumber},
      {"actions end early", four, PatchWriter(4, 4).Action(0, 3).Finish(four, four),
       BpsError::kTargetShort},
      {"wrong target CRC", four, PatchWriter(4, 4).Action(0, 4).Finish(four, Bytes(4, 0)),
       BpsError::kWrongTargetCrc},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Output starts non-empty, so the check below shows that a refusal clears it rather than
    // merely leaving it untouched.
    Bytes out = {42};
    EXPECT_EQ(ApplyBps(c.source, c.patch, out), c.expected) << BpsErrorText(c.expected);
    EXPECT_TRUE(out.empty());  // nothing comes out of a refused patch
  }
  // The hand-written patches are otherwise well formed: the same writer makes one that applies.
  Bytes out;
  // This is the control: the same writer and CRCs with a valid action apply cleanly, so each
  // refusal above comes from its one defect.
  EXPECT_EQ(ApplyBps(four, PatchWriter(4, 4).Action(0, 4).Finish(four, four), out),
            BpsError::kNone);
  EXPECT_EQ(out, four);
}

TEST(Bps, EveryRefusalHasItsOwnText) {
  std::set<std::string> texts;
  // This assumes the codes run from 0 up to kCount - 1. A shared text would shrink the set below
  // kCount.
  for (int e = 0; e < static_cast<int>(BpsError::kCount); ++e)
    texts.insert(BpsErrorText(static_cast<BpsError>(e)));
  EXPECT_EQ(texts.size(), static_cast<size_t>(BpsError::kCount));
}

}  // namespace
}  // namespace quelm
