#pragma once
#include "randomizer/run_context.h"

namespace quelm {

// Player attributes.
void PlayerHealthPass(RunContext& ctx);
void PlayerSpeedPass(RunContext& ctx);
void PlayerGravityPass(RunContext& ctx);
void WhipDamagePass(RunContext& ctx);
void WhipLengthPass(RunContext& ctx);
void ItemDamagePass(RunContext& ctx);
// Boss attributes.
void BossBehaviorPass(RunContext& ctx);
void BossSpeedPass(RunContext& ctx);
// Enemy attributes.
void EnemyHealthPass(RunContext& ctx);
void EnemySpeedPass(RunContext& ctx);
// Always applied, between the enemy and the stage passes.
void FixedGamePatches(RunContext& ctx);

}  // namespace quelm
