#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "rom/quelm_core.h"
#include "sample_rom/sample_rom.h"

namespace quelm::test {

// The clean stand-in image and what the expansion makes of it: the pair every patch of a run
// resembles (blocks moved, packed blocks unpacked, fill).
inline std::pair<std::vector<uint8_t>, std::vector<uint8_t>> StandInExpansion() {
  sample::SampleRomOptions options;
  options.seed = 5;
  const std::vector<uint8_t> clean = sample::BuildSampleRom(options);
  QuelmCore core;
  core.LoadFromBytes(clean);
  core.Identify();
  EXPECT_TRUE(core.Expand());
  const auto image = core.Image();
  return {clean, std::vector<uint8_t>(image.begin(), image.end())};
}

}  // namespace quelm::test
