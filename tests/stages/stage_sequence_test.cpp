#include "stages/stage_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "randomizer/random_source.h"
#include "stages/stage_lists.h"

namespace quelm {
namespace {

bool In(std::span<const uint16_t> list, uint16_t s) {
  return ContainsStage(list, s);
}

// For many seeds: 0 first, 66 and 67 last, every stage once, 30 and 54 never, and each head
// stage followed by inner stages only and then exactly one tail stage.
TEST(StageSequenceTest, StructureHoldsForManySeeds) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    RandomSource rng;
    rng.Seed(seed * 2654435761u);
    const ChainSequence chains = BuildStageSequence(rng);
    const std::vector<uint16_t> order = JoinChains(chains);
    SCOPED_TRACE(seed);
    ASSERT_EQ(chains.size(), 32u);
    ASSERT_EQ(order.size(), 66u);
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order[order.size() - 2], 66);
    EXPECT_EQ(order.back(), 67);
    EXPECT_TRUE(In(kSingleStages, order[1]) || In(kHeadStages, order[1]));
    EXPECT_EQ(std::set<uint16_t>(order.begin(), order.end()).size(), 66u);
    EXPECT_EQ(std::count(order.begin(), order.end(), 30), 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), 54), 0);

    for (size_t i = 0; i < order.size(); ++i) {
      if (In(kHeadStages, order[i])) {
        size_t j = i + 1;
        while (j < order.size() && In(kInnerStages, order[j])) ++j;
        ASSERT_LT(j, order.size());
        EXPECT_TRUE(In(kTailStages, order[j])) << "head " << order[i] << " ends with " << order[j];
      }
      if (In(kInnerStages, order[i]) || In(kTailStages, order[i])) {
        // Walking back over inner stages reaches the chain's head.
        size_t j = i;
        while (j > 0 && In(kInnerStages, order[j - 1])) --j;
        ASSERT_GT(j, 0u);
        EXPECT_TRUE(In(kHeadStages, order[j - 1])) << "stage " << order[i];
      }
    }
  }
}

// The first draws shuffle the heads and then the tails, and the i-th head keeps the i-th tail
// whatever the later shuffles do; a single stage starts no chain with others.
TEST(StageSequenceTest, HeadsAndTailsArePairedByTheFirstTwoShuffles) {
  for (uint32_t seed : {1u, 7u, 12345u, 0xDEADBEEFu}) {
    RandomSource rng;
    rng.Seed(seed);
    const ChainSequence chains = BuildStageSequence(rng);

    RandomSource mirror;
    mirror.Seed(seed);
    std::vector<uint16_t> heads(kHeadStages.begin(), kHeadStages.end());
    std::vector<uint16_t> tails(kTailStages.begin(), kTailStages.end());
    mirror.Shuffle(heads);
    mirror.Shuffle(tails);
    std::map<uint16_t, uint16_t> tailOf;
    for (size_t i = 0; i < heads.size(); ++i) tailOf[heads[i]] = tails[i];

    size_t headChains = 0;
    for (const StageChain& chain : chains) {
      if (In(kHeadStages, chain.front())) {
        ++headChains;
        EXPECT_EQ(chain.back(), tailOf[chain.front()]) << "seed " << seed;
      } else {
        EXPECT_EQ(chain.size(), chain.front() == 66 ? 2u : 1u);
      }
    }
    EXPECT_EQ(headChains, 13u);
  }
}

// Each inner stage goes in right behind the head of the chain a fresh shuffle of the 13 chains
// puts in front, so a chain holds its inner stages in reverse order of insertion. Replaying the
// draws chain by chain gives the same chains before the singles join.
TEST(StageSequenceTest, InnerStagesFollowTheFrontChainOfEachShuffle) {
  const uint32_t seed = 99;
  RandomSource rng;
  rng.Seed(seed);
  const ChainSequence chains = BuildStageSequence(rng);

  RandomSource mirror;
  mirror.Seed(seed);
  std::vector<uint16_t> heads(kHeadStages.begin(), kHeadStages.end());
  std::vector<uint16_t> tails(kTailStages.begin(), kTailStages.end());
  std::vector<uint16_t> inners(kInnerStages.begin(), kInnerStages.end());
  mirror.Shuffle(heads);
  mirror.Shuffle(tails);
  mirror.Shuffle(inners);
  // Track the chains by head index; a shuffle of indices draws exactly like one of chains.
  std::vector<size_t> position(13);
  for (size_t i = 0; i < 13; ++i) position[i] = i;
  std::map<uint16_t, std::vector<uint16_t>> innerOf;
  for (uint16_t inner : inners) {
    mirror.Shuffle(position);
    auto& list = innerOf[heads[position[0]]];
    list.insert(list.begin(), inner);
  }
  for (const StageChain& chain : chains) {
    if (!In(kHeadStages, chain.front())) continue;
    const std::vector<uint16_t> middle(chain.begin() + 1, chain.end() - 1);
    EXPECT_EQ(middle, innerOf[chain.front()]) << "head " << chain.front();
  }
  // Everything the build drew: 12 + 12 + 19 + 20 x 12 + 29 bounded draws at least.
  EXPECT_GE(rng.ValuesDrawn(), 312u);
}

}  // namespace
}  // namespace quelm
