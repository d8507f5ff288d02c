// The player, boss and enemy values of the stand-in image: every word the attribute passes read or
// overwrite, at the game's own locations, with values that reach the edges of each pass (health
// marks 0 and 0x7FFF, entries around the change cap of 48, damage words of 0, negative movement
// words, a boss movement word whose scaled value wraps).
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "sample_rom/sample_rom.h"

namespace quelm::sample {
namespace {

void Word(SampleRomBuilder& b, uint32_t offset, uint16_t value, const std::string& what) {
  b.Claim(offset, 2, what);
  b.Put16(offset, value);
}

void Words(SampleRomBuilder& b, uint32_t offset, const std::vector<uint16_t>& values,
           const std::string& what) {
  b.Claim(offset, static_cast<uint32_t>(2 * values.size()), what);
  for (size_t i = 0; i < values.size(); ++i)
    b.Put16(offset + 2 * static_cast<uint32_t>(i), values[i]);
}

void Bytes(SampleRomBuilder& b, uint32_t offset, std::initializer_list<uint8_t> bytes,
           const std::string& what) {
  b.Claim(offset, static_cast<uint32_t>(bytes.size()), what);
  uint32_t at = offset;
  for (uint8_t v : bytes) b.Put8(at++, v);
}

// A 15-bit fraction / whole speed pair with its inverses, as the game stores running speeds.
struct SpeedWords {
  uint32_t fraction, whole, invertedFraction, invertedWhole;
};
void Speed(SampleRomBuilder& b, const SpeedWords& at, uint32_t value, const std::string& what) {
  const auto fraction = static_cast<uint16_t>(value & 0x7FFF);
  const auto whole = static_cast<uint16_t>(value >> 15);
  Word(b, at.fraction, fraction, what + " fraction");
  Word(b, at.whole, whole, what + " whole");
  Word(b, at.invertedFraction, static_cast<uint16_t>(0xFFFF - fraction), what + " inv. fraction");
  Word(b, at.invertedWhole, static_cast<uint16_t>(0xFFFF - whole), what + " inv. whole");
}

uint16_t Between(SampleRandom& rng, int32_t low, int32_t high) {
  return static_cast<uint16_t>(
      low + static_cast<int32_t>(rng.Below(static_cast<uint32_t>(high - low + 1))));
}

void AddPlayerTables(SampleRomBuilder& b, SampleRandom& rng) {
  Word(b, 0x14E0, 16, "player health");
  Word(b, 0x1555, 16, "player health (second)");

  // Running speed 1.75 (0xE000) and its second value 1.25 (0xA000), with their copies.
  Speed(b, {0x265F, 0x2665, 0x2678, 0x267E}, 0xE000, "run speed");
  Speed(b, {0x26FF, 0x2705, 0x2710, 0x2716}, 0xA000, "second speed");
  Speed(b, {0x2916, 0x290B, 0x2947, 0x293C}, 0xE000, "run speed copy A");
  Word(b, 0x2910, 1, "run speed copy A whole (2)");
  Word(b, 0x2941, 0xFFFE, "run speed copy A inv. whole (2)");
  Speed(b, {0x28C2, 0x28C8, 0x28A0, 0x28A6}, 0xE000, "run speed copy B");

  // 68 movement words: the first four and a good share of the rest negative, one of them -3.
  std::vector<uint16_t> movement;
  for (int i = 0; i < 68; ++i) {
    int32_t v = Between(rng, 1, 0x600);
    if (i == 1 || i == 3 || rng.Chance(40)) v = -v;
    movement.push_back(static_cast<uint16_t>(v));
  }
  movement[4] = 0xFFFD;  // -3: halves to -1 (truncation toward zero)
  movement[5] = 0x7FFF;  // doubles past the signed range
  movement[6] = 3;       // halves to 1
  Words(b, 0x900F, movement, "player movement words");

  Word(b, 0x15D6, 0x0180, "speed word cleared by the speed pass");
  Word(b, 0x15DE, 0xFE80, "speed word cleared by the speed pass (second)");
  Word(b, 0x273E, 0x4000, "player gravity");

  // Damage table: 6 whip entries, one entry left alone, 5 item entries. Zeros in both halves and
  // one large whip value whose scaled product passes 0xFFFF.
  std::vector<uint16_t> damage;
  for (int i = 0; i < 12; ++i) damage.push_back(Between(rng, 1, 64));
  damage[2] = 0;
  damage[5] = 0xC000;
  damage[6] = 0x1234;  // the entry between whip and items
  damage[9] = 0;
  Words(b, 0xA6EC, damage, "whip and item damage table");

  Words(b, 0x9261, {8, 6, 7}, "whip lengths");
  Words(b, 0x90FB, {0x00FF, 0x00BF, 0x00DF}, "whip length masks");
  Word(b, 0x5F29, 0x0010, "whip length flag");
}

void AddBossTables(SampleRomBuilder& b, SampleRandom& rng) {
  // Attack patterns, including the values the behaviour pass never writes (0x20, 0x40, 0xE0).
  std::vector<uint16_t> patterns{0x20, 0x40, 0xE0};
  while (patterns.size() < 11) patterns.push_back(static_cast<uint16_t>(0x10 * rng.Below(16)));
  Words(b, 0xC4D1, patterns, "boss attack patterns");
  Word(b, 0x160BB, 0x3F, "boss choice 1");
  Word(b, 0x161F9, 0x760, "boss choice 2");
  Word(b, 0x16D33, 0xEE0, "boss choice 3");
  Word(b, 0x16CF4, 0xE50, "boss choice 4");
  Word(b, 0x16E4D, 0x7F, "boss choice 5");
  Word(b, 0x16E8A, 0x3F, "boss choice 6");
  Word(b, 0x16E8D, 0x10, "boss fixed word");
  // Timing tables with values above 0x80 that the pass never writes.
  std::vector<uint16_t> timingA, timingB;
  for (int k = 0; k < 11; ++k) {
    timingA.push_back(static_cast<uint16_t>(0x10 * rng.Below(16)));
    timingB.push_back(static_cast<uint16_t>(0x10 * rng.Below(16)));
  }
  timingA[0] = 0xA0;
  timingB[0] = 0xF0;
  Words(b, 0xC6BE, timingA, "boss timing table 1");
  Words(b, 0xC75C, timingB, "boss timing table 2");

  Word(b, 0x15B33, 0x2000, "boss speed 1 low");
  Word(b, 0x15B9A, 0xE000, "boss speed 1 high");
  for (uint32_t i = 0; i < 4; ++i) {
    Word(b, 0xCA7A + 4 * i, 2, "boss speed 2 up");
    Word(b, 0xCA6A + 4 * i, 0xFFFE, "boss speed 2 down");
  }
  Word(b, 0x1655B, 0x90, "boss speed 3");
  Word(b, 0x16834, 0xB0, "boss speed 4");
  Word(b, 0x174C7, 0xFFFD, "boss speed 5 down");
  Word(b, 0x174D2, 3, "boss speed 5 up");
  Word(b, 0x1738D, 0xE000, "boss speed 6");
  Word(b, 0x17398, 0x5000, "boss speed 7");
  Word(b, 0x173DD, 0x900, "boss speed 8");
  Word(b, 0x17445, 0x900, "boss speed 8 (second)");
  Word(b, 0x2EE27, 0x6000, "boss speed 9");
  Word(b, 0x2E90E, 0xC0, "boss speed 10");
  Word(b, 0x2DFAF, 0x1800, "boss speed 11");
  Word(b, 0x2DFE0, 0x1800, "boss speed 11 (second)");
  Word(b, 0x2DF34, 0xA00, "boss speed 12");
  Word(b, 0x2DF65, 0xA00, "boss speed 12 (second)");
  Word(b, 0x2E025, 0xFFFB, "boss speed 13 down");
  Word(b, 0x2E033, 4, "boss speed 13 up");

  std::vector<uint16_t> scaledA, scaledB;
  for (int k = 0; k < 10; ++k) {
    scaledA.push_back(Between(rng, 0x100, 0x4000));
    scaledB.push_back(Between(rng, 0x100, 0x4000));
  }
  scaledA[0] = 30000;  // wraps once scaled by a factor of 2.19 or more
  scaledB[1] = 0;
  Words(b, 0xD1E7, scaledA, "boss movement words 1");
  Words(b, 0xD253, scaledB, "boss movement words 2");
}

void AddEnemyTables(SampleRomBuilder& b, SampleRandom& rng) {
  std::vector<uint16_t> health;
  for (int i = 0; i < 128; ++i) {
    const uint32_t roll = rng.Below(100);
    if (roll < 8) {
      health.push_back(0);
    } else if (roll < 12) {
      health.push_back(0x7FFF);
    } else if (roll < 18) {
      health.push_back(1);
    } else {
      health.push_back(Between(rng, 2, 120));
    }
  }
  // The cases around the marks and the change cap at fixed places.
  const std::array<uint16_t, 9> edges{0, 0x7FFF, 1, 10, 47, 48, 49, 60, 2};
  for (size_t i = 0; i < edges.size(); ++i) health[i] = edges[i];
  Words(b, 0xAC00, health, "enemy health table");

  // The game's load of an enemy's health (LDA $AC00,Y) that Dynamic mode turns into a jump,
  // and the free bytes before the header where the selection routine goes.
  Bytes(b, 0x574E, {0xB9, 0x00, 0xAC}, "enemy health load");
  b.Claim(0x7FA2, 26, "free room for the enemy health routine");
  for (uint32_t i = 0; i < 26; ++i) b.Put8(0x7FA2 + i, 0xFF);

  Word(b, 0x73F7, 0x2000, "enemy speed 1");
  Word(b, 0x7517, 0xDFFF, "enemy speed 1 inverse");
  Word(b, 0x34610, 1, "enemy speed 2");
  Word(b, 0x34620, 0xFFFE, "enemy speed 2 inverse");
  Word(b, 0x141F1, 0x4000, "enemy speed 3 fraction");
  Word(b, 0x141F6, 1, "enemy speed 3 whole");
  Word(b, 0x14201, 0xBFFF, "enemy speed 3 inv. fraction");
  Word(b, 0x14206, 0xFFFE, "enemy speed 3 inv. whole");
  Word(b, 0x141DE, 0x7000, "enemy speed 4 fraction");
  Word(b, 0x141E3, 3, "enemy speed 4 whole");
  // ASL A; CMP #$011C; BCS +2; INC A; CLC; ADC #$0022 - the speed pass turns ASL A and CLC into
  // NOP and rewrites both operands.
  Bytes(b, 0x144C7, {0x0A, 0xC9, 0x1C, 0x01, 0xB0, 0x02, 0x1A, 0x18, 0x69, 0x22, 0x00},
        "enemy speed 5 code");
}

}  // namespace

void AddAttributeTables(SampleRomBuilder& b) {
  SampleRandom rng = b.RandomFor("attribute tables");
  AddPlayerTables(b, rng);
  AddBossTables(b, rng);
  AddEnemyTables(b, rng);
}

}  // namespace quelm::sample
