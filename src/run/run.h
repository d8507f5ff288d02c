#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "randomizer/run_options.h"
#include "randomizer/settings_table.h"
#include "randomizer/spoiler.h"
#include "rom/quelm_core.h"

namespace quelm {

enum class RunStatus { kBusy, kReady, kError };  // texts "Busy", "Ready", "Error"
const char* RunStatusText(RunStatus status);

struct RunResult {
  bool produced = false;  // an image is held in the engine
  RunStatus status = RunStatus::kBusy;
  uint32_t seed = 0;
  std::string code;          // the randomization code (or "invalid")
  std::string checksumLine;  // "Checksum: 3a0 CRC32: ..."
  uint16_t checksum16 = 0;
  uint32_t crc32 = 0;
  std::string saveName;  // RunFileName(code, RunFile::kRom)
  SpoilerReport spoiler;
  std::vector<uint8_t> file;  // the file to save: copier header (if the source had one), image
  uint32_t headerSize = 0;    // that copier header's size: 0 or kCopierHeaderSize

  // The run's image without copier header: what patches and comparisons read.
  std::span<const uint8_t> Image() const {
    return std::span<const uint8_t>(file).subspan(headerSize);
  }
};

// One randomization run on a ROM file's bytes: identifies, expands, seeds, applies the passes in
// their fixed order and writes the code into the image. Failures are shown through `sink` at the
// moment they are detected (and leave `produced` false). Opens no file.
RunResult RandomizeImage(std::span<const uint8_t> fileBytes, const RunOptions& options,
                         MessageSink& sink, const Clock& clock = SystemSecondsSinceEpoch);

// The run's steps from an identified, expanded engine with its first stage loaded: seed, passes,
// code, checksums. `core` is changed in place and gives up its image to result.file.
RunResult RunPasses(QuelmCore& core, const RunOptions& options, const Clock& clock);

// Open on bytes, identify and expand: what every run starts with. Shows "Error opening or
// expanding ROM" through the core's sink and returns false when the file cannot be randomized.
bool PrepareSource(QuelmCore& core, std::span<const uint8_t> fileBytes);
// The same on a buffer the engine takes over (no copy of the file).
bool PrepareSource(QuelmCore& core, std::vector<uint8_t>&& fileBytes);

}  // namespace quelm
