// The `meetsim` command run as a separate process: exit codes, its one-line
// reports and what it leaves in an SQLite meet database.

#include "db/Connection.h"
#include "db/MeetDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An exitCode of -1 means the process gave no usable code: it timed out, never started or crashed.
// It matches none of the codes the tests expect (0, 1 and 2), so such a run cannot pass as a
// success or as an expected failure.
struct Result
{
    int exitCode = -1;
    QStringList out; // stdout lines
    QString err;
};

QString program()
{
    // SKYVANE_BIN_DIR has to name the folder that holds the built command. initTestCase checks the
    // resulting path before any test relies on it.
    return QDir(qEnvironmentVariable("SKYVANE_BIN_DIR")).filePath(QStringLiteral("meetsim"));
}

QStringList lines(const QByteArray &bytes)
{
    // Output ends in a newline, which would otherwise add an empty last entry. Dropping empty
    // parts lets the tests compare the list size with the number of printed lines and use last()
    // for the final report.
    return QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

Result run(const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program(), args);
    Result r;
    // waitForFinished also returns false when the process could not be started, so that case ends
    // here too, with exitCode left at -1.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // After the kill the process is waited for again, so that it has ended before p is
        // destroyed.
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    // QProcess gives a meaningful exitCode() only after a normal exit, so a crash is mapped to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = lines(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Reads the file through a connection of its own, so the numbers come from what is stored and not
// from what the command printed. The query must yield at least one row with a number in its first
// column, as "select count(*)" does even on an empty table.
int count(const QString &file, const QString &sql)
{
    auto c = sv::db::Connection::open(file);
    return int(c->select(sql).rows.at(0).at(0).toLongLong());
}

} // namespace

class TestMeetSimCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createReportsWhatItBuilt();
    void createWithALargeMeet();
    void liveStopsAfterItsTime();
    void liveEndsCleanlyOnTerminate();
    void bulkReportsRowsAndConsumed();
    void logosWritesPicturesAndTheirList();
    void failures_data();
    void failures();

private:
    QString freshDatabase(const QString &name);

    // Removed with its contents when the test object goes. Each test uses its own file names in
    // it, so none depends on what another left behind.
    QTemporaryDir m_dir;
};

void TestMeetSimCli::initTestCase()
{
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
    QVERIFY(m_dir.isValid());
}

// Returns the path even if create fails. QVERIFY and QCOMPARE return without a value and so cannot
// be used here; the warning explains why the caller's own checks fail afterwards.
QString TestMeetSimCli::freshDatabase(const QString &name)
{
    const QString file = m_dir.filePath(name);
    const Result r = run({"create", file});
    if (r.exitCode != 0)
        qWarning() << r.err;
    return file;
}

void TestMeetSimCli::createReportsWhatItBuilt()
{
    const QString file = m_dir.filePath("created.sqlite");
    const Result r = run({"create", file, "--seed", "7"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.size(), 1);
    // Anchored at both ends, so extra text fails the match. The groups capture the path, the meets
    // and the gymnasts, which are then compared with the database; the other totals only have to
    // be digits.
    static const QRegularExpression report("^created meet database 5\\.14\\.1\\.0 at (.+): (\\d+) meets, \\d+ event "
                                           "groups, \\d+ sessions, (\\d+) gymnasts, "
                                           "\\d+ judges, \\d+ scores posted \\(seed 7\\)$");
    const QRegularExpressionMatch m = report.match(r.out.first());
    QVERIFY2(m.hasMatch(), qPrintable(r.out.first()));
    QCOMPARE(m.captured(1), file);
    QCOMPARE(m.captured(2).toInt(), count(file, "select count(*) from Meets"));
    QCOMPARE(m.captured(3).toInt(), count(file, "select count(*) from Gymnasts"));
    auto c = sv::db::Connection::open(file);
    QCOMPARE(sv::db::readSchemaVersion(*c), sv::db::kExpectedVersion);

    // Running it again replaces the content rather than adding to it.
    QCOMPARE(run({"create", file}).exitCode, 0);
    // Added content would raise this count above the first run's. The second run passes no --seed,
    // so the gymnast count is also expected to be the same as with seed 7.
    QCOMPARE(count(file, "select count(*) from Gymnasts"), m.captured(3).toInt());
}

void TestMeetSimCli::createWithALargeMeet()
{
    const QString file = m_dir.filePath("large.sqlite");
    const Result r = run({"create", file, "--gymnasts", "60"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.size(), 1);
    // The report counts the large meets with the others.
    QVERIFY2(r.out.first().contains(QStringLiteral(" %1 gymnasts,").arg(count(file, "select count(*) from Gymnasts"))),
             qPrintable(r.out.first()));
    // Four meets, 71 to 74, with 60 gymnasts each make 240 rows.
    QCOMPARE(count(file, "select count(*) from Gymnasts where MeetID between 71 and 74"), 4 * 60);
    // The four meets share one set of numbers: 240 rows hold 60 distinct values. Numbering that
    // ran on from meet to meet would give 240.
    QCOMPARE(count(file, "select count(distinct Num) from Gymnasts where MeetID between 71 and 74"), 60);
}

void TestMeetSimCli::liveStopsAfterItsTime()
{
    const QString file = freshDatabase("live.sqlite");
    QElapsedTimer timer;
    timer.start();
    const Result r = run({"live", file, "--pace", "0.05", "--for", "1", "--verbose"}, 15000);
    // The time includes starting the process, so the limit is well above the one second asked for,
    // yet below the 15 seconds after which run() kills it.
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.size() >= 2);
    static const QRegularExpression report("^posted (\\d+) scores to (.+) \\(meet 1, \\d+ still to post\\)$");
    const QRegularExpressionMatch m = report.match(r.out.last());
    QVERIFY2(m.hasMatch(), qPrintable(r.out.last()));
    const int posted = m.captured(1).toInt();
    QVERIFY(posted >= 1);
    QCOMPARE(m.captured(2), file);
    // With 12 scores posted, for example, 13 lines are expected.
    QCOMPARE(int(r.out.size()), posted + 1); // one line per score, then the report
    // Holds only if create leaves ScoreQueue empty, which is why the test starts from a fresh
    // database.
    QCOMPARE(count(file, "select count(*) from ScoreQueue"), posted);
}

void TestMeetSimCli::liveEndsCleanlyOnTerminate()
{
    const QString file = freshDatabase("terminate.sqlite");
    QProcess p;
    p.start(program(), {"live", file, "--pace", "0.5", "--verbose"});
    QVERIFY(p.waitForStarted());
    // Waiting for the first line makes sure the command is at work before it is told to stop. The
    // NotRunning test ends the wait early if it has already exited. canReadLine() consumes
    // nothing, so that line is still counted below.
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine() || p.state() == QProcess::NotRunning, 10000);
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
    // A process that leaves SIGTERM to its default action is killed by it and reported as
    // CrashExit, so this shows that the command handles the signal itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QStringList out = lines(p.readAllStandardOutput());
    QVERIFY(!out.isEmpty());
    QVERIFY2(out.last().startsWith("posted ") && out.last().contains("interrupted"), qPrintable(out.last()));
    // Every score reported is in the queue: the interrupted one is whole or absent.
    QCOMPARE(count(file, "select count(*) from ScoreQueue"), int(out.size()) - 1);
}

void TestMeetSimCli::bulkReportsRowsAndConsumed()
{
    const QString file = freshDatabase("bulk.sqlite");
    const Result r = run({"bulk", file, "--rows", "2000", "--consumed", "0.25"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.size(), 1);
    QVERIFY2(r.out.first().startsWith(
                 QStringLiteral("appended 2000 score rows to %1, 500 marked consumed by Skyvane").arg(file)),
             qPrintable(r.out.first()));
    QCOMPARE(count(file, "select count(*) from ScoreQueue"), 2000);
    // The consumed share is kept as QueueDone rows, here under AppID 2: 0.25 of 2000 rows is 500.
    QCOMPARE(count(file, "select count(*) from QueueDone where AppID = 2"), 500);
}

void TestMeetSimCli::logosWritesPicturesAndTheirList()
{
    const QString folder = m_dir.filePath(QStringLiteral("logos"));
    // The test does not create the settings folder, so the command has to make it before writing
    // the list.
    const QString list = m_dir.filePath(QStringLiteral("settings/DisplayList.txt"));
    const Result r = run({"logos", folder, "--list", list});
    QCOMPARE(r.exitCode, 0);
    // One line for each of the four pictures, then the line about the list.
    QCOMPARE(r.out.size(), 5);
    QCOMPARE(r.out.last(), QStringLiteral("wrote the display list %1").arg(list));
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList entries = lines(file.readAll());
    QCOMPARE(entries.size(), 4);
    for (const QString &entry : entries) {
        // The path is the part of an entry before its first comma.
        const QString path = entry.section(QLatin1Char(','), 0, 0);
        QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).size() > 0, qPrintable(entry));
        QVERIFY2(QFileInfo(path).absolutePath() == QDir(folder).absolutePath(), qPrintable(entry));
    }
}

// Exit code 2 stands for a command line that is refused, 1 for a valid one whose work fails. Each
// message is only a part of the expected error text.
void TestMeetSimCli::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString db = QStringLiteral("@db"); // replaced by a created database
    QTest::newRow("no command") << QStringList() << 2 << "no command given";
    QTest::newRow("unknown command") << QStringList({"replay", db}) << 2 << "unknown command 'replay'";
    QTest::newRow("no address") << QStringList({"create"}) << 2 << "no database address";
    QTest::newRow("logos without a folder") << QStringList({"logos"}) << 2 << "no folder given";
    QTest::newRow("bulk without rows") << QStringList({"bulk", db}) << 2 << "bulk needs --rows";
    QTest::newRow("pace not a number") << QStringList({"live", db, "--pace", "fast"}) << 2 << "--pace";
    QTest::newRow("fraction out of range")
        << QStringList({"bulk", db, "--rows", "5", "--consumed", "2"}) << 2 << "--consumed";
    QTest::newRow("no competitors in the large meet")
        << QStringList({"create", db, "--gymnasts", "0"}) << 2 << "--gymnasts takes a whole number from 1 to 30000";
    QTest::newRow("option of another command")
        << QStringList({"create", db, "--rows", "5"}) << 2 << "unknown option --rows";
    QTest::newRow("folder missing") << QStringList({"create", "/nonexistent-folder/x/meet.sqlite"}) << 1
                                    << "create failed";
    QTest::newRow("file missing") << QStringList({"live", "/nonexistent-folder/meet.sqlite"}) << 1 << "not found";
    QTest::newRow("no such meet") << QStringList({"live", db, "--meet", "99"}) << 1 << "no meet 99";
    // Relies on nothing listening on port 1 of the local machine.
    QTest::newRow("server not there") << QStringList({"bulk", "127.0.0.1:1#nothing", "--rows", "5"}) << 1
                                      << "bulk failed";
}

void TestMeetSimCli::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (args.contains("@db")) {
        // Being static, the database is created once, by the first row that needs it, and shared
        // by the later ones. Rows without the placeholder never trigger it.
        static const QString file = freshDatabase("failures.sqlite");
        args.replaceInStrings("@db", file);
    }
    const Result r = run(args, 30000);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Errors belong on stderr alone, so a failed run must print no report line.
    QVERIFY(r.out.isEmpty());
    if (exitCode == 2)
        QVERIFY(r.err.contains("usage: meetsim"));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMeetSimCli)
#include "tst_meetsim_cli.moc"
