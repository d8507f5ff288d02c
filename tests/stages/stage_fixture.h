#pragma once
// Shared fixture of the stage pass tests: a stand-in image in the engine, given the per-stage
// tables the expansion would build (link records with the game's own succession, entrance and
// object parameter records, one layout copy per stage, the subweapon tiles), and a run context.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "../support/quelm_core_access.h"
#include "randomizer/random_source.h"
#include "randomizer/run_context.h"
#include "randomizer/spoiler.h"
#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"
#include "stages/stage_passes.h"
#include "support/random_support.h"

namespace quelm::testing {

constexpr uint32_t kLayoutCopies = 0x200000;    // 8 KB per stage
constexpr uint32_t kSubweaponTiles = 0x300000;  // 64 tiles
constexpr uint32_t kSubweaponTilesSize = 64 * 32;

// The game's own stage succession, as the expansion writes it into the link table.
inline void WriteGameSuccession(QuelmCore& core) {
  for (uint32_t s = 0; s < kMainStageCount; ++s) {
    const uint32_t at = 0x104000 + 16 * s;
    core.Fill(at, 16, 0xFF);
    core.Write8(at, static_cast<uint8_t>(s == 29 || s == 53 ? s + 2 : s + 1));
    core.Write8(at + 1, 0);
    core.Write8(at + 2, static_cast<uint8_t>(s == 0 ? 0xFF : (s == 31 || s == 55 ? s - 2 : s - 1)));
    core.Write8(at + 3, 1);
  }
  core.Write8(0x104000 + 16 * 30 + 2, 28);
  core.Write8(0x104000 + 16 * 30 + 3, 2);
  core.Write8(0x104000 + 16 * 54 + 2, 51);
  core.Write8(0x104000 + 16 * 54 + 3, 2);
}

// Loads the stand-in of `sampleSeed` and gives it the expansion's per-stage tables by hand.
inline void PrepareStandIn(QuelmCore& core, uint32_t sampleSeed) {
  sample::SampleRomOptions options;
  options.seed = sampleSeed;
  core.LoadFromBytes(sample::BuildSampleRom(options));
  ASSERT_EQ(core.Identify(), 1);
  sample::SampleRandom fill(sampleSeed * 7919u + 13u);
  WriteGameSuccession(core);
  for (uint32_t s = 0; s < kMainStageCount; ++s) {
    const uint32_t entrances = 0x138000 + 256 * s;
    core.Fill(entrances, 256, 0xFF);
    const uint32_t records = (s == 28 || s == 51) ? 3 : 2;
    for (uint32_t i = 0; i < 16 * records; ++i) {
      core.Write16(entrances + 2 * i, static_cast<uint16_t>(fill.Next()));
    }
    // Word 0 carries a one-byte value.
    for (uint32_t r = 0; r < records; ++r) core.Write16(entrances + 32 * r, fill.Below(0x80));
    core.Fill(0x130000 + 256 * s, 256, 0xFF);
    const uint32_t layout = kLayoutCopies + 0x2000 * s;
    for (uint32_t i = 0; i < 0x2000; ++i)
      core.Write8(layout + i, static_cast<uint8_t>(fill.Next()));
    QuelmCoreTestAccess::Unpacked(core)[s][0x7E8000] = UnpackedBlock{layout, 0x2000};
  }
  for (uint32_t i = 0; i < kSubweaponTilesSize; ++i) {
    core.Write8(kSubweaponTiles + i, static_cast<uint8_t>(fill.Next()));
  }
  QuelmCoreTestAccess::Unpacked(core)[68][0x6200] =
      UnpackedBlock{kSubweaponTiles, kSubweaponTilesSize};
}

class StagePassTest : public ::testing::Test {
 protected:
  StagePassTest() : ctx{core, rng, spoiler} {}

  void Prepare(uint32_t sampleSeed = 1) { PrepareStandIn(core, sampleSeed); }

  static uint32_t StateAfter(uint32_t seed, uint64_t count) {
    return testing_support::StateAfter(seed, count);
  }
  static uint32_t FindSeed(const std::function<bool(RandomSource&)>& test) {
    return testing_support::FindSeed(test);
  }

  // The objects of a stage as the engine loads them now.
  std::vector<StageObject> ObjectsOf(uint16_t stage) {
    core.LoadStage(stage);
    return {core.Objects().begin(), core.Objects().end()};
  }

  std::vector<uint8_t> Bytes(uint32_t offset, uint32_t size) const {
    std::vector<uint8_t> out(size);
    for (uint32_t i = 0; i < size; ++i) out[i] = core.Read8(offset + i);
    return out;
  }

  QuelmCore core;
  RandomSource rng;
  SpoilerReport spoiler;
  RunContext ctx;
};

}  // namespace quelm::testing
