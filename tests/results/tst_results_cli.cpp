// The `skyvane-results` command run as a separate process on a small SQLite
// meet: its rows as tab-separated lines, and one line on standard error
// with exit status 2 (and nothing on standard output) for bad input.

#include "ResultsFixture.h"
#include "TestDb.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// What one run of the command left behind. The -1 stays when the process did not start, did not
// finish in time or crashed, so it cannot be mistaken for the statuses 0 and 2 that the tests
// expect.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The directory comes from the environment, so SKYVANE_BIN_DIR must be set by whoever starts the
// test. initTestCase() checks the resulting path first.
QString program()
{
    return QDir(qEnvironmentVariable("SKYVANE_BIN_DIR")).filePath(QStringLiteral("skyvane-results"));
}

Result run(const QStringList &args)
{
    QProcess p;
    p.start(program(), args);
    Result r;
    // Also false if the program could not be started. The second wait lets a killed process end
    // before QProcess is destroyed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() has no meaning, so it is replaced by -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Bars of meet 1, everything else as the window's defaults.
const QString kBars = QStringLiteral("[1][Bars][Events][Bars][2][1][][][][][][0][0][0][1][-1][-1][-1]"
                                     "[1.00][0.00][0.00][0.00][0][0][0][0][1][0][][1]");
// Teams of meet 1 by gym, two events.
const QString kTeams = QStringLiteral("[1][T][Team][1][][][][][0][-1][][0][0][0][][0][0][0][1][0][2][0][0]");

} // namespace

// The meet is written once in initTestCase() and then only read: each test starts the program anew
// with the address of the scratch database and looks at its output, errors and exit status.
class TestResultsCli : public QObject
{
    Q_OBJECT

private:
    // Held for the life of the test object because the later slots take the address from it.
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;

private slots:
    void initTestCase()
    {
        // A failure here skips the remaining tests, so a missing program shows up as one clear
        // message with its path.
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
        m_scratch = std::make_unique<svtest::ScratchDatabase>(sv::db::Engine::Sqlite);
        // A local connection: it is closed when this function returns, before any child process
        // opens the database.
        auto db = m_scratch->createEmpty();
        rtest::MeetFixture f(*db);
        f.standard();
        f.meet(1);
        // E2S1 matters as well as the final score: a competitor without a first judge's mark is
        // counted but not listed.
        f.gymnast(1, 11, {{"First_Name", "Anna"}, {"Last_Name", "Berg"}, {"E2Final", 9.5}, {"E2S1", 9.5}});
        f.gymnast(1, 12, {{"First_Name", "Cara"}, {"Last_Name", "Dahl"}, {"Gym", 2}, {"E2Final", 9.4}, {"E2S1", 9.4}});
        // The scores 9.5 and 9.4 do not tie, so none of the expected places depends on this rule.
        db->insertRow("Host", {{"TieBreak", "1"}});
    }

    void printsRows_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        // Ten columns: place, name, team, six event scores and the score. An event result leaves
        // the six empty, hence the seven tabs after the team.
        QTest::newRow("event") << QStringList{kBars}
                               << QByteArray("1\tAnna Berg\tAces\t\t\t\t\t\t\t9.500\n"
                                             "2\tCara Dahl\tBolts\t\t\t\t\t\t\t9.400\n");
        QTest::newRow("name format") << QStringList{kBars, "--name-format", "1"}
                                     << QByteArray("1\tBerg, Anna\tAces\t\t\t\t\t\t\t9.500\n"
                                                   "2\tDahl, Cara\tBolts\t\t\t\t\t\t\t9.400\n");
        // Team rows leave the name empty. The entry asks for two events, so two of the six event
        // columns are filled and four stay blank before the total.
        QTest::newRow("team") << QStringList{kTeams}
                              << QByteArray("1\t\tAces\t0.000\t9.500\t\t\t\t\t9.500\n"
                                            "2\t\tBolts\t0.000\t9.400\t\t\t\t\t9.400\n");
        // The pattern covers the event name and number together, so the title "Bars" in field 2 is
        // not touched. Nobody has a beam score; that is a valid result with no output and status
        // 0.
        QTest::newRow("no rows") << QStringList{QString(kBars).replace("[Bars][2]", "[Beam][3]")} << QByteArray();
    }

    void printsRows()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        const Result r = run(QStringList{m_scratch->addressText()} + args);
        // Errors are compared first, so that a failing run shows its message and not just a wrong
        // exit status.
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
    }

    void badInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message"); // part of the one line
        // A marker that badInput() replaces with the real address, only when it is the first
        // argument.
        const QString db = QStringLiteral("<db>");
        QTest::newRow("nothing") << QStringList{} << "expected ADDRESS and ENTRY";
        QTest::newRow("no entry") << QStringList{db} << "expected ADDRESS and ENTRY";
        QTest::newRow("bad name format") << QStringList{db, kBars, "--name-format", "7"} << "--name-format";
        // The option is the last argument, so nothing follows that could be its value.
        QTest::newRow("name format without value") << QStringList{db, kBars, "--main-name-format"} << "needs a value";
        QTest::newRow("unknown option") << QStringList{db, kBars, "--places"} << "unknown option";
        QTest::newRow("malformed entry") << QStringList{db, "[1][Bars][Events]"} << "30 fields";
        // The pattern matches the first meet ID and the unused slot after it; the ID becomes 99.
        QTest::newRow("unknown meet") << QStringList{db, QString(kBars).replace("[1][-1]", "[99][-1]")} << "no meet 99";
        // The first meet exists here, which shows that the further meet IDs are checked too.
        QTest::newRow("unknown combined meet")
            << QStringList{db, QString(kBars).replace("[1][-1][-1][-1]", "[1][98][-1][-1]")} << "no meet 98";
        // Event number 2 stays, and the event group ID behind it changes from 1 to 42.
        QTest::newRow("unknown event group")
            << QStringList{db, QString(kBars).replace("[2][1]", "[2][42]")} << "no event group 42";
        QTest::newRow("missing database file") << QStringList{"/nonexistent/meet.sqlite", kBars} << "cannot open";
        QTest::newRow("server not listening") << QStringList{"127.0.0.1:1", kBars} << "cannot open";
    }

    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // The empty case has to be tested first, since first() must not be called on an empty
        // list.
        if (!args.isEmpty() && args.first() == QLatin1String("<db>"))
            args.first() = m_scratch->addressText();
        const Result r = run(args);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QByteArray());
        const QString err = QString::fromLocal8Bit(r.err);
        // The prefix, the final newline and a newline count of 1 together mean exactly one line,
        // without usage text or library warnings around it.
        QVERIFY2(err.startsWith("skyvane-results: ") && err.endsWith('\n') && err.count('\n') == 1, qPrintable(err));
        QVERIFY2(err.contains(message), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestResultsCli)
#include "tst_results_cli.moc"
