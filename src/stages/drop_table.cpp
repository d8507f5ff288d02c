/*
 * Turns the 21 candle drop weights into cumulative shares. The shares are used either to pick a
 * drop for one random real or to fill the game's 4096-byte drop table.
 */
#include "stages/drop_table.h"

namespace quelm {

CandleDropTable BuildCandleDropTable() {
  uint32_t total = 0;
  for (const CandleDropWeight& w : kCandleDropWeights) total += w.weight;
  CandleDropTable table{};
  double running = 0.0;
  for (size_t k = 0; k < kCandleDropCount; ++k) {
    // The weights sum to 934, so the first share is 150/934 ≈ 0.161 and the second cumulative is ≈
    // 0.482. Zero weights repeat the previous cumulative and are never chosen.
    const double share =
        static_cast<double>(kCandleDropWeights[k].weight) / static_cast<double>(total);
    running = running + share;
    table[k] = CandleDrop{kCandleDropWeights[k].drop, kCandleDropWeights[k].weight, running};
  }
  return table;
}

uint16_t CandleDropFor(const CandleDropTable& table, double r) {
  for (const CandleDrop& entry : table) {
    if (!(entry.cumulative < r)) return entry.drop;
  }
  // The last share rounds to just above 1, so a real below 1 always finds an entry.
  return table.back().drop;
}

std::array<uint8_t, kDynamicDropTableSize> BuildDynamicDropTable(const CandleDropTable& table) {
  std::array<uint8_t, kDynamicDropTableSize> bytes{};
  size_t entry = 0;
  for (size_t i = 0; i < kDynamicDropTableSize; ++i) {
    // entry only moves forward. i = 657 still gets drop 0 (0.161 × 4096 ≈ 657.8), and i = 658
    // moves on to drop 24.
    while (entry + 1 < table.size() &&
           !(table[entry].cumulative * static_cast<double>(kDynamicDropTableSize) >
             static_cast<double>(i))) {
      ++entry;
    }
    bytes[i] = static_cast<uint8_t>(table[entry].drop & 0xFF);
  }
  return bytes;
}

}  // namespace quelm
