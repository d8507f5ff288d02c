#pragma once
// The string resource that holds each control's tool tip (quelm_randomizer.rc), in the order the
// form adds its tool tips. The texts themselves are the form's tables (form::ToolTipOf); a test
// checks that each resource holds its control's text.
#include <array>
#include <cstddef>

#include "form/form_controls.h"
#include "win/resource.h"

namespace quelm::win {

struct ToolTipString {
  int controlId;
  unsigned textId;
};

constexpr std::array<ToolTipString, 25> kToolTipStrings{{
    {IDC_COMMON_RANDTYPE, IDS_TIP_RANDTYPE},
    {IDC_COMMON_DIFFICULTY, IDS_TIP_DIFFICULTY},
    {IDC_SEED, IDS_TIP_SEED},
    {IDC_CODE, IDS_TIP_CODE},
    {IDC_COMMON_RANDOMBEHAVIOR, IDS_TIP_RANDOMBEHAVIOR},
    {IDC_ARVEK_HEALTH, IDS_TIP_ARVEK_HEALTH},
    {IDC_ARVEK_SPEED, IDS_TIP_ARVEK_SPEED},
    {IDC_ARVEK_ACCELERATION, IDS_TIP_ARVEK_ACCELERATION},
    {IDC_ARVEK_WHIPDAMAGE, IDS_TIP_ARVEK_WHIPDAMAGE},
    {IDC_ARVEK_WHIPLENGTH, IDS_TIP_ARVEK_WHIPLENGTH},
    {IDC_ARVEK_ITEMDAMAGE, IDS_TIP_ARVEK_ITEMDAMAGE},
    {IDC_LEVEL_ORDER, IDS_TIP_LEVEL_ORDER},
    {IDC_LEVEL_REVERSE, IDS_TIP_LEVEL_REVERSE},
    {IDC_LEVEL_CANDLE, IDS_TIP_LEVEL_CANDLE},
    {IDC_LEVEL_CRUSHERS, IDS_TIP_LEVEL_CRUSHERS},
    {IDC_LEVEL_ITEMGFX, IDS_TIP_LEVEL_ITEMGFX},
    {IDC_ENEMY_HEALTH, IDS_TIP_ENEMY_HEALTH},
    {IDC_ENEMY_DAMAGE, IDS_TIP_ENEMY_DAMAGE},
    {IDC_ENEMY_SPEED, IDS_TIP_ENEMY_SPEED},
    {IDC_ENEMY_BEHAVIOR, IDS_TIP_ENEMY_BEHAVIOR},
    {IDC_ENEMY_ID, IDS_TIP_ENEMY_ID},
    {IDC_BOSS_HEALTH, IDS_TIP_BOSS_HEALTH},
    {IDC_BOSS_DAMAGE, IDS_TIP_BOSS_DAMAGE},
    {IDC_BOSS_SPEED, IDS_TIP_BOSS_SPEED},
    {IDC_BOSS_BEHAVIOR, IDS_TIP_BOSS_BEHAVIOR},
}};

// Every control the form's tables give a tool tip has exactly one string here, and no other.
constexpr bool ToolTipStringsComplete() {
  size_t withTip = 0;
  for (const form::FormControl& c : form::kFormControls) withTip += c.toolTip.empty() ? 0 : 1;
  for (const SettingEntry& s : kSettingsTable) withTip += s.toolTip.empty() ? 0 : 1;
  if (withTip != kToolTipStrings.size()) return false;
  for (const ToolTipString& t : kToolTipStrings) {
    if (form::ToolTipOf(t.controlId).empty()) return false;
    size_t seen = 0;
    for (const ToolTipString& u : kToolTipStrings) seen += u.controlId == t.controlId ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(ToolTipStringsComplete());

}  // namespace quelm::win
