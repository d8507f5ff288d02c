/*
 * Holds the helpers the attribute passes share: the per-difficulty column, 16-bit scaling with
 * truncation, word writes at SNES addresses with spoiler records, and a two-block repair of stage
 * 23's floor. Writes go through QuelmCore by image offset, converted from LoRom addresses. Each
 * recorded change reads the old word first, then writes, then records old and new, so the spoiler
 * shows what the write replaced. FixStage23Floor loads the stage before it looks up the layout
 * copy for the current stage.
 */
#include "randomizer/attribute_common.h"

#include <cstdio>
#include <optional>

#include "randomizer/settings_table.h"
#include "randomizer/spoiler_writes.h"

namespace quelm::attr {

int DifficultyColumn(std::string_view name) {
  // The last name is never compared: any name beyond the first three takes the last column.
  for (int column = 0; column + 1 < kDifficultyCount; ++column) {
    if (name == kDifficultyNames[column]) return column;
  }
  // A name that matches none of the compared ones, including an empty name, falls through to the
  // last column.
  return kDifficultyCount - 1;
}

uint16_t ScaleUnsignedWord(uint16_t w, double f) {
  // Truncates toward zero, for example ScaleUnsignedWord(100, 1.274) gives 127.4 and then 127.
  const double product = f * static_cast<double>(w);
  // Products here stay far inside int64_t; converting through it avoids the undefined
  // conversion of an out-of-range double straight to a 16-bit type.
  return static_cast<uint16_t>(static_cast<int64_t>(product));
}

uint16_t ScaleSignedWordSingle(uint16_t w, float k) {
  // The word is read as signed first: 0xFFF6 (-10) times 1.5 gives -15, stored as 0xFFF1.
  const float product = k * static_cast<float>(static_cast<int16_t>(w));
  return static_cast<uint16_t>(static_cast<int64_t>(product));
}

namespace {

// Where SetLayoutBlock puts block (0, row) of screen (6, 2) of the current stage, for the report:
// the stage's layout copy kept by the expansion, screens row by row, 8 x 8 words each.
std::optional<uint32_t> FloorBlockOffset(const QuelmCore& core, int32_t row) {
  const auto stage = core.UnpackedBlocks().find(core.CurrentStage());
  if (stage == core.UnpackedBlocks().end()) return std::nullopt;
  // Layout copies are keyed by WRAM address: the layout sits at 0x7E4000 plus the core's layout
  // offset.
  const auto block = stage->second.find(0x7E4000u + core.LayoutWramOffset());
  if (block == stage->second.end()) return std::nullopt;
  // Screens are stored row by row, so screen (6, 2) has index 2 * width + 6; a width of 10 gives
  // screen 26.
  const int64_t screen = int64_t{2} * core.StageWidth() + 6;
  // Each screen is 8 rows of 8 two-byte words. Screen 26, row 1 is word (26 * 8 + 1) * 8 = 1672,
  // which is 3344 bytes past the copy's start.
  const int64_t at = int64_t{block->second.offset} + 2 * ((screen * 8 + row) * 8);
  // Both bytes of the word must lie inside the image before the caller reads them.
  if (!core.InImage(static_cast<uint64_t>(at), 2)) return std::nullopt;
  return static_cast<uint32_t>(at);
}

}  // namespace

void FixStage23Floor(RunContext& ctx) {
  constexpr uint16_t kStage = 23;
  struct FloorBlock {
    int32_t row;
    uint16_t value;
  };
  constexpr FloorBlock kBlocks[] = {{1, 3}, {2, 7}};
  QuelmCore& core = ctx.core;
  // The stage is loaded before the offset lookup, which searches the layout copies of the current
  // stage.
  core.LoadStage(kStage);
  for (const FloorBlock& b : kBlocks) {
    const std::optional<uint32_t> at = FloorBlockOffset(core, b.row);
    // With no offset, 0 stands in as the old value; it is never reported, because the check below
    // skips that block.
    const uint16_t before = at ? core.Read16(*at) : 0;
    core.SetLayoutBlock(6, 2, 0, b.row, b.value);
    // Only a block the engine wrote is reported: without a layout copy nothing is written.
    if (!at || core.Read16(*at) != b.value) continue;
    const SnesAddress address = OffsetToLoRom(*at);
    ctx.spoiler.Record("stageEdit", {{"pass", PassTitle(ctx)},
                                     {"stage", int64_t{kStage}},
                                     {"attribute", "layoutBlock"},
                                     {"screenColumn", int64_t{6}},
                                     {"screenRow", int64_t{2}},
                                     {"blockColumn", int64_t{0}},
                                     {"blockRow", int64_t{b.row}},
                                     {"address", int64_t{address.value()}},
                                     {"old", int64_t{before}},
                                     {"new", int64_t{b.value}},
                                     {"fixed", true}});
    FixedWordLine(ctx, address, b.value);
  }
}

void PutWord(QuelmCore& core, SnesAddress address, uint32_t value) {
  // Only the low 16 bits are written: 0x12345 becomes 0x2345.
  core.Write16(LoRomToOffset(address), static_cast<uint16_t>(value));
}

void PutRecordedWord(RunContext& ctx, const char* kind, const char* attribute, SnesAddress address,
                     uint32_t value) {
  // The old word is read at the same offset before the write replaces it.
  const uint16_t before = ctx.core.Read16(LoRomToOffset(address));
  PutWord(ctx.core, address, value);
  ctx.spoiler.Record(kind, {{"attribute", attribute},
                            {"address", int64_t{address.value()}},
                            {"old", int64_t{before}},
                            {"new", int64_t{static_cast<uint16_t>(value)}}});
}

void ScaleDamageWord(RunContext& ctx, uint32_t offset, double factor, const std::string& label,
                     const char* kind, uint32_t index) {
  const uint16_t before = ctx.core.Read16(offset);
  // A product above 65535 keeps only its low 16 bits; 300 at 1.5 gives 450.
  const uint16_t after = ScaleUnsignedWord(before, factor);
  ctx.core.Write16(offset, after);
  ctx.spoiler.Record(kind, {{"attribute", "damage"},
                            {"index", int64_t{index}},
                            {"address", int64_t{OffsetToLoRom(offset).value()}},
                            {"old", int64_t{before}},
                            {"new", int64_t{after}},
                            {"factor", factor}});
  ctx.spoiler.Line(label + ": damage " + std::to_string(before) + " -> " + std::to_string(after) +
                   " (x" + Factor(factor) + ")");
}

std::string Hex(uint32_t value, int digits) {
  char buffer[16];
  // The %0*X format takes its width from digits: Hex(0x3F, 2) gives "0x3F", and Hex(5) gives
  // "0x0005".
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

std::string Factor(double f) {
  char buffer[32];
  // Rounds to three decimals, so 1.5 prints as "1.500".
  std::snprintf(buffer, sizeof buffer, "%.3f", f);
  return buffer;
}

std::string Signed(uint16_t word) {
  // Reads the word as two's complement, so 0xFFFC prints "-4".
  return std::to_string(static_cast<int16_t>(word));
}

}  // namespace quelm::attr
