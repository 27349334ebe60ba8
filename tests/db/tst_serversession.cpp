// Reaching a database server must give up within the connect time-out, so
// the operator's window never hangs on a server that does not answer.

#include "db/DbError.h"
#include "db/ServerConnect.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::db;

namespace {

// Tests how a database server is reached, against a real PostgreSQL server started by a script, a
// closed port and a listener that accepts but never speaks. initTestCase starts the server and
// prepares its role and databases; its address goes into m_server, which stays empty when there is
// no server, and the reach rows then skip. The login travels in the PGUSER environment variable,
// so a LoginAs must be alive whenever a connection is opened. The silent-server and refused-port
// tests make their own sockets and need no PostgreSQL.
QString pgServer(const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    // Each argument reaches the script as its own parameter, so a path with spaces is not split.
    p.start(QStringLiteral("bash"),
            QStringList{qEnvironmentVariable("SKYVANE_SOURCE_DIR") + QStringLiteral("/scripts/pg-server.sh")} + args);
    // A wait that returns false covers both a script that ran past a minute and one that never
    // started; the exit code is read only after it has finished.
    const bool done = p.waitForFinished(60000) && p.exitCode() == 0;
    if (ok)
        *ok = done;
    // On success this is the server's address, which initTestCase stores as it is, so the script's
    // closing newline has to be trimmed off. On failure it is the script's error text.
    return QString::fromLocal8Bit(done ? p.readAllStandardOutput() : p.readAllStandardError()).trimmed();
}

// PGUSER for one scope.
struct LoginAs
{
    explicit LoginAs(const QByteArray &user)
        : m_old(qgetenv("PGUSER"))
        , m_had(qEnvironmentVariableIsSet("PGUSER"))
    {
        qputenv("PGUSER", user);
    }
    ~LoginAs()
    {
        if (m_had)
            qputenv("PGUSER", m_old);
        else
            qunsetenv("PGUSER");
    }
    QByteArray m_old;
    // qgetenv gives an empty array for an unset variable and for an empty one; this flag tells
    // them apart, so the destructor can unset what was not there before.
    bool m_had;
};

} // namespace

class TestServerSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_serverDir;
    QString m_server; // a PostgreSQL server of this test's own: 127.0.0.1:PORT
    QString m_noServer;

private slots:
    void initTestCase()
    {
        // A plain return, not QSKIP: skipping here would skip the whole class, including the tests
        // that need no PostgreSQL server.
        if (!qEnvironmentVariableIsSet("SKYVANE_SOURCE_DIR"))
            return;
        bool ok = false;
        const QString started = pgServer({"start", m_serverDir.path()}, &ok);
        if (!ok) {
            qWarning("no PostgreSQL server for this test: %s", qPrintable(started));
            return;
        }
        m_server = started;
        // The meet login of a locked-down server: it may log into the meet
        // database and nowhere else, the server's own database included.
        const LoginAs admin("postgres");
        // The part after '#' names the database. The guard above must already be in place, since
        // the role and databases are created as the superuser.
        auto c = Connection::open(m_server + QStringLiteral("#postgres"));
        c->exec(QStringLiteral("create role meetlogin login"));
        c->exec(QStringLiteral("create database tallyra"));
        // PostgreSQL lets every role connect to a new database by default. Revoking that shuts
        // meetlogin out here, while tallyra keeps the default and admits it; superusers are not
        // bound by the revoke.
        c->exec(QStringLiteral("revoke connect on database postgres from public"));
        c->exec(QStringLiteral("revoke connect on database template1 from public"));
        c->exec(QStringLiteral("create database elsewhere"));
        // A new database does not inherit the revoke made on template1, so it needs its own. This
        // one exists but turns meetlogin away, which gives the "refused" outcome.
        c->exec(QStringLiteral("revoke connect on database elsewhere from public"));
    }

    void cleanupTestCase()
    {
        if (!m_server.isEmpty())
            pgServer({"stop", m_serverDir.path()});
    }

    // The reach test logs into the meet database itself and tells a missing
    // database from a server that cannot be reached.
    void reachTellsMissingDatabaseFromUnreachable_data()
    {
        QTest::addColumn<QString>("target"); // server, closed
        QTest::addColumn<QString>("database");
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QString>("outcome"); // usable, missing, refused, unreachable

        // Fails if reach has to go through the postgres or template1 database first, because this
        // login is admitted to neither.
        QTest::newRow("meet login admitted only into the meet database")
            << "server"
            << "tallyra" << QByteArray("meetlogin") << "usable";
        QTest::newRow("database missing") << "server"
                                          << "no_such_meet" << QByteArray("postgres") << "missing";
        QTest::newRow("database missing, meet login") << "server"
                                                      << "no_such_meet" << QByteArray("meetlogin") << "missing";
        // The server answers but this login may not use the database: reached,
        // and opening the database says why.
        QTest::newRow("database refuses the login") << "server"
                                                    << "elsewhere" << QByteArray("meetlogin") << "refused";
        QTest::newRow("nothing on the port") << "closed"
                                             << "tallyra" << QByteArray("postgres") << "unreachable";
    }

    void reachTellsMissingDatabaseFromUnreachable()
    {
        QFETCH(QString, target);
        QFETCH(QString, database);
        QFETCH(QByteArray, login);
        QFETCH(QString, outcome);
        if (m_server.isEmpty())
            QSKIP("needs SKYVANE_SOURCE_DIR and the PostgreSQL server programs");

        QString address = m_server;
        if (target == QLatin1String("closed")) {
            QTcpServer probe;
            // Port 0 lets the system choose a free port. The probe is destroyed at the end of this
            // block, so nothing listens there by the time reach runs.
            QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
            address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        }
        address += QLatin1Char('#') + database;
        const LoginAs as(login);
        OpenOptions options;
        options.connectTimeoutSec = 2;

        std::unique_ptr<ServerSession> session;
        try {
            session = ServerSession::reach(address, options);
        } catch (const DbError &e) {
            // A missing or refusing database must not end up here: a throw from reach is right
            // only for the closed port.
            QCOMPARE(e.code(), ErrorCode::CannotConnect);
            QVERIFY2(outcome == QLatin1String("unreachable"), qPrintable(e.message()));
            QVERIFY(!e.message().isEmpty());
            return;
        }
        QVERIFY2(outcome != QLatin1String("unreachable"), "a closed port was reached");
        // The refused row expects true: the database exists even though this login may not enter
        // it.
        QCOMPARE(session->aliasExists(), outcome != QLatin1String("missing"));
        if (outcome == QLatin1String("missing"))
            return;
        try {
            auto db = session->openDatabase();
            QVERIFY2(outcome == QLatin1String("usable"), "opened a database that refuses the login");
            // Asks the server itself, so a session that landed in another database or under
            // another login is caught.
            QCOMPARE(db->select(QStringLiteral("select current_database(), current_user")).rows.at(0),
                     (QVariantList{database, QString::fromLatin1(login)}));
        } catch (const DbError &e) {
            // Only the refused row may throw here; for the usable row the server's message
            // explains the failure.
            QVERIFY2(outcome == QLatin1String("refused"), qPrintable(e.message()));
        }
    }

    // Something accepts the connection and never says a word.
    void silentServerGivesUpWithinTimeout_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("address") << "127.0.0.1";
        QTest::newRow("host name, looked up first") << "localhost";
    }

    void silentServerGivesUpWithinTimeout()
    {
        QFETCH(QString, host);
        QTcpServer silent;
        // Nothing here takes the connection, but the system completes the TCP handshake for a
        // listening socket. The client therefore connects and then waits for a reply.
        QVERIFY(silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        OpenOptions options;
        options.connectTimeoutSec = 2;
        QElapsedTimer t;
        t.start();
        try {
            ServerSession::reach(host + QLatin1Char(':') + QString::number(silent.serverPort()), options);
            QFAIL("a server that never answers was reached");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), ErrorCode::CannotConnect);
            QVERIFY(!e.message().isEmpty());
        }
        // libpq counts whole seconds; a hang would last until the test is killed.
        QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
    }

    void refusedPortGivesReason()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        // Read before close(), because serverPort() is 0 once the server no longer listens.
        const quint16 port = probe.serverPort();
        probe.close();
        try {
            ServerSession::reach(QStringLiteral("127.0.0.1:%1").arg(port));
            QFAIL("a closed port was reached");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), ErrorCode::CannotConnect);
            // Either the port number or the word "refused" is enough to tell the operator what
            // went wrong.
            QVERIFY2(e.message().contains(QString::number(port)) || e.message().contains(QLatin1String("refused")),
                     qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerSession)
#include "tst_serversession.moc"
