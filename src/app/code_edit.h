#pragma once
#include <QLineEdit>

namespace quelm::app {

// The read-only code box of the form. Releasing the left mouse button in it selects the whole
// code and copies it to the clipboard, so a click is all it takes to pass a code on.
class CodeEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CodeEdit(QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quelm::app
