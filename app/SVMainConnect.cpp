// Server selection, connection and version check: at start-up and from
// "Manage Servers". Every failure is put to the operator with the choice of
// another server; the loop only ends on a checked database or when they give up.

#include "app/SVMain.h"

#include "app/Reconnecting.h"
#include "app/Servers.h"
#include "app/core/DisplayList.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TaskDialog.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MeetDatabase.h"
#include "db/Schema.h"
#include "db/ServerConnect.h"
#include "feed/MeetModel.h"
#include "feed/FeedWorker.h"
#include "feed/ScoreFeed.h"

#include <optional>

namespace sv::app {

using sv::ui::TaskDialog;

namespace {

// Where the operator is sent for a newer program version.
constexpr const char *kMakerSite = "https://www.skyvane.example/";

// The time-outs of a server session, as the settings have them.
sv::db::OpenOptions serverOptions(const sv::Settings &s)
{
    // TryConnect and StartFeedWorker both take their options from here, so the feed thread's
    // connection gets the same time-outs as the main one. They are read at each call, so a changed
    // setting counts from the next connection.
    sv::db::OpenOptions o;
    o.keepAliveIdleSec = s.read(sv::setting::ServerKeepAliveIdle);
    o.keepAliveIntervalSec = s.read(sv::setting::ServerKeepAliveInterval);
    o.keepAliveCount = s.read(sv::setting::ServerKeepAliveCount);
    o.userTimeoutSec = s.read(sv::setting::ServerUserTimeout);
    return o;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

TaskDialog connectionDialog(QMessageBox::Icon icon, const QString &mainInstruction, const QString &content)
{
    TaskDialog d;
    d.title = QStringLiteral("Tallyra Server Connection");
    d.icon = icon;
    d.mainInstruction = mainInstruction;
    d.content = content;
    return d;
}

// The flag older speaks of the database, not of this program: true advises updating the database
// with Tallyra, false advises updating Skyvane.
TaskDialog versionDialog(quint32 version, bool older, const QString &server)
{
    TaskDialog d;
    d.title = QStringLiteral("Database Version Mismatch");
    d.icon = QMessageBox::Warning;
    d.mainInstruction = QStringLiteral("The database version you are accessing on the server ") + server +
                        (older ? QStringLiteral(" is older than the database version that Skyvane is expecting.")
                               : QStringLiteral(" is newer than the database version that Skyvane is expecting."));
    d.content = QStringLiteral("Database version accessed: ") + sv::db::formatVersion(version) + QLatin1Char('\r') +
                QStringLiteral("Database version expected: ") + sv::db::formatVersion(sv::db::kExpectedVersion) +
                QStringLiteral("\r\r");
    if (older)
        d.content += QStringLiteral("It is most likely because your version of Skyvane is newer than the version of "
                                    "Tallyra that was used to create the database.  ") +
                     QStringLiteral("You should run Tallyra to update the database to the current version.");
    else
        d.content += QStringLiteral("It is most likely because your version of Skyvane is older than the version of "
                                    "Tallyra that was used to create the database.  ") +
                     QStringLiteral("You should consider updating Skyvane to the most current version.  ") +
                     QStringLiteral("For more information please visit %1.").arg(QLatin1String(kMakerSite));
    d.content += QStringLiteral("\r\rWould you like to select a different Tallyra Database on a different server?");
    return d;
}

} // namespace

// Needs an open m_remote; without one it returns with no worker. The address comes from that
// connection, not from the registered entry, which may hold both an IP address and a host name.
void TfrmSGMain::StartFeedWorker()
{
    m_worker.reset();
    if (!m_remote)
        return;
    m_worker = std::make_unique<sv::feed::FeedWorker>(m_remote->address(), serverOptions(*m_settings),
                                                      m_settings->read(sv::setting::ServerCallDeadline), m_clock);
    if (m_feed)
        m_feed->setWorker(m_worker.get());
}

// The feed holds a bare pointer to the worker, so it is withdrawn before the worker is destroyed.
// Calling this with nothing connected does nothing to the null members, so the paths below call it
// freely.
void TfrmSGMain::Disconnect()
{
    // The feed's thread first: its connection goes to the same server.
    if (m_feed)
        m_feed->setWorker(nullptr);
    m_worker.reset();
    // Database first, then the server it came from.
    m_remote.reset();
    m_session.reset();
}

// The old connection is gone as soon as this is called, even if the dialog is then cancelled, so
// the caller has to connect again. False means cancelled or nothing chosen and leaves m_serverName
// as it was.
bool TfrmSGMain::SelectServer()
{
    Disconnect();
    TfrmRegisteredServers servers(*m_settings, this);
    if (servers.exec() != QDialog::Accepted || servers.ChosenServer().isEmpty())
        return false;
    m_serverName = servers.ChosenServer();
    m_settings->write(sv::setting::TallyraServerName, m_serverName);
    SetCaption();
    return true;
}

// Only CannotConnect becomes false with a reason, so that another address can be tried; other
// errors go on to the caller. Success gives a session only: m_remote stays null until
// ConnectAndCheck opens the database.
bool TfrmSGMain::TryConnect(const QString &address, QString &reason)
{
    Disconnect();
    try {
        m_session = sv::db::ServerSession::reach(address, serverOptions(*m_settings));
        return true;
    } catch (const sv::db::DbError &e) {
        if (e.code() != sv::db::ErrorCode::CannotConnect)
            throw;
        reason = e.message();
        return false;
    }
}

// The first step of a pass that fails fills problem, and the later steps then skip themselves. On
// return either abort is false and m_session and m_remote are set, or abort is true and both are
// released. If abort is already true on entry, this only disconnects.
void TfrmSGMain::ConnectAndCheck(bool &abort, bool quietRetry)
{
    QString reason; // of the most recent failed attempt of this loop
    // After a lost connection the server may still be coming back: a server
    // that cannot be reached is tried again quietly for a while first.
    std::unique_ptr<TfrmReconnecting> quiet;
    while (!abort) {
        const QString server = quoted(m_serverName);
        std::optional<TaskDialog> problem;
        bool unreachable = false;

        // The first entry whose name matches exactly, case and all.
        std::optional<sv::ServerEntry> entry;
        for (const sv::ServerEntry &e : m_settings->readServers()) {
            if (e.name == m_serverName) {
                entry = e;
                break;
            }
        }
        if (!entry) {
            Disconnect();
            problem = connectionDialog(QMessageBox::Critical,
                                       QStringLiteral("Skyvane was unable to find the server ") + server +
                                           QStringLiteral(" in the list of registered servers."),
                                       QStringLiteral("Would you like to select a different server?"));
        }

        if (!problem) {
            // The IP address is tried first, the host name only if that is empty or fails. Each
            // failure overwrites reason, so when both fail the dialog shows the host name's
            // message.
            bool connected = !entry->ip.isEmpty() && TryConnect(entry->ip, reason);
            if (!connected && !entry->host.isEmpty())
                connected = TryConnect(entry->host, reason);
            if (!connected) {
                // Sets this failure apart: only an unreachable server is retried quietly, while a
                // missing alias or a wrong version goes to the operator at once.
                unreachable = true;
                Disconnect();
                problem = connectionDialog(QMessageBox::Critical,
                                           QStringLiteral("Skyvane was unable to connect to the server ") + server +
                                               QLatin1Char('.'),
                                           QStringLiteral("Would you like to select a different server?"));
                problem->expandedText = QStringLiteral("The reason is:\r") + reason;
                problem->expandLabel = QStringLiteral("Show reason");
                problem->collapseLabel = QStringLiteral("Hide reason");
            }
        }

        const QString other = QStringLiteral("Would you like to try to locate a different server?  If not, please "
                                             "run Tallyra to create a new database.");
        if (!problem && !m_session->aliasExists())
            problem =
                connectionDialog(QMessageBox::Question,
                                 QStringLiteral("The \"Tallyra\" database alias could not be found on the server ") +
                                     server + QLatin1Char('.'),
                                 other);

        quint32 version = 0;
        if (!problem) {
            try {
                m_remote = m_session->openDatabase();
                version = sv::db::readSchemaVersion(*m_remote);
            } catch (const sv::db::DbError &e) {
                // A connection lost midway is not a configuration problem, so it is passed to the
                // caller. Other errors drop m_remote, which is already open if reading the version
                // was what failed.
                if (e.isLostConnection())
                    throw;
                m_remote.reset();
                problem = connectionDialog(QMessageBox::Question,
                                           QStringLiteral("The \"Tallyra\" database alias on the server ") + server +
                                               QStringLiteral(" is not properly configured and cannot be used."),
                                           other);
            }
        }

        // Compared as unsigned 32-bit numbers.
        if (!problem && version != sv::db::kExpectedVersion)
            problem = versionDialog(version, version < sv::db::kExpectedVersion, server);
        if (!problem)
            return;

        // A ReconnectWait of 0 turns the quiet retries off. The window is made at the first
        // failure and kept for the later ones.
        if (quietRetry && unreachable && m_settings->read(sv::setting::ReconnectWait) > 0) {
            if (!quiet) {
                ReconnectSetup r;
                r.serverName = m_serverName;
                r.clock = &m_clock;
                r.settings = m_settings.get();
                r.monitors = m_setup.monitors;
                r.windowed = m_setup.options.windowed;
                r.displayListPath = m_setup.displayListPath.isEmpty() ? displayListPath(m_setup.options.settingsDir)
                                                                      : m_setup.displayListPath;
                quiet = std::make_unique<TfrmReconnecting>(r);
            }
            // True runs the whole pass again, starting with the entry lookup; false falls through
            // to the dialog.
            if (quiet->WaitForRetry())
                continue;
        }
        // From here on the operator decides.
        quietRetry = false;
        // The quiet window goes before the dialog opens. With quietRetry now false, the next
        // unreachable server is reported at once.
        quiet.reset();

        // Yes with a server chosen leaves abort false, and the loop checks the new name. Yes
        // followed by a cancelled choice gives up, just as No does.
        if (problem->exec(this) == QMessageBox::Yes)
            abort = !SelectServer();
        else
            abort = true;
    }
    // Given up: nothing of a failed attempt stays behind.
    Disconnect();
}

bool TfrmSGMain::CloseResultsWindow()
{
    if (!ResultsWindowOpen())
        return true;
    // A window may refuse, to keep unsaved changes.
    if (!m_resultsWindow->close())
        return false;
    // close() merely hides a widget that is not set to delete itself, so it is deleted here,
    // before the caller closes the tables it reads. If closing already deleted it, the QPointer is
    // null and this does nothing.
    delete m_resultsWindow.data();
    return true;
}

// Takes things down from the readers to the connection, then builds them up the other way:
// connection, feed, worker, tables and last the meet. If the results window refuses to close,
// nothing has been touched yet.
void TfrmSGMain::btnManageServersClick()
{
    // The results window reads the tables about to be closed.
    if (!CloseResultsWindow()) {
        sv::ui::MessageBox::warning(this, QStringLiteral("Open Window Warning"),
                                    QStringLiteral("All windows must be closed before the server can be changed.") +
                                        QStringLiteral("\r\r") +
                                        QStringLiteral("Please save any changes and close any open windows and then "
                                                       "try again."));
        return;
    }
    CloseTables();
    // The cursors belong to the connection about to be replaced.
    m_meet.reset();
    // With m_meet null, this replaces the choices the feed and the displays hold before the old
    // connection goes.
    PushSelection();

    // Cancelled or not, the server in use is connected and checked again.
    SelectServer();
    bool abort = false;
    ConnectAndCheck(abort);
    // Giving up has released m_remote, so this must return before *m_remote is handed to the feed.
    if (abort) {
        Terminate();
        return;
    }
    if (m_feed)
        m_feed->setConnection(*m_remote);
    StartFeedWorker();
    OpenTables();
    SelectLastMeet();
}

} // namespace sv::app
