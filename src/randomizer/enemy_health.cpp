#include "randomizer/passes.h"

namespace quelm {

void EnemyHealthPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
