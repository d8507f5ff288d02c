/*
 * Holds one cartridge image in a buffer that may begin with a copier header and is padded with
 * zeros to at least a 4 MB image area. LoadFromBytes clears the previous state, finds the header
 * by the checksum pair and resizes the block checksums, and Identify then matches the title to
 * fill in the variant fields that the rest of the engine reads. Collision classes and per-stage
 * table offsets are derived from those fields. Every read and write goes through the
 * bounds-checked accessors, which tell checksums_ which bytes changed.
 */
#include "rom/quelm_core.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "rom/expanded_layout.h"
#include "rom/game_tables.h"

namespace quelm {
namespace {

// The buffer always leaves room for a copier header and a 4 MB image, so Expand grows in place.
constexpr size_t kMinimumBuffer = kExpandedImageSize + kCopierHeaderSize;

// Identify copies the fields after `compared` straight into the engine. An objectAreaEnd of 0
// stands for the first sibling game, whose lists are not packed.
struct VariantRow {
  const char* title;
  size_t compared;
  uint8_t variant;
  uint8_t isJapanese;
  uint32_t stageCount;
  uint32_t objectBank;
  uint32_t objectAreaEnd;
};

// Titles of the game family, compared over exactly the given number of characters.
constexpr std::array<VariantRow, 4> kVariants{{
    {"QUELM VESPERTHRONES", 19, 0, 0, 68, 0x85, 0xBCF8},
    {"TORVENNA KAIROS", 15, 0, 1, 68, 0x85, 0xBCF8},
    {"VORRIN KATASTRAL WYNDS", 22, 1, 0, 6, 0x85, 0},
    {"vambrex q", 9, 2, 0, 10, 0x81, 0xD5D8},
}};

// The marker an earlier generation of expanded images carries; images this program expands carry
// "EXPANDED ROM " at 0x107FC0 instead, which Identify deliberately does not look for.
constexpr char kLegacyMarker[] = "EXPANDED ROM  ";  // 14 characters and the terminating zero

}  // namespace

QuelmCore::QuelmCore() : sink_(&DefaultMessageSink()) {}

QuelmCore::~QuelmCore() {
  Close();
}

// This is the buffer size minus the header offset. For example, a headered 1 MB file gets a
// 0x400200-byte buffer, which leaves a capacity of 0x400000.
uint32_t QuelmCore::ImageCapacity() const {
  if (buffer_.empty()) return 0;
  return static_cast<uint32_t>(buffer_.size() - headerOffset_);
}

const uint8_t* QuelmCore::ImageData() const {
  return buffer_.empty() ? nullptr : buffer_.data() + headerOffset_;
}

uint8_t* QuelmCore::MutableImageData() {
  return buffer_.empty() ? nullptr : buffer_.data() + headerOffset_;
}

std::span<const uint8_t> QuelmCore::Image() const {
  if (buffer_.empty()) return {};
  return {ImageData(), std::min<size_t>(imageSize_, ImageCapacity())};
}

// The copy reserves the full minimum buffer at once, so the resize in the other overload does not
// reallocate. An oversized file is not copied; a vector one byte too long is passed instead, which
// makes the other overload reject it.
void QuelmCore::LoadFromBytes(std::span<const uint8_t> fileBytes) {
  std::vector<uint8_t> bytes;
  if (fileBytes.size() <= kMaxRomFileSize) {
    // The file's bytes, then zeros: each byte of the area written once.
    bytes.reserve(std::max(fileBytes.size(), kMinimumBuffer));
    bytes.assign(fileBytes.begin(), fileBytes.end());
    LoadFromBytes(std::move(bytes));
  } else {
    LoadFromBytes(std::vector<uint8_t>(kMaxRomFileSize + 1));
  }
}

void QuelmCore::LoadFromBytes(std::vector<uint8_t>&& fileBytes) {
  Close();
  if (fileBytes.size() > kMaxRomFileSize) {
    // A rejected file keeps a zeroed buffer with imageSize_ 0. HasImage is then true, but
    // Identify's size test fails.
    buffer_.assign(std::max(size_t{kMaxRomFileSize}, kMinimumBuffer), 0);
    imageSize_ = 0;
    return;
  }
  const size_t size = fileBytes.size();
  buffer_ = std::move(fileBytes);
  buffer_.resize(std::max(size, kMinimumBuffer), 0);
  // This must run after buffer_ is set and while headerOffset_ is still 0, so the checksum words
  // are read from the very start of the file.
  LocateHeader();
  // For example, 0x100200 file bytes with a header give 0x100000 image bytes. A file of 512 bytes
  // or fewer gives 0.
  imageSize_ = size > headerOffset_ ? static_cast<uint32_t>(size - headerOffset_) : 0;
  checksums_.Reset(ImageCapacity());
}

void QuelmCore::LocateHeader() {
  headerOffset_ = 0;
  const uint32_t complement = Read16(kChecksumComplement);
  const uint32_t checksum = Read16(kChecksum);
  // For example, a checksum of 0x1234 and a complement of 0xEDCB sum to 0xFFFF, so no header is
  // assumed.
  if (complement + checksum == 0xFFFF) return;
  // No valid checksum pair: the file is taken to start with a copier header, without further test.
  headerOffset_ = kCopierHeaderSize;
}

void QuelmCore::Close() {
  buffer_.clear();
  // shrink_to_fit gives back the memory of the image area, which is 4 MB or more.
  buffer_.shrink_to_fit();
  headerOffset_ = 0;
  checksums_.Reset(0);
}

std::vector<uint8_t> QuelmCore::TakeFileBytes() {
  if (buffer_.empty()) return {};
  std::vector<uint8_t> file = std::move(buffer_);
  // Drops the zero padding and keeps the header plus imageSize_ bytes. For example, a 512-byte
  // header and a 0x100000-byte image give 0x100200 bytes.
  file.resize(std::min<size_t>(file.size(), size_t{headerOffset_} + imageSize_));
  Close();
  return file;
}

uint8_t QuelmCore::Identify() {
  expanded_ = false;
  // These are reset first, so a failed identification keeps nothing from the previous image;
  // stageCount_, objectBank_ and the other row fields keep their old values.
  unpackedIndex_.clear();
  // Too small to hold the internal header: not recognised.
  const VariantRow* match = nullptr;
  if (HasImage() && imageSize_ >= kInternalHeader + 0x40) {
    for (const auto& row : kVariants) {
      // Only the first `compared` bytes are tested, so the title may be followed by anything, and
      // the first matching row wins.
      if (std::memcmp(ImageData() + kInternalHeader, row.title, row.compared) == 0) {
        match = &row;
        break;
      }
    }
  }
  if (!match) {
    variant_ = 255;
    return 0;
  }
  variant_ = match->variant;
  isJapanese_ = match->isJapanese;
  stageCount_ = match->stageCount;
  objectBank_ = match->objectBank;
  objectAreaEnd_ = match->objectAreaEnd;

  // The marker test compares 15 bytes, the terminating zero included.
  expanded_ = Read8(kRomSizeByte) == 12 && imageSize_ == kExpandedImageSize &&
              std::memcmp(ImageData() + layout::kLegacyMarker.offset, kLegacyMarker,
                          sizeof kLegacyMarker) == 0;
  if (expanded_) {
    RebuildUnpackedIndex();
    // From expansion version 3 onward, except in the first sibling game, the object lists live in
    // bank 0xA1 and may use the whole bank.
    if (Read16(layout::kExpansionVersionWord.offset) >= 3 && variant_ != 1) {
      objectBank_ = 0xA1;
      objectAreaEnd_ = 0x10000;
    }
  }
  return static_cast<uint8_t>(variant_ + 1);
}

uint16_t QuelmCore::CollisionClass(uint32_t tile, uint32_t stage) const {
  if (expanded_) {
    // Expanded images keep one 1024-byte class table per stage, holding one byte per tile. For
    // example, a byte of 3 gives class 206.
    return static_cast<uint16_t>(200 +
                                 2 * Read8(layout::kClassTables.offset + stage * 1024 + tile));
  }
  return ClassFromThresholds(tile, CollisionThresholds(stage));
}

QuelmCore::CollisionThresholdTable QuelmCore::CollisionThresholds(uint32_t stage) const {
  const uint32_t p = Read16(LoRomToOffset(game_tables::kCollisionThresholdPointers) + 2 * stage);
  // The threshold table lies in the pointer table's bank, at the 16-bit offset read for the stage.
  const uint32_t table = LoRomToOffset(game_tables::kCollisionThresholdPointers.WithLow16(p));
  CollisionThresholdTable w{};
  for (uint32_t k = 0; k < w.size(); ++k) w[k] = Read16(table + 2 * k);
  return w;
}

// The result comes from the first k from 2 to 14 with tile < W[k], giving 198 + 2k. For example,
// with W[0] = 0x10, W[2] = 0x20 and W[3] = 0x30, tile 0x25 gives 204 and tile 0x15 gives 202.
uint16_t QuelmCore::ClassFromThresholds(uint32_t tile, const CollisionThresholdTable& w) {
  if (tile < w[0]) return 200;
  if (tile >= w[14]) return 228;
  // W[1] takes no part: tiles from W[0] up to W[2] - 1 are class 202.
  for (uint32_t k = 2; k <= 14; ++k) {
    if (tile < w[k]) return static_cast<uint16_t>(198 + 2 * k);
  }
  return 228;
}

uint32_t QuelmCore::StageEntry2Offset(uint32_t index, int stage) const {
  const uint32_t s = stage < 0 ? currentStage_ : static_cast<uint32_t>(stage);
  // Each stage has 16 bytes of 2-byte entries. For example, stage 3 with index 2 is at
  // kLinkRecords + 52, and a negative stage selects the current one.
  return LoRomToOffset(layout::kLinkRecords.address + (s * 16 + (index & 0xFFFFFF) * 2));
}

uint32_t QuelmCore::StageEntry4Offset(uint32_t index) const {
  return LoRomToOffset(layout::kObjectParameters.address +
                       (currentStage_ * 256u + (index & 0xFFFFFF) * 4));
}

uint32_t QuelmCore::StageEntry32Offset(uint32_t index, int stage) const {
  const uint32_t s = stage < 0 ? currentStage_ : static_cast<uint32_t>(stage);
  // There are 256 bytes per stage in 32-byte records, so index 8 already reaches the next stage.
  return LoRomToOffset(layout::kEntranceRecords.address + (s * 256 + (index & 0xFFFFFF) * 32));
}

// --- Bounds-checked access ------------------------------------------------------------------

uint8_t QuelmCore::Read8(uint32_t offset) const {
  // Before any load the capacity is 0, so every read yields 0.
  return InImage(offset) ? ImageData()[offset] : 0;
}

uint16_t QuelmCore::Read16(uint32_t offset) const {
  // A word that straddles the end of the area reads its missing high byte as 0.
  return static_cast<uint16_t>(Read8(offset) | (Read8(offset + 1) << 8));
}

uint32_t QuelmCore::Read24(uint32_t offset) const {
  return Read16(offset) | (static_cast<uint32_t>(Read8(offset + 2)) << 16);
}

uint32_t QuelmCore::Read32(uint32_t offset) const {
  return Read16(offset) | (static_cast<uint32_t>(Read16(offset + 2)) << 16);
}

void QuelmCore::Write8(uint32_t offset, uint8_t value) {
  if (!InImage(offset)) {
    ++outOfRangeWrites_;
    return;
  }
  MutableImageData()[offset] = value;
  checksums_.Written(offset);
}

void QuelmCore::Write16(uint32_t offset, uint16_t value) {
  // This is two separate byte writes: at the last byte of the area, the low byte is written and
  // one dropped write is counted.
  Write8(offset, static_cast<uint8_t>(value));
  Write8(offset + 1, static_cast<uint8_t>(value >> 8));
}

void QuelmCore::Write24(uint32_t offset, uint32_t value) {
  Write16(offset, static_cast<uint16_t>(value));
  Write8(offset + 2, static_cast<uint8_t>(value >> 16));
}

void QuelmCore::WriteBytes(uint32_t offset, std::span<const uint8_t> bytes) {
  // This is all or nothing: a range that is only partly inside is dropped as a whole and counted
  // once.
  if (!InImage(offset, bytes.size())) {
    ++outOfRangeWrites_;
    return;
  }
  if (!bytes.empty()) std::memmove(MutableImageData() + offset, bytes.data(), bytes.size());
  checksums_.Written(offset, static_cast<uint32_t>(bytes.size()));
}

void QuelmCore::Fill(uint32_t offset, uint32_t length, uint8_t value) {
  if (!InImage(offset, length)) {
    ++outOfRangeWrites_;
    return;
  }
  std::memset(MutableImageData() + offset, value, length);
  checksums_.Filled(offset, length, value);
}

bool QuelmCore::MoveBytes(uint32_t to, uint32_t from, uint32_t length) {
  if (!InImage(to, length) || !InImage(from, length)) {
    ++outOfRangeWrites_;
    return false;
  }
  // memmove allows the overlap that InsertObject needs when it shifts the area up by one record.
  // Only the destination is reported as written.
  if (length) std::memmove(MutableImageData() + to, ImageData() + from, length);
  checksums_.Written(to, length);
  return true;
}

}  // namespace quelm
