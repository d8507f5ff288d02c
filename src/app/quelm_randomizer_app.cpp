/*
 * Connects the form model to the main window and its dialogs. start() moves and loads the saved
 * settings, builds the frame, becomes the model's listener and wires each frame signal to a
 * handler that asks a dialog for a name or code and hands it to the model. The model reports
 * changes through FormChanged, which pushes the flagged parts into the view and frame.
 */
#include "app/quelm_randomizer_app.h"

#include <QFileInfo>

#include "app/app_resources.h"
#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/qt_settings_store.h"
#include "app/qt_text.h"
#include "app/quelm_randomizer_view.h"
#include "app_strings.h"

namespace quelm::app {
namespace {

QStringList RomFileFilters() {
  return {ToQString(text::kRomFilesFilter), ToQString(text::kAllFilesFilter)};
}

}  // namespace

// The model is built from m_files and m_sink, both declared before it; the sink's parent lookup
// yields no window until start() creates the frame.
QuelmRandomizerApp::QuelmRandomizerApp(Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      m_dialogs(dialogs),
      m_sink(dialogs, [this]() -> QWidget* { return m_frame.get(); }),
      m_model(m_files, m_sink) {
  InitAppResources();
}

QuelmRandomizerApp::~QuelmRandomizerApp() {
  // The listener is cleared before the members go, because FormChanged uses m_frame, which is
  // destroyed before m_model.
  m_model.SetListener(nullptr);
}

void QuelmRandomizerApp::start() {
  // Old settings are moved first so that the load below finds them.
  MoveOldSettings();
  QByteArray geometry;
  {
    // The store lives only for the load; the geometry is copied out before it closes.
    const QtSettingsStore settings;
    m_model.LoadSettings(settings);
    geometry = settings.windowGeometry();
  }
  m_frame = std::make_unique<MainFrame>(m_model);
  m_model.SetListener(this);
  // The listener is set only once the frame exists; a full refresh then brings every part of the
  // window in step with the loaded settings.
  FormChanged(form::kPartAll);

  connect(m_frame.get(), &MainFrame::openRequested, this, &QuelmRandomizerApp::onOpenTriggered);
  connect(m_frame.get(), &MainFrame::saveRequested, this, &QuelmRandomizerApp::onSaveTriggered);
  connect(m_frame.get(), &MainFrame::enterCodeRequested, this,
          &QuelmRandomizerApp::onEnterCodeTriggered);
  connect(m_frame.get(), &MainFrame::aboutRequested, this, &QuelmRandomizerApp::onAboutTriggered);
  connect(m_frame.get(), &MainFrame::exportPatchRequested, this,
          &QuelmRandomizerApp::onExportPatchTriggered);
  connect(m_frame.get(), &MainFrame::saveSpoilerRequested, this,
          &QuelmRandomizerApp::onSaveSpoilerTriggered);
  connect(m_frame.get(), &MainFrame::recentFileRequested, this,
          &QuelmRandomizerApp::onRecentFileTriggered);
  // A drop is finished before the file is opened, so no message box runs inside the drop.
  connect(m_frame.get(), &MainFrame::fileDropped, this, &QuelmRandomizerApp::openRomFile,
          Qt::QueuedConnection);
  // A fresh store saves the geometry and form settings when the window announces it is closing.
  connect(m_frame.get(), &MainFrame::closing, this, [this]() {
    QtSettingsStore settings;
    settings.setWindowGeometry(m_frame->saveGeometry());
    m_model.SaveSettings(settings);
  });
  // Without usable saved geometry, the window takes a size fitted to the screen.
  if (!m_frame->restoreWindowGeometry(geometry)) m_frame->fitToScreen();
  m_frame->show();
  // The first control of the form has the focus, so the keyboard starts there.
  m_frame->view()->focusFirstControl();
}

const std::vector<uint8_t>& QuelmRandomizerApp::runFile() const {
  // The static empty vector keeps the returned reference valid when there was no run.
  static const std::vector<uint8_t> kNone;
  const RunResult* run = m_model.LastRun();
  return run != nullptr ? run->file : kNone;
}

QString QuelmRandomizerApp::romPath() const {
  return QString::fromStdString(m_model.RomName());
}

QString QuelmRandomizerApp::saveName() const {
  return QString::fromStdString(m_model.SaveName());
}

// The view gets every call and checks the bits itself; the frame updates only the areas whose bits
// are set. Example: kPartStatus alone changes the status pane and the notice.
void QuelmRandomizerApp::FormChanged(unsigned parts) {
  m_frame->view()->refresh(parts);
  if (parts & form::kPartStatus) {
    m_frame->setStatusText(ToQString(m_model.StatusText()));
    m_frame->showNotice(ToQString(m_model.Notice()));
  }
  if (parts & form::kPartCommands) {
    m_frame->setRomCommandsEnabled(m_model.SaveEnabled());
    m_frame->setRunCommandsEnabled(m_model.RunProduced());
  }
  if (parts & form::kPartRecentFiles) {
    QStringList paths;
    for (const std::string& path : m_model.RecentFiles()) paths << QString::fromStdString(path);
    m_frame->setRecentFiles(paths);
  }
  if (parts & form::kPartDocument) {
    // The title shows the ROM's file name without its folder when one is loaded, else the untitled
    // text.
    m_frame->setDocumentName(m_model.RomLoaded() ? QFileInfo(romPath()).fileName()
                                                 : ToQString(text::kUntitled));
  }
}

void QuelmRandomizerApp::onOpenTriggered() {
  m_model.BeginOpen();
  const QString chosen = m_dialogs.getOpenFileName(m_frame.get(), RomFileFilters());
  // An empty name means the dialog was cancelled; nothing is opened.
  if (chosen.isEmpty()) return;
  openRomFile(chosen);
}

void QuelmRandomizerApp::openRomFile(const QString& path) {
  m_model.OpenFile(ToStdString(path));
}

void QuelmRandomizerApp::onSaveTriggered() {
  const QString target = m_dialogs.getSaveFileName(
      m_frame.get(), QString(), saveName(), ToQString(text::kSaveDefaultSuffix), RomFileFilters());
  if (target.isEmpty()) return;
  m_model.Save(ToStdString(target));
}

void QuelmRandomizerApp::onEnterCodeTriggered() {
  const std::optional<QString> typed = m_dialogs.getCode(m_frame.get());
  if (!typed) return;
  // A cancelled dialog gives no value; an accepted empty box is still passed to the model.
  m_model.EnterCode(ToStdString(*typed));
}

void QuelmRandomizerApp::onExportPatchTriggered() {
  const QString target = m_dialogs.getSaveFileName(
      m_frame.get(), ToQString(text::kExportPatchTitle),
      QString::fromStdString(m_model.PatchName()), ToQString(text::kPatchDefaultSuffix),
      {ToQString(text::kPatchFilter)});
  if (target.isEmpty()) return;
  m_model.ExportPatch(ToStdString(target));
}

void QuelmRandomizerApp::onSaveSpoilerTriggered() {
  using Format = form::FormModel::SpoilerFormat;
  const QString textFilter = ToQString(text::kSpoilerTextFilter);
  const QString jsonFilter = ToQString(text::kSpoilerJsonFilter);
  const QString htmlFilter = ToQString(text::kSpoilerHtmlFilter);
  QString chosenFilter;
  const QString target = m_dialogs.getSaveFileName(
      m_frame.get(), ToQString(text::kSaveSpoilerTitle),
      QString::fromStdString(m_model.SpoilerName(Format::kText)),
      ToQString(text::kSpoilerDefaultSuffix), {textFilter, jsonFilter, htmlFilter}, &chosenFilter);
  if (target.isEmpty()) return;
  // The filter decides the format, whatever the name ends with.
  m_model.SaveSpoiler(ToStdString(target), chosenFilter == jsonFilter   ? Format::kJson
                                           : chosenFilter == htmlFilter ? Format::kHtml
                                                                        : Format::kText);
}

void QuelmRandomizerApp::onRecentFileTriggered(int index) {
  // The index goes to the model unchecked; the model holds the list it indexes.
  m_model.OpenRecentFile(static_cast<size_t>(index));
}

void QuelmRandomizerApp::onAboutTriggered() {
  m_dialogs.showAbout(m_frame.get());
}

}  // namespace quelm::app
