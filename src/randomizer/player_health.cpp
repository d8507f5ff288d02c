#include "randomizer/passes.h"

namespace quelm {

void PlayerHealthPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
