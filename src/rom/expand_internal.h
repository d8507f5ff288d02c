#pragma once
// The pieces of the 4 MB expansion of the main game, shared by expand*.cpp and unpacked_index.cpp.
#include <array>
#include <cstdint>
#include <vector>

#include "rom/lorom.h"

namespace quelm {

class QuelmCore;

namespace expand {

// --- Load lists --------------------------------------------------------------------------------
// Per-stage load list tables, one word per stage, each word an offset in bank 0x86; in the order
// both the expansion and the index rebuild visit a stage's lists.
constexpr SnesAddress kStageListBank = 0x860000_snes;
constexpr std::array<SnesAddress, 4> kStageListTables = {
    0x86889C_snes,  // image offset 0x3089C
    0x868B45_snes,  // image offset 0x30B45
    0x868000_snes,  // image offset 0x30000
    0x86831E_snes,  // image offset 0x3031E
};
static_assert(LoRomToOffset(0x86889C_snes) == 0x3089C && LoRomToOffset(0x868B45_snes) == 0x30B45);
static_assert(LoRomToOffset(0x868000_snes) == 0x30000 && LoRomToOffset(0x86831E_snes) == 0x3031E);

// Shared load lists (loaded outside any one stage), in bank 0x81.
constexpr SnesAddress kSharedListBank = 0x810000_snes;
constexpr SnesAddress kSharedListTableA = 0x81B9D6_snes;  // image offset 0xB9D6, 12 words
constexpr uint32_t kSharedListTableACount = 12;
constexpr SnesAddress kSharedListTableB = 0x81B610_snes;  // image offset 0xB610, 35 words
constexpr uint32_t kSharedListTableBCount = 35;
constexpr std::array<SnesAddress, 36> kFixedSharedLists = {
    0x818B5D_snes, 0x81B3D9_snes, 0x81B3E2_snes, 0x81B3EB_snes, 0x81B3FE_snes, 0x81B411_snes,
    0x81B424_snes, 0x81B437_snes, 0x81B440_snes, 0x81B449_snes, 0x81B455_snes, 0x81B457_snes,
    0x81B465_snes, 0x81B47D_snes, 0x81B49A_snes, 0x81B4A3_snes, 0x81B4AC_snes, 0x81B4E6_snes,
    0x81B503_snes, 0x81B50C_snes, 0x81B51A_snes, 0x81B537_snes, 0x81B545_snes, 0x81B567_snes,
    0x81B5A7_snes, 0x81B5CE_snes, 0x81B5D7_snes, 0x81B5F9_snes, 0x81E267_snes, 0x81E843_snes,
    0x81F349_snes, 0x81F352_snes, 0x81FA19_snes, 0x81FA77_snes, 0x81FACC_snes, 0x81F9DC_snes,
};
// The shared list whose blocks the index keeps (the subweapon pictures among them).
constexpr SnesAddress kIndexedSharedList = 0x81B3E2_snes;          // image offset 0xB3E2
constexpr SnesAddress kIndexedSharedListJapanese = 0x81B3B6_snes;  // image offset 0xB3B6
// This list's block is stored with 512 zero bytes more than it unpacks to.
constexpr SnesAddress kPaddedList = 0x81B439_snes;
constexpr uint32_t kPaddedListExtra = 512;

// List header values and kinds.
constexpr uint16_t kListEnd = 0xFFFF;  // empty list header, and the word after the last entry
constexpr uint32_t kKindSingleEntry = 0xA001;  // such lists end after their first entry
constexpr uint32_t kKindWithSkips = 2;         // entries with destination 0xFFFE are skipped
constexpr uint32_t kSkippedDestination = 0xFFFE;
constexpr uint32_t kSkippedEntrySize = 9;
// A damaged list must not keep a walk going forever; no list of the game comes near this.
constexpr uint32_t kMaxListEntries = 4096;

// One list to visit: the stage it belongs to (stageCount for the shared lists) and its address.
struct ListRef {
  uint32_t stage;
  SnesAddress address;
};

// The per-stage list addresses of stage `stage`, in visiting order.
std::array<SnesAddress, 4> StageListAddresses(const QuelmCore& core, uint32_t stage);
// Every list the expansion unpacks, in order.
std::vector<ListRef> CollectLoadLists(const QuelmCore& core);

// --- Layout of the expanded image ----------------------------------------------------------------
constexpr uint32_t kNewSpace = 0x100000;  // SNES 0xA08000
constexpr SnesAddress kNewSpaceAddress = 0xA08000_snes;
constexpr uint16_t kExpansionVersion = 4;         // the value of layout::kExpansionVersionWord
constexpr uint32_t kEmptyBlockOffset = 0x107FD0;  // a packed block of length 0
constexpr SnesAddress kEmptyBlock = 0xA0FFD0_snes;
constexpr uint32_t kFirstBlockPos = 0x14001D;  // SNES 0xA8801D
static_assert(OffsetToLoRom(kNewSpace) == kNewSpaceAddress);
static_assert(OffsetToLoRom(kEmptyBlockOffset) == kEmptyBlock);
static_assert(kFirstBlockPos % 32 == 29);

// --- Steps ---------------------------------------------------------------------------------------
// The object lists move to bank 0xA1. False when they do not fit.
bool RelocateObjectLists(QuelmCore& core);
// One collision class byte per tile and stage.
void BuildCollisionTables(QuelmCore& core);
// Per-stage copies of two engine tables, with their code rows.
void CopyEngineTables(QuelmCore& core);
// The entrance records, then the old tables erased (their code rows are written by Expand).
void BuildEntranceRecords(QuelmCore& core);
// The stage link records (their code rows are written by Expand).
void BuildStageLinks(QuelmCore& core);
// Stores every block the lists name unpacked from `pos` on; `pos` ends past the last
// block. False when a list or block is damaged (runs off the image or overruns a buffer).
bool UnpackLoadLists(QuelmCore& core, const std::vector<ListRef>& lists, uint32_t& pos);
// Renumbers the objects' slot bits (their code rows are written by Expand).
void RenumberObjectSlots(QuelmCore& core);

}  // namespace expand
}  // namespace quelm
