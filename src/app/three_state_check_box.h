#pragma once
#include <QCheckBox>

namespace quelm::app {

// Check states as the form, the settings and the code count them: 0 unchecked, 1 checked,
// 2 the third state (only a three-state box holds it).
int CheckStateOf(const QCheckBox& box);
// Sets a box's state from such a number. A value above what the box can hold is taken as its
// highest state (a two-state box shows 2 as checked), so that a box never gains a third state
// it does not have.
void SetCheckStateOf(QCheckBox& box, int state);

// A three-state box whose clicks cycle unchecked -> checked -> third state -> unchecked.
class ThreeStateCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit ThreeStateCheckBox(QWidget* parent = nullptr);

 protected:
  void nextCheckState() override;
};

}  // namespace quelm::app
