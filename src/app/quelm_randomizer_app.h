#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "app/qt_form_files.h"
#include "app/qt_message_sink.h"
#include "form/form_model.h"

namespace quelm::app {

class MainFrame;
class Dialogs;

// The application object: owns the form model and the main window, answers the menu commands
// with the dialogs they need, and keeps the window in step with the model.
class QuelmRandomizerApp : public QObject, private form::FormListener {
  Q_OBJECT
 public:
  explicit QuelmRandomizerApp(Dialogs& dialogs, QObject* parent = nullptr);
  ~QuelmRandomizerApp() override;

  // Creates the main window with its form, restores the saved settings into the form and shows
  // the window.
  void start();

  MainFrame* mainFrame() const { return m_frame.get(); }
  form::FormModel& model() { return m_model; }
  // The file the last run produced (empty when no run produced one).
  const std::vector<uint8_t>& runFile() const;
  QString romPath() const;
  bool romLoaded() const { return m_model.RomLoaded(); }
  QString saveName() const;

 public slots:
  // Checks `path` as a ROM of the game and, if accepted, enables the commands that work on it.
  // Reached by File > Open, by dropping a file on the window and by the command line.
  void openRomFile(const QString& path);

 private slots:
  void onOpenTriggered();
  void onSaveTriggered();
  void onEnterCodeTriggered();
  void onExportPatchTriggered();
  void onSaveSpoilerTriggered();
  void onRecentFileTriggered(int index);
  void onAboutTriggered();

 private:
  void FormChanged(unsigned parts) override;

  Dialogs& m_dialogs;
  QtMessageSink m_sink;
  QtFormFiles m_files;
  form::FormModel m_model;
  std::unique_ptr<MainFrame> m_frame;
};

}  // namespace quelm::app
