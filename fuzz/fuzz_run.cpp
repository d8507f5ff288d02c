// A randomization on a damaged image of an earlier generation's expansion: the engine identifies
// it, rebuilds its tables from the damaged bytes instead of expanding again, and runs every pass.
// The expansion itself is made once per process and the image's buffer is handed from one input
// to the next, so an input costs one run and no fresh 4 MB of memory.
// Input: a control byte (generator seed, random mode, Reverse state, copier header), then a patch
// list (fuzz_support.h) applied to the expanded stand-in image.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/crc32.h"
#include "randomizer/stored_code.h"
#include "rom/quelm_core.h"
#include "run/run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  quelm::fuzz::DamagedImage& damaged = quelm::fuzz::DamagedExpandedImage(control & 3);
  damaged.Mend();
  damaged.Patch({data + 1, size - 1});
  const std::span<const uint8_t> damagedFile = damaged.File(control & 0x20);
  static std::vector<uint8_t> file;
  file.assign(damagedFile.begin(), damagedFile.end());

  quelm::RunOptions options = quelm::DefaultRunOptions();
  options.seedText = "1a2b3c4d";
  options.randomModeIndex = (control >> 2) & 1;
  options.difficultyIndex = (control >> 6) & 3;
  options.checks.fill(1);
  options.checks[quelm::kLevelReverse] = static_cast<uint8_t>(((control >> 3) & 3) % 3);
  // The run's own steps, so that the engine's count of dropped writes can be checked afterwards.
  quelm::QuelmCore core;
  if (quelm::PrepareSource(core, std::move(file))) {
    if (core.ImageSize() != quelm::kExpandedImageSize) std::abort();
    const size_t header = core.HeaderOffset();
    quelm::RunResult result = quelm::RunPasses(core, options, [] { return uint64_t{1}; });
    if (result.file.size() != header + quelm::kExpandedImageSize) std::abort();
    // The code the run printed is the one stored in its image, and the checksums it printed
    // (kept block by block while the passes wrote) are the image's own.
    const auto stored = quelm::ReadStoredCode(result.Image());
    if (!stored || stored->text != result.code || !stored->reproducible) std::abort();
    if (result.crc32 != quelm::Crc32Update(0, result.Image())) std::abort();
    file = std::move(result.file);
  }
  if (core.OutOfRangeWrites() != 0) std::abort();
  return 0;
}
