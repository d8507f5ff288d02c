#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quelm {

// What a ROM file is, from the program's point of view. The first verdict that applies wins, in
// this order.
enum class RomVerdict {
  kTooLarge,           // larger than any cartridge image (kMaxRomFileSize): not read at all
  kTooSmall,           // too short to hold the cartridge header
  kWrongRom,           // the header title is not one of the game family's
  kJapanese,           // the main game's Japanese edition, which the randomizer does not handle
  kSiblingGame,        // another game of the same engine: opens, but cannot be expanded
  kAlreadyRandomized,  // an image this program expanded (and so randomized) before
  kAccepted,           // a clean image of the main game's US edition
};

// The facts the verdict rests on, as a front end shows them.
struct RomFacts {
  RomVerdict verdict = RomVerdict::kWrongRom;
  uint64_t fileSize = 0;
  bool copierHeader = false;  // the file starts with a 512-byte copier header
  uint32_t imageSize = 0;     // file size without the copier header
  std::string title;          // the internal header's title, non-printing characters as '.'
  std::string gameName;       // "Quelm (US edition)", ... or "not recognised"
  uint8_t romSizeByte = 0;
  uint32_t crc32 = 0;  // of the image, copier header excluded
};

// The one acceptance decision, for every front end. `fileBytes` is the file's content;
// `fileSize` its size on disk, which differs only when the file was too large to be read.
RomFacts InspectRom(std::span<const uint8_t> fileBytes, uint64_t fileSize);
inline RomFacts InspectRom(std::span<const uint8_t> fileBytes) {
  return InspectRom(fileBytes, fileBytes.size());
}

// Whether File > Open accepts the file (the run then decides whether it can be expanded: a sibling
// game or an image randomized before is accepted here and refused by the run, as it always was).
bool OpensInForm(RomVerdict verdict);
// The message a front end shows for a refused file, or for an accepted one the run will refuse.
// Empty for kAccepted.
std::string_view VerdictMessage(RomVerdict verdict);

// The engine's message texts, character for character as the user sees them.
inline constexpr std::string_view kWrongRomMessage = "Wrong ROM. Please open Quelm (US/JP) ROM.";
inline constexpr std::string_view kJapaneseRomMessage = "JP ROM not currently supported";
inline constexpr std::string_view kOpenOrExpandFailedMessage = "Error opening or expanding ROM";

}  // namespace quelm
