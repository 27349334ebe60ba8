// Reaching a database server must give up within the connect time-out, so
// the operator's window never hangs on a server that does not answer.

#include "db/DbError.h"
#include "db/ServerConnect.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace sv::db;

class TestServerSession : public QObject
{
    Q_OBJECT

private slots:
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
        const quint16 port = probe.serverPort();
        probe.close();
        try {
            ServerSession::reach(QStringLiteral("127.0.0.1:%1").arg(port));
            QFAIL("a closed port was reached");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), ErrorCode::CannotConnect);
            QVERIFY2(e.message().contains(QString::number(port)) || e.message().contains(QLatin1String("refused")),
                     qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerSession)
#include "tst_serversession.moc"
