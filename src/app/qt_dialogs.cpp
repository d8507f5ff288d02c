#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/about_dialog.h"
#include "app/code_dialog.h"
#include "app/dialogs.h"

namespace quelm::app {

QString QtDialogs::GetOpenFileName(QWidget* parent, const QStringList& filters) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (!lastDirectory_.isEmpty()) dialog.setDirectory(lastDirectory_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().constFirst();
  lastDirectory_ = QFileInfo(chosen).absolutePath();
  return chosen;
}

QString QtDialogs::GetSaveFileName(QWidget* parent, const QString& proposedName,
                                   const QString& defaultSuffix, const QStringList& filters) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!lastDirectory_.isEmpty()) dialog.setDirectory(lastDirectory_);
  if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().constFirst();
  lastDirectory_ = QFileInfo(chosen).absolutePath();
  return chosen;
}

void QtDialogs::ShowMessage(QWidget* parent, MessageIcon icon, const QString& caption,
                            const QString& text) {
  QMessageBox box(icon == MessageIcon::kError ? QMessageBox::Critical : QMessageBox::Information,
                  caption, text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtDialogs::GetCode(QWidget* parent) {
  // Each command starts with an empty box; the last code is not offered again.
  CodeDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.CodeText();
}

void QtDialogs::ShowAbout(QWidget* parent) {
  CAboutDlg dialog(parent);
  dialog.exec();
}

}  // namespace quelm::app
