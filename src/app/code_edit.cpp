#include "app/code_edit.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <algorithm>

#include "platform/product_version.h"
#include "randomizer/settings_table.h"

namespace quelm::app {

QFont CodeFont(const QFont& base) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF());
  return font;
}

int WidthForCode(const QLineEdit& edit) {
  // Version, seed, the longest difficulty and mode names and one digit per box, with the four
  // dashes between the fields.
  size_t longest = GetProductVersion().value_or("").size() + 8 + kSettingCount + 4;
  size_t difficulty = 0, mode = 0;
  for (std::string_view name : kDifficultyNames) difficulty = std::max(difficulty, name.size());
  for (std::string_view name : kRandomModeNames) mode = std::max(mode, name.size());
  longest += difficulty + mode;
  const int text =
      edit.fontMetrics().horizontalAdvance(QString(qsizetype(longest), QLatin1Char('M')));
  // The frame, the edit's own margins and room for the cursor.
  const QMargins margins = edit.textMargins() + edit.contentsMargins();
  return text + margins.left() + margins.right() + 12;
}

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
