#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/quelm_core_access.h"
#include "randomizer/spoiler_records.h"
#include "stage_fixture.h"
#include "stages/stage_links.h"
#include "stages/stage_lists.h"

namespace quelm::testing {
namespace {

struct Exit {
  uint8_t target, entrance;
  bool operator==(const Exit&) const = default;
};

class StageOrderTest : public StagePassTest {
 protected:
  Exit ExitOf(uint16_t stage, uint32_t exit) const {
    const uint32_t at = 0x104000 + 16 * stage + 2 * exit;
    return {core.Read8(at), core.Read8(at + 1)};
  }
  // The stages as the links lead from stage 0 through the exits a played-forward stage takes.
  std::vector<uint16_t> FollowForward(const std::vector<uint16_t>& reversed) const {
    std::vector<uint16_t> order{0};
    while (order.size() < 80) {
      const uint16_t cur = order.back();
      const Exit e = ExitOf(cur, ContainsStage(reversed, cur) ? 1 : 0);
      if (e.target >= 68) break;
      order.push_back(e.target);
    }
    return order;
  }
};

// Without Reverse, every byte the pass changes is named by a record: each exit it linked (whose
// record reads what the image holds) and both stage index tables, marked fixed.
TEST_F(StageOrderTest, EveryChangedByteIsInTheReport) {
  for (uint32_t seed : {5u, 2024u}) {
    SCOPED_TRACE(seed);
    Prepare(3);
    // The index tables hold something else first, so that their rewrite shows.
    core.Fill(0xB395, 68, 0xEE);
    core.Fill(0xFBAC, 68, 0xEE);
    ctx.checks[kLevelReverse] = 0;
    spoiler = SpoilerReport();
    const std::vector<uint8_t> before = Bytes(0, 0x400000);
    rng.Seed(seed);
    StageOrderPass(ctx);
    const std::vector<uint8_t> after = Bytes(0, 0x400000);
    const std::set<uint32_t> recorded = RecordedBytes(spoiler);
    size_t changed = 0;
    for (uint32_t offset = 0; offset < before.size(); ++offset) {
      if (before[offset] == after[offset]) continue;
      ++changed;
      EXPECT_TRUE(recorded.count(offset)) << "offset 0x" << std::hex << offset;
    }
    EXPECT_GT(changed, 2u * 68u);
    size_t exits = 0, fixedTables = 0;
    for (const SpoilerRecord& r : spoiler.Records()) {
      if (r.kind == "stageExit") {
        ++exits;
        const uint32_t at =
            LoRomToOffset(SnesAddress(static_cast<uint32_t>(IntField(r, "address").value())));
        EXPECT_EQ(core.Read8(at), IntField(r, "target"));
        EXPECT_EQ(core.Read8(at + 1), IntField(r, "entrance"));
      }
      if (r.kind == "patch" && IsFixed(r)) ++fixedTables;
    }
    EXPECT_EQ(exits, 2u * 65u);
    EXPECT_EQ(fixedTables, 2u);
  }
}

// With every stage reversed, the game code the edits of stages 21, 22 and 57 write is in the
// report as fixed rows, byte for byte as the image holds them.
TEST_F(StageOrderTest, ReversalCodeIsInTheReport) {
  Prepare(3);
  ctx.checks[kLevelReverse] = 2;
  rng.Seed(11);
  StageOrderPass(ctx);
  size_t rows = 0;
  for (const SpoilerRecord& r : spoiler.Records()) {
    const std::optional<int64_t> address = IntField(r, "address");
    const bool indexTable = address == 0x81B395 || address == 0x81FBAC;
    if (r.kind != "patch" || !address || indexTable) continue;
    ++rows;
    EXPECT_TRUE(IsFixed(r));
    const uint32_t at = LoRomToOffset(SnesAddress(static_cast<uint32_t>(*address)));
    std::string bytes;
    for (int64_t i = 0; i < IntField(r, "length").value(); ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%s%02X", i ? " " : "",
                    core.Read8(at + static_cast<uint32_t>(i)));
      bytes += hex;
    }
    std::string reported;
    for (const SpoilerField& f : r.fields)
      if (f.key == "bytes") reported = std::get<std::string>(f.value);
    EXPECT_EQ(reported, bytes) << "at $" << std::hex << *address;
  }
  EXPECT_EQ(rows, 12u + 4u + 4u);
}

// Reverse unchecked: forward through exit 0 at entrance 0, backward through exit 1 at
// entrance 1; 67 still leads to 68 and the links of 30 and 54 and stage 0's exit 1 stay.
TEST_F(StageOrderTest, LinksWithoutReversal) {
  Prepare(3);
  const std::vector<uint8_t> before30 = Bytes(0x104000 + 16 * 30, 16);
  const std::vector<uint8_t> before54 = Bytes(0x104000 + 16 * 54, 16);
  const Exit stage0Back = ExitOf(0, 1);
  ctx.checks[kLevelReverse] = 0;
  rng.Seed(2024);
  StageOrderPass(ctx);

  EXPECT_FALSE(ctx.stageOrderError);
  const std::vector<uint16_t> order = FollowForward({});
  ASSERT_EQ(order.size(), 66u);
  EXPECT_EQ(order.back(), 67);
  EXPECT_EQ(ExitOf(67, 0), (Exit{68, 0}));
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(ExitOf(order[i], 0), (Exit{static_cast<uint8_t>(order[i + 1]), 0}));
    EXPECT_EQ(ExitOf(order[i + 1], 1), (Exit{static_cast<uint8_t>(order[i]), 1}));
  }
  EXPECT_EQ(ExitOf(0, 1), stage0Back);
  EXPECT_EQ(Bytes(0x104000 + 16 * 30, 16), before30);
  EXPECT_EQ(Bytes(0x104000 + 16 * 54, 16), before54);
  // Both stage index tables read 0, 1, ..., 66, 66.
  for (uint32_t table : {0xB395u, 0xFBACu}) {
    for (uint32_t n = 0; n < 68; ++n) {
      EXPECT_EQ(core.Read8(table + n), n == 67 ? 66 : n) << std::hex << table << " " << n;
    }
  }
}

// Reverse indeterminate: all 26 stages reversed, 21 linked as played forward. A reversed stage
// leaves forward through exit 1 and is entered at entrance 1 from its predecessor.
TEST_F(StageOrderTest, ReversedStagesSwapTheirExits) {
  Prepare(5);
  ctx.checks[kLevelReverse] = 2;
  rng.Seed(77);
  StageOrderPass(ctx);
  EXPECT_FALSE(ctx.stageOrderError);

  std::vector<uint16_t> reversed(kReversibleStages.begin(), kReversibleStages.end());
  reversed.erase(std::find(reversed.begin(), reversed.end(), 21));
  const std::vector<uint16_t> order = FollowForward(reversed);
  ASSERT_EQ(order.size(), 66u);
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    const uint16_t a = order[i], b = order[i + 1];
    const bool ra = ContainsStage(reversed, a), rb = ContainsStage(reversed, b);
    EXPECT_EQ(ExitOf(a, ra ? 1 : 0), (Exit{static_cast<uint8_t>(b), static_cast<uint8_t>(rb)}));
    EXPECT_EQ(ExitOf(b, rb ? 0 : 1), (Exit{static_cast<uint8_t>(a), static_cast<uint8_t>(!ra)}));
  }
  // Stage 21 is entered at its start and left through exit 0.
  const auto at21 = std::find(order.begin(), order.end(), 21);
  ASSERT_NE(at21, order.end());
  EXPECT_EQ(ExitOf(*(at21 - 1), ContainsStage(reversed, *(at21 - 1)) ? 1 : 0).entrance, 0);
  EXPECT_EQ(ExitOf(21, 0).target, *(at21 + 1));
}

TEST_F(StageOrderTest, OrderAndReversalDrawTheSameForTheSameSeed) {
  Prepare(8);
  ctx.checks[kLevelReverse] = 1;
  rng.Seed(4242);
  StageOrderPass(ctx);
  const std::vector<uint8_t> first(core.Image().begin(), core.Image().end());
  const uint32_t state = rng.State();

  QuelmCore other;
  RandomSource otherRng;
  SpoilerReport otherSpoiler;
  RunContext otherCtx{other, otherRng, otherSpoiler};
  PrepareStandIn(other, 8);
  otherCtx.checks[kLevelReverse] = 1;
  otherRng.Seed(4242);
  StageOrderPass(otherCtx);
  EXPECT_EQ(otherRng.State(), state);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), other.Image().begin(), other.Image().end()));
}

// The walk follows the image: a prepared image passes, and a stage 67 that does not lead off
// the end runs the walk into stages already visited.
TEST_F(StageOrderTest, WalkCatchesBrokenLinks) {
  Prepare(2);
  ctx.checks[kLevelReverse] = 1;
  rng.Seed(31337);
  StageOrderPass(ctx);
  ASSERT_FALSE(ctx.stageOrderError);

  struct Case {
    const char* what;
    std::function<void(QuelmCore&)> damage;
    std::vector<uint16_t> reversed;
  };
  const std::vector<Case> cases{
      {"67 leads back to 0", [](QuelmCore& c) { c.Write8(0x104000 + 16 * 67, 0); }, {}},
      {"67 leads to 66", [](QuelmCore& c) { c.Write8(0x104000 + 16 * 67, 66); }, {}},
      {"a stage leads off the end early", [](QuelmCore& c) { c.Write8(0x104000, 0x44); }, {}},
      {"a non-reversible stage counted as reversed", [](QuelmCore&) {}, {0}},
  };
  for (const Case& c : cases) {
    QuelmCore copy;
    copy.LoadFromBytes(core.Image());
    ASSERT_EQ(copy.Identify(), 1);
    // Links written without reversal: the walk alone decides.
    copy.Fill(0x104000, 16 * 68, 0xFF);
    WriteGameSuccession(copy);
    ASSERT_TRUE(WalkStageLinks(copy, {}).consistent);
    c.damage(copy);
    EXPECT_FALSE(WalkStageLinks(copy, c.reversed).consistent) << c.what;
  }
}

TEST_F(StageOrderTest, WalkOfTheGameSuccessionVisits66Stages) {
  Prepare(1);
  const StageWalkResult walk = WalkStageLinks(core, {});
  EXPECT_TRUE(walk.consistent);
  EXPECT_EQ(walk.steps, 66u);
  EXPECT_EQ(walk.endStage, 68u);
}

// A single stage entered from behind must be a reversed, reversible one.
TEST_F(StageOrderTest, WalkRefusesASingleStageEnteredAtItsEnd) {
  Prepare(1);
  core.Write8(0x104000 + 1, 1);  // 0 -> 1 at entrance 1; stage 1 is single and not reversible
  EXPECT_FALSE(WalkStageLinks(core, {}).consistent);
}

TEST_F(StageOrderTest, JapaneseEditionResetsItsOwnFirstIndexTable) {
  Prepare(1);
  QuelmCoreTestAccess::IsJapanese(core) = 1;
  core.Fill(0xB369, 68, 0xEE);
  ResetStageIndexTables(core);
  EXPECT_EQ(core.Read8(0xB369 + 67), 66);
  EXPECT_EQ(core.Read8(0xB369 + 5), 5);
}

}  // namespace
}  // namespace quelm::testing
