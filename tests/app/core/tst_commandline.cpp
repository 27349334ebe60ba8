/*
 * Table-driven tests of parseCommandLine, restartArguments and helpText. describe flattens a
 * StartOptions to one line, so a table row can state the expected options as text, while
 * parameters and the number of errors are compared on their own. The restart test runs parsed
 * options through restartArguments and parses the result again, so the two functions must stay in
 * step whenever an option is added.
 */
#include "app/core/CommandLine.h"

#include <QDir>
#include <QTest>

using sv::app::StartOptions;

namespace {

// The parsed options as one line, so a row can state all of them at once.
QString describe(const StartOptions &o)
{
    // An option left unset adds nothing, so an empty line means none was set. The parts come in a
    // fixed order whatever the command line had: "--playlist f --start" reads "start playlist=f".
    // The reconnect flag, the parameters and the errors are not part of the line and need their
    // own checks.
    QStringList parts;
    if (!o.settingsDir.isEmpty())
        parts << QStringLiteral("settings=") + o.settingsDir;
    // Shows only how many monitors were parsed, not their geometry.
    if (o.monitors)
        parts << QStringLiteral("monitors=%1").arg(o.monitors->size());
    if (o.windowed)
        parts << QStringLiteral("windowed");
    if (o.start)
        parts << QStringLiteral("start");
    if (o.help)
        parts << QStringLiteral("help");
    if (!o.snapshotDir.isEmpty())
        parts << QStringLiteral("snapshots=") + o.snapshotDir;
    // Joining with '|' keeps an empty session visible: an empty first one, then 2A, reads
    // "sessions=|2A".
    if (!o.sessions.isEmpty())
        parts << QStringLiteral("sessions=") + o.sessions.join(u'|');
    if (!o.playlist.isEmpty())
        parts << QStringLiteral("playlist=") + o.playlist;
    if (o.httpPort > 0)
        parts << QStringLiteral("http=%1").arg(o.httpPort);
    return parts.join(u' ');
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void relativeFolders();
    void restart_data();
    void restart();
    void helpListsOptions();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<int>("errors");

    QTest::newRow("nothing") << QStringList() << "" << QStringList() << 0;
    QTest::newRow("every option") << QStringList{"--settings-dir", "/p",
                                                 "--monitors",     "800x600+0+0,800x600+800+0",
                                                 "--windowed",     "--start",
                                                 "--snapshot-dir", "/s"}
                                  << "settings=/p monitors=2 windowed start snapshots=/s" << QStringList() << 0;
    QTest::newRow("values after =") << QStringList{"--settings-dir=/p", "--monitors=800x600+0+0", "--snapshot-dir=/s"}
                                    << "settings=/p monitors=1 snapshots=/s" << QStringList() << 0;
    QTest::newRow("help") << QStringList{"--help"} << "help" << QStringList() << 0;
    QTest::newRow("short help") << QStringList{"-h"} << "help" << QStringList() << 0;
    // An unknown option does not end parsing or count as an error: --windowed is still picked out
    // after meet.db, and what remains keeps its order.
    QTest::newRow("unknown options and words are parameters, in order")
        << QStringList{"meet.db", "--windowed", "--meet", "12", "-x", "--foo=bar"} << "windowed"
        << QStringList{"meet.db", "--meet", "12", "-x", "--foo=bar"} << 0;
    // The "--" itself is dropped, and options before it still count.
    QTest::newRow("after -- everything is a parameter")
        << QStringList{"--start", "--", "--windowed", "--settings-dir", "x"} << "start"
        << QStringList{"--windowed", "--settings-dir", "x"} << 0;
    QTest::newRow("last of a repeated option wins")
        << QStringList{"--settings-dir", "/a", "--settings-dir", "/b"} << "settings=/b" << QStringList() << 0;
    // The option without a value costs one error, but --start before it stays in force.
    QTest::newRow("value missing at the end")
        << QStringList{"--start", "--settings-dir"} << "start" << QStringList() << 1;
    QTest::newRow("empty value") << QStringList{"--snapshot-dir="} << "" << QStringList() << 1;
    // The position is missing (+X+Y), so the monitors stay unset and one error is counted.
    QTest::newRow("bad monitors") << QStringList{"--monitors", "1920x1080"} << "" << QStringList() << 1;
    QTest::newRow("sessions, trimmed, an empty primary kept")
        << QStringList{"--sessions", " ,2A, S10"} << "sessions=|2A|S10" << QStringList() << 0;
    QTest::newRow("one session") << QStringList{"--sessions=1"} << "sessions=1" << QStringList() << 0;
    // Five sessions are refused as a whole, not cut down to the number that fits.
    QTest::newRow("more sessions than boxes") << QStringList{"--sessions", "1,2,3,4,5"} << "" << QStringList() << 1;
    QTest::newRow("playlist") << QStringList{"--playlist", "/p/finals.txt", "--start"} << "start playlist=/p/finals.txt"
                              << QStringList() << 0;
    QTest::newRow("playlist without a file") << QStringList{"--playlist"} << "" << QStringList() << 1;
    QTest::newRow("http port") << QStringList{"--http=8099"} << "http=8099" << QStringList() << 0;
    // 70000 lies above 65535, the highest TCP port, so the port stays unset.
    QTest::newRow("http port out of range") << QStringList{"--http", "70000"} << "" << QStringList() << 1;
    QTest::newRow("http port not a number") << QStringList{"--http", "web"} << "" << QStringList() << 1;
    // The value is an error and also keeps the switch off: the expected options are empty, not
    // "windowed".
    QTest::newRow("value given to a switch") << QStringList{"--windowed=yes"} << "" << QStringList() << 1;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, options);
    QFETCH(QStringList, parameters);
    QFETCH(int, errors);

    // The first element plays the part of argv[0]. The parser skips it, which is why the path
    // never turns up among the parameters.
    const StartOptions o = sv::app::parseCommandLine(QStringList{"/opt/skyvane/skyvane"} + args);
    QCOMPARE(describe(o), options);
    QCOMPARE(o.parameters, parameters);
    QCOMPARE(o.errors.size(), errors);
}

void TestCommandLine::relativeFolders()
{
    // Folders are made absolute and also cleaned: "profile/.." cancels out, leaving "rehearsal"
    // under the current folder.
    const StartOptions o = sv::app::parseCommandLine(
        QStringList{"skyvane", "--settings-dir", "profile/../rehearsal", "--snapshot-dir", "shots"});
    QCOMPARE(o.settingsDir, QDir::current().absoluteFilePath(QStringLiteral("rehearsal")));
    QCOMPARE(o.snapshotDir, QDir::current().absoluteFilePath(QStringLiteral("shots")));
}

void TestCommandLine::restart_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("restart");

    // The replacement always knows it follows a lost connection.
    QTest::newRow("nothing") << QStringList() << QStringList{"--reconnect"};
    // The arguments come out in one fixed order, not as typed: --start was first here and ends up
    // just before --reconnect. The words x, --meet and 3 are parameters and vanish.
    QTest::newRow("all kept, parameters dropped")
        << QStringList{"--start",        "x",  "--monitors", "800x600+0+0", "--settings-dir", "/p", "--windowed",
                       "--snapshot-dir", "/s", "--meet",     "3",           "--sessions",     "1,2"}
        << QStringList{"--settings-dir", "/p",  "--monitors", "800x600+0+0", "--windowed", "--snapshot-dir", "/s",
                       "--sessions",     "1,2", "--start",    "--reconnect"};
    QTest::newRow("the results playlist runs again")
        << QStringList{"--playlist", "/p/finals.txt"} << QStringList{"--playlist", "/p/finals.txt", "--reconnect"};
    QTest::newRow("the web server comes back on its port")
        << QStringList{"--http", "8099"} << QStringList{"--http", "8099", "--reconnect"};
    QTest::newRow("not started: stays stopped")
        << QStringList{"--settings-dir", "/p"} << QStringList{"--settings-dir", "/p", "--reconnect"};
    // The text failed to parse, so there is no monitor option to pass on, and the replacement does
    // not hit the same error again.
    QTest::newRow("bad monitors not repeated") << QStringList{"--monitors", "junk"} << QStringList{"--reconnect"};
    QTest::newRow("a replacement's replacement: named once")
        << QStringList{"--reconnect", "--settings-dir", "/p"} << QStringList{"--settings-dir", "/p", "--reconnect"};
}

void TestCommandLine::restart()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, restart);

    const StartOptions first = sv::app::parseCommandLine(QStringList{"skyvane"} + args);
    const QStringList again = sv::app::restartArguments(first);
    QCOMPARE(again, restart);
    // The replacement parses back to the same options.
    const StartOptions second = sv::app::parseCommandLine(QStringList{"skyvane"} + again);
    // describe gives only the number of monitors; their geometry is covered by the comparison of
    // the argument texts above.
    QCOMPARE(describe(second), describe(first));
    // Checked apart because describe leaves it out: the first options usually lack the flag, the
    // second must have it.
    QVERIFY(second.reconnect);
    QVERIFY(second.parameters.isEmpty());
}

void TestCommandLine::helpListsOptions()
{
    const QString help = sv::app::helpText();
    // A plain substring search; the option's name is the failure message, so the missing one can
    // be read off at once.
    for (const char *option : {"--settings-dir", "--monitors", "--windowed", "--start", "--snapshot-dir", "--reconnect",
                               "--sessions", "--playlist", "--http", "--help"})
        QVERIFY2(help.contains(QLatin1StringView(option)), option);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
