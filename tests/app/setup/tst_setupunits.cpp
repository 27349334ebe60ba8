#include "TextFitCheck.h"
#include "app/ui/MessageBox.h"
#include "common/NumberFormat.h"
#include "settings/Settings.h"
#include "app/setup/SetupSamples.h"
#include "app/setup/SetupUnits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using sv::BgrColor;
using sv::ColorModeTable;
using sv::setup::TfrmSetupUnits;
using MessageBox = sv::ui::MessageBox;
namespace s = sv::setting;

namespace {

// The main window as the dialog sees it: monitors, the colour-mode tables,
// and what the dialog asked of the running displays.
class FakeHost final : public sv::setup::SetupHost
{
public:
    explicit FakeHost(int monitors, bool usePrimary = false)
        : monitorCount(monitors)
        , displayCount(usePrimary || monitors == 1 ? monitors : monitors - 1)
    {
        sv::restoreColorModeDefaults(tables);
    }

    int MonitorCount() const override { return monitorCount; }
    int DisplayCount() const override { return displayCount; }
    sv::ColorModeTables &ColorModeTablesToEdit() override { return tables; }
    void ColorModeTableChanged(int event) override { changed << event; }
    int UsePrimaryMonitorChanged(bool usePrimary) override
    {
        usePrimaryCalls << usePrimary;
        displayCount = usePrimary || monitorCount == 1 ? monitorCount : monitorCount - 1;
        return displayCount;
    }
    void IdentifyMonitors() override { ++identified; }
    QString WebServerState() const override { return u"Serving http://127.0.0.1:8088/"_s; }
    void BringMainWindowToFront() override { ++broughtToFront; }

    int monitorCount;
    int displayCount;
    sv::ColorModeTables tables{};
    QList<int> changed;
    QList<bool> usePrimaryCalls;
    int identified = 0;
    int broughtToFront = 0;
};

// A settings folder, a host and the dialog on them.
struct Rig
{
    explicit Rig(int monitors = 2, bool usePrimary = false)
        : host(monitors, usePrimary)
    {}

    void open()
    {
        dlg = std::make_unique<TfrmSetupUnits>(settings, host, nullptr,
                                               [this](BgrColor initial, QWidget *) -> std::optional<BgrColor> {
                                                   chooserAsked << initial;
                                                   return chooserAnswer;
                                               });
        dlg->show();
    }
    // Types into score field k and leaves it.
    void type(int k, const QString &text)
    {
        QLineEdit *field = dlg->EditRange[k - 1];
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
        emit field->editingFinished();
    }
    QString stored(const QString &section, const QString &name) const
    {
        return settings.store(sv::SettingsKey::Skyvane).readText(section, name, u"<absent>"_s);
    }

    QTemporaryDir dir;
    sv::Settings settings{dir.path()};
    FakeHost host;
    std::unique_ptr<TfrmSetupUnits> dlg;
    std::optional<BgrColor> chooserAnswer;
    QList<BgrColor> chooserAsked;
};

QString colorEvent(int n)
{
    return u"Options\\ColorMode\\Event%1"_s.arg(n);
}

// Pixels of exactly this colour in the widget's picture.
int pixelsOf(QWidget *w, BgrColor c)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb want = qRgb(c.red(), c.green(), c.blue());
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (line[x] & 0xFFFFFF) == (want & 0xFFFFFF);
    }
    return n;
}

} // namespace

class TestSetupUnits : public QObject
{
    Q_OBJECT

private slots:
    // A box nobody answers would wait for the operator.
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init() { MessageBox::clearHistory(); }

    void opensWithStoredValues();
    void closingUntouchedWritesEveryValue();
    void closingWritesWhatIsShown();
    void scoreField_data();
    void scoreField();
    void rangeOrderOnClosing_data();
    void rangeOrderOnClosing();
    void pendingEditTakenOnClosing();
    void rangeEditsReachTheHostAtOnce();
    void restoreAndCopies();
    void pickersPresetsAndSamples();
    void freeColourChoice();
    void contrastWarningFollowsThePickers();
    void usePrimaryMonitor_data();
    void usePrimaryMonitor();
    void identifyAndDisplayStyle();
    void safeAreaPerDisplay();
    void captionsFit();
    void networkTab();
};

void TestSetupUnits::opensWithStoredValues()
{
    Rig rig(3, false); // two display monitors
    rig.settings.write(s::Interval, 45);
    rig.settings.write(s::IntervalMax, 500);
    rig.settings.write(s::CycleRate, 0); // below the spinner's limit
    rig.settings.write(s::OpenScoring, true);
    rig.settings.write(s::Border, BgrColor{255});
    rig.settings.write(s::Judge, BgrColor::fromRgb(1, 2, 3));
    rig.settings.write(s::DisplayAll, false);
    rig.settings.write(s::evMonitor(5), 3);
    rig.settings.write(s::evMonitor(2), 2);
    rig.host.tables[0].bounds[0] = 15.25;
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;

    QCOMPARE(d.windowTitle(), u"Setup"_s);
    QCOMPARE(d.lblHeader->text(), u"Skyvane Setup"_s);
    QVERIFY(!d.Loading());
    QCOMPARE(d.tabColors->currentWidget(), d.tabResults);
    QCOMPARE(d.EditInterval->value(), 45);
    QCOMPARE(d.EditIntervalMax->value(), 500);
    QCOMPARE(d.EditCycleRate->value(), 1);
    QVERIFY(d.chkOpenScoring->isChecked());
    QVERIFY(!d.chkUseEventIcon->isChecked());
    QCOMPARE(d.cbResults[1]->colorName(), u"Red"_s);
    QCOMPARE(d.cbResults[0]->colorName(), u"Black"_s);
    QCOMPARE(d.cbScores[4]->colorName(), u"#010203"_s);
    QVERIFY(d.rdoOneEvent->isChecked());
    QVERIFY(d.grpMonitors->isVisibleTo(&d));
    QVERIFY(!d.chkUsePrimary->isChecked());
    QVERIFY(d.chkUsePrimary->isEnabled());
    // Three monitors without the primary: two display monitors; 3 shows as 2.
    QCOMPARE(d.lblAvailable->text(), u"2"_s);
    QCOMPARE(d.EditEvMonitor[4]->value(), 2);
    QCOMPARE(d.EditEvMonitor[1]->value(), 2);
    QCOMPARE(d.EditEvMonitor[0]->value(), 1);
    QCOMPARE(d.EditEvMonitor[4]->maximum(), 2);
    QVERIFY(d.EditEvMonitor[4]->isEnabled());
    // NameFormat absent: "First Last" here, whatever the displays use.
    QCOMPARE(d.NameFormatButtons->checkedId(), 0);
    // Event 1's table from the host, not from the store.
    QCOMPARE(d.ChosenEvent(), 1);
    QCOMPARE(d.EditRange[0]->text(), u"15.250"_s);
    QCOMPARE(d.EditRange[5]->text(), u"1.000"_s);
    QCOMPARE(d.cbRangeColor[0]->colorName(), u"Blue"_s);
    // Filling the controls acted on nothing.
    QVERIFY(rig.host.usePrimaryCalls.isEmpty());
    QVERIFY(rig.host.changed.isEmpty());
}

void TestSetupUnits::closingUntouchedWritesEveryValue()
{
    Rig rig(1);
    rig.open();
    QVERIFY(!rig.dlg->chkUsePrimary->isEnabled());
    QVERIFY(!rig.dlg->grpMonitors->isVisibleTo(rig.dlg.get()));
    QVERIFY(rig.dlg->close());
    QVERIFY(!rig.dlg->isVisible());

    const QString options = u"Options"_s;
    const QList<std::pair<QString, QString>> expected{
        {u"Interval"_s, u"60"_s},     {u"IntervalMax"_s, u"300"_s},   {u"CycleRate"_s, u"20"_s},
        {u"OpenScoring"_s, u"0"_s},   {u"UseEventIcon"_s, u"0"_s},    {u"Background1"_s, u"0"_s},
        {u"Border"_s, u"65280"_s},    {u"Header"_s, u"65535"_s},      {u"Name1"_s, u"16777215"_s},
        {u"Score1"_s, u"16777215"_s}, {u"Background2"_s, u"0"_s},     {u"Name2"_s, u"16777215"_s},
        {u"Score2"_s, u"65535"_s},    {u"DiffExec"_s, u"16776960"_s}, {u"Judge"_s, u"12632256"_s},
        {u"DisplayAll"_s, u"1"_s},    {u"UsePrimary"_s, u"0"_s},      {u"NameFormat"_s, u"0"_s},
        {u"MatchMonitorsByName"_s, u"0"_s},
    };
    for (const auto &[name, text] : expected)
        QVERIFY2(rig.stored(options, name) == text, qPrintable(name + u" = "_s + rig.stored(options, name)));
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(rig.stored(options, u"Ev%1Monitor"_s.arg(n)), u"1"_s);

    // All 72 colour-mode values, bounds with three decimals.
    const QStringList bounds{u"14.800"_s, u"14.000"_s, u"13.000"_s, u"11.500"_s, u"10.000"_s, u"1.000"_s};
    const QStringList bounds4{u"15.000"_s, u"14.300"_s, u"13.600"_s, u"12.900"_s, u"11.000"_s, u"1.000"_s};
    const QStringList colors{u"16711680"_s, u"255"_s, u"16777215"_s, u"65535"_s, u"65280"_s, u"8388736"_s};
    for (int n = 1; n <= 6; ++n) {
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(rig.stored(colorEvent(n), u"Range%1"_s.arg(k)), (n == 4 ? bounds4 : bounds)[k - 1]);
            QCOMPARE(rig.stored(colorEvent(n), u"Color%1"_s.arg(k)), colors[k - 1]);
        }
    }
    QVERIFY(MessageBox::history().isEmpty());
}

void TestSetupUnits::closingWritesWhatIsShown()
{
    Rig rig(3, true);
    rig.settings.write(s::UsePrimary, true);
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    d.EditInterval->setValue(12);
    d.EditIntervalMax->setValue(999);
    d.EditCycleRate->setValue(7);
    d.chkUseEventIcon->setChecked(true);
    d.rdoOneEvent->click();
    d.EditEvMonitor[2]->setValue(3);
    d.chkMatchMonitorsByName->click();
    d.NameFormatButtons->button(3)->click();
    d.btnWhiteScores->click();
    d.ChooseEvent(5);
    rig.type(6, u"500"_s);
    // Escape is no cancel: it closes and stores like the close button.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());

    QCOMPARE(rig.settings.read(s::Interval), 12);
    QCOMPARE(rig.settings.read(s::IntervalMax), 999);
    QCOMPARE(rig.settings.read(s::CycleRate), 7);
    QCOMPARE(rig.settings.read(s::UseEventIcon), true);
    QCOMPARE(rig.settings.read(s::DisplayAll), false);
    QCOMPARE(rig.settings.read(s::UsePrimary), true);
    QCOMPARE(rig.settings.read(s::evMonitor(3)), 3);
    QCOMPARE(rig.settings.read(s::MatchMonitorsByName), true);
    QCOMPARE(rig.settings.read(s::NameFormat), 3);
    QCOMPARE(rig.settings.read(s::Background2), sv::bgr::White);
    QCOMPARE(rig.settings.read(s::DiffExec), BgrColor{8388608});
    QCOMPARE(rig.stored(colorEvent(5), u"Range6"_s), u"5.000"_s);
}

void TestSetupUnits::scoreField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("bound");

    const QString unable = u"Unable to determine score!"_s;
    QTest::newRow("148 is 1.480") << u"148"_s << u"1.480"_s << QString() << 1.48;
    QTest::newRow("14800 is 14.800") << u"14800"_s << u"14.800"_s << QString() << 14.8;
    QTest::newRow("9.85") << u"9.85"_s << u"9.850"_s << QString() << 9.85;
    QTest::newRow("empty is 0") << QString() << u"0.000"_s << QString() << 0.0;
    QTest::newRow("six digits refused") << u"148000"_s << u"148000"_s << unable << 10.0;
    QTest::newRow("points and minus refused") << u".-."_s << u".-."_s << unable << 10.0;
    QTest::newRow("above 99.999 refused")
        << u"100.25"_s << u"100.25"_s << u"Scores greater than 99.999 are not allowed!"_s << 10.0;
    QTest::newRow("letters never get in") << u"9a5"_s << u"9.500"_s << QString() << 9.5;
}

void TestSetupUnits::scoreField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(double, bound);

    Rig rig;
    rig.open();
    rig.type(5, typed); // range 5 of event 1, 10.000 before
    QCOMPARE(rig.dlg->EditRange[4]->text(), shown);
    QCOMPARE(rig.dlg->lblRangeError[4]->text(), message);
    QCOMPARE(rig.host.tables[0].bounds[4], bound);
    QCOMPARE(rig.host.changed, message.isEmpty() ? QList<int>{1} : QList<int>{});
    QVERIFY(MessageBox::history().isEmpty()); // said beside the field, not in a box

    // A refused field keeps the dialog usable: a good value is taken after it.
    rig.type(5, u"95"_s);
    QCOMPARE(rig.dlg->EditRange[4]->text(), u"9.500"_s);
    QVERIFY(rig.dlg->lblRangeError[4]->text().isEmpty());
    QCOMPARE(rig.host.tables[0].bounds[4], 9.5);
}

void TestSetupUnits::rangeOrderOnClosing_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QStringList>("typed"); // fields 1 ... 6 of the event, empty: untouched
    QTest::addColumn<int>("failingRange");
    QTest::addColumn<QString>("message");

    QTest::newRow("range 2 equal to range 1")
        << 1 << QStringList{QString(), u"14.8"_s} << 2
        << u"The Range 2 value must be less than the Range 1 value for Event 1."_s;
    QTest::newRow("range 2 of 0 with range 1 of 14.800 accepted")
        << 1 << QStringList{QString(), u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s} << 0 << QString();
    QTest::newRow("range 3 above 0 with range 2 of 0")
        << 3 << QStringList{QString(), u"0"_s} << 3
        << u"The Range 3 value must be less than the Range 2 value for Event 3."_s;
    QTest::newRow("range 6 above range 5 on event 6")
        << 6 << QStringList{QString(), QString(), QString(), QString(), QString(), u"12.0"_s} << 6
        << u"The Range 6 value must be less than the Range 5 value for Event 6."_s;
}

void TestSetupUnits::rangeOrderOnClosing()
{
    QFETCH(int, event);
    QFETCH(QStringList, typed);
    QFETCH(int, failingRange);
    QFETCH(QString, message);

    Rig rig;
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    d.ChooseEvent(event);
    for (int k = 1; k <= typed.size(); ++k) {
        if (!typed[k - 1].isNull())
            rig.type(k, typed[k - 1]);
    }
    // Elsewhere when closing, so the dialog has to bring the operator back.
    d.ChooseEvent(event == 1 ? 2 : 1);
    d.tabColors->setCurrentWidget(d.tabScores);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    const bool closed = d.close();

    if (failingRange == 0) {
        QVERIFY(closed);
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(rig.stored(colorEvent(event), u"Range2"_s), u"0.000"_s);
        return;
    }
    QVERIFY(!closed);
    QVERIFY(d.isVisible());
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().last().caption, u"Validation Error"_s);
    QCOMPARE(MessageBox::history().last().icon, QMessageBox::Critical);
    QCOMPARE(MessageBox::history().last().text, message);
    QCOMPARE(d.tabColors->currentWidget(), d.tabRanges);
    QCOMPARE(d.ChosenEvent(), event);
    QCOMPARE(d.EventButtons->checkedId(), event);
    QCOMPARE(d.focusWidget(), d.EditRange[failingRange - 1]);
    // Nothing is written while the dialog stays open.
    QCOMPARE(rig.stored(u"Options"_s, u"Interval"_s), u"<absent>"_s);
    MessageBox::setNextAnswer(QMessageBox::NoButton);
}

void TestSetupUnits::pendingEditTakenOnClosing()
{
    Rig rig;
    rig.open();
    QLineEdit *field = rig.dlg->EditRange[1];
    field->setText(u"13.9"_s); // typed, field not left yet
    QVERIFY(rig.dlg->close());
    QCOMPARE(rig.host.tables[0].bounds[1], 13.9);
    QCOMPARE(rig.stored(colorEvent(1), u"Range2"_s), u"13.900"_s);
}

void TestSetupUnits::rangeEditsReachTheHostAtOnce()
{
    Rig rig;
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    d.EventButtons->button(4)->click();
    QCOMPARE(d.ChosenEvent(), 4);
    QCOMPARE(d.EditRange[0]->text(), u"15.000"_s);
    rig.type(2, u"14100"_s);
    QCOMPARE(rig.host.tables[3].bounds[1], 14.1);
    d.cbRangeColor[5]->pickIndex(sv::x11ColorIndex(BgrColor{255}));
    QCOMPARE(rig.host.tables[3].colors[5], BgrColor{255});
    QCOMPARE(rig.host.changed, (QList<int>{4, 4}));
    // The other events are untouched, and the chosen one shows its own table.
    QCOMPARE(rig.host.tables[0], ColorModeTable::defaults(1));
    d.ChooseEvent(1);
    QCOMPARE(d.EditRange[1]->text(), u"14.000"_s);
    d.ChooseEvent(4);
    QCOMPARE(d.EditRange[1]->text(), u"14.100"_s);
    QCOMPARE(d.cbRangeColor[5]->colorName(), u"Red"_s);
}

void TestSetupUnits::restoreAndCopies()
{
    Rig rig;
    for (ColorModeTable &t : rig.host.tables) {
        t.bounds = {20, 18, 16, 14, 12, 10};
        t.colors.fill(BgrColor{42});
    }
    rig.host.tables[1].bounds[0] = 21; // event 2 differs
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    d.ChooseEvent(3);

    // Copy Ranges From Event: event 2 over event 3; the list's choice is cleared.
    d.cboCopyFrom->setCurrentIndex(1);
    d.cboCopyFromSelect(2);
    QCOMPARE(rig.host.tables[2], rig.host.tables[1]);
    QCOMPARE(d.EditRange[0]->text(), u"21.000"_s);
    QCOMPARE(d.cboCopyFrom->currentIndex(), -1);
    QCOMPARE(rig.host.tables[0].bounds[0], 20.0);

    // Copy To All Events: the chosen event's table everywhere.
    d.btnCopyToAll->click();
    for (const ColorModeTable &t : rig.host.tables)
        QCOMPARE(t.bounds[0], 21.0);

    // Restore Defaults: all six events, not only the chosen one.
    rig.host.changed.clear();
    d.btnRestoreDefaults->click();
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(rig.host.tables[n - 1], ColorModeTable::defaults(n));
    QCOMPARE(rig.host.changed, (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(d.EditRange[0]->text(), u"14.800"_s);
    QCOMPARE(d.cbRangeColor[5]->colorName(), u"WebPurple"_s);
}

void TestSetupUnits::pickersPresetsAndSamples()
{
    Rig rig;
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    d.resize(900, 600);
    QCOMPARE(d.cbResults[0]->itemText(0), u"Snow"_s);
    QCOMPARE(d.cbResults[0]->itemText(d.cbResults[0]->count() - 1), u"More Colors..."_s);

    // The black defaults on screen.
    QVERIFY(pixelsOf(d.smpResults, sv::bgr::Black) > 1000);
    QVERIFY(pixelsOf(d.smpResults, sv::bgr::Lime) > 0);   // frame and rule
    QVERIFY(pixelsOf(d.smpResults, sv::bgr::Yellow) > 0); // header text
    QVERIFY(pixelsOf(d.smpResults, sv::bgr::White) > 0);  // names and scores

    // The white preset: every picker of the tab and the sample follow.
    d.btnWhiteResults->click();
    QStringList names;
    for (auto *picker : d.cbResults)
        names << picker->colorName();
    QCOMPARE(names, (QStringList{u"White"_s, u"Blue"_s, u"Red"_s, u"Black"_s, u"Black"_s}));
    QVERIFY(pixelsOf(d.smpResults, sv::bgr::White) > 1000);
    QVERIFY(pixelsOf(d.smpResults, sv::bgr::Blue) > 0);
    QVERIFY(pixelsOf(d.smpResults, sv::bgr::Red) > 0);
    QCOMPARE(pixelsOf(d.smpResults, sv::bgr::Lime), 0);

    // One picker: the score colour alone changes.
    const BgrColor orange = BgrColor::fromRgb(255, 165, 0);
    d.cbResults[4]->pickIndex(sv::x11ColorIndex(orange));
    QCOMPARE(d.smpResults->colors()[4], orange);
    QVERIFY(pixelsOf(d.smpResults, orange) > 0);

    // The score-panel sample in its own colours.
    d.tabColors->setCurrentWidget(d.tabScores);
    d.cbScores[3]->pickIndex(sv::x11ColorIndex(orange));
    QVERIFY(pixelsOf(d.smpScores, orange) > 0);
    QVERIFY(pixelsOf(d.smpScores, sv::bgr::Yellow) > 0);
    QVERIFY(pixelsOf(d.smpScores, sv::bgr::Silver) > 0);
    d.btnBlackScores->click();
    QCOMPARE(pixelsOf(d.smpScores, orange), 0);

    QVERIFY(d.close());
    QCOMPARE(rig.settings.read(s::Background1), sv::bgr::White);
    QCOMPARE(rig.settings.read(s::Score1), orange);
    QCOMPARE(rig.settings.read(s::DiffExec), sv::bgr::Aqua);
}

void TestSetupUnits::freeColourChoice()
{
    Rig rig;
    rig.open();
    sv::setup::TColorPicker *picker = rig.dlg->cbResults[2];
    const int more = picker->count() - 1;

    // Cancelled: the colour stays.
    picker->pickIndex(more);
    QCOMPARE(rig.chooserAsked, (QList<BgrColor>{sv::bgr::Yellow}));
    QCOMPARE(picker->colorName(), u"Yellow"_s);

    // A colour without a name: shown as its text, drawn and stored.
    const BgrColor mine = BgrColor::fromRgb(0x12, 0x34, 0x56);
    rig.chooserAnswer = mine;
    picker->pickIndex(more);
    QCOMPARE(picker->color(), mine);
    QCOMPARE(picker->currentText(), u"#123456"_s);
    QCOMPARE(rig.dlg->smpResults->colors()[2], mine);
    // A picker without a colour says so.
    sv::setup::TColorPicker empty;
    QCOMPARE(empty.colorName(), u"No Color"_s);
    QCOMPARE(empty.currentIndex(), -1);
    QVERIFY(rig.dlg->close());
    QCOMPARE(rig.settings.read(s::Header), mine);
}

// Below 4.5:1 a text colour is named under its tab while the operator
// chooses; nothing stops the choice, the dialog or its closing.
void TestSetupUnits::contrastWarningFollowsThePickers()
{
    Rig rig;
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    // The stored (black) defaults read well.
    QVERIFY(d.lblContrastResults->isHidden());
    QVERIFY(d.lblContrastScores->isHidden());

    // The white preset's red header is 4:1 on white; its black texts pass.
    d.btnWhiteResults->click();
    QVERIFY(!d.lblContrastResults->isHidden());
    QVERIFY2(d.lblContrastResults->text().contains(u"Header Text 3.9:1"_s), qPrintable(d.lblContrastResults->text()));
    QVERIFY(!d.lblContrastResults->text().contains(u"Name/Data"_s));
    QVERIFY(d.lblContrastScores->isHidden()); // the other tab's colours are unchanged

    // A readable header takes the warning away at once.
    d.cbResults[2]->pickIndex(sv::x11ColorIndex(sv::bgr::Black));
    QVERIFY(d.lblContrastResults->isHidden());

    // A change of background judges every text again: navy judges read on
    // white but not on black, and white names the other way round.
    const BgrColor navy{8388608};
    d.tabColors->setCurrentWidget(d.tabScores);
    d.cbScores[4]->pickIndex(sv::x11ColorIndex(navy));
    QVERIFY(!d.lblContrastScores->isHidden());
    QVERIFY(d.lblContrastScores->text().contains(u"Judges"_s));
    d.cbScores[0]->pickIndex(sv::x11ColorIndex(sv::bgr::White));
    QVERIFY(!d.lblContrastScores->text().contains(u"Judges"_s));
    QVERIFY(d.lblContrastScores->text().contains(u"Name/Num 1.0:1"_s));

    // "High Contrast" on each tab: white and yellow on black, no warning.
    d.btnContrastScores->click();
    QVERIFY(d.lblContrastScores->isHidden());
    QStringList names;
    for (auto *picker : d.cbScores)
        names << picker->colorName();
    QCOMPARE(names, (QStringList{u"Black"_s, u"White"_s, u"Yellow"_s, u"White"_s, u"White"_s}));
    d.cbResults[3]->pickIndex(sv::x11ColorIndex(sv::bgr::Yellow)); // yellow names on white
    QVERIFY(!d.lblContrastResults->isHidden());
    d.btnContrastResults->click();
    QVERIFY(d.lblContrastResults->isHidden());
    QCOMPARE(d.smpResults->colors(), sv::resultsColorPreset(sv::PresetBackground::HighContrast));

    // A poor choice is kept: warned about, never refused.
    d.cbScores[2]->pickIndex(sv::x11ColorIndex(navy));
    QVERIFY(!d.lblContrastScores->isHidden());
    QVERIFY(d.close());
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(rig.settings.read(s::Score2), navy);
    QCOMPARE(rig.settings.read(s::Border), sv::bgr::White);
}

void TestSetupUnits::usePrimaryMonitor_data()
{
    QTest::addColumn<int>("monitors");
    QTest::addColumn<bool>("usedAtOpen");
    QTest::addColumn<int>("availableAfter");

    QTest::newRow("three monitors, primary taken out") << 3 << true << 2;
    QTest::newRow("three monitors, primary taken in") << 3 << false << 3;
    QTest::newRow("two monitors down to one display") << 2 << true << 1;
}

void TestSetupUnits::usePrimaryMonitor()
{
    QFETCH(int, monitors);
    QFETCH(bool, usedAtOpen);
    QFETCH(int, availableAfter);

    Rig rig(monitors, usedAtOpen);
    rig.settings.write(s::UsePrimary, usedAtOpen);
    rig.settings.write(s::DisplayAll, false);
    for (int n = 1; n <= 6; ++n)
        rig.settings.write(s::evMonitor(n), n);
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    QCOMPARE(d.chkUsePrimary->isChecked(), usedAtOpen);
    QVERIFY(rig.host.usePrimaryCalls.isEmpty());

    d.chkUsePrimary->click();
    QCOMPARE(rig.host.usePrimaryCalls, QList<bool>{!usedAtOpen});
    QCOMPARE(rig.host.broughtToFront, 1);
    QCOMPARE(d.lblAvailable->text(), QString::number(availableAfter));
    // Values lowered at opening stay lowered when the limit grows.
    const int availableAtOpen = usedAtOpen ? monitors : monitors - 1;
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(d.EditEvMonitor[n - 1]->maximum(), availableAfter);
        QCOMPARE(d.EditEvMonitor[n - 1]->value(), qMin(n, qMin(availableAtOpen, availableAfter)));
        QCOMPARE(d.EditEvMonitor[n - 1]->isEnabled(), availableAfter > 1);
    }
    QVERIFY(d.close());
    QCOMPARE(rig.settings.read(s::UsePrimary), !usedAtOpen);
    QCOMPARE(rig.settings.read(s::evMonitor(6)), qMin(availableAtOpen, availableAfter));
}

void TestSetupUnits::identifyAndDisplayStyle()
{
    Rig rig(2);
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    QVERIFY(d.rdoAllEvents->isChecked());
    QVERIFY(!d.grpMonitors->isVisibleTo(&d));
    d.rdoOneEvent->click();
    QVERIFY(d.grpMonitors->isVisibleTo(&d));
    QVERIFY(!d.EditEvMonitor[0]->isEnabled()); // one display monitor
    d.btnIdentify->click();
    QCOMPARE(rig.host.identified, 1);
    QCOMPARE(rig.host.broughtToFront, 1);
    d.rdoAllEvents->click();
    QVERIFY(!d.grpMonitors->isVisibleTo(&d));
}

// One margin pair per display number, chosen by the display spinner, kept
// within 0 ... 20 %, stored on closing; the display spinner follows the
// number of display monitors as "Use primary monitor?" changes it.
void TestSetupUnits::safeAreaPerDisplay()
{
    Rig rig(3, false); // two display monitors
    rig.settings.write(s::safeAreaWidth(2), 5);
    rig.settings.write(s::safeAreaHeight(2), 35); // beyond the limit
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    QVERIFY(d.grpSafeArea->isVisibleTo(&d)); // in both display styles
    QCOMPARE(d.EditSafeDisplay->maximum(), 2);
    QCOMPARE(d.EditSafeDisplay->value(), 1);
    QCOMPARE(d.EditSafeWidth->value(), 0);
    QCOMPARE(d.EditSafeHeight->value(), 0);
    QCOMPARE(d.EditSafeWidth->maximum(), s::kMaxSafeAreaPercent);

    d.EditSafeDisplay->setValue(2);
    QCOMPARE(d.EditSafeWidth->value(), 5);
    QCOMPARE(d.EditSafeHeight->value(), 20);
    d.EditSafeWidth->setValue(7);
    d.EditSafeDisplay->setValue(1);
    QCOMPARE(d.EditSafeWidth->value(), 0); // display 1's own, untouched by display 2's edit
    d.EditSafeHeight->setValue(4);

    // The primary monitor in use: three displays to choose from.
    d.chkUsePrimary->click();
    QCOMPARE(d.EditSafeDisplay->maximum(), 3);
    d.EditSafeDisplay->setValue(3);
    d.EditSafeWidth->setValue(2);
    QVERIFY(d.close());

    const QList<std::pair<int, int>> stored{
        {rig.settings.read(s::safeAreaWidth(1)), rig.settings.read(s::safeAreaHeight(1))},
        {rig.settings.read(s::safeAreaWidth(2)), rig.settings.read(s::safeAreaHeight(2))},
        {rig.settings.read(s::safeAreaWidth(3)), rig.settings.read(s::safeAreaHeight(3))},
    };
    QCOMPARE(stored, (QList<std::pair<int, int>>{{0, 4}, {7, 20}, {2, 0}}));
}

// Every caption shows whole in the fonts in use, on every page, in both
// display styles (the monitor group comes and goes with them).
void TestSetupUnits::captionsFit()
{
    Rig rig;
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QStringList faults = svtest::textFitFaultsOnEveryTab(&d);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    (d.rdoAllEvents->isChecked() ? d.rdoOneEvent : d.rdoAllEvents)->click();
    faults = svtest::textFitFaultsOnEveryTab(&d);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}


void TestSetupUnits::networkTab()
{
    Rig rig;
    rig.open();
    TfrmSetupUnits &d = *rig.dlg;
    // Off on loopback port 8088; the token made on first showing and stored.
    QVERIFY(!d.chkHttpEnabled->isChecked());
    QCOMPARE(d.EditHttpAddress->text(), u"127.0.0.1"_s);
    QCOMPARE(d.EditHttpPort->value(), 8088);
    const QString first = d.EditHttpToken->text();
    QCOMPARE(first.size(), 43);
    QCOMPARE(rig.settings.read(s::HttpToken), first);
    QVERIFY(d.EditHttpToken->isReadOnly());
    QCOMPARE(d.lblHttpState->text(), u"Serving http://127.0.0.1:8088/"_s);

    // "New Token" replaces the stored token at once, before the window closes.
    d.btnNewToken->click();
    QVERIFY(d.EditHttpToken->text() != first);
    QCOMPARE(rig.settings.read(s::HttpToken), d.EditHttpToken->text());

    d.chkHttpEnabled->setChecked(true);
    d.EditHttpAddress->setText(u" 0.0.0.0 "_s);
    d.EditHttpPort->setValue(9090);
    QVERIFY(d.close());
    QVERIFY(rig.settings.read(s::HttpEnabled));
    QCOMPARE(rig.settings.read(s::HttpAddress), u"0.0.0.0"_s);
    QCOMPARE(rig.settings.read(s::HttpPort), 9090);
}

QTEST_MAIN(TestSetupUnits)
#include "tst_setupunits.moc"
