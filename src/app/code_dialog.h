#pragma once
#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class CodeDialog;
}

namespace quelm::app {

// The Enter Code dialog: one edit box, OK and Cancel. The box takes any text; the code is
// checked only after the dialog closes.
class CodeDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CodeDialog(QWidget* parent = nullptr);
  ~CodeDialog() override;

  // The box's whole text, kept up to date while the user types.
  const QString& codeText() const { return m_codeText; }

 private:
  std::unique_ptr<Ui::CodeDialog> m_ui;
  QString m_codeText;
};

}  // namespace quelm::app
