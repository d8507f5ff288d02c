#include "randomizer/passes.h"

namespace quelm {

void ItemGfxPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
