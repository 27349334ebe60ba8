#include "db/ServerConnect.h"

#include "db/DbError.h"

#include <QDir>
#include <QFileInfo>

namespace sv::db {

ServerSession::ServerSession(Address address, OpenOptions options)
    : m_address(std::move(address))
    , m_options(options)
{}

ServerSession::~ServerSession() = default;

std::unique_ptr<ServerSession> ServerSession::reach(const QString &text, const OpenOptions &options)
{
    std::unique_ptr<ServerSession> s(new ServerSession(Address::parse(text), options));
    if (s->m_address.engine == Engine::Sqlite) {
        const QFileInfo file(s->m_address.path);
        if (!file.absoluteDir().exists())
            throw DbError(
                ErrorCode::CannotConnect,
                QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(file.absolutePath())));
        return s;
    }
    // One short login to the meet database itself: a server may admit the
    // meet login there and nowhere else, and no session is held meanwhile.
    const PostgresAnswer answer = probePostgres(s->m_address, options);
    if (answer.ok)
        return s;
    // The server answered: the database is missing, or it refuses this login
    // (opening it later says why).
    if (answer.sqlState == QLatin1String("3D000")) {
        s->m_databaseMissing = true;
        return s;
    }
    if (answer.sqlState == QLatin1String("42501"))
        return s;
    throw DbError(ErrorCode::CannotConnect, answer.message, answer.sqlState);
}

bool ServerSession::aliasExists()
{
    try {
        if (m_address.engine == Engine::Sqlite) {
            if (!QFileInfo(m_address.path).isFile())
                return false;
            Connection::open(m_address, m_options);
            return true;
        }
        return !m_databaseMissing;
    } catch (const DbError &e) {
        if (e.isLostConnection())
            throw;
        return false;
    }
}

std::unique_ptr<Connection> ServerSession::openDatabase() const
{
    return Connection::open(m_address, m_options);
}

} // namespace sv::db
