#include "randomizer/passes.h"

namespace quelm {

void StageOrderPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
