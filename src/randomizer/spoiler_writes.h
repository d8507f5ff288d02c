#pragma once
// Writes that the spoiler names by address. Every byte a pass changes is in a record: words as
// {attribute, address, old, new}, runs of bytes (game code, tables) as "patch" records
// {pass, address, length, ...}. A value written without a draw is marked "fixed" and gets a text
// line "Fixed at 0x82EE8D: 0x08 (always)".
#include <cstdint>
#include <span>
#include <string>

#include "randomizer/run_context.h"
#include "rom/lorom.h"

namespace quelm {

// The title of the section the pass writes into, which records of patches and stage edits give
// as the pass that wrote them.
std::string PassTitle(const RunContext& ctx);

// Writes `value` at `address` and records it, marked fixed, with its text line.
void PutFixedWord(RunContext& ctx, const char* kind, const char* attribute, SnesAddress address,
                  uint16_t value);
// The text line of a fixed word: "Fixed at 0x82EE8D: 0x08 (always)".
void FixedWordLine(RunContext& ctx, SnesAddress address, uint16_t value);

// Writes a run of fixed bytes (game code) and records it: {pass, address, length, bytes "EA EA",
// fixed}, with the line "Fixed at 0x82C4C7: EA (always)". `pass` is the section's title.
void PutFixedBytes(RunContext& ctx, SnesAddress address, std::span<const uint8_t> bytes);
// The record and line of PutFixedBytes, for bytes already written.
void RecordFixedBytes(RunContext& ctx, SnesAddress address, std::span<const uint8_t> bytes);
// Fills `length` bytes with `value` and records it: {pass, address, length, fill, fixed}, with the
// line "Fixed at 0xA0C500: 1024 bytes of 0x00 (always)".
void PutFixedFill(RunContext& ctx, SnesAddress address, uint32_t length, uint8_t value);
// Records a run of drawn bytes that other records of the pass describe: {pass, address, length}.
void RecordDrawnBytes(RunContext& ctx, SnesAddress address, uint32_t length);

}  // namespace quelm
