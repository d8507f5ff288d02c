#pragma once
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;

namespace quelm::form {
class FormModel;
}

namespace quelm::app {

class QuelmRandomizerView;

// The main window: menu, the options form as its only view, and a status bar. A ROM file dropped
// on it is opened like File > Open.
class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainFrame(form::FormModel& model, QWidget* parent = nullptr);
  ~MainFrame() override;

  QuelmRandomizerView* view() const { return m_view; }
  QAction* openAction() const { return m_openAction; }
  QAction* saveAction() const { return m_saveAction; }
  QAction* enterCodeAction() const { return m_enterCodeAction; }
  QAction* exitAction() const { return m_exitAction; }
  QAction* aboutAction() const { return m_aboutAction; }

  // The message pane of the status bar.
  void setStatusText(const QString& text);
  QString statusText() const;
  // Save and Enter Code are enabled exactly while a ROM file is accepted.
  void setRomCommandsEnabled(bool enabled);
  // Title: the document's name followed by the application's title.
  void setDocumentName(const QString& name);

 signals:
  void openRequested();
  void saveRequested();
  void enterCodeRequested();
  void aboutRequested();
  void fileDropped(const QString& path);
  // The window is closing: the form's settings are to be saved now.
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createMenus();
  QAction* addCommand(QMenu* menu, std::string_view text, int commandId, const char* name);

  QuelmRandomizerView* m_view = nullptr;
  QLabel* m_statusPane = nullptr;
  QAction* m_openAction = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_enterCodeAction = nullptr;
  QAction* m_exitAction = nullptr;
  QAction* m_aboutAction = nullptr;
};

}  // namespace quelm::app
