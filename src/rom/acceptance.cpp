/*
 * Turns a ROM file's bytes into a RomFacts record and one verdict for every front end. InspectRom
 * refuses oversize files before loading anything, loads the rest into a QuelmCore, and refuses
 * images too short to hold the header. Only after Identify does it read the title, name, ROM-size
 * byte and CRC. The verdict chain tests recognition, the Japanese edition, the variant and then
 * the expansion marker, so the first match wins. OpensInForm and VerdictMessage turn a verdict
 * into the File > Open decision and the text shown.
 */
#include "rom/acceptance.h"

#include <cstring>

#include "rom/expanded_layout.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

constexpr uint32_t kTitleLength = 21;
// The cartridge header lies at the end of the first bank: an image shorter than that bank holds
// no header to identify.
constexpr uint32_t kSmallestImage = kInternalHeader + 0x40;

// Reads kTitleLength bytes at the internal header through the core, so past any copier header.
// Non-printing bytes become '.' and only trailing spaces are dropped: "ABC" followed by 18 spaces
// gives "ABC".
std::string HeaderTitle(const QuelmCore& core) {
  std::string title;
  for (uint32_t i = 0; i < kTitleLength; ++i) {
    const uint8_t c = core.Read8(kInternalHeader + i);
    title += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

std::string GameName(const QuelmCore& core, bool recognised) {
  if (!recognised) return "not recognised";
  // A recognised image whose variant is not 0, 1 or 2 still reads as "not recognised".
  switch (core.Variant()) {
    case 0:
      return core.IsJapanese() ? "Quelm (JP edition)" : "Quelm (US edition)";
    case 1:
      return "sibling game of the same engine (variant 1)";
    case 2:
      return "sibling game of the same engine (variant 2)";
    default:
      return "not recognised";
  }
}

bool CarriesExpansionMarker(const QuelmCore& core) {
  constexpr char kMarker[] = "EXPANDED ROM ";
  // The size check comes first. The compare covers sizeof kMarker bytes, so the terminating zero
  // must match too.
  if (core.ImageSize() != kExpandedImageSize) return false;
  for (uint32_t i = 0; i < sizeof kMarker; ++i) {
    if (core.Read8(layout::kMarker.offset + i) != static_cast<uint8_t>(kMarker[i])) return false;
  }
  return true;
}

}  // namespace

RomFacts InspectRom(std::span<const uint8_t> fileBytes, uint64_t fileSize) {
  RomFacts facts;
  facts.fileSize = fileSize;
  // Both sizes are tested because fileSize can report a file too large to have been read while
  // fileBytes is shorter.
  if (fileSize > kMaxRomFileSize || fileBytes.size() > kMaxRomFileSize) {
    facts.verdict = RomVerdict::kTooLarge;
    return facts;
  }
  QuelmCore core;
  core.LoadFromBytes(fileBytes);
  facts.copierHeader = core.HeaderOffset() != 0;
  facts.imageSize = core.ImageSize();
  // A short image returns with its title, name, ROM-size byte and CRC left at their defaults.
  if (core.ImageSize() < kSmallestImage) {
    facts.verdict = RomVerdict::kTooSmall;
    return facts;
  }
  // Identify first: it decides how the header is read.
  const bool recognised = core.Identify() != 0;
  facts.title = HeaderTitle(core);
  facts.gameName = GameName(core, recognised);
  facts.romSizeByte = core.Read8(kRomSizeByte);
  facts.crc32 = core.Crc32();
  if (!recognised) {
    facts.verdict = RomVerdict::kWrongRom;
  } else if (core.IsJapanese()) {
    facts.verdict = RomVerdict::kJapanese;
  } else if (core.Variant() != 0) {
    facts.verdict = RomVerdict::kSiblingGame;
  } else if (CarriesExpansionMarker(core)) {
    facts.verdict = RomVerdict::kAlreadyRandomized;
  } else {
    facts.verdict = RomVerdict::kAccepted;
  }
  return facts;
}

bool OpensInForm(RomVerdict verdict) {
  // Sibling games and expanded images open here; Expand then refuses them on variant_ or on a
  // ROM-size byte other than 1 MB.
  return verdict == RomVerdict::kAccepted || verdict == RomVerdict::kSiblingGame ||
         verdict == RomVerdict::kAlreadyRandomized;
}

std::string_view VerdictMessage(RomVerdict verdict) {
  switch (verdict) {
    case RomVerdict::kTooLarge:
    case RomVerdict::kTooSmall:
    case RomVerdict::kWrongRom:
      return kWrongRomMessage;  // the title check refuses these files too
    case RomVerdict::kJapanese:
      return kJapaneseRomMessage;
    case RomVerdict::kSiblingGame:
    case RomVerdict::kAlreadyRandomized:
      return kOpenOrExpandFailedMessage;
    case RomVerdict::kAccepted:
      break;
  }
  // kAccepted leaves the switch and gets an empty view.
  return {};
}

}  // namespace quelm
