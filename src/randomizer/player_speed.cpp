#include "randomizer/passes.h"

namespace quelm {

void PlayerSpeedPass(RunContext& ctx) { (void)ctx; }

void PlayerGravityPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
