// The expansion's unpack pass: every packed block the load lists name is stored again unpacked in
// the new space, wrapped as a packed block of one raw-copy command, and the list entry is pointed
// at it. Blocks named twice share one copy; blocks that land in a relocatable region of a stage
// are gathered into one copy of the whole region.
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "rom/decompress.h"
#include "rom/expand_internal.h"
#include "rom/quelm_core.h"

namespace quelm::expand {
namespace {

constexpr uint32_t kScratchSize = 0x20000;  // 128 KB: the largest block the pass unpacks
// Stages that always get a copy of their own, even of a block another stage already has.
constexpr uint32_t kOwnCopyStages[] = {27, 52};
// Stages below this one reserve at least kMinVramSpanBytes for the tiles their layout uses.
constexpr uint32_t kVramSpanStageLimit = 66;
constexpr uint32_t kMinVramSpanBytes = 0x2000;
constexpr uint8_t kRawCopyCommand = 0x80;
// Back-reference slots in front of an unpacked block, nearest first.
constexpr uint32_t kBackReferenceSlots[] = {4, 8, 12};
constexpr uint32_t kEmptySlot = 0xFFFFFF;
// Decoding work the pass may spend in all, counted as packed plus unpacked bytes. A real image
// decodes each block about once and fills at most the 3 MB of new space; a damaged or hostile
// image can name thousands of blocks that never fit, each decoded again at every mention, which
// would keep a run busy for minutes. Past this the image is refused.
constexpr uint64_t kDecodeBudget = uint64_t{64} << 20;

bool OwnCopyStage(uint32_t stage) {
  return std::find(std::begin(kOwnCopyStages), std::end(kOwnCopyStages), stage) !=
         std::end(kOwnCopyStages);
}

// One entry of a load list.
struct ListEntry {
  uint32_t at;     // image offset of the entry (its destination field)
  uint32_t kind;   // header & 0xFCFF
  bool shortDest;  // 2-byte (video RAM word) destination
  uint32_t destination;
  uint32_t sourceField;  // image offset of the 3-byte source address
  SnesAddress source;    // the packed block's length word
};

}  // namespace

// The unpacking walk; a friend of the engine, as it decodes straight into the image.
class UnpackPass {
 public:
  UnpackPass(QuelmCore& core, uint32_t pos)
      : core_(core),
        pos_(pos),
        scratch_(kScratchSize + kPaddedListExtra, 0),
        regionCopies_(core.StageCount()) {}

  bool Run(const std::vector<ListRef>& lists) {
    for (const ListRef& list : lists) {
      if (!UnpackList(list)) return false;
    }
    return true;
  }
  uint32_t pos() const { return pos_; }

 private:
  enum class Next { kListRule, kNextEntry, kFailed };

  bool UnpackList(const ListRef& list);
  Next UnpackEntry(const ListRef& list, const ListEntry& entry);
  DecompressResult DecodeBlock(SnesAddress source, std::span<uint8_t> output);
  void RecordBackReference(uint32_t blockPos, uint32_t sourceField);
  void AlignPos();
  uint32_t WriteBlock(uint32_t length, uint32_t sourceField);

  QuelmCore& core_;
  uint32_t pos_;
  std::vector<uint8_t> scratch_;  // zero except for [0, dirty_)
  uint32_t dirty_ = 0;
  uint64_t decodeWork_ = 0;  // see kDecodeBudget
  // B: data address of a packed block (its length word + 2) -> address of its unpacked copy.
  std::unordered_map<uint32_t, SnesAddress> copies_;
  // C: per stage, region base -> address of the stage's copy of that region.
  std::vector<std::map<uint32_t, SnesAddress>> regionCopies_;
};

bool UnpackPass::UnpackList(const ListRef& list) {
  if (list.address.value() == 0 || list.address.low16() == 0xFFFF) return true;
  const uint32_t at = LoRomToOffset(list.address);
  if (!core_.InImage(at, 2)) return false;
  const uint16_t header = core_.Read16(at);
  if (header == kListEnd) return true;
  const uint32_t kind = header & 0xFCFFu;
  const bool shortDest = kind == 0 || kind == 2 || kind == 3 || kind == kKindSingleEntry;
  const uint32_t destSize = shortDest ? 2 : 3;

  uint32_t e = at + 2;
  for (uint32_t count = 0;; ++count) {
    if (count == kMaxListEntries || !core_.InImage(e, 2)) return false;
    if (core_.Read16(e) == kListEnd) return true;
    if (!core_.InImage(e, destSize + 3)) return false;
    const uint32_t d = shortDest ? core_.Read16(e) : core_.Read24(e);
    if (kind == kKindWithSkips && d == kSkippedDestination) {
      e += kSkippedEntrySize;
      continue;
    }
    const ListEntry entry{e, kind,         shortDest,
                          d, e + destSize, SnesAddress(core_.Read24(e + destSize))};
    const Next next = UnpackEntry(list, entry);
    if (next == Next::kFailed) return false;
    if (next == Next::kListRule && kind == kKindSingleEntry) return true;
    e += destSize + 3;
  }
}

UnpackPass::Next UnpackPass::UnpackEntry(const ListRef& list, const ListEntry& entry) {
  // Not wrapped at 24 bits: a damaged field near the top of the bus stays out of the new space.
  const uint32_t data = entry.source.value() + 2;
  if (data >= kNewSpaceAddress.value())
    return Next::kListRule;  // already points into the new space

  const auto shared = copies_.find(data);
  if (shared != copies_.end() && !OwnCopyStage(list.stage)) {
    core_.Write24(entry.sourceField, shared->second.value());
    RecordBackReference(LoRomToOffset(shared->second), entry.sourceField);
    return Next::kListRule;
  }

  const QuelmCore::Region region = core_.FindRelocatableRegion(entry.kind, entry.destination);
  const bool regionEntry = region.found && list.stage < core_.StageCount();
  uint32_t o = 0;
  if (regionEntry) {
    o = entry.destination - region.base;
    if (entry.shortDest) o *= 2;  // video RAM destinations count 16-bit words
    const auto& stageCopies = regionCopies_[list.stage];
    const auto copy = stageCopies.find(region.base);
    if (copy != stageCopies.end()) {
      // The stage already has this region: the block goes straight into that copy.
      const uint32_t blockPos = LoRomToOffset(copy->second);
      const uint64_t into = static_cast<uint64_t>(blockPos) + 3 + o;
      if (into >= core_.ImageCapacity()) return Next::kFailed;
      const std::span<uint8_t> output(core_.MutableImageData() + into,
                                      core_.ImageCapacity() - static_cast<uint32_t>(into));
      const DecompressResult decoded = DecodeBlock(entry.source, output);
      core_.DirectlyWritten(static_cast<uint32_t>(into), decoded.produced);
      if (!decoded.ok) return Next::kFailed;
      RecordBackReference(blockPos, entry.sourceField);
      core_.Write24(entry.sourceField, kEmptyBlock.value());
      return Next::kNextEntry;
    }
  }

  std::memset(scratch_.data(), 0, dirty_);
  dirty_ = 0;
  const DecompressResult result =
      DecodeBlock(entry.source, std::span<uint8_t>(scratch_.data() + o, kScratchSize - o));
  dirty_ = o + result.produced;
  if (!result.ok) {
    dirty_ = kScratchSize;
    return Next::kFailed;
  }
  uint32_t length = regionEntry ? region.size : result.produced;
  if (list.address == kPaddedList) length += kPaddedListExtra;
  if (entry.kind == 0 && list.stage < kVramSpanStageLimit &&
      core_.LayoutVramSpan(list.stage) == 2 * region.base) {
    length = std::max(length, kMinVramSpanBytes);
  }
  if (length > scratch_.size()) return Next::kFailed;

  AlignPos();
  if (static_cast<uint64_t>(pos_) + length + 2 < core_.ImageSize()) {
    const uint32_t end = WriteBlock(length, entry.sourceField);
    const SnesAddress address = OffsetToLoRom(pos_);
    core_.Write24(entry.sourceField, address.value());
    copies_[data] = address;
    if (regionEntry) {
      regionCopies_[list.stage][region.base] = address;
      core_.Write16(entry.at, static_cast<uint16_t>(region.base));
    }
    pos_ = end;
  }
  // A block that does not fit keeps its packed source; later, smaller blocks still try.
  return Next::kListRule;
}

DecompressResult UnpackPass::DecodeBlock(SnesAddress source, std::span<uint8_t> output) {
  const uint32_t lengthAt = LoRomToOffset(source);
  if (!core_.InImage(lengthAt, 2) || decodeWork_ >= kDecodeBudget) return {false, 0};
  const uint16_t n = core_.Read16(lengthAt);
  const std::span<const uint8_t> image(core_.ImageData(), core_.ImageCapacity());
  const DecompressResult result = Decompress(image, output, LoRomToOffset(source + 2), n);
  decodeWork_ += n + uint64_t{result.produced};
  return result;
}

void UnpackPass::RecordBackReference(uint32_t blockPos, uint32_t sourceField) {
  for (uint32_t back : kBackReferenceSlots) {
    const uint32_t slot = blockPos - back;
    if (core_.Read24(slot) == kEmptySlot) {
      core_.Write24(slot, sourceField);
      return;
    }
  }
  // All three slots taken: a fourth sharer is not recorded.
}

// Blocks start at 29 mod 32, so that their raw bytes (3 bytes on) start at a multiple of 32.
void UnpackPass::AlignPos() {
  const uint32_t r = pos_ % 32;
  pos_ = r < 29 ? pos_ + 61 - r : pos_ - (r - 29);
}

// Writes the block at pos_ and returns where it ends, zero padding included.
uint32_t UnpackPass::WriteBlock(uint32_t length, uint32_t sourceField) {
  const uint32_t n = length == 0 ? 2 : length + 3;
  core_.Write24(pos_ - kBackReferenceSlots[0], sourceField);
  core_.Write16(pos_, static_cast<uint16_t>(n));
  if (length > 0) {
    core_.Write8(pos_ + 2, kRawCopyCommand);
    core_.WriteBytes(pos_ + 3, std::span<const uint8_t>(scratch_.data(), length));
  }
  const uint32_t end = pos_ + ((n + 60) & ~31u) + 3;
  const uint32_t padEnd = std::min(end, core_.ImageSize());  // never past the end of the image
  if (padEnd > pos_ + n) core_.Fill(pos_ + n, padEnd - (pos_ + n), 0);
  return end;
}

bool UnpackLoadLists(QuelmCore& core, const std::vector<ListRef>& lists, uint32_t& pos) {
  UnpackPass pass(core, pos);
  const bool ok = pass.Run(lists);
  pos = pass.pos();
  return ok;
}

}  // namespace quelm::expand
