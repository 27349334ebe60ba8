/*
 * Checks the rules behind a settings dialog without opening it: how a typed score is read, how the
 * colour ranges of six events must fall, what restoring and copying those tables does, and which
 * colours the presets and the X11 list hold. The score and range tests are table-driven, and the
 * tests share no state: those on colour tables build their own. Events and ranges are named from
 * 1, while the arrays behind them count from 0.
 */
#include "settings/Contrast.h"
#include "settings/SetupRules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using sv::BgrColor;
using sv::ColorModeTable;
using sv::ColorModeTables;

// QTest finds these slots through the meta-object and runs them in the order declared. A slot
// ending in _data is not a test itself: it fills the rows, and the slot of the same name is then
// called once per row.
class TestSetupRules : public QObject
{
    Q_OBJECT

private slots:
    void scoreField_data();
    void scoreField();
    void rangeOrder_data();
    void rangeOrder();
    void restoreDefaultsResetsEveryEvent();
    void copies();
    void presetsOnTheirTabs();
    void highContrastPresetsReadFromAfar();
    void x11ColoursInListOrder();
};

// The third column serves two purposes: scoreField compares it with the field's text or with the
// message, depending on accepted. The value of a rejected row is filler and is not compared.
void TestSetupRules::scoreField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown"); // the field's text, or the message
    QTest::addColumn<double>("value");

    const QString unable = u"Unable to determine score!"_s;
    const QString tooHigh = u"Scores greater than 99.999 are not allowed!"_s;
    // Without a point the size of the number places the point.
    QTest::newRow("9") << u"9"_s << true << u"9.000"_s << 9.0;
    // Up to 9 the number stands, up to 99 it is divided by 10, up to 999 by 100 and up to 99999 by
    // 1000: 95 and 950 both give 9.5, and 14800 gives 14.8.
    QTest::newRow("95") << u"95"_s << true << u"9.500"_s << 9.5;
    QTest::newRow("148 is 1.480") << u"148"_s << true << u"1.480"_s << 1.48;
    QTest::newRow("950") << u"950"_s << true << u"9.500"_s << 9.5;
    QTest::newRow("9500") << u"9500"_s << true << u"9.500"_s << 9.5;
    QTest::newRow("14800") << u"14800"_s << true << u"14.800"_s << 14.8;
    QTest::newRow("99999") << u"99999"_s << true << u"99.999"_s << 99.999;
    QTest::newRow("six digits") << u"148000"_s << false << unable << 0.0;
    QTest::newRow("0") << u"0"_s << true << u"0.000"_s << 0.0;
    // With a point the value stands as typed.
    QTest::newRow("14.8") << u"14.8"_s << true << u"14.800"_s << 14.8;
    QTest::newRow("9.1234 rounds") << u"9.1235"_s << true << u"9.124"_s << 9.124;
    QTest::newRow(".5") << u".5"_s << true << u"0.500"_s << 0.5;
    QTest::newRow("99.999") << u"99.999"_s << true << u"99.999"_s << 99.999;
    QTest::newRow("100.5") << u"100.5"_s << false << tooHigh << 0.0;
    // The point decides: 148 without one is 1.480, but 148.0 is taken literally and is over the
    // limit.
    QTest::newRow("148.0") << u"148.0"_s << false << tooHigh << 0.0;
    // Empty counts as 0; marks alone or two points say nothing.
    QTest::newRow("empty") << QString() << true << u"0.000"_s << 0.0;
    QTest::newRow("blanks") << u"  "_s << true << u"0.000"_s << 0.0;
    QTest::newRow("point") << u"."_s << false << unable << 0.0;
    QTest::newRow("points and minus") << u"-.-."_s << false << unable << 0.0;
    QTest::newRow("two points") << u"1.2.3"_s << false << unable << 0.0;
}

void TestSetupRules::scoreField()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    QFETCH(double, value);

    const sv::ScoreFieldCheck c = sv::checkScoreField(typed);
    QCOMPARE(c.accepted, accepted);
    if (accepted) {
        QCOMPARE(c.text, shown);
        // QCOMPARE allows doubles a small relative difference, so a computed 14.8 need not match
        // to the last bit.
        QCOMPARE(c.value, value);
        QVERIFY(c.message.isEmpty());
    } else {
        QCOMPARE(c.message, shown);
    }
}

namespace {

ColorModeTables defaultTables()
{
    ColorModeTables t;
    sv::restoreColorModeDefaults(t);
    return t;
}

} // namespace

using Change = std::function<void(ColorModeTables &)>;
// Lets a function be a column type, so that a row can carry the edit it makes to the tables.
Q_DECLARE_METATYPE(Change)

void TestSetupRules::rangeOrder_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("range");

    // Captures by value, because the change runs in rangeOrder after this function has returned.
    // Event n and range k count from 1: set(4, 6, 11.5) writes t[3].bounds[5].
    auto set = [](int n, int k, double v) { return Change([=](ColorModeTables &t) { t[n - 1].bounds[k - 1] = v; }); };
    QTest::newRow("defaults") << Change([](ColorModeTables &) {}) << 0 << 0;
    // Range 1 of event 1 is 14.8 by default; an equal range 2 fails because the values must
    // strictly fall.
    QTest::newRow("range 2 equal to range 1") << set(1, 2, 14.8) << 1 << 2;
    // Ranges at 0 or below are not checked, but a range above 0 under them is.
    auto fromRange = [](int n, int first, double v) {
        return Change([=](ColorModeTables &t) {
            for (int k = first; k <= 6; ++k)
                t[n - 1].bounds[k - 1] = v;
        });
    };
    QTest::newRow("ranges 2 to 6 of 0 under 14.800") << fromRange(1, 2, 0.0) << 0 << 0;
    QTest::newRow("ranges 4 to 6 negative") << fromRange(2, 4, -1.0) << 0 << 0;
    QTest::newRow("range 6 of 0 alone") << set(5, 6, 0.0) << 0 << 0;
    // Range 3 keeps its default 13.0, which is not less than 0.
    QTest::newRow("range 3 above 0 with range 2 at 0")
        << Change([](ColorModeTables &t) { t[2].bounds[1] = 0; }) << 3 << 3;
    QTest::newRow("range 6 above range 5 of event 4") << set(4, 6, 11.5) << 4 << 6;
    // Both edits break the order, 20 over 14.8 in event 6 and 13.5 over 13.0 in event 5. The lower
    // event number must win although its edit is made last.
    QTest::newRow("event 5 reported before event 6") << Change([](ColorModeTables &t) {
        t[5].bounds[1] = 20;
        t[4].bounds[3] = 13.5;
    }) << 5 << 4;
    // Lowest means lowest on the scale: range 6 is reported although range 2 fails as well.
    QTest::newRow("lowest failing range first within an event") << Change([](ColorModeTables &t) {
        t[0].bounds[1] = 14.9; // range 2 above range 1
        t[0].bounds[5] = 10.0; // range 6 equal to range 5
    }) << 1 << 6;
    // The raw values do fall, but both round to 14.800 at three decimals and so count as equal.
    QTest::newRow("equal after rounding") << Change([](ColorModeTables &t) {
        t[0].bounds[0] = 14.8004;
        t[0].bounds[1] = 14.7996;
    }) << 1 << 2;
}

void TestSetupRules::rangeOrder()
{
    QFETCH(Change, change);
    QFETCH(int, event);
    QFETCH(int, range);

    ColorModeTables tables = defaultTables();
    change(tables);
    const auto failure = sv::checkRangeOrder(tables);
    // Event 0 marks a row whose tables must pass.
    if (event == 0) {
        QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->event, event);
    QCOMPARE(failure->range, range);
    QCOMPARE(failure->message,
             u"The Range %1 value must be less than the Range %2 value for Event %3."_s.arg(range).arg(range - 1).arg(
                 event));
}

void TestSetupRules::restoreDefaultsResetsEveryEvent()
{
    // 3.25 and 42 occur in no default, so an entry the restore skipped would show.
    ColorModeTables tables;
    for (ColorModeTable &t : tables) {
        t.bounds.fill(3.25);
        t.colors.fill(BgrColor{42});
    }
    sv::restoreColorModeDefaults(tables);
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(tables[n - 1].colors, (std::array<BgrColor, 6>{BgrColor{16711680}, BgrColor{255}, BgrColor{16777215},
                                                                BgrColor{65535}, BgrColor{65280}, BgrColor{8388736}}));
        // Event 4 has bounds of its own; the other five share one set.
        const std::array<double, 6> expected = n == 4 ? std::array<double, 6>{15.0, 14.3, 13.6, 12.9, 11.0, 1.0}
                                                      : std::array<double, 6>{14.8, 14.0, 13.0, 11.5, 10.0, 1.0};
        QCOMPARE(tables[n - 1].bounds, expected);
    }
}

void TestSetupRules::copies()
{
    ColorModeTables tables = defaultTables();
    tables[3].bounds[2] = 13.25;
    tables[3].colors[5] = BgrColor{77};

    // Source first, then target: event 4 goes to event 2.
    sv::copyColorMode(tables, 4, 2);
    QCOMPARE(tables[1], tables[3]);
    QCOMPARE(tables[0], ColorModeTable::defaults(1)); // the others untouched
    QCOMPARE(tables[4], ColorModeTable::defaults(5));

    tables[5].bounds[0] = 16.0;
    sv::copyColorModeToAll(tables, 6);
    for (const ColorModeTable &t : tables)
        QCOMPARE(t, tables[5]);
    QCOMPARE(tables[0].bounds[0], 16.0);
    QCOMPARE(tables[0].bounds[2], 13.0); // event 6's own, not event 4's
}

void TestSetupRules::presetsOnTheirTabs()
{
    using sv::PresetBackground;
    // The order inside a preset can be read from the stored defaults below: Background1, Border,
    // Header, Name1, Score1 for the results, but Background2, Name2, Score2, DiffExec, Judge for
    // the score panel. So the third entry is the header in one and the score in the other.
    auto values = [](const sv::ColorPreset &p) {
        QList<quint32> v;
        for (BgrColor c : p)
            v << c.value;
        return v;
    };
    QCOMPARE(values(sv::resultsColorPreset(PresetBackground::Black)),
             (QList<quint32>{0, 65280, 65535, 16777215, 16777215}));
    QCOMPARE(values(sv::resultsColorPreset(PresetBackground::White)), (QList<quint32>{16777215, 16711680, 255, 0, 0}));
    QCOMPARE(values(sv::scorePanelColorPreset(PresetBackground::Black)),
             (QList<quint32>{0, 16777215, 65535, 16776960, 12632256}));
    QCOMPARE(values(sv::scorePanelColorPreset(PresetBackground::White)),
             (QList<quint32>{16777215, 0, 255, 8388608, 32768}));
    QCOMPARE(values(sv::resultsColorPreset(PresetBackground::HighContrast)),
             (QList<quint32>{0, 16777215, 65535, 16777215, 65535}));
    QCOMPARE(values(sv::scorePanelColorPreset(PresetBackground::HighContrast)),
             (QList<quint32>{0, 16777215, 65535, 16777215, 16777215}));

    // The black presets are the stored defaults.
    namespace s = sv::setting;
    QCOMPARE(sv::resultsColorPreset(PresetBackground::Black),
             (sv::ColorPreset{s::Background1.defaultValue, s::Border.defaultValue, s::Header.defaultValue,
                              s::Name1.defaultValue, s::Score1.defaultValue}));
    QCOMPARE(sv::scorePanelColorPreset(PresetBackground::Black),
             (sv::ColorPreset{s::Background2.defaultValue, s::Name2.defaultValue, s::Score2.defaultValue,
                              s::DiffExec.defaultValue, s::Judge.defaultValue}));
}

void TestSetupRules::highContrastPresetsReadFromAfar()
{
    using sv::PresetBackground;
    // Every text of the high-contrast presets well past the 4.5 the dialog
    // asks for; the white defaults are why it asks (red on white is 4:1).
    auto weakest = [](const sv::ColorPreset &p, const auto &texts) {
        // Starts at 21, the ratio of black on white and the highest there is, and ends at the
        // lowest ratio of a listed text against the background in p[0].
        double ratio = 21;
        for (int i : texts)
            ratio = qMin(ratio, sv::contrastRatio(p[size_t(i)], p[0]));
        return ratio;
    };
    // Yellow on black is about 19.6 to 1 and white on black 21, so a limit of 19 leaves little
    // room for other text colours.
    QVERIFY(weakest(sv::resultsColorPreset(PresetBackground::HighContrast), sv::kResultsTextPickers) > 19);
    QVERIFY(weakest(sv::scorePanelColorPreset(PresetBackground::HighContrast), sv::kScorePanelTextPickers) > 19);
    QVERIFY(weakest(sv::resultsColorPreset(PresetBackground::White), sv::kResultsTextPickers) < sv::kMinTextContrast);
    QVERIFY(weakest(sv::scorePanelColorPreset(PresetBackground::White), sv::kScorePanelTextPickers) <
            sv::kMinTextContrast);
}

void TestSetupRules::x11ColoursInListOrder()
{
    const QList<sv::NamedColor> &colors = sv::x11Colors();
    // X11's list starts with the whites and keeps black after white.
    QCOMPARE(colors.first().name, u"Snow"_s);
    QCOMPARE(colors.first().color, BgrColor::fromRgb(255, 250, 250));
    QVERIFY(sv::x11ColorIndex(sv::bgr::White) < sv::x11ColorIndex(sv::bgr::Black));
    QStringList names;
    for (const sv::NamedColor &c : colors)
        names << c.name;
    // removeDuplicates returns how many entries it took out, so 0 means that each name is unique.
    QCOMPARE(names.removeDuplicates(), 0);
    for (const QString &name : names)
        QVERIFY2(!name.contains(u"Grey"_s, Qt::CaseInsensitive), qPrintable(name));

    // Colours are 0x00BBGGRR: X11 "Red" is 255, "Blue" 16711680.
    QCOMPARE(sv::colorText(BgrColor{255}), u"Red"_s);
    QCOMPARE(sv::colorText(BgrColor{16711680}), u"Blue"_s);
    QCOMPARE(sv::colorText(BgrColor{12632256}), u"Silver"_s);
    QCOMPARE(sv::colorText(BgrColor{8388736}), u"WebPurple"_s);
    // X11's Green is full green; the first name of a colour wins.
    QCOMPARE(sv::colorText(BgrColor{65280}), u"Green"_s);
    // The text puts red first, the reverse of the stored order: fromRgb(1, 2, 3) holds 0x030201
    // but reads #010203.
    QCOMPARE(sv::colorText(BgrColor::fromRgb(1, 2, 3)), u"#010203"_s);
    QCOMPARE(sv::colorText(std::nullopt), u"No Color"_s);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSetupRules)
#include "tst_setuprules.moc"
