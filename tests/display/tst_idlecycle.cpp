// The idle cycle without widgets: which picture, clock or nothing each tick
// of the idle timer brings, the interval it waits, and how a picture that
// cannot be loaded is skipped within the same tick.

#include "display/core/IdleCycle.h"

#include <QSet>
#include <QTest>

using namespace sv::display;
using namespace Qt::StringLiterals;

namespace {

// "7,5x,12": three entries of 7, 5 and 12 s; x marks a file that cannot be
// loaded.
struct Entries
{
    IdleInputs inputs;
    QSet<int> failing;
};

Entries parseEntries(const QString &spec)
{
    Entries e;
    const QStringList parts = spec.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString p = parts[i].trimmed();
        if (p.endsWith(QLatin1Char('x'))) {
            e.failing.insert(int(i));
            p.chop(1);
        }
        e.inputs.entries.append({QStringLiteral("pic%1.png").arg(i), p.toInt()});
    }
    return e;
}

// One move as text: W wait, S static picture, P<n> picture n, C clock, B
// black; ":ms" the interval set (none: kept); h the clock hidden; x the
// picture failed to load.
QString describe(const IdleMove &m, bool failed)
{
    QString s;
    switch (m.kind) {
    case IdleMove::Kind::Wait:
        s = QStringLiteral("W");
        break;
    case IdleMove::Kind::StaticPicture:
        s = QStringLiteral("S");
        break;
    case IdleMove::Kind::Picture:
        s = QStringLiteral("P%1").arg(m.entry);
        break;
    case IdleMove::Kind::Clock:
        s = QStringLiteral("C");
        break;
    case IdleMove::Kind::Black:
        s = QStringLiteral("B");
        break;
    }
    if (m.intervalMs > 0)
        s += QStringLiteral(":%1").arg(m.intervalMs);
    if (m.hideClock)
        s += QLatin1Char('h');
    if (failed)
        s += QLatin1Char('x');
    return s;
}

// What a window applying the cycle does in one tick, as text: the moves of
// the tick joined by '/'.
QString tick(IdleCycle &cycle, const Entries &e)
{
    QStringList moves;
    IdleMove m = cycle.step(e.inputs);
    for (;;) {
        const bool failed = m.kind == IdleMove::Kind::Picture && e.failing.contains(m.entry);
        moves << describe(m, failed);
        if (!failed)
            break;
        // A window never asks more often than that; a cycle that would
        // loop shows here as a long trace, not a hang.
        if (moves.size() > e.inputs.entries.size() + 2)
            break;
        m = cycle.pictureFailed(e.inputs);
    }
    return moves.join(QLatin1Char('/'));
}

} // namespace

class TestIdleCycle : public QObject
{
    Q_OBJECT

private slots:
    void ticks_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("showTime");
        QTest::addColumn<bool>("staticGraphic");
        QTest::addColumn<bool>("boardShowing");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<int>("endIndex");

        QTest::newRow("pictures, then the clock for 7 s, then again")
            << "7,12" << true << false << false << -1 << "P0:7000 | P1:12000 | C:7000 | P0:7000 | P1:12000" << 1;
        QTest::newRow("without the clock the round starts again at once")
            << "7,12" << false << false << false << -1 << "P0:7000 | P1:12000 | P0:7000h | P1:12000 | P0:7000h" << 0;
        QTest::newRow("a duration under one second stays one second")
            << "0,-3" << true << false << false << -1 << "P0:1000 | P1:1000 | C:7000" << -1;
        QTest::newRow("empty list with the clock: the clock every 7 s")
            << "" << true << false << false << -1 << "C:7000 | C:7000" << -1;
        QTest::newRow("empty list without the clock: black, asked again within a second")
            << "" << false << false << false << -1 << "B:1000h | B:1000h" << -1;
        QTest::newRow("a picture that fails is skipped in the same tick")
            << "7,5x,12" << true << false << false << -1 << "P0:7000 | P1:5000x/P2:12000 | C:7000 | P0:7000" << 0;
        QTest::newRow("the last picture fails: the clock in the same tick")
            << "7,5x" << true << false << false << 0 << "P1:5000x/C:7000 | P0:7000" << 0;
        QTest::newRow("the last picture fails without the clock: the first in the same tick")
            << "7,5x" << false << false << false << 0 << "P1:5000x/P0:7000h | P1:5000x/P0:7000h" << 0;
        QTest::newRow("every picture fails with the clock")
            << "5x,6x" << true << false << false << -1 << "P0:5000x/P1:6000x/C:7000 | P0:5000x/P1:6000x/C:7000" << -1;
        // Each entry tried once per tick, then black until the next tick.
        QTest::newRow("every picture fails without the clock")
            << "5x,6x" << false << false << false << -1
            << "P0:5000x/P1:6000x/P0:5000hx/B:5000h | P0:5000x/P1:6000x/P0:5000hx/B:5000h" << -1;
        QTest::newRow("the only picture fails without the clock")
            << "5x" << false << false << false << -1 << "P0:5000x/P0:5000hx/B:5000h" << -1;
        QTest::newRow("failures at the round's end wrap to the first good picture")
            << "5x,9,6x" << false << false << false << 1 << "P2:6000x/P0:5000hx/P1:9000h" << 1;
        QTest::newRow("a slide index past a shortened list ends the round")
            << "7" << true << false << false << 4 << "C:7000 | P0:7000" << 0;
        QTest::newRow("the board owns the window: the cycle waits where it is")
            << "7,12" << true << false << true << 0 << "W | W" << 0;
        QTest::newRow("a static picture replaces the list") << "7,12" << true << true << false << 0 << "S | S" << 0;
        QTest::newRow("the board wins over a static picture") << "7" << true << true << true << -1 << "W" << -1;
    }

    void ticks()
    {
        QFETCH(QString, entries);
        QFETCH(bool, showTime);
        QFETCH(bool, staticGraphic);
        QFETCH(bool, boardShowing);
        QFETCH(int, startIndex);
        QFETCH(QString, trace);
        QFETCH(int, endIndex);

        Entries e = parseEntries(entries);
        e.inputs.showTime = showTime;
        e.inputs.boardShowing = boardShowing;
        IdleCycle cycle;
        cycle.setSlideIndex(startIndex);
        cycle.setStaticGraphic(staticGraphic);
        const qsizetype ticks = trace.count(QStringLiteral(" | ")) + 1;
        QStringList seen;
        for (qsizetype i = 0; i < ticks; ++i)
            seen << tick(cycle, e);
        QCOMPARE(seen.join(QStringLiteral(" | ")), trace);
        QCOMPARE(cycle.slideIndex(), endIndex);
    }

    // A restart (the operator's "Restart Cycle", a new display list) and the
    // list changing between ticks: the cycle reads the entries it is given.
    void restartAndChangingList()
    {
        Entries e = parseEntries(QStringLiteral("7,12,9"));
        IdleCycle cycle;
        QCOMPARE(tick(cycle, e), u"P0:7000"_s);
        QCOMPARE(tick(cycle, e), u"P1:12000"_s);
        cycle.setSlideIndex(-1);
        QCOMPARE(tick(cycle, e), u"P0:7000"_s);

        // The entry after the one shown, in the list as it is now.
        e = parseEntries(QStringLiteral("4,5x"));
        QCOMPARE(tick(cycle, e), u"P1:5000x/C:7000"_s);
        QCOMPARE(tick(cycle, e), u"P0:4000"_s);

        // A static picture taken back: the list goes on from where it was.
        cycle.setStaticGraphic(true);
        QCOMPARE(tick(cycle, e), u"S"_s);
        cycle.setStaticGraphic(false);
        QCOMPARE(tick(cycle, e), u"P1:5000x/C:7000"_s);
    }
};

QTEST_GUILESS_MAIN(TestIdleCycle)
#include "tst_idlecycle.moc"
