#pragma once

#include <QString>

namespace sv::db {

enum class Engine { Sqlite, Postgres };

// Where a meet database lives. One text names either engine:
//   a path with a folder separator, a name ending in .sqlite or .db, or
//   anything beginning with "file:"      -> embedded SQLite file
//   anything else                        -> PostgreSQL host[:port][#database]
// The database on a server defaults to "tallyra" (the alias "Tallyra").
struct Address
{
    static constexpr int kDefaultPgPort = 5432;
    static constexpr const char *kDefaultDatabase = "tallyra";

    Engine engine = Engine::Sqlite;
    QString path;                        // Sqlite
    QString host;                        // Postgres
    int port = kDefaultPgPort;           // Postgres
    QString database = kDefaultDatabase; // Postgres

    // Throws DbError(CannotConnect) for an empty text or a bad port.
    static Address parse(const QString &text);
    static bool namesFile(const QString &text);

    QString toString() const;
};

} // namespace sv::db
