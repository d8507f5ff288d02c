#pragma once
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;

namespace quelm::app {

class CQuelmRandomizerView;

// The main window: menu, the options form as its only view, and a status bar. Its size is the
// form's; the user cannot resize it. A ROM file dropped on it is opened like File > Open.
class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  CQuelmRandomizerView* View() const { return view_; }
  QAction* OpenAction() const { return openAction_; }
  QAction* SaveAction() const { return saveAction_; }
  QAction* EnterCodeAction() const { return enterCodeAction_; }
  QAction* ExitAction() const { return exitAction_; }
  QAction* AboutAction() const { return aboutAction_; }

  // The message pane of the status bar.
  void SetStatusText(const QString& text);
  QString StatusText() const;
  // Save and Enter Code are enabled exactly while a ROM file is accepted.
  void SetRomCommandsEnabled(bool enabled);
  // Title: the document's name followed by the application's title.
  void SetDocumentName(const QString& name);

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
  void CreateMenus();
  QAction* AddCommand(QMenu* menu, std::string_view text, int commandId, const char* name);

  CQuelmRandomizerView* view_ = nullptr;
  QLabel* statusPane_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* enterCodeAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
};

}  // namespace quelm::app
