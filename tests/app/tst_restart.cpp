// The lost connection under a running main window: the meet database goes
// away (the PostgreSQL server of this test stopped, or the SQLite file
// deleted), the next feed tick fails through the event loop, and the
// application's handler stops everything, tells the operator and starts a
// replacement copy with the same options. The copy is recorded, not run.

#include "AppWorld.h"
#include "TcpRelay.h"
#include "TestDb.h"

#include "app/Reconnecting.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TaskDialog.h"
#include "db/MeetDatabase.h"
#include "display/Display.h"
#include "display/clock/DxfClock.h"
#include "feed/FeedWorker.h"
#include "feed/ScoreFeed.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

using sv::app::TfrmReconnecting;
using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using sv::ui::MessageBox;
using sv::ui::TaskDialog;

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

// Drives the quiet reconnect window of a copy being created: each time it
// waits, the clock moves on by kStepMs; at given clock offsets the server
// comes back or Cancel is pressed. Records what the window and its idle
// displays showed.
class QuietDriver : public QObject
{
public:
    static constexpr qint64 kStepMs = 500;

    QuietDriver(sv::ManualClock &clock, qint64 comeBackAtMs, qint64 cancelAtMs, std::function<void()> comeBack)
        : m_clock(clock)
        , m_startMs(clock.monotonicMs())
        , m_comeBackAtMs(comeBackAtMs)
        , m_cancelAtMs(cancelAtMs)
        , m_comeBack(std::move(comeBack))
    {
        connect(&m_poll, &QTimer::timeout, this, &QuietDriver::look);
        m_poll.start(5);
    }

    qint64 elapsedMs() const { return m_clock.monotonicMs() - m_startMs; }

    bool seen = false;
    QString message;
    QString detail;
    int idleDisplays = -1;
    bool idleCycleRunning = false;
    bool clockShown = false;

private:
    void look()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<TfrmReconnecting *>(w);
            if (!window || !window->isVisible() || m_window == window)
                continue;
            m_window = window;
            seen = true;
            message = window->lblMessage->text();
            detail = window->lblDetail->text();
            idleDisplays = int(window->Displays().size());
            idleCycleRunning = idleDisplays > 0;
            for (TfrmDisplay *d : window->Displays()) {
                idleCycleRunning = idleCycleRunning && d->isVisible() && d->IdleRunning() && !d->BoardShowing();
                d->Timer2Timer(); // empty display list: the clock comes up
                clockShown = d->dxfClock2->isVisible() || d->dxfClock1->isVisible();
            }
            connect(window, &TfrmReconnecting::waiting, this, [this, window] {
                if (m_cancelAtMs >= 0 && elapsedMs() >= m_cancelAtMs) {
                    window->btnCancel->click();
                    return;
                }
                m_clock.advanceMs(kStepMs);
                if (m_comeBack && m_comeBackAtMs >= 0 && elapsedMs() >= m_comeBackAtMs) {
                    m_comeBack();
                    m_comeBack = nullptr;
                }
            });
        }
    }

    sv::ManualClock &m_clock;
    qint64 m_startMs;
    qint64 m_comeBackAtMs;
    qint64 m_cancelAtMs;
    std::function<void()> m_comeBack;
    QTimer m_poll;
    QPointer<TfrmReconnecting> m_window;
};

} // namespace

class TestRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setAutoAnswer(true); }

    // The copy started after a lost connection tries an unreachable server
    // again quietly (every 2 s on the clock, for ReconnectWait seconds) in a
    // small window with Cancel while the displays run their idle cycle; only
    // then, or on Cancel, does the usual dialog come. Other failures, and a
    // copy the operator started, get their dialog at once.
    void quietRetryAfterRestart_data()
    {
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<QString>("database"); // "later": unreachable until comeBackAtMs; "old": version 5.14.0.0
        QTest::addColumn<qint64>("comeBackAtMs");
        QTest::addColumn<qint64>("cancelAtMs");
        QTest::addColumn<int>("waitSetting");
        QTest::addColumn<QString>("dialog");   // the main instruction's start, empty: none
        QTest::addColumn<qint64>("elapsedMs"); // on the clock when the wait ended; -1: at least 10 s, before 12.5 s

        const QString unreachable = QStringLiteral("Skyvane was unable to connect to the server");
        QTest::newRow("server back after 10 s: started without a word")
            << true << "later" << qint64(10'000) << qint64(-1) << 30 << QString() << qint64(-1);
        QTest::newRow("server never back: dialog once the wait is over")
            << true << "later" << qint64(-1) << qint64(-1) << 30 << unreachable << qint64(30'000);
        QTest::newRow("ReconnectWait 8 s")
            << true << "later" << qint64(-1) << qint64(-1) << 8 << unreachable << qint64(8'000);
        QTest::newRow("Cancel: dialog at once")
            << true << "later" << qint64(-1) << qint64(4'000) << 30 << unreachable << qint64(4'000);
        QTest::newRow("a copy the operator started: dialog at once")
            << false << "later" << qint64(10'000) << qint64(-1) << 30 << unreachable << qint64(0);
        QTest::newRow("reached but older database: dialog at once")
            << true << "old" << qint64(-1) << qint64(-1) << 30
            << QStringLiteral("The database version you are accessing") << qint64(0);
    }

    void quietRetryAfterRestart()
    {
        QFETCH(bool, restarted);
        QFETCH(QString, database);
        QFETCH(qint64, comeBackAtMs);
        QFETCH(qint64, cancelAtMs);
        QFETCH(int, waitSetting);
        QFETCH(QString, dialog);
        QFETCH(qint64, elapsedMs);

        svtest::AppWorld world;
        const bool pg = svtest::engineUnderTest() == sv::db::Engine::Postgres;
        std::unique_ptr<svtest::ScratchDatabase> scratch;
        // Where the meet database is, and an address of the same engine where
        // nothing answers yet: a folder still missing, or a closed port.
        QString address;
        QString notYet;
        if (pg) {
            scratch = std::make_unique<svtest::ScratchDatabase>();
            address = scratch->addressText();
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
            notYet = QStringLiteral("127.0.0.1:%1#%2").arg(probe.serverPort()).arg(scratch->address().database);
        } else {
            address = world.filePath(QStringLiteral("share/meet.sqlite"));
            notYet = address;
        }
        auto bringBack = [&] {
            if (pg) {
                world.createDatabase(address);
                world.registerServer(address, QString());
            } else {
                QDir().mkpath(QFileInfo(address).path());
                world.createDatabase(address);
            }
        };
        if (database == QLatin1String("old")) {
            bringBack();
            world.registerServer(pg ? address : QString(), pg ? QString() : address);
            world.connect()->exec(QStringLiteral("update DBVersion set Version = %1").arg(0x050E0000));
        } else {
            world.registerServer(pg ? notYet : QString(), pg ? QString() : notYet);
        }
        world.settings().write(sv::setting::UsePrimary, true);
        world.settings().write(sv::setting::ReconnectWait, waitSetting);
        TaskDialog::clearHistory();
        TaskDialog::setNextAnswers({QMessageBox::No});

        auto setup = world.setup(QStringLiteral("1920x1080+0+0,1280x1024+1920+0"));
        setup.options.reconnect = restarted;
        QuietDriver driver(world.clock, comeBackAtMs, cancelAtMs, bringBack);
        TfrmSGMain w(std::move(setup));

        const bool quiet = restarted && database == QLatin1String("later");
        QCOMPARE(driver.seen, quiet);
        if (quiet) {
            QCOMPARE(driver.message, QStringLiteral("Reconnecting to the meet database\u2026"));
            QVERIFY2(driver.detail.contains(QStringLiteral("\"Arena Server\"")), qPrintable(driver.detail));
            QCOMPARE(driver.idleDisplays, 2);
            QVERIFY(driver.idleCycleRunning);
            QVERIFY(driver.clockShown);
        }
        // Nothing of the wait is left: no window, no idle display.
        for (QWidget *t : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmReconnecting *>(t));

        if (dialog.isEmpty()) {
            QVERIFY2(TaskDialog::history().isEmpty(), qPrintable(TaskDialog::history().value(0).mainInstruction));
            QVERIFY(!w.StartupFailed());
            QCOMPARE(w.DisplaysInUse().size(), 2);
            QVERIFY(w.database());
            QVERIFY2(driver.elapsedMs() >= comeBackAtMs && driver.elapsedMs() < comeBackAtMs + 2500,
                     qPrintable(QString::number(driver.elapsedMs())));
        } else {
            QCOMPARE(TaskDialog::history().size(), 1);
            QVERIFY2(TaskDialog::history().first().mainInstruction.startsWith(dialog),
                     qPrintable(TaskDialog::history().first().mainInstruction));
            QVERIFY(w.StartupFailed());
            QCOMPARE(driver.elapsedMs(), elapsedMs);
        }
        TaskDialog::setNextAnswers({});
    }

    void lostConnectionRestartsWithSameOptions_data()
    {
        QTest::addColumn<bool>("allAtOnce");
        QTest::newRow("All events at once: the feed's tick fails on its worker") << true;
        QTest::newRow("One event at a time: every display's step fails on the worker") << false;
    }

    void lostConnectionRestartsWithSameOptions()
    {
        QFETCH(bool, allAtOnce);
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
        world.settings().write(sv::setting::DisplayAll, allAtOnce);
        for (int n = 1; n <= 6; ++n)
            world.settings().write(sv::setting::evMonitor(n), n % 2 + 1); // events on both displays
        const QString monitors = QStringLiteral("1920x1080+0+0,1280x1024+1920+0");
        auto setup = world.setup(monitors);
        setup.options.windowed = true;
        TfrmSGMain w(std::move(setup));
        QVERIFY2(!w.StartupFailed(), qPrintable(MessageBox::history().value(0).text));
        w.show();
        w.btnScoreStart->click();
        QVERIFY(w.Running());
        QCOMPARE(w.feed()->timer1().isActive(), allAtOnce);
        QCOMPARE(w.DisplaysInUse().size(), 2);
        for (TfrmDisplay *d : w.DisplaysInUse())
            QCOMPARE(allAtOnce ? d->BoardShowing() : d->ScoresRunning(), true);

        if (pg) {
            pgServer({"stop", serverDir.path(), "fast"});
        } else {
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(address + suffix);
        }
        MessageBox::clearHistory();
        // The ticks come through the event loop, as the timers' would; their
        // database work fails on the worker thread and the failure comes back.
        sv::feed::ScoreFeed *feed = w.feed();
        const auto tick = [&] {
            if (allAtOnce)
                QMetaObject::invokeMethod(
                    feed, [feed] { feed->feedTick(); }, Qt::QueuedConnection);
            else
                for (TfrmDisplay *d : w.DisplaysInUse())
                    QMetaObject::invokeMethod(d, &TfrmDisplay::Timer1Timer, Qt::QueuedConnection);
        };
        tick();
        QTRY_COMPARE(world.startCount, 1);
        QTRY_COMPARE(w.TickWorker()->jobsPending(), 0);

        QCOMPARE(MessageBox::history().size(), 1);
        const MessageBox::Shown box = MessageBox::history().first();
        QCOMPARE(box.caption, QStringLiteral("Tallyra Server Connection"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QStringLiteral("Skyvane is no longer able to communicate with the server \"Arena Server\".\n"
                                          "The connection to the server has been lost.\n\n"
                                          "Skyvane will now be restarted."));
        QCOMPARE(world.startedProgram, (QStringList{"/opt/skyvane/bin/skyvane", "--settings-dir", world.settingsDir(),
                                                    "--monitors", monitors, "--windowed", "--reconnect"}));
        QCOMPARE(world.terminateCount, 1);
        QVERIFY(!w.feed()->timer1().isActive());
        QVERIFY(!w.feed()->timer3().isActive());
        for (TfrmDisplay *d : w.DisplaysInUse()) {
            QVERIFY(!d->ScoresRunning());
            QVERIFY(!d->IdleRunning());
            QVERIFY(!d->BoardShowing());
        }

        // A second failure while this copy ends starts no second copy.
        tick();
        QTest::qWait(50);
        QCOMPARE(world.startCount, 1);
        QCOMPARE(MessageBox::history().size(), 1);
    }

    void callPastItsDeadlineRestarts()
    {
        if (svtest::engineUnderTest() != sv::db::Engine::Postgres)
            QSKIP("a server that hangs needs a server");
        // The program reaches the server through a relay that then stops
        // forwarding: the server's machine hangs, its network still answers.
        svtest::ScratchDatabase scratch;
        svtest::TcpRelay relay(scratch.address().host, quint16(scratch.address().port));
        sv::db::Address through = scratch.address();
        through.port = relay.port();
        svtest::AppWorld world;
        world.createDatabase(scratch.addressText());
        world.registerServer(through.toString(), QString());
        TfrmSGMain w(world.setup());
        QVERIFY2(!w.StartupFailed(), qPrintable(MessageBox::history().value(0).text));
        w.show();
        w.btnScoreStart->click();
        QVERIFY(w.feed()->timer1().isActive());

        relay.setStalled(true);
        MessageBox::clearHistory();
        w.feed()->feedTick(); // returns at once: the statement waits on the worker
        QVERIFY(w.feed()->tickRunning());
        QTRY_VERIFY(w.TickWorker()->callInFlight());
        w.TickWorker()->checkDeadline();
        QCOMPARE(w.TickWorker()->deadlineSeconds(), 15);
        world.clock.advanceMs(15'000);
        // The watchdog's own timer raises it, through the application's handler.
        QTRY_COMPARE(world.startCount, 1);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().caption, QStringLiteral("Tallyra Server Connection"));
        QCOMPARE(world.terminateCount, 1);
        QVERIFY(!w.feed()->timer1().isActive());
        // The cut call came back; nothing more is reported.
        QTRY_VERIFY(!w.feed()->tickRunning());
        QCOMPARE(MessageBox::history().size(), 1);
        relay.setStalled(false);
    }
};

SKYVANE_APP_TEST_MAIN(TestRestart)
#include "tst_restart.moc"
