#pragma once

#include "db/Address.h"
#include "db/ResultSet.h"
#include "db/ServerTimeouts.h"

#include <QHash>
#include <QSqlDatabase>
#include <QVariantMap>

#include <atomic>
#include <memory>

class QSqlError;
class QSqlQuery;

namespace sv::db {

class Connection;
struct Table;

// A prepared insert for a fixed column list, run once per row: the fast way
// to write many rows (tools and working tables).
class RowInserter
{
public:
    RowInserter(Connection &connection, const QString &table, const QStringList &columns);
    ~RowInserter();
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;

    // Values in the order of the column list; converted as insertRow does.
    void insert(const QVariantList &values);

private:
    Connection &m_connection;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_sql;
    std::vector<int> m_types; // ColumnType per column, -1 when unknown
};

struct OpenOptions
{
    // SQLite: create the file when it is missing (tools only; the program
    // never creates a meet database).
    bool createIfMissing = false;
    // PostgreSQL: seconds before a connection attempt gives up, so a
    // dead server never freezes the operator's window for long.
    int connectTimeoutSec = kConnectTimeoutSec;
    // PostgreSQL: a server that stops answering (cable pulled, switch dead)
    // is a lost connection within seconds instead of a statement that never
    // returns (see ServerTimeouts.h). 0 leaves the system's own value.
    int keepAliveIdleSec = kKeepAliveIdleSec;
    int keepAliveIntervalSec = kKeepAliveIntervalSec;
    int keepAliveCount = kKeepAliveCount;
    int userTimeoutSec = kUserTimeoutSec;
    // PostgreSQL: the server ends a statement that runs longer (its
    // statement_timeout), and the failure counts as a lost connection.
    // 0: no limit.
    int statementTimeoutMs = 0;
};

// Counts a connection's calls so another thread can see that one is running
// (started differs from finished) and which one it is.
struct CallWatch
{
    std::atomic<quint64> started{0};
    std::atomic<quint64> finished{0};
};

// What a PostgreSQL server said to one login, taken apart: ok, or the
// server's SQLSTATE (empty when it never answered) and the reason.
struct PostgresAnswer
{
    bool ok = false;
    QString sqlState;
    QString message;
};

// One login to the address's database with the options of a real session,
// closed at once; never throws. Tells "database missing" (3D000) from a
// server that cannot be reached.
PostgresAnswer probePostgres(const Address &address, const OpenOptions &options = {});

// Named parameters bound into a statement, written :name in the SQL text.
using Params = QVariantMap;

// One connection to a meet database on either engine, or to the in-process
// working database. All SQL passes through adaptSql(). Every failure throws
// DbError; a connection found closed after a failure throws LostConnection.
class Connection
{
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    static std::unique_ptr<Connection> open(const Address &address, const OpenOptions &options = {});
    static std::unique_ptr<Connection> open(const QString &address, const OpenOptions &options = {});
    // A private SQLite database in memory, gone when the connection closes.
    static std::unique_ptr<Connection> openInMemory();

    Engine engine() const { return m_engine; }
    const Address &address() const { return m_address; }
    QString describe() const; // for messages: "SQLite file X" / "PostgreSQL server H:P, database D"

    // A statement that returns no rows.
    void exec(const QString &sql, const Params &params = {});
    // A statement that returns rows. keepRows >= 0 keeps only that many in
    // memory and counts the rest (totalRows), for readers that take the
    // first row and the number waiting behind it.
    ResultSet select(const QString &sql, const Params &params = {}, int keepRows = -1);
    // Inserts one row; float32 columns of known tables are stored as 4-byte
    // floats on both engines, and booleans as the engine keeps them.
    void insertRow(const QString &table, const QVariantMap &values);

    void beginTransaction();
    void commit();
    void rollback();

    bool tableExists(const QString &table);
    // Still usable: the server session is up, or the database file is still there.
    bool isAlive() const;

    // A statement that returns no rows, prepared once on this connection and
    // kept: later runs send only the values (one round trip on a server).
    void execPrepared(const QString &sql, const Params &params);

    // Every exec, select and execPrepared counts itself in the watch (null:
    // none). Set on the connection's own thread before it is used.
    void setCallWatch(CallWatch *watch) { m_watch = watch; }
    // Safe from any thread: ends the call now running. SQLite interrupts the
    // statement; a PostgreSQL connection is cut (a lost connection from then
    // on), since a server that does not answer cannot be asked to stop.
    void interrupt();

    QSqlDatabase &database() { return m_db; }

private:
    friend class RowInserter;
    QVariant storedValue(int columnType, const QVariant &value) const;

    Connection(Engine engine, Address address, QString connectionName);

    void prepareSqlite();
    void checkAlive() const;
    [[noreturn]] void fail(const QSqlError &error, const QString &sql) const;
    void run(QSqlQuery &q, const QString &sql, const Params &params) const;

    Engine m_engine;
    Address m_address;
    QString m_name;
    QSqlDatabase m_db;
    CallWatch *m_watch = nullptr;
    int m_statementTimeoutMs = 0;
    // Native handles, taken when the connection is made, for interrupt().
    std::atomic<int> m_pgSocket{-1};
    void *m_sqliteHandle = nullptr;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
};

} // namespace sv::db
