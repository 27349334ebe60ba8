// A PostgreSQL server that goes silent under an open session (cable pulled,
// switch dead, the server's packets dropped) must become the lost-connection
// code within about 15 s, not a statement that never returns.
//
// The server runs in a network namespace of this test's own, reached over a
// veth pair from a second namespace the test process moves into, so nothing
// outside the test's namespaces is ever addressed. Needs root (CI runs as
// root) and iproute2; skips with the reason otherwise.

#include "db/Connection.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

#include <future>
#include <thread>

#include <sched.h>
#include <sys/socket.h>

using namespace sv::db;

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("%1 did not finish").arg(program);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return r;
}

QString postgresBin()
{
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : lib.filePath(versions.last() + QStringLiteral("/bin"));
}

// What a statement on a silent server came to.
struct Outcome
{
    bool lost = false;
    bool otherError = false;
    QString message;
    qint64 elapsedMs = 0;
};

} // namespace

class TestSilentServer : public QObject
{
    Q_OBJECT

    // Link-local addresses on a veth pair between two namespaces of this
    // test: never routed anywhere else.
    const QString m_clientIp = QStringLiteral("169.254.77.1");
    const QString m_serverIp = QStringLiteral("169.254.77.2");
    QString m_serverNs;
    QString m_clientLink;
    QString m_serverLink;
    QTemporaryDir m_pgDir{QStringLiteral("/tmp/sv-silent-XXXXXX")};
    QString m_bin;
    bool m_serverStarted = false;

    bool inServerNs(const QStringList &command, QString *output = nullptr)
    {
        const Run r = run(QStringLiteral("ip"), QStringList{"netns", "exec", m_serverNs} + command);
        if (output)
            *output = r.output;
        if (r.exitCode != 0)
            qWarning("%s: %s", qPrintable(command.join(u' ')), qPrintable(r.output));
        return r.exitCode == 0;
    }

    bool asPostgres(const QStringList &command)
    {
        return inServerNs(QStringList{"runuser", "-u", "postgres", "--"} + command);
    }

    void network(bool up, const QString &how)
    {
        if (how == QLatin1String("cable"))
            QVERIFY(inServerNs({"ip", "link", "set", m_serverLink, up ? "up" : "down"}));
        else // the server's answers go nowhere
            QVERIFY(inServerNs({"ip", "route", up ? "del" : "add", "blackhole", m_clientIp + "/32"}));
    }

private slots:
    void initTestCase()
    {
        m_bin = postgresBin();
        if (m_bin.isEmpty() || !QFile::exists(m_bin + QStringLiteral("/pg_ctl")))
            QSKIP("PostgreSQL server programs are not installed");
        // This process leaves the machine's network for one of its own;
        // only this thread moves, before any other thread exists.
        if (unshare(CLONE_NEWNET) != 0)
            QSKIP(qPrintable(QStringLiteral("network namespaces are not permitted here (unshare: %1)")
                                 .arg(QString::fromLocal8Bit(strerror(errno)))));
        const QString id = QString::number(QCoreApplication::applicationPid());
        m_serverNs = QStringLiteral("svsilent-") + id;
        m_clientLink = QStringLiteral("svc") + id;
        m_serverLink = QStringLiteral("svs") + id;
        const Run add = run(QStringLiteral("ip"), {"netns", "add", m_serverNs});
        if (add.exitCode != 0) {
            m_serverNs.clear();
            QSKIP(qPrintable(QStringLiteral("ip netns add is not permitted here: %1").arg(add.output)));
        }
        const Run veth = run(QStringLiteral("ip"), {"link", "add", m_clientLink, "type", "veth", "peer", "name",
                                                    m_serverLink, "netns", m_serverNs});
        QVERIFY2(veth.exitCode == 0, qPrintable(veth.output));
        QCOMPARE(run(QStringLiteral("ip"), {"addr", "add", m_clientIp + "/30", "dev", m_clientLink}).exitCode, 0);
        QCOMPARE(run(QStringLiteral("ip"), {"link", "set", m_clientLink, "up"}).exitCode, 0);
        QVERIFY(inServerNs({"ip", "addr", "add", m_serverIp + "/30", "dev", m_serverLink}));
        QVERIFY(inServerNs({"ip", "link", "set", m_serverLink, "up"}));
        QVERIFY(inServerNs({"ip", "link", "set", "lo", "up"}));

        // A server of the test's own, listening on its namespace's address.
        QVERIFY(m_pgDir.isValid());
        QCOMPARE(run(QStringLiteral("chown"), {"postgres:postgres", m_pgDir.path()}).exitCode, 0);
        const QString data = m_pgDir.filePath(QStringLiteral("data"));
        QVERIFY(asPostgres({m_bin + "/initdb", "-D", data, "-A", "trust", "-U", "postgres"}));
        QFile hba(data + QStringLiteral("/pg_hba.conf"));
        QVERIFY(hba.open(QIODevice::Append));
        hba.write(QStringLiteral("host all all %1/32 trust\n").arg(m_clientIp).toLatin1());
        hba.close();
        QVERIFY(asPostgres(
            {m_bin + "/pg_ctl", "-D", data, "-l", data + "/server.log", "-o",
             QStringLiteral("-c listen_addresses=%1 -p 5432 -k %2 -c fsync=off").arg(m_serverIp, m_pgDir.path()), "-w",
             "start"}));
        m_serverStarted = true;
        // The server's own superuser, whoever runs the test.
        qputenv("PGUSER", "postgres");
    }

    void cleanupTestCase()
    {
        if (m_serverStarted)
            asPostgres(
                {m_bin + "/pg_ctl", "-D", m_pgDir.filePath(QStringLiteral("data")), "-m", "immediate", "-w", "stop"});
        if (!m_serverNs.isEmpty())
            run(QStringLiteral("ip"), {"netns", "del", m_serverNs}); // takes the veth pair with it
    }

    void silentServerIsALostConnection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cable pulled on the server's side") << "cable";
        QTest::newRow("the server's packets dropped") << "blackhole";
    }

    // The session works, the server goes silent, the next statement waits
    // for an answer that never comes: the session's own time-outs (the
    // defaults of the settings) must end it as a lost connection.
    void silentServerIsALostConnection()
    {
        QFETCH(QString, how);
        Address address = Address::parse(m_serverIp + QStringLiteral(":5432"));
        address.database = QStringLiteral("postgres");

        // The session lives on a thread of its own, so a statement that
        // never returns cannot hold up the test: it is cut after a minute.
        std::promise<int> socketReady;
        std::promise<void> go;
        std::shared_future<void> goSignal = go.get_future().share();
        std::promise<Outcome> done;
        std::thread session([&, goSignal] {
            Outcome o;
            int fd = -1;
            std::unique_ptr<Connection> c;
            try {
                c = Connection::open(address);
                c->select(QStringLiteral("select 1"));
                const QVariant h = c->database().driver()->handle();
                fd = PQsocket(*static_cast<PGconn *const *>(h.constData()));
            } catch (const DbError &e) {
                o.message = e.message();
            }
            socketReady.set_value(fd);
            if (fd < 0) {
                o.otherError = true;
                done.set_value(o);
                return;
            }
            goSignal.wait();
            QElapsedTimer t;
            t.start();
            try {
                c->select(QStringLiteral("select 2"));
                o.message = QStringLiteral("the statement succeeded");
                o.otherError = true;
            } catch (const DbError &e) {
                o.lost = e.isLostConnection();
                o.otherError = !o.lost;
                o.message = e.message();
            }
            o.elapsedMs = t.elapsed();
            c.reset();
            done.set_value(o);
        });
        const int fd = socketReady.get_future().get();
        if (fd < 0) {
            session.join();
            QFAIL(qPrintable(QStringLiteral("no session with the test's server: ") + done.get_future().get().message));
        }
        network(false, how);
        go.set_value();
        std::future<Outcome> result = done.get_future();
        const bool answered = result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!answered)
            ::shutdown(fd, SHUT_RDWR); // frees the thread; the test fails below
        const Outcome o = result.get();
        session.join();
        network(true, how);
        QVERIFY2(answered, "the statement on a silent server did not return within a minute");
        QVERIFY2(o.lost, qPrintable(o.message));
        qInfo("lost connection reported after %lld ms", o.elapsedMs);
        QVERIFY2(o.elapsedMs < 16000, qPrintable(QStringLiteral("lost after %1 ms").arg(o.elapsedMs)));
    }
};

QTEST_GUILESS_MAIN(TestSilentServer)
#include "tst_silentserver.moc"
