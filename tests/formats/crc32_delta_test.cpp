/*
 * Checks that Crc32Delta, started from the CRC32 of an unchanged message and its size, then given
 * each changed range as the XOR of the old and new bytes, ends with the CRC32 of the changed
 * message. The cases cover no change, the first byte, the last byte, the whole message, scattered
 * ranges and ranges in a 4 MiB message.
 */
#include "formats/crc32_delta.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/bytes.h"
#include "platform/crc32.h"

namespace quelm::bps_internal {
namespace {

// Changes as (offset, length) in a message of `size` bytes.
struct Case {
  size_t size;
  std::vector<std::pair<size_t, size_t>> changes;
};

TEST(Crc32Delta, EqualsTheCrcOfTheChangedMessage) {
  const std::vector<Case> cases = {
      {1000, {}},
      {1000, {{0, 1}}},
      {1000, {{999, 1}}},
      {1000, {{0, 1000}}},
      {70000, {{3, 5}, {256, 256}, {40000, 17}, {69990, 10}}},
      {1 << 22, {{0x123456, 256}, {(1 << 22) - 256, 256}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> before(c.size), after;
    test::FillPseudoRandom(before.data(), before.size(), 99);
    after = before;
    Crc32Delta delta(Crc32Update(0, before), c.size);
    for (const auto& [offset, length] : c.changes) {
      std::vector<uint8_t> difference(length);
      for (size_t i = 0; i < length; ++i) {
        // Adding 1 to 7 to a byte, modulo 256, always changes it, so every byte in a range gives a
        // nonzero difference.
        after[offset + i] = static_cast<uint8_t>(before[offset + i] + 1 + i % 7);
        difference[i] = before[offset + i] ^ after[offset + i];
      }
      delta.Add(offset, difference);
    }
    EXPECT_EQ(delta.Crc(), Crc32Update(0, after)) << c.size << " bytes, " << c.changes.size();
  }
}

}  // namespace
}  // namespace quelm::bps_internal
