#include "db/ServerConnect.h"

#include "db/DbError.h"

#include <QDir>
#include <QFileInfo>

namespace sv::db {

ServerSession::ServerSession(Address address, OpenOptions options)
    : m_address(std::move(address))
    , m_options(options)
{
}

ServerSession::~ServerSession() = default;

std::unique_ptr<ServerSession> ServerSession::reach(const QString &text, const OpenOptions &options)
{
    std::unique_ptr<ServerSession> s(new ServerSession(Address::parse(text), options));
    if (s->m_address.engine == Engine::Sqlite) {
        const QFileInfo file(s->m_address.path);
        if (!file.absoluteDir().exists())
            throw DbError(ErrorCode::CannotConnect,
                          QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(file.absolutePath())));
        return s;
    }
    // Every PostgreSQL server has this one, so reaching it says nothing yet
    // about the meet database.
    Address admin = s->m_address;
    admin.database = QStringLiteral("postgres");
    s->m_admin = Connection::open(admin, options);
    return s;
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
        const ResultSet rs = m_admin->select(QStringLiteral("select 1 from pg_database where datname = :n"),
                                             {{QStringLiteral("n"), m_address.database}});
        return !rs.rows.empty();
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
