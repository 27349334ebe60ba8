#pragma once

#include "db/Connection.h"
#include "db/Schema.h"

namespace sv::db {

// Whole-database operations around the schema: building a meet database
// (tools and tests; the program itself never changes the schema), reading
// the schema version, and local in-memory copies of tables.

// Drops the known tables and creates them anew, in one transaction.
void createMeetSchema(Connection &connection);

// On a PostgreSQL server: creates the address's database when it is missing.
// Connects to the server's "postgres" database to do so.
void ensurePostgresDatabase(const Address &address, const OpenOptions &options = {});

// Version from the first row of DBVersion; 0 when the table has no row.
quint32 readSchemaVersion(Connection &connection);

// Copies a table (all rows, or those the where clause keeps) into a working
// database, creating it there from the schema with the same keys.
void copyTable(Connection &from, Connection &to, const QString &table, const QString &whereClause = {},
               const QString &localName = {});

} // namespace sv::db
