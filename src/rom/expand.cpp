// The 4 MB expansion of the main game: the sequence of its steps. The steps themselves live in
// expand_tables.cpp, expand_unpack.cpp and expand_lists.cpp.
#include <array>

#include "rom/code_patches.h"
#include "rom/expand_internal.h"
#include "rom/expanded_layout.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

constexpr uint8_t kRomSize1MB = 10;
constexpr uint8_t kRomSize4MB = 12;
constexpr uint32_t kUnexpandedSize = 0x100000;

// Bank operands of the object-list loader, pointed at bank 0xA1.
constexpr uint32_t kRelocatedObjectBank = 0xA1;
constexpr std::array<uint32_t, 3> kObjectBankOperands = {0x542B, 0x54DA, 0x576A};

// The old collision threshold search that the class lookup replaces (0x86B89E-0x86B8B2).
constexpr uint32_t kOldThresholdSearch = 0x3389E;
constexpr uint32_t kOldThresholdSearchSize = 21;

constexpr char kMarker[] = "EXPANDED ROM ";  // thirteen characters and the terminating zero
static_assert(sizeof kMarker == 14);

void WriteMarker(QuelmCore& core) {
  core.WriteBytes(
      layout::kMarker.offset,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kMarker), sizeof kMarker));
  core.Write16(layout::kExpansionVersionWord.offset, expand::kExpansionVersion);
  core.Write16(expand::kEmptyBlockOffset, 0);
}

}  // namespace

bool QuelmCore::Expand() {
  // Only the main game's US edition is expanded: the patch bytes of the sibling games and the
  // addresses of the Japanese edition are not known. A ROM-size byte other than 1 MB means the
  // image is not a fresh cartridge (an image this program expanded carries 12).
  if (!HasImage() || variant_ != 0 || isJapanese_ != 0) return false;
  if (Read8(kRomSizeByte) != kRomSize1MB) return false;
  // A file shorter than the cartridge holds no tables and lists where the game keeps them.
  if (imageSize_ < kUnexpandedSize) return false;

  Write8(kRomSizeByte, kRomSize4MB);
  imageSize_ = kExpandedImageSize;
  Fill(expand::kNewSpace, kExpandedImageSize - expand::kNewSpace, 0xFF);
  WriteMarker(*this);

  if (!expand::RelocateObjectLists(*this)) return false;
  objectBank_ = kRelocatedObjectBank;
  for (uint32_t operand : kObjectBankOperands) Write8(operand, kRelocatedObjectBank);
  objectAreaEnd_ = 0x10000;

  expand::BuildCollisionTables(*this);
  WriteCodePatchRows(*this, "1", "4");
  Fill(kOldThresholdSearch, kOldThresholdSearchSize, 0xFF);

  expand::CopyEngineTables(*this);  // with code rows 5-6 and 7-8

  expand::BuildEntranceRecords(*this);
  WriteCodePatchRows(*this, "9", "12");

  expand::BuildStageLinks(*this);
  WriteCodePatchRows(*this, "13", "31b");

  const std::vector<expand::ListRef> lists = expand::CollectLoadLists(*this);
  uint32_t pos = expand::kFirstBlockPos;
  if (!expand::UnpackLoadLists(*this, lists, pos)) return false;

  RebuildUnpackedIndex();

  // The game's decompressor learns the raw-copy command of the unpacked blocks.
  WriteCodePatchRows(*this, "32", "36");

  // The renumbering loads every stage; the stage number stays what it was (the objects do not).
  const uint16_t keep = currentStage_;
  expand::RenumberObjectSlots(*this);
  currentStage_ = keep;
  WriteCodePatchRows(*this, "37", "41");

  expanded_ = true;
  return pos < imageSize_;
}

}  // namespace quelm
