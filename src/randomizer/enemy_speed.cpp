#include "randomizer/passes.h"

namespace quelm {

void EnemySpeedPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
