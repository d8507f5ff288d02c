#include "app/code_dialog.h"

#include "ui_code_dialog.h"

namespace quelm::app {

CodeDialog::CodeDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CodeDialog>()) {
  m_ui->setupUi(this);
  setFixedSize(size());
  connect(m_ui->IDC_ENTER_CODE, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_codeText = text; });
  // Start in the box, ready for typing or pasting.
  m_ui->IDC_ENTER_CODE->setFocus();
}

CodeDialog::~CodeDialog() = default;

}  // namespace quelm::app
