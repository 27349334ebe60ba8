// The results window on a whole main window over a simulator meet: its
// controls and stored settings, the choice dependencies, adding entries,
// the cycle on two real display windows driven by the manual clock, the
// playlist files, and the main window's hooks.

#include "AppWorld.h"
#include "TextFitCheck.h"

#include "app/ui/CheckedCombo.h"
#include "app/ui/MessageBox.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "display/Display.h"
#include "results/Entry.h"
#include "results/ResultsEngine.h"
#include "results/ui/ResultsGraphic.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using sv::display::ResultsPageKind;
using sv::display::TfrmDisplay;
using sv::results::TfrmResultsGraphic;
using sv::ui::MessageBox;
using svtest::AppWorld;

namespace {

// The operator's screen and two arena screens: displays 1 and 2.
const QString kThreeMonitors = QStringLiteral("1280x1024+0+0,1920x1080+1280+0,1920x1080+3200+0");

int indexOf(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    if (i < 0)
        qWarning("no item %s in %s", qPrintable(text), qPrintable(box->objectName()));
    return i;
}

// Checks exactly these items of a checked combo, as Ctrl+clicks would.
void checkOnly(sv::ui::TCVXcxCheckedCombo *combo, const QStringList &texts)
{
    const QStringList all = combo->selection().texts();
    bool first = true;
    for (const QString &t : texts) {
        const int i = all.indexOf(t);
        QVERIFY2(i >= 0, qPrintable(t));
        combo->selection().click(i, first ? Qt::NoModifier : Qt::ControlModifier);
        first = false;
    }
}

QString field(const QString &entry, int n)
{
    return sv::results::EntryField(entry, n);
}

// The text of a label of the display's results page.
QString pageLabel(TfrmDisplay *display, ResultsPageKind kind, const QString &name)
{
    sv::display::ResultsPage *page = display->Page(kind);
    auto *label = page ? page->Widget()->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<no label %1>").arg(name);
}

} // namespace

class TestResultsGraphic : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppWorld> m_world;
    std::unique_ptr<sv::app::TfrmSGMain> m_main;
    TfrmResultsGraphic *w = nullptr;
    QString m_nextFile;

    // A meet database, optionally changed before the program opens it.
    void openWorld(const QStringList &changes = {}, const std::function<void(AppWorld &)> &before = {})
    {
        m_world = std::make_unique<AppWorld>();
        m_world->createDatabase();
        m_world->registerServer({}, m_world->sqlitePath());
        if (!changes.isEmpty()) {
            auto db = m_world->connect();
            for (const QString &sql : changes)
                db->exec(sql);
        }
        if (before)
            before(*m_world);
        m_main = m_world->open(kThreeMonitors);
        QVERIFY(m_main && !m_main->StartupFailed());
        QCOMPARE(m_main->DisplaysInUse().size(), 2);
        openResults();
    }
    void openResults()
    {
        m_main->btnResultsClick();
        w = m_main->ResultsWindow();
        QVERIFY(w);
        w->setFileChooser([this](QWidget *, bool, const QString &) { return m_nextFile; });
    }
    TfrmDisplay *display(int number) const { return m_main->DisplaysInUse().value(number - 1); }
    void chooseEvent(const QString &text) { w->cboEvents->setCurrentIndex(indexOf(w->cboEvents, text)); }
    void tick()
    {
        m_world->clock.advanceMs(w->spinTime->value() * 1000);
        w->CycleTimerTimer();
    }
    QList<sv::results::TResData> freshRows(const QString &entry)
    {
        auto meet = m_world->connect();
        auto local = sv::db::Connection::openInMemory();
        sv::results::ResultsEngine engine(*meet, *local);
        engine.setTieBreakRule(QStringLiteral("N"));
        engine.setMainNameFormat(m_main->settings().read(sv::setting::NameFormat));
        return engine.Build(entry);
    }

private slots:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init() { MessageBox::clearHistory(); }
    void cleanup()
    {
        m_main.reset();
        m_world.reset();
        w = nullptr;
    }

    void windowAndDefaults();
    void storedSettingsWrittenAtOnce();
    void teamChoices();
    void meetsCombineInOrder();
    void agesWithoutAgeDivisions();
    void ageBoundsAndMissingAgeDate();
    void validationMessages();
    void moveAndRemove();
    void cycleOnTwoDisplays();
    void buildFailureStopsTheCycle();
    void playlistSaveAndOpen();
    void malformedPlaylistRefused();
    void playlistOption();
    void mainWindowHooks();
};

void TestResultsGraphic::windowAndDefaults()
{
    openWorld();
    QCOMPARE(w->windowTitle(), QStringLiteral("Display Results"));
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(m_main->btnResults->isEnabled());
    // Every caption fits its control.
    const QStringList faults = svtest::textFitFaults(w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // One instance: "Results" again restores and shows the same window.
    w->showMinimized();
    m_main->btnResultsClick();
    QCOMPARE(m_main->ResultsWindow(), w);
    QVERIFY(!w->isMinimized());

    QCOMPARE(w->spinTime->value(), 5);
    QCOMPARE(w->spinTime->minimum(), 5);
    QCOMPARE(w->spinTime->maximum(), 99);
    QCOMPARE(w->EditPlaces->text(), QStringLiteral("0"));
    QCOMPARE(w->spinMonitor->maximum(), 2);
    QVERIFY(w->spinMonitor->isEnabled());
    QCOMPARE(w->lblMaxMonitors->text(), QStringLiteral("Max Monitors: 2"));
    QVERIFY(w->chkIncExhib->isChecked());
    QVERIFY(!w->btnStop->isEnabled());
    QVERIFY(w->chkMeet[1]->isEnabled());
    QVERIFY(!w->chkMeet[2]->isEnabled());
    QVERIFY(!w->chkMeet[3]->isEnabled());
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(w->dblcboMeet[size_t(k)]->currentData().toInt(), m_main->meetId());
        QCOMPARE(w->EditPct[size_t(k)]->value(), 100);
    }
    // The meet's default event group, its events, then "AA" and "Team"
    // (no "Rotations": not an "SO" meet).
    QCOMPARE(w->dblcboEvents->currentData().toInt(), 1);
    QStringList events;
    for (int i = 0; i < w->cboEvents->count(); ++i)
        events << w->cboEvents->itemText(i);
    QCOMPARE(events.mid(events.size() - 2), (QStringList{"AA", "Team"}));
    QVERIFY(!w->EditSODiv->isVisibleTo(w));
    QVERIFY(!w->chkShowRank->isVisibleTo(w));
    QCOMPARE(w->chkcboSession->editText(), QStringLiteral("All"));
    QCOMPARE(w->chkcboGyms->editText(), QStringLiteral("All"));
    QVERIFY(w->chkcboGyms->selection().count() > 1);
    QCOMPARE(w->teamButtons->checkedId(), 3);
    QCOMPARE(w->designateButtons->checkedId(), 0);
}

void TestResultsGraphic::storedSettingsWrittenAtOnce()
{
    openWorld({}, [](AppWorld &world) {
        sv::Settings s = world.settings();
        s.write(sv::setting::TeamID, 1);
        s.write(sv::setting::TeamDesignate, 1);
        s.write(sv::setting::TeamScoresCount, 3);
        s.write(sv::setting::TeamScoresAA, 4);
    });
    QCOMPARE(w->teamButtons->checkedId(), 1);
    QCOMPARE(w->designateButtons->checkedId(), 1);
    QCOMPARE(w->EditCount->text(), QStringLiteral("3"));
    QCOMPARE(w->EditAA->text(), QStringLiteral("4"));

    chooseEvent(QStringLiteral("Team"));
    w->teamButtons->button(2)->click();
    QCOMPARE(m_world->settings().read(sv::setting::TeamID), 2);
    w->designateButtons->button(0)->click();
    QCOMPARE(m_world->settings().read(sv::setting::TeamDesignate), 0);
    w->EditCount->setText(QStringLiteral("12"));
    QCOMPARE(m_world->settings().read(sv::setting::TeamScoresCount), 12);
    w->EditAA->clear();
    QCOMPARE(m_world->settings().read(sv::setting::TeamScoresAA), 0);
}

void TestResultsGraphic::teamChoices()
{
    openWorld();
    // Not "Team": the team controls are off, the gyms on.
    QVERIFY(!w->rgrpDesignate->isEnabled());
    QVERIFY(!w->EditCount->isEnabled());
    QVERIFY(w->chkcboGyms->isEnabled());
    QVERIFY(w->chkFACannot->isEnabled());

    chooseEvent(QStringLiteral("Team"));
    QVERIFY(w->rgrpDesignate->isEnabled());
    QVERIFY(w->EditCount->isEnabled());
    QVERIFY(w->rgrpTeam->isEnabled());
    QVERIFY(!w->chkcboGyms->isEnabled());
    QVERIFY(!w->chkcboTeamID->isEnabled()); // "None"

    // A team ID column lists that column's codes.
    w->teamButtons->button(0)->click();
    QVERIFY(w->chkcboTeamID->isEnabled());
    QVERIFY(w->chkcboTeamID->selection().count() > 1);
    QCOMPARE(w->chkcboTeamID->editText(), QStringLiteral("All"));

    // "by AA" sets the team ID column to "None" and disables it...
    w->designateButtons->button(2)->click();
    QCOMPARE(w->teamButtons->checkedId(), 3);
    QVERIFY(!w->rgrpTeam->isEnabled());
    QVERIFY(!w->chkcboTeamID->isEnabled());
    QVERIFY(w->EditAA->isEnabled());
    // ... and "by Gym" enables it again without changing it.
    w->designateButtons->button(0)->click();
    QVERIFY(w->rgrpTeam->isEnabled());
    QCOMPARE(w->teamButtons->checkedId(), 3);
    QVERIFY(!w->EditAA->isEnabled());

    // The team entry carries the column and the specific IDs checked.
    w->teamButtons->button(0)->click();
    QVERIFY(w->chkcboTeamID->selection().count() > 1);
    const QString first = w->chkcboTeamID->selection().texts().first();
    checkOnly(w->chkcboTeamID, {first});
    w->btnAddClick();
    QCOMPARE(w->Playlist().size(), 1);
    const QString entry = w->Playlist().first();
    QCOMPARE(field(entry, 3), QStringLiteral("Team"));
    QCOMPARE(field(entry, 10), QStringLiteral("1"));
    QCOMPARE(field(entry, 15), sv::ui::sqlLiteral(first));
}

void TestResultsGraphic::meetsCombineInOrder()
{
    openWorld();
    w->chkMeet[1]->click();
    QVERIFY(w->dblcboMeet[1]->isEnabled());
    QVERIFY(w->chkMeet[2]->isEnabled());
    w->chkMeet[2]->click();
    QVERIFY(w->chkMeet[3]->isEnabled());
    w->chkMeet[3]->click();
    // Unchecking Meet #2 unchecks the ones after it.
    w->chkMeet[1]->click();
    QVERIFY(!w->chkMeet[2]->isChecked());
    QVERIFY(!w->chkMeet[3]->isChecked());
    QVERIFY(!w->chkMeet[2]->isEnabled());
    QVERIFY(!w->dblcboMeet[3]->isEnabled());

    // Meets 1 and 2 at 60 % and 40 %.
    w->chkMeet[1]->click();
    w->dblcboMeet[1]->setCurrentIndex(w->dblcboMeet[1]->findData(2));
    w->EditPct[0]->setValue(60);
    w->EditPct[1]->setValue(40);
    chooseEvent(QStringLiteral("AA"));
    w->btnAddClick();
    const QString entry = w->Playlist().value(0);
    QCOMPARE(field(entry, 15), QStringLiteral("1"));
    QCOMPARE(field(entry, 16), QStringLiteral("2"));
    QCOMPARE(field(entry, 17), QStringLiteral("-1"));
    QCOMPARE(field(entry, 19), QStringLiteral("0.60"));
    QCOMPARE(field(entry, 20), QStringLiteral("0.40"));
    QCOMPARE(field(entry, 21), QStringLiteral("0.00"));
}

void TestResultsGraphic::agesWithoutAgeDivisions()
{
    // Meet 1 does not use age divisions: the age choice reads "All",
    // cannot be changed, and an entry carries no age bounds, whatever level.
    openWorld();
    QVERIFY(!w->chkcboAges->isEnabled());
    QCOMPARE(w->chkcboAges->editText(), QStringLiteral("All"));
    checkOnly(w->chkcboLevels, {w->chkcboLevels->selection().texts().first()});
    QVERIFY(!w->chkcboAges->isEnabled());
    QCOMPARE(w->chkcboAges->editText(), QStringLiteral("All"));
    w->btnAddClick();
    chooseEvent(QStringLiteral("Team"));
    w->btnAddClick();
    const QStringList list = w->Playlist();
    QCOMPARE(list.size(), 2);
    QCOMPARE(field(list[0], 10), QString());
    QCOMPARE(field(list[0], 11), QString());
    QCOMPARE(field(list[1], 7), QString());
    QCOMPARE(field(list[1], 8), QString());
}

void TestResultsGraphic::ageBoundsAndMissingAgeDate()
{
    // The club meet (2) uses age divisions; level 6 has no AgeDate row here.
    openWorld(
        {QStringLiteral("update Host set LastMeet = 2"), QStringLiteral("delete from AgeDate where \"Level\" = '6'")});
    QCOMPARE(m_main->meetId(), 2);
    QCOMPARE(w->dblcboMeet[0]->currentData().toInt(), 2);

    // Several levels: the ages are forced to All and disabled.
    QVERIFY(!w->chkcboAges->isEnabled());
    checkOnly(w->chkcboSession, {QStringLiteral("1B")});
    checkOnly(w->chkcboLevels, {QStringLiteral("7")});
    QVERIFY(w->chkcboAges->isEnabled());
    QVERIFY(!w->UseSessionAges());
    QCOMPARE(w->chkcboAges->selection().texts(), (QStringList{"Child", "Junior", "Senior"}));

    // Child 6-9 and Senior 13-99 at the age date 2026-05-31; 99 counts as
    // 99 years.
    checkOnly(w->chkcboAges, {QStringLiteral("Child"), QStringLiteral("Senior")});
    w->btnAddClick();
    QString entry = w->Playlist().last();
    QCOMPARE(field(entry, 10), QStringLiteral("2020-05-31,2013-05-31"));
    QCOMPARE(field(entry, 11), QStringLiteral("2016-06-01,1927-06-01"));
    QVERIFY(MessageBox::history().isEmpty());

    // Level 6 has no age date: one message, the groups left out.
    checkOnly(w->chkcboLevels, {QStringLiteral("6")});
    checkOnly(w->chkcboAges, {QStringLiteral("Child"), QStringLiteral("Junior")});
    w->btnAddClick();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Record Not Found"));
    QCOMPARE(MessageBox::history().last().icon, QMessageBox::Critical);
    QCOMPARE(MessageBox::history().last().text,
             QStringLiteral("Unable to find an Age Determination record for this event group and level"));
    entry = w->Playlist().last();
    QCOMPARE(w->Playlist().size(), 2);
    QCOMPARE(field(entry, 10), QString());

    // Session 1A has its own age groups for levels 4 and 5.
    checkOnly(w->chkcboSession, {QStringLiteral("1A")});
    checkOnly(w->chkcboLevels, {QStringLiteral("4")});
    QVERIFY(w->UseSessionAges());
    QCOMPARE(w->chkcboAges->selection().texts(), (QStringList{"Mini", "Older"}));
}

void TestResultsGraphic::validationMessages()
{
    // An "SO" meet offers "Rotations".
    openWorld({QStringLiteral("update Meets set SanctionOrg = 'SO' where MeetID = 1")});
    QVERIFY(w->EditSODiv->isVisibleTo(w));
    QCOMPARE(w->EditPct[0]->value(), 75);
    QCOMPARE(w->EditPct[1]->value(), 25);
    QCOMPARE(w->cboEvents->itemText(w->cboEvents->count() - 1), QStringLiteral("Rotations"));
    const QStringList faults = svtest::textFitFaults(w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // Meet #2 the same as Meet #1.
    w->chkMeet[1]->click();
    w->btnAddClick();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Validation Error"));
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Please choose different meets"));
    QCOMPARE(w->Playlist().size(), 0);
    w->chkMeet[1]->click();

    // A rotation needs exactly one session.
    chooseEvent(QStringLiteral("Rotations"));
    QVERIFY(w->chkcboSession->selection().count() > 1);
    w->btnAddClick();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Please select only 1 session"));
    QCOMPARE(w->Playlist().size(), 0);

    // "Add Each Event" keeps the entries made before the rotation stops it,
    // with one monitor and title, and gives the event choice back.
    chooseEvent(QStringLiteral("AA"));
    w->spinMonitor->setValue(2);
    w->EditTitle->setText(QStringLiteral("Finals"));
    w->btnAddEventClick();
    const QStringList list = w->Playlist();
    QCOMPARE(list.size(), w->cboEvents->count() - 1);
    QCOMPARE(w->cboEvents->currentText(), QStringLiteral("AA"));
    for (const QString &e : list) {
        QCOMPARE(field(e, 1), QStringLiteral("2"));
        QCOMPARE(field(e, 2), QStringLiteral("Finals"));
    }
    QCOMPARE(field(list.last(), 3), QStringLiteral("Team"));
    QCOMPARE(field(list.at(list.size() - 2), 4), QStringLiteral("AA"));

    // One session: the rotation entry names it with its description.
    checkOnly(w->chkcboSession, {QStringLiteral("2")});
    chooseEvent(QStringLiteral("Rotations"));
    w->cboRotation->setCurrentIndex(2);
    w->btnAddClick();
    const QString rotation = w->Playlist().last();
    QCOMPARE(field(rotation, 3), QStringLiteral("Rotations"));
    QCOMPARE(field(rotation, 4), QStringLiteral("2 - Women Subdivision 2"));
    QCOMPARE(field(rotation, 8), QStringLiteral("3"));
}

void TestResultsGraphic::moveAndRemove()
{
    openWorld();
    for (const QString &title : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        w->EditTitle->setText(title);
        w->btnAddClick();
    }
    // The new item is the one selected: the move buttons are on.
    QVERIFY(w->sbtnUp->isEnabled());
    w->sbtnUpClick();
    w->sbtnUpClick();
    auto titles = [this] {
        QStringList t;
        for (const QString &e : w->Playlist())
            t << field(e, 2);
        return t;
    };
    QCOMPARE(titles(), (QStringList{"C", "A", "B"}));
    QVERIFY(w->lstQueue->item(0)->isSelected());
    w->sbtnDownClick();
    QCOMPARE(titles(), (QStringList{"A", "C", "B"}));

    // Two selected: no moves; both removed.
    w->lstQueue->item(0)->setSelected(true);
    QVERIFY(!w->sbtnUp->isEnabled());
    QVERIFY(!w->sbtnDown->isEnabled());
    const int wide = w->ScrollWidth();
    w->btnRemoveClick();
    QCOMPARE(titles(), (QStringList{"B"}));
    QVERIFY(w->ScrollWidth() > 0 && w->ScrollWidth() <= wide);
}

void TestResultsGraphic::cycleOnTwoDisplays()
{
    openWorld();
    // Monitor 1: the first event and the all-around; monitor 2: teams.
    w->cboEvents->setCurrentIndex(0);
    w->btnAddClick();
    chooseEvent(QStringLiteral("AA"));
    w->btnAddClick();
    w->spinMonitor->setValue(2);
    chooseEvent(QStringLiteral("Team"));
    w->EditTitle->setText(QStringLiteral("Club"));
    w->btnAddClick();
    const QStringList list = w->Playlist();
    QCOMPARE(list.size(), 3);

    w->btnStartClick();
    QVERIFY(w->Running());
    for (QWidget *off : std::initializer_list<QWidget *>{w->btnStart, w->btnAdd, w->btnRemove, w->btnClear, w->btnClose,
                                                         w->spinTime, w->lstQueue, w->sbtnUp})
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    QVERIFY(w->btnStop->isEnabled());
    QVERIFY(w->btnAddEvent->isEnabled());
    QCOMPARE(w->lstQueue->selectedItems().size(), 0);

    // Nothing before the interval has passed.
    m_world->clock.advanceMs(4999);
    w->CycleTimerTimer();
    QCOMPARE(w->Cycle().Slot(1).CurrentEntry, 0);
    QVERIFY(w->Cycle().Slot(1).Rows.isEmpty());

    m_world->clock.advanceMs(1);
    w->CycleTimerTimer();
    const auto &one = w->Cycle().Slot(1);
    const auto &two = w->Cycle().Slot(2);
    QCOMPARE(one.CurrentEntry, 0);
    QCOMPARE(two.CurrentEntry, 2);
    QCOMPARE(one.Rows, freshRows(list[0]));
    QCOMPARE(two.Rows, freshRows(list[2]));
    QVERIFY(one.Rows.size() > 0);
    QVERIFY(two.Rows.size() > 0);
    QCOMPARE(one.RowPos, qMin(8, int(one.Rows.size())));
    QVERIFY(w->lstQueue->item(0)->isSelected());
    QVERIFY(w->lstQueue->item(2)->isSelected());
    QVERIFY(!w->lstQueue->item(1)->isSelected());
    QVERIFY(w->Cycle().TimerOn());

    // "Add Each Event" still appends while running.
    w->btnAddEventClick();
    QVERIFY(w->Playlist().size() > 3);

    // What the audience sees, read on the display windows' pages.
    TfrmDisplay *d1 = display(1);
    TfrmDisplay *d2 = display(2);
    QVERIFY(d1->BoardShowing());
    QVERIFY(d1->ResultsShowing());
    QVERIFY(!d1->ScoresRunning());
    QVERIFY(d2->ResultsShowing());
    QCOMPARE(pageLabel(d1, ResultsPageKind::EventResults, "lblName1"), one.Rows[0].Name);
    QCOMPARE(pageLabel(d1, ResultsPageKind::EventResults, "lblScore1"), one.Rows[0].Score);
    QCOMPARE(pageLabel(d1, ResultsPageKind::EventResults, "lblTitle2"), field(list[0], 4).toUpper());
    QCOMPARE(pageLabel(d2, ResultsPageKind::TeamResults, "lblTeam1"), two.Rows[0].Team);
    QCOMPARE(pageLabel(d2, ResultsPageKind::TeamResults, "lblTitle"), QStringLiteral("Club Team Results"));
    // Rows past the last built one are empty.
    if (two.Rows.size() < 8)
        QCOMPARE(pageLabel(d2, ResultsPageKind::TeamResults, "lblTeam8"), QString());

    // Next tick: monitor 1 moves to its second entry once its rows are
    // shown; monitor 2 queries its one entry again.
    const bool firstDone = one.NeedNext;
    tick();
    QCOMPARE(one.CurrentEntry, firstDone ? 1 : 0);
    QCOMPARE(two.CurrentEntry, 2);

    w->btnStopClick();
    QVERIFY(!w->Running());
    QVERIFY(w->btnStart->isEnabled());
    QVERIFY(w->btnClose->isEnabled());
    QVERIFY(!w->btnStop->isEnabled());
    m_world->clock.advanceMs(60000);
    w->CycleTimerTimer();
    QCOMPARE(two.CurrentEntry, 2);

    // The displays keep their last page until Clear.
    QVERIFY(d1->ResultsShowing());
    w->btnClearClick();
    QVERIFY(!d1->ResultsShowing());
    QVERIFY(!d1->BoardShowing());
    QVERIFY(!d2->ResultsShowing());
}

void TestResultsGraphic::buildFailureStopsTheCycle()
{
    openWorld();
    w->btnAddClick();
    w->btnStartClick();
    // The meet database loses a table the ranking reads.
    m_world->connect()->exec(QStringLiteral("alter table Gymnasts rename to GymnastsGone"));
    m_world->clock.advanceMs(5000);
    QVERIFY_THROWS_EXCEPTION(sv::db::DbError, w->CycleTimerTimer());
    // Stopped, though the window still shows the running state.
    QVERIFY(w->Running());
    QVERIFY(!w->Cycle().TimerOn());
    QVERIFY(w->btnStop->isEnabled());
    m_world->clock.advanceMs(60000);
    w->CycleTimerTimer();

    // Stop and Start run it again once the table is back.
    m_world->connect()->exec(QStringLiteral("alter table GymnastsGone rename to Gymnasts"));
    w->btnStopClick();
    w->btnStartClick();
    tick();
    QVERIFY(w->Cycle().TimerOn());
    QVERIFY(!w->Cycle().Slot(1).Rows.isEmpty());
}

void TestResultsGraphic::playlistSaveAndOpen()
{
    openWorld();
    w->EditTitle->setText(QStringLiteral("Top [3] \"é\""));
    w->btnAddClick();
    chooseEvent(QStringLiteral("Team"));
    w->spinMonitor->setValue(2);
    w->btnAddClick();
    const QStringList saved = w->Playlist();

    m_nextFile = m_world->filePath(QStringLiteral("finals.svplaylist"));
    w->btnSaveClick();
    QFile file(m_nextFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), saved.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    w->lstQueue->selectAll();
    w->btnRemoveClick();
    QCOMPARE(w->Playlist().size(), 0);
    w->btnOpenClick();
    QCOMPARE(w->Playlist(), saved);
    QCOMPARE(field(w->Playlist().first(), 2), QStringLiteral("Top [3] \"é\""));
    QVERIFY(MessageBox::history().isEmpty());

    // A cancelled dialog changes nothing.
    m_nextFile.clear();
    w->btnOpenClick();
    QCOMPARE(w->Playlist(), saved);
}

void TestResultsGraphic::malformedPlaylistRefused()
{
    openWorld();
    w->btnAddClick();
    const QStringList before = w->Playlist();

    m_nextFile = m_world->filePath(QStringLiteral("broken.txt"));
    QFile file(m_nextFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((before.first() + "\n\n[1][x][Events][Vault]\n").toUtf8());
    file.close();
    w->btnOpenClick();
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().last().text.contains(QStringLiteral("Line 3 ")),
             qPrintable(MessageBox::history().last().text));
    QCOMPARE(w->Playlist(), before);
}

void TestResultsGraphic::playlistOption()
{
    m_world = std::make_unique<AppWorld>();
    m_world->createDatabase();
    m_world->registerServer({}, m_world->sqlitePath());
    const QString path = m_world->filePath(QStringLiteral("rehearsal.txt"));
    {
        // Made by a window once, as an operator would before the meet.
        m_main = m_world->open(kThreeMonitors);
        openResults();
        w->btnAddClick();
        w->spinMonitor->setValue(2);
        chooseEvent(QStringLiteral("AA"));
        w->btnAddClick();
        m_nextFile = path;
        w->btnSaveClick();
        m_main.reset();
    }
    sv::app::MainWindowSetup setup = m_world->setup(kThreeMonitors);
    setup.options.playlist = path;
    m_main = std::make_unique<sv::app::TfrmSGMain>(setup);
    m_main->show();
    QTRY_VERIFY(m_main->ResultsWindow() && m_main->ResultsWindow()->Running());
    w = m_main->ResultsWindow();
    QCOMPARE(w->Playlist().size(), 2);
    tick();
    QCOMPARE(w->Cycle().Slot(1).CurrentEntry, 0);
    QCOMPARE(w->Cycle().Slot(2).CurrentEntry, 1);
}

void TestResultsGraphic::mainWindowHooks()
{
    openWorld();
    // The main window's meet moves the window's Meet #1 and NCAA Mode.
    m_main->dblcboMeet->setCurrentIndex(m_main->dblcboMeet->findData(3));
    QCOMPARE(w->dblcboMeet[0]->currentData().toInt(), 3);
    QVERIFY(w->chkNCAA->isChecked());
    QCOMPARE(w->dblcboEvents->currentData().toInt(), 5);

    // A lost connection stops the cycle timer.
    w->btnAddClick();
    w->btnStartClick();
    QVERIFY(w->Cycle().TimerOn());
    m_main->ApplicationLostConnection(sv::db::DbError(sv::db::ErrorCode::LostConnection, QStringLiteral("gone")));
    QVERIFY(!w->Cycle().TimerOn());

    // Close ends the window; the main window's reference goes with it.
    w->btnStopClick();
    w->btnClose->click();
    QTRY_VERIFY(!m_main->ResultsWindowOpen());
}

SKYVANE_APP_TEST_MAIN(TestResultsGraphic)
#include "tst_resultsgraphic.moc"
