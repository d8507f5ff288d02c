#include "randomizer/passes.h"

namespace quelm {

void CandlesPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
