/*
 * Opens and drives one database session through Qt SQL, reaching into libpq and the SQLite library
 * where Qt has no call of its own. An open() gives the session its own Qt connection name, sets
 * limits and options, and takes the native handles that isAlive() and interrupt() use later.
 * Statements then go through adaptSql(), are bound and run, and a failed one ends in fail(), which
 * decides between a lost connection and a rejected statement. Row inserts take their own path:
 * RowInserter builds the text from the schema and converts each value with storedValue().
 * probePostgres() stands apart and talks to libpq directly, without a Connection.
 */
#include "db/Connection.h"

#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/Schema.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#endif

#include <utility>
#include <vector>

namespace sv::db {

namespace {

// Qt keeps connections in a process-wide list by name, and adding a name twice replaces the
// earlier one. The atomic counter gives each connection its own name, from sv-db-0 upwards, even
// when threads open at the same time.
QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("sv-db-%1").arg(counter.fetchAndAddOrdered(1));
}

// The driver hands its handle out as a QVariant holding a pointer. The type name is compared first
// because the cast below checks nothing; a missing driver or another type gives null. The handle
// still belongs to the driver, so callers must not close it.
template <typename Handle>
Handle nativeHandle(const QSqlDatabase &db, const char *typeName)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle const *>(v.constData());
}

// One call counted in a CallWatch for as long as it runs.
class CountedCall
{
public:
    // fetch_add returns the count before this call, so one is added to get the call's own number:
    // with 4 started, this is call 5, and the watch reads 5 started and 4 finished until it ends.
    explicit CountedCall(CallWatch *watch)
        : m_watch(watch)
        , m_number(watch ? watch->started.fetch_add(1) + 1 : 0)
    {}
    // Runs on an exception too, so a call that fails also counts as finished.
    ~CountedCall()
    {
        if (m_watch)
            m_watch->finished.store(m_number);
    }
    CountedCall(const CountedCall &) = delete;
    CountedCall &operator=(const CountedCall &) = delete;

private:
    CallWatch *m_watch;
    quint64 m_number;
};

} // namespace

Connection::Connection(Engine engine, Address address, QString connectionName)
    : m_engine(engine)
    , m_address(std::move(address))
    , m_name(std::move(connectionName))
{}

// The order matters: prepared queries hold on to the driver and must go before it closes, and m_db
// must let go of the connection before removeDatabase(), which otherwise warns that it is still in
// use.
Connection::~Connection()
{
    m_prepared.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

namespace {

// libpq's connect timeout starts only after the host name is resolved, and a
// resolver that gets no answer blocks for far longer. The name is looked up
// here within the same time limit, and libpq is handed the address.
QString resolveServerHost(const QString &host, int timeoutSec)
{
    // An empty host, a Unix socket directory (leading slash) and a literal IP address need no
    // lookup. The empty result tells the caller to leave hostaddr out.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')) || !QHostAddress(host).isNull())
        return {};
    QEventLoop loop;
    bool done = false;
    QHostInfo answer;
    // The loop is also the context of the callback, so an answer that arrives after this function
    // has returned is dropped instead of writing to locals that are gone. The done flag covers an
    // answer that comes before the loop is running, when quit() would have no effect.
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo &info) {
        answer = info;
        done = true;
        loop.quit();
    });
    if (!done) {
        QTimer::singleShot(timeoutSec * 1000, &loop, &QEventLoop::quit);
        // Clicks and keys are held back while waiting, so the operator cannot start another action
        // in the middle of this one. Timers and other events still run.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Still not done means the timer ended the loop, not the answer.
    if (!done) {
        QHostInfo::abortHostLookup(id);
        throw DbError(
            ErrorCode::CannotConnect,
            QStringLiteral("The host name \"%1\" could not be looked up within %2 seconds.").arg(host).arg(timeoutSec));
    }
    if (answer.error() != QHostInfo::NoError || answer.addresses().isEmpty())
        throw DbError(
            ErrorCode::CannotConnect,
            QStringLiteral("Could not translate host name \"%1\" to an address: %2").arg(host, answer.errorString()));
    // Meet servers are reached over IPv4 almost always; one address keeps
    // the attempt within one connect timeout.
    for (const QHostAddress &a : answer.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    // No IPv4 address among the answers: the first one, whatever its kind, is used.
    return answer.addresses().first().toString();
}

using Parameters = std::vector<std::pair<QByteArray, QByteArray>>;

// libpq's session parameters beside host, port and database: the time-outs
// that keep a silent server from freezing the program, and the resolved address.
Parameters sessionParameters(const Address &address, const OpenOptions &options)
{
    // At least one second, because libpq takes a connect_timeout of 0 as no limit at all.
    const int timeoutSec = qMax(1, options.connectTimeoutSec);
    Parameters p{{"connect_timeout", QByteArray::number(timeoutSec)}, {"application_name", "Skyvane"}};
    const QString hostAddress = resolveServerHost(address.host, timeoutSec);
    // The host name is still passed beside this by both callers: libpq connects to hostaddr but
    // uses the host name for things such as the password file and certificate checks.
    if (!hostAddress.isEmpty())
        p.emplace_back("hostaddr", hostAddress.toLatin1());
    // One positive value is enough to switch keepalives on. Each value that is 0 is left out
    // below, so the system's own setting stays in force for it.
    if (options.keepAliveIdleSec > 0 || options.keepAliveIntervalSec > 0 || options.keepAliveCount > 0)
        p.emplace_back("keepalives", "1");
    if (options.keepAliveIdleSec > 0)
        p.emplace_back("keepalives_idle", QByteArray::number(options.keepAliveIdleSec));
    if (options.keepAliveIntervalSec > 0)
        p.emplace_back("keepalives_interval", QByteArray::number(options.keepAliveIntervalSec));
    if (options.keepAliveCount > 0)
        p.emplace_back("keepalives_count", QByteArray::number(options.keepAliveCount));
    // libpq wants milliseconds here, unlike the keepalive values: 15 seconds become 15000. The
    // product is taken in 64 bits so a large setting cannot overflow an int.
    if (options.userTimeoutSec > 0)
        p.emplace_back("tcp_user_timeout", QByteArray::number(qint64(options.userTimeoutSec) * 1000));
    return p;
}

// The SQLSTATE in a verbose libpq message ("...: FATAL:  3D000: database ...").
QString sqlStateIn(const QString &message)
{
    // The look-ahead demands a digit in the code, so a five-letter word in capitals is passed
    // over: in ": FATAL:  3D000: database" the word FATAL fails the test and 3D000 is captured.
    static const QRegularExpression code(QStringLiteral(":\\s+(?=[0-9A-Z]*[0-9])([0-9A-Z]{5}):\\s"));
    const QRegularExpressionMatch m = code.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Returns a positive number when the socket is ready, 0 when the time ran out and a negative
// number on an error. A wait broken off by a signal is started again, since that says nothing
// about the socket.
int waitForSocket(int socket, bool forReading, int timeoutMs)
{
    pollfd p{};
    p.fd = socket;
    p.events = forReading ? POLLIN : POLLOUT;
#ifdef Q_OS_WIN
    return WSAPoll(&p, 1, timeoutMs);
#else
    int r = 0;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r;
#endif
}

} // namespace

// Logs in with libpq's non-blocking calls, so that the time limit is kept here and the error text
// comes in libpq's verbose form, from which the SQLSTATE is read.
PostgresAnswer probePostgres(const Address &address, const OpenOptions &options)
{
    PostgresAnswer answer;
    Parameters p{{"host", address.host.toUtf8()},
                 {"port", QByteArray::number(address.port)},
                 {"dbname", address.database.toUtf8()}};
    // The host lookup throws when it fails. It is turned into an answer with an empty sqlState,
    // the same as for a server that gave no reply.
    try {
        const Parameters more = sessionParameters(address, options);
        p.insert(p.end(), more.begin(), more.end());
    } catch (const DbError &e) {
        answer.message = e.message();
        return answer;
    }
    // The two lists hold bare pointers into the byte arrays of p, so p must not change until libpq
    // has read them. A null pointer ends each list.
    std::vector<const char *> keys;
    std::vector<const char *> values;
    for (const auto &[key, value] : p) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // The final 0 makes libpq take dbname literally, instead of expanding one that looks like a
    // connection string.
    PGconn *conn = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn) {
        answer.message = QStringLiteral("No memory for a connection");
        return answer;
    }
    // libpq wants PQfinish() even for a connection that failed, so the guard covers every return
    // from here on.
    const auto finish = qScopeGuard([conn] { PQfinish(conn); });
    // Verbose messages carry the server's SQLSTATE, whatever its language.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    // PQconnectPoll() does not apply connect_timeout itself; with the non-blocking calls the
    // caller has to keep the time.
    QDeadlineTimer deadline(qint64(qMax(1, options.connectTimeoutSec)) * 1000);
    // By libpq's rules the first wait is for writing, as if PQconnectPoll() had already asked for
    // it.
    PostgresPollingStatusType state = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        // One deadline spans all rounds: with a limit of 5 seconds, 2 of them spent connecting
        // leave 3000 ms for the login. The socket is asked for anew each round, since libpq may
        // change it between polls.
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || waitForSocket(PQsocket(conn), state == PGRES_POLLING_READING, int(left)) <= 0) {
            answer.message = QStringLiteral("The server %1:%2 did not answer within %3 seconds.")
                                 .arg(address.host)
                                 .arg(address.port)
                                 .arg(qMax(1, options.connectTimeoutSec));
            return answer;
        }
        state = PQconnectPoll(conn);
    }
    if (state == PGRES_POLLING_OK) {
        answer.ok = true;
        return answer;
    }
    const QString verbose = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    answer.sqlState = sqlStateIn(verbose);
    // The operator reads the message without the code and the server's source location.
    QStringList lines;
    for (const QString &line : verbose.split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("LOCATION:")))
            lines << line;
    answer.message = lines.join(QLatin1Char('\n'));
    // "FATAL:  3D000: database ..." becomes "FATAL:  database ...".
    if (!answer.sqlState.isEmpty())
        answer.message.replace(answer.sqlState + QStringLiteral(": "), QString());
    return answer;
}

std::unique_ptr<Connection> Connection::open(const QString &address, const OpenOptions &options)
{
    return open(Address::parse(address), options);
}

std::unique_ptr<Connection> Connection::open(const Address &address, const OpenOptions &options)
{
    // Created before anything can fail, so that an exception below runs the destructor, which
    // closes the database and removes its name from Qt's list. Plain new is used because
    // make_unique cannot reach the private constructor.
    std::unique_ptr<Connection> c(new Connection(address.engine, address, nextConnectionName()));
    if (address.engine == Engine::Sqlite) {
        // SQLite would create a missing file on opening it, so a mistyped path has to be caught
        // before that.
        const bool exists = QFileInfo::exists(address.path);
        if (!exists && !options.createIfMissing)
            throw DbError(ErrorCode::CannotConnect,
                          QStringLiteral("Meet database file not found: %1").arg(address.path));
        c->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->m_name);
        c->m_db.setDatabaseName(address.path);
        // Waits for the scoring program's write lock instead of failing at once.
        c->m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!c->m_db.open())
            throw DbError(ErrorCode::CannotConnect, c->m_db.lastError().text());
        c->prepareSqlite();
        // A file that is not a database only shows itself on first read.
        QSqlQuery q(c->m_db);
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master")))
            throw DbError(ErrorCode::NotADatabase,
                          QStringLiteral("%1 is not a meet database: %2").arg(address.path, q.lastError().text()));
        // WAL lets readers carry on while another program writes. The mode is stored in the file
        // itself, so it is set after the read above has shown that this is a database.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            throw DbError(ErrorCode::CannotConnect, q.lastError().text());
    } else {
        c->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c->m_name);
        c->m_db.setHostName(address.host);
        c->m_db.setPort(address.port);
        c->m_db.setDatabaseName(address.database);
        // No user or password here: libpq takes them from the environment,
        // the login name, the password file or the service file.
        QStringList connectOptions;
        // The host lookup happens in this call and may throw before the driver tries anything.
        // Qt's driver expects the options as key=value pairs joined by semicolons.
        for (const auto &[key, value] : sessionParameters(address, options))
            connectOptions << QString::fromLatin1(key) + QLatin1Char('=') + QString::fromUtf8(value);
        c->m_db.setConnectOptions(connectOptions.join(QLatin1Char(';')));
        if (!c->m_db.open())
            throw DbError(ErrorCode::CannotConnect, c->m_db.lastError().text().trimmed(),
                          c->m_db.lastError().nativeErrorCode());
        // Kept as a plain number so that interrupt() can cut the session from another thread
        // without touching the driver. Without a handle it stays -1 and interrupt() does nothing.
        if (PGconn *h = nativeHandle<PGconn *>(c->m_db, "pg_conn*"))
            c->m_pgSocket = PQsocket(h);
        if (options.statementTimeoutMs > 0) {
            c->exec(QStringLiteral("set statement_timeout = %1").arg(options.statementTimeoutMs));
            // Set after the server has accepted the limit: fail() reads a value above 0 as a sign
            // that a cancelled statement ran into it.
            c->m_statementTimeoutMs = options.statementTimeoutMs;
        }
    }
    return c;
}

// The path ":memory:" gives each connection a database of its own, and isAlive() recognises it by
// that text. The file check and the WAL step of open() do not apply here.
std::unique_ptr<Connection> Connection::openInMemory()
{
    Address a;
    a.engine = Engine::Sqlite;
    a.path = QStringLiteral(":memory:");
    std::unique_ptr<Connection> c(new Connection(Engine::Sqlite, a, nextConnectionName()));
    c->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->m_name);
    c->m_db.setDatabaseName(a.path);
    if (!c->m_db.open())
        throw DbError(ErrorCode::CannotConnect, c->m_db.lastError().text());
    c->prepareSqlite();
    return c;
}

// Must run after m_db is open, since the native handle does not exist earlier, and before any
// other statement, so that all of them meet the same rules.
void Connection::prepareSqlite()
{
    // SQLite reads a double-quoted name that matches no column as a string;
    // turn that off so a misspelt column is an error here as on the server.
    if (sqlite3 *h = nativeHandle<sqlite3 *>(m_db, "sqlite3*")) {
        m_sqliteHandle = h;
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    } else {
        throw DbError(ErrorCode::General, QStringLiteral("No native SQLite handle"));
    }
    QSqlQuery q(m_db);
    // SQLite keeps this setting per connection and ignores a change inside a transaction, so it is
    // made here, right after opening.
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys=ON")))
        throw DbError(ErrorCode::General, q.lastError().text());
}

QString Connection::describe() const
{
    if (m_engine == Engine::Sqlite)
        return QStringLiteral("SQLite file %1").arg(m_address.path);
    return QStringLiteral("PostgreSQL server %1:%2, database %3")
        .arg(m_address.host)
        .arg(m_address.port)
        .arg(m_address.database);
}

bool Connection::isAlive() const
{
    if (!m_db.isOpen())
        return false;
    if (m_engine == Engine::Postgres) {
        PGconn *h = nativeHandle<PGconn *>(m_db, "pg_conn*");
        // PQstatus() reports what libpq already knows and sends nothing to the server. A server
        // that has gone silent shows up when a statement fails, not here.
        return h && PQstatus(h) == CONNECTION_OK;
    }
    // There is no file behind the in-memory database, so an open handle is enough.
    if (m_address.path == QLatin1String(":memory:"))
        return true;
    if (!QFileInfo::exists(m_address.path))
        return false;
    // A meet file replaced under the same name (copied over, restored from
    // a backup) leaves this connection on the old, unlinked file: it would
    // read a queue nobody writes any more. SQLite knows whether the name
    // still leads to the file it opened.
    int moved = 0;
    // The answer counts when SQLite returns SQLITE_OK; if the file layer cannot tell, the
    // connection is taken as alive.
    if (m_sqliteHandle &&
        sqlite3_file_control(static_cast<sqlite3 *>(m_sqliteHandle), "main", SQLITE_FCNTL_HAS_MOVED, &moved) ==
            SQLITE_OK &&
        moved)
        return false;
    return true;
}

void Connection::checkAlive() const
{
    if (!isAlive())
        throw DbError(ErrorCode::LostConnection,
                      QStringLiteral("The connection to the meet database was lost (%1)").arg(describe()));
}

// Sorts a failure from the most to the least specific cause: our own time limit, a session the
// server has ended, a connection found closed by checkAlive(), and last a statement the engine
// rejected. The first two keep the SQLSTATE in the error.
void Connection::fail(const QSqlError &error, const QString &sql) const
{
    // A server that went away fails one statement with an error and then
    // reports the session closed; later statements fail with no text at all.
    // The first error already names the cause: the server shutting down
    // (SQLSTATE 57P0x) or a broken connection (class 08).
    const QString state = error.nativeErrorCode();
    // The server ended a statement that ran past our deadline: the meet
    // database does not answer in time, which the program treats as lost.
    if (m_engine == Engine::Postgres && m_statementTimeoutMs > 0 && state == QLatin1String("57014"))
        throw DbError(ErrorCode::LostConnection,
                      QStringLiteral("The meet database did not answer within %1 seconds (%2).")
                          .arg(m_statementTimeoutMs / 1000.0)
                          .arg(describe()),
                      state);
    // Both tests go by prefix: 57P01 matches the first and 08006 the second. A 57014 with no time
    // limit set passes both and ends as a Statement error, unless checkAlive() finds the session
    // closed.
    if (m_engine == Engine::Postgres &&
        (state.startsWith(QLatin1String("57P0")) || state.startsWith(QLatin1String("08"))))
        throw DbError(ErrorCode::LostConnection,
                      QStringLiteral("The connection to the meet database was lost (%1): %2")
                          .arg(describe(), error.text().trimmed()),
                      state);
    checkAlive();
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The statement failed without a reason");
    throw DbError(ErrorCode::Statement, QStringLiteral("%1\n%2").arg(text, sql.trimmed()), error.nativeErrorCode());
}

// Shared by exec() and select(). Without parameters the text is run directly and a colon in it has
// no special meaning; with parameters it is prepared, and a key "id" is bound to :id, so keys are
// given without the colon. Forward-only has to be set before the query runs and spares the driver
// from keeping rows already read.
void Connection::run(QSqlQuery &q, const QString &sql, const Params &params) const
{
    checkAlive();
    const QString adapted = adaptSql(sql, m_engine);
    q.setForwardOnly(true);
    bool ok = false;
    if (params.isEmpty()) {
        ok = q.exec(adapted);
    } else {
        if (!q.prepare(adapted))
            fail(q.lastError(), adapted);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    }
    if (!ok)
        fail(q.lastError(), adapted);
}

void Connection::exec(const QString &sql, const Params &params)
{
    // Declared before the query and so destroyed after it: the call counts as running until the
    // query is cleaned up.
    const CountedCall call(m_watch);
    QSqlQuery q(m_db);
    run(q, sql, params);
}

void Connection::execPrepared(const QString &sql, const Params &params)
{
    const CountedCall call(m_watch);
    checkAlive();
    // Looked up by the text as the caller wrote it. A new text gets an empty entry, which is
    // filled once prepare() has succeeded; after a failed prepare it stays empty and the next call
    // tries again.
    std::shared_ptr<QSqlQuery> &q = m_prepared[sql];
    const QString adapted = adaptSql(sql, m_engine);
    if (!q) {
        auto made = std::make_shared<QSqlQuery>(m_db);
        made->setForwardOnly(true);
        if (!made->prepare(adapted))
            fail(made->lastError(), adapted);
        q = made;
    }
    // Kept by its text; a failed run leaves it prepared for the next.
    const std::shared_ptr<QSqlQuery> keep = q;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        keep->bindValue(QLatin1Char(':') + it.key(), it.value());
    const bool ok = keep->exec();
    if (!ok) {
        // The error is copied first because finish() clears it.
        const QSqlError error = keep->lastError();
        keep->finish();
        fail(error, adapted);
    }
    // Resets the statement but keeps it prepared. On SQLite an unfinished statement could go on
    // holding its lock on the database.
    keep->finish();
}

// Called from another thread while a statement runs, so the connection must not be closed or
// destroyed until this returns.
void Connection::interrupt()
{
    if (m_engine == Engine::Sqlite) {
        if (m_sqliteHandle)
            sqlite3_interrupt(static_cast<sqlite3 *>(m_sqliteHandle));
        return;
    }
    // Taking the number out in one step lets a single caller do the cut; a later one finds -1 and
    // returns. The socket is shut down and not closed, since libpq still owns it: a blocked read
    // returns with an error and libpq closes the socket itself.
    const int socket = m_pgSocket.exchange(-1);
    if (socket < 0)
        return;
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(socket), SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

ResultSet Connection::select(const QString &sql, const Params &params, int keepRows)
{
    const CountedCall call(m_watch);
    QSqlQuery q(m_db);
    run(q, sql, params);
    ResultSet rs;
    // Names come from the record, not from the first row, so an empty result still has its
    // columns.
    const QSqlRecord rec = q.record();
    QStringList names;
    names.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    rs.setColumns(names);
    const int n = rec.count();
    while (q.next()) {
        ++rs.totalRows;
        // Rows past the limit are read and counted but not stored: with keepRows 1 and five rows,
        // one is kept and all five are counted. A negative keepRows keeps them all.
        if (keepRows >= 0 && qint64(rs.rows.size()) >= keepRows)
            continue;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rs.rows.push_back(std::move(row));
    }
    // next() also returns false when fetching fails. Without this check a result cut off in the
    // middle would pass for a complete one.
    if (q.lastError().isValid())
        fail(q.lastError(), sql);
    return rs;
}

// Brings a value into the form its column keeps, so both engines hand back the same thing. A
// column type of -1 (not in the schema) and null values pass through unchanged.
QVariant Connection::storedValue(int columnType, const QVariant &v) const
{
    if (columnType < 0 || v.isNull())
        return v;
    switch (ColumnType(columnType)) {
    case ColumnType::Float32:
        // 0.1 becomes 0.10000000149011612, so SQLite, which stores 8 bytes, holds the same number
        // as the server.
        return double(float(v.toDouble())); // what a 4-byte column hands back
    case ColumnType::Bool:
        // SQLite has no boolean type and gets 1 or 0.
        return m_engine == Engine::Postgres ? QVariant(v.toBool()) : QVariant(v.toBool() ? 1 : 0);
    case ColumnType::DateTime:
        // A date-time column holds the clock time as written, with no zone.
        // Written as text on both engines: the PostgreSQL driver would send
        // a QDateTime in UTC and shift every stored time by the local offset.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return v;
    case ColumnType::Date:
        // SQLite has no date type either. ISO text sorts in date order; a value that is not a
        // QDate is left as it is.
        if (m_engine == Engine::Sqlite && v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        return v;
    default:
        return v;
    }
}

// A QVariantMap lists keys and values in the same key order, so they match by position. The
// statement is prepared again on each call; for many rows, keep one RowInserter.
void Connection::insertRow(const QString &table, const QVariantMap &values)
{
    RowInserter(*this, table, values.keys()).insert(values.values());
}

// Keeps a reference to the connection, which must outlive it. Names found in the schema take the
// schema's spelling and type; others are used as given, with type -1. Columns Id and Name give
// ("Id", "Name") values (?, ?), and adaptSql() lower-cases the quoted names for PostgreSQL.
RowInserter::RowInserter(Connection &connection, const QString &table, const QStringList &columns)
    : m_connection(connection)
    , m_query(std::make_unique<QSqlQuery>(connection.m_db))
{
    const Table *t = Schema::table(table);
    QStringList cols;
    QStringList marks;
    for (const QString &name : columns) {
        const Column *c = t ? t->column(name) : nullptr;
        m_types.push_back(c ? int(c->type) : -1);
        cols << QLatin1Char('"') + (c ? c->name : name) + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    m_sql = adaptSql(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(t ? t->name : table, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                     connection.engine());
    connection.checkAlive();
    if (!m_query->prepare(m_sql))
        connection.fail(m_query->lastError(), m_sql);
}

// Defined here because the header only declares QSqlQuery, and the unique_ptr needs the full type
// to delete it.
RowInserter::~RowInserter() = default;

void RowInserter::insert(const QVariantList &values)
{
    // Checked in debug builds; the caller must pass one value for each column. Positions count
    // from 0, in the order of the question marks.
    Q_ASSERT(values.size() == int(m_types.size()));
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, m_connection.storedValue(m_types[size_t(i)], values.at(i)));
    if (!m_query->exec())
        m_connection.fail(m_query->lastError(), m_sql);
}

void Connection::beginTransaction()
{
    checkAlive();
    if (!m_db.transaction())
        fail(m_db.lastError(), QStringLiteral("begin"));
}

// There is no separate check for a live connection: if the commit fails, fail() makes it.
void Connection::commit()
{
    if (!m_db.commit())
        fail(m_db.lastError(), QStringLiteral("commit"));
}

// The result is not looked at, so a rollback done while handling an earlier error does not put its
// own error in that one's place.
void Connection::rollback()
{
    m_db.rollback();
}

// Case is ignored because PostgreSQL folds unquoted names to lower case, while SQLite lists them
// as they were created.
bool Connection::tableExists(const QString &table)
{
    checkAlive();
    const QStringList tables = m_db.tables();
    for (const QString &t : tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace sv::db
