#include "randomizer/passes.h"

namespace quelm {

void WhipDamagePass(RunContext& ctx) { (void)ctx; }

void WhipLengthPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
