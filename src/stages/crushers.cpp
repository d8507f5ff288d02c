#include "randomizer/passes.h"

namespace quelm {

void CrushersPass(RunContext& ctx) { (void)ctx; }

}  // namespace quelm
