#include "stages/stage_sequence.h"

#include "stages/stage_lists.h"

namespace quelm {

namespace {

template <size_t N>
std::vector<uint16_t> ListCopy(const std::array<uint16_t, N>& list) {
  return std::vector<uint16_t>(list.begin(), list.end());
}

}  // namespace

ChainSequence BuildStageSequence(RandomSource& rng) {
  ChainSequence chains;

  // One chain per head stage, in shuffled order.
  std::vector<uint16_t> heads = ListCopy(kHeadStages);
  rng.Shuffle(heads);
  for (uint16_t head : heads) chains.push_back(StageChain{head});

  // Each chain gets one tail stage.
  std::vector<uint16_t> tails = ListCopy(kTailStages);
  rng.Shuffle(tails);
  for (size_t i = 0; i < chains.size() && i < tails.size(); ++i) chains[i].push_back(tails[i]);

  // Inner stages go right behind the head of whichever chain a fresh shuffle puts in front, so
  // a chain holds its inner stages in the reverse order of their insertion.
  std::vector<uint16_t> inners = ListCopy(kInnerStages);
  rng.Shuffle(inners);
  for (uint16_t inner : inners) {
    rng.Shuffle(chains);
    StageChain& front = chains.front();
    front.insert(front.begin() + 1, inner);
  }

  // Single stages each form a chain of their own, pushed in at the front in list order.
  for (uint16_t single : kSingleStages) chains.insert(chains.begin(), StageChain{single});

  rng.Shuffle(chains);

  chains.insert(chains.begin(), StageChain{kFirstStage});
  chains.push_back(StageChain(kLastStages.begin(), kLastStages.end()));
  return chains;
}

std::vector<uint16_t> JoinChains(const ChainSequence& chains) {
  std::vector<uint16_t> order;
  for (const StageChain& chain : chains) order.insert(order.end(), chain.begin(), chain.end());
  return order;
}

}  // namespace quelm
