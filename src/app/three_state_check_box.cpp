#include "app/three_state_check_box.h"

namespace quelm::app {

int CheckStateOf(const QCheckBox& box) {
  switch (box.checkState()) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
  }
  return 0;
}

void SetCheckStateOf(QCheckBox& box, int state) {
  // Counted as unsigned, so a negative stored value is "above" every state, as the platform's
  // check box message treats it.
  const unsigned highest = box.isTristate() ? 2u : 1u;
  unsigned wanted = static_cast<unsigned>(state);
  if (wanted > highest) wanted = highest;
  box.setCheckState(wanted == 0 ? Qt::Unchecked : wanted == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

ThreeStateCheckBox::ThreeStateCheckBox(QWidget* parent) : QCheckBox(parent) {
  setTristate(true);
}

void ThreeStateCheckBox::nextCheckState() {
  switch (checkState()) {
    case Qt::Unchecked:
      setCheckState(Qt::Checked);
      break;
    case Qt::Checked:
      setCheckState(Qt::PartiallyChecked);
      break;
    case Qt::PartiallyChecked:
      setCheckState(Qt::Unchecked);
      break;
  }
}

}  // namespace quelm::app
