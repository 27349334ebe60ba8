/*
 * Checks the scoring arithmetic and the label updates that a scoreboard panel gets from it. The
 * free functions at the top build inputs (a competitor, a meet, a vault with two attempts) and
 * read back the resulting PanelFill, turning "not written" into a value a test can compare. The
 * first group of tests calls the scoring functions directly; the later ones change a few fields of
 * the built inputs, run fillScorePanel or fillTestPattern once and look up labels by name. No
 * state is kept between tests, so each one can run alone. Expected numbers are literals worked out
 * by hand, so a changed rounding or rule shows up as a failed row.
 */
#include "common/NumberFormat.h"
#include "display/core/DisplayFonts.h"
#include "display/core/PanelContent.h"
#include "feed/PanelRows.h"

#include <QTest>

#include <cmath>

using namespace sv::display;
using namespace sv::scoring;

// Lets LayoutId be stored in a QTest data column and fetched again, which goes through Qt's
// meta-type system. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(sv::display::LayoutId)

namespace {

// A QList<double> has no way to leave an entry out, so NaN marks the gap. NaN compares unequal
// even to itself, which is why setMarks tests with std::isnan and not with ==.
const double E = qQNaN(); // an empty mark in the lists below

// Marks 1 ... n of a list; NaN leaves the column empty.
void setMarks(AttemptValues &a, const QList<double> &marks)
{
    // Entry j goes to marks[j], so the first entry belongs to judge 1. Skipped entries keep the
    // empty state of a fresh AttemptValues, which differs from a mark of 0. The list must not be
    // longer than the marks array; the longest one used here has seven entries.
    for (int j = 0; j < marks.size(); ++j)
        if (!std::isnan(marks[j]))
            a.marks[std::size_t(j)] = marks[j];
}

// Builds an attempt from its typed-in parts only. Stick and adj stay empty when omitted, and an
// empty column is shown as blank text, not as 0.0. The stored results (bscore, final and the
// bonuses) are not derived here; a test that shows them sets them afterwards.
AttemptValues attempt(double start, const QList<double> &marks, std::optional<double> stick = {},
                      std::optional<double> adj = {})
{
    AttemptValues a;
    a.start = start;
    setMarks(a, marks);
    a.stick = stick;
    a.adj = adj;
    return a;
}

// Lets data rows give the score method as a plain int. Anything but 1 and 2 becomes Other; the
// rows below use 3 for it.
ScoreMethod method(int m)
{
    return m == 1 ? ScoreMethod::Method1 : m == 2 ? ScoreMethod::Method2 : ScoreMethod::Other;
}

// The label state a fill leaves: "<unset>" / -1 when the fill does not touch it.
QString textOf(const PanelFill &f, const QString &name)
{
    // Two cases give "<unset>": no update for this label, or an update that carries no text. An
    // empty string therefore means that the fill really wrote blank text, which several tests rely
    // on.
    const LabelUpdate *u = f.find(name);
    return u && u->text ? *u->text : QStringLiteral("<unset>");
}

// Gives 1 for shown, 0 for hidden and -1 when the fill says nothing about visibility, so the label
// keeps its present state.
int shown(const PanelFill &f, const QString &name)
{
    const LabelUpdate *u = f.find(name);
    return u && u->visible ? int(*u->visible) : -1;
}

// Uses -1 for "not moved", which cannot be mistaken for the row positions expected here because
// those are positive.
int topOf(const PanelFill &f, const QString &name)
{
    const LabelUpdate *u = f.find(name);
    return u && u->top ? *u->top : -1;
}

// Keeps only the horizontal bits, so a label aligned both horizontally and vertically still
// compares equal to the plain Qt::AlignHCenter or Qt::AlignRight.
int hAlign(const PanelFill &f, const QString &name)
{
    const LabelUpdate *u = f.find(name);
    return u && u->alignment ? int(*u->alignment & Qt::AlignHorizontal_Mask) : -1;
}

// The name label shows full, or its longest beginning that fits the label's
// width in the font drawn at the client size.
void checkFittedName(const PanelFill &f, QSize client, const QString &full)
{
    // Repeats the placement and font choice for the client size to learn the width the name really
    // has. The layout must contain lblName, since the lookup is dereferenced at once. A failing
    // QVERIFY returns from this helper only, so the calling test carries on with its next checks.
    const LayoutTable &t = layoutTable(f.layout);
    const LabelSpec &label = *t.find(QStringLiteral("lblName"));
    const PlacedLabel placed = placeLabel(label, client, t.designSize);
    const QFont font = labelFont(label, placed);
    const QString got = textOf(f, QStringLiteral("lblName"));
    QVERIFY2(full.startsWith(got), qPrintable(got));
    QVERIFY(textWidth(font, got) <= placed.rect.width());
    // Being short enough is not sufficient: an empty name would pass that. For a shortened name,
    // one more character must overflow the label, which proves that no more was cut than
    // necessary.
    if (got.size() < full.size())
        QVERIFY(textWidth(font, full.left(got.size() + 1)) > placed.rect.width());
}

// A competitor with apparatus 2 (bars) scored by three judges.
GymnastRow competitor()
{
    // Several values match others in this file: gym 7 is the one id that the lookup in inputs()
    // knows, and events 3 with level L10 reappears as "3 L10 1" in fillVaultChoice.
    GymnastRow g;
    g.exists = true;
    g.num = QStringLiteral("123");
    g.firstName = QStringLiteral("Ana");
    g.lastName = QStringLiteral("Lindqvist");
    g.country = QStringLiteral("SWE");
    g.level = QStringLiteral("L10");
    g.gym = 7;
    g.events = 3;
    AttemptValues &bars = g.attempt(2);
    // This assignment replaces the whole attempt, so the stored results have to be set after it.
    // They deliberately disagree with the marks: 0.6, 0.5 and 0.7 average to 9.4 under method 1,
    // but bscore is 8.6, and 5.2 + 9.4 - 0.3 is 14.3, but final is 13.5. A panel that recalculated
    // instead of showing the stored columns would fail.
    bars = attempt(5.2, {0.6, 0.5, 0.7}, std::nullopt, -0.3);
    bars.bscore = 8.6;
    bars.dbonus = 0.123;
    bars.ebonus = 0.2;
    bars.final = 13.5;
    return g;
}

MeetValues method1Meet()
{
    // The meet has four judges while competitor() has only three marks, so tests can see that the
    // number of columns follows the marks given and not the size of the meet.
    MeetValues m;
    m.scoreMethod1 = true;
    m.numJudges = 4;
    m.sanctionOrg = QStringLiteral("USAG");
    return m;
}

// Gives a complete input for a fill on apparatus 2, which is not the two-score apparatus, so a
// single attempt is shown unless makeVault changes that. Tests alter single fields of the result
// before filling.
PanelFillInputs inputs(LayoutId layout, const MeetValues &meet, const PanelSettings &settings = {},
                       QSize client = QSize())
{
    PanelFillInputs in;
    in.layout = layout;
    // A default QSize counts as empty and selects the layout's design size, where positions can be
    // compared unscaled. The client size must be set before the next line, which derives the saved
    // row tops from it.
    in.clientSize = client.isEmpty() ? layoutTable(layout).designSize : client;
    in.rowTops = captureSavedRowTops(in.clientSize);
    in.event = 2;
    in.twoScore = 1;
    in.highScoreLimit = 10.0;
    in.eventShort = QStringLiteral("UB");
    in.gymnast = competitor();
    in.level = {QStringLiteral("A"), false, false};
    in.judgePanel = {{"D1", "AUS"}, {"E1", "USA"}, {"E2", "CAN"}, {"E3", "GBR"}};
    in.meet = meet;
    in.settings = settings;
    // Any id but 7 gives an empty name, so "ABC Gym" on a panel proves that the competitor's own
    // gym id was looked up.
    in.lookups.gymShortName = [](int id) { return id == 7 ? QStringLiteral("ABC Gym") : QString(); };
    return in;
}

// Vault is apparatus 1 and the event group's TwoScore.
void makeVault(PanelFillInputs &in, const AttemptValues &first, const AttemptValues &second)
{
    // The first attempt is stored under apparatus 1 and the second under apparatus 7. The final
    // score is set after the first attempt is assigned, because that assignment would otherwise
    // clear it, and it is set on apparatus 1 only.
    in.event = 1;
    in.twoScore = 1;
    in.gymnast.attempt(1) = first;
    in.gymnast.attempt(1).final = 14.05;
    in.gymnast.attempt(7) = second;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot with the same name minus the ending then runs once for each row, reading its columns with
// QFETCH by name and type.
class TestPanelContent : public QObject
{
    Q_OBJECT

private slots:
    // --- Score arithmetic --------------------------------------------------------

    void judgeValue_data()
    {
        // The start value of 5.2 in the first row tells the methods apart: method 1 ignores it and
        // gives 10 - 0.6 = 9.40, while subtracting from the start would give 4.60.
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("mark");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("expected"); // "#0.00", as shown
        QTest::newRow("method 1: ten minus the deduction") << 1 << 0.6 << 5.2 << "9.40";
        QTest::newRow("method 2: start minus the deduction") << 2 << 0.15 << 10.0 << "9.85";
        QTest::newRow("other: the mark itself") << 3 << 9.35 << 10.0 << "9.35";
    }

    void judgeValue()
    {
        QFETCH(int, method);
        QFETCH(double, mark);
        QFETCH(double, start);
        QFETCH(QString, expected);
        // Comparing formatted text removes binary noise from the subtraction. The full
        // qualification is needed twice: the slot itself is called judgeValue, and the fetched
        // local variable hides the helper method(), hence ::method.
        QCOMPARE(sv::formatNumber(sv::scoring::judgeValue(::method(method), mark, start), u"#0.00"), expected);
    }

    void panelScore_data()
    {
        // Column e is the judges' average, and total adds the start value under method 1 only, so
        // the two agree in the rows for the other methods.
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("judges");
        QTest::addColumn<bool>("averageAll");
        QTest::addColumn<double>("start");
        QTest::addColumn<QList<double>>("marks");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("e");

        // (9.0 + 9.5 + 9.2) / 3 = 9.2333 once 9.9 and 8.8 are dropped.
        QTest::newRow("five judges drop highest and lowest")
            << 3 << 5 << false << 0.0 << QList<double>{9.0, 9.5, 9.2, 8.8, 9.9} << 9.233 << 9.233;
        // The same five marks as above, with nothing dropped: 46.4 / 5 = 9.28.
        QTest::newRow("five judges, AverageAll")
            << 3 << 5 << true << 0.0 << QList<double>{9.0, 9.5, 9.2, 8.8, 9.9} << 9.28 << 9.28;
        // Dropping would leave 9.3; all three averaged give 28 / 3.
        QTest::newRow("three judges average all")
            << 3 << 3 << false << 0.0 << QList<double>{9.1, 9.3, 9.6} << 9.333 << 9.333;
        // Drops 9.0 and 9.8 and averages the middle two, (9.4 + 9.6) / 2 = 9.5. Averaging all four
        // would give 9.45.
        QTest::newRow("four judges drop two")
            << 3 << 4 << false << 0.0 << QList<double>{9.0, 9.4, 9.6, 9.8} << 9.5 << 9.5;
        // 28.4 / 3 = 9.46667: "09.4667" cut to six characters, not rounded.
        QTest::newRow("average cut, not rounded")
            << 3 << 3 << false << 0.0 << QList<double>{9.4, 9.5, 9.5} << 9.466 << 9.466;
        // Whether to drop depends on the marks present, not on the five judges of the meet. With
        // two marks nothing is dropped, and (9.0 + 9.4) / 2 = 9.2; dropping the highest and lowest
        // would leave none.
        QTest::newRow("empty marks skipped")
            << 3 << 5 << false << 0.0 << QList<double>{9.0, E, 9.4, E, E} << 9.2 << 9.2;
        // The fourth mark lies outside a meet of three judges. Were it counted, 1.0 and 9.4 would
        // be dropped and the result would be 9.1 instead of 9.2.
        QTest::newRow("marks beyond the meet's judges ignored")
            << 3 << 3 << false << 0.0 << QList<double>{9.0, 9.2, 9.4, 1.0} << 9.2 << 9.2;
        // A start value of 5.0 without any mark still gives a total of 0, so the start value is
        // never shown as a score on its own.
        QTest::newRow("no marks") << 1 << 4 << false << 5.0 << QList<double>{E, E} << 0.0 << 0.0;
        // A count of -1 means that no column is read, so the mark of 9.0 has no effect and both
        // results are 0.
        QTest::newRow("meet without judges count") << 3 << -1 << false << 0.0 << QList<double>{9.0} << 0.0 << 0.0;
        // Values 9.4, 9.3, 9.5: E 9.4, plus the start value.
        QTest::newRow("method 1 adds the start value")
            << 1 << 3 << false << 5.1 << QList<double>{0.6, 0.7, 0.5} << 14.5 << 9.4;
        // Values 9.7, 9.5, 9.2, 9.6, 9.0: (9.5 + 9.2 + 9.6) / 3 = 9.4333.
        QTest::newRow("method 1, five judges")
            << 1 << 5 << false << 4.0 << QList<double>{0.3, 0.5, 0.8, 0.4, 1.0} << 13.433 << 9.433;
        // Under method 1 a start value of 0 makes both results 0, although the three deductions
        // alone would average to 9.5.
        QTest::newRow("method 1, start value 0")
            << 1 << 3 << false << 0.0 << QList<double>{0.5, 0.5, 0.5} << 0.0 << 0.0;
        // The limit is 10.0, passed in panelScore(). A start value of 10.2 without deductions
        // gives 10.2 from each judge and is held at exactly 10.0. The next row shows that a single
        // deduction lowers that ceiling to 9.95.
        QTest::newRow("method 2 limit, all marks 0")
            << 2 << 3 << false << 10.2 << QList<double>{0, 0, 0} << 10.0 << 10.0;
        // Values 10.1, 10.2, 10.2 average above the limit; not all marks 0.
        QTest::newRow("method 2 limit, one mark 0.1")
            << 2 << 3 << false << 10.2 << QList<double>{0.1, 0, 0} << 9.95 << 9.95;
        // The start value exceeds the limit but the average does not: 9.7, 9.8 and 9.9 give 9.8,
        // which is left unchanged.
        QTest::newRow("method 2 below the limit")
            << 2 << 3 << false << 10.2 << QList<double>{0.5, 0.4, 0.3} << 9.8 << 9.8;
        QTest::newRow("method 2 start within the limit")
            << 2 << 3 << false << 9.8 << QList<double>{0.1, 0.1, 0.1} << 9.7 << 9.7;
    }

    void panelScore()
    {
        QFETCH(int, method);
        QFETCH(int, judges);
        QFETCH(bool, averageAll);
        QFETCH(double, start);
        QFETCH(QList<double>, marks);
        QFETCH(double, total);
        QFETCH(double, e);
        // QCOMPARE allows doubles only a tiny relative difference, so the function has to return a
        // value already brought to three decimals: 9.2333 would not match 9.233.
        const PanelScoreResult r = PanelScore(attempt(start, marks), {::method(method), judges, averageAll, 10.0});
        QCOMPARE(r.total, total);
        QCOMPARE(r.e, e);
    }

    void difficultyBonus_data()
    {
        // The expected values follow g e^(g / factor) x (1 - curve), where g is d less 3.9 in
        // these rows. The result is rounded to three decimals, unlike the judges' average, which
        // is cut: 1.22791 becomes 1.228 here, where cutting would give 1.227.
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("curve");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("expected");
        // g = 5.0 - 3.9 = 1.1; 1.1 e^0.11 = 1.22791
        QTest::newRow("within range") << 6.0 << 4.0 << 5.0 << 0.0 << 10.0 << 4.0 << 1.228;
        // d held at Max: g = 2.1; 2.1 e^0.21 = 2.59072
        QTest::newRow("held at max") << 6.0 << 4.0 << 7.0 << 0.0 << 10.0 << 4.0 << 2.591;
        // Half of 1.22791 is 0.61395, rounded to 0.614. The curve is applied before rounding.
        QTest::newRow("curve halves it") << 6.0 << 4.0 << 5.0 << 0.5 << 10.0 << 4.0 << 0.614;
        // g = 0.6; 0.6 e^0.12 x 0.8 = 0.54120
        QTest::newRow("curve and factor") << 6.0 << 4.0 << 4.5 << 0.2 << 5.0 << 4.0 << 0.541;
        // Here d = 3.9 is above the base of 3.0 but below Min, which is enough to give no bonus.
        // The next row is the reverse case: d lies between Min and Max but below the base.
        QTest::newRow("below min") << 6.0 << 4.0 << 3.9 << 0.0 << 10.0 << 3.0 << 0.0;
        QTest::newRow("below base") << 6.0 << 4.0 << 5.0 << 0.0 << 10.0 << 5.5 << 0.0;
        // The factor is the divisor in the exponent, so 0 has to be handled as a case of its own
        // and yields no bonus.
        QTest::newRow("factor 0") << 6.0 << 4.0 << 5.0 << 0.0 << 0.0 << 4.0 << 0.0;
    }

    void difficultyBonus()
    {
        QFETCH(double, max);
        QFETCH(double, min);
        QFETCH(double, d);
        QFETCH(double, curve);
        QFETCH(double, factor);
        QFETCH(double, base);
        QFETCH(double, expected);
        QCOMPARE(DifficultyBonus(max, min, d, curve, factor, base), expected);
    }

    void attemptTotal_data()
    {
        // Each row adds up start value, judges' average, stick and adj, then whichever bonuses
        // apply. Three judges are used throughout, so nothing is dropped and the average is easy
        // to check by eye.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("dBonus");
        QTest::addColumn<bool>("jnBonus");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stick");
        QTest::addColumn<double>("adj");
        QTest::addColumn<QList<double>>("marks");
        QTest::addColumn<QList<double>>("tiers"); // R[1] ... R[4]
        QTest::addColumn<double>("expected");

        const QList<double> tiers{4.0, 4.5, 4.7, 5.5};
        // 5.0 + 9.5 + 0.1 - 0.3
        QTest::newRow("no bonus") << 1 << false << false << 5.0 << 0.1 << -0.3 << QList<double>{0.5, 0.5, 0.5} << tiers
                                  << 14.3;
        // Adds 1.228 to the 14.3 above. That is the difficulty bonus for d = 5.0, so the start
        // value goes in alone; including the stick of 0.1 would give a larger bonus.
        QTest::newRow("D bonus") << 1 << true << false << 5.0 << 0.1 << -0.3 << QList<double>{0.5, 0.5, 0.5} << tiers
                                 << 15.528;
        // s = 4.6 + 0.1 meets tier 3 exactly (4.7, D 0.3); E 9.2 meets ER 9.0 (E 0.15).
        QTest::newRow("JN tiers") << 1 << false << true << 4.6 << 0.1 << 0.0 << QList<double>{0.8, 0.8, 0.8} << tiers
                                  << 14.35;
        // Tier 3 for s = 5.0 replaces the difficulty bonus 1.228; E 9.5 gives 0.2.
        QTest::newRow("JN tier replaces D bonus")
            << 1 << true << true << 5.0 << 0.0 << 0.0 << QList<double>{0.5, 0.5, 0.5} << tiers << 15.0;
        // A start value of 5.0 reaches none of the tiers at 9, so the difficulty bonus stays. The
        // tier for the judges' average is found separately and still applies: 5.0 + 9.5 + 1.228 +
        // 0.2 = 15.928.
        QTest::newRow("no tier keeps D bonus") << 1 << true << true << 5.0 << 0.0 << 0.0 << QList<double>{0.5, 0.5, 0.5}
                                               << QList<double>{9, 9, 9, 9} << 15.928;
        // Both bonus switches are on, yet the total is only 9.5 + 0.1, which shows that the score
        // method is decided before the bonus rules are used.
        QTest::newRow("other methods take no bonus")
            << 3 << true << true << 0.0 << 0.1 << 0.0 << QList<double>{9.5, 9.5, 9.5} << tiers << 9.6;
    }

    void attemptTotal()
    {
        QFETCH(int, method);
        QFETCH(bool, dBonus);
        QFETCH(bool, jnBonus);
        QFETCH(double, start);
        QFETCH(double, stick);
        QFETCH(double, adj);
        QFETCH(QList<double>, marks);
        QFETCH(QList<double>, tiers);
        QFETCH(double, expected);
        BonusRules bonus;
        bonus.dBonus = dBonus;
        bonus.jnBonus = jnBonus;
        bonus.d = {4.0, 10.0, 0.0, 4.0, 6.0}; // Base, Factor, Curve, Min, Max
        // Tiers are numbered from 1. The loop gives D bonuses of 0.1 to 0.4, average thresholds ER
        // of 8.0, 8.5, 9.0 and 9.5, and E bonuses of 0.05 to 0.20. An average of 9.2 therefore
        // reaches tier 3 and earns 0.15, while 9.5 reaches tier 4 and earns 0.2.
        for (int m = 1; m <= 4; ++m) {
            bonus.jn.R[m] = tiers[m - 1];
            bonus.jn.D[m] = m / 10.0;
            bonus.jn.ER[m] = 7.5 + m / 2.0;
            bonus.jn.E[m] = m * 0.05;
        }
        QCOMPARE(
            sv::scoring::attemptTotal(attempt(start, marks, stick, adj), {::method(method), 3, false, 10.0}, bonus),
            expected);
    }

    void shownAttempt_data()
    {
        // The expected value is an apparatus number: nStar for the first attempt, 7 for the
        // second. asksTotals says whether the choice may request totals at all.
        QTest::addColumn<int>("nStar");
        QTest::addColumn<QString>("taMethod");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("asksTotals");
        QTest::newRow("B, second better") << 1 << "B" << 14.35 << 14.4 << 7 << true;
        // The second attempt has to be strictly better to replace the first.
        QTest::newRow("B, equal keeps first") << 1 << "B" << 14.35 << 14.35 << 1 << true;
        QTest::newRow("B, second worse") << 1 << "B" << 14.35 << 13.0 << 1 << true;
        QTest::newRow("A never switches") << 1 << "A" << 13.0 << 14.0 << 1 << false;
        QTest::newRow("no level row") << 1 << "" << 13.0 << 14.0 << 1 << false;
        // The second total is better and the method is "B", but apparatus 2 is not the two-score
        // apparatus 1, so the answer is simply 2 and no total is requested.
        QTest::newRow("not the two-score apparatus") << 2 << "B" << 13.0 << 14.0 << 2 << false;
    }

    void shownAttempt()
    {
        QFETCH(int, nStar);
        QFETCH(QString, taMethod);
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(int, expected);
        QFETCH(bool, asksTotals);
        // Records which totals the function requests. The comparison at the end pins down that
        // they are requested once each, first attempt first, and not at all when the method or
        // apparatus already decides.
        QList<int> asked;
        const int k = sv::scoring::shownAttempt(nStar, 1, taMethod, [&](int a) {
            asked << a;
            return a == 7 ? second : first;
        });
        QCOMPARE(k, expected);
        QCOMPARE(asked, asksTotals ? (QList<int>{nStar, 7}) : (QList<int>{}));
    }

    void scoredJudgeCount_data()
    {
        QTest::addColumn<int>("judges");
        QTest::addColumn<QList<double>>("marks");
        QTest::addColumn<int>("expected");
        // Of the first three columns one is empty, which leaves 2. The marks 9.3 and 9.4 belong to
        // columns beyond the meet's three judges.
        QTest::newRow("counts only the meet's judges") << 3 << QList<double>{9.0, 9.1, E, 9.3, 9.4} << 2;
        QTest::newRow("a zero mark is a mark") << 2 << QList<double>{0, E} << 1;
        QTest::newRow("meet without judges count") << -1 << QList<double>{9.0} << 0;
        // A meet may state more judges than there are mark columns. The count stops at seven,
        // which also keeps the loop inside the marks.
        QTest::newRow("held at seven columns") << 9 << QList<double>{1, 2, 3, 4, 5, 6, 7} << 7;
    }

    void scoredJudgeCount()
    {
        QFETCH(int, judges);
        QFETCH(QList<double>, marks);
        QFETCH(int, expected);
        QCOMPARE(ScoredJudgeCount(attempt(0, marks), {ScoreMethod::Method1, judges, false, 0}), expected);
    }

    void judgeCountry_data()
    {
        // A judge number j matches a seat with duty E or J followed by that number. The panel is
        // listed in the test below.
        QTest::addColumn<int>("j");
        QTest::addColumn<QString>("expected");
        QTest::newRow("E duty") << 1 << "USA";
        QTest::newRow("J duty") << 4 << "FRA";
        // Both E2 (CAN) and J2 (MEX) match judge 2; the one earlier in the panel is taken.
        QTest::newRow("first match in duty order wins") << 2 << "CAN";
        QTest::newRow("seat without a judge row") << 3 << "";
        QTest::newRow("no seat") << 6 << "";
        // The panel does hold a D5 with a country, so an implementation that compared only the
        // digit would return NZL.
        QTest::newRow("D panel is not judge 5") << 5 << "";
    }

    void judgeCountry()
    {
        QFETCH(int, j);
        QFETCH(QString, expected);
        // The order of the seats matters, since the first match wins. E3 has an empty country,
        // which must come back as blank text just like a number without any seat.
        const std::vector<JudgeSeat> panel{{"D1", "AUS"}, {"D5", "NZL"}, {"E1", "USA"}, {"E2", "CAN"},
                                           {"E3", ""},    {"J2", "MEX"}, {"J4", "FRA"}};
        QCOMPARE(JudgeCountry(panel, j), expected);
    }

    // --- The fill: names, place and rows (ScoreMethod 1) ---------------------------

    void fillMethod1Names_data()
    {
        // Each row combines the style of the meet, open scoring, the sanction organisation and the
        // name format, and states how the name, the place line, the value rows and the first
        // judge's column respond.
        QTest::addColumn<LayoutId>("layout");
        QTest::addColumn<bool>("international");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("sanctionOrg");
        QTest::addColumn<bool>("bonus");
        QTest::addColumn<int>("nameFormat");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("placeShown");   // -1: left as it is
        QTest::addColumn<QList<int>>("tops");  // lblA, lblB, lblAVal, lblAVal1, lblAVal2; -1: left
        QTest::addColumn<int>("captionShown"); // judge 1 caption
        QTest::addColumn<int>("countryShown"); // judge 1 country

        using L = LayoutId;
        // Alt at design size: captions 488, values 570, 592, 664; name bottom 184 + 164 = 348.
        const QList<int> altRows{488, 488, 570, 592, 664};
        // Open scoring outside the international style hides the place line and moves the block up
        // until its captions start at the name's bottom edge: 488 - 348 = 140. The same shift
        // applies to the other rows, such as 570 to 430 and 664 to 524, so their spacing is kept.
        const QList<int> altMoved{348, 348, 430, 452, 524}; // up by 140
        const QList<int> untouched{-1, -1, -1, -1, -1};
        QTest::newRow("closed, not international")
            << L::PlasmaDisplayAlt << false << false << "USAG" << false << 0 << "123 - Ana Lindqvist"
            << "ABC Gym" << 1 << altRows << 0 << 0;
        QTest::newRow("open, not international")
            << L::PlasmaDisplayAlt << false << true << "USAG" << false << 0 << "123 - Ana Lindqvist"
            << "ABC Gym" << 0 << altMoved << 1 << 0;
        QTest::newRow("SO: no number") << L::PlasmaDisplayAlt << false << false << "SO" << false << 0 << "Ana Lindqvist"
                                       << "ABC Gym" << 1 << altRows << 0 << 0;
        QTest::newRow("name format Last, First")
            << L::PlasmaDisplayAlt << false << false << "USAG" << false << 1 << "123 - Lindqvist, Ana"
            << "ABC Gym" << 1 << altRows << 0 << 0;
        QTest::newRow("international, closed")
            << L::PlasmaDisplayAlt << true << false << "FIG" << false << 0 << "123 - Ana Lindqvist"
            << "SWE" << 1 << altRows << 0 << 0;
        // International style with open scoring drops the number, puts the last name in capitals
        // and shows judge countries. The place line stays where it is, so nothing says whether to
        // show it and no row is moved.
        QTest::newRow("international, open")
            << L::PlasmaDisplay << true << true << "FIG" << false << 0 << "Ana LINDQVIST"
            << "SWE" << -1 << untouched << 1 << 1;
        // Bonus saved tops: values at 585.
        QTest::newRow("bonus meet, open")
            << L::PlasmaDisplayBonus << false << true << "USAG" << true << 0 << "123 - Ana Lindqvist"
            << "ABC Gym" << 0 << QList<int>{348, 348, 445, 452, 524} << 1 << 0;
        // The place is hidden as on the wide layouts, but the value rows get no new position.
        QTest::newRow("4:3 keeps its rows")
            << L::Plasma43 << false << true << "USAG" << false << 0 << "123 - Ana Lindqvist"
            << "ABC Gym" << 0 << untouched << 1 << 0;
        // Name format 3 leaves only the last name, still in capitals.
        QTest::newRow("4:3 international open") << L::Plasma43 << true << true << "FIG" << false << 3 << "LINDQVIST"
                                                << "SWE" << -1 << untouched << 1 << 1;
    }

    void fillMethod1Names()
    {
        QFETCH(LayoutId, layout);
        QFETCH(bool, international);
        QFETCH(bool, open);
        QFETCH(QString, sanctionOrg);
        QFETCH(bool, bonus);
        QFETCH(int, nameFormat);
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(int, placeShown);
        QFETCH(QList<int>, tops);
        QFETCH(int, captionShown);
        QFETCH(int, countryShown);

        MeetValues meet = method1Meet();
        meet.internationalStyle = international;
        meet.sanctionOrg = sanctionOrg;
        meet.usesDBonus = bonus;
        PanelSettings settings;
        settings.openScoring = open;
        settings.nameFormat = nameFormat;
        // The fill uses the layout's design size, so the expected tops can be compared without
        // scaling.
        const PanelFill f = fillScorePanel(inputs(layout, meet, settings));

        QCOMPARE(textOf(f, "lblName"), name);
        QCOMPARE(textOf(f, "lblCountry"), place);
        QCOMPARE(shown(f, "lblCountry"), placeShown);
        QCOMPARE(textOf(f, "lblNumber"), QStringLiteral("123"));
        const QList<int> got{topOf(f, "lblA"), topOf(f, "lblB"), topOf(f, "lblAVal"), topOf(f, "lblAVal1"),
                             topOf(f, "lblAVal2")};
        QCOMPARE(got, tops);
        // A first top of -1 means that this row expects no movement, and there is then nothing
        // further to compare.
        if (tops[0] >= 0) {
            // The whole block moves: every caption with lblA, every value row with its D label.
            QCOMPARE(topOf(f, "lblAdj"), tops[0]);
            QCOMPARE(topOf(f, "lblStickVal"), tops[2]);
            QCOMPARE(topOf(f, "lblBVal1"), tops[3]);
        }
        // Caption and value of a judge become visible with open scoring, the country only if the
        // style is international too.
        QCOMPARE(shown(f, "lblB1"), captionShown);
        QCOMPARE(shown(f, "lblB1Val"), captionShown);
        QCOMPARE(shown(f, "lblB1Cntry"), countryShown);
        // The country text is written even while its label is hidden, so showing it later needs no
        // new text. USA and CAN come from seats E1 and E2; the D1 seat at the head of the panel is
        // passed over.
        QCOMPARE(textOf(f, "lblB1Cntry"), QStringLiteral("USA"));
        QCOMPARE(textOf(f, "lblB2Cntry"), QStringLiteral("CAN"));
    }

    // A name wider than its label loses trailing characters until it fits,
    // measured in the font drawn at the panel's size.
    void fillNameShortened_data()
    {
        // The font and the label both scale with the client, but not necessarily to the same whole
        // pixels, so the number of characters that fit is checked at each size and not assumed
        // equal.
        QTest::addColumn<QSize>("client");
        QTest::newRow("design size") << QSize(1280, 768);
        QTest::newRow("1080p") << QSize(1920, 1080);
        QTest::newRow("4K") << QSize(3840, 2160);
    }

    void fillNameShortened()
    {
        QFETCH(QSize, client);
        PanelFillInputs in = inputs(LayoutId::PlasmaDisplayAlt, method1Meet(), {}, client);
        in.gymnast.lastName = QStringLiteral("Lindqvist-Oberhausen-Wolkenstein-Trauttmansdorff");
        const QString full = QStringLiteral("123 - Ana ") + in.gymnast.lastName;
        const PanelFill f = fillScorePanel(in);
        // Needed because checkFittedName also accepts an unshortened name; without this line the
        // test could pass without any cutting taking place.
        QVERIFY(textOf(f, "lblName").size() < full.size());
        checkFittedName(f, client, full);
    }

    // --- The fill: values ----------------------------------------------------------

    void fillSingleValues()
    {
        // One attempt on apparatus 2 in a closed meet. The texts come from the stored columns of
        // competitor(), each with its own number of decimals.
        const PanelFill f = fillScorePanel(inputs(LayoutId::PlasmaDisplayAlt, method1Meet()));
        QCOMPARE(textOf(f, "lblEvent"), QStringLiteral("UB"));
        QCOMPARE(textOf(f, "lblScore"), QStringLiteral("13.500"));
        QCOMPARE(textOf(f, "lblAVal"), QStringLiteral("5.2"));
        QCOMPARE(textOf(f, "lblBVal"), QStringLiteral("8.600"));
        QCOMPARE(textOf(f, "lblStickVal"), QString()); // empty column
        QCOMPARE(textOf(f, "lblAdjVal"), QStringLiteral("-0.3"));
        // Each value has three labels: the plain one for a single attempt and those ending in 1
        // and 2 for a pair. Both sets have to be addressed every time, or a label from an earlier
        // vault would remain on the panel.
        for (const char *part : {"lblAVal", "lblBVal", "lblStickVal", "lblAdjVal"}) {
            const QString p = QLatin1String(part);
            QCOMPARE(shown(f, p), 1);
            QCOMPARE(shown(f, p + "1"), 0);
            QCOMPARE(shown(f, p + "2"), 0);
        }
        // The Alt layout has no bonus labels: nothing written for them.
        QVERIFY(!f.find(QStringLiteral("lblDBonusVal")));

        // Ten minus the deductions 0.6, 0.5 and 0.7. The values are written although scoring is
        // closed; only visibility depends on that setting.
        const QStringList values{"9.40", "9.50", "9.30"};
        for (int j = 1; j <= 6; ++j) {
            QCOMPARE(shown(f, judgeValue2Name(j)), 0);
            QCOMPARE(textOf(f, judgeValueName(j)), j <= 3 ? values[j - 1] : QString());
            // Columns without a mark are hidden and also blanked, so no value of the previous
            // competitor can reappear. Column 4 belongs to this group even though the meet has
            // four judges.
            if (j > 3) {
                QCOMPARE(shown(f, judgeCaptionName(j)), 0);
                QCOMPARE(shown(f, judgeValueName(j)), 0);
                QCOMPARE(textOf(f, judgeValue2Name(j)), QString());
                QCOMPARE(textOf(f, judgeCountryName(j)), QString());
                QCOMPARE(shown(f, judgeCountryName(j)), 0);
            }
        }
        // Three judges: thirds of 1280 from 0; columns 4 to 6 keep their place.
        QCOMPARE(f.judgeCount, 3);
        for (int j = 1; j <= 3; ++j)
            for (const QString &name :
                 {judgeCaptionName(j), judgeValueName(j), judgeValue2Name(j), judgeCountryName(j)}) {
                // The width is a whole number, 1280 / 3 cut to 426, and the left edges are
                // multiples of it: 0, 426 and 852. A judge's four labels share one column.
                QCOMPARE(f.find(name)->left, std::optional<int>((j - 1) * 426));
                QCOMPARE(f.find(name)->width, std::optional<int>(426));
            }
        QVERIFY(!f.find(judgeCaptionName(4))->left);
    }

    void fillBonusValues()
    {
        MeetValues meet = method1Meet();
        // The JN bonus alone is enough to bring up the bonus labels; usesDBonus stays off here.
        // The values shown are the stored dbonus and ebonus, with three decimals and one decimal.
        meet.usesJNBonus = true;
        const PanelFill f = fillScorePanel(inputs(LayoutId::PlasmaDisplayBonus, meet));
        QCOMPARE(textOf(f, "lblDBonusVal"), QStringLiteral("0.123"));
        QCOMPARE(textOf(f, "lblEBonusVal"), QStringLiteral("0.2"));
        for (const char *part : {"lblDBonusVal", "lblEBonusVal"}) {
            const QString p = QLatin1String(part);
            QCOMPARE(shown(f, p), 1);
            QCOMPARE(shown(f, p + "1"), 0);
            QCOMPARE(shown(f, p + "2"), 0);
        }
        // The 4:3 layout has neither stick nor bonus labels.
        const PanelFill small = fillScorePanel(inputs(LayoutId::Plasma43, meet));
        // A label that the layout lacks must not get an update at all, so the check is for a
        // missing entry, not for a hidden one.
        for (const char *name : {"lblStickVal", "lblDBonusVal", "lblEBonusVal1", "lblEvent"})
            QVERIFY2(!small.find(QLatin1String(name)), name);
        QCOMPARE(textOf(small, "lblAVal"), QStringLiteral("5.2"));
    }

    // Vault with "A" and marks for both attempts: pairs side by side.
    void fillBothAttempts()
    {
        // The level method "A" from inputs() combined with marks in both attempts selects the
        // paired display. The first setting turns open scoring on, so the judges' pairs are
        // visible.
        PanelFillInputs in = inputs(LayoutId::PlasmaDisplayAlt, method1Meet(), PanelSettings{true, false, 0, 0});
        AttemptValues first = attempt(5.0, {0.5, 0.6}, 0.1);
        first.bscore = 9.1;
        AttemptValues second = attempt(4.8, {0.6, 0.4}, std::nullopt, -0.1);
        second.bscore = 9.2;
        makeVault(in, first, second);
        const PanelFill f = fillScorePanel(in);

        // The score is the stored final of apparatus 1, set by makeVault. It is not an average or
        // sum of the two attempts shown beside it.
        QCOMPARE(textOf(f, "lblScore"), QStringLiteral("14.050")); // E<n*>Final still
        QCOMPARE(textOf(f, "lblAVal1"), QStringLiteral("5.0"));
        QCOMPARE(textOf(f, "lblAVal2"), QStringLiteral("4.8"));
        QCOMPARE(textOf(f, "lblBVal1"), QStringLiteral("9.100"));
        QCOMPARE(textOf(f, "lblBVal2"), QStringLiteral("9.200"));
        QCOMPARE(textOf(f, "lblStickVal1"), QStringLiteral("0.1"));
        // Each attempt supplies its own half of a pair: the stick is empty in the second and adj
        // in the first, and the empty half is blank while its label stays visible.
        QCOMPARE(textOf(f, "lblStickVal2"), QString());
        QCOMPARE(textOf(f, "lblAdjVal1"), QString());
        QCOMPARE(textOf(f, "lblAdjVal2"), QStringLiteral("-0.1"));
        for (const char *part : {"lblAVal", "lblBVal", "lblStickVal", "lblAdjVal"}) {
            const QString p = QLatin1String(part);
            QCOMPARE(shown(f, p), 0);
            QCOMPARE(shown(f, p + "1"), 1);
            QCOMPARE(shown(f, p + "2"), 1);
        }
        // One label holds both values of a judge, first attempt before the slash: 10 - 0.5 and 10
        // - 0.6 for judge 1. The single-value label is hidden in exchange.
        QCOMPARE(textOf(f, "lblB1Val2"), QStringLiteral("9.50/9.40"));
        QCOMPARE(textOf(f, "lblB2Val2"), QStringLiteral("9.40/9.60"));
        QCOMPARE(shown(f, "lblB1Val2"), 1); // open scoring
        QCOMPARE(shown(f, "lblB1Val"), 0);
        QCOMPARE(shown(f, "lblB3"), 0);
        QCOMPARE(f.judgeCount, 2);
        // Two columns of 1280 / 2, so judge 2 starts at 640.
        QCOMPARE(f.find(QStringLiteral("lblB2Val2"))->left, std::optional<int>(640));
    }

    // Which attempt a vault shows, with the level's method and the totals.
    void fillVaultChoice_data()
    {
        // The second attempt's stick decides the comparison. With 0.0 both totals are 14.5; with
        // 0.1 the second reaches 14.6. The start values 5.0 and 4.8 then reveal which attempt is
        // on the panel.
        QTest::addColumn<QString>("taMethod");
        QTest::addColumn<bool>("levelRow");
        QTest::addColumn<double>("secondStick");
        QTest::addColumn<bool>("secondMarks");
        QTest::addColumn<QString>("dValue"); // lblAVal
        QTest::addColumn<QString>("judge1"); // lblB1Val
        QTest::addColumn<bool>("pairs");

        // First: 5.0 + 9.5 = 14.5. Second: 4.8 + 9.7 = 14.5, plus its stick.
        QTest::newRow("A without a second mark: first, single") << "A" << true << 0.0 << false << "5.0"
                                                                << "9.50" << false;
        // In the paired display the single labels are hidden but get no text, hence "<unset>" for
        // both values.
        QTest::newRow("A with marks: pairs") << "A" << true << 0.0 << true << "<unset>"
                                             << "<unset>" << true;
        QTest::newRow("B, equal totals keep the first") << "B" << true << 0.0 << true << "5.0"
                                                        << "9.50" << false;
        QTest::newRow("B, better second") << "B" << true << 0.1 << true << "4.8"
                                          << "9.70" << false;
        // The second attempt is better here, yet without a level row no method is known and the
        // first one stays.
        QTest::newRow("no level row: first") << "" << false << 0.1 << true << "5.0"
                                             << "9.50" << false;
    }

    void fillVaultChoice()
    {
        QFETCH(QString, taMethod);
        QFETCH(bool, levelRow);
        QFETCH(double, secondStick);
        QFETCH(bool, secondMarks);
        QFETCH(QString, dValue);
        QFETCH(QString, judge1);
        QFETCH(bool, pairs);

        PanelFillInputs in = inputs(LayoutId::PlasmaDisplayAlt, method1Meet());
        // Without second marks the attempt still has a start value and a stick. Neither counts as
        // a mark, so method "A" falls back to the single display.
        makeVault(in, attempt(5.0, {0.5, 0.5}),
                  attempt(4.8, secondMarks ? QList<double>{0.3, 0.3} : QList<double>{}, secondStick));
        in.level = levelRow ? LevelRow{taMethod, true, false} : LevelRow{};
        in.meet.usesDBonus = true; // the lookups are made; Min 9 keeps the bonus at 0
        QList<QString> asked;
        // Records the arguments of each request. The parameters returned follow the order Base,
        // Factor, Curve, Min, Max; start values of 5.0 and 4.8 lie below the Min of 9.
        in.lookups.dBonus = [&](int eventId, const QString &level, int n) {
            asked << QStringLiteral("%1 %2 %3").arg(eventId).arg(level).arg(n);
            return sv::scoring::DBonusParams{4.0, 10.0, 0.0, 9.0, 10.0};
        };
        // Changes only the layout. The client size and saved row tops remain those that inputs()
        // took for the Alt layout, which is enough because this test looks at texts and
        // visibility, not positions.
        in.layout = LayoutId::PlasmaDisplayBonus;
        const PanelFill f = fillScorePanel(in);

        QCOMPARE(textOf(f, "lblAVal"), dValue);
        QCOMPARE(textOf(f, "lblB1Val"), judge1);
        QCOMPARE(shown(f, "lblAVal1"), pairs ? 1 : 0);
        // Both totals use the competitor's event group and level, apparatus n*.
        if (taMethod == QLatin1String("B"))
            QCOMPARE(asked, (QList<QString>{"3 L10 1", "3 L10 1"}));
        else
            QVERIFY(asked.isEmpty());
    }

    // --- The fill: other score methods ---------------------------------------------

    void fillOtherMethods_data()
    {
        // These meets use their own layouts, with the name on two lines and a gym label. Open
        // scoring needs the room, so the name is joined on one line and the number and gym move
        // up.
        QTest::addColumn<LayoutId>("layout");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("method2");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("name2");
        QTest::addColumn<int>("name2Shown");
        QTest::addColumn<int>("numberTop");
        QTest::addColumn<QString>("judge1");

        using L = LayoutId;
        // Marks 9.4 (other methods: the mark) or deduction 0.6 from 10.0 (method 2).
        QTest::newRow("two lines") << L::PlasmaDisplayJO << QSize(1280, 768) << false << false << "Ana"
                                   << "Lindqvist" << 1 << 552 << "9.40";
        QTest::newRow("open: one line, number moves up")
            << L::PlasmaDisplayJO << QSize(1280, 768) << false << true << "Ana Lindqvist"
            << "" << 0 << 368 << "9.40";
        // 552 x 1080 / 768 = 776.25, rounded to 776. The judge value is 10.0 - 0.6, since method 2
        // subtracts from the start value.
        QTest::newRow("method 2 judge value") << L::PlasmaDisplayJO << QSize(1920, 1080) << true << false << "Ana"
                                              << "Lindqvist" << 1 << 776 << "9.40";
        // 368 x 4/3 = 490.67; 552 x 4/3 = 736.
        QTest::newRow("4:3 on 1280x1024, open")
            << L::Plasma43JO << QSize(1280, 1024) << false << true << "Ana Lindqvist"
            << "" << 0 << 491 << "9.40";
        QTest::newRow("4:3 on 1280x1024") << L::Plasma43JO << QSize(1280, 1024) << false << false << "Ana"
                                          << "Lindqvist" << 1 << 736 << "9.40";
    }

    void fillOtherMethods()
    {
        QFETCH(LayoutId, layout);
        QFETCH(QSize, client);
        QFETCH(bool, method2);
        QFETCH(bool, open);
        QFETCH(QString, name1);
        QFETCH(QString, name2);
        QFETCH(int, name2Shown);
        QFETCH(int, numberTop);
        QFETCH(QString, judge1);

        // scoreMethod1 is left unset, which selects the fill for the other methods; the method2
        // flag then only changes how a mark becomes a judge value.
        MeetValues meet;
        meet.scoreMethod2 = method2;
        meet.numJudges = 2;
        PanelFillInputs in = inputs(layout, meet, PanelSettings{open, false, 0, 0}, client);
        // Both variants are chosen to show the same values: 10.0 - 0.6 and 10.0 - 0.15 under
        // method 2, or the marks 9.4 and 9.85 themselves. One set of checks can then serve every
        // row.
        in.gymnast.attempt(2) = method2 ? attempt(10.0, {0.6, 0.15}) : attempt(0, {9.4, 9.85});
        in.gymnast.attempt(2).final = 9.625;
        const PanelFill f = fillScorePanel(in);

        QCOMPARE(textOf(f, "lblName1"), name1);
        QCOMPARE(textOf(f, "lblName2"), name2);
        QCOMPARE(shown(f, "lblName2"), name2Shown);
        // Number and gym sit on the same line, so they have to move together.
        QCOMPARE(topOf(f, "lblNumber"), numberTop);
        QCOMPARE(topOf(f, "lblGym"), numberTop);
        QCOMPARE(textOf(f, "lblGym"), QStringLiteral("ABC Gym"));
        QCOMPARE(textOf(f, "lblNumber"), QStringLiteral("123"));
        QCOMPARE(textOf(f, "lblScore"), QStringLiteral("9.625"));
        QCOMPARE(textOf(f, "lblB1Val"), judge1);
        QCOMPARE(textOf(f, "lblB2Val"), QStringLiteral("9.85"));
        QCOMPARE(shown(f, "lblB1"), int(open));
        QCOMPARE(f.judgeCount, 2);
        QVERIFY(!f.find(QStringLiteral("lblName"))); // ScoreMethod 1 roles skipped
        QCOMPARE(hAlign(f, "lblNumber"), -1);        // centred only in ScoreMethod 1 meets
    }

    // --- The fill: failures and pictures -------------------------------------------

    void fillMissingRow_data()
    {
        // Covers both families of layouts with open scoring on and off, because each takes its own
        // path for names and judge columns.
        QTest::addColumn<LayoutId>("layout");
        QTest::addColumn<bool>("method1");
        QTest::addColumn<bool>("open");
        QTest::newRow("method 1") << LayoutId::PlasmaDisplayAlt << true << false;
        QTest::newRow("method 1, open") << LayoutId::PlasmaDisplayAlt << true << true;
        QTest::newRow("other method") << LayoutId::PlasmaDisplayJO << false << false;
        QTest::newRow("other method, open") << LayoutId::Plasma43JO << false << true;
    }

    void fillMissingRow()
    {
        QFETCH(LayoutId, layout);
        QFETCH(bool, method1);
        QFETCH(bool, open);
        MeetValues meet = method1 ? method1Meet() : MeetValues{};
        PanelFillInputs in = inputs(layout, meet, PanelSettings{open, false, 0, 0});
        // The rows come from the feed's own readers given no record, so the test covers the values
        // they supply for an absent competitor along with the fill.
        in.gymnast = sv::feed::readGymnastRow(nullptr);
        in.level = sv::feed::readLevelRow(nullptr);
        const PanelFill f = fillScorePanel(in);

        // Numbers of an absent competitor read as zero, but the texts are blank. In particular the
        // name must not keep a leftover " - " from the number prefix.
        QCOMPARE(textOf(f, "lblScore"), QStringLiteral("0.000"));
        QCOMPARE(textOf(f, "lblNumber"), QString());
        // The two families have different name and place labels, so only those in the current
        // layout are checked.
        for (const char *name : {"lblName", "lblName1", "lblName2", "lblCountry", "lblGym"})
            if (layoutTable(layout).has(QLatin1String(name)))
                QCOMPARE(textOf(f, QLatin1String(name)), QString());
        if (method1) {
            QCOMPARE(textOf(f, "lblAVal"), QStringLiteral("0.0"));
            QCOMPARE(textOf(f, "lblBVal"), QStringLiteral("0.000"));
        }
        // No judge with a mark: all six columns hidden, none arranged.
        QCOMPARE(f.judgeCount, 0);
        // With open scoring on, columns without marks still have to stay hidden, and a judge count
        // of 0 must not lead to any column being positioned.
        for (int j = 1; j <= 6; ++j) {
            QCOMPARE(shown(f, judgeCaptionName(j)), 0);
            QCOMPARE(shown(f, judgeValueName(j)), 0);
            QVERIFY(!f.find(judgeValueName(j))->left);
        }
    }

    void fillIcon_data()
    {
        // A picture is wanted if the setting is on or the meet is international. It replaces the
        // event text only when one is stored; otherwise the text remains.
        QTest::addColumn<bool>("international");
        QTest::addColumn<bool>("useIcon");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<quint32>("background2");
        QTest::addColumn<int>("iconShown");
        QTest::addColumn<int>("eventShown");
        QTest::addColumn<QColor>("pixel"); // the icon's pixel as loaded

        const QColor stored(10, 20, 30);
        // Each channel is 255 minus the stored one: 10, 20, 30 becomes 245, 235, 225. The white
        // background keeps the picture as stored, while black and lime invert it.
        const QColor inverted(245, 235, 225);
        QTest::newRow("setting on, black background") << false << true << true << quint32(0) << 1 << 0 << inverted;
        QTest::newRow("international, white background")
            << true << false << true << quint32(0xFFFFFF) << 1 << 0 << stored;
        QTest::newRow("international, lime background")
            << true << false << true << quint32(0x00FF00) << 1 << 0 << inverted;
        // The invalid QColor stands for "no picture expected" and is tested with isValid() below.
        QTest::newRow("no picture stored") << true << true << false << quint32(0) << 0 << 1 << QColor();
        QTest::newRow("icons not wanted") << false << false << true << quint32(0) << 0 << 1 << QColor();
    }

    void fillIcon()
    {
        QFETCH(bool, international);
        QFETCH(bool, useIcon);
        QFETCH(bool, hasIcon);
        QFETCH(quint32, background2);
        QFETCH(int, iconShown);
        QFETCH(int, eventShown);
        QFETCH(QColor, pixel);

        MeetValues meet = method1Meet();
        meet.internationalStyle = international;
        PanelFillInputs in = inputs(LayoutId::PlasmaDisplayAlt, meet, PanelSettings{false, useIcon, background2, 0});
        if (hasIcon) {
            // One uniform colour is enough to tell a stored picture from an inverted one.
            QImage icon(2, 2, QImage::Format_ARGB32);
            icon.fill(QColor(10, 20, 30));
            in.eventIcon = icon;
        }
        const PanelFill f = fillScorePanel(in);
        QCOMPARE(shown(f, "imgEventIcon"), iconShown);
        QCOMPARE(shown(f, "lblEvent"), eventShown);
        QCOMPARE(f.icon.has_value(), pixel.isValid());
        // Reads the corner opposite the origin, so the inversion has to reach past the first pixel
        // and the first row.
        if (f.icon)
            QCOMPARE(f.icon->pixelColor(1, 1), pixel);
    }

    void fillAlignments_data()
    {
        // Lists labels that the fill must centre and labels whose alignment it must leave to the
        // layout. They are samples from each group, not a full list.
        QTest::addColumn<LayoutId>("layout");
        QTest::addColumn<bool>("method1");
        QTest::addColumn<bool>("bonus");
        QTest::addColumn<QStringList>("centred");
        QTest::addColumn<QStringList>("untouched");

        // The judge columns are centred under every method.
        const QStringList always{"lblB1", "lblB6Val", "lblB3Val2"};
        const QStringList method1{"lblAVal1", "lblBVal2", "lblStickVal1", "lblAdjVal2", "lblNumber", "lblB2Cntry"};
        // The stick caption and its single value are left alone although their neighbours are
        // centred; of the stick labels, only the paired ones are written.
        QTest::newRow("method 1") << LayoutId::PlasmaDisplayAlt << true << false
                                  << always + method1 + QStringList{"lblA", "lblB", "lblAdj", "lblAVal", "lblAdjVal"}
                                  << QStringList{"lblStick", "lblStickVal", "lblName"};
        // On the bonus layout the captions and single values keep their own alignment. Of the
        // bonus values only the paired E bonus is centred, not the D bonus.
        QTest::newRow("method 1 with bonus") << LayoutId::PlasmaDisplayBonus << true << true
                                             << always + method1 + QStringList{"lblEBonusVal1", "lblEBonusVal2"}
                                             << QStringList{"lblA", "lblAVal", "lblDBonusVal1", "lblEBonusVal"};
        QTest::newRow("other methods") << LayoutId::PlasmaDisplayJO << false << false << always
                                       << QStringList{"lblNumber", "lblGym"};
    }

    void fillAlignments()
    {
        QFETCH(LayoutId, layout);
        QFETCH(bool, method1);
        QFETCH(bool, bonus);
        QFETCH(QStringList, centred);
        QFETCH(QStringList, untouched);
        MeetValues meet = method1 ? method1Meet() : MeetValues{};
        meet.usesDBonus = bonus;
        const PanelFill f = fillScorePanel(inputs(layout, meet));
        // The score is right-aligned in each of the three layouts used.
        QCOMPARE(hAlign(f, "lblScore"), int(Qt::AlignRight));
        for (const QString &name : centred)
            QVERIFY2(hAlign(f, name) == int(Qt::AlignHCenter), qPrintable(name));
        for (const QString &name : untouched)
            QVERIFY2(hAlign(f, name) == -1, qPrintable(name));
    }

    // --- "Show Event Test" -----------------------------------------------------------

    void testPattern_data()
    {
        // The pattern shows fixed sample values, but it has to obey the same layout, style and
        // open-scoring rules as a real fill, so the rows vary those.
        QTest::addColumn<LayoutId>("layout");
        QTest::addColumn<bool>("method1");
        QTest::addColumn<bool>("international");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("bonus");
        QTest::addColumn<QString>("sanctionOrg");
        QTest::addColumn<QString>("name");  // lblName or lblName1
        QTest::addColumn<QString>("place"); // lblCountry or lblGym
        QTest::addColumn<QString>("score");
        QTest::addColumn<QStringList>("judges");
        QTest::addColumn<int>("countryShown");

        using L = LayoutId;
        QTest::newRow("method 1") << L::PlasmaDisplayAlt << true << false << false << false << "USAG"
                                  << "1234 - Talise Voncrest"
                                  << "ABC Gymnastics"
                                  << "16.000" << QStringList{"9.40", "9.40"} << 0;
        QTest::newRow("method 1, international open") << L::PlasmaDisplay << true << true << true << false << "FIG"
                                                      << "Talise VONCREST"
                                                      << "USA"
                                                      << "16.000" << QStringList{"9.40", "9.40"} << 1;
        // Differs from fillScorePanel, where "SO" removes the number from the name; the pattern
        // keeps it.
        QTest::newRow("method 1, SO still numbered") << L::PlasmaDisplayAlt << true << false << true << false << "SO"
                                                     << "1234 - Talise Voncrest"
                                                     << "ABC Gymnastics"
                                                     << "16.000" << QStringList{"9.40", "9.40"} << 0;
        QTest::newRow("method 1 with bonus") << L::PlasmaDisplayBonus << true << true << false << true << "FIG"
                                             << "1234 - Talise Voncrest"
                                             << "USA"
                                             << "16.423" << QStringList{"9.40", "9.40"} << 0;
        // The country column is -1 here because the pattern writes nothing about judge countries
        // outside method 1.
        QTest::newRow("other methods") << L::PlasmaDisplayJO << false << false << false << false << "USAG"
                                       << "Talise"
                                       << "ABC Gymnastics"
                                       << "9.875" << QStringList{"9.90", "9.85"} << -1;
        QTest::newRow("other methods, open") << L::Plasma43JO << false << false << true << false << "USAG"
                                             << "Talise Voncrest"
                                             << "ABC Gymnastics"
                                             << "9.875" << QStringList{"9.90", "9.85"} << -1;
    }

    void testPattern()
    {
        QFETCH(LayoutId, layout);
        QFETCH(bool, method1);
        QFETCH(bool, international);
        QFETCH(bool, open);
        QFETCH(bool, bonus);
        QFETCH(QString, sanctionOrg);
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(QString, score);
        QFETCH(QStringList, judges);
        QFETCH(int, countryShown);

        // Needs no competitor, judge panel or lookups: the layout, size, row tops, meet and
        // settings are enough to draw the pattern.
        TestPatternInputs in;
        in.layout = layout;
        in.clientSize = layoutTable(layout).designSize;
        in.rowTops = captureSavedRowTops(in.clientSize);
        in.meet.scoreMethod1 = method1;
        in.meet.internationalStyle = international;
        in.meet.usesDBonus = bonus;
        in.meet.sanctionOrg = sanctionOrg;
        in.settings.openScoring = open;
        const PanelFill f = fillTestPattern(in);

        // The sample name is wider than the wide layouts' name label at
        // 133 px, so there it shows shortened.
        if (method1)
            checkFittedName(f, in.clientSize, name);
        else
            QCOMPARE(textOf(f, "lblName1"), name);
        QCOMPARE(textOf(f, method1 ? "lblCountry" : "lblGym"), place);
        QCOMPARE(textOf(f, "lblScore"), score);
        QCOMPARE(textOf(f, "lblNumber"), QStringLiteral("1234"));
        // The 4:3 layouts need not have an event label, so its text is checked only where the
        // label exists.
        if (layoutTable(layout).has(QStringLiteral("lblEvent")))
            QCOMPARE(textOf(f, "lblEvent"), QStringLiteral("UB"));
        if (method1) {
            // The sample values are not derived from one another: 9.700 appears here beside two
            // judges at 9.40.
            QCOMPARE(textOf(f, "lblAVal"), QStringLiteral("6.5"));
            QCOMPARE(textOf(f, "lblBVal"), QStringLiteral("9.700"));
            QCOMPARE(shown(f, "lblAVal"), 1);
            QCOMPARE(shown(f, "lblAVal1"), 0);
            if (layoutTable(layout).has(QStringLiteral("lblStickVal"))) {
                QCOMPARE(textOf(f, "lblStickVal"), QStringLiteral("0.1"));
                QCOMPARE(textOf(f, "lblAdjVal"), QStringLiteral("-0.3"));
            }
        } else {
            // With open scoring the whole name is on the first line, so the second has to be
            // blanked as well as hidden.
            QCOMPARE(textOf(f, "lblName2"), open ? QString() : QStringLiteral("Voncrest"));
            QCOMPARE(shown(f, "lblName2"), int(!open));
        }
        if (bonus) {
            QCOMPARE(textOf(f, "lblDBonusVal"), QStringLiteral("0.123"));
            QCOMPARE(textOf(f, "lblEBonusVal"), QStringLiteral("0.2"));
            QCOMPARE(shown(f, "lblEBonusVal2"), 0);
        }
        // The pattern has two judges. Their values are written regardless of open scoring, while
        // captions follow that setting. Columns 3 to 6 are blanked and hidden, and their countries
        // are hidden under method 1 only.
        for (int j = 1; j <= 6; ++j) {
            QCOMPARE(shown(f, judgeValue2Name(j)), 0);
            QCOMPARE(textOf(f, judgeValueName(j)), j <= 2 ? judges[j - 1] : QString());
            QCOMPARE(shown(f, judgeCaptionName(j)), j <= 2 ? int(open) : 0);
            QCOMPARE(shown(f, judgeCountryName(j)), j <= 2 ? countryShown : (method1 ? 0 : -1));
        }
        QCOMPARE(f.judgeCount, 2);
        QCOMPARE(f.find(judgeValueName(2))->left, std::optional<int>(layoutTable(layout).designSize.width() / 2));
    }
};

// Creates the application object before the tests run, which fonts and text measuring depend on.
// The include that follows is needed because a Q_OBJECT class declared in a .cpp file has its
// generated meta-object code compiled as part of that same file.
QTEST_MAIN(TestPanelContent)
#include "tst_panelcontent.moc"
