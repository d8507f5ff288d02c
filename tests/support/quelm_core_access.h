#pragma once
// The engine's state as a test fixture arranges it: a hand-built image of a few bytes cannot
// always bring the engine into the state a case needs (a stage number without loading it, an
// index entry pointing past the image), so fixtures set those values here. Product code reads
// them through QuelmCore's getters only.
#include <cstdint>
#include <vector>

#include "rom/quelm_core.h"

namespace quelm {

struct QuelmCoreTestAccess {
  static uint32_t& ImageSize(QuelmCore& core) { return core.imageSize_; }
  static uint8_t& Variant(QuelmCore& core) { return core.variant_; }
  static uint8_t& IsJapanese(QuelmCore& core) { return core.isJapanese_; }
  static uint16_t& LayoutWramOffset(QuelmCore& core) { return core.layoutWramOffset_; }
  static uint16_t& CurrentStage(QuelmCore& core) { return core.currentStage_; }
  static uint16_t& StageWidth(QuelmCore& core) { return core.stageWidth_; }
  static uint16_t& StageHeight(QuelmCore& core) { return core.stageHeight_; }
  static uint32_t& StageCount(QuelmCore& core) { return core.stageCount_; }
  static bool& Expanded(QuelmCore& core) { return core.expanded_; }
  static uint32_t& ObjectBank(QuelmCore& core) { return core.objectBank_; }
  static uint32_t& ObjectAreaEnd(QuelmCore& core) { return core.objectAreaEnd_; }
  static UnpackedIndex& Unpacked(QuelmCore& core) { return core.unpackedIndex_; }
  static std::vector<StageObject>& Objects(QuelmCore& core) { return core.objects_; }
};

// A copy of the current stage's objects, to keep or compare after the engine changed them.
inline std::vector<StageObject> ObjectsOf(const QuelmCore& core) {
  return {core.Objects().begin(), core.Objects().end()};
}

}  // namespace quelm
