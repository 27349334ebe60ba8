// The lost connection under a running main window: the meet database goes
// away (the PostgreSQL server of this test stopped, or the SQLite file
// deleted), the next feed tick fails through the event loop, and the
// application's handler stops everything, tells the operator and starts a
// replacement copy with the same options. The copy is recorded, not run.

#include "AppWorld.h"
#include "TestDb.h"

#include "app/ui/MessageBox.h"
#include "display/Display.h"
#include "feed/ScoreFeed.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>

using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using sv::ui::MessageBox;

namespace {

QString pgServer(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("bash"),
            QStringList{qEnvironmentVariable("SKYVANE_SOURCE_DIR") + QStringLiteral("/scripts/pg-server.sh")} + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pg-server.sh %s failed: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setAutoAnswer(true); }

    void lostConnectionRestartsWithSameOptions()
    {
        svtest::AppWorld world;
        QTemporaryDir serverDir;
        const bool pg = svtest::engineUnderTest() == sv::db::Engine::Postgres;
        const QString address = pg ? pgServer({"start", serverDir.path()}) : world.sqlitePath();
        struct StopServer
        {
            bool pg;
            QString dir;
            ~StopServer()
            {
                if (pg)
                    pgServer({"stop", dir});
            }
        } stopAtEnd{pg, serverDir.path()};

        world.createDatabase(address);
        // A server address in the IP field, a file in the Host field: both are meet database addresses.
        world.registerServer(pg ? address : QString(), pg ? QString() : address);
        world.settings().write(sv::setting::UsePrimary, true);
        const QString monitors = QStringLiteral("1920x1080+0+0,1280x1024+1920+0");
        auto setup = world.setup(monitors);
        setup.options.windowed = true;
        TfrmSGMain w(std::move(setup));
        QVERIFY2(!w.StartupFailed(), qPrintable(MessageBox::history().value(0).text));
        w.show();
        w.btnScoreStart->click();
        QVERIFY(w.Running());
        QVERIFY(w.feed()->timer1().isActive());
        QCOMPARE(w.DisplaysInUse().size(), 2);
        for (TfrmDisplay *d : w.DisplaysInUse())
            QVERIFY(d->BoardShowing());

        if (pg) {
            pgServer({"stop", serverDir.path(), "fast"});
        } else {
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(address + suffix);
        }
        MessageBox::clearHistory();
        // The tick comes through the event loop, as the feed timer's would.
        sv::feed::ScoreFeed *feed = w.feed();
        QMetaObject::invokeMethod(feed, [feed] { feed->feedTick(); }, Qt::QueuedConnection);
        QTRY_COMPARE(world.startCount, 1);

        QCOMPARE(MessageBox::history().size(), 1);
        const MessageBox::Shown box = MessageBox::history().first();
        QCOMPARE(box.caption, QStringLiteral("Tallyra Server Connection"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QStringLiteral("Skyvane is no longer able to communicate with the server \"Arena Server\".\n"
                                          "The connection to the server has been lost.\n\n"
                                          "Skyvane will now be restarted."));
        QCOMPARE(world.startedProgram, (QStringList{"/opt/skyvane/bin/skyvane", "--settings-dir", world.settingsDir(),
                                                    "--monitors", monitors, "--windowed"}));
        QCOMPARE(world.terminateCount, 1);
        QVERIFY(!w.feed()->timer1().isActive());
        QVERIFY(!w.feed()->timer3().isActive());
        for (TfrmDisplay *d : w.DisplaysInUse()) {
            QVERIFY(!d->Timer1->isActive());
            QVERIFY(!d->Timer2->isActive());
            QVERIFY(!d->BoardShowing());
        }

        // A second failure while this copy ends starts no second copy.
        QMetaObject::invokeMethod(feed, [feed] { feed->feedTick(); }, Qt::QueuedConnection);
        QTest::qWait(50);
        QCOMPARE(world.startCount, 1);
        QCOMPARE(MessageBox::history().size(), 1);
    }
};

SKYVANE_APP_TEST_MAIN(TestRestart)
#include "tst_restart.moc"
