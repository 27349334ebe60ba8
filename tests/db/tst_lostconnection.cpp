// A meet database that goes away under an open connection must surface as
// the lost-connection code, whatever the engine, so the application can
// restart itself instead of showing errors forever.

#include "TestDb.h"

#include "db/DbError.h"
#include "db/MeetDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::db;

namespace {

// Runs the server script with the given arguments, waits up to 60 seconds and returns its output
// without the line end, so that the address printed by "start" can be parsed directly. A failure
// ends the whole test program through qFatal, because the steps after it would have no server to
// work with.
QString runScript(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("bash"),
            QStringList{qEnvironmentVariable("SKYVANE_SOURCE_DIR") + "/scripts/pg-server.sh"} + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pg-server.sh %s failed: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Runs a statement that has to fail with the lost-connection code. The Qt Test macros return from
// this helper only, so after a failed check the calling slot still goes on to its next line.
void expectLost(Connection &c, const QString &sql)
{
    try {
        c.select(sql);
        QFAIL("the statement succeeded on a database that is gone");
    } catch (const DbError &e) {
        // The number itself is compared as well as the flag, so changing the code's value shows up
        // here.
        QCOMPARE(e.codeNumber(), 11276);
        QVERIFY(e.isLostConnection());
    }
}

} // namespace

class TestLostConnection : public QObject
{
    Q_OBJECT

private slots:
    void databaseGoneUnderOpenConnection_data()
    {
        QTest::addColumn<QString>("how");
        // The rows depend on the engine. For PostgreSQL the word is handed to the script as its
        // stop mode; for SQLite it selects what happens to the file.
        if (svtest::engineUnderTest() == Engine::Postgres) {
            QTest::newRow("server stopped fast") << "fast";
            QTest::newRow("server stopped immediately") << "immediate";
        } else {
            QTest::newRow("file deleted") << "delete";
            // Still a meet database under the same name, but not the one the
            // connection has open: its queue would never move again.
            QTest::newRow("file replaced by a copy") << "replace";
            QTest::newRow("file moved away") << "move";
        }
    }

    void databaseGoneUnderOpenConnection()
    {
        QFETCH(QString, how);
        if (svtest::engineUnderTest() == Engine::Sqlite) {
            // The scratch database is declared before the connection and so outlives it: the
            // connection closes first when the slot returns.
            svtest::ScratchDatabase scratch;
            auto c = scratch.createEmpty();
            // A successful statement before the file is touched shows that the later failure comes
            // from the loss and not from a bad start.
            QCOMPARE(c->select("select count(*) from Meets").rows.size(), size_t(1));
            const QString path = scratch.address().path;
            if (how == QLatin1String("replace")) {
                QVERIFY(QFile::copy(path, path + ".copy"));
                QVERIFY(QFile::remove(path));
                // QFile::rename does not overwrite an existing file, so the original has to be
                // removed before the copy can take its name.
                QVERIFY(QFile::rename(path + ".copy", path));
            } else if (how == QLatin1String("move")) {
                QVERIFY(QFile::rename(path, path + ".old"));
            } else {
                // SQLite's write-ahead log and shared-memory files go along with the main file.
                // The results are not checked because the two side files need not exist.
                for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(path + suffix);
            }
            // Here isAlive is asked before any statement has failed, so it must notice the loss by
            // itself. The PostgreSQL half below asks after a failed statement.
            QVERIFY(!c->isAlive());
            expectLost(*c, "select count(*) from Meets");
            expectLost(*c, "select count(*) from Meets");
            return;
        }

        // A server of this test's own, since it is stopped on purpose.
        QTemporaryDir dir;
        const QString server = runScript({"start", dir.path()});
        Address a = Address::parse(server);
        // The postgres database is created with a new PostgreSQL server, so it can be opened
        // without setting up a meet database first.
        a.database = QStringLiteral("postgres");
        auto c = Connection::open(a);
        QVERIFY(c->isAlive());
        QCOMPARE(c->select("select 1").rows.size(), size_t(1));
        runScript({"stop", dir.path(), how});
        expectLost(*c, "select 1");
        QVERIFY(!c->isAlive());
        expectLost(*c, "select 1"); // and again: later statements carry no error text
    }

    void unreachableServerIsNotALostConnection()
    {
        if (svtest::engineUnderTest() == Engine::Sqlite) {
            QTemporaryDir dir;
            try {
                // Opening must not create the file, which SQLite would do by default; the
                // existence check after the catch proves it.
                Connection::open(dir.filePath("missing.sqlite"));
                QFAIL("opened a file that does not exist");
            } catch (const DbError &e) {
                QCOMPARE(e.code(), ErrorCode::CannotConnect);
            }
            QVERIFY(!QFile::exists(dir.filePath("missing.sqlite")));
            QFile junk(dir.filePath("junk.db"));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // 4096 bytes of x are a readable file without the SQLite header, so the error has to
            // be NotADatabase and not the code used for a file that is absent.
            junk.write(QByteArray(4096, 'x'));
            // Closing writes out the buffered bytes, so the connection sees the full content.
            junk.close();
            try {
                Connection::open(junk.fileName());
                QFAIL("opened a file that is not a database");
            } catch (const DbError &e) {
                QCOMPARE(e.code(), ErrorCode::NotADatabase);
            }
            return;
        }
        // Nothing listens on this loopback port: refused at once.
        OpenOptions quick;
        quick.connectTimeoutSec = 2;
        try {
            Connection::open(QStringLiteral("127.0.0.1:1"), quick);
            QFAIL("connected to a closed port");
        } catch (const DbError &e) {
            // The lost-connection code makes the application restart itself, so a connection that
            // never came about has to report a different one.
            QCOMPARE(e.code(), ErrorCode::CannotConnect);
        }
    }
};

QTEST_GUILESS_MAIN(TestLostConnection)
#include "tst_lostconnection.moc"
