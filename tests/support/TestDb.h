#pragma once

// A temporary meet database per test, on the engine the test run asks for.
// Test executables registered for both engines run once with
// SKYVANE_TEST_ENGINE=sqlite and once with SKYVANE_TEST_ENGINE=postgres;
// the PostgreSQL run needs SKYVANE_PG_ADDRESS (host:port of a throwaway
// server, see scripts/pg-server.sh) and fails loudly without it.

#include "db/Address.h"
#include "db/Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace svtest {

sv::db::Engine engineUnderTest();
QString engineName();

// An empty place for one meet database: a file in a temporary folder, or a
// new database on the test server (dropped when this goes away).
class ScratchDatabase
{
public:
    explicit ScratchDatabase(sv::db::Engine engine = engineUnderTest());
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    const sv::db::Address &address() const { return m_address; }
    // The text form the program and the tools accept.
    QString addressText() const { return m_address.toString(); }
    // A connection with the meet schema created (empty tables).
    std::unique_ptr<sv::db::Connection> createEmpty() const;
    std::unique_ptr<sv::db::Connection> connect() const;

private:
    QTemporaryDir m_dir;
    sv::db::Address m_address;
};

// The simulator's first meet whose default event group has four events (the
// feed and score-cycle tests run on it): its MeetID and that EventID, or
// {0, 0} when the database has none.
struct MeetAndEvents
{
    int meetId = 0;
    int eventId = 0;
};
MeetAndEvents firstFourEventMeet(sv::db::Connection &db);

} // namespace svtest
