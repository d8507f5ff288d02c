#pragma once
// What struck candles leave behind: 21 drops with their weights, and the cumulative shares used
// to turn a random real in [0, 1) into a drop.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quelm {

struct CandleDrop {
  uint16_t drop;  // the candle object's type; every value fits in a byte
  uint32_t weight;
  double cumulative;  // running sum of weight / total, in table order
};

constexpr size_t kCandleDropCount = 21;
using CandleDropTable = std::array<CandleDrop, kCandleDropCount>;

struct CandleDropWeight {
  uint16_t drop;
  uint32_t weight;
};
constexpr std::array<CandleDropWeight, kCandleDropCount> kCandleDropWeights{{
    {0, 150}, {24, 300}, {25, 50}, {26, 20}, {27, 20}, {28, 20},  {29, 25},
    {30, 15}, {31, 5},   {32, 5},  {33, 80}, {34, 80}, {35, 2},   {36, 2},
    {37, 30}, {38, 10},  {39, 0},  {40, 0},  {98, 60}, {162, 40}, {226, 20},
}};

// Computes the cumulative shares: each weight / total separately, added to the running sum.
CandleDropTable BuildCandleDropTable();

// The drop of the first entry whose cumulative share is not below r.
uint16_t CandleDropFor(const CandleDropTable& table, double r);

// The game's own drop table for the Dynamic mode: position i holds the drop of the first entry
// whose cumulative share x 4096 is greater than i (before any shuffle).
constexpr size_t kDynamicDropTableSize = 4096;
std::array<uint8_t, kDynamicDropTableSize> BuildDynamicDropTable(const CandleDropTable& table);

}  // namespace quelm
