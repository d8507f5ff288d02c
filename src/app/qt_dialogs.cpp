/*
 * Runs the program's modal dialogs: file choice for opening and saving, message boxes, code entry
 * and About. Open and save dialogs share the last chosen folder, so each starts where the previous
 * one ended; a cancelled dialog leaves that folder unchanged and returns an empty name.
 */
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include "app/about_dialog.h"
#include "app/code_dialog.h"
#include "app/dialogs.h"

namespace quelm::app {

QString QtDialogs::getOpenFileName(QWidget* parent, const QStringList& filters) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (!m_lastDirectory.isEmpty()) dialog.setDirectory(m_lastDirectory);
  // Cancelling, or accepting with no file selected, gives an empty name, which callers take as no
  // choice.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().constFirst();
  m_lastDirectory = QFileInfo(chosen).absolutePath();
  return chosen;
}

QString QtDialogs::getSaveFileName(QWidget* parent, const QString& title,
                                   const QString& proposedName, const QString& defaultSuffix,
                                   const QStringList& filters, QString* chosenFilter) {
  QFileDialog dialog(parent);
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(defaultSuffix);
  // Keeps the overwrite question on explicitly, so saving over an existing file asks first.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!m_lastDirectory.isEmpty()) dialog.setDirectory(m_lastDirectory);
  if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
  // A filter naming one extension ("Spoiler JSON (*.json)") also gives the suffix of a name typed
  // without one.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    // Example: "Spoiler JSON (*.json)" captures json; a filter listing several patterns, such as
    // "(*.a *.b)", does not match and the previous suffix stays.
    static const QRegularExpression oneExtension(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
    const QRegularExpressionMatch match = oneExtension.match(f);
    if (match.hasMatch()) dialog.setDefaultSuffix(match.captured(1));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().constFirst();
  m_lastDirectory = QFileInfo(chosen).absolutePath();
  // The filter is reported only when a file was accepted; callers use it to pick a format.
  if (chosenFilter != nullptr) *chosenFilter = dialog.selectedNameFilter();
  return chosen;
}

void QtDialogs::showMessage(QWidget* parent, MessageIcon icon, const QString& caption,
                            const QString& text) {
  // Only kError gets the critical icon; every other icon value shows as information.
  QMessageBox box(icon == MessageIcon::kError ? QMessageBox::Critical : QMessageBox::Information,
                  caption, text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtDialogs::getCode(QWidget* parent) {
  // Each command starts with an empty box; the last code is not offered again.
  CodeDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.codeText();
}

void QtDialogs::showAbout(QWidget* parent) {
  AboutDialog dialog(parent);
  dialog.exec();
}

}  // namespace quelm::app
