#include "randomizer/passes.h"

namespace quelm {

void BossBehaviorPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
