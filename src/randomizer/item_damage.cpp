#include "randomizer/passes.h"

namespace quelm {

void ItemDamagePass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
