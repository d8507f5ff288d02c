#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "randomizer/code.h"
#include "randomizer/settings_table.h"
#include "run/run.h"

class QCheckBox;

namespace Ui {
class OptionsForm;
}

namespace quelm::app {

class SettingsAdapter;

// The options form: the check boxes of every pass, difficulty, random mode, seed, the Randomize
// button, the code box and the checksum line. One settings table drives restoring, saving, the
// run's inputs and the application of a code: each box carries its setting name as object name.
class CQuelmRandomizerView : public QWidget {
  Q_OBJECT
 public:
  explicit CQuelmRandomizerView(QWidget* parent = nullptr);
  ~CQuelmRandomizerView() override;

  // Restores the saved states, fills the combo, sets up the track bar, the version label and
  // the tool tips.
  void OnInitialUpdate(const SettingsAdapter& settings);
  // Writes the boxes, the random mode and the difficulty into the settings.
  void SaveSettings(SettingsAdapter& settings) const;

  // The inputs of a run as the form holds them now.
  quelm::RunOptions GatherRunOptions() const;
  // Puts an accepted code into the form: seed, difficulty, random mode, the boxes in table order,
  // then the code box.
  void ApplyCode(const quelm::ParsedCode& code, const QString& codeText);
  // Shows what a run produced.
  void ShowRunResult(const QString& code, const QString& checksumLine);
  void SetRandomizeEnabled(bool enabled);

  // The box of settings table entry `entry` (0-based) and its state 0, 1 or 2.
  QCheckBox* SettingBox(size_t entry) const { return boxes_[entry]; }
  int CheckState(size_t entry) const;
  void SetCheckState(size_t entry, int state);

 signals:
  void randomizeRequested();

 private:
  void OnSeedChanged(const QString& text);
  void ShowCode(const QString& code);
  void UpdateDifficultyLabel();
  void AddToolTips();

  std::unique_ptr<Ui::OptionsForm> m_ui;
  std::array<QCheckBox*, quelm::kSettingCount> boxes_{};
};

}  // namespace quelm::app
