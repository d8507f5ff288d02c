#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include "app/app_resources.h"
#include "app/qt_text.h"
#include "app/quelm_randomizer_view.h"
#include "app_strings.h"

namespace quelm::app {
namespace {

// The local file of a drop, when the drop carries exactly one.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return {};
  return urls.constFirst().toLocalFile();
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("CMainFrame"));
  view_ = new CQuelmRandomizerView(this);
  setCentralWidget(view_);
  CreateMenus();

  statusPane_ = new QLabel(ToQString(text::kStatusReady), this);
  statusPane_->setObjectName(QStringLiteral("IDS_STATUS_PANE"));
  statusBar()->addWidget(statusPane_, 1);
  statusBar()->setSizeGripEnabled(false);

  SetRomCommandsEnabled(false);
  SetDocumentName(ToQString(text::kUntitled));
  InitAppResources();
  setWindowIcon(QIcon(QStringLiteral(":/icons/quelm_randomizer.png")));
  setAcceptDrops(true);
  // The form decides the window's size; the window cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::AddCommand(QMenu* menu, std::string_view text, int commandId,
                                const char* name) {
  QAction* action = menu->addAction(ToQString(text));
  action->setObjectName(QString::fromLatin1(name));
  action->setProperty("commandId", commandId);
  return action;
}

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu(ToQString(text::kMenuFile));
  openAction_ = AddCommand(file, text::kMenuOpen, text::kCmdFileOpen, "ID_FILE_OPEN");
  openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  saveAction_ = AddCommand(file, text::kMenuSave, text::kCmdFileSave, "ID_FILE_SAVE");
  saveAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addSeparator();
  enterCodeAction_ =
      AddCommand(file, text::kMenuEnterCode, text::kCmdEnterCode, "ID_FILE_ENTERCODE");
  file->addSeparator();
  // The recent-file list stays empty: no command of this program adds to it.
  QAction* recent =
      AddCommand(file, text::kMenuRecentFile, text::kCmdRecentFile, "ID_FILE_MRU_FILE1");
  recent->setEnabled(false);
  file->addSeparator();
  exitAction_ = AddCommand(file, text::kMenuExit, text::kCmdAppExit, "ID_APP_EXIT");

  QMenu* help = menuBar()->addMenu(ToQString(text::kMenuHelp));
  aboutAction_ = AddCommand(help, text::kMenuAbout, text::kCmdAppAbout, "ID_APP_ABOUT");

  connect(openAction_, &QAction::triggered, this, &CMainFrame::openRequested);
  connect(saveAction_, &QAction::triggered, this, &CMainFrame::saveRequested);
  connect(enterCodeAction_, &QAction::triggered, this, &CMainFrame::enterCodeRequested);
  connect(exitAction_, &QAction::triggered, this, &CMainFrame::close);
  connect(aboutAction_, &QAction::triggered, this, &CMainFrame::aboutRequested);
}

void CMainFrame::SetStatusText(const QString& text) {
  statusPane_->setText(text);
  // A run is one synchronous call: paint the pane now so that "Busy" is seen while it works.
  statusPane_->repaint();
}

QString CMainFrame::StatusText() const {
  return statusPane_->text();
}

void CMainFrame::SetRomCommandsEnabled(bool enabled) {
  saveAction_->setEnabled(enabled);
  enterCodeAction_->setEnabled(enabled);
}

void CMainFrame::SetDocumentName(const QString& name) {
  setWindowTitle(name + ToQString(text::kTitleSeparator) + ToQString(text::kAppTitle));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  emit closing();
  QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  emit fileDropped(path);
}

}  // namespace quelm::app
