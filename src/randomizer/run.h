#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "randomizer/settings_table.h"
#include "randomizer/spoiler.h"
#include "rom/quelm_core.h"

namespace quelm {

// The inputs of one randomization, gathered by a front end from its form or flags.
struct RunOptions {
  std::string romPath;
  std::string seedText;                         // empty or not acceptable: the clock gives the seed
  int difficultyIndex = 1;                      // 0..3
  int randomModeIndex = 0;                      // 0 Dynamic, 1 Static
  std::array<uint8_t, kSettingCount> checks{};  // settings-table order; 0, 1, 2
};

// First-start defaults of the form.
RunOptions DefaultRunOptions();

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
  std::string saveName;  // code + ".smc"
  SpoilerReport spoiler;
};

// One randomization run: re-reads options.romPath into `core`, identifies, expands, seeds,
// applies the passes in their fixed order and writes the code into the image. Failures are shown
// through core.Sink() at the moment they are detected. The image stays in `core` for saving.
RunResult Randomize(QuelmCore& core, const RunOptions& options,
                    const Clock& clock = SystemSecondsSinceEpoch);

}  // namespace quelm
