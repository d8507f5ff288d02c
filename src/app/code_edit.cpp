#include "app/code_edit.h"

#include <QMouseEvent>

namespace quelm::app {

CodeEdit::CodeEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
}

void CodeEdit::mouseReleaseEvent(QMouseEvent* event) {
  const bool leftButton = event->button() == Qt::LeftButton;
  QLineEdit::mouseReleaseEvent(event);  // the edit box's own handling first
  if (!leftButton) return;
  selectAll();
  copy();
}

}  // namespace quelm::app
