// The stand-in image builder: its random source, the claim bookkeeping that keeps the pieces
// apart, and the assembly of the whole file.
#include "sample_rom/sample_rom.h"

#include <cstdio>
#include <stdexcept>

namespace quelm::sample {
namespace {

constexpr uint32_t kSampleImageSize = 0x100000;  // 1 MB, the unexpanded cartridge
constexpr uint32_t kBankSize = 0x8000;           // one LoROM bank of image bytes

// The free banks: everything the game data of the stand-in never uses.
struct FreeArea {
  uint32_t from, to;
};
// Allocate searches these areas in order when no range is given, so bytes 0x60000-0x67FFF are
// never handed out unless a caller names them.
constexpr FreeArea kFreeAreas[] = {{0x38000, 0x60000}, {0x68000, 0x100000}};

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(v));
  return text;
}

// Ranges print half-open: offset 0x100 and size 0x10 read as [0x100, 0x110).
std::string RangeText(uint32_t offset, uint32_t size, const std::string& what) {
  return "'" + what + "' [" + Hex(offset) + ", " + Hex(offset + size) + ")";
}

// FNV-1a, so that a piece's random stream depends only on the seed and the piece's name.
uint64_t HashName(const std::string& name) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return h;
}

}  // namespace

// splitmix64: tiny, well mixed, and the same on every platform.
uint32_t SampleRandom::Next() {
  // The state advances by a fixed odd step, and the mixed value's top 32 bits are returned, so the
  // sequence depends only on the starting state.
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z >> 32);
}

uint32_t SampleRandom::Below(uint32_t n) {
  if (n == 0) throw std::invalid_argument("SampleRandom::Below(0)");
  // Scaling by multiply and shift maps a 32-bit draw into [0, n) without division: Next() =
  // 0x80000000 with n = 10 gives 0x500000000 >> 32 = 5.
  return static_cast<uint32_t>((static_cast<uint64_t>(Next()) * n) >> 32);
}

bool SampleRandom::Chance(uint32_t percent) {
  // Below(100) yields 0..99, so Chance(0) is never true, Chance(100) always is, and Chance(50) is
  // true for draws 0..49.
  return Below(100) < percent;
}

SampleRomBuilder::SampleRomBuilder(const SampleRomOptions& options)
    : options_(options), image_(kSampleImageSize, 0) {}

SampleRandom SampleRomBuilder::RandomFor(const std::string& piece) const {
  // The seed and the piece's name alone fix the stream, so adding or reordering other pieces
  // leaves it unchanged; two calls with one name give identical streams.
  return SampleRandom((static_cast<uint64_t>(options_.seed) * 0x9E3779B97F4A7C15ull) ^
                      HashName(piece));
}

void SampleRomBuilder::Claim(uint32_t offset, uint32_t size, const std::string& what) {
  // Empty claims are not recorded and so can never collide with later ones.
  if (size == 0) return;
  // The sum is taken in 64 bits so that an offset near the top of uint32_t cannot wrap past the
  // check.
  if (static_cast<uint64_t>(offset) + size > image_.size()) {
    throw std::logic_error("sample ROM claim outside the image: " + RangeText(offset, size, what));
  }
  for (const ClaimRange& c : claims_) {
    // Ranges are half-open, so [0, 4) and [4, 8) touch without overlapping.
    if (offset < c.offset + c.size && c.offset < offset + size) {
      throw std::logic_error("sample ROM pieces overlap: " + RangeText(offset, size, what) +
                             " and " + RangeText(c.offset, c.size, c.what));
    }
  }
  claims_.push_back({offset, size, what});
}

bool SampleRomBuilder::IsClaimed(uint32_t offset, uint32_t size) const {
  for (const ClaimRange& c : claims_) {
    if (offset < c.offset + c.size && c.offset < offset + size) return true;
  }
  return false;
}

uint32_t SampleRomBuilder::Allocate(uint32_t size, const std::string& what, uint32_t from,
                                    uint32_t to) {
  // A request larger than one bank could never be placed, because the search below never lets a
  // block cross a bank boundary.
  if (size == 0 || size > kBankSize) {
    throw std::logic_error("sample ROM allocation of " + Hex(size) + " bytes for '" + what +
                           "' cannot fit one bank");
  }
  std::vector<FreeArea> areas;
  // A from/to pair of 0/0 selects the default free areas; any other pair restricts the search to
  // that range alone.
  if (from == 0 && to == 0) {
    areas.assign(std::begin(kFreeAreas), std::end(kFreeAreas));
  } else {
    areas.push_back({from, to});
  }
  for (const FreeArea& area : areas) {
    uint32_t candidate = area.from;
    while (static_cast<uint64_t>(candidate) + size <= area.to &&
           static_cast<uint64_t>(candidate) + size <= image_.size()) {
      // Never cross a bank boundary: the game reads a block through one 16-bit pointer.
      const uint32_t bankEnd = (candidate / kBankSize + 1) * kBankSize;
      // Example: candidate 0x37FF0 with size 0x20 would end at 0x38010, past bankEnd 0x38000, so
      // the search moves on to 0x38000.
      if (candidate + size > bankEnd) {
        candidate = bankEnd;
        continue;
      }
      const ClaimRange* blocker = nullptr;
      for (const ClaimRange& c : claims_) {
        if (candidate < c.offset + c.size && c.offset < candidate + size) {
          blocker = &c;
          break;
        }
      }
      if (blocker == nullptr) {
        Claim(candidate, size, what);
        return candidate;
      }
      // First fit: the search jumps past the first overlapping claim it finds. Claims are kept in
      // insertion order, not sorted, so the next candidate is checked against all of them again.
      candidate = blocker->offset + blocker->size;
    }
  }
  // The error is reached only after every area has been scanned without a fit.
  throw std::logic_error("sample ROM has no free room of " + Hex(size) + " bytes for '" + what +
                         "'");
}

void SampleRomBuilder::Put8(uint32_t offset, uint8_t v) {
  if (offset >= image_.size()) throw std::out_of_range("sample ROM write at " + Hex(offset));
  image_[offset] = v;
}

void SampleRomBuilder::Put16(uint32_t offset, uint16_t v) {
  // Values are stored little-endian, low byte first, each byte going through Put8's bounds check.
  Put8(offset, static_cast<uint8_t>(v));
  Put8(offset + 1, static_cast<uint8_t>(v >> 8));
}

void SampleRomBuilder::Put24(uint32_t offset, uint32_t v) {
  Put16(offset, static_cast<uint16_t>(v));
  Put8(offset + 2, static_cast<uint8_t>(v >> 16));
}

void SampleRomBuilder::PutBytes(uint32_t offset, std::span<const uint8_t> bytes) {
  if (static_cast<uint64_t>(offset) + bytes.size() > image_.size()) {
    throw std::out_of_range("sample ROM write of " + Hex(static_cast<uint32_t>(bytes.size())) +
                            " bytes at " + Hex(offset));
  }
  // Writes are not checked against claims; only Claim and Allocate keep pieces apart.
  for (size_t i = 0; i < bytes.size(); ++i) image_[offset + i] = bytes[i];
}

std::vector<uint8_t> BuildSampleRom(const SampleRomOptions& options) {
  SampleRomBuilder b(options);
  AddHeader(b);
  AddStageTables(b);
  AddExpansionSources(b);
  AddAttributeTables(b);
  AddStagePassData(b);
  WriteChecksumPair(b);

  std::vector<uint8_t> file;
  // With a copier header, 512 zero bytes come first, so every image offset lies 512 bytes further
  // into the file.
  file.reserve(b.image().size() + (options.copierHeader ? 512 : 0));
  if (options.copierHeader) file.assign(512, 0);
  file.insert(file.end(), b.image().begin(), b.image().end());
  return file;
}

}  // namespace quelm::sample
