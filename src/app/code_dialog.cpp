#include "app/code_dialog.h"

#include <QLayout>

#include "app/code_edit.h"
#include "ui_code_dialog.h"

namespace quelm::app {

CodeDialog::CodeDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CodeDialog>()) {
  m_ui->setupUi(this);
  // A pasted code shows whole, in the same fixed-pitch font as the form's code box.
  QLineEdit* edit = m_ui->IDC_ENTER_CODE;
  edit->setFont(CodeFont(edit->font()));
  edit->setMinimumWidth(WidthForCode(*edit));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(m_ui->IDC_ENTER_CODE, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_codeText = text; });
  // Start in the box, ready for typing or pasting.
  m_ui->IDC_ENTER_CODE->setFocus();
}

CodeDialog::~CodeDialog() = default;

}  // namespace quelm::app
