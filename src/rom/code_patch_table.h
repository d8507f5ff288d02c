#pragma once
// The main game's expansion code patch table: rows of 65816 code bytes written at fixed places,
// some after moving a few bytes of the game's code down to make room for a jump.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "rom/lorom.h"

namespace quelm {

struct CodePatchSite {
  SnesAddress address;
  uint32_t offset;  // the same place as an image offset
};

struct CodePatchRow {
  std::string_view label;
  std::array<CodePatchSite, 2> sites;  // the same bytes go to every site
  uint32_t siteCount;
  // Rows that first move code: `moveCount` bytes from site + moveDistance are copied down to the
  // site (lowest byte first), and the row's bytes follow at site + moveCount.
  uint32_t moveDistance;
  uint32_t moveCount;
  std::span<const uint8_t> bytes;

  // Where the row's own bytes start at a site.
  constexpr uint32_t BytesAt(uint32_t site) const { return sites[site].offset + moveCount; }
};

// All rows in table order (31a and 31b follow 31).
std::span<const CodePatchRow> CodePatchTable();

// Carries out one row: its moves, then its bytes at each site.
class QuelmCore;
void WriteCodePatchRow(QuelmCore& core, const CodePatchRow& row);

}  // namespace quelm
