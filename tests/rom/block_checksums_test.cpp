// The kept block checksums against a pass over every byte: whatever door a write goes through,
// the checksum line must not change.
#include "rom/block_checksums.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rom/quelm_core.h"

namespace quelm {
namespace {

// Fills the bytes from a 32-bit xorshift started at the seed. A seed of 0 would give all zeros,
// and every caller passes a nonzero seed.
std::vector<uint8_t> Varied(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

// The figures by the plain definition: zlib's CRC and a byte loop that skips the header area.
ImageChecksums Reference(std::span<const uint8_t> image) {
  // The 16-bit sum skips offsets 0x7FB0 to 0x7FDF inclusive, 48 bytes, and truncates to 16 bits.
  // The CRC is zlib's, started from 0.
  uint32_t sum = 0;
  for (size_t i = 0; i < image.size(); ++i) {
    if (i < 0x7FB0 || i > 0x7FDF) sum += image[i];
  }
  return {static_cast<uint16_t>(sum),
          static_cast<uint32_t>(crc32(0, image.data(), static_cast<uInt>(image.size())))};
}

// Checks the combined result and the two single getters against the byte-loop reference.
void ExpectReference(const QuelmCore& core, const std::string& what) {
  const ImageChecksums expected = Reference(core.Image());
  const ImageChecksums got = core.Checksums();
  EXPECT_EQ(got.crc32, expected.crc32) << what;
  EXPECT_EQ(got.checksum16, expected.checksum16) << what;
  EXPECT_EQ(core.Crc32(), expected.crc32) << what;
  EXPECT_EQ(core.Checksum16(), expected.checksum16) << what;
}

TEST(BlockChecksums, SizesAroundBlocksAndTheHeaderArea) {
  // The sizes sit on either side of 1024 and 0x8000, include 0, and include 0x7FC0, which ends
  // inside the skipped header area.
  for (size_t size : {size_t{0}, size_t{5}, size_t{1023}, size_t{1024}, size_t{1025},
                      size_t{0x7FC0}, size_t{0x8000}, size_t{0x8001}, size_t{0x100000 + 37}}) {
    const std::vector<uint8_t> image = Varied(size, static_cast<uint32_t>(size) + 1);
    BlockChecksums cache;
    cache.Reset(0x400000);
    const ImageChecksums expected = Reference(image);
    // No figures are kept yet, so Compute reads every byte.
    const ImageChecksums unknown = cache.Compute(image);
    EXPECT_EQ(unknown.crc32, expected.crc32) << size;
    EXPECT_EQ(unknown.checksum16, expected.checksum16) << size;
    // Once kept, every block is joined from its figures instead of read.
    const ImageChecksums first = cache.Update(image);
    const ImageChecksums kept = cache.Compute(image);
    EXPECT_EQ(first.crc32, expected.crc32) << size;
    EXPECT_EQ(kept.crc32, expected.crc32) << size;
    EXPECT_EQ(kept.checksum16, expected.checksum16) << size;
  }
}

TEST(BlockChecksums, KeptFiguresFollowEveryWriteDoor) {
  std::vector<uint8_t> file = Varied(0x400000, 99);
  // The bytes FF FF 00 00 form a checksum pair that lets the core see no copier header.
  file[0x7FDC] = 0xFF;  // a valid checksum pair: no copier header
  file[0x7FDD] = 0xFF;
  file[0x7FDE] = 0;
  file[0x7FDF] = 0;
  QuelmCore core;
  core.LoadFromBytes(file);
  ASSERT_EQ(core.HeaderOffset(), 0);
  // From here on, the core keeps figures that every door below must keep current.
  core.KeepBlockChecksums();
  ExpectReference(core, "kept");

  struct Door {
    std::string name;
    std::function<void(QuelmCore&)> write;
  };
  const uint8_t run[] = {1, 2, 3, 4, 5, 6, 7};
  // Each door writes a different shape: one byte, a word across 0x400, three bytes ending the
  // image, runs over block ends, partial and whole-block fills, a move, and one byte at 0x400000,
  // the image size itself.
  const std::vector<Door> doors = {
      {"Write8", [](QuelmCore& c) { c.Write8(0x12345, 0x5A); }},
      {"Write8 in the header area", [](QuelmCore& c) { c.Write8(0x7FC5, 0x11); }},
      {"Write16 across a block end", [](QuelmCore& c) { c.Write16(0x3FF, 0xBEEF); }},
      {"Write24 at the image end", [](QuelmCore& c) { c.Write24(0x3FFFFD, 0xABCDEF); }},
      {"WriteBytes across a block end", [&run](QuelmCore& c) { c.WriteBytes(0x7FE, run); }},
      {"Fill of parts of two blocks", [](QuelmCore& c) { c.Fill(0x20010, 0x500, 0x33); }},
      {"Fill of whole blocks", [](QuelmCore& c) { c.Fill(0x100000, 0x300000, 0xFF); }},
      {"Fill of whole blocks with the header area",
       [](QuelmCore& c) { c.Fill(0x6000, 0x4000, 0x80); }},
      {"Write8 into a filled block", [](QuelmCore& c) { c.Write8(0x200400, 0); }},
      {"MoveBytes", [](QuelmCore& c) { c.MoveBytes(0x50000, 0x1000, 0x2345); }},
      {"a write outside the image", [](QuelmCore& c) { c.Write8(0x400000, 1); }},
  };
  // The doors' writes pile up in the same core. The figures are kept again after each door, so the
  // next door starts from the state the last one left.
  for (const Door& door : doors) {
    door.write(core);
    ExpectReference(core, door.name);
    // A copy carries the kept figures and then follows its own writes only.
    QuelmCore copy(core);
    // Adding 1 to the byte ensures the copy really changes.
    copy.Write8(0x333333, static_cast<uint8_t>(copy.Read8(0x333333) + 1));
    ExpectReference(copy, door.name + ", then a write to a copy");
    ExpectReference(core, door.name + ", the original after the copy's write");
    core.KeepBlockChecksums();
  }
}

TEST(BlockChecksums, AnotherImageForgetsTheKeptFigures) {
  QuelmCore core;
  core.LoadFromBytes(Varied(0x100000, 5));
  core.KeepBlockChecksums();
  const std::vector<uint8_t> other = Varied(0x100000, 6);
  // Loading a second image must drop the first image's kept figures, or the checksums would still
  // describe the first image.
  core.LoadFromBytes(other);
  ExpectReference(core, "second image");
}

}  // namespace
}  // namespace quelm
