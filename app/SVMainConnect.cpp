// Server lookup, connection and version check at start-up. Until the server
// dialogs are part of the program, every failure ends start-up with its
// reason in the "Application Error" box.

#include "app/SVMain.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MeetDatabase.h"
#include "db/Schema.h"

namespace sv::app {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool TfrmSGMain::TryConnect(const QString &address, QString &reason)
{
    m_remote.reset();
    try {
        m_remote = sv::db::Connection::open(address);
        return true;
    } catch (const sv::db::DbError &e) {
        if (e.code() != sv::db::ErrorCode::CannotConnect)
            throw;
        reason = e.message();
        return false;
    }
}

void TfrmSGMain::ConnectAndCheck()
{
    const QString server = quoted(m_serverName);

    // The first entry whose name matches exactly, case and all.
    std::optional<sv::ServerEntry> entry;
    for (const sv::ServerEntry &e : m_settings->readServers()) {
        if (e.name == m_serverName) {
            entry = e;
            break;
        }
    }
    if (!entry)
        throw StartupError(QStringLiteral("Skyvane was unable to find the server %1 in the list of registered servers.")
                               .arg(server));

    QString reason;
    bool connected = !entry->ip.isEmpty() && TryConnect(entry->ip, reason);
    if (!connected && !entry->host.isEmpty())
        connected = TryConnect(entry->host, reason);
    if (!connected)
        throw StartupError(QStringLiteral("Skyvane was unable to connect to the server %1.").arg(server)
                           + QStringLiteral("\r\rThe reason is:\r") + reason);

    if (!m_remote->tableExists(QStringLiteral("DBVersion")))
        throw StartupError(QStringLiteral("The \"Tallyra\" database alias could not be found on the server %1.")
                               .arg(server));
    quint32 version = 0;
    try {
        version = sv::db::readSchemaVersion(*m_remote);
    } catch (const sv::db::DbError &e) {
        if (e.isLostConnection())
            throw;
        throw StartupError(
            QStringLiteral("The \"Tallyra\" database alias on the server %1 is not properly configured and cannot be used.")
                .arg(server)
            + QStringLiteral("\r\r") + e.message());
    }
    if (version == sv::db::kExpectedVersion)
        return;
    const QString versions = QStringLiteral("\r\rDatabase version accessed: ") + sv::db::formatVersion(version)
                             + QStringLiteral("\rDatabase version expected: ")
                             + sv::db::formatVersion(sv::db::kExpectedVersion);
    throw StartupError(QStringLiteral("The database version you are accessing on the server %1 is %2 than the "
                                      "database version that Skyvane is expecting.")
                           .arg(server, version < sv::db::kExpectedVersion ? QStringLiteral("older")
                                                                            : QStringLiteral("newer"))
                       + versions);
}

} // namespace sv::app
