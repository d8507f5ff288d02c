#pragma once
// Helpers shared by the player, boss and enemy attribute passes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "randomizer/run_context.h"

namespace quelm::attr {

// Column of the per-difficulty tables: "Easy" 0, "Medium" 1, "Hard" 2, any other name 3
// ("Furious"). Names are compared in this order, exactly.
int DifficultyColumn(std::string_view name);

template <typename T>
T ByDifficulty(const std::array<T, 4>& column, const RunContext& ctx) {
  return column[static_cast<size_t>(DifficultyColumn(ctx.DifficultyName()))];
}

// Writes the low 16 bits of `value` at a SNES address.
void PutWord(QuelmCore& core, SnesAddress address, uint32_t value);
// PutWord that also records the word's old and new value in the spoiler as data:
// {kind, attribute, address, old, new}.
void PutRecordedWord(RunContext& ctx, const char* kind, const char* attribute, SnesAddress address,
                     uint32_t value);

// w (unsigned) times f in double precision, truncated toward zero, low 16 bits.
uint16_t ScaleUnsignedWord(uint16_t w, double f);
// w (signed 16-bit) times k in single precision, truncated toward zero, low 16 bits.
uint16_t ScaleSignedWordSingle(uint16_t w, float k);

// The damage word at `offset` becomes ScaleUnsignedWord(word, factor); the spoiler records it as
// "<label>: damage <before> -> <after> (x<factor>)".
void ScaleDamageWord(RunContext& ctx, uint32_t offset, double factor, const std::string& label,
                     const char* kind, uint32_t index);

// Speed and gravity both open a gap in stage 23's floor: two layout blocks of screen (6, 2).
void FixStage23Floor(RunContext& ctx);

// "0x" followed by `digits` upper-case hexadecimal digits.
std::string Hex(uint32_t value, int digits = 4);
// A factor with three decimals, e.g. "1.274".
std::string Factor(double f);
// A signed 16-bit word as a decimal number.
std::string Signed(uint16_t word);

}  // namespace quelm::attr
