#pragma once
#include <QCheckBox>
#include <functional>

namespace quelm::app {

// An option box of the form. What a click (mouse or space bar) does is the form model's rule
// (two-state boxes toggle, Reverse cycles through its three states); the box shows the state the
// model then holds.
class OptionCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit OptionCheckBox(QWidget* parent = nullptr);

  void setClickHandler(std::function<void()> handler) { m_clickHandler = std::move(handler); }
  // States as the form counts them: 0 unchecked, 1 checked, 2 the third state.
  int state() const;
  void setState(int state);

 protected:
  void nextCheckState() override;

 private:
  std::function<void()> m_clickHandler;
};

}  // namespace quelm::app
