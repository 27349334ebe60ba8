// The `skyvane` program run as a separate process on the offscreen platform:
// its options, and a bounded run that takes scores from a simulator database.

#include "db/Address.h"
#include "db/Connection.h"
#include "settings/Settings.h"
#include "common/Version.h"
#include "tools/MeetSim.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What run() hands back to a test: the exit code to compare and the program's text, which doubles
// as the failure message in the QVERIFY2 calls.
struct Result
{
    // Stays -1 when the program gave no exit code of its own, so a hang or a crash can match
    // neither the 0 nor the 2 that the tests expect.
    int exitCode = -1;
    QString output; // stdout and stderr
};

// Runs the program to its end and blocks until then. An empty platform leaves the child with the
// test's own environment; a named one replaces only QT_QPA_PLATFORM in a copy of it, so the other
// variables still reach the program.
Result run(const QStringList &args, int timeoutMs = 60000, const QString &platform = QString())
{
    QProcess p;
    if (!platform.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        p.setProcessEnvironment(env);
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    // SKYVANE_BIN_DIR has to name the folder that holds the built program; whoever starts the test
    // sets it.
    p.start(QDir(qEnvironmentVariable("SKYVANE_BIN_DIR")).filePath(QStringLiteral("skyvane")), args);
    Result r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // The second wait lets the killed process really end, so that its remaining output can be
        // read and the QProcess is not destroyed while the child still runs.
        p.waitForFinished();
        r.output = QStringLiteral("timed out: ") + QString::fromLocal8Bit(p.readAll());
        return r;
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace

class TestSkyvaneCli : public QObject
{
    Q_OBJECT

private slots:
    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // A window system that cannot start: the option must answer before
        // the program reaches one (the manual pages are made on machines
        // without a screen).
        QTest::addColumn<QString>("platform");
        // Qt ends a GUI program whose platform plugin is not found, so a row with this name can
        // give exit code 0 only if the option was answered first.
        const QString none = QStringLiteral("no-such-platform");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--quit-after SECONDS" << none;
        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << QStringLiteral("skyvane %1\n").arg(QLatin1String(sv::kProductVersion)) << none;
        QTest::newRow("version among other options")
            << QStringList{"--windowed", "--version"} << 0 << QStringLiteral("skyvane ") << none;
        // The two wrong-argument rows keep the inherited platform; they are about exit code 2 and
        // do not demand that the error comes before the window system.
        QTest::newRow("quit-after without seconds")
            << QStringList{"--quit-after", "soon"} << 2 << "--quit-after needs a number of seconds" << QString();
        QTest::newRow("bad monitor list") << QStringList{"--monitors", "big"} << 2 << "" << QString();
    }

    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QFETCH(QString, platform);
        const Result r = run(args, 60000, platform);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.output.contains(says), qPrintable(r.output));
    }

    // Prepares a database with three posted scores and a settings folder that points to it, lets
    // the program run for six seconds, then looks for traces in three places: its output, the
    // database and the settings.
    void boundedRunTakesScores()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("meet.sqlite"));
        sv::meetsim::createMeetDatabase(sv::db::Address::parse(db), 3);
        {
            // The inner scope closes this connection before the program opens the same database
            // file.
            auto c = sv::db::Connection::open(db);
            sv::meetsim::LiveMeet live(*c);
            for (int i = 0; i < 3; ++i)
                QVERIFY(live.postNext());
        }
        const QString settingsDir = dir.filePath(QStringLiteral("settings"));
        {
            sv::Settings s(settingsDir);
            s.writeServers({sv::ServerEntry{QStringLiteral("Demo"), QString(), db, QStringLiteral("Local PC")}});
            // The name must equal that of the server entry written just above, as this is how the
            // program is told which server to use.
            s.write(sv::setting::TallyraServerName, QStringLiteral("Demo"));
            // The start-up update check stays on this machine.
            s.write(sv::setting::UpdateFolderAddress, QStringLiteral("http://127.0.0.1:9/tallyra/files/"));
        }

        // Two 800x600 monitors side by side, the second starting at x = 800. The six seconds lie
        // far inside the 60 seconds that run() waits.
        const Result r = run({"--settings-dir", settingsDir, "--monitors", "800x600+0+0,800x600+800+0", "--windowed",
                              "--start", "--quit-after", "6"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains(QStringLiteral("Score taken: event")), qPrintable(r.output));
        auto c = sv::db::Connection::open(db);
        // One processed row is enough: how many of the three scores are taken within six seconds
        // depends on the speed of the machine.
        QVERIFY(c->select(QStringLiteral("select count(*) from QueueDone where AppID = 2")).rows.at(0).at(0).toInt() >=
                1);
        // It closed normally: the close sequence wrote the clock options.
        QVERIFY(!sv::Settings(settingsDir).store(sv::SettingsKey::Skyvane).readText("Options", "ShowTime").isEmpty());
    }
};

// The test itself shows no window, only the child process does, so no GUI application object is
// needed.
QTEST_GUILESS_MAIN(TestSkyvaneCli)
#include "tst_skyvane_cli.moc"
