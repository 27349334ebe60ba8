// The display window shell: placement on its monitor, the board lines the
// feed sends, its timers and who owns the window.

#include "common/Clock.h"
#include "display/Display.h"
#include "DisplayTestAccess.h"
#include "display/ScoreLayoutForm.h"
#include "display/clock/DxfClock.h"
#include "display/core/DisplayFonts.h"
#include "display/countdown/Countdown.h"
#include "display/picture/Picture.h"
#include "display/picture/PicturePlayer.h"
#include "display/Snapshots.h"
#include "display/meetmode/MeetMode.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "settings/SetupRules.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using sv::display::LayoutId;
using sv::display::TfrmDisplay;

// Drives freshly built display windows through their own calls, against a fake host and a clock
// moved by hand, and checks geometry, visible layers, timer intervals, colours and label texts.
// The usual path is to build the window, place it, show it, create the child forms and then call
// the step under test; idle steps are made by calling Timer2Timer directly, so no test waits for
// real time. One host and one clock are shared by the whole class, so a test that changes a host
// setting puts it back through a scope guard. The two metatype declarations let layout ids and
// colour presets travel as columns of the data tables.
Q_DECLARE_METATYPE(sv::display::LayoutId)
Q_DECLARE_METATYPE(sv::PresetBackground)

namespace {

// The main window's side, as plain values.
class Host final : public sv::display::DisplayHost
{
public:
    // Only counts the request, so a test can compare the counter before and after a key press
    // without having real windows to raise.
    void BringControlWindowsToFront() override { ++broughtToFront; }
    // With the 12-hour setting the dates expected below are written month first, as in "Mar 14,
    // 2026". The hour change test switches to the other form through Apply24Hour, not through this
    // answer.
    bool Hour24Checked() const override { return false; }
    // The two groups differ in size, so switching from group 1 to group 2 must shrink the board
    // from four events to three.
    int EventCount(int g) const override { return g == 1 ? 4 : 3; }
    // Both arguments count from 1 and each group takes six slots of the flat list. Event 3 of
    // group 1 is index 0 * 6 + 2, "Beam"; event 1 of group 2 is index 1 * 6 + 0, "Floor". An index
    // outside the list gives an empty name, because value() returns a default instead of failing.
    QString EventName(int n, int g) const override { return names.value((g - 1) * 6 + n - 1); }
    // Only group 1 has a title. The empty answer for group 2 is what lets the board test show that
    // an old title is kept.
    QString SessionGroupTitle(int g) const override
    {
        return g == 1 ? QStringLiteral("2 - Women Subdivision 2") : QString();
    }
    const sv::Settings *DisplaySettings() const override { return settings; }
    bool OpenScoring() const override { return false; }
    bool ColorModeChecked() const override { return colorMode; }
    sv::display::MeetValues ScoreMeetValues() const override { return meet; }
    sv::display::PanelSettings ScorePanelSettings() const override { return {}; }
    // Returned as a copy of the current list, so a test can replace the entries between two idle
    // steps.
    QList<sv::display::IdleEntry> IdleEntries() const override { return entries; }
    bool ShowTimeChecked() const override { return showTime; }
    bool AnalogChosen() const override { return analog; }
    bool AnimateChecked() const override { return animate; }
    bool ChromaKeyOn() const override { return chroma; }

    // Default values stand for a meet with neither method 1 nor the D bonus set by the test; the
    // layout test fills in both flags and then resets the whole struct.
    sv::display::MeetValues meet;
    QList<sv::display::IdleEntry> entries;
    // These four starting values are the ones the scope guards restore. If a default changes here,
    // the guards must change with it, or later tests would start from another state than earlier
    // ones.
    bool showTime = true;
    bool analog = false;
    bool animate = true;
    bool chroma = false;

    // Borrowed, not owned. A test that points it at a local Settings object must set it back to
    // null before that object is destroyed.
    const sv::Settings *settings = nullptr;
    bool colorMode = false;

    // Six slots for each group. Group 1 leaves its last two empty because it has four events, and
    // they must stay in the list or the names of group 2 would shift.
    QStringList names{"Vault", "Bars", "Beam", "Floor", "", "", "Floor", "Pommel", "Rings", "Vault", "PBars", "HBar"};
    int broughtToFront = 0;
};

// A short name for the "no value" mark, so that the long BoardLine initialisers below stay
// readable.
constexpr double A = sv::feed::EventBoard::kAbsent;

// The largest size from `from` down to `to` fits, and one more does not.
bool fitsExactly(const QString &family, bool bold, const QString &text, double width, int size, int from, int to)
{
    using sv::display::displayFont;
    using sv::display::textWidth;
    // The comparison is strict: a text exactly as wide as the space counts as not fitting.
    const bool fits = textWidth(displayFont(family, size, bold), text) < width;
    // At the upper limit there is no larger size to try, so that side holds without measuring.
    // Below it, the next size must be too wide: for size 120 in a range from 200, the text at 121
    // has to reach or pass the width.
    const bool largestFits = size == from || textWidth(displayFont(family, size + 1, bold), text) >= width;
    // The lower limit is accepted even when the text is still too wide, since a search that goes
    // down to `to` has nowhere further to go.
    return largestFits && (fits || size == to);
}

// A picture file of one colour with a different top-left pixel.
QString writePicture(const QTemporaryDir &dir, const QString &name, QColor corner, const char *format)
{
    // The picture is 4:3, narrower in shape than the 1280x768 window used by most picture checks,
    // so a picture scaled in proportion leaves bars beside it.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, corner);
    // The file lives in the caller's temporary directory and disappears with it, so the directory
    // must outlive the window that loads the picture.
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

} // namespace

// Qt Test calls the private slots one after another on a single object, and runs a slot once for
// each row of the function with the same name plus _data. State left in the two members therefore
// carries over from one test or row to the next.
class TestDisplayWindow : public QObject
{
    Q_OBJECT

private:
    Host m_host;
    // Starts at the clock's default time, which the idle cycle test relies on for its expected
    // date. The countdown test moves it forward by one second and does not move it back.
    sv::ManualClock m_clock;

private slots:
    void placement_data()
    {
        QTest::addColumn<bool>("windowed");
        QTest::addColumn<QRect>("expected");
        // The monitor begins at x 1920 rather than 0, so a window placed without regard to the
        // monitor's origin would be caught.
        QTest::newRow("borderless on the monitor") << false << QRect(1920, 0, 1280, 1024);
        // Half of 1280x1024 is 640x512. The space left is 640 across and 512 down, and half of
        // each gives the margins: 320, added to the monitor's 1920, and 256.
        QTest::newRow("windowed, half size, centred") << true << QRect(1920 + 320, 256, 640, 512);
    }

    void placement()
    {
        QFETCH(bool, windowed);
        QFETCH(QRect, expected);
        TfrmDisplay d(m_host, m_clock);
        // Placed before it is shown, so the frame flag and the geometry are already settled when
        // the window appears.
        d.PlaceOnMonitor(QRect(1920, 0, 1280, 1024), windowed);
        d.show();
        QCOMPARE(d.geometry(), expected);
        QCOMPARE(d.windowFlags().testFlag(Qt::FramelessWindowHint), !windowed);
        QCOMPARE(d.palette().color(QPalette::Window), QColor(Qt::black));
        // 1280 / 1024 and 640 / 512 are both 1.25, so one expected value serves both rows.
        QCOMPARE(d.AspectRatio, 1.25);
        // The board layer belongs to the window itself: it exists and fills the client area
        // although CreateChildForms has not been called here.
        QCOMPARE(d.BoardLayer()->geometry(), d.rect());
    }

    void boardShowsSessionGroupAndLines()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        // The child forms have to exist before meet mode starts, because the meet board read below
        // is one of them.
        d.CreateChildForms();
        d.StartMeetMode();
        // A Qt widget counts as visible only when its parents are shown too. The layer is
        // therefore forced visible first, or the check on the meet board would depend on when the
        // window shows its layer.
        sv::display::DisplayTestAccess::boardLayer(d)->show();
        QVERIFY(d.BoardShowing());
        QVERIFY(d.MeetBoard()->isVisible());
        QCOMPARE(d.MeetBoard()->size(), d.BoardLayer()->size());

        // Finds a label by its object name and reads its text at the moment of the call, so the
        // same helper serves before and after each change. The name must be that of an existing
        // label.
        auto text = [&d](const QString &name) { return d.MeetBoard()->findChild<QLabel *>(name)->text(); };
        d.ShowSessionGroup(1);
        QCOMPARE(text("lblTitle"), QStringLiteral("2 - Women Subdivision 2"));
        QCOMPARE(d.MeetBoard()->EventCount(), 4);
        QCOMPARE(text("lblEvent3"), QStringLiteral("Beam"));
        // The values are all different, so a value stored in the wrong field would show. The score
        // comes right after the name and the second judge's mark is 9.2, which is read back below.
        d.SetEventLine(3,
                       sv::scoring::BoardLine{"117", "A Smith", 13.466, 9.1, 9.2, 9.3, 9.4, 5.8, 7.666, -0.1, A, A, A});
        QCOMPARE(text("lblNum3"), QStringLiteral("117"));
        QCOMPARE(text("lblName3"), QStringLiteral("A Smith"));
        QCOMPARE(text("lblScore3"), QStringLiteral("13.466"));
        QCOMPARE(d.MeetBoard()->EventLine(3).judge2, 9.2);
        // A line of empty texts and absent values wipes the row. The absent score must come out as
        // an empty label and not as the number that marks it.
        d.SetEventLine(3, sv::scoring::BoardLine{"", "", A, A, A, A, A, A, A, A, A, A, A});
        QCOMPARE(text("lblName3"), QString());
        QCOMPARE(text("lblScore3"), QString());

        // Group 2 has three events and no title of its own: the title stays.
        d.ShowSessionGroup(2);
        QCOMPARE(d.MeetBoard()->EventCount(), 3);
        QCOMPARE(text("lblEvent1"), QStringLiteral("Floor"));
        QCOMPARE(text("lblTitle"), QStringLiteral("2 - Women Subdivision 2"));

        // The host reports colour mode off, so this proves that the call reaches a board that
        // already exists.
        d.SetColorMode(true);
        QVERIFY(d.MeetBoard()->ColorMode());
    }

    void colorSettingsReachTheBoard()
    {
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        settings.write(sv::setting::Background1, sv::bgr::Blue);
        // The window must find the settings through the host when it builds its forms, so the
        // pointer is set before the display is created.
        m_host.settings = &settings;
        m_host.colorMode = true;
        // Locals are destroyed in reverse order: first the window, then this guard, then the
        // settings. The window can thus still read its settings while it closes, and the host
        // never keeps a pointer to a dead object. The guard also runs when a check fails and
        // leaves the function early.
        const auto restore = qScopeGuard([this] {
            m_host.settings = nullptr;
            m_host.colorMode = false;
        });
        TfrmDisplay d(m_host, m_clock);
        d.show();
        d.CreateChildForms();
        // Checked before StartMeetMode, so the stored colour has to arrive through construction
        // and child form creation alone.
        QCOMPARE(d.MeetBoard()->BackgroundColor(), sv::bgr::Blue);
        QCOMPARE(d.BoardBackground(), sv::bgr::Blue);
        d.StartMeetMode();
        // No SetColorMode call is made here; the mode can only have come from the host's answer.
        QVERIFY(d.MeetBoard()->ColorMode());
    }

    // Both colour presets of the setup dialog, stored, reach every form
    // of a new display: with the white background the names, numbers and
    // scores must turn dark, not stay white on white.
    void storedPresetsReachEveryForm_data()
    {
        QTest::addColumn<sv::PresetBackground>("preset");
        QTest::newRow("Black Background Defaults") << sv::PresetBackground::Black;
        QTest::newRow("White Background Defaults") << sv::PresetBackground::White;
    }

    void storedPresetsReachEveryForm()
    {
        QFETCH(sv::PresetBackground, preset);
        using sv::display::ColorRole;
        // The two presets hold their colours in different orders. The panel has background, name,
        // score, details and judge; the results board has background, border, header, name and
        // score. The index must match the setting it is written to below.
        const sv::ColorPreset panel = sv::scorePanelColorPreset(preset);
        const sv::ColorPreset board = sv::resultsColorPreset(preset);
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        // Settings ending in 2 belong to the score layouts and those ending in 1 to the results
        // board, so the two sets can be stored side by side without overwriting each other.
        settings.write(sv::setting::Background2, panel[0]);
        settings.write(sv::setting::Name2, panel[1]);
        settings.write(sv::setting::Score2, panel[2]);
        settings.write(sv::setting::DiffExec, panel[3]);
        settings.write(sv::setting::Judge, panel[4]);
        settings.write(sv::setting::Background1, board[0]);
        settings.write(sv::setting::Border, board[1]);
        settings.write(sv::setting::Header, board[2]);
        settings.write(sv::setting::Name1, board[3]);
        settings.write(sv::setting::Score1, board[4]);
        m_host.settings = &settings;
        const auto restore = qScopeGuard([this] { m_host.settings = nullptr; });
        // Stored colours and Qt colours are different types, so the comparison is made on the
        // separate red, green and blue parts.
        const auto qcolor = [](sv::BgrColor c) { return QColor(c.red(), c.green(), c.blue()); };
        const auto text = [](const QWidget *w) { return w->palette().color(QPalette::WindowText); };
        const auto fill = [](const QWidget *w) { return w->palette().color(QPalette::Window); };

        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1280, 768), false);
        d.show();
        d.CreateChildForms();

        // Pairs each text role with its place in the panel preset. Index 0 is missing because it
        // is the background, which is checked on the form's fill instead.
        const std::pair<ColorRole, sv::BgrColor> roles[] = {{ColorRole::Name, panel[1]},
                                                            {ColorRole::Score, panel[2]},
                                                            {ColorRole::Detail, panel[3]},
                                                            {ColorRole::Judge, panel[4]}};
        // Goes through the hidden layouts as well, since the shape of the screen and the meet
        // decide which one is shown and any of them may be needed later.
        for (LayoutId id : sv::display::kAllLayouts) {
            const sv::display::TScoreLayoutForm *form = d.ScoreLayout(id);
            QVERIFY(form);
            const QString where = form->objectName();
            QVERIFY2(fill(form) == qcolor(panel[0]), qPrintable(where));
            for (const auto &[role, colour] : roles) {
                QCOMPARE(form->RoleColor(role), qcolor(colour));
                // The role's colour is checked on the form and then again on each label that
                // should carry it. A label that kept its old palette is thereby reported with its
                // form and its own name.
                for (const QString &name : sv::display::colorTargets(id, role))
                    QVERIFY2(text(form->Label(name)) == qcolor(colour), qPrintable(where + " " + name));
            }
        }
        // What the audience sees: a number drawn on the shown layout is in
        // the name colour on the background.
        d.ShowScoreLayout();
        sv::display::DisplayTestAccess::boardLayer(d)->show();
        sv::display::TScoreLayoutForm *shown = d.ShownScoreLayout();
        QVERIFY(shown);
        QLabel *number = shown->Label(QStringLiteral("lblNumber"));
        number->setText(QStringLiteral("888"));
        number->show();
        // Only the label's rectangle is drawn, so coloured text elsewhere on the form cannot add
        // to the count.
        const QImage shot = shown->grab(number->geometry()).toImage();
        int nameInk = 0;
        // Counts exact matches only. Pixels blended at the edges of the digits do not match, which
        // is why the test asks for just over 20 and not for a share of the area.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                nameInk += shot.pixelColor(x, y) == qcolor(panel[1]);
        QVERIFY2(nameInk > 20, qPrintable(QString::number(nameInk)));

        // The meet board takes the results colours.
        const sv::display::TfrmMeetMode *mm = d.MeetBoard();
        QCOMPARE(mm->BackgroundColor(), board[0]);
        QCOMPARE(fill(mm->Panel1), qcolor(board[0]));
        // The border colour is the fill of the top shape, not a text colour, so it is read from
        // the window role of the palette.
        QCOMPARE(fill(mm->shpTop), qcolor(board[1]));
        QCOMPARE(text(mm->lblEvent), qcolor(board[2]));
        QCOMPARE(text(mm->lblTitle), qcolor(board[3]));
        // All six rows are checked, not just those with an event, so a row that is empty now
        // already has the right colours when a larger group is shown. Numbers share the colour of
        // the names, while the event takes the header colour.
        for (int i = 1; i <= 6; ++i) {
            QCOMPARE(text(mm->RowLabels(i).event), qcolor(board[2]));
            QCOMPARE(text(mm->RowLabels(i).name), qcolor(board[3]));
            QCOMPARE(text(mm->RowLabels(i).number), qcolor(board[3]));
            QCOMPARE(text(mm->RowLabels(i).score), qcolor(board[4]));
        }
    }

    void timersAndOwnership()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        // Showing the window alone does not start the idle timer; creating the child forms does.
        // The score timer stays off even then, with its 4 second interval already set.
        QVERIFY(!d.IdleRunning());
        d.CreateChildForms();
        QVERIFY(d.IdleRunning());
        QCOMPARE(d.IdleIntervalMs(), 1000);
        QVERIFY(!d.ScoresRunning());
        QCOMPARE(d.ScoreIntervalMs(), 4000);

        d.SetStaticGraphic(true);
        QCOMPARE(d.IdleIntervalMs(), 60000);
        // Giving the window up leaves the slow interval of the static picture as it is. Only
        // taking the window, two lines further on, brings it back to one second, so an idle step
        // follows soon after the window is free again.
        d.SetBoardShowing(false);
        QCOMPARE(d.IdleIntervalMs(), 60000);
        d.SetBoardShowing(true);
        QCOMPARE(d.IdleIntervalMs(), 1000);
        // (A static mark without a picture would replay nothing.)
        d.SetStaticGraphic(false);

        // The idle cycle leaves an owned window alone and clears a free one.
        d.ShowTestPattern();
        QVERIFY(d.BoardLayer()->isVisible());
        d.Timer2Timer();
        QVERIFY(d.BoardLayer()->isVisible());
        d.SetBoardShowing(false);
        d.Timer2Timer();
        QVERIFY(!d.BoardLayer()->isVisible());
    }

    // The verbs the main window drives a display with, from a window at
    // rest (idle cycle running): what runs, who owns the window, which
    // layers show.
    void verbs_data()
    {
        // The verbs are words separated by spaces and are carried out in order; the other columns
        // describe the window after the last one.
        QTest::addColumn<QString>("verbs");
        QTest::addColumn<bool>("scores");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("boardLayer");
        QTest::addColumn<bool>("clockLayer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("idleMs");

        // The score timer runs but nobody owns the window yet: the clock stays up until a score is
        // due, and the idle cycle may go on.
        QTest::newRow("start, one event at a time")
            << "startOne" << true << true << false << false << true << true << 1000;
        // With the whole board on show there is nothing to take turns, so the score timer stays
        // off and the board owns the window. The clock layer remains visible underneath, since the
        // board lies in front of it.
        QTest::newRow("start, all events at once")
            << "startAll" << false << true << true << true << true << true << 1000;
        QTest::newRow("stop") << "startOne stop" << false << true << false << false << true << true << 1000;
        // Pausing stops both timers, unlike stop, which ends the scores but leaves the idle cycle
        // running.
        QTest::newRow("pause") << "startOne pause" << false << false << false << false << true << true << 1000;
        QTest::newRow("resume, one at a time")
            << "startOne pause resumeOne" << true << true << false << false << true << true << 1000;
        QTest::newRow("resume, all at once")
            << "startAll pause resumeAll" << false << true << true << true << true << true << 1000;
        // Halting stops the timers and gives up ownership but does not hide the board, so the last
        // scores stay in view.
        QTest::newRow("lost connection") << "startAll halt" << false << false << false << true << true << true << 1000;
        // Identifying takes the window and hides both the board and the clock layer, while the
        // idle timer keeps running without effect.
        QTest::newRow("identify") << "identify" << false << true << true << false << false << true << 1000;
        QTest::newRow("identify ends") << "identify identified" << false << true << false << false << true << true
                                       << 1000;
        QTest::newRow("out of use") << "unused" << false << false << false << false << false << false << 1000;
        QTest::newRow("back in use") << "unused used" << false << true << false << false << true << true << 1000;
        // The restart moves the list to its beginning and sets the interval to one second but
        // leaves the static mark on; the next row shows the 60 seconds that apply without the
        // restart.
        QTest::newRow("restart keeps a static picture")
            << "static restart" << false << true << false << false << true << true << 1000;
        QTest::newRow("static picture") << "static" << false << true << false << false << true << true << 60000;
    }

    void verbs()
    {
        QFETCH(QString, verbs);
        QFETCH(bool, scores);
        QFETCH(bool, idle);
        QFETCH(bool, owned);
        QFETCH(bool, boardLayer);
        QFETCH(bool, clockLayer);
        QFETCH(bool, shown);
        QFETCH(int, idleMs);

        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1280, 768), false);
        d.show();
        d.CreateChildForms();
        // An arbitrary position that no verb would produce by itself. It is there to show which
        // verbs move the index: only the restart sets it to -1.
        d.SetSlideIndex(3);
        const QStringList steps = verbs.split(QLatin1Char(' '));
        for (const QString &verb : steps) {
            // The two flags have opposite meanings: StartScores takes true for all events at once,
            // while Resume takes true for one event at a time. An unknown word ends the test with
            // a failure, so a misspelt row cannot pass unnoticed.
            if (verb == u"startOne")
                d.StartScores(false);
            else if (verb == u"startAll")
                d.StartScores(true);
            else if (verb == u"stop")
                d.StopScores();
            else if (verb == u"pause")
                d.Pause();
            else if (verb == u"resumeOne")
                d.Resume(true);
            else if (verb == u"resumeAll")
                d.Resume(false);
            else if (verb == u"halt")
                d.Stop();
            else if (verb == u"identify")
                d.SetIdentifying(true);
            else if (verb == u"identified")
                d.SetIdentifying(false);
            else if (verb == u"unused")
                d.SetInUse(false);
            else if (verb == u"used")
                d.SetInUse(true);
            else if (verb == u"static")
                d.SetStaticGraphic(true);
            else if (verb == u"restart")
                d.RestartIdleCycle();
            else
                QFAIL(qPrintable(verb));
        }
        QCOMPARE(d.ScoresRunning(), scores);
        // Starting, pausing or stopping the scores must not change the interval, so it is the same
        // constant for each row.
        QCOMPARE(d.ScoreIntervalMs(), TfrmDisplay::kScoreTimerMs);
        QCOMPARE(d.IdleRunning(), idle);
        QCOMPARE(d.BoardShowing(), owned);
        QCOMPARE(d.BoardLayer()->isVisible(), boardLayer);
        // The meet board is visible only if its layer is, and the rows that begin with startAll
        // are the ones that put it there.
        QCOMPARE(d.MeetBoard()->isVisible(), boardLayer && steps.first() == u"startAll");
        QCOMPARE(d.ClockLayer()->isVisible(), clockLayer);
        QCOMPARE(d.isVisible(), shown);
        QCOMPARE(d.IdleIntervalMs(), idleMs);
        QCOMPARE(d.StaticGraphic(), steps.contains(QStringLiteral("static")));
        // A restart starts the list again; nothing else moves it.
        QCOMPARE(d.SlideIndex(), steps.contains(QStringLiteral("restart")) ? -1 : 3);
    }

    void snapshotsAreWholePicturesOfEachDisplay()
    {
        QTemporaryDir dir;
        TfrmDisplay one(m_host, m_clock);
        // The display number ends up in the file name, so the two windows need different numbers
        // or one picture would replace the other.
        one.DisplayNumber = 1;
        one.PlaceOnMonitor(QRect(0, 0, 320, 200), false);
        TfrmDisplay two(m_host, m_clock);
        two.DisplayNumber = 2;
        two.PlaceOnMonitor(QRect(320, 0, 160, 120), false);
        for (TfrmDisplay *d : {&one, &two}) {
            d->show();
            d->CreateChildForms();
        }
        // Only the second display gets something to show. The first stays black, so a mix-up of
        // the two pictures would be noticed.
        two.ShowTestPattern(); // sample texts on black

        const QString snapshots = dir.filePath("snapshots"); // made by the writer
        // The writer gets the displays through a function. Its timer is only checked for its
        // interval; the pictures are made by direct calls to writeNow, which returns how many were
        // written.
        sv::display::TSnapshotWriter writer(snapshots, [&] { return QList<TfrmDisplay *>{&one, &two}; });
        QCOMPARE(writer.timer()->interval(), 1000);
        QCOMPARE(writer.writeNow(), 2);
        // Again over the existing files: replaced, no temporary files left.
        QCOMPARE(writer.writeNow(), 2);
        // The full list of files is compared, not just the two names, so a leftover file of
        // another name fails the check.
        QCOMPARE(QDir(snapshots).entryList(QDir::Files),
                 (QStringList{QStringLiteral("display-1.png"), QStringLiteral("display-2.png")}));

        const QImage first(QDir(snapshots).filePath("display-1.png"), "PNG");
        QCOMPARE(first.size(), QSize(320, 200));
        QCOMPARE(first.pixelColor(5, 5), QColor(Qt::black));
        const QImage second(QDir(snapshots).filePath("display-2.png"), "PNG");
        QCOMPARE(second.size(), QSize(160, 120));
        bool drawn = false;
        // Both loops stop at the first pixel that is not black, since one is enough to prove that
        // the sample texts were drawn.
        for (int y = 0; y < second.height() && !drawn; ++y)
            for (int x = 0; x < second.width() && !drawn; ++x)
                drawn = second.pixelColor(x, y) != QColor(Qt::black);
        QVERIFY(drawn);
    }

    void scoreLayoutByAspectRatioAndMeet_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("scoreMethod1");
        QTest::addColumn<bool>("dBonus");
        QTest::addColumn<LayoutId>("expected");
        // 1024 / 768 is about 1.33, below the limit of 1.5, so the layouts for narrow screens
        // apply.
        QTest::newRow("1024x768, other method") << QSize(1024, 768) << false << false << LayoutId::Plasma43JO;
        QTest::newRow("1024x768, method 1") << QSize(1024, 768) << true << false << LayoutId::Plasma43;
        // 1152 / 768 is exactly 1.5. The limit itself counts as wide, so this row fails if the
        // comparison is changed to a strict one.
        QTest::newRow("exactly 1.5, other method") << QSize(1152, 768) << false << false << LayoutId::PlasmaDisplayJO;
        QTest::newRow("1366x768, method 1") << QSize(1366, 768) << true << false << LayoutId::PlasmaDisplayAlt;
        // 1280 / 768 is about 1.67, so a wide layout applies; with method 1 and the D bonus
        // together it is the bonus layout rather than the one of the row above.
        QTest::newRow("1280x768, method 1, D bonus")
            << QSize(1280, 768) << true << true << LayoutId::PlasmaDisplayBonus;
    }

    void scoreLayoutByAspectRatioAndMeet()
    {
        QFETCH(QSize, client);
        QFETCH(bool, scoreMethod1);
        QFETCH(bool, dBonus);
        QFETCH(LayoutId, expected);
        m_host.meet.scoreMethod1 = scoreMethod1;
        m_host.meet.usesDBonus = dBonus;
        const auto restore = qScopeGuard([this] { m_host.meet = {}; });
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(QPoint(0, 0), client), false);
        d.show();
        d.CreateChildForms();
        // Meet mode is put up first so that the test pattern has something to replace: the layer
        // stays visible, yet the meet board in it must be gone.
        d.ShowMeetMode();
        sv::display::DisplayTestAccess::boardLayer(d)->show();

        d.ShowTestPattern();
        QVERIFY(d.BoardShowing());
        QVERIFY(!d.MeetBoard()->isVisible());
        QVERIFY(d.ShownScoreLayout());
        QCOMPARE(d.ShownScoreLayout()->Id(), expected);
        for (LayoutId id : sv::display::kAllLayouts) {
            QCOMPARE(d.ScoreLayout(id)->isVisible(), id == expected);
            // The hidden layouts must have the client's size too, so that switching to one of them
            // needs no new sizing.
            QCOMPARE(d.ScoreLayout(id)->size(), client);
        }
        QVERIFY(!d.ShownScoreLayout()->Label("lblNumber")->text().isEmpty()); // the sample competitor
        QCOMPARE(d.RowTops().alt.value, sv::display::captureSavedRowTops(client).alt.value);
    }

    void clockAndCountdownLayout_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("clockLeft"); // W - W div 2
        QTest::addColumn<bool>("shortNames");
        QTest::newRow("1280x768") << QSize(1280, 768) << 640 << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 960 << false;
        QTest::newRow("1024x768") << QSize(1024, 768) << 512 << false;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 640 << false;
        QTest::newRow("3840x2160") << QSize(3840, 2160) << 1920 << false;
        // The odd width shows the rounding: 1001 div 2 is 500, so the left part gets 501 and the
        // clock 500. The date labels are then 485 wide, against 496 in the 1024 row, which still
        // has the long names.
        QTest::newRow("1001x600, odd width") << QSize(1001, 600) << 501 << true;
    }

    void clockAndCountdownLayout()
    {
        QFETCH(QSize, client);
        QFETCH(int, clockLeft);
        QFETCH(bool, shortNames);
        const int W = client.width();
        const int H = client.height();
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(QPoint(0, 0), client), false);
        d.show();
        const QString tahoma("Tahoma"), narrow("Arial Narrow");

        QCOMPARE(d.dxfClock2->geometry(), QRect(0, 0, W, H / 2));
        // The lower half starts at H - H / 2 so that it ends at the bottom edge. With a height of
        // 1080 that is from 540 to 1080.
        QCOMPARE(d.lblDate->geometry(), QRect(0, H - H / 2, W, H / 2));
        // Clock and date share one font size, chosen so that a sample as long as a full date, with
        // an extra letter at both ends, stays within the width.
        const int s = d.lblDate->font().pixelSize();
        QCOMPARE(d.dxfClock2->textFont().pixelSize(), s);
        QVERIFY(fitsExactly(tahoma, false, "xXXX 99, 9999x", W, s, 200, 1));

        // The clock takes what the left part leaves, so the two parts cover the full width without
        // a gap or an overlap.
        QCOMPARE(d.dxfClock1->geometry(), QRect(clockLeft, 0, W - clockLeft, H));
        // A margin of 8 on both sides: a left part of 640 gives labels 624 wide.
        const int labelWidth = clockLeft - 16;
        for (QLabel *l : {d.lblDOW, d.lblDay, d.lblMonth}) {
            QCOMPARE(l->x(), 8);
            QCOMPARE(l->width(), labelWidth);
        }

        QCOMPARE(d.lblMessage->geometry(), QRect(0, 0, W, H / 2));
        QCOMPARE(d.lblTimeRemain->geometry(), QRect(0, H - H / 2, W, H / 2));
        const int m = d.lblMessage->font().pixelSize();
        QVERIFY(fitsExactly(tahoma, false, "Time Remaining", W, m, 200, 1));
        // The time is set 80 pixels larger than the message above it; only the message size comes
        // from fitting a text.
        QCOMPARE(d.lblTimeRemain->font().pixelSize(), m + 80);

        const int dsize = d.lblDOW->font().pixelSize();
        QVERIFY(d.lblDOW->font().bold());
        // "Wednesday" is the longest day name, so a size that holds it holds the others. The
        // search stops at 80, where the text may still be too wide, as on the narrowest row.
        QVERIFY(fitsExactly(narrow, true, "Wednesday", labelWidth, dsize, 200, 80));
        QCOMPARE(d.lblMonth->font().pixelSize(), dsize);
        const int line = QFontMetrics(sv::display::displayFont(narrow, dsize, true)).height();
        QCOMPARE(d.lblDOW->geometry(), QRect(8, 8, labelWidth, line));
        QCOMPARE(d.lblMonth->geometry(), QRect(8, H - line - 8, labelWidth, line));
        QCOMPARE(d.lblDay->y(), 8 + line);
        // The day number gets what is left between the day name and the month: the height less two
        // text lines and the margins of 8 at top and bottom.
        QCOMPARE(d.lblDay->height(), H - 2 * line - 16);
        // Two digits have to fit in half of the label's width, with the size kept between 200 and
        // 400.
        QVERIFY(fitsExactly(narrow, true, "99", labelWidth / 2.0, d.lblDay->font().pixelSize(), 400, 200));

        QCOMPARE(d.ShortDateNames(), shortNames);
        QCOMPARE(d.AspectRatio, double(W) / H);
        // The widest date really fits in the window at the chosen size.
        QVERIFY(QFontMetrics(d.lblDate->font()).horizontalAdvance("Sep 30, 2026") < W);
    }

    void layersAndCountdown()
    {
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1280, 768), false);
        d.show();
        d.CreateChildForms();
        // Front to back: pnlDisplay, imgLogo, Panel1, Panel2.
        const QObjectList order = d.children();
        auto at = [&order](const QObject *o) { return order.indexOf(const_cast<QObject *>(o)); };
        QVERIFY(at(d.BoardLayer()) > at(d.PictureLayer()));
        QVERIFY(at(d.PictureLayer()) > at(d.ClockLayer()));
        QVERIFY(at(d.ClockLayer()) > at(d.CountdownLayer()));
        QVERIFY(!d.PictureLayer()->isVisible());

        // From here on the window is used through the interface that a Countdown works with, so
        // the test covers the calls a running countdown can make.
        auto *countdown = dynamic_cast<sv::display::CountdownDisplay *>(static_cast<TfrmDisplay *>(&d));
        QVERIFY(countdown);
        // The test pattern makes a board own the window first, so that the countdown has a visible
        // layer to hide.
        d.ShowTestPattern();
        countdown->setCountdownShowing(true);
        QVERIFY(d.BoardShowing());
        QVERIFY(!d.BoardLayer()->isVisible() && !d.PictureLayer()->isVisible() && !d.ClockLayer()->isVisible());
        QVERIFY(d.CountdownLayer()->isVisible());
        QCOMPARE(countdown->clientHeight(), 768);
        QCOMPARE(countdown->messageWidth(), 1280);
        // The arguments are the text, the height of its label and the font's pixel size. 384 is
        // half of the window's 768, which leaves the lower half to the time.
        countdown->setMessage("Warm-up", 384, 150);
        countdown->setTimeText("04:07");
        QCOMPARE(d.lblMessage->text(), QStringLiteral("Warm-up"));
        QCOMPARE(d.lblMessage->height(), 384);
        QCOMPARE(d.lblMessage->font().pixelSize(), 150);
        QCOMPARE(d.lblTimeRemain->text(), QStringLiteral("04:07"));
        // The yellow time is what the audience sees.
        const QImage shot = d.grab().toImage();
        const QRect timeRect = d.lblTimeRemain->geometry();
        bool yellow = false;
        // Looks at every second pixel in both directions and stops at the first pure yellow one;
        // the digits are far larger than the step.
        for (int y = timeRect.top(); y < timeRect.bottom() && !yellow; y += 2)
            for (int x = timeRect.left(); x < timeRect.right() && !yellow; x += 2)
                yellow = shot.pixelColor(x, y) == QColor(Qt::yellow);
        QVERIFY(yellow);
        // The idle cycle waits while the countdown owns the window.
        d.Timer2Timer();
        QVERIFY(!d.ClockLayer()->isVisible());

        // Ending the countdown frees the window and brings the clock layer back at once, with no
        // idle step in between.
        countdown->setCountdownShowing(false);
        QVERIFY(!d.BoardShowing());
        QVERIFY(d.ClockLayer()->isVisible());
    }

    void countdownDrivesTheWindow()
    {
        struct Silent final : sv::display::Chime
        {
            void beep() override {}
        } chime;
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1920, 1080), false);
        d.show();
        d.CreateChildForms();
        // Uses the shared clock, so moving that clock below moves the countdown as well.
        sv::display::Countdown countdown(m_clock, chime);
        countdown.setDisplays({&d});
        // Only the time is filled in. The message checked below is thus the one a setup has by
        // default.
        countdown.setSetupSource([] {
            sv::display::CountdownSetup setup;
            setup.minutes = 2;
            setup.seconds = 30;
            return setup;
        });
        QVERIFY(countdown.Start());
        QVERIFY(d.BoardShowing());
        QVERIFY(d.CountdownLayer()->isVisible() && !d.ClockLayer()->isVisible());
        QCOMPARE(d.lblMessage->text(), QStringLiteral("Time Remaining"));
        QCOMPARE(d.lblMessage->height(), 540);
        // The fitted message fits its label, wrapped.
        const QRect need =
            QFontMetrics(d.lblMessage->font())
                .boundingRect(QRect(0, 0, d.lblMessage->width(), 100000), Qt::TextWordWrap, d.lblMessage->text());
        // The text was measured with an almost unlimited height, so the wrapped text reports its
        // real height and is not cut off by the rectangle it was given.
        QVERIFY(need.height() <= d.lblMessage->height() && need.width() <= d.lblMessage->width());
        m_clock.advanceMs(1000);
        countdown.Tick();
        // The first tick, one second after the start, still shows the full 2:30 and not 02:29.
        QCOMPARE(d.lblTimeRemain->text(), QStringLiteral("02:30"));
        countdown.Stop();
        QVERIFY(!d.BoardShowing());
        QVERIFY(d.ClockLayer()->isVisible());
    }

    void idleCycle_data()
    {
        QTest::addColumn<int>("entryCount"); // of the two pictures a (7 s) and b (12 s)
        QTest::addColumn<bool>("showTime");
        QTest::addColumn<bool>("analog");
        QTest::addColumn<QSize>("client");
        // Each step: "a 7000", "b 12000", "clock 7000" or "black 1000".
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("two pictures and the digital clock")
            << 2 << true << false << QSize(1280, 768)
            << QStringList{"a 7000", "b 12000", "digital 7000", "a 7000", "b 12000", "digital 7000"};
        QTest::newRow("two pictures and the analog clock, long names")
            << 2 << true << true << QSize(1280, 768) << QStringList{"a 7000", "b 12000", "analog 7000", "a 7000"};
        // Half of 800 less the margins leaves 384 for a day name, so the short names are needed.
        // With no pictures in the list, each step comes back to the clock.
        QTest::newRow("analog clock on a narrow screen, short names")
            << 0 << true << true << QSize(800, 600) << QStringList{"analog-short 7000", "analog-short 7000"};
        QTest::newRow("no clock: from the last picture straight to the first")
            << 2 << false << false << QSize(1280, 768) << QStringList{"a 7000", "b 12000", "a 7000", "b 12000"};
        // With nothing to show the cycle does not stop but looks again each second, so a picture
        // added later appears soon.
        QTest::newRow("empty list and no clock: black")
            << 0 << false << false << QSize(1280, 768) << QStringList{"black 1000", "black 1000"};
        QTest::newRow("empty list and the clock: the clock every 7 s")
            << 0 << true << false << QSize(1280, 768) << QStringList{"digital 7000", "digital 7000"};
    }

    void idleCycle()
    {
        QFETCH(int, entryCount);
        QFETCH(bool, showTime);
        QFETCH(bool, analog);
        QFETCH(QSize, client);
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        const QString a = writePicture(dir, "a.png", Qt::white, "PNG");
        const QString b = writePicture(dir, "b.jpg", QColor(0, 0, 255), "JPEG");
        // mid() keeps the first entries of the pair, so a count of 0 gives an empty list and 2
        // gives both.
        m_host.entries = QList<sv::display::IdleEntry>{{a, 7}, {b, 12}}.mid(0, entryCount);
        m_host.showTime = showTime;
        m_host.analog = analog;
        const auto restore = qScopeGuard([this] {
            m_host.entries.clear();
            m_host.showTime = true;
            m_host.analog = false;
        });
        // Saturday 14 March 2026.
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(QPoint(0, 0), client), false);
        d.show();
        d.CreateChildForms();
        // Taking the window and freeing it again leaves the board layer on show with no owner. The
        // first step therefore also has to clear it away.
        d.ShowTestPattern();
        d.SetBoardShowing(false);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QStringList want = steps[i].split(' ');
            d.Timer2Timer();
            const QString where = QStringLiteral("step %1 (%2)").arg(i).arg(steps[i]);
            // After a step the interval is how long the thing now on show stays: 7 seconds for
            // entry a become 7000. Clock steps use 7000 as well.
            QVERIFY2(d.IdleIntervalMs() == want[1].toInt(), qPrintable(where));
            QVERIFY2(!d.BoardLayer()->isVisible(), qPrintable(where));
            const QString kind = want[0];
            const bool picture = kind == "a" || kind == "b";
            QVERIFY2(d.PictureLayer()->isVisible() == picture, qPrintable(where));
            // A picture covers the clock layer whatever it holds.
            if (!picture) {
                QVERIFY2(d.dxfClock2->isVisible() == (kind == "digital"), qPrintable(where));
                QVERIFY2(d.lblDate->isVisible() == (kind == "digital"), qPrintable(where));
                for (QWidget *w : std::initializer_list<QWidget *>{d.dxfClock1, d.lblDOW, d.lblDay, d.lblMonth})
                    QVERIFY2(w->isVisible() == kind.startsWith("analog"), qPrintable(where));
            }
            if (picture) {
                QCOMPARE(d.SlideIndex(), kind == "a" ? 0 : 1);
                // The bars beside the picture take its top-left colour.
                // (JPEG is lossy: the colour is the decoded file's pixel.)
                QCOMPARE(d.PictureLayer()->backgroundColor(), QImage(kind == "a" ? a : b).pixelColor(0, 0));
                // With animation on, a list picture gets an effect from 1 to 176. The test accepts
                // any of them, since it does not fix the choice; 0 would mean no effect.
                QVERIFY(d.PictureLayer()->transitionStyle() >= 1 && d.PictureLayer()->transitionStyle() <= 176);
            } else {
                // The clock and the black screen both stand outside the list, so the index is -1
                // and the next step begins with the first picture.
                QCOMPARE(d.SlideIndex(), -1);
            }
            if (kind == "digital")
                QCOMPARE(d.lblDate->text(), QStringLiteral("Mar 14, 2026"));
            if (kind == "analog") {
                QCOMPARE(d.lblDOW->text(), QStringLiteral("Saturday"));
                QCOMPARE(d.lblMonth->text(), QStringLiteral("March"));
                QCOMPARE(d.lblDay->text(), QStringLiteral("14"));
            }
            if (kind == "analog-short") {
                QCOMPARE(d.lblDOW->text(), QStringLiteral("Sat"));
                QCOMPARE(d.lblMonth->text(), QStringLiteral("Mar"));
            }
        }
    }

    void staticPictureBoardPauseAndBadFiles()
    {
        QTemporaryDir dir;
        const QString a = writePicture(dir, "a.bmp", QColor(255, 0, 0), "BMP");
        const QString logo = writePicture(dir, "logo.png", Qt::white, "PNG");
        QFile broken(dir.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        // The broken entry comes first, so the very first step has to skip. Its 5 seconds must not
        // appear anywhere, because the interval comes from the entry that is shown.
        m_host.entries = {{broken.fileName(), 5}, {a, 9}};
        const auto restore = qScopeGuard([this] {
            m_host.entries.clear();
            m_host.animate = true;
        });
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1280, 768), false);
        d.show();
        d.CreateChildForms();

        // The unreadable entry is an error for the application's handler,
        // raised once the step has skipped to the next entry.
        QVERIFY_THROWS_EXCEPTION(sv::display::PictureError, d.Timer2Timer());
        // The exception leaves the step only after its work is done, so the state can be checked
        // as after a normal step: entry 1 is up and its 9 seconds are set.
        QCOMPARE(d.SlideIndex(), 1);
        QVERIFY(d.PictureLayer()->isVisible());
        QCOMPARE(d.IdleIntervalMs(), 9000);
        QCOMPARE(d.PictureLayer()->backgroundColor(), QColor(255, 0, 0));

        // While a board owns the window the cycle waits, then goes on from there.
        d.SetBoardShowing(true);
        d.Timer2Timer();
        QCOMPARE(d.SlideIndex(), 1);
        // A step that finds the window owned shows nothing and keeps the position. The one-second
        // interval makes it ask again soon, and the step after release moves on from entry 1.
        QCOMPARE(d.IdleIntervalMs(), 1000);
        d.SetBoardShowing(false);
        d.Timer2Timer();
        QCOMPARE(d.SlideIndex(), -1); // the clock after the last picture
        QVERIFY(d.dxfClock2->isVisible());

        // A static picture: "Reveal from left", replayed every 60 s instead of the list.
        d.ShowPicture(logo, true);
        QVERIFY(d.StaticGraphic());
        QCOMPARE(d.StaticPictureFile(), logo);
        QCOMPARE(d.PictureLayer()->transitionStyle(), 5);
        QCOMPARE(d.IdleIntervalMs(), 60000);
        QVERIFY(d.PictureLayer()->isVisible());
        // With a static picture the step plays the same file again and leaves the index at -1, so
        // the list has not moved when it is used again.
        d.Timer2Timer();
        QCOMPARE(d.IdleIntervalMs(), 60000);
        QCOMPARE(d.SlideIndex(), -1);
        QVERIFY(d.PictureLayer()->isVisible());
        QCOMPARE(d.PictureLayer()->backgroundColor(), QColor(Qt::white));

        // "Animate?" off: no effect, for the static picture too.
        m_host.animate = false;
        d.Timer2Timer();
        QCOMPARE(d.PictureLayer()->transitionStyle(), 0);
        // The broken entry is dropped so that the step after the static picture loads without an
        // error and reaches the effect check.
        m_host.entries = {{a, 9}};
        d.SetStaticGraphic(false);
        d.Timer2Timer();
        QCOMPARE(d.PictureLayer()->transitionStyle(), 0);

        // Loaded while a board owns the window, shown only later.
        d.ShowTestPattern();
        // Hidden by hand, so that the next check can tell whether loading the picture shows the
        // layer while the board owns the window.
        sv::display::DisplayTestAccess::pictureLayer(d)->hide();
        d.ShowPicture(a, false);
        QVERIFY(!d.PictureLayer()->isVisible());
        QVERIFY(d.BoardLayer()->isVisible());
        // Passing true would mark the picture as static if the empty name were accepted, so the
        // unchanged mark shows that the call ended before that.
        d.ShowPicture(QString(), true); // an empty name does nothing
        QVERIFY(!d.StaticGraphic());
    }

    // A picture that cannot be loaded is skipped in the same step: the step
    // shows the next entry (or the clock, or wraps), then hands the first
    // error on. "x" is a file that is not a picture.
    void unreadablePictureIsSkipped_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("showTime");
        // Each step: what shows, its interval, and whether the step threw.
        QTest::addColumn<QStringList>("steps");
        // In the second step entry 1 cannot be read, so entry 2 is shown at once with its own 12
        // seconds, and the error of entry 1 is reported from that same step.
        QTest::newRow("in the middle") << "a x b" << true
                                       << QStringList{"a 7000 ok", "b 12000 error", "clock 7000 ok", "a 7000 ok",
                                                      "b 12000 error"};
        QTest::newRow("last, before the clock")
            << "a b x" << true << QStringList{"a 7000 ok", "b 12000 ok", "clock 7000 error", "a 7000 ok"};
        QTest::newRow("last, no clock: wraps to the first")
            << "a b x" << false << QStringList{"a 7000 ok", "b 12000 ok", "a 7000 error"};
        // A bad entry is not remembered. Each round tries it again, so each step reports the error
        // and still shows the good picture.
        QTest::newRow("first, no clock") << "x a" << false << QStringList{"a 7000 error", "a 7000 error"};
        QTest::newRow("two in a row") << "a x x b" << true << QStringList{"a 7000 ok", "b 12000 error"};
        QTest::newRow("all of them, with the clock")
            << "x x" << true << QStringList{"clock 7000 error", "clock 7000 error"};
        // The search must end after one round although no entry can be shown and there is no clock
        // to stop at. The screen is black for 5000, which equals the 5 seconds of the bad entries,
        // not the 1000 of an empty list.
        QTest::newRow("all of them, no clock: black, each tried once")
            << "x x" << false << QStringList{"black 5000 error", "black 5000 error"};
    }

    void unreadablePictureIsSkipped()
    {
        QFETCH(QString, list);
        QFETCH(bool, showTime);
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        const QString a = writePicture(dir, "a.png", Qt::white, "PNG");
        const QString b = writePicture(dir, "b.bmp", QColor(0, 0, 255), "BMP");
        QFile broken(dir.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        m_host.entries.clear();
        // Each letter becomes an entry with its own time: 7 for a, 12 for b and 5 for the
        // unreadable file. The interval alone therefore tells which entry a step used.
        for (const QString &e : list.split(' '))
            m_host.entries.append(e == "a"   ? sv::display::IdleEntry{a, 7}
                                  : e == "b" ? sv::display::IdleEntry{b, 12}
                                             : sv::display::IdleEntry{broken.fileName(), 5});
        m_host.showTime = showTime;
        const auto restore = qScopeGuard([this] {
            m_host.entries.clear();
            m_host.showTime = true;
        });
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1280, 768), false);
        d.show();
        d.CreateChildForms();
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QStringList want = steps[i].split(' ');
            const QString where = QStringLiteral("step %1 (%2)").arg(i).arg(steps[i]);
            bool threw = false;
            // Only picture errors are caught, so anything else thrown still fails the test. The
            // checks follow after the catch because the step has to be complete in both cases.
            try {
                d.Timer2Timer();
            } catch (const sv::display::PictureError &e) {
                threw = true;
                QVERIFY2(e.path() == broken.fileName(), qPrintable(where));
            }
            QVERIFY2(threw == (want[2] == "error"), qPrintable(where));
            QVERIFY2(d.IdleIntervalMs() == want[1].toInt(), qPrintable(where));
            const QString kind = want[0];
            QVERIFY2(d.PictureLayer()->isVisible() == (kind == "a" || kind == "b"), qPrintable(where));
            if (kind == "a" || kind == "b") { // the picture covers the clock layer
                // The expected index is the letter's place in the list with the bad entries
                // counted: in "a x b", picture b is 2, not 1.
                QVERIFY2(d.SlideIndex() == int(list.split(' ').indexOf(kind)), qPrintable(where));
                QVERIFY2(d.PictureLayer()->backgroundColor() == QImage(kind == "a" ? a : b).pixelColor(0, 0),
                         qPrintable(where));
            } else {
                QVERIFY2(d.dxfClock2->isVisible() == (kind == "clock"), qPrintable(where));
                QVERIFY2(d.SlideIndex() == -1, qPrintable(where));
            }
        }
    }

    void hourChangeSetsTheDate()
    {
        // A clock of its own, one second before midnight on the last day of the year, so that one
        // short move changes hour, day, month and year together. The shared clock stays untouched.
        sv::ManualClock clock(0, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        TfrmDisplay d(m_host, clock);
        d.show();
        d.dxfClock2->refresh();
        // The first refresh finds no change of hour and leaves the date label empty; the date is
        // written when the hour goes from 23 to 0.
        QCOMPARE(d.lblDate->text(), QString());
        clock.advanceMs(1000);
        d.dxfClock2->refresh();
        QCOMPARE(d.lblDate->text(), QStringLiteral("Jan 1, 2027"));
        // Changing the time format rewrites the date at once, without waiting for the next hour,
        // and puts the day before the month. Both clocks take the new format.
        d.Apply24Hour(true);
        QCOMPARE(d.lblDate->text(), QStringLiteral("1 Jan 2027"));
        QCOMPARE(d.dxfClock2->format(), QStringLiteral("h:mm:ss"));
        QCOMPARE(d.dxfClock1->format(), QStringLiteral("h:mm:ss"));
    }

    void chromaKeySurvivesARecolour()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        d.CreateChildForms();
        // Set directly on the display and not stored in any settings, so a recolour from the
        // settings would lose it.
        d.SetBoardBackground(sv::bgr::Lime);
        m_host.chroma = true;
        const auto restore = qScopeGuard([this] { m_host.chroma = false; });
        // With the chroma key on, applying the settings leaves the background as it was. After the
        // key is switched off, the same call brings the default black, since the host has no
        // settings here.
        d.ApplyColorSettings(); // after the setup dialog
        QCOMPARE(d.MeetBoard()->BackgroundColor(), sv::bgr::Lime);
        m_host.chroma = false;
        d.ApplyColorSettings();
        QCOMPARE(d.MeetBoard()->BackgroundColor(), sv::BgrColor{0});
        // The results pages take the board's background with it.
        sv::display::ResultsPage *page = d.Page(sv::display::ResultsPageKind::EventResults);
        QVERIFY(page);
        // The page's background is read from its own panel, because a child with its own palette
        // would not show the colour of the widget around it.
        const QWidget *pagePanel = page->Widget()->findChild<QWidget *>("Panel1");
        QCOMPARE(pagePanel->palette().color(QPalette::Window), QColor(Qt::black));
    }

    void chromaBackgroundAndF12()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        d.CreateChildForms();
        d.SetBoardBackground(sv::bgr::Purple);
        QCOMPARE(d.MeetBoard()->BackgroundColor(), sv::bgr::Purple);

        // The counter is shared by the tests and not reset, so the check compares with the value
        // before the key press instead of with 1.
        const int before = m_host.broughtToFront;
        QTest::keyClick(&d, Qt::Key_F12);
        QCOMPARE(m_host.broughtToFront, before + 1);
    }
};

// Supplies the main function that creates the Qt application and runs the slots. The generated
// file is included after it because a class with Q_OBJECT that is declared in a source file needs
// its meta-object code in the same unit.
QTEST_MAIN(TestDisplayWindow)
#include "tst_displaywindow.moc"
