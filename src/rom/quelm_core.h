#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/message_sink.h"
#include "rom/block_checksums.h"
#include "rom/lorom.h"
#include "rom/stage_object.h"

namespace quelm {

// Image layout constants shared by the engine and the passes.
constexpr uint32_t kCopierHeaderSize = 512;
constexpr uint32_t kExpandedImageSize = 0x400000;  // 4 MB
constexpr uint32_t kInternalHeader = 0x7FC0;       // image offset of the cartridge header
constexpr uint32_t kRomSizeByte = 0x7FD7;          // header offset 0x17
constexpr uint32_t kChecksumComplement = 0x7FDC;
constexpr uint32_t kChecksum = 0x7FDE;
constexpr uint32_t kMainStageCount = 68;
// Largest ROM file the engine takes; no cartridge of the family comes near it.
constexpr uint64_t kMaxRomFileSize = 16u * 1024u * 1024u;

// Where one unpacked data block of a stage lies in the expanded image.
struct UnpackedBlock {
  uint32_t offset = 0;  // image offset of the block's raw bytes
  uint32_t size = 0;    // byte count
  bool operator==(const UnpackedBlock&) const = default;
};
// stage number -> (SNES destination address -> block). Key stageCount holds the shared list.
using UnpackedIndex = std::map<uint32_t, std::map<uint32_t, UnpackedBlock>>;

namespace expand {
class UnpackPass;
}

// The ROM engine: one cartridge image in memory and the vocabulary over it.
//
// All access to the image goes through Read*/Write* (bounds-checked: a read outside the image
// area yields 0, a write outside it is dropped and counted in OutOfRangeWrites()). The image area
// is always at least 4 MB so that Expand grows the image in place.
class QuelmCore {
 public:
  QuelmCore();
  ~QuelmCore();
  // A copy is a whole second engine: an expanded source is copied once per run.
  QuelmCore(const QuelmCore&) = default;
  QuelmCore& operator=(const QuelmCore&) = delete;

  // Where failures are shown at the moment they are detected.
  void SetMessageSink(MessageSink* sink) { sink_ = sink ? sink : &DefaultMessageSink(); }
  MessageSink& Sink() const { return *sink_; }

  // --- Image, identification, mapping --------------------------------------------------------
  // Takes a ROM file's bytes as the image (the engine opens no file: front ends read it). Files
  // larger than kMaxRomFileSize are not taken: an empty image area is kept, which Identify
  // answers with "not recognised".
  void LoadFromBytes(std::span<const uint8_t> fileBytes);
  // The same, taking over the caller's buffer instead of copying it.
  void LoadFromBytes(std::vector<uint8_t>&& fileBytes);
  void Close();
  // 0 = not recognised, else variant + 1.
  uint8_t Identify();
  // The file as it would be saved: the copier header (if the source had one) and ImageSize() image
  // bytes. Moves the buffer out; the engine holds no image afterwards.
  std::vector<uint8_t> TakeFileBytes();

  // Collision class code 200..228 of a tile (block index) of a stage.
  uint16_t CollisionClass(uint32_t tile, uint32_t stage) const;
  // The fifteen threshold words W[0]..W[14] of a stage (unexpanded images), and the class they
  // give a tile; CollisionClass is built on these two.
  using CollisionThresholdTable = std::array<uint16_t, 15>;
  CollisionThresholdTable CollisionThresholds(uint32_t stage) const;
  static uint16_t ClassFromThresholds(uint32_t tile, const CollisionThresholdTable& w);

  // Image offsets of the per-stage table entries (the tables Expand builds). No bound is checked
  // on the index, as in the game: an index past the record reaches the next stage's record.
  uint32_t StageEntry2Offset(uint32_t index, int stage = -1) const;   // link record, 16 bytes
  uint32_t StageEntry4Offset(uint32_t index) const;                   // object parameter record
  uint32_t StageEntry32Offset(uint32_t index, int stage = -1) const;  // entrance records

  // --- Stages and object lists ----------------------------------------------------------------
  // Makes `stage` the current stage and reads its object list and size.
  void LoadStage(uint32_t stage);
  void SortObjects();
  void StoreObjects();
  int32_t FreeObjectSlots();
  bool InsertObject(uint32_t index, const StageObject& object);

  // --- Layout primitives and checksums --------------------------------------------------------
  void SetLayoutType(uint16_t value, int stage = -1);
  void SetLayoutBlock(int32_t screenColumn, int32_t screenRow, int32_t blockColumn,
                      int32_t blockRow, int32_t value);
  uint16_t Checksum16() const;
  uint32_t Crc32() const;
  // Both checksums in one pass, which reads only the blocks written since their figures were
  // last kept.
  ImageChecksums Checksums() const;
  // Keeps the figures of every block, so that a copy of this engine (a run from an expanded
  // source) reads only the blocks it writes.
  void KeepBlockChecksums();

  // --- Expansion ------------------------------------------------------------------------------
  bool Expand();
  void RebuildUnpackedIndex();
  struct Region {
    bool found = false;
    uint32_t base = 0;
    uint32_t size = 0;
  };
  Region FindRelocatableRegion(uint32_t kind, uint32_t destination) const;
  uint16_t LayoutVramSpan(uint32_t stage) const;

  // --- Bounds-checked image access ------------------------------------------------------------
  bool HasImage() const { return !buffer_.empty(); }
  // Bytes addressable through the accessors: max(ImageSize(), 4 MB) while an image is held.
  uint32_t ImageCapacity() const;
  bool InImage(uint64_t offset, uint64_t length = 1) const {
    return offset + length <= ImageCapacity();
  }
  uint8_t Read8(uint32_t offset) const;
  uint16_t Read16(uint32_t offset) const;
  uint32_t Read24(uint32_t offset) const;
  uint32_t Read32(uint32_t offset) const;
  void Write8(uint32_t offset, uint8_t value);
  void Write16(uint32_t offset, uint16_t value);
  void Write24(uint32_t offset, uint32_t value);
  void WriteBytes(uint32_t offset, std::span<const uint8_t> bytes);
  void Fill(uint32_t offset, uint32_t length, uint8_t value);
  // Moves `length` bytes from `from` to `to` (overlap allowed), when both ranges are in the image.
  bool MoveBytes(uint32_t to, uint32_t from, uint32_t length);
  // The image bytes (copier header excluded), ImageSize() long.
  std::span<const uint8_t> Image() const;
  // Direct read access for the decoder and the checksums; callers stay within ImageCapacity().
  const uint8_t* ImageData() const;

  // --- State (read-only outside the engine) ------------------------------------------------
  uint32_t ImageSize() const { return imageSize_; }
  uint16_t HeaderOffset() const { return headerOffset_; }
  uint8_t Variant() const { return variant_; }
  uint8_t IsJapanese() const { return isJapanese_; }
  uint16_t LayoutWramOffset() const { return layoutWramOffset_; }
  uint16_t CurrentStage() const { return currentStage_; }
  uint16_t StageWidth() const { return stageWidth_; }
  uint16_t StageHeight() const { return stageHeight_; }
  uint16_t ScreenCount() const { return screenCount_; }
  uint32_t StageCount() const { return stageCount_; }
  bool IsExpanded() const { return expanded_; }
  uint32_t ObjectBank() const { return objectBank_; }
  uint32_t ObjectAreaEnd() const { return objectAreaEnd_; }
  const UnpackedIndex& UnpackedBlocks() const { return unpackedIndex_; }
  uint32_t ObjectCapacity() const { return objectCapacity_; }
  uint32_t OutOfRangeWrites() const { return outOfRangeWrites_; }
  // The current stage's objects, in list order. Passes change them in place and store them
  // with StoreObjects; only LoadStage and InsertObject change their number.
  std::span<const StageObject> Objects() const { return objects_; }
  std::span<StageObject> MutableObjects() { return objects_; }

 private:
  friend class expand::UnpackPass;  // decodes packed blocks straight into the image
  // Finds a copier header by the internal header's checksum pair.
  void LocateHeader();
  uint8_t* MutableImageData();
  // Whoever writes through MutableImageData() says which bytes it wrote.
  void DirectlyWritten(uint32_t offset, uint32_t length) { checksums_.Written(offset, length); }

  // Tests arrange states that a small hand-built image does not reach by itself.
  friend struct QuelmCoreTestAccess;

  uint32_t imageSize_ = 0;     // image bytes, copier header excluded; 0x400000 after Expand
  uint16_t headerOffset_ = 0;  // 0 or kCopierHeaderSize
  uint8_t variant_ = 255;      // 0 main game, 1 and 2 the sibling games, 255 not recognised
  uint8_t isJapanese_ = 0;
  uint16_t layoutWramOffset_ = 0x4000;
  uint16_t currentStage_ = 0;
  uint16_t stageWidth_ = 0, stageHeight_ = 0, screenCount_ = 0;
  uint32_t stageCount_ = 0;
  bool expanded_ = false;
  uint32_t objectBank_ = 0;
  uint32_t objectAreaEnd_ = 0;
  UnpackedIndex unpackedIndex_;
  std::vector<StageObject> objects_;
  uint32_t objectCapacity_ = 0;
  uint32_t outOfRangeWrites_ = 0;  // writes dropped because they fell outside the image
  std::vector<uint8_t> buffer_;    // copier header followed by the image area
  BlockChecksums checksums_;       // told of every write below
  MessageSink* sink_;
};

}  // namespace quelm
