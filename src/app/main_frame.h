#pragma once
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>

class QAction;
class QLabel;

namespace quelm::form {
class FormModel;
}

namespace quelm::app {

class QuelmRandomizerView;

// The main window: menu, the options form as its only view, and a status bar. A ROM file dropped
// on it is opened like File > Open. The window can be resized down to what keeps Randomize and the
// code in view; the option groups scroll when they do not fit.
class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainFrame(form::FormModel& model, QWidget* parent = nullptr);
  ~MainFrame() override;

  QuelmRandomizerView* view() const { return m_view; }
  QAction* openAction() const { return m_openAction; }
  QAction* saveAction() const { return m_saveAction; }
  QAction* enterCodeAction() const { return m_enterCodeAction; }
  QAction* exportPatchAction() const { return m_exportPatchAction; }
  QAction* saveSpoilerAction() const { return m_saveSpoilerAction; }
  // The four recent-file entries; hidden while unused (a disabled "Recent File" stands in for an
  // empty list).
  QAction* recentFileAction(int index) const { return m_recentFileActions[index]; }
  QAction* exitAction() const { return m_exitAction; }
  QAction* aboutAction() const { return m_aboutAction; }

  // The message pane of the status bar.
  void setStatusText(const QString& text);
  QString statusText() const;
  // A word on what was just done ("Saved /path/file.smc"), shown over the message pane for a few
  // seconds; an empty text takes it away at once.
  void showNotice(const QString& text);
  // The notice while it is shown (whole, however it fits), else empty.
  QString noticeText() const;
  void setNoticeDuration(int milliseconds) { m_noticeMilliseconds = milliseconds; }
  // Save and Enter Code are enabled exactly while a ROM file is accepted.
  void setRomCommandsEnabled(bool enabled);
  // Export Patch and Save Spoiler are enabled after a run that produced an image.
  void setRunCommandsEnabled(bool enabled);
  void setRecentFiles(const QStringList& paths);
  // Title: the document's name followed by the application's title.
  void setDocumentName(const QString& name);
  // A first size that shows the whole form where the screen allows, else the most of it.
  void fitToScreen();
  // Puts the window where QWidget::saveGeometry() found it, kept within the available area of a
  // screen it overlaps (the primary screen when it overlaps none). False when `geometry` is
  // empty or unreadable; the window is then left as it was.
  bool restoreWindowGeometry(const QByteArray& geometry);
  // Moves and shrinks the window so that it lies wholly within a screen's available area.
  void keepOnScreen();

 signals:
  void openRequested();
  void saveRequested();
  void enterCodeRequested();
  void exportPatchRequested();
  void saveSpoilerRequested();
  void recentFileRequested(int index);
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
  void onStatusBarMessageChanged(const QString& message);
  QAction* addCommand(QMenu* menu, std::string_view text, int commandId, const char* name);

  QuelmRandomizerView* m_view = nullptr;
  QLabel* m_statusPane = nullptr;
  int m_noticeMilliseconds;
  QString m_notice;
  QAction* m_openAction = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_enterCodeAction = nullptr;
  QAction* m_exportPatchAction = nullptr;
  QAction* m_saveSpoilerAction = nullptr;
  QAction* m_recentPlaceholder = nullptr;
  std::array<QAction*, 4> m_recentFileActions{};
  QAction* m_exitAction = nullptr;
  QAction* m_aboutAction = nullptr;
};

}  // namespace quelm::app
