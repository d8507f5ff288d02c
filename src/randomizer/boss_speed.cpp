#include "randomizer/passes.h"

namespace quelm {

void BossSpeedPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
