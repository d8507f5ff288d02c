// The stage loader and the object lists of the three games: loading a stage's objects and size,
// sorting, storing the list back, and inserting objects into the packed list area.
//
// Every walk over a list stops at the end of the image, so a list without terminator or a
// pointer past the image never leads outside it.
#include <algorithm>
#include <array>
#include <vector>

#include "rom/game_tables.h"
#include "rom/object_records.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

struct VariantLists {
  uint32_t stageCount;
  uint16_t layoutWramOffset;
  SnesAddress pointerTable;
  uint32_t recordSize;  // 0: per-column records (first sibling game)
};
constexpr std::array<VariantLists, 3> kVariantLists{{
    {68, 0x4000, kMainObjectPointerTable, kMainRecordSize},
    {6, 0x4000, kSibling1ObjectPointerTable, 0},
    {10, 0x7000, kSibling2ObjectPointerTable, kSibling2RecordSize},
}};

// Stage size in screens by the main game's layout type. Types 4 and 20 to 31 have no screens;
// types of 32 and above leave the previous size in place.
struct StageSize {
  uint16_t width;
  uint16_t height;
};
constexpr std::array<StageSize, 32> kStageSizes{{
    {8, 2},  {32, 2}, {16, 4}, {2, 6}, {0, 0}, {8, 2},  {4, 1}, {1, 8},  {1, 4}, {16, 1}, {16, 4},
    {16, 4}, {32, 2}, {16, 4}, {4, 1}, {8, 2}, {16, 1}, {1, 4}, {1, 16}, {4, 1}, {0, 0},  {0, 0},
    {0, 0},  {0, 0},  {0, 0},  {0, 0}, {0, 0}, {0, 0},  {0, 0}, {0, 0},  {0, 0}, {0, 0},
}};
// Single stages that use a shared layout type with a size of their own.
struct StageSizeException {
  uint16_t layoutType;
  uint16_t stage;
  uint16_t width;
};
constexpr std::array<StageSizeException, 3> kStageSizeExceptions{{
    {5, 27, 10},
    {15, 27, 10},
    {19, 66, 1},
}};
constexpr StageSize kSibling1StageSize{32, 1};
constexpr StageSize kSibling2StageSize{32, 2};

// The first sibling game has no objects in these stages.
constexpr std::array<uint16_t, 3> kSibling1EmptyStages{1, 3, 4};

const VariantLists* ListsOf(const QuelmCore& core) {
  return core.Variant() < kVariantLists.size() ? &kVariantLists[core.Variant()] : nullptr;
}

uint32_t PointerEntryOffset(const VariantLists& lists, uint32_t stage) {
  return LoRomToOffset(lists.pointerTable + 2 * stage);
}

// Image offset of a location given as an offset within objectBank.
uint32_t InObjectBank(const QuelmCore& core, uint32_t bankOffset) {
  return LoRomToOffset(SnesAddress::InBank(core.ObjectBank(), bankOffset));
}

uint32_t ListOffset(const QuelmCore& core, const VariantLists& lists, uint32_t stage) {
  return InObjectBank(core, core.Read16(PointerEntryOffset(lists, stage)));
}

bool FitsInImage(const QuelmCore& core, uint32_t offset, uint32_t size) {
  return static_cast<uint64_t>(offset) + size <= core.ImageSize();
}

template <size_t N>
bool ReadRecord(const QuelmCore& core, uint32_t offset, std::array<uint8_t, N>& record) {
  if (!FitsInImage(core, offset, N)) return false;
  for (size_t i = 0; i < N; ++i) record[i] = core.Read8(offset + static_cast<uint32_t>(i));
  return true;
}

// Image offset of the terminator of a list of fixed-size records, or false when the list runs
// to the end of the image without one.
bool FindTerminator(const QuelmCore& core, uint32_t list, uint32_t recordSize, uint32_t& at) {
  for (uint32_t p = list; FitsInImage(core, p, recordSize); p += recordSize) {
    const bool end =
        recordSize == kMainRecordSize ? core.Read32(p) == 0xFFFFFFFF : core.Read16(p) == 0xFFFF;
    if (end) {
      at = p;
      return true;
    }
  }
  return false;
}

bool IsSibling1EmptyStage(uint32_t stage) {
  return std::find(kSibling1EmptyStages.begin(), kSibling1EmptyStages.end(), stage) !=
         kSibling1EmptyStages.end();
}

// Calls visit(recordOffset, column) for every record of a first-sibling-game stage, column by
// column. The column table ends where its first pointer points.
template <typename Visit>
void WalkSibling1Columns(const QuelmCore& core, const VariantLists& lists, uint32_t stage,
                         Visit visit) {
  if (IsSibling1EmptyStage(stage)) return;
  const uint32_t table = core.Read16(PointerEntryOffset(lists, stage));
  const uint32_t tableEnd = core.Read16(InObjectBank(core, table));
  for (uint32_t entry = table, column = 0; entry < tableEnd; entry += 2, ++column) {
    const uint32_t entryOffset = InObjectBank(core, entry);
    if (!FitsInImage(core, entryOffset, 2)) return;
    uint32_t p = InObjectBank(core, core.Read16(entryOffset));
    while (FitsInImage(core, p, kSibling1RecordSize) && core.Read8(p) != 0xFF) {
      if (!visit(p, column)) return;
      p += kSibling1RecordSize;
    }
  }
}

// The loaders append the stage's objects and count its records of room in `capacity`.
void LoadMainObjects(const QuelmCore& core, uint32_t p, std::vector<StageObject>& objects,
                     uint32_t& capacity) {
  MainRecord r;
  for (;; p += kMainRecordSize) {
    if (!ReadRecord(core, p, r)) return;  // no terminator before the image end
    if (IsMainTerminator(r)) break;
    objects.push_back(DecodeMainRecord(r));
    ++capacity;
  }
  // Free records that follow the terminator count as room for this stage.
  for (p += kMainRecordSize; ReadRecord(core, p, r) && IsMainTerminator(r); p += kMainRecordSize) {
    ++capacity;
  }
}

void LoadSibling2Objects(const QuelmCore& core, uint32_t p, std::vector<StageObject>& objects,
                         uint32_t& capacity) {
  Sibling2Record r;
  for (;; p += kSibling2RecordSize) {
    if (!ReadRecord(core, p, r)) return;  // no terminator before the image end
    if (IsSibling2Terminator(r)) break;
    objects.push_back(DecodeSibling2Record(r));
    ++capacity;
  }
  // Each free word 0xFFFF after the terminator word counts as one record of room.
  for (p += 2; FitsInImage(core, p, 2) && core.Read16(p) == 0xFFFF; p += 2) {
    ++capacity;
  }
}

void LoadSibling1Objects(const QuelmCore& core, const VariantLists& lists,
                         std::vector<StageObject>& objects, uint32_t& capacity) {
  WalkSibling1Columns(core, lists, core.CurrentStage(), [&](uint32_t p, uint32_t column) {
    Sibling1Record r;
    ReadRecord(core, p, r);
    objects.push_back(DecodeSibling1Record(r, column));
    ++capacity;
    return true;
  });
}

// The current stage's size; `previous` stays where the layout type gives none.
StageSize SizeOfStage(const QuelmCore& core, StageSize previous) {
  StageSize size = previous;
  if (core.Variant() == 1) {
    size = kSibling1StageSize;
  } else if (core.Variant() == 2) {
    size = kSibling2StageSize;
  } else {
    const uint16_t type =
        core.Read16(LoRomToOffset(game_tables::kLayoutTypes) + 2u * core.CurrentStage());
    if (type < kStageSizes.size()) size = kStageSizes[type];
    for (const auto& e : kStageSizeExceptions) {
      if (e.layoutType == type && e.stage == core.CurrentStage()) size.width = e.width;
    }
  }
  return size;
}

}  // namespace

void QuelmCore::LoadStage(uint32_t stage) {
  currentStage_ = static_cast<uint16_t>(stage);
  objects_.clear();
  objectCapacity_ = 0;
  const VariantLists* lists = ListsOf(*this);
  if (!lists) return;
  stageCount_ = lists->stageCount;
  layoutWramOffset_ = lists->layoutWramOffset;
  if (variant_ == 1) {
    LoadSibling1Objects(*this, *lists, objects_, objectCapacity_);
  } else {
    const uint32_t p = ListOffset(*this, *lists, currentStage_);
    if (variant_ == 0) {
      LoadMainObjects(*this, p, objects_, objectCapacity_);
    } else {
      LoadSibling2Objects(*this, p, objects_, objectCapacity_);
    }
  }
  const StageSize size = SizeOfStage(*this, {stageWidth_, stageHeight_});
  stageWidth_ = size.width;
  stageHeight_ = size.height;
  screenCount_ = static_cast<uint16_t>(size.width * size.height);
}

void QuelmCore::SortObjects() {
  if (!ListsOf(*this)) return;
  const bool byY = stageWidth_ < stageHeight_;
  std::stable_sort(
      objects_.begin(), objects_.end(),
      [byY](const StageObject& a, const StageObject& b) { return byY ? a.y < b.y : a.x < b.x; });
}

void QuelmCore::StoreObjects() {
  const VariantLists* lists = ListsOf(*this);
  if (!lists) return;
  if (variant_ == 1) {
    size_t next = 0;
    WalkSibling1Columns(*this, *lists, currentStage_, [&](uint32_t p, uint32_t column) {
      if (next >= objects_.size()) return false;
      WriteBytes(p, EncodeSibling1Record(objects_[next++], column));
      return true;
    });
    return;
  }
  uint32_t p = ListOffset(*this, *lists, currentStage_);
  const uint32_t size = lists->recordSize;
  for (const StageObject& object : objects_) {
    if (!FitsInImage(*this, p, size)) return;
    if (variant_ == 0) {
      MainRecord r;
      ReadRecord(*this, p, r);
      if (EncodeMainRecord(object, r)) WriteBytes(p, r);
    } else {
      WriteBytes(p, EncodeSibling2Record(object));
    }
    p += size;
  }
  const uint32_t terminatorSize = variant_ == 0 ? 4 : 2;
  if (FitsInImage(*this, p, terminatorSize)) Fill(p, terminatorSize, 0xFF);
}

int32_t QuelmCore::FreeObjectSlots() {
  const VariantLists* lists = ListsOf(*this);
  if (!lists || lists->recordSize == 0 || stageCount_ == 0) return 0;
  const uint32_t r = lists->recordSize;
  uint32_t terminator = 0;
  if (!FindTerminator(*this, ListOffset(*this, *lists, stageCount_ - 1), r, terminator)) {
    return 0;  // the last list never ends: no room can be known
  }
  // The area ends one terminator before objectAreaEnd: 4 bytes (main game) or 2 bytes.
  const uint32_t tail = variant_ == 0 ? 4 : 2;
  const uint32_t end = InObjectBank(*this, objectAreaEnd_ - tail);
  const int64_t room = static_cast<int64_t>(end) - static_cast<int64_t>(terminator);
  return static_cast<int32_t>(room / static_cast<int64_t>(r));  // rounds toward zero
}

bool QuelmCore::InsertObject(uint32_t index, const StageObject& object) {
  const VariantLists* lists = ListsOf(*this);
  // A negative count can only come from a damaged image; it is refused like a full area.
  if (!lists || FreeObjectSlots() <= 0 || index > objects_.size()) return false;
  const uint32_t r = lists->recordSize;
  const uint32_t q = ListOffset(*this, *lists, currentStage_) + r * index;
  const uint32_t areaLast = InObjectBank(*this, objectAreaEnd_ - r);
  // The list must lie inside the area and the shifted area inside the image.
  if (areaLast < q || !FitsInImage(*this, areaLast, r)) return false;

  StageObject copy = object;
  if (variant_ == 0 && (copy.kind == 1 || copy.kind == 2)) {
    // The smallest value no object of the stage uses as `extra` (at most objects.size()).
    std::vector<bool> used(objects_.size() + 1, false);
    for (const StageObject& o : objects_) {
      if (o.extra < used.size()) used[o.extra] = true;
    }
    copy.extra = static_cast<uint16_t>(std::find(used.begin(), used.end(), false) - used.begin());
  }
  objects_.insert(objects_.begin() + index, copy);

  // Open a record's room: shifts the rest of this list and every later stage's list.
  MoveBytes(q + r, q, areaLast - q);
  StoreObjects();
  for (uint32_t s = currentStage_ + 1u; s < stageCount_; ++s) {
    const uint32_t entry = PointerEntryOffset(*lists, s);
    Write16(entry, static_cast<uint16_t>(Read16(entry) + r));
  }
  return true;
}

}  // namespace quelm
