/*
 * Turns fixed writes into the spoiler's two forms. Each helper first changes the image through the
 * core, when it writes at all, and then adds a record plus, for fixed values, a "(always)" text
 * line. The "pass" field comes from the last section's title, so a pass must open its section
 * before it calls these helpers.
 */
#include "randomizer/spoiler_writes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quelm {
namespace {

// Hexadecimal with a "0x" prefix, upper case, padded with zeros to at least `digits`:
// Hex(0x82EE8D, 6) gives "0x82EE8D" and Hex(8, 2) gives "0x08". Wider values simply print more
// digits.
std::string Hex(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

// Two upper-case digits per byte, separated by single spaces: {0xEA, 0xEA} gives "EA EA", and an
// empty span gives "".
std::string ByteList(std::span<const uint8_t> bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Four characters fit the space, the two digits and the terminating zero.
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%s%02X", i ? " " : "", bytes[i]);
    text += buffer;
  }
  return text;
}

std::string FixedPrefix(SnesAddress address) {
  return "Fixed at " + Hex(address.value(), 6) + ": ";
}

}  // namespace

std::string PassTitle(const RunContext& ctx) {
  const auto& sections = ctx.spoiler.Sections();
  // Empty when the pass has not opened a section yet.
  return sections.empty() ? std::string() : sections.back().title;
}

void FixedWordLine(RunContext& ctx, SnesAddress address, uint16_t value) {
  // Only two digits are padded, so a word above 0xFF shows all of its digits.
  ctx.spoiler.Line(FixedPrefix(address) + Hex(value, 2) + " (always)");
}

void PutFixedWord(RunContext& ctx, const char* kind, const char* attribute, SnesAddress address,
                  uint16_t value) {
  const uint32_t offset = LoRomToOffset(address);
  // The old word is read before the write so that the record can hold both values.
  const uint16_t before = ctx.core.Read16(offset);
  ctx.core.Write16(offset, value);
  ctx.spoiler.Record(kind, {{"attribute", attribute},
                            {"address", int64_t{address.value()}},
                            {"old", int64_t{before}},
                            {"new", int64_t{value}},
                            {"fixed", true}});
  FixedWordLine(ctx, address, value);
}

void PutFixedBytes(RunContext& ctx, SnesAddress address, std::span<const uint8_t> bytes) {
  // The bytes are written first and recorded afterwards through the same helper that callers use
  // for bytes they wrote themselves.
  ctx.core.WriteBytes(LoRomToOffset(address), bytes);
  RecordFixedBytes(ctx, address, bytes);
}

void RecordFixedBytes(RunContext& ctx, SnesAddress address, std::span<const uint8_t> bytes) {
  const std::string list = ByteList(bytes);
  ctx.spoiler.Record("patch", {{"pass", PassTitle(ctx)},
                               {"address", int64_t{address.value()}},
                               {"length", static_cast<int64_t>(bytes.size())},
                               {"bytes", list},
                               {"fixed", true}});
  ctx.spoiler.Line(FixedPrefix(address) + list + " (always)");
}

void PutFixedFill(RunContext& ctx, SnesAddress address, uint32_t length, uint8_t value) {
  ctx.core.Fill(LoRomToOffset(address), length, value);
  // This record names the fill value instead of listing the bytes, and the text line gives the
  // length in decimal.
  ctx.spoiler.Record("patch", {{"pass", PassTitle(ctx)},
                               {"address", int64_t{address.value()}},
                               {"length", int64_t{length}},
                               {"fill", int64_t{value}},
                               {"fixed", true}});
  ctx.spoiler.Line(FixedPrefix(address) + std::to_string(length) + " bytes of " + Hex(value, 2) +
                   " (always)");
}

void RecordDrawnBytes(RunContext& ctx, SnesAddress address, uint32_t length) {
  // No "fixed" flag and no text line, and nothing is written: the bytes are already in place, and
  // the pass's other records give their values.
  ctx.spoiler.Record("patch", {{"pass", PassTitle(ctx)},
                               {"address", int64_t{address.value()}},
                               {"length", int64_t{length}}});
}

}  // namespace quelm
