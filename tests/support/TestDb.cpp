/*
 * Gives a test its own meet database on SQLite or PostgreSQL. The constructor settles the address,
 * createEmpty() adds the schema and connect() opens what is there, so createEmpty() comes first.
 * The destructor drops a PostgreSQL database, while a SQLite file goes with its temporary folder.
 */
#include "TestDb.h"

#include "db/DbError.h"
#include "db/MeetDatabase.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QtGlobal>

#include <stdexcept>

namespace svtest {

sv::db::Engine engineUnderTest()
{
    // Unset, or any value but exactly postgres, means SQLite.
    const QByteArray e = qgetenv("SKYVANE_TEST_ENGINE");
    return e == "postgres" ? sv::db::Engine::Postgres : sv::db::Engine::Sqlite;
}

QString engineName()
{
    return engineUnderTest() == sv::db::Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

ScratchDatabase::ScratchDatabase(sv::db::Engine engine)
{
    if (engine == sv::db::Engine::Sqlite) {
        m_address.engine = sv::db::Engine::Sqlite;
        m_address.path = m_dir.filePath(QStringLiteral("meet.sqlite"));
        return;
    }
    const QString server = qEnvironmentVariable("SKYVANE_PG_ADDRESS");
    if (server.isEmpty())
        throw std::runtime_error("SKYVANE_PG_ADDRESS is not set: start a server with scripts/pg-server.sh");
    // Process id and counter keep the names apart, between test programs running at once and
    // within one: svtest_4321_0, then svtest_4321_1.
    static QAtomicInteger<int> counter;
    m_address = sv::db::Address::parse(server);
    m_address.database =
        QStringLiteral("svtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddOrdered(1));
    sv::db::ensurePostgresDatabase(m_address);
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_address.engine != sv::db::Engine::Postgres)
        return;
    try {
        sv::db::Address admin = m_address;
        // PostgreSQL cannot drop the database a session is connected to, so this goes through
        // another one. Force ends the sessions still open on it.
        admin.database = QStringLiteral("postgres");
        auto c = sv::db::Connection::open(admin);
        c->exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_address.database));
    } catch (const sv::db::DbError &) {
        // The server may be gone on purpose (lost-connection tests).
    }
}

std::unique_ptr<sv::db::Connection> ScratchDatabase::createEmpty() const
{
    sv::db::OpenOptions options;
    options.createIfMissing = true;
    auto c = sv::db::Connection::open(m_address, options);
    sv::db::createMeetSchema(*c);
    return c;
}

std::unique_ptr<sv::db::Connection> ScratchDatabase::connect() const
{
    return sv::db::Connection::open(m_address);
}

MeetAndEvents firstFourEventMeet(sv::db::Connection &db)
{
    const auto rows = db.select(QStringLiteral("select m.MeetID, e.EventID from Meets m, Events e "
                                               "where e.EventID = m.Def_EventID and e.NumEvents = 4 order by m.MeetID"))
                          .rows;
    // The query sorts by MeetID, so row 0 is the lowest one that matches.
    if (rows.empty())
        return {};
    return {rows[0].at(0).toInt(), rows[0].at(1).toInt()};
}

} // namespace svtest
