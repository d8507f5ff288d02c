#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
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

MainFrame::MainFrame(form::FormModel& model, QWidget* parent)
    : QMainWindow(parent), m_noticeMilliseconds(text::kNoticeMilliseconds) {
  setObjectName(QStringLiteral("MainFrame"));
  m_view = new QuelmRandomizerView(model, this);
  setCentralWidget(m_view);
  createMenus();

  m_statusPane = new QLabel(this);  // the form model gives its text
  m_statusPane->setObjectName(QStringLiteral("IDS_STATUS_PANE"));
  statusBar()->addWidget(m_statusPane, 1);
  statusBar()->setSizeGripEnabled(false);
  connect(statusBar(), &QStatusBar::messageChanged, this, &MainFrame::onStatusBarMessageChanged);

  setRomCommandsEnabled(false);
  setDocumentName(ToQString(text::kUntitled));
  InitAppResources();
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
}

void MainFrame::fitToScreen() {
  QSize wanted = sizeHint();
  if (const QScreen* screen = this->screen()) {
    // Leave room for the window's frame and title bar, which the window manager adds.
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);
    wanted = wanted.boundedTo(room).expandedTo(minimumSizeHint());
  }
  resize(wanted);
}

bool MainFrame::restoreWindowGeometry(const QByteArray& geometry) {
  if (geometry.isEmpty() || !restoreGeometry(geometry)) return false;
  keepOnScreen();
  return true;
}

void MainFrame::keepOnScreen() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;  // the screen's own
  // The screen the window overlaps most; the primary one when it is on none (a screen that was
  // there when the place was saved may be gone).
  const QRect window = geometry();
  const QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(window);
    const qint64 area = qint64(common.width()) * common.height();
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  if (best == nullptr) best = QGuiApplication::primaryScreen();
  if (best == nullptr) return;
  // The frame and title bar that the window manager adds need room too.
  const QMargins frame(8, 40, 8, 8);
  const QRect room = best->availableGeometry().marginsRemoved(frame);
  QRect placed = window;
  placed.setSize(placed.size().boundedTo(room.size()).expandedTo(minimumSize()));
  if (placed.right() > room.right()) placed.moveRight(room.right());
  if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
  if (placed.left() < room.left()) placed.moveLeft(room.left());
  if (placed.top() < room.top()) placed.moveTop(room.top());
  if (placed != window) setGeometry(placed);
}

MainFrame::~MainFrame() = default;

QAction* MainFrame::addCommand(QMenu* menu, std::string_view text, int commandId,
                               const char* name) {
  QAction* action = menu->addAction(ToQString(text));
  action->setObjectName(QString::fromLatin1(name));
  action->setProperty("commandId", commandId);
  return action;
}

void MainFrame::createMenus() {
  QMenu* file = menuBar()->addMenu(ToQString(text::kMenuFile));
  m_openAction = addCommand(file, text::kMenuOpen, text::kCmdFileOpen, "ID_FILE_OPEN");
  m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  m_saveAction = addCommand(file, text::kMenuSave, text::kCmdFileSave, "ID_FILE_SAVE");
  m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addSeparator();
  m_enterCodeAction =
      addCommand(file, text::kMenuEnterCode, text::kCmdEnterCode, "ID_FILE_ENTERCODE");
  file->addSeparator();
  m_exportPatchAction =
      addCommand(file, text::kMenuExportPatch, text::kCmdExportPatch, "ID_FILE_EXPORTPATCH");
  m_saveSpoilerAction =
      addCommand(file, text::kMenuSaveSpoiler, text::kCmdSaveSpoiler, "ID_FILE_SAVESPOILER");
  file->addSeparator();
  m_recentPlaceholder =
      addCommand(file, text::kMenuRecentFile, text::kCmdRecentFile, "ID_FILE_MRU_FILE");
  m_recentPlaceholder->setEnabled(false);
  for (int i = 0; i < int(m_recentFileActions.size()); ++i) {
    const QByteArray name = "ID_FILE_MRU_FILE" + QByteArray::number(i + 1);
    m_recentFileActions[i] = addCommand(file, {}, text::kCmdRecentFile + i, name.constData());
    m_recentFileActions[i]->setVisible(false);
    connect(m_recentFileActions[i], &QAction::triggered, this,
            [this, i]() { emit recentFileRequested(i); });
  }
  file->addSeparator();
  m_exitAction = addCommand(file, text::kMenuExit, text::kCmdAppExit, "ID_APP_EXIT");

  QMenu* help = menuBar()->addMenu(ToQString(text::kMenuHelp));
  m_aboutAction = addCommand(help, text::kMenuAbout, text::kCmdAppAbout, "ID_APP_ABOUT");

  connect(m_openAction, &QAction::triggered, this, &MainFrame::openRequested);
  connect(m_saveAction, &QAction::triggered, this, &MainFrame::saveRequested);
  connect(m_enterCodeAction, &QAction::triggered, this, &MainFrame::enterCodeRequested);
  connect(m_exportPatchAction, &QAction::triggered, this, &MainFrame::exportPatchRequested);
  connect(m_saveSpoilerAction, &QAction::triggered, this, &MainFrame::saveSpoilerRequested);
  connect(m_exitAction, &QAction::triggered, this, &MainFrame::close);
  connect(m_aboutAction, &QAction::triggered, this, &MainFrame::aboutRequested);
}

void MainFrame::setStatusText(const QString& text) {
  m_statusPane->setText(text);
  // A run is one synchronous call: paint the pane now so that "Busy" is seen while it works.
  m_statusPane->repaint();
}

QString MainFrame::statusText() const {
  return m_statusPane->text();
}

void MainFrame::showNotice(const QString& text) {
  // A temporary message covers the message pane and gives it back when its time is up. A long
  // path loses its middle rather than its end, so the file's name stays in view; the whole text
  // is the status bar's tool tip meanwhile.
  m_notice = text;
  if (text.isEmpty()) {
    statusBar()->clearMessage();
    return;
  }
  // The status bar draws a message from 6 pixels in to 12 before its right edge.
  const int room = statusBar()->width() - 6 - 12 - 2;
  statusBar()->showMessage(statusBar()->fontMetrics().elidedText(text, Qt::ElideMiddle, room),
                           m_noticeMilliseconds);
  statusBar()->setToolTip(text);
}

QString MainFrame::noticeText() const {
  return statusBar()->currentMessage().isEmpty() ? QString() : m_notice;
}

void MainFrame::onStatusBarMessageChanged(const QString& message) {
  if (message.isEmpty()) statusBar()->setToolTip(QString());
}

void MainFrame::setRomCommandsEnabled(bool enabled) {
  m_saveAction->setEnabled(enabled);
  m_enterCodeAction->setEnabled(enabled);
}

void MainFrame::setRunCommandsEnabled(bool enabled) {
  m_exportPatchAction->setEnabled(enabled);
  m_saveSpoilerAction->setEnabled(enabled);
}

void MainFrame::setRecentFiles(const QStringList& paths) {
  m_recentPlaceholder->setVisible(paths.isEmpty());
  for (int i = 0; i < int(m_recentFileActions.size()); ++i) {
    QAction* action = m_recentFileActions[i];
    action->setVisible(i < paths.size());
    if (i >= paths.size()) continue;
    // "&1 /path/to/game.smc": the number is the entry's key.
    QString shown = QDir::toNativeSeparators(paths[i]);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
  }
}

void MainFrame::setDocumentName(const QString& name) {
  setWindowTitle(name + ToQString(text::kTitleSeparator) + ToQString(text::kAppTitle));
}

void MainFrame::closeEvent(QCloseEvent* event) {
  emit closing();
  QMainWindow::closeEvent(event);
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  emit fileDropped(path);
}

}  // namespace quelm::app
