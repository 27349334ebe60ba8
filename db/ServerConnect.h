#pragma once

#include "db/Connection.h"

#include <memory>

namespace sv::db {

// The steps of reaching a meet database on a server, kept apart so the
// operator can be told which one failed:
//   reach()        the server answers (PostgreSQL: one login to the meet
//                  database, closed at once, is accepted or refused by the
//                  server itself; embedded file: its folder exists)
//   aliasExists()  the server offers the "Tallyra" database (PostgreSQL:
//                  that login was not refused with "database missing",
//                  SQLSTATE 3D000; embedded file: the file exists and opens
//                  as a database)
//   openDatabase() a connection to that database, for every table
class ServerSession
{
public:
    ~ServerSession();
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    // Throws DbError(CannotConnect) with the reason when the server cannot be reached.
    static std::unique_ptr<ServerSession> reach(const QString &address, const OpenOptions &options = {});

    const Address &address() const { return m_address; }
    // False on any error: a server that cannot say counts as no alias.
    bool aliasExists();
    // Throws DbError on failure.
    std::unique_ptr<Connection> openDatabase() const;

private:
    ServerSession(Address address, OpenOptions options);

    Address m_address;
    OpenOptions m_options;
    bool m_databaseMissing = false; // PostgreSQL: the server said 3D000
};

} // namespace sv::db
