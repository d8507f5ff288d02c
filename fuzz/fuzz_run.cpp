// The whole path of a randomization on a damaged stand-in image, on bytes in memory: Identify,
// Expand and a run with every option on. Input: a control byte (generator seed, random mode,
// Reverse state, copier header), then a patch list (fuzz_support.h) applied to the stand-in image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "rom/quelm_core.h"
#include "run/run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  std::vector<uint8_t> image = quelm::fuzz::StandInImage(control & 3);
  quelm::fuzz::ApplyPatches(image, {data + 1, size - 1});
  if (control & 0x20) image.insert(image.begin(), 512, 0);

  quelm::RunOptions options = quelm::DefaultRunOptions();
  options.seedText = "1a2b3c4d";
  options.randomModeIndex = (control >> 2) & 1;
  options.difficultyIndex = (control >> 6) & 3;
  options.checks.fill(1);
  options.checks[quelm::kLevelReverse] = static_cast<uint8_t>(((control >> 3) & 3) % 3);
  // The run's own steps, so that the engine's count of dropped writes can be checked afterwards.
  quelm::QuelmCore core;
  if (quelm::PrepareSource(core, image)) {
    if (core.ImageSize() != quelm::kExpandedImageSize) std::abort();
    const size_t header = core.HeaderOffset();
    const quelm::RunResult result = quelm::RunPasses(core, options, [] { return uint64_t{1}; });
    if (result.file.size() != header + quelm::kExpandedImageSize) std::abort();
  }
  if (core.OutOfRangeWrites() != 0) std::abort();
  return 0;
}
