// Creation, show, the deferred start-up call, close, the display windows and
// the lost connection.

#include "app/SVMain.h"

#include "app/core/DateHandling.h"
#include "app/multiview/Multiview.h"
#include "app/core/USingleInst.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TextFit.h"
#include "app/update/UpdateCheck.h"
#include "app/update/UpdateCore.h"
#include "common/Clock.h"
#include "common/Version.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/ServerConnect.h"
#include "feed/MeetModel.h"
#include "display/Display.h"
#include "display/Snapshots.h"
#include "display/countdown/Countdown.h"
#include "display/countdown/CountdownWindow.h"
#include "feed/FeedWorker.h"
#include "feed/ScoreFeed.h"
#include "results/ui/ResultsGraphic.h"
#include "results/ui/ResultsHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

namespace sv::app {

const char *const TfrmSGMain::kProductVersion = sv::kProductVersion;

using sv::display::TfrmDisplay;

TfrmSGMain::TfrmSGMain(MainWindowSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_clock(m_setup.clock ? *m_setup.clock : sv::Clock::system())
{
    setObjectName(QStringLiteral("frmSGMain"));
    FormCreate();
}

TfrmSGMain::~TfrmSGMain()
{
    removeLostConnectionHandler(this);
    // The results window reads the displays and both databases.
    delete m_resultsWindow.data();
    // The feed holds the display windows as boards: it goes first.
    if (m_feed) {
        m_feed->stopTimers();
        m_feed->setBoards({});
    }
    m_feed.reset();
    m_displays.clear();
    // Last: a step or tick still running comes back to no one.
    m_worker.reset();
}

void TfrmSGMain::FormCreate()
{
    installLostConnectionHandler(this);
    // Listened to from the start: a second start during the start-up
    // dialogs must bring them forward, not wait for the window.
    if (m_setup.guard)
        connect(m_setup.guard, &TSingleInst::foregroundRequested, this, &TfrmSGMain::AnswerForegroundRequest);
    m_startupFailed = false;
    m_chromaOn = false;
    // The random generator of the picture transitions is seeded by Qt itself.

    // The update check's stored date depends on it.
    fixDateHandling(m_clock);

    try {
        BuildControls();
        // The design size is the least: captions in the fonts in use may
        // need more room.
        setFixedSize(kClientWidth, kClientHeight);
        sv::ui::growToFitTexts(this);
        Ribbon->resize(width(), Ribbon->height());
        m_settings = std::make_unique<sv::Settings>(m_setup.options.settingsDir);
        m_settings->createKeys();
        SetCaption();
        Ribbon->setCurrentIndex(0);
        DecideUpdateCheck();
        m_serverName = m_settings->read(sv::setting::TallyraServerName);
        bool abort = m_serverName.isEmpty() && !SelectServer();
        if (!abort)
            ConnectAndCheck(abort, m_setup.options.reconnect);
        // The operator gave up: the dialogs have said why.
        m_startupFailed = abort;
    } catch (const std::exception &e) {
        m_startupFailed = true;
        sv::ui::MessageBox::critical(this, QStringLiteral("Application Error"), errorMessage(e));
    }
    if (m_startupFailed) {
        Terminate();
        return;
    }

    SetCaption();
    btnScoreStart->show();
    btnScoreStop->hide();
    m_local = sv::db::Connection::openInMemory();
    m_feed = std::make_unique<sv::feed::ScoreFeed>(*m_remote, m_choices, m_clock);
    m_feed->setStatus(this);
    m_feed->clearStatus();
    m_feed->eventSlots().resetDeadlines();
    StartFeedWorker();

    m_displayList = readDisplayList(m_setup.displayListPath.isEmpty() ? displayListPath(m_setup.options.settingsDir)
                                                                      : m_setup.displayListPath);
    ReadOptions();
    CreateDisplays();
    ReadClockOptions();
    FollowScreens();
}

void TfrmSGMain::AnswerForegroundRequest()
{
    // Before its first showing the window is still being made: what the
    // operator has in front of them is a start-up dialog.
    if (m_shown) {
        if (isMinimized())
            showNormal();
        show();
        raise();
        activateWindow();
    }
    // A modal dialog (start-up question, Setup, a message) holds the keyboard:
    // it goes on top of everything.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal->isMinimized())
            modal->showNormal();
        modal->raise();
        modal->activateWindow();
    }
}

void TfrmSGMain::DecideUpdateCheck()
{
    m_updateCheckDue = sv::update::DecideUpdateCheckDue(*m_settings, m_clock.wallNow().date());
}

void TfrmSGMain::ReadOptions()
{
    const sv::Settings &s = *m_settings;
    ReadDisplayOptions();
    for (int n = 1; n <= 6; ++n)
        m_colorMode[size_t(n - 1)] = s.readColorMode(n);
    // UsePrimary and Ev1Monitor ... Ev6Monitor go into the display plan.
    m_plan = planDisplays(m_setup.monitors, s);
}

void TfrmSGMain::ReadDisplayOptions()
{
    const sv::Settings &s = *m_settings;
    m_displayAll = s.read(sv::setting::DisplayAll);
    m_openScoring = s.read(sv::setting::OpenScoring);
    m_useEventIcon = s.read(sv::setting::UseEventIcon);
    m_feed->setInterval(s.read(sv::setting::Interval));
    m_feed->setIntervalMax(s.read(sv::setting::IntervalMax));
    m_feed->setCycleRate(s.read(sv::setting::CycleRate));
    m_feed->setNameFormat(s.read(sv::setting::NameFormat));
}

void TfrmSGMain::CreateDisplays()
{
    m_displays.clear();
    for (const DisplayWindowPlan &w : std::as_const(m_plan.windows)) {
        auto display = std::make_unique<TfrmDisplay>(*this, m_clock);
        display->DisplayNumber = w.DisplayNumber;
        display->PlaceOnMonitor(w.monitor.rect, m_setup.options.windowed);
        display->show();
        display->CreateChildForms();
        if (!w.inUse)
            display->SetInUse(false);
        m_displays.push_back(std::move(display));
    }
    m_feed->setBoards([this] {
        QList<sv::feed::EventBoard *> boards;
        for (TfrmDisplay *d : DisplaysInUse())
            boards << d;
        return boards;
    }());
    if (!m_setup.options.snapshotDir.isEmpty() && !m_snapshots) {
        m_snapshots = new sv::display::TSnapshotWriter(
            m_setup.options.snapshotDir, [this] { return DisplaysInUse(); }, this);
        m_snapshots->start();
    }
}

void TfrmSGMain::ReadClockOptions()
{
    const sv::Settings &s = *m_settings;
    chkShowTime->setChecked(s.read(sv::setting::ShowTime));
    chk24Hour->setChecked(s.read(sv::setting::Hour24));
    rdoDigital->setChecked(s.read(sv::setting::Digital));
    rdoAnalog->setChecked(s.read(sv::setting::Analog));
    chkThreaded->setChecked(s.read(sv::setting::Threaded));
    chkAnimate->setChecked(s.read(sv::setting::Animate));
    chkShowTimeClick();
    chk24HourClick();
    chkThreadedClick();
}

void TfrmSGMain::SetCaption()
{
    const QString caption = QStringLiteral("Skyvane v%1, Server: %2").arg(QLatin1String(kProductVersion), m_serverName);
    setWindowTitle(caption);
    // The title, not the name: the name places the program's data folders.
    QGuiApplication::setApplicationDisplayName(caption);
}

void TfrmSGMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmSGMain::FormShow()
{
    if (m_startupFailed)
        return;
    if (TfrmDisplay *primary = Display(0)) {
        const QRect r = primary->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    OpenTables();
    SelectLastMeet();
    ChooseSessionsOption();
    StartWebServer();
    if (m_updateCheckDue)
        QMetaObject::invokeMethod(this, &TfrmSGMain::DeferredStartup, Qt::QueuedConnection);
    if (m_setup.options.start)
        QMetaObject::invokeMethod(btnScoreStart, &QPushButton::click, Qt::QueuedConnection);
    // After the generator's start, which hides the displays' results pages.
    if (!m_setup.options.playlist.isEmpty())
        QMetaObject::invokeMethod(this, &TfrmSGMain::StartPlaylistOption, Qt::QueuedConnection);
    if (m_setup.quitAfterSeconds > 0)
        QTimer::singleShot(m_setup.quitAfterSeconds * 1000, this, &QWidget::close);
}

void TfrmSGMain::ChooseSessionsOption()
{
    const QStringList &wanted = m_setup.options.sessions;
    const auto &boxes = statusBox(1).cboSession;
    for (qsizetype k = 0; k < wanted.size() && k < qsizetype(boxes.size()); ++k) {
        // A session the meet does not have leaves its box empty.
        const int index = wanted[k].isEmpty()
                              ? -1
                              : boxes[size_t(k)]->findText(wanted[k], Qt::MatchFixedString | Qt::MatchCaseSensitive);
        boxes[size_t(k)]->setCurrentIndex(index);
    }
}

void TfrmSGMain::DeferredStartup()
{
    m_updateCheckDue = false;
    CheckForUpdates(true);
}

sv::update::UpdateCheckSetup TfrmSGMain::UpdateSetup()
{
    sv::update::UpdateCheckSetup s;
    s.owner = this;
    s.settings = m_settings.get();
    s.clock = &m_clock;
    s.currentVersion = QString::fromLatin1(kProductVersion);
    s.tempFolder = m_setup.tempFolder;
    s.chooseFolder = m_setup.chooseFolder;
    s.closeProgram = [this] {
        FormClose();
        hide();
    };
    s.startInstaller = [this](const QString &file) {
        if (m_setup.openFile)
            return m_setup.openFile(file);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    s.terminate = [this] { Terminate(); };
    return s;
}

void TfrmSGMain::CheckForUpdates(bool silent)
{
    // The fetch keeps the window answering (a venue's network may stall for
    // the whole time-out), so the command waits until this check is over.
    if (m_updateCheckRunning)
        return;
    m_updateCheckRunning = true;
    actCheckUpdates->setEnabled(false);
    const auto done = qScopeGuard([this] {
        m_updateCheckRunning = false;
        actCheckUpdates->setEnabled(true);
    });
    sv::update::CheckForUpdates(UpdateSetup(), silent);
}

void TfrmSGMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmSGMain::FormClose()
{
    if (m_closed || m_startupFailed)
        return;
    m_closed = true;
    // No remote call may reach a window being closed.
    StopWebServer();
    if (m_remoteCountdown)
        m_remoteCountdown->Stop();
    // The results window goes before the displays it drives; the multiview
    // keeps its place.
    delete m_resultsWindow.data();
    if (m_multiview)
        m_multiview->close();
    m_feed->stopTimers();
    m_feed->setBoards({});
    if (m_snapshots)
        m_snapshots->stop();
    for (auto &display : m_displays)
        display->Pause();
    m_displays.clear();
    sv::Settings &s = *m_settings;
    s.batch([&] {
        s.write(sv::setting::ShowTime, chkShowTime->isChecked());
        s.write(sv::setting::Hour24, chk24Hour->isChecked());
        s.write(sv::setting::Digital, rdoDigital->isChecked());
        s.write(sv::setting::Analog, rdoAnalog->isChecked());
        s.write(sv::setting::Threaded, chkThreaded->isChecked());
        s.write(sv::setting::Animate, chkAnimate->isChecked());
    });
    CloseTables();
    m_displayList.clear();
}

int TfrmSGMain::EvMonitor(int n) const
{
    return m_plan.EvMonitor.at(size_t(n - 1));
}

TfrmDisplay *TfrmSGMain::Display(int index) const
{
    if (index < 0 || index >= int(m_displays.size()))
        return nullptr;
    return m_displays[size_t(index)].get();
}

TfrmDisplay *TfrmSGMain::DisplayByNumber(int number) const
{
    for (TfrmDisplay *d : DisplaysInUse())
        if (d->DisplayNumber == number)
            return d;
    return nullptr;
}

QList<TfrmDisplay *> TfrmSGMain::DisplaysInUse() const
{
    QList<TfrmDisplay *> list;
    for (int i = qMax(0, m_plan.FirstDisplay); i <= m_plan.LastDisplay && i < int(m_displays.size()); ++i)
        list << m_displays[size_t(i)].get();
    return list;
}

void TfrmSGMain::Terminate()
{
    if (m_setup.terminate) {
        m_setup.terminate();
        return;
    }
    // Queued, so it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TfrmSGMain::StopResultsCycle()
{
    if (sv::results::TfrmResultsGraphic *results = ResultsWindow())
        results->StopCycleTimer();
}

void TfrmSGMain::ApplicationLostConnection(const sv::db::DbError &)
{
    if (m_restarting)
        return;
    m_restarting = true;
    if (m_feed)
        m_feed->stopTimers();
    for (TfrmDisplay *d : DisplaysInUse())
        d->Stop();
    StopResultsCycle();

    const QString text = QStringLiteral("Skyvane is no longer able to communicate with the server ") +
                         QLatin1Char('"') + m_serverName + QLatin1Char('"') + QLatin1Char('.') + QLatin1Char('\r') +
                         QStringLiteral("The connection to the server has been lost.") + QStringLiteral("\r\r") +
                         QStringLiteral("Skyvane will now be restarted.");
    // The box closes by itself: an arena PC nobody watches must come back on
    // air once the server does, not wait for someone to press OK.
    sv::ui::MessageBox::criticalClosing(this, QStringLiteral("Tallyra Server Connection"), text,
                                        kLostConnectionBoxMs);

    // The guard lets go first so the new copy is not refused while this one closes.
    if (m_setup.guard)
        m_setup.guard->Release();
    const QString program =
        m_setup.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_setup.programPath;
    const QStringList arguments = restartArguments(m_setup.options);
    const bool started =
        m_setup.startProcess ? m_setup.startProcess(program, arguments) : QProcess::startDetached(program, arguments);
    if (!started)
        qWarning("Could not start a new copy of %s", qPrintable(program));
    Terminate();
}

} // namespace sv::app
