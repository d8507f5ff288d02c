#include "randomizer/attribute_common.h"

#include <cstdio>

#include "randomizer/settings_table.h"

namespace quelm::attr {

int DifficultyColumn(std::string_view name) {
  // The last name is never compared: any name beyond the first three takes the last column.
  for (int column = 0; column + 1 < kDifficultyCount; ++column) {
    if (name == kDifficultyNames[column]) return column;
  }
  return kDifficultyCount - 1;
}

uint16_t ScaleUnsignedWord(uint16_t w, double f) {
  const double product = f * static_cast<double>(w);
  // Products here stay far inside int64_t; converting through it avoids the undefined
  // conversion of an out-of-range double straight to a 16-bit type.
  return static_cast<uint16_t>(static_cast<int64_t>(product));
}

uint16_t ScaleSignedWordSingle(uint16_t w, float k) {
  const float product = k * static_cast<float>(static_cast<int16_t>(w));
  return static_cast<uint16_t>(static_cast<int64_t>(product));
}

void FixStage23Floor(RunContext& ctx) {
  constexpr uint16_t kStage = 23;
  ctx.core.LoadStage(kStage);
  ctx.core.SetLayoutBlock(6, 2, 0, 1, 3);
  ctx.core.SetLayoutBlock(6, 2, 0, 2, 7);
}

void PutWord(QuelmCore& core, SnesAddress address, uint32_t value) {
  core.Write16(LoRomToOffset(address), static_cast<uint16_t>(value));
}

void PutRecordedWord(RunContext& ctx, const char* kind, const char* attribute, SnesAddress address,
                     uint32_t value) {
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
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

std::string Factor(double f) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", f);
  return buffer;
}

std::string Signed(uint16_t word) {
  return std::to_string(static_cast<int16_t>(word));
}

}  // namespace quelm::attr
