#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "app/qt_message_sink.h"

namespace quelm::app {

class CMainFrame;
class Dialogs;

// The application object: what it remembers between commands (the ROM path, whether that file was
// accepted, the last run's file and the name Save proposes) and the handlers of the commands.
class CQuelmRandomizerApp : public QObject {
  Q_OBJECT
 public:
  explicit CQuelmRandomizerApp(Dialogs& dialogs, QObject* parent = nullptr);
  ~CQuelmRandomizerApp() override;

  // Creates the main window with its form, restores the saved settings into the form and shows
  // the window.
  void InitInstance();

  CMainFrame* MainFrame() const { return frame_.get(); }
  // The file the last run produced (empty when no run produced one).
  const std::vector<uint8_t>& RunFile() const { return runFile_; }
  const QString& RomPath() const { return romPath; }
  bool RomLoaded() const { return romLoaded; }
  const QString& SaveName() const { return saveName; }

 public slots:
  // File > Open: choose a file, then OpenRomFile.
  void OnFileOpen();
  // Checks `path` as a ROM of the game and, if accepted, enables the commands that work on it.
  // Also reached by dropping a file on the window.
  void OpenRomFile(const QString& path);
  // File > Save: writes the image of the last run to a chosen file.
  void OnFileSave();
  // File > Enter Code: applies a typed code to the form and runs.
  void OnEnterCode();
  void OnAppAbout();
  // The randomization run behind the Randomize button.
  void OnRandomize();

 private:
  void SetRomLoaded(bool loaded, const QString& documentName = {});
  void ShowAppMessage(std::string_view text);

  Dialogs& dialogs_;
  QtMessageSink sink_;
  std::vector<uint8_t> runFile_;
  std::unique_ptr<CMainFrame> frame_;

  QString romPath;         // the file chosen in the last confirmed Open, accepted or not
  bool romLoaded = false;  // the last Open accepted its file
  QString saveName;        // what Save proposes: the last run's code followed by ".smc"
};

}  // namespace quelm::app
