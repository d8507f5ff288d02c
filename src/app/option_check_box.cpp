/*
 * Translates between Qt check states and the form's 0, 1, 2 counting, and lets a set click handler
 * replace the box's own state change.
 */
#include "app/option_check_box.h"

namespace quelm::app {

OptionCheckBox::OptionCheckBox(QWidget* parent) : QCheckBox(parent) {}

int OptionCheckBox::state() const {
  switch (checkState()) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
  }
  return 0;
}

void OptionCheckBox::setState(int state) {
  // Any value other than 0 or 1 gives the third state.
  setCheckState(state == 0 ? Qt::Unchecked : state == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

void OptionCheckBox::nextCheckState() {
  if (m_clickHandler) {
    m_clickHandler();
  } else {
    QCheckBox::nextCheckState();
  }
}

}  // namespace quelm::app
