/*
 * Tests the plan for running display windows when monitors come, go or move, and the short wait
 * before a change is acted on. Table rows are compact text: live, waitingFrom and monitors turn it
 * into the input of planMonitorChange, and windows, numbersText and waitingText turn the plan back
 * into text to compare. plan checks windows and display numbers, evMonitor checks which display
 * each event goes to, and settle checks the timing with times passed in, so nothing sleeps.
 */
#include "app/core/MonitorChanges.h"

#include <QTest>

using sv::app::LiveDisplay;
using sv::app::Monitor;
using sv::app::MonitorChangePlan;
using sv::app::MonitorList;
using sv::app::MonitorMatch;

using EvArray = std::array<int, sv::app::kEventCount>;
// QFETCH and addColumn need a known metatype. The alias is required because the comma in the
// std::array type would split the macro's argument.
Q_DECLARE_METATYPE(EvArray)

namespace {

// Monitor names for a short table: A, B and C side by side, 1920 wide.
const QString A = QStringLiteral("A=1920x1080+0+0");
// B starts where A ends, at x = 1920, so its centre is (2880, 540), the onB of the plan rows.
const QString B = QStringLiteral("B=1920x1080+1920+0");
const QString C = QStringLiteral("C=1920x1080+3840+0");

// "NAME=WxH+X+Y"
Monitor monitor(const QString &item)
{
    // The name ends at the first '=' and the rest is the geometry. An item must not contain a
    // comma, because the callers split their lists there.
    const QString name = item.section(u'=', 0, 0);
    const auto parsed = sv::app::parseMonitorList(item.section(u'=', 1));
    Q_ASSERT(parsed && parsed->size() == 1);
    return Monitor{parsed->first().rect, name};
}

MonitorList monitors(const QString &text)
{
    // Empty text gives an empty list, which is how a row says that no monitor is left.
    MonitorList out;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts))
        out << monitor(item);
    return out;
}

// "NAME=WxH+X+Y:number", number 0 for the primary monitor's hidden window.
QList<LiveDisplay> live(const QString &text)
{
    // The order matters: a plan refers to running windows by their position in this list, not by
    // display number.
    QList<LiveDisplay> out;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts))
        out << LiveDisplay{monitor(item.section(u':', 0, 0)), item.section(u':', 1).toInt()};
    return out;
}

// "number=NAME=WxH+X+Y"
QMap<int, Monitor> waitingFrom(const QString &text)
{
    // Only the first '=' separates the number: "2=C=1920x1080+3840+0" gives key 2 and the monitor
    // text "C=1920x1080+3840+0".
    QMap<int, Monitor> out;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts))
        out.insert(item.section(u'=', 0, 0).toInt(), monitor(item.section(u'=', 1)));
    return out;
}

// The plan's windows as "NAME:number<from", "hidden" for number 0, "new" for from -1.
QString windows(const MonitorChangePlan &plan)
{
    // "B:1<0" reads: display 1 on monitor B, shown by the running window at position 0.
    QStringList out;
    for (const auto &w : plan.windows)
        out << w.monitor.name + u':' + (w.DisplayNumber ? QString::number(w.DisplayNumber) : QStringLiteral("hidden")) + u'<' +
                   (w.from < 0 ? QStringLiteral("new") : QString::number(w.from));
    return out.join(u' ');
}

QString numbersText(const QList<int> &list)
{
    QStringList out;
    for (int v : list)
        out << QString::number(v);
    return out.join(u',');
}

// "number=NAME"
QString waitingText(const QMap<int, Monitor> &waiting)
{
    // QMap iterates by ascending number, so the text does not depend on the order of insertion.
    QStringList out;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
        out << QString::number(it.key()) + u'=' + it.value().name;
    return out.join(u',');
}

// Each event on display 1, for the plan rows, where the events play no part.
constexpr EvArray kAllOne{1, 1, 1, 1, 1, 1};

} // namespace

class TestMonitorChanges : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void evMonitor_data();
    void evMonitor();
    void settle();
};

void TestMonitorChanges::plan_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("usePrimary");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QPoint>("mainCentre");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("waitingAfter");
    QTest::addColumn<int>("displayCount");
    QTest::addColumn<int>("mainMoves"); // position in `after`, -1 stays

    const QPoint onA(960, 540);
    const QPoint onB(2880, 540);

    // By order: display n stays display n, wherever the start-up rules put n now.
    QTest::newRow("order: a second monitor, display 1 moves off the operator's monitor")
        << A + ":1" << "" << A + "," + B << false << false << onA << "A:hidden<new B:1<0" << "" << "" << 1 << -1;
    QTest::newRow("order: a third monitor, a new display 2")
        << A + ":0," + B + ":1" << "" << A + "," + B + "," + C << false << false << onA << "A:hidden<0 B:1<1 C:2<new"
        << "" << "" << 2 << -1;
    QTest::newRow("order: the last monitor goes, display 2 closes and waits")
        << A + ":0," + B + ":1," + C + ":2" << "" << A + "," + B << false << false << onA << "A:hidden<0 B:1<1" << "2"
        << "2=C" << 1 << -1;
    // C is now the second monitor, so the window of display 1 moves there from B. Display 2 has no
    // place left and waits with C, the monitor it was last on, even though C is still connected.
    QTest::newRow("order: a middle monitor goes, display 1 takes the next one")
        << A + ":0," + B + ":1," + C + ":2" << "" << A + "," + C << false << false << onA << "A:hidden<0 C:1<1" << "2"
        << "2=C" << 1 << -1;
    // The old window was closed when the number began to wait, so display 2 gets a new window, and
    // the waiting list empties.
    QTest::newRow("order: the closed number comes back")
        << A + ":0," + B + ":1" << "2=" + C << A + "," + B + "," + C << false << false << onA
        << "A:hidden<0 B:1<1 C:2<new" << "" << "" << 2 << -1;
    // With a single monitor left, display 1 goes on the primary although usePrimary is false. The
    // arena window is kept and moved; the hidden one, at position 0, closes.
    QTest::newRow("order: the only arena monitor goes, display 1 on the primary as at start")
        << A + ":0," + B + ":1" << "" << A << false << false << onA << "A:1<1" << "0" << "" << 1 << -1;
    QTest::newRow("order: primary used, a monitor added after it")
        << A + ":1" << "" << A + "," + B << true << false << onA << "A:1<0 B:2<new" << "" << "" << 2 << -1;
    // B now sits at 0,0 and is listed first, which makes it the primary. Both windows are kept and
    // change monitors.
    QTest::newRow("order: the primary moves to the other monitor, the hidden window follows it")
        << A + ":0," + B + ":1" << "" << "B=1920x1080+0+0,A=1920x1080+1920+0" << false << false << onA
        << "B:hidden<0 A:1<1" << "" << "" << 1 << -1;
    // The main window's centre was on B, which is gone, so it is sent to position 0 of the new
    // list. In the rows before, its monitor survives and the result is -1.
    QTest::newRow("order: the operator's monitor goes, the main window to the primary")
        << A + ":1," + B + ":2" << "" << A << true << false << onB << "A:1<0" << "1" << "2=B" << 1 << 0;
    QTest::newRow("order: re-timed, nothing closes")
        << A + ":0," + B + ":1" << "" << A + ",B=1280x720+1920+0" << false << false << onA << "A:hidden<0 B:1<1" << ""
        << "" << 1 << -1;
    // There is no monitor to move to, so the main window stays put even though its own monitor is
    // gone.
    QTest::newRow("order: every monitor gone") << A + ":1" << "" << "" << false << false << onA << "" << "0" << "1=A" << 0
                                               << -1;

    // By name: a display stays with its monitor; numbers may have gaps.
    QTest::newRow("name: a middle monitor goes, display 2 keeps its number")
        << A + ":0," + B + ":1," + C + ":2" << "" << A + "," + C << false << true << onA << "A:hidden<0 C:2<2" << "1"
        << "1=B" << 2 << -1;
    QTest::newRow("name: it comes back to its number")
        << A + ":0," + C + ":2" << "1=" + B << A + "," + B + "," + C << false << true << onA
        << "A:hidden<0 B:1<new C:2<1" << "" << "" << 2 << -1;
    // The plan lists windows by display number, not in the system's order, so B comes before C
    // here.
    QTest::newRow("name: it comes back listed last")
        << A + ":0," + C + ":2" << "1=" + B << A + "," + C + "," + B << false << true << onA
        << "A:hidden<0 B:1<new C:2<1" << "" << "" << 2 << -1;
    QTest::newRow("name: the system lists them in another order")
        << A + ":0," + B + ":1," + C + ":2" << "" << A + "," + C + "," + B << false << true << onA
        << "A:hidden<0 B:1<1 C:2<2" << "" << "" << 2 << -1;
    // Number 1 stays reserved for B and 2 is running, so the unknown monitor D gets 3.
    QTest::newRow("name: a stranger does not take a waiting number")
        << A + ":0," + C + ":2" << "1=" + B << A + "," + C + ",D=1920x1080+5760+0" << false << true << onA
        << "A:hidden<0 C:2<1 D:3<new" << "" << "1=B" << 3 << -1;
    QTest::newRow("name: re-timed keeps its display")
        << A + ":0," + B + ":1" << "" << A + ",B=1280x720+1920+0" << false << true << onA << "A:hidden<0 B:1<1" << ""
        << "" << 1 << -1;
    // The name X alone cannot decide, and the two have swapped places in the list; the geometry
    // ties each window to its old monitor.
    QTest::newRow("name: two of one name told apart by geometry")
        << A + ":0,X=1920x1080+1920+0:1,X=1920x1080+3840+0:2" << ""
        << A + ",X=1920x1080+3840+0,X=1920x1080+1920+0" << false << true << onA << "A:hidden<0 X:1<1 X:2<2" << ""
        << "" << 2 << -1;
    // No monitor is called B any more, but Z has exactly its geometry, so the window at position 1
    // is kept.
    QTest::newRow("name: a monitor the system named anew keeps its display by geometry")
        << A + ":0," + B + ":1" << "" << A + ",Z=1920x1080+1920+0" << false << true << onA << "A:hidden<0 Z:1<1"
        << "" << "" << 1 << -1;
    // B has become the primary, where no display may show. A now has B's old geometry, so display
    // 1 stays at that place and its window is kept.
    QTest::newRow("name: the primary moves, no display on it; the other place keeps its display")
        << A + ":0," + B + ":1," + C + ":2" << "" << "B=1920x1080+0+0,A=1920x1080+1920+0," + C << false << true
        << onA << "B:hidden<0 A:1<1 C:2<2" << "" << "" << 2 << -1;
    // Here A moves to x = 5760, a place no display had, so display 1 cannot follow by geometry.
    // Its window closes, and A receives the freed number 1 in a new window, which leaves nothing
    // waiting.
    QTest::newRow("name: the primary moves to a display's monitor, the freed number is taken again")
        << A + ":0," + B + ":1," + C + ":2" << "" << "B=1920x1080+0+0,A=1920x1080+5760+0," + C << false << true
        << onA << "B:hidden<0 A:1<new C:2<2" << "1" << "" << 2 << -1;
    QTest::newRow("name: the operator's monitor goes")
        << A + ":1," + B + ":2" << "" << A << true << true << onB << "A:1<0" << "1" << "2=B" << 1 << 0;
}

void TestMonitorChanges::plan()
{
    QFETCH(QString, current);
    QFETCH(QString, waiting);
    QFETCH(QString, after);
    QFETCH(bool, usePrimary);
    QFETCH(bool, byName);
    QFETCH(QPoint, mainCentre);

    const MonitorChangePlan plan = sv::app::planMonitorChange(
        live(current), waitingFrom(waiting), monitors(after), usePrimary, kAllOne, kAllOne,
        byName ? MonitorMatch::ByName : MonitorMatch::ByOrder, mainCentre);

    // QTEST compares with the column of that name in the current row.
    QTEST(windows(plan), "windows");
    QTEST(numbersText(plan.closing), "closing");
    QTEST(waitingText(plan.waiting), "waitingAfter");
    QTEST(plan.DisplayCount, "displayCount");
    QTEST(plan.mainWindowMonitor, "mainMoves");

    // Every running window is either kept once or closed.
    QList<int> kept;
    for (const auto &w : plan.windows)
        if (w.from >= 0)
            kept << w.from;
    // Sorted, the kept and closing positions must be exactly 0 to n-1. A gap would be a window the
    // plan forgot, a repeat one it used twice. With three windows running, keeping 0 and 1 and
    // closing 2 gives 0, 1, 2.
    QList<int> all = kept + plan.closing;
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int p = 0; p < int(live(current).size()); ++p)
        expected << p;
    QCOMPARE(all, expected);
    // No display on the primary monitor unless it is used.
    if (!plan.windows.isEmpty() && !plan.UsePrimaryMonitor)
        QCOMPARE(plan.windows.first().DisplayNumber, 0);
}

void TestMonitorChanges::evMonitor_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<EvArray>("currentEv");
    QTest::addColumn<EvArray>("storedEv");
    QTest::addColumn<EvArray>("expected");

    const QString three = A + ":0," + B + ":1," + C + ":2";
    // The count drops to 1, yet events on display 2 keep the 2 because that display is only
    // waiting; they must not be rewritten to 1.
    QTest::newRow("display 2 goes: its events wait on 2, the rest clamp as at start")
        << three << A + "," + B << false << EvArray{1, 2, 2, 1, 2, 1} << EvArray{1, 2, 9, 0, 2, 1}
        << EvArray{1, 2, 2, 1, 2, 1};
    // The stored values decide, not the current ones, which are all 1. The 9 is lowered to 2 and
    // the 0 raised to 1, so events return to display 2.
    QTest::newRow("display 2 comes back: stored values clamped to the new count")
        << A + ":0," + B + ":1" << A + "," + B + "," + C << false << EvArray{1, 1, 1, 1, 1, 1}
        << EvArray{1, 2, 9, 0, 2, 1} << EvArray{1, 2, 2, 1, 2, 1};
    // Display 2 is the only one left, but events on the waiting display 1 are not moved to it.
    QTest::newRow("by name, display 1 goes: its events wait, display 2 keeps its events")
        << three << A + "," + C << true << EvArray{1, 2, 1, 2, 1, 2} << EvArray{1, 2, 1, 2, 1, 2}
        << EvArray{1, 2, 1, 2, 1, 2};
}

void TestMonitorChanges::evMonitor()
{
    QFETCH(QString, current);
    QFETCH(QString, after);
    QFETCH(bool, byName);
    QFETCH(EvArray, currentEv);
    QFETCH(EvArray, storedEv);

    // Nothing is waiting, the primary is not used, and the main window is centred on A, which
    // stays in each row.
    const MonitorChangePlan plan =
        sv::app::planMonitorChange(live(current), {}, monitors(after), false, currentEv, storedEv,
                                   byName ? MonitorMatch::ByName : MonitorMatch::ByOrder, QPoint(960, 540));
    QTEST(plan.EvMonitor, "expected");
}

void TestMonitorChanges::settle()
{
    sv::app::MonitorSettle settle;
    QVERIFY(!settle.takeSettled(0));

    // The wait is 500 ms from the change: begun at 1000 it ends at 1500, so 1499 is still too
    // early.
    settle.changed(monitors(A), 1000);
    QCOMPARE(settle.remainingMs(1000), 500);
    QVERIFY(!settle.takeSettled(1499));
    // A second signal inside the wait starts it again and wins.
    settle.changed(monitors(A + "," + B), 1400);
    // The change at 1400 moved the end from 1500 to 1900. A refused call leaves the change
    // pending.
    QVERIFY(!settle.takeSettled(1899));
    QVERIFY(settle.pending());
    // The list is handed over once, and it is the later one with two monitors. After that nothing
    // is pending, however late the next call comes.
    const auto settled = settle.takeSettled(1900);
    QVERIFY(settled);
    QCOMPARE(settled->size(), 2);
    QVERIFY(!settle.pending());
    QVERIFY(!settle.takeSettled(5000));
}

QTEST_APPLESS_MAIN(TestMonitorChanges)
#include "tst_monitorchanges.moc"
