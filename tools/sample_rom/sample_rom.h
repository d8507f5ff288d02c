#pragma once
// Stand-in ROM images: deterministic, structurally valid 1 MB images of the main game, built from
// a seed. Not playable; they hold exactly the structures the engine and the passes read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quelm::sample {

struct SampleRomOptions {
  uint32_t seed = 1;
  bool copierHeader = false;                  // prepend a 512-byte copier header
  std::string title = "QUELM VESPERTHRONES";  // written into the 21-byte title field
  uint8_t romSizeByte = 10;                   // header offset 0x17
  bool validChecksum = true;                  // false: the checksum pair does not add up to 0xFFFF
};

// A deterministic random source private to the generator (never the run's).
class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed) : state_(seed) {}
  uint32_t Next();                // 32 random bits
  uint32_t Below(uint32_t n);     // 0..n-1 (n > 0)
  bool Chance(uint32_t percent);  // true with the given probability
 private:
  uint64_t state_;
};

// The image under construction. Every piece of the generator claims the bytes it writes, so two
// pieces can never silently overlap: a claim that overlaps an earlier one throws std::logic_error
// naming both.
class SampleRomBuilder {
 public:
  explicit SampleRomBuilder(const SampleRomOptions& options);

  const SampleRomOptions& options() const { return options_; }
  std::vector<uint8_t>& image() { return image_; }  // 1 MB, zero-filled at start
  // A random source for one piece, derived from the seed and the piece's name, so that pieces do
  // not shift each other's values.
  SampleRandom RandomFor(const std::string& piece) const;

  void Claim(uint32_t offset, uint32_t size, const std::string& what);
  bool IsClaimed(uint32_t offset, uint32_t size) const;
  // Finds, claims and returns `size` free bytes inside one LoROM bank (never crossing a bank
  // boundary), in the free banks of the image (0x38000-0x5FFFF, 0x68000-0xFFFFF) unless
  // [from, to) is given.
  uint32_t Allocate(uint32_t size, const std::string& what, uint32_t from = 0, uint32_t to = 0);

  void Put8(uint32_t offset, uint8_t v);
  void Put16(uint32_t offset, uint16_t v);
  void Put24(uint32_t offset, uint32_t v);
  void PutBytes(uint32_t offset, std::span<const uint8_t> bytes);

 private:
  SampleRomOptions options_;
  std::vector<uint8_t> image_;
  struct ClaimRange {
    uint32_t offset, size;
    std::string what;
  };
  std::vector<ClaimRange> claims_;
};

// Pieces, each in its own file, called by BuildSampleRom in this order.
void AddHeader(SampleRomBuilder& b);            // title, ROM-size byte (checksum pair last)
void AddStageTables(SampleRomBuilder& b);       // object lists, layout types, collision thresholds
void AddExpansionSources(SampleRomBuilder& b);  // load lists, packed blocks, entrance/engine tables
void AddAttributeTables(SampleRomBuilder& b);   // player, boss and enemy tables
void AddStagePassData(SampleRomBuilder& b);     // data the stage passes read beyond the above
// Last of all: the internal header's checksum and complement over the finished image (a pair that
// does not add up to 0xFFFF when options().validChecksum is false).
void WriteChecksumPair(SampleRomBuilder& b);

// The layout type every stand-in stage gets (the word at image offset 0x30296 + 2 * stage), and
// the stage size in screens it gives, for the pieces that size per-stage data.
uint16_t SampleLayoutType(uint32_t stage);
uint32_t SampleStageWidth(uint32_t stage);
uint32_t SampleStageHeight(uint32_t stage);

// The whole file: copier header (if asked) followed by the 1 MB image with its checksum pair.
std::vector<uint8_t> BuildSampleRom(const SampleRomOptions& options);

// Packs raw bytes into the game's packed format (length word included), using every command of
// the format where the data allows; `rng` varies the choices. Decompress() of the result gives
// back `raw`.
std::vector<uint8_t> PackBlock(std::span<const uint8_t> raw, SampleRandom& rng);

}  // namespace quelm::sample
