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

// A fixed-pitch font of the size of `base`: every character of a code takes the same width, and
// "0", "O" and "o" stay apart.
QFont CodeFont(const QFont& base);
// The width a line edit needs to show the longest code whole in its current font.
int WidthForCode(const QLineEdit& edit);

}  // namespace quelm::app
