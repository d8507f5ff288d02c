#pragma once
#include "randomizer/run_context.h"

namespace quelm {

// The passes of the option group "Room".
void CandlesPass(RunContext& ctx);
void ItemGfxPass(RunContext& ctx);
void CrushersPass(RunContext& ctx);
void StageOrderPass(RunContext& ctx);  // runs the stage reversal inside it

}  // namespace quelm
