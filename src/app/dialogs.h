#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace quelm::app {

enum class MessageIcon { kInformation, kError };

// The modal dialogs of the application: file choice, message boxes, the Enter Code and About
// dialogs. The desktop shows real dialogs (QtDialogs); tests put in a scripted replacement.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // An existing file to open; empty when the user cancels.
  virtual QString getOpenFileName(QWidget* parent, const QStringList& filters) = 0;
  // The file to save to, in a dialog titled `title` (the system's own title when empty).
  // `proposedName` is offered as the name, `defaultSuffix` is appended to a
  // name typed without one, and replacing an existing file is confirmed first. Empty: cancelled.
  // `chosenFilter`, when given, receives the filter the user left selected.
  virtual QString getSaveFileName(QWidget* parent, const QString& title,
                                  const QString& proposedName, const QString& defaultSuffix,
                                  const QStringList& filters, QString* chosenFilter = nullptr) = 0;
  // A message box with an OK button.
  virtual void showMessage(QWidget* parent, MessageIcon icon, const QString& caption,
                           const QString& text) = 0;
  // The Enter Code dialog: the text in its box when closed with OK, nothing otherwise.
  virtual std::optional<QString> getCode(QWidget* parent) = 0;
  virtual void showAbout(QWidget* parent) = 0;
};

// The real dialogs. Remembers the folder of the last chosen file for the next file dialog.
class QtDialogs final : public Dialogs {
 public:
  QString getOpenFileName(QWidget* parent, const QStringList& filters) override;
  QString getSaveFileName(QWidget* parent, const QString& title, const QString& proposedName,
                          const QString& defaultSuffix, const QStringList& filters,
                          QString* chosenFilter = nullptr) override;
  void showMessage(QWidget* parent, MessageIcon icon, const QString& caption,
                   const QString& text) override;
  std::optional<QString> getCode(QWidget* parent) override;
  void showAbout(QWidget* parent) override;

 private:
  QString m_lastDirectory;
};

}  // namespace quelm::app
