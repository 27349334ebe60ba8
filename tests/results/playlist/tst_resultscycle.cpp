// The results cycle without windows: a playlist of entries by monitor, rows
// built on demand, and screens that record what they were told.

#include "common/Clock.h"
#include "results/playlist/ResultsCycle.h"

#include <QTest>

#include <map>
#include <set>
#include <stdexcept>

using namespace sv::results;

namespace {

// Drives a ResultsCycle with a clock moved by hand and checks which page reaches which screen. On
// a tick the cycle asks the Host for the entries' monitors and for the rows of an entry, then
// gives the monitor's screen a heading and its rows, which a Recorder keeps. tickAndRead turns the
// result into one line of text to compare. Tests of the timer move the clock and call Poll, the
// others call Tick directly.
class Recorder : public ResultsScreen
{
public:
    // A heading starts a new page, so the old rows go and the numbering in SetRow begins again at
    // 1.
    void ShowHeading(int entry) override
    {
        heading = entry;
        rows.clear();
    }
    // Holds the cycle to its order of calls: a row must belong to the entry of the last heading,
    // and rows must come as 1, 2, 3 without a gap. A row that breaks this fails the test and is
    // not kept.
    void SetRow(int entry, int row, const TResData &data) override
    {
        QVERIFY(entry == heading);
        QCOMPARE(row, int(rows.size()) + 1);
        rows << data.Name;
    }
    // "e<entry> r<first>-r<last> +<empty rows>", as one page reads.
    QString page() const
    {
        // The second page of nine rows holds r8 and seven rows without a name, which reads "e0
        // r8-r8 +7".
        QString text = QStringLiteral("e%1").arg(heading);
        const QStringList filled = [&] {
            QStringList f;
            for (const QString &r : rows)
                if (!r.isEmpty())
                    f << r;
            return f;
        }();
        if (!filled.isEmpty())
            text += QStringLiteral(" %1-%2").arg(filled.first(), filled.last());
        if (rows.size() > filled.size())
            text += QStringLiteral(" +%1").arg(rows.size() - filled.size());
        return text;
    }
    // -1 means that no heading has come, either at all or since tickAndRead last reset it.
    int heading = -1;
    QStringList rows;
};

// Stands in for the playlist and the displays at once. The fields are public so that a test can
// set up entries and failures, change them while the cycle runs, and read what was selected and
// built.
class Host : public CycleHost
{
public:
    // The number of screens is fixed here and not changed later, so the pointers that Screen hands
    // out stay valid.
    Host(QList<int> monitors, QList<int> rowCounts, int displays)
        : monitors(std::move(monitors))
        , rowCounts(std::move(rowCounts))
        , screens(size_t(displays))
    {}
    int EntryCount() const override { return int(monitors.size()); }
    int EntryMonitor(int index) const override { return monitors.at(index); }
    void SetEntrySelected(int index, bool selected) override
    {
        if (selected)
            this->selected.insert(index);
        else
            this->selected.erase(index);
        // Counted here and in UnselectAll, so a test can tell that the selection was not touched
        // at all.
        ++selectionCalls;
    }
    void UnselectAll() override
    {
        selected.clear();
        ++selectionCalls;
    }
    QList<TResData> BuildRows(int index) override
    {
        // Counted before the failure below, so a build that throws is in the count too.
        ++builds[index];
        if (failing.count(index))
            throw std::runtime_error("lost the meet database");
        QList<TResData> rows;
        for (int k = 0; k < rowCounts.at(index); ++k) {
            TResData d;
            d.Name = QStringLiteral("r%1").arg(k);
            rows << d;
        }
        return rows;
    }
    ResultsScreen *Screen(int monitor) override
    {
        // Monitors count from 1, the vector from 0. A monitor without a display gives null: with
        // two screens, monitor 2 is screens[1] and monitor 5 is null.
        return monitor >= 1 && monitor <= int(screens.size()) ? &screens[size_t(monitor - 1)] : nullptr;
    }
    QList<int> monitors;
    QList<int> rowCounts;
    std::vector<Recorder> screens;
    std::set<int> selected;
    std::set<int> failing;
    std::map<int, int> builds;
    int selectionCalls = 0;
};

// Runs one tick and answers what the screens were told in it.
QString tickAndRead(ResultsCycle &cycle, Host &host)
{
    // Only the headings are reset, so a screen left alone in this tick drops out of the answer.
    // The old rows may stay, since the next heading clears them.
    for (Recorder &r : host.screens)
        r.heading = -1;
    cycle.Tick();
    QStringList parts;
    for (size_t i = 0; i < host.screens.size(); ++i)
        if (host.screens[i].heading >= 0)
            parts << QStringLiteral("%1:%2").arg(i + 1).arg(host.screens[i].page());
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestResultsCycle : public QObject
{
    Q_OBJECT

private slots:
    void pagesOverTicks_data();
    void pagesOverTicks();
    void startWithEmptyPlaylistChangesNothing();
    void timerRunsOnTheClock();
    void buildFailureStopsTheCycle();
    void entryAddedWhileRunningJoins();
};

void TestResultsCycle::pagesOverTicks_data()
{
    QTest::addColumn<QList<int>>("monitors");  // monitor of each entry
    QTest::addColumn<QList<int>>("rowCounts"); // rows each entry builds
    QTest::addColumn<int>("displays");
    QTest::addColumn<QStringList>("ticks");   // what the screens were told, tick by tick
    QTest::addColumn<QList<int>>("builds");   // builds per entry after the last tick
    QTest::addColumn<QList<int>>("selected"); // entries selected after the last tick

    QTest::newRow("8 rows fill one page, the next tick shows it anew")
        << QList<int>{1} << QList<int>{8} << 1 << QStringList{"1:e0 r0-r7", "1:e0 r0-r7"} << QList<int>{2}
        << QList<int>{0};
    // A page has eight rows, so nine need two ticks. The second tick shows rows that are already
    // built; the entry is built again only when it starts over on the third, which makes two
    // builds.
    QTest::newRow("9 rows take two ticks, the second with seven empty rows")
        << QList<int>{1} << QList<int>{9} << 1 << QStringList{"1:e0 r0-r7", "1:e0 r8-r8 +7", "1:e0 r0-r7"}
        << QList<int>{2} << QList<int>{0};
    QTest::newRow("no rows: the heading and eight empty rows, every tick")
        << QList<int>{1} << QList<int>{0} << 1 << QStringList{"1:e0 +8", "1:e0 +8"} << QList<int>{2} << QList<int>{0};
    // Each monitor goes through its own entries: monitor 1 shows 0, 1, 0 while monitor 2 shows
    // entry 2 three times. The entries last shown, 0 and 2, stay selected.
    QTest::newRow("two entries on monitor 1, one on monitor 2, one tick for both")
        << QList<int>{1, 1, 2} << QList<int>{3, 2, 1} << 2
        << QStringList{"1:e0 r0-r2 +5|2:e2 r0-r0 +7", "1:e1 r0-r1 +6|2:e2 r0-r0 +7", "1:e0 r0-r2 +5|2:e2 r0-r0 +7"}
        << QList<int>{2, 1, 3} << QList<int>{0, 2};
    // Monitor 1 has entries 1 and 3, monitor 2 has 0 and 2. By the third tick both are back at
    // their first, hence two builds for entries 0 and 1.
    QTest::newRow("entries between others of another monitor")
        << QList<int>{2, 1, 2, 1} << QList<int>{1, 1, 1, 1} << 2
        << QStringList{"1:e1 r0-r0 +7|2:e0 r0-r0 +7", "1:e3 r0-r0 +7|2:e2 r0-r0 +7", "1:e1 r0-r0 +7|2:e0 r0-r0 +7"}
        << QList<int>{2, 2, 1, 1} << QList<int>{0, 1};
    QTest::newRow("a monitor without entries is not touched")
        << QList<int>{2} << QList<int>{1} << 3 << QStringList{"2:e0 r0-r0 +7", "2:e0 r0-r0 +7"} << QList<int>{2}
        << QList<int>{0};
    QTest::newRow("entries for a display this machine lacks are not built")
        << QList<int>{1, 5} << QList<int>{1, 1} << 2 << QStringList{"1:e0 r0-r0 +7"} << QList<int>{1, 0}
        << QList<int>{0};
}

void TestResultsCycle::pagesOverTicks()
{
    QFETCH(QList<int>, monitors);
    QFETCH(QList<int>, rowCounts);
    QFETCH(int, displays);
    QFETCH(QStringList, ticks);
    QFETCH(QList<int>, builds);
    QFETCH(QList<int>, selected);

    sv::ManualClock clock;
    Host host(monitors, rowCounts, displays);
    ResultsCycle cycle(host, clock);
    // The interval plays no part in this test: the clock stands still and the ticks are run
    // directly.
    QVERIFY(cycle.Start(5000));
    for (int t = 0; t < ticks.size(); ++t)
        QCOMPARE(tickAndRead(cycle, host), ticks.at(t));
    // Indexing the map gives 0 for an entry that was never built, as the row with monitor 5
    // expects.
    for (int e = 0; e < builds.size(); ++e)
        QCOMPARE(host.builds[e], builds.at(e));
    // A std::set runs in ascending order, so the table has to list the selected entries that way.
    QCOMPARE(QList<int>(host.selected.begin(), host.selected.end()), selected);
    QVERIFY(cycle.TimerOn());
}

// Start refuses a playlist without entries and leaves no trace: the selection is not even cleared,
// and a poll a minute later builds nothing.
void TestResultsCycle::startWithEmptyPlaylistChangesNothing()
{
    sv::ManualClock clock;
    Host host({}, {}, 2);
    ResultsCycle cycle(host, clock);
    QVERIFY(!cycle.Start(5000));
    QVERIFY(!cycle.Running());
    QVERIFY(!cycle.TimerOn());
    QCOMPARE(host.selectionCalls, 0);
    clock.advanceMs(60000);
    cycle.Poll();
    QVERIFY(host.builds.empty());
    QCOMPARE(host.screens[0].heading, -1);
}

// Start does not show a page at once. The first tick is due a full interval later: at 6999 ms Poll
// does nothing, at 7000 it builds.
void TestResultsCycle::timerRunsOnTheClock()
{
    sv::ManualClock clock;
    Host host({1}, {1}, 1);
    ResultsCycle cycle(host, clock);
    QVERIFY(cycle.Start(7000));
    QCOMPARE(cycle.IntervalMs(), 7000);
    clock.advanceMs(6999);
    cycle.Poll();
    QCOMPARE(host.builds[0], 0);
    clock.advanceMs(1);
    cycle.Poll();
    QCOMPARE(host.builds[0], 1);
    // The next interval counts from the end of the tick.
    QCOMPARE(cycle.DueMs(), clock.monotonicMs() + 7000);
    // At the same moment again, the next tick is not yet due.
    cycle.Poll();
    QCOMPARE(host.builds[0], 1);

    cycle.Stop();
    clock.advanceMs(60000);
    cycle.Poll();
    QCOMPARE(host.builds[0], 1);
    QVERIFY(!cycle.Running());
}

// Entry 1 fails to build. The exception passes through Poll to the caller, and the timer stays off
// so that the failure does not repeat at each interval.
void TestResultsCycle::buildFailureStopsTheCycle()
{
    sv::ManualClock clock;
    Host host({1, 2}, {2, 2}, 2);
    host.failing = {1};
    ResultsCycle cycle(host, clock);
    QVERIFY(cycle.Start(5000));
    clock.advanceMs(5000);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, cycle.Poll());
    // Monitor 1 came first and shows its page; monitor 2 shows nothing.
    QCOMPARE(host.screens[0].page(), QStringLiteral("e0 r0-r1 +6"));
    QCOMPARE(host.screens[1].heading, -1);
    // Stopped, although still running, until Stop and Start.
    QVERIFY(cycle.Running());
    QVERIFY(!cycle.TimerOn());
    clock.advanceMs(60000);
    cycle.Poll();
    QCOMPARE(host.builds[0], 1);

    host.failing.clear();
    cycle.Stop();
    QVERIFY(cycle.Start(5000));
    clock.advanceMs(5000);
    cycle.Poll();
    // One failed build and one good one.
    QCOMPARE(host.builds[1], 2);
    QCOMPARE(host.screens[1].page(), QStringLiteral("e1 r0-r1 +6"));
    QVERIFY(cycle.TimerOn());
}

void TestResultsCycle::entryAddedWhileRunningJoins()
{
    sv::ManualClock clock;
    Host host({1}, {1, 1}, 1);
    // The second count is there from the start, so that BuildRows has an answer once the added
    // entry is shown.
    host.rowCounts = {1, 1};
    ResultsCycle cycle(host, clock);
    QVERIFY(cycle.Start(5000));
    QCOMPARE(tickAndRead(cycle, host), QStringLiteral("1:e0 r0-r0 +7"));
    // The cycle asks the host for its entries as it goes, so one more monitor in the list is one
    // more entry.
    host.monitors << 1;
    // The next entry was already chosen; the search after it finds the new one.
    QCOMPARE(tickAndRead(cycle, host), QStringLiteral("1:e0 r0-r0 +7"));
    QCOMPARE(tickAndRead(cycle, host), QStringLiteral("1:e1 r0-r0 +7"));
}

QTEST_GUILESS_MAIN(TestResultsCycle)
#include "tst_resultscycle.moc"
