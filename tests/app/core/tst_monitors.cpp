/*
 * Turns monitor strings and the UsePrimary choice into display plans and checks the results, along
 * with the size and position of the identify number and the parsing of the list itself. Plan tests
 * send a string through monitors() into planDisplays, then flatten the plan with windows() and
 * evText(), so a failed comparison prints the whole layout. Qt Test runs a slot once per row of
 * the matching _data slot. The tests share no state, so they can run in any order or alone.
 */
#include "app/core/Monitors.h"

#include "settings/Settings.h"

#include <QTemporaryDir>
#include <QTest>

using sv::app::DisplayPlan;
using sv::app::MonitorList;

using EvArray = std::array<int, sv::app::kEventCount>;
// Needed so that addColumn and QFETCH can carry the array. The alias also keeps the comma of
// std::array out of the macro's argument list.
Q_DECLARE_METATYPE(EvArray)

namespace {

// Text that does not parse becomes an empty list instead of a failure here, so a mistyped row
// shows up later as a wrong plan.
MonitorList monitors(const QString &arg)
{
    return sv::app::parseMonitorList(arg).value_or(MonitorList());
}

// The plan's windows by index as "rect:DisplayNumber" items, a window not in
// use marked "hidden" instead of its number.
QString windows(const DisplayPlan &plan)
{
    QStringList out;
    for (qsizetype i = 0; i < plan.windows.size(); ++i) {
        const auto &w = plan.windows[i];
        // A broken rule is returned as text in place of the layout. It cannot equal an expected
        // layout, so the caller's QCOMPARE fails and prints the reason.
        if (w.index != i)
            return QStringLiteral("index %1 at position %2").arg(w.index).arg(i);
        out << sv::app::monitorListItem(w.monitor.rect) + u':' +
                   (w.inUse ? QString::number(w.DisplayNumber) : QStringLiteral("hidden"));
        // A window is in use exactly when its number is 1 or more; a hidden one must carry a
        // number below 1.
        if (w.inUse != (w.DisplayNumber >= 1))
            return QStringLiteral("DisplayNumber %1 with inUse %2").arg(w.DisplayNumber).arg(w.inUse);
    }
    return out.join(u' ');
}

QString evText(const EvArray &ev)
{
    QStringList out;
    for (int v : ev)
        out << QString::number(v);
    return out.join(u',');
}

} // namespace

class TestMonitors : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void evMonitor_data();
    void evMonitor();
    void planFromSettings();
    void usePrimaryChange_data();
    void usePrimaryChange();
    void identifyNumber_data();
    void identifyNumber();
    void parseList_data();
    void parseList();
};

// first and last are window indexes counted from 0, while the numbers after the colons count from
// 1 over the windows in use. With three monitors and the primary left out, first is 1 and last is
// 2, so count is 2 - 1 + 1 = 2 and index 1 gets number 1.
void TestMonitors::plan_data()
{
    QTest::addColumn<QString>("monitorArg");
    QTest::addColumn<bool>("usePrimary");
    QTest::addColumn<bool>("usePrimaryMonitor");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("windows");

    QTest::newRow("one monitor, UsePrimary off: used anyway")
        << "1920x1080+0+0" << false << true << 0 << 0 << 1 << "1920x1080+0+0:1";
    QTest::newRow("one monitor, UsePrimary on") << "1920x1080+0+0" << true << true << 0 << 0 << 1 << "1920x1080+0+0:1";
    QTest::newRow("three monitors without the primary")
        << "1920x1080+0+0,1920x1080+1920+0,1920x1080+3840+0" << false << false << 1 << 2 << 2
        << "1920x1080+0+0:hidden 1920x1080+1920+0:1 1920x1080+3840+0:2";
    QTest::newRow("three monitors with the primary")
        << "1920x1080+0+0,1920x1080+1920+0,1920x1080+3840+0" << true << true << 0 << 2 << 3
        << "1920x1080+0+0:1 1920x1080+1920+0:2 1920x1080+3840+0:3";
    // The primary is the monitor containing (0, 0), wherever it stands in the list. Index 0 is
    // reserved for it, which is why leaving it out only means starting at index 1.
    QTest::newRow("primary listed last moves to index 0, others keep their order")
        << "1280x1024+1920+0,1024x768-1024+0,1920x1080+0+0" << true << true << 0 << 2 << 3
        << "1920x1080+0+0:1 1280x1024+1920+0:2 1024x768-1024+0:3";
    QTest::newRow("1024x768 primary beside 1920x1080")
        << "1024x768+0+0,1920x1080+1024+0" << false << false << 1 << 1 << 1 << "1024x768+0+0:hidden 1920x1080+1024+0:1";
    QTest::newRow("1920x1080 primary beside 1024x768, listed second")
        << "1024x768+1920+0,1920x1080+0+0" << true << true << 0 << 1 << 2 << "1920x1080+0+0:1 1024x768+1920+0:2";
    QTest::newRow("no monitor contains (0, 0): the first listed is primary")
        << "1920x1080+100+0,1280x1024+2020+0" << false << false << 1 << 1 << 1
        << "1920x1080+100+0:hidden 1280x1024+2020+0:1";
    // The first monitor covers x from -1920 to -1, so x = 0 is just outside it. The second one is
    // primary and moves to index 0.
    QTest::newRow("(0, 0) on a monitor's far edge is not inside it")
        << "1920x1080-1920+0,1920x1080+0+0" << false << false << 1 << 1 << 1
        << "1920x1080+0+0:hidden 1920x1080-1920+0:1";
}

void TestMonitors::plan()
{
    QFETCH(QString, monitorArg);
    QFETCH(bool, usePrimary);
    QFETCH(bool, usePrimaryMonitor);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, count);
    QFETCH(QString, windows);

    const DisplayPlan plan = sv::app::planDisplays(monitors(monitorArg), usePrimary);
    QCOMPARE(plan.UsePrimaryMonitor, usePrimaryMonitor);
    QCOMPARE(plan.FirstDisplay, first);
    QCOMPARE(plan.LastDisplay, last);
    QCOMPARE(plan.DisplayCount, count);
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::windows(plan), windows);
}

// Stored numbers are limited to 1..DisplayCount. With three monitors and the primary unused the
// count is 2, so 0 becomes 1 and 9 becomes 2, while numbers already in range stay as they are.
void TestMonitors::evMonitor_data()
{
    QTest::addColumn<QString>("monitorArg");
    QTest::addColumn<bool>("usePrimary");
    QTest::addColumn<EvArray>("stored");
    QTest::addColumn<EvArray>("used");

    const QString three = QStringLiteral("1920x1080+0+0,1920x1080+1920+0,1920x1080+3840+0");
    QTest::newRow("Ev3Monitor 0 with two displays in use: display 1")
        << three << false << EvArray{1, 2, 0, 2, 1, 2} << EvArray{1, 2, 1, 2, 1, 2};
    QTest::newRow("Ev3Monitor 9 with two displays in use: display 2")
        << three << false << EvArray{1, 2, 9, 2, 1, 2} << EvArray{1, 2, 2, 2, 1, 2};
    // All three displays are in use, so the limit is 3: -5 rises to 1, and 4 and 100 both drop to
    // 3.
    QTest::newRow("negative and large values, three displays")
        << three << true << EvArray{-5, 3, 4, 100, 2, 1} << EvArray{1, 3, 3, 3, 2, 1};
    QTest::newRow("one monitor: every event on display 1")
        << QStringLiteral("1920x1080+0+0") << false << EvArray{1, 2, 3, 4, 5, 6} << EvArray{1, 1, 1, 1, 1, 1};
}

void TestMonitors::evMonitor()
{
    QFETCH(QString, monitorArg);
    QFETCH(bool, usePrimary);
    QFETCH(EvArray, stored);
    QFETCH(EvArray, used);

    const DisplayPlan plan = sv::app::planDisplays(monitors(monitorArg), usePrimary, stored);
    QCOMPARE(evText(plan.EvMonitor), evText(used));
}

// Runs the overload that takes the choice and the event numbers from Settings, using a temporary
// folder so that no real settings are touched.
void TestMonitors::planFromSettings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    sv::Settings settings(dir.path());
    settings.write(sv::setting::UsePrimary, false);
    // Events are numbered from 1 here, so event 3 is the third entry of EvMonitor.
    settings.write(sv::setting::evMonitor(3), 9);
    settings.write(sv::setting::evMonitor(5), 0);

    // The second item holds (0, 0) and is primary. With it unused two displays remain, so the
    // stored 9 becomes 2 and the stored 0 becomes 1; the four events not written come out as 1.
    const MonitorList list = monitors(QStringLiteral("800x600+800+0,800x600+0+0,800x600+1600+0"));
    const DisplayPlan plan = sv::app::planDisplays(list, settings);
    QCOMPARE(plan.FirstDisplay, 1);
    QCOMPARE(evText(plan.EvMonitor), QStringLiteral("1,1,2,1,1,1"));

    settings.write(sv::setting::UsePrimary, true);
    // The same Settings object gives a different plan after the write, so the value is read at the
    // time of the call.
    QCOMPARE(sv::app::planDisplays(list, settings).DisplayCount, 3);
}

void TestMonitors::usePrimaryChange_data()
{
    QTest::addColumn<QString>("monitorArg");
    QTest::addColumn<bool>("usedBefore");
    QTest::addColumn<EvArray>("stored");
    QTest::addColumn<bool>("usePrimary");
    QTest::addColumn<bool>("firstChanged");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<EvArray>("evAfter");

    const QString three = QStringLiteral("1920x1080+0+0,1920x1080+1920+0,1920x1080+3840+0");
    QTest::newRow("three monitors, primary goes out of use: 3 lowered to 2")
        << three << true << EvArray{1, 2, 3, 3, 1, 2} << false << true << 2
        << "1920x1080+0+0:hidden 1920x1080+1920+0:1 1920x1080+3840+0:2" << EvArray{1, 2, 2, 2, 1, 2};
    // An event keeps its number, not its monitor: display 1 was the monitor at x = 1920 before the
    // change and is the primary after it.
    QTest::newRow("three monitors, primary comes into use: numbers move up, events stay")
        << three << false << EvArray{1, 2, 2, 1, 1, 2} << true << true << 3
        << "1920x1080+0+0:1 1920x1080+1920+0:2 1920x1080+3840+0:3" << EvArray{1, 2, 2, 1, 1, 2};
    QTest::newRow("ticked again: nothing to show or hide")
        << three << true << EvArray{3, 3, 3, 3, 3, 3} << true << false << 3
        << "1920x1080+0+0:1 1920x1080+1920+0:2 1920x1080+3840+0:3" << EvArray{3, 3, 3, 3, 3, 3};
    // UsePrimary off has no effect with a single monitor, so the first display does not move and
    // the call returns false.
    QTest::newRow("one monitor: the primary stays in use")
        << QStringLiteral("1920x1080+0+0") << false << EvArray{1, 1, 1, 1, 1, 1} << false << false << 1
        << "1920x1080+0+0:1" << EvArray{1, 1, 1, 1, 1, 1};
    QTest::newRow("two monitors down to one display")
        << QStringLiteral("1920x1080+0+0,1280x1024+1920+0") << true << EvArray{2, 1, 2, 1, 2, 1} << false << true << 1
        << "1920x1080+0+0:hidden 1280x1024+1920+0:1" << EvArray{1, 1, 1, 1, 1, 1};
}

void TestMonitors::usePrimaryChange()
{
    QFETCH(QString, monitorArg);
    QFETCH(bool, usedBefore);
    QFETCH(EvArray, stored);
    QFETCH(bool, usePrimary);
    QFETCH(bool, firstChanged);
    QFETCH(int, count);
    QFETCH(QString, windows);
    QFETCH(EvArray, evAfter);

    // Not const, because applyUsePrimary changes this plan in place and returns whether
    // FirstDisplay moved.
    DisplayPlan plan = sv::app::planDisplays(monitors(monitorArg), usedBefore, stored);
    const int last = plan.LastDisplay;
    QCOMPARE(sv::app::applyUsePrimary(plan, usePrimary), firstChanged);
    QCOMPARE(plan.DisplayCount, count);
    QCOMPARE(plan.LastDisplay, last);
    // Only the lower end of the range moves. With last 2 and count 2 the first display is 1; with
    // count 3 it is 0.
    QCOMPARE(plan.FirstDisplay, plan.LastDisplay - count + 1);
    QCOMPARE(::windows(plan), windows);
    QCOMPARE(evText(plan.EvMonitor), evText(evAfter));
}

// The expected size is the largest one, from 800 points down, whose text height is strictly below
// the client height. At height 2, size 2 measures 3 and is too tall, while size 1 measures 1 and
// fits. At height 0 nothing fits and 1 is still returned.
void TestMonitors::identifyNumber_data()
{
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("expected");

    // Text height 1.5 x the point size (rounded down).
    QTest::newRow("full HD") << 1080 << 719; // 719 -> 1078, 720 -> 1080 is not below
    QTest::newRow("taller than 800 points") << 1500 << 800;
    QTest::newRow("tiny window") << 2 << 1;
    QTest::newRow("nothing fits") << 0 << 1;
}

void TestMonitors::identifyNumber()
{
    QFETCH(int, clientHeight);
    QFETCH(int, expected);
    int asked = 0;
    const int size = sv::app::identifyFontSize(clientHeight, [&](int points) {
        ++asked;
        return points * 3 / 2;
    });
    QCOMPARE(size, expected);
    // For 719 that is 800 - 719 + 1 = 82 measurements. For 1 the cap gives 799: sizes 800 to 2 are
    // measured, and 1 is the fallback that needs no measuring.
    QCOMPARE(asked, qMin(800 - expected + 1, 800 - 1)); // one point at a time from 800
    // Half of the free width, rounded toward zero: (1920 - 301) / 2 gives 809. Text wider than the
    // window gets a negative start, (100 - 301) / 2 = -100, so it overhangs on both sides.
    QCOMPARE(sv::app::identifyTextLeft(1920, 301), 809);
    QCOMPARE(sv::app::identifyTextLeft(100, 301), -100);
}

void TestMonitors::parseList_data()
{
    QTest::addColumn<QString>("monitorArg");
    QTest::addColumn<QString>("parsed"); // rectangles as x,y,w,h; empty: refused

    QTest::newRow("two") << "1920x1080+0+0,1280x1024+1920+0"
                         << "0,0,1920,1080 1920,0,1280,1024";
    QTest::newRow("blanks around items") << " 800x600+0+0 , 640x480+800+0 "
                                         << "0,0,800,600 800,0,640,480";
    QTest::newRow("negative offsets") << "1280x1024-1280-24"
                                      << "-1280,-24,1280,1024";
    QTest::newRow("empty") << ""
                           << "";
    // The trailing comma makes a second, empty item, and one bad item refuses the whole list,
    // including the valid part before it.
    QTest::newRow("empty item") << "800x600+0+0,"
                                << "";
    QTest::newRow("no offsets") << "1920x1080"
                                << "";
    QTest::newRow("zero width") << "0x1080+0+0"
                                << "";
    QTest::newRow("words") << "big+0+0"
                           << "";
}

void TestMonitors::parseList()
{
    QFETCH(QString, monitorArg);
    QFETCH(QString, parsed);

    QString error;
    const auto list = sv::app::parseMonitorList(monitorArg, &error);
    // An empty expectation means refusal, so no row can ask for a list that is accepted but empty.
    QCOMPARE(list.has_value(), !parsed.isEmpty());
    if (!list) {
        // A refusal must come with a message, and an accepted monitor must have a name although
        // the text gives none.
        QVERIFY(!error.isEmpty());
        return;
    }
    QStringList rects;
    for (const auto &m : *list) {
        rects << QStringLiteral("%1,%2,%3,%4").arg(m.rect.x()).arg(m.rect.y()).arg(m.rect.width()).arg(m.rect.height());
        QVERIFY(!m.name.isEmpty());
    }
    QCOMPARE(rects.join(u' '), parsed);
}

// Runs on a QCoreApplication, so no screen or window system is needed.
QTEST_GUILESS_MAIN(TestMonitors)
#include "tst_monitors.moc"
