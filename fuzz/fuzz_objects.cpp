// Object lists of a damaged expanded image: the input overwrites the object-list pointer table
// and the relocated lists in bank 0xA1, then a few consecutive stages are loaded, changed, stored
// and grown. The expansion is made once per process and the image's buffer is handed from one
// input to the next, so an input costs its own work only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "rom/quelm_core.h"

namespace {
constexpr uint32_t kPointerTable = 0x581B;  // SNES 0x80D81B, 68 words
constexpr uint32_t kObjectArea = 0x108000;  // bank 0xA1
// Stages an input works on, from the one its first byte names. Every stage runs the same code on
// its own list, so a few of them (with the later lists an insertion shifts) show what an input
// does; all 68 on each input would spend the time on repeats.
constexpr uint32_t kStagesPerInput = 5;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  quelm::fuzz::DamagedImage& damaged = quelm::fuzz::DamagedExpandedImage(data[0]);
  damaged.Mend();
  // Input: a control byte (generator seed in bits 0-1, first stage in bits 2-7), then the pointer
  // table bytes (136), then the object area (up to 64 KB).
  const size_t tableBytes = std::min<size_t>(size - 1, 136);
  damaged.Write(kPointerTable, {data + 1, tableBytes});
  const size_t areaBytes = std::min<size_t>(size - 1 - tableBytes, 0x10000);
  damaged.Write(kObjectArea, {data + 1 + tableBytes, areaBytes});
  static std::vector<uint8_t> file;
  const std::span<const uint8_t> damagedFile = damaged.File(false);
  file.assign(damagedFile.begin(), damagedFile.end());

  quelm::QuelmCore core;
  core.LoadFromBytes(std::move(file));
  // Taken as expanded: the object lists are read from bank 0xA1.
  if (core.Identify() != 1 || !core.IsExpanded() || core.ObjectBank() != 0xA1) std::abort();
  const uint32_t first = data[0] >> 2;
  const uint32_t last = std::min(first + kStagesPerInput, core.StageCount());
  for (uint32_t stage = first; stage < last; ++stage) {
    core.LoadStage(static_cast<uint16_t>(stage));
    if (core.Objects().size() > core.ObjectCapacity()) std::abort();
    core.SortObjects();
    core.StoreObjects();
    if (!core.Objects().empty()) {
      quelm::StageObject copy = core.Objects().front();
      copy.kind = 2;
      core.InsertObject(static_cast<uint32_t>(core.Objects().size() / 2), copy);
    }
    core.FreeObjectSlots();
  }
  if (core.OutOfRangeWrites() != 0) std::abort();  // every write stayed inside the image
  file = core.TakeFileBytes();
  return 0;
}
