#pragma once
// The options form (dialog 101) as a child of the main window: reads and sets its controls, keeps
// the difficulty label, seed indication, tool tips and code copying going, and loads and saves
// the settings.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "randomizer/settings_table.h"
#include "win/registry_settings.h"

namespace quelm::win {

class FormView {
 public:
  // Creates the form inside `parent`; `onRandomize` runs when the Randomize button is pressed.
  bool Create(HWND parent, std::function<void()> onRandomize);
  HWND hwnd() const { return hwnd_; }
  HWND ToolTip() const { return toolTip_; }  // null when it could not be created

  // Settings into controls, combo and track bar contents, version label, tool tips.
  void InitialUpdate(const RegistrySettings& settings);
  void SaveSettings(RegistrySettings& settings) const;

  int CheckState(size_t setting) const;
  void SetCheckState(size_t setting, int state);
  std::array<uint8_t, kSettingCount> CheckStates() const;
  int Difficulty() const;
  void SetDifficulty(int index);
  int RandomMode() const;  // -1 without a selection
  void SetRandomMode(int index);
  std::string SeedText() const;
  void SetSeedText(const std::string& text);
  void SetCode(const std::string& code);
  std::string Code() const;
  void SetChecksumLine(const std::string& line);
  std::string ChecksumLine() const;
  void EnableRandomize(bool enabled);
  bool RandomizeEnabled() const;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HWND Item(int id) const { return ::GetDlgItem(hwnd_, id); }
  void UpdateDifficultyLabel();
  void AddToolTips();

  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  std::function<void()> onRandomize_;
};

}  // namespace quelm::win
