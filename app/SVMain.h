#pragma once

// TfrmSGMain: the operator's main control window. It owns the settings, the
// meet database connection and its tables, the score feed and the display
// windows (one per monitor) for the life of the process.
//
// The code is split by topic:
//   SVMain.cpp          creation, show, the deferred start-up call, close,
//                       display windows, lost connection
//   SVMainConnect.cpp   server lookup, connection and version check
//   SVMainControls.cpp  the ribbon and the body controls, built from tables
//   SVMainTables.cpp    the meet and event-group selectors, the session list
//                       and the operator's choices pushed as a value
//   SVMainFeed.cpp      what the feed and the display windows ask of the window
//   SVMainCommands.cpp  the operator's commands
//   SVMainSetup.cpp     the countdown window, the setup dialog and what it
//                       does to the running displays
//   SVMainGraphics.cpp  the graphic list editor and the show-graphic window
//   SVMainResults.cpp   the results window
//   SVMainMonitors.cpp  monitors that come and go while the program runs
//   SVMainMultiview.cpp the multiview window
//   SVMainNetwork.cpp   the web server and the remote commands it runs

#include "app/SVErrorHandler.h"
#include "app/core/CommandLine.h"
#include "app/core/DisplayList.h"
#include "app/core/MonitorChanges.h"
#include "app/core/Monitors.h"
#include "display/DisplayHost.h"
#include "feed/FeedInterfaces.h"
#include "net/RemoteControl.h"
#include "settings/Settings.h"
#include "app/setup/SetupHost.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QToolButton;
class QAction;
class QTimer;

namespace sv {
class Clock;
}
namespace sv::db {
class Connection;
class ServerSession;
} // namespace sv::db
namespace sv::feed {
class FeedWorker;
class MeetModel;
class ScoreFeed;
} // namespace sv::feed
namespace sv::update {
struct UpdateCheckSetup;
}
namespace sv::display {
class Countdown;
class SystemChime;
class TfrmDisplay;
class TSnapshotWriter;
} // namespace sv::display
namespace sv::net {
class WebServer;
}
namespace sv::results {
class ResultsHost;
class TfrmResultsGraphic;
} // namespace sv::results

namespace sv::app {

class TSingleInst;
class TfrmMultiview;
class TfrmShowGraphic;

// Starts a program detached; false when it could not be started.
using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

// Everything the main window is handed at creation. Tests replace each part.
struct MainWindowSetup
{
    StartOptions options;             // settings folder, windowed, --start ...
    MonitorList monitors;             // the system's, or those of --monitors
    // Follow the system's screens while running (the program without
    // --monitors); tests hand lists to MonitorsChanged instead.
    bool followScreens = false;
    const sv::Clock *clock = nullptr; // null: the system clock
    TSingleInst *guard = nullptr;     // released before a replacement copy starts
    ProcessStarter startProcess;      // null: QProcess::startDetached
    std::function<void()> terminate;  // null: leave the event loop (queued)
    QString programPath;              // null: this executable
    QString displayListPath;          // null: where the display list lives for the settings folder
    int quitAfterSeconds = 0;         // > 0: close normally after that long
    // "Identify Monitors": waits this long while window messages are handled.
    // null: a local event loop for that long; tests look and return at once.
    std::function<void(int ms)> identifyWait;
    // Update check: the folder dialog, opening the downloaded installer
    // through the system shell, and the temporary folder.
    std::function<QString(QWidget *owner, const QString &caption)> chooseFolder; // null: the system's dialog
    std::function<bool(const QString &file)> openFile;                           // null: QDesktopServices
    QString tempFolder;                                                          // null: the system's
};

// A start-up step that cannot go on; its text is shown as it is.
class StartupError : public std::runtime_error
{
public:
    explicit StartupError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class TfrmSGMain : public QWidget,
                   public sv::feed::FeedStatus,
                   public sv::display::DisplayHost,
                   public LostConnectionHandler,
                   public sv::setup::SetupHost,
                   public sv::net::RemoteControl
{
    Q_OBJECT

public:
    static const char *const kProductVersion; // common/Version.h
    // How long the lost-connection box stays up before the restart goes on.
    static constexpr int kLostConnectionBoxMs = 5000;
    static constexpr int kClientWidth = 607;
    static constexpr int kClientHeight = 419;

    explicit TfrmSGMain(MainWindowSetup setup, QWidget *parent = nullptr);
    ~TfrmSGMain() override;

    // ---- State ------------------------------------------------------------
    bool StartupFailed() const { return m_startupFailed; }
    bool UpdateCheckDue() const { return m_updateCheckDue; }
    QString ServerName() const { return m_serverName; }
    bool ChromaOn() const { return m_chromaOn; }
    // Options read at start, for the display windows.
    bool DisplayAll() const { return m_displayAll; }
    bool OpenScoring() const override { return m_openScoring; }
    bool UseEventIcon() const { return m_useEventIcon; }
    bool Running() const;

    int FirstDisplay() const { return m_plan.FirstDisplay; }
    int LastDisplay() const { return m_plan.LastDisplay; }
    int DisplayCount() const override { return m_plan.DisplayCount; }
    bool UsePrimaryMonitor() const { return m_plan.UsePrimaryMonitor; }
    // Display number of event n (1 ... 6), within 1 ... DisplayCount.
    int EvMonitor(int n) const override;
    // By index 0 ... LastDisplay; null outside.
    sv::display::TfrmDisplay *Display(int index) const;
    // FirstDisplay ... LastDisplay in index order.
    QList<sv::display::TfrmDisplay *> DisplaysInUse() const;
    // The display in use with that DisplayNumber; null when none has it.
    sv::display::TfrmDisplay *DisplayByNumber(int number) const;
    // Pictures of the displays with --snapshot-dir; null without it.
    sv::display::TSnapshotWriter *SnapshotWriter() const { return m_snapshots; }
    const QList<DisplayListEntry> &DisplayListEntries() const { return m_displayList; }
    // Colour-mode ranges and colours of event n (1 ... 6), as read at start.
    const sv::ColorModeTable &ColorMode(int n) const { return m_colorMode.at(size_t(n - 1)); }

    sv::Settings &settings() { return *m_settings; }
    sv::feed::ScoreFeed *feed() const { return m_feed.get(); }
    sv::db::Connection *database() const { return m_remote.get(); }
    // The in-process working database (the results window's snapshots).
    sv::db::Connection *localDatabase() const { return m_local.get(); }
    // The meet database's tables and answers; null before the first connection
    // and while the server is being changed.
    sv::feed::MeetModel *Meet() const { return m_meet.get(); }
    QStandardItemModel *SessionList() const { return m_sessionList; }

    // ---- The operator's choices, as last pushed (SVMainTables.cpp) ----------
    const sv::feed::OperatorSelection &Choices() const { return m_choices.value(); }
    int meetId() const { return Choices().meetId; }
    sv::feed::EventGroupInfo eventGroup(int g) const { return Choices().group(g).eventGroup; }
    sv::feed::SessionTexts sessions(int g) const { return Choices().group(g).sessions; }

    // ---- FeedStatus -------------------------------------------------------
    void setEventStatus(int n, int g, const QString &comp, const QString &score, const QString &waiting) override;

    // ---- DisplayHost ------------------------------------------------------
    void BringControlWindowsToFront() override;
    bool Hour24Checked() const override;
    int EventCount(int g) const override;
    QString EventName(int n, int g) const override;
    QString SessionGroupTitle(int g) const override;
    const sv::Settings *DisplaySettings() const override { return m_settings.get(); }
    bool ColorModeChecked() const override;
    sv::display::MeetValues ScoreMeetValues() const override;
    sv::display::PanelSettings ScorePanelSettings() const override;
    // The score cycle, the score panel and the idle cycle (SVMainFeed.cpp).
    sv::db::Connection *MeetConnection() const override { return m_remote.get(); }
    sv::feed::FeedWorker *TickWorker() const override { return m_worker.get(); }
    sv::feed::OperatorSelection CurrentSelection() const override { return Choices(); }
    sv::feed::FeedStatus *Status() const override { return const_cast<TfrmSGMain *>(this); }
    qint64 Interval() const override;
    qint64 IntervalMax() const override;
    sv::display::EventGroupData EventGroup(int g) const override;
    sv::feed::DBonusParams LookupDBonus(int eventId, const QString &level, int n) const override;
    sv::feed::JNBonusParams LookupJNBonus(int eventId, const QString &level, int n) const override;
    QList<sv::display::IdleEntry> IdleEntries() const override;
    bool ShowTimeChecked() const override;
    bool AnalogChosen() const override;
    bool AnimateChecked() const override;
    bool ChromaKeyOn() const override { return m_chromaOn; }

    // ---- Error handler ----------------------------------------------------
    void ApplicationLostConnection(const sv::db::DbError &error) override;

    // ---- Commands (also what the controls call) ----------------------------
    void dblcboMeetChange();
    void dblcboEventChange(int g);
    void chkDualClick();
    void btnScoreStartClick();
    void btnScoreStopClick();
    void chkPauseClick();
    void btnShowTestClick();
    void btnClearTestClick();
    void btnToggleChromaKeyClick();
    void chkShowTimeClick();
    void chk24HourClick();
    void chkThreadedClick();
    void chkColorModeClick();
    void btnRestartCycleClick();
    void btnAboutClick();
    void btnManageServersClick();
    // "Check for Updates" (interactive) and the deferred start-up check (silent).
    void CheckForUpdates(bool silent);
    void ShowDisplaysInFront();
    // SVMainSetup.cpp: the countdown window and the setup dialog.
    void btnTimerClick();
    void btnSetupClick();

    // Another start of the program was handed over to this one: the window
    // the operator works in (a dialog, or this window) comes to the front.
    void AnswerForegroundRequest();

    // ---- SetupHost (SVMainSetup.cpp) ----------------------------------------
    int MonitorCount() const override { return int(m_plan.windows.size()); }
    sv::ColorModeTables &ColorModeTablesToEdit() override { return m_colorMode; }
    void ColorModeTableChanged(int event) override;
    int UsePrimaryMonitorChanged(bool usePrimary) override;
    void IdentifyMonitors() override;
    void BringMainWindowToFront() override;

    // ---- Monitors that come and go (SVMainMonitors.cpp) ---------------------
    // The entry every screen signal uses: the list as the system has it now.
    // The displays are planned again once no change has come for
    // MonitorSettle::kSettleMs on the window's clock (MonitorSettleTick).
    void MonitorsChanged(const MonitorList &monitors);
    // The settle timer's step: applies a settled list, otherwise waits on.
    void MonitorSettleTick();
    // The monitor list the displays are planned on now.
    const MonitorList &Monitors() const { return m_monitors; }
    // Display numbers whose monitor went away, with that monitor.
    const QMap<int, Monitor> &WaitingDisplays() const { return m_waitingDisplays; }

    // ---- Results window (at most one, not modal; SVMainResults.cpp) -----------
    // Whether it exists; "Manage Servers" asks it to close first.
    bool ResultsWindowOpen() const { return !m_resultsWindow.isNull(); }
    // The results command hands its window over when it creates it.
    void SetResultsWindow(QWidget *window) { m_resultsWindow = window; }
    // "Results": the one results window, created when needed, restored and shown.
    void btnResultsClick();
    sv::results::TfrmResultsGraphic *ResultsWindow() const;
    // --playlist: the results window opens the file and starts it.
    void StartPlaylistOption();

    // ---- Graphics (SVMainGraphics.cpp) --------------------------------------
    // "Graphic List": the editor, modally; OK restarts every display's cycle.
    void btnGraphicListClick();
    // "Show Graphic": the one show-graphic window, created when needed.
    void btnShowGraphicClick();
    TfrmShowGraphic *ShowGraphicWindow() const;
    // Where the graphic list editor writes DisplayList.txt.
    QString GraphicListPath() const;

    // ---- Multiview (at most one, not modal; SVMainMultiview.cpp) ----------------
    // "Multiview": the one multiview window, created when needed, restored and shown.
    void btnMultiviewClick();
    TfrmMultiview *MultiviewWindow() const;
    // ---- Web server and remote commands (SVMainNetwork.cpp) -------------------
    // Null while the web server is off or could not start.
    sv::net::WebServer *WebServer() const;
    // Where the web server serves, or why it is off (Setup's "Network" tab).
    QString WebServerState() const override { return m_webState; }
    // Started at show when the setting or --http turns it on; again after
    // Setup when its settings changed.
    void StartWebServer();
    void StopWebServer();
    // The folder remote playlist calls may name files in.
    QString SettingsFolder() const;

    sv::net::RemoteStatus remoteStatus() const override;
    sv::net::CommandResult remoteStart() override;
    sv::net::CommandResult remoteStop() override;
    sv::net::CommandResult remotePause(bool paused) override;
    sv::net::CommandResult remoteCountdownStart(const sv::net::CountdownValues &values) override;
    sv::net::CommandResult remoteCountdownStop() override;
    sv::net::CommandResult remoteShowGraphic(int index, int display, bool isStatic) override;
    sv::net::CommandResult remotePlaylistStart(const QString &path) override;
    sv::net::CommandResult remotePlaylistStop() override;
    // The countdown a remote call started; null before the first.
    sv::display::Countdown *RemoteCountdown() const { return m_remoteCountdown.get(); }

    // ---- Controls, by their design names -------------------------------------
    QTabWidget *Ribbon = nullptr;
    QToolButton *btnTimer = nullptr;
    QToolButton *btnResults = nullptr;
    QToolButton *btnShowGraphic = nullptr;
    QToolButton *btnGraphicList = nullptr;
    QToolButton *btnRestartCycle = nullptr;
    QToolButton *btnMultiview = nullptr;
    QToolButton *btnAboutMenu = nullptr;
    QAction *actCheckUpdates = nullptr;
    QAction *actAbout = nullptr;
    QComboBox *dblcboMeet = nullptr;
    QToolButton *btnSetup = nullptr;
    QToolButton *btnManageServers = nullptr;

    QPushButton *btnShowTest = nullptr;
    QPushButton *btnClearTest = nullptr;
    QPushButton *btnToggleChromaKey = nullptr;
    QLabel *Label3 = nullptr;
    QCheckBox *chkDual = nullptr;
    QGroupBox *grpStatus1 = nullptr;
    QGroupBox *grpStatus2 = nullptr;
    QCheckBox *chkPause = nullptr;
    QLabel *grpStatus = nullptr;
    QPushButton *btnScoreStart = nullptr;
    QPushButton *btnScoreStop = nullptr;
    QCheckBox *chkColorMode = nullptr;
    QCheckBox *chkThreaded = nullptr;
    QCheckBox *chkAnimate = nullptr;
    QCheckBox *chkShowTime = nullptr;
    QRadioButton *rdoDigital = nullptr;
    QRadioButton *rdoAnalog = nullptr;
    QCheckBox *chk24Hour = nullptr;

    // One status box (session group 1 or 2) and its six event rows.
    struct EventRow
    {
        QCheckBox *chkEvent = nullptr;
        QLabel *lblEvent = nullptr;
        QLineEdit *EditNum = nullptr;
        QLineEdit *EditScore = nullptr;
        QLineEdit *EditWait = nullptr;
        QCheckBox *chkPause = nullptr;
    };
    struct StatusBox
    {
        QGroupBox *box = nullptr;
        QComboBox *dblcboEvent = nullptr;
        std::array<QComboBox *, 4> cboSession{}; // primary, x, y, z
        QLabel *lblPrimaryNote = nullptr;        // "(Optional)" / "(Required)"
        QFrame *shpLine = nullptr;
        std::array<EventRow, 6> rows{};
    };
    StatusBox &statusBox(int g) { return m_status[size_t(g == 2 ? 1 : 0)]; }
    const StatusBox &statusBox(int g) const { return m_status[size_t(g == 2 ? 1 : 0)]; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // SVMain.cpp
    void FormCreate();
    void FormShow();
    void FormClose();
    void DeferredStartup();
    // --sessions: the first session group's boxes, once the meet is chosen.
    void ChooseSessionsOption();
    void DecideUpdateCheck();
    sv::update::UpdateCheckSetup UpdateSetup();
    void ReadOptions();
    void CreateDisplays();
    void ReadClockOptions();
    void SetCaption();
    void Terminate();
    void StopResultsCycle();

    // SVMainConnect.cpp
    bool SelectServer();
    bool TryConnect(const QString &address, QString &reason);
    // quietRetry: the copy started after a lost connection; an unreachable
    // server is retried quietly for ReconnectWait seconds before its dialog.
    void ConnectAndCheck(bool &abort, bool quietRetry = false);
    // A new feed worker for the connected server, handed to the feed (the
    // display windows ask for it at each step).
    void StartFeedWorker();
    void Disconnect();

    // SVMainControls.cpp
    void BuildControls();
    void BuildRibbon();
    void BuildBody();
    void BuildStatusBox(int g);
    void ConnectControls();
    void SetIndicator(const QString &text, const QColor &colour);
    void SetCommandEnabled(QWidget *command, bool enabled);

    // SVMainTables.cpp
    void OpenTables();
    void CloseTables();
    // The choices as the controls and the meet model show them now, handed to
    // the feed and the displays; called whenever one of them changes.
    void PushSelection();
    // keepChoice: a rebuild of a list already shown (new meets or event
    // groups made in the scoring program), the choice and the row kept.
    void FillMeetSelector(bool keepChoice = false);
    void FillEventSelector(int g, bool keepChoice = false);
    void RefreshSelectors();          // from the tables as they are now
    void RefreshMeetSelector();       // the table read again first
    void RefreshEventSelector(int g); // the table read again first
    void ReloadSessionList();
    void ShowEventRows(int g);
    void SelectLastMeet();

    // SVMainCommands.cpp
    // Start: refusal null shows a refused start in a message box; otherwise
    // the reason goes there and nothing is shown.
    void StartGenerator(QString *refusal);
    void SetSelectionEnabled(bool enabled);
    void ResumeTimers();
    void PauseTimers();

    MainWindowSetup m_setup;
    const sv::Clock &m_clock;

    bool m_startupFailed = false;
    bool m_updateCheckDue = false;
    bool m_updateCheckRunning = false;
    bool m_chromaOn = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_restarting = false;
    QString m_serverName;

    std::unique_ptr<sv::Settings> m_settings;
    std::unique_ptr<sv::db::ServerSession> m_session; // the server, before its database opens
    std::unique_ptr<sv::db::Connection> m_remote;     // dbRemote
    std::unique_ptr<sv::db::Connection> m_local;      // dbLocal: working tables
    std::unique_ptr<sv::feed::MeetModel> m_meet;
    sv::feed::SelectionValue m_choices;
    QStandardItemModel *m_sessionList = nullptr;
    QAbstractItemModel *m_sessionChoices = nullptr; // an empty row, then m_sessionList
    std::unique_ptr<sv::feed::ScoreFeed> m_feed;
    // The feed's and the score cycles' database work: a thread with its own
    // connection to the server m_remote reaches.
    std::unique_ptr<sv::feed::FeedWorker> m_worker;

    // Options read at start.
    bool m_displayAll = true;
    bool m_openScoring = false;
    bool m_useEventIcon = false;
    std::array<sv::ColorModeTable, 6> m_colorMode{};

    DisplayPlan m_plan;
    std::vector<std::unique_ptr<sv::display::TfrmDisplay>> m_displays; // by index
    QList<DisplayListEntry> m_displayList;
    sv::display::TSnapshotWriter *m_snapshots = nullptr;

    // SVMainMonitors.cpp
    void FollowScreens();
    void ApplyMonitors(const MonitorList &monitors);
    // A display window made while the program runs: the main window's
    // options, and the scores when the generator is started.
    void BringToCurrentState(sv::display::TfrmDisplay &display);
    MonitorList m_monitors;
    MonitorSettle m_monitorSettle;
    QTimer *m_monitorTimer = nullptr;
    QMap<int, Monitor> m_waitingDisplays;

    QPointer<QWidget> m_resultsWindow;
    std::unique_ptr<sv::results::ResultsHost> m_resultsHost;
    bool CloseResultsWindow();

    std::array<StatusBox, 2> m_status{};
    // The countdown window while it is open (one at a time).
    QPointer<QWidget> m_countdownWindow;
    // SVMainSetup.cpp
    void ReadOptionsAfterSetup();
    // The options both start-up and the setup dialog's close read.
    void ReadDisplayOptions();
    void SetFeedBoards();

    QPointer<TfrmShowGraphic> m_showGraphic;
    QPointer<TfrmMultiview> m_multiview;

    // SVMainNetwork.cpp
    struct Network;
    struct NetworkDeleter
    {
        void operator()(Network *network) const;
    };
    std::unique_ptr<Network, NetworkDeleter> m_network;
    QString m_webState;
    std::unique_ptr<sv::display::SystemChime> m_remoteChime;
    std::unique_ptr<sv::display::Countdown> m_remoteCountdown;
    sv::net::CountdownValues m_remoteCountdownValues;
    // Ribbon commands whose windows are not part of the program yet.
    QList<QWidget *> m_unavailable;
};

} // namespace sv::app
