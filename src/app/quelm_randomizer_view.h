#pragma once
#include <QWidget>
#include <array>
#include <memory>

#include "randomizer/settings_table.h"

namespace Ui {
class OptionsForm;
}

namespace quelm::form {
class FormModel;
}

namespace quelm::app {

class OptionCheckBox;

// The options form: shows the form model's state in the widgets and hands every edit and the
// Randomize button to the model. Each option box carries its setting name as object name and its
// control id as property; labels and tool tips come from the settings table and the model's
// control table.
class QuelmRandomizerView : public QWidget {
  Q_OBJECT
 public:
  explicit QuelmRandomizerView(form::FormModel& model, QWidget* parent = nullptr);
  ~QuelmRandomizerView() override;

  QSize sizeHint() const override;

  // Shows the parts of the model's state that changed (form::FormPart bits).
  void refresh(unsigned parts);
  // Gives the keyboard focus to the first enabled control in the tab order.
  void focusFirstControl();

  // The box of settings table entry `setting` and the state it shows (0, 1 or 2).
  OptionCheckBox* settingBox(size_t setting) const { return m_boxes[setting]; }
  int checkState(size_t setting) const;
  // Sets a box's state through the model, as a code does.
  void setCheckState(size_t setting, int state);

 private slots:
  void onRandomizeClicked();

 private:
  void bindBoxes();
  void setTexts();
  void setTabOrder();
  void sizeForContents();

  form::FormModel& m_model;
  std::unique_ptr<Ui::OptionsForm> m_ui;
  std::array<OptionCheckBox*, kSettingCount> m_boxes{};
};

}  // namespace quelm::app
