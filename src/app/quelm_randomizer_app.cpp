#include "app/quelm_randomizer_app.h"

#include <QFileInfo>
#include <QIcon>

#include "app/app_resources.h"
#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/qt_text.h"
#include "app/quelm_randomizer_view.h"
#include "app/settings_adapter.h"
#include "app_strings.h"
#include "platform/file_error.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"
#include "rom/acceptance.h"
#include "run/run.h"

namespace quelm::app {
namespace {

QStringList RomFileFilters() {
  return {ToQString(text::kRomFilesFilter), ToQString(text::kAllFilesFilter)};
}

std::string_view StatusTextOf(RunStatus status) {
  switch (status) {
    case RunStatus::kReady:
      return text::kStatusReady;
    case RunStatus::kError:
      return text::kStatusError;
    case RunStatus::kBusy:
      break;
  }
  return text::kStatusBusy;
}

}  // namespace

CQuelmRandomizerApp::CQuelmRandomizerApp(Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      dialogs_(dialogs),
      sink_(dialogs, [this]() -> QWidget* { return frame_.get(); }) {
  InitAppResources();
}

CQuelmRandomizerApp::~CQuelmRandomizerApp() = default;

void CQuelmRandomizerApp::InitInstance() {
  frame_ = std::make_unique<CMainFrame>();
  CQuelmRandomizerView* view = frame_->View();
  {
    const SettingsAdapter settings;
    view->OnInitialUpdate(settings);
  }
  connect(frame_.get(), &CMainFrame::openRequested, this, &CQuelmRandomizerApp::OnFileOpen);
  connect(frame_.get(), &CMainFrame::saveRequested, this, &CQuelmRandomizerApp::OnFileSave);
  connect(frame_.get(), &CMainFrame::enterCodeRequested, this, &CQuelmRandomizerApp::OnEnterCode);
  connect(frame_.get(), &CMainFrame::aboutRequested, this, &CQuelmRandomizerApp::OnAppAbout);
  // A drop is finished before the file is opened, so no message box runs inside the drop.
  connect(frame_.get(), &CMainFrame::fileDropped, this, &CQuelmRandomizerApp::OpenRomFile,
          Qt::QueuedConnection);
  connect(frame_.get(), &CMainFrame::closing, this, [view]() {
    SettingsAdapter settings;
    view->SaveSettings(settings);
  });
  connect(view, &CQuelmRandomizerView::randomizeRequested, this, &CQuelmRandomizerApp::OnRandomize);
  frame_->show();
}

void CQuelmRandomizerApp::SetRomLoaded(bool loaded, const QString& documentName) {
  romLoaded = loaded;
  frame_->View()->SetRandomizeEnabled(loaded);
  frame_->SetRomCommandsEnabled(loaded);
  frame_->SetDocumentName(loaded ? documentName : ToQString(text::kUntitled));
}

void CQuelmRandomizerApp::ShowAppMessage(std::string_view message) {
  dialogs_.ShowMessage(frame_.get(), MessageIcon::kInformation, ToQString(text::kAppTitle),
                       ToQString(message));
}

void CQuelmRandomizerApp::OnFileOpen() {
  // Whatever was accepted before, a new Open starts from "no ROM", also when it is cancelled.
  SetRomLoaded(false);
  const QString chosen = dialogs_.GetOpenFileName(frame_.get(), RomFileFilters());
  if (chosen.isEmpty()) return;
  OpenRomFile(chosen);
}

void CQuelmRandomizerApp::OpenRomFile(const QString& path) {
  SetRomLoaded(false);
  runFile_.clear();  // opening releases the image of an earlier run, accepted or not
  romPath = path;    // remembered before the check: a refused file replaces it too
  const std::optional<RomFileBytes> rom = ReadRomFile(ToLocalPath(romPath), sink_);
  if (!rom) return;  // the file error is shown
  const RomFacts facts = InspectRom(rom->bytes, rom->size);
  if (!OpensInForm(facts.verdict)) {
    ShowAppMessage(VerdictMessage(facts.verdict));
    return;
  }
  // Only the path is kept; every run reads the file again.
  SetRomLoaded(true, QFileInfo(romPath).fileName());
}

void CQuelmRandomizerApp::OnFileSave() {
  const QString target = dialogs_.GetSaveFileName(
      frame_.get(), saveName, ToQString(text::kSaveDefaultSuffix), RomFileFilters());
  if (target.isEmpty()) return;
  // Written atomically; with no image yet the file error box says so.
  if (runFile_.empty()) {
    ShowFileError(sink_, file_error::kInvalidHandle);
    return;
  }
  SaveFile(ToLocalPath(target), runFile_, sink_);
}

void CQuelmRandomizerApp::OnRandomize() {
  frame_->SetStatusText(ToQString(text::kStatusBusy));
  CQuelmRandomizerView* view = frame_->View();
  // Every run starts again from the file on disk; a failed run leaves no image to save.
  runFile_.clear();
  RunResult result;
  if (const std::optional<RomFileBytes> rom = ReadRomFile(ToLocalPath(romPath), sink_)) {
    result = RandomizeImage(rom->bytes, view->GatherRunOptions(), sink_);
  }
  if (result.produced) {
    view->ShowRunResult(ToQString(result.code), ToQString(result.checksumLine));
    saveName = ToQString(result.saveName);
    runFile_ = std::move(result.file);
  }
  // A failed run leaves "Busy": its message box has told what went wrong.
  frame_->SetStatusText(ToQString(StatusTextOf(result.status)));
}

void CQuelmRandomizerApp::OnEnterCode() {
  const std::optional<QString> typed = dialogs_.GetCode(frame_.get());
  if (!typed) return;
  const std::optional<ParsedCode> code = ParseCode(ToStdString(*typed));
  if (!code) {
    ShowAppMessage(text::kCodeFailed);
    return;
  }
  frame_->View()->ApplyCode(*code, *typed);
  OnRandomize();
  // The code was accepted and applied; a failed run has already shown its own message.
  ShowAppMessage(text::kCodeOk);
}

void CQuelmRandomizerApp::OnAppAbout() {
  dialogs_.ShowAbout(frame_.get());
}

}  // namespace quelm::app
