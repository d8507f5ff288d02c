#include "formats/bps_base.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../support/bytes.h"
#include "formats/bps.h"
#include "formats/bps_actions.h"
#include "formats/reference_bps.h"
#include "formats/stand_in_expansion.h"
#include "platform/crc32.h"

namespace quelm {
namespace {

using Bytes = std::vector<uint8_t>;

struct Expansion {
  Bytes clean, expanded;
  BpsBase base;
  Expansion(std::pair<Bytes, Bytes> pair)
      : clean(std::move(pair.first)), expanded(std::move(pair.second)), base(clean, expanded) {}
};

// Built once: the thorough encoding of 4 MB is the slow part.
const Expansion& Shared() {
  static const Expansion expansion(test::StandInExpansion());
  return expansion;
}

void Fill(Bytes& b, size_t at, size_t n, uint32_t seed) {
  test::FillPseudoRandom(b.data() + at, n, seed);
}

struct Changed {
  std::string name;
  Bytes target;
  size_t maxExtra;  // bytes the patch may have beyond the base's own patch
};

// Runs of the same source differ from the expansion in a few places: values written over, tables
// rewritten, blocks taken from elsewhere.
std::vector<Changed> ChangedTargets(const Expansion& e) {
  const Bytes& x = e.expanded;
  std::vector<Changed> cases;
  cases.push_back({"the base itself", x, 0});
  Bytes one = x;
  one[0x123456] ^= 0xA5;
  cases.push_back({"one byte", one, 16});
  Bytes ends = x;
  ends.front() ^= 1;
  ends.back() ^= 1;
  cases.push_back({"first and last byte", ends, 24});
  // Every 4099 bytes: lands in copies of every kind, and in bytes later copies read.
  Bytes scattered = x;
  for (size_t at = 17; at + 3 < scattered.size(); at += 4099) Fill(scattered, at, 3, uint32_t(at));
  cases.push_back({"three bytes every 4099", scattered, 1023 * 12});
  Bytes block = x;
  Fill(block, 0x200000, 3000, 9);
  cases.push_back({"a block of new bytes", block, 3000 + 32});
  // A block the source holds elsewhere: found there instead of written as literals.
  Bytes moved = x;
  std::copy(e.clean.begin() + 0x8000, e.clean.begin() + 0x8000 + 2000, moved.begin() + 0x300100);
  cases.push_back({"a block from elsewhere in the source", moved, 48});
  return cases;
}

TEST(BpsBase, PatchesOfTargetsNearTheBaseApplyEverywhereAndStaySmall) {
  const Expansion& e = Shared();
  const Bytes basePatch = EncodeBps(e.clean, e.expanded, "m");
  for (const Changed& c : ChangedTargets(e)) {
    SCOPED_TRACE(c.name);
    const Bytes patch = e.base.Encode(c.target, "m");
    Bytes ours;
    ASSERT_EQ(ApplyBps(e.clean, patch, ours), BpsError::kNone);
    EXPECT_TRUE(ours == c.target);
    const auto reference = bps_reference::Apply(e.clean, patch);
    ASSERT_TRUE(reference.has_value());
    EXPECT_TRUE(reference->target == c.target);
    EXPECT_LE(patch.size(), basePatch.size() + c.maxExtra);
  }
}

TEST(BpsBase, UnchangedTargetGivesTheThoroughEncodersPatch) {
  const Expansion& e = Shared();
  EXPECT_TRUE(e.base.Encode(e.expanded, "code\n") == EncodeBps(e.clean, e.expanded, "code\n"));
}

TEST(BpsBase, TargetOfAnotherSizeIsEncodedWhole) {
  const Expansion& e = Shared();
  const Bytes shorter(e.expanded.begin(), e.expanded.end() - 4096);
  const Bytes patch = e.base.Encode(shorter, "");
  EXPECT_TRUE(patch == EncodeBps(e.clean, shorter, ""));
  Bytes ours;
  ASSERT_EQ(ApplyBps(e.clean, patch, ours), BpsError::kNone);
  EXPECT_TRUE(ours == shorter);
}

TEST(BpsBase, ThreadsShareOneBase) {
  const Expansion& e = Shared();
  const std::vector<Changed> cases = ChangedTargets(e);
  std::vector<Bytes> alone;
  for (const Changed& c : cases) alone.push_back(e.base.Encode(c.target, ""));
  std::vector<Bytes> together(cases.size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = t; i < cases.size(); i += 2) together[i] = e.base.Encode(cases[i].target, "");
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(together[i] == alone[i]) << cases[i].name;
}

}  // namespace
}  // namespace quelm
