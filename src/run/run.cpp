#include "run/run.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>

#include "randomizer/attribute_passes.h"
#include "randomizer/code.h"
#include "randomizer/random_source.h"
#include "randomizer/seed.h"
#include "randomizer/stored_code.h"
#include "rom/acceptance.h"
#include "rom/lorom.h"
#include "run/file_names.h"
#include "stages/stage_passes.h"

namespace quelm {
namespace {

constexpr std::string_view kAppTitle = "QuelmRandomizer";

// One step of the run: a pass and the box that gates it (none for the patches applied always).
struct PassStep {
  PassFunction run;
  Setting gate;
  bool always;
};

// The fixed order of the passes. Every pass draws from the one random source, so this order
// decides which value each location receives; never reorder it.
constexpr std::array<PassStep, 15> kPassOrder{{
    {PlayerHealthPass, kArvekHealth, false},
    {PlayerSpeedPass, kArvekSpeed, false},
    {PlayerGravityPass, kArvekAcceleration, false},
    {WhipDamagePass, kArvekWhipDamage, false},
    {WhipLengthPass, kArvekWhipLength, false},
    {ItemDamagePass, kArvekItemDamage, false},
    {BossBehaviorPass, kBossBehavior, false},
    {BossSpeedPass, kBossSpeed, false},
    {EnemyHealthPass, kEnemyHealth, false},
    {EnemySpeedPass, kEnemySpeed, false},
    {FixedGamePatches, kRandomBehavior, true},  // always, between the enemy and the stage passes
    {CandlesPass, kLevelCandle, false},
    {ItemGfxPass, kLevelItemGfx, false},
    {CrushersPass, kLevelCrushers, false},
    {StageOrderPass, kLevelOrder, false},  // reads the Reverse box itself
}};

// Only "Reverse" has a third state (every stage that can be reversed is); any other non-zero
// state gates its pass like a checked box.
std::string StateWord(size_t setting, uint8_t state) {
  if (state <= 1 || (kSettingsTable[setting].threeState && state == 2)) {
    return std::string(kCheckStateNames[state]);
  }
  return "on (state " + std::to_string(state) + ")";
}

bool FailRun(QuelmCore& core) {
  core.Sink().Show(MessageKind::kInformation, std::string(kAppTitle),
                   std::string(kOpenOrExpandFailedMessage));
  core.Close();
  return false;
}

// The random mode is Dynamic only when the selection names "Dynamic"; a selection outside the
// list names nothing and counts as Static.
bool ReadRandomMode(int randomModeIndex) {
  return randomModeIndex == kDynamicModeIndex;
}

void WriteRunSection(SpoilerReport& report, const RunResult& result, const RunContext& ctx,
                     int randomModeIndex) {
  report.Section("Run");
  report.Line("Seed: " + SeedText(result.seed));
  report.Line("Code: " + result.code);
  report.Line("Difficulty: " + std::string(ctx.DifficultyName()));
  const bool named =
      randomModeIndex >= 0 && static_cast<size_t>(randomModeIndex) < kRandomModeNames.size();
  report.Line("Random mode: " + (named ? std::string(kRandomModeNames[randomModeIndex])
                                       : std::string("none selected, Static used")));
  report.Record(
      "run",
      {{"seed", int64_t{result.seed}},
       {"code", result.code},
       {"difficulty", std::string(ctx.DifficultyName())},
       {"mode",
        std::string(kRandomModeNames[ctx.dynamicMode ? kDynamicModeIndex : kStaticModeIndex])}});
  for (size_t k = 0; k < kSettingCount; ++k) {
    const std::string label = SpoilerLabel(k);
    report.Line(label + ": " + StateWord(k, ctx.checks[k]));
    report.Record("setting", {{"name", label},
                              {"state", int64_t{ctx.checks[k]}},
                              {"stateText", StateWord(k, ctx.checks[k])}});
  }
}

}  // namespace

const char* RunStatusText(RunStatus status) {
  switch (status) {
    case RunStatus::kBusy:
      return "Busy";
    case RunStatus::kReady:
      return "Ready";
    case RunStatus::kError:
      return "Error";
  }
  return "Busy";
}

namespace {
// Identify and expand what the engine holds.
bool PrepareLoadedSource(QuelmCore& core) {
  if (core.Identify() == 0) return FailRun(core);
  if (!core.IsExpanded() && !core.Expand()) return FailRun(core);
  core.LoadStage(
      core.CurrentStage());  // whatever currentStage holds; each pass loads the stages it works on
  return true;
}
}  // namespace

bool PrepareSource(QuelmCore& core, std::span<const uint8_t> fileBytes) {
  core.LoadFromBytes(fileBytes);
  return PrepareLoadedSource(core);
}

bool PrepareSource(QuelmCore& core, std::vector<uint8_t>&& fileBytes) {
  core.LoadFromBytes(std::move(fileBytes));
  return PrepareLoadedSource(core);
}

RunResult RandomizeImage(std::span<const uint8_t> fileBytes, const RunOptions& options,
                         MessageSink& sink, const Clock& clock) {
  QuelmCore core;
  core.SetMessageSink(&sink);
  if (!PrepareSource(core, fileBytes)) return RunResult{};
  return RunPasses(core, options, clock);
}

RunResult RunPasses(QuelmCore& core, const RunOptions& options, const Clock& clock) {
  RunResult result;
  RandomSource rng;
  result.seed = ReadSeed(options.seedText, clock);
  rng.Seed(result.seed);

  SpoilerReport passReport;
  RunContext ctx{core, rng, passReport};
  ctx.checks = options.checks;
  // The difficulty comes from a track bar whose range is 0..3; a stored position outside it is
  // clamped there as the track bar does.
  ctx.difficultyIndex = std::clamp(options.difficultyIndex, 0, kDifficultyCount - 1);
  ctx.dynamicMode = ReadRandomMode(options.randomModeIndex);  // read once, before any pass
  // "Random Function" is read here and has no effect on the image; it only goes into the code.
  [[maybe_unused]] uint8_t randomFunction = ctx.Check(kRandomBehavior);

  for (const PassStep& step : kPassOrder) {
    if (step.always || ctx.Check(step.gate) != 0) step.run(ctx);
  }

  result.code = BuildCode(result.seed, ctx.difficultyIndex, options.randomModeIndex,
                          std::span<const uint8_t, kSettingCount>(ctx.checks));
  const uint32_t codeStart = kCodeTextEnd - static_cast<uint32_t>(result.code.size());
  core.WriteBytes(codeStart,
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(result.code.data()),
                                           result.code.size()));
  core.Write8(kCodeTextEnd, 0);
  result.saveName = RunFileName(result.code, RunFile::kRom);

  // Both checksums include the code text just written.
  const ImageChecksums checksums = core.Checksums();
  result.crc32 = checksums.crc32;
  result.checksum16 = checksums.checksum16;
  result.checksumLine = ChecksumLine(result.checksum16, result.crc32);

  WriteRunSection(result.spoiler, result, ctx, options.randomModeIndex);
  result.spoiler.Append(std::move(passReport));

  result.headerSize = core.HeaderOffset();
  result.file = core.TakeFileBytes();
  result.produced = true;
  result.status = ctx.stageOrderError ? RunStatus::kError : RunStatus::kReady;
  return result;
}

}  // namespace quelm
