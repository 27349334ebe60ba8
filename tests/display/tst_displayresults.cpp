// The results pages on real display windows: each window makes the four
// pages inside its content panel, shows at most one, fills it through its
// results operations, lets it go on "Clear", and draws it in the stored
// colours.

#include "common/Clock.h"
#include "display/Display.h"
#include "display/results/RptChildForm.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "settings/SetupRules.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::display;

namespace {

class Host final : public DisplayHost
{
public:
    void BringControlWindowsToFront() override {}
    bool Hour24Checked() const override { return false; }
    int EventCount(int) const override { return 4; }
    QString EventName(int n, int) const override { return QStringLiteral("Event %1").arg(n); }
    QString SessionGroupTitle(int) const override { return {}; }
    const sv::Settings *DisplaySettings() const override { return settings; }
    bool OpenScoring() const override { return false; }
    bool ColorModeChecked() const override { return false; }
    MeetValues ScoreMeetValues() const override { return {}; }
    PanelSettings ScorePanelSettings() const override { return {}; }
    bool ChromaKeyOn() const override { return chroma; }

    const sv::Settings *settings = nullptr;
    bool chroma = false;
};

constexpr ResultsPageKind kKinds[] = {ResultsPageKind::EventResults, ResultsPageKind::TeamResults,
                                      ResultsPageKind::TeamResultsNCAA, ResultsPageKind::Rotations};

TRptChildForm *form(const TfrmDisplay &d, ResultsPageKind kind)
{
    ResultsPage *page = d.Page(kind);
    return page ? qobject_cast<TRptChildForm *>(page->Widget()) : nullptr;
}

QColor qcolor(sv::BgrColor c)
{
    return QColor(c.red(), c.green(), c.blue());
}

QString row(const char *stem, int i)
{
    return QLatin1String(stem) + QString::number(i);
}

// One results operation, as the results window calls it for an entry.
void showPage(TfrmDisplay &d, ResultsPageKind kind)
{
    switch (kind) {
    case ResultsPageKind::EventResults:
        d.ShowEventResults(QStringLiteral("Level 10"), QStringLiteral("VAULT"), false, false);
        break;
    case ResultsPageKind::TeamResults:
        d.ShowTeamResults(QStringLiteral("Level 10"));
        break;
    case ResultsPageKind::TeamResultsNCAA:
        d.ShowTeamGrid(4, {"VT", "UB", "BB", "FX", "", ""});
        break;
    case ResultsPageKind::Rotations:
        d.ShowRotations(QStringLiteral("Session 1 - Rotation 2"), false);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(sv::display::ResultsPageKind)
Q_DECLARE_METATYPE(sv::PresetBackground)

class TestDisplayResults : public QObject
{
    Q_OBJECT

    Host m_host;
    sv::ManualClock m_clock{1'000'000, QDateTime(QDate(2027, 3, 6), QTime(19, 0))};

    static void addKinds()
    {
        QTest::addColumn<ResultsPageKind>("kind");
        QTest::newRow("event results") << ResultsPageKind::EventResults;
        QTest::newRow("team results") << ResultsPageKind::TeamResults;
        QTest::newRow("team grid") << ResultsPageKind::TeamResultsNCAA;
        QTest::newRow("rotations") << ResultsPageKind::Rotations;
    }

private slots:
    void fourPagesInTheContentPanel()
    {
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1024, 768), false);
        d.show();
        for (ResultsPageKind kind : kKinds)
            QVERIFY(!d.Page(kind)); // nothing before the child forms
        d.ShowRotations(QStringLiteral("early"), false);
        QVERIFY(!d.BoardShowing());

        d.CreateChildForms();
        for (ResultsPageKind kind : kKinds) {
            TRptChildForm *page = form(d, kind);
            QVERIFY(page);
            QCOMPARE(page->parentWidget(), d.ContentPanel());
            QCOMPARE(page->geometry(), d.ContentPanel()->rect());
            QVERIFY(!page->isVisibleTo(d.BoardLayer()));
        }
        QVERIFY(!d.ResultsShowing());

        // The pages follow the window to another size (laid out at the
        // latest when shown).
        d.setGeometry(QRect(0, 0, 1920, 1080));
        for (ResultsPageKind kind : kKinds) {
            showPage(d, kind);
            TRptChildForm *page = form(d, kind);
            QCOMPARE(page->size(), QSize(1920, 1080));
            QCOMPARE(page->Panel1->size(), QSize(1920, 1080));
        }
        showPage(d, ResultsPageKind::EventResults);
        const int H = 1080;
        const PageRows &rows = form(d, ResultsPageKind::EventResults)->Layout().rows;
        QVERIFY(rows.textHeight > (H - 32) / 10);
        QCOMPARE(form(d, ResultsPageKind::EventResults)->Label("lblScore8")->y(), rows.rowTops[7]);
    }

    // Showing a page takes the window: the content panel shows with the
    // page in front, the idle cycle waits, the score cycle stops, and no
    // other results page stays up.
    void showingAPageTakesTheWindow_data() { addKinds(); }
    void showingAPageTakesTheWindow()
    {
        QFETCH(ResultsPageKind, kind);
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1280, 768), false);
        d.show();
        d.CreateChildForms();
        d.StartScores(false); // "One event at a time": the score timer runs
        QVERIFY(d.ScoresRunning());
        // Another page up before: it goes.
        const ResultsPageKind before =
            kind == ResultsPageKind::Rotations ? ResultsPageKind::EventResults : ResultsPageKind::Rotations;
        showPage(d, before);

        showPage(d, kind);
        QVERIFY(d.BoardShowing());
        QVERIFY(d.BoardLayer()->isVisible());
        QVERIFY(!d.ScoresRunning());
        QVERIFY(d.ResultsShowing());
        for (ResultsPageKind k : kKinds)
            QCOMPARE(form(d, k)->isVisible(), k == kind);
        // In front of the score layout and the board.
        TRptChildForm *page = form(d, kind);
        QWidget *front = d.BoardLayer()->childAt(d.BoardLayer()->rect().center());
        QVERIFY(front && (front == page || page->isAncestorOf(front)));
    }

    // An entry without rows shows its heading and eight empty rows, after a
    // full page of another entry.
    void emptyEntryShowsHeadingAndEightEmptyRows()
    {
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1920, 1080), false);
        d.show();
        d.CreateChildForms();
        const ResultsPageKind kind = ResultsPageKind::EventResults;
        d.ShowEventResults(QStringLiteral("Level 10"), QStringLiteral("VAULT"), false, false);
        for (int j = 1; j <= 8; ++j)
            d.SetResultsRow(kind, j, {QString::number(j), QStringLiteral("Name %1").arg(j), "Gym", "9.000"});
        TRptChildForm *page = form(d, kind);
        QCOMPARE(page->Label("lblName8")->text(), QStringLiteral("Name 8"));

        d.ShowEventResults(QString(), QStringLiteral("FLOOR"), false, false);
        for (int j = 1; j <= 8; ++j)
            d.SetResultsRow(kind, j, {});
        QVERIFY(page->isVisible());
        QCOMPARE(page->Label("lblTitle1")->text(), QStringLiteral("Event Results for:"));
        QCOMPARE(page->Label("lblTitle2")->text(), QStringLiteral("FLOOR"));
        for (const char *heading : {"lblPlace", "lblName", "lblTeam", "lblScore"})
            QVERIFY2(page->Label(heading)->isVisible() && !page->Label(heading)->text().isEmpty(), heading);
        for (int j = 1; j <= 8; ++j)
            for (const char *stem : {"lblPlace", "lblName", "lblTeam", "lblScore"})
                QVERIFY2(page->Label(row(stem, j))->text().isEmpty(), qPrintable(row(stem, j)));
    }

    void rowsReachTheirPage_data() { addKinds(); }
    void rowsReachTheirPage()
    {
        QFETCH(ResultsPageKind, kind);
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1024, 768), false);
        d.show();
        d.CreateChildForms();
        showPage(d, kind);
        TRptChildForm *page = form(d, kind);
        QStringList texts;
        QString label;
        QString expected;
        switch (kind) {
        case ResultsPageKind::EventResults:
            texts = {"2", "Ada Example", "Eastside", "9.525"};
            label = "lblTeam5";
            expected = "Eastside";
            break;
        case ResultsPageKind::TeamResults:
            texts = {"2", "Eastside", "112.450"};
            label = "lblScore5";
            expected = "112.450";
            break;
        case ResultsPageKind::TeamResultsNCAA:
            texts = {"Eastside", "197.100", "49.100", "0.000", "49.300", "49.200", "", ""};
            label = "lblTeam5";
            expected = "East";
            QVERIFY(page->Label("lblT5E2")->text().isEmpty());
            break;
        case ResultsPageKind::Rotations:
            texts = {"Ada Example", "Eastside"};
            label = "lblName5";
            expected = "Ada Example";
            break;
        }
        d.SetResultsRow(kind, 5, texts);
        QCOMPARE(page->Label(label)->text(), expected);
        if (kind == ResultsPageKind::TeamResultsNCAA) {
            QVERIFY(page->Label("lblT5E2")->text().isEmpty());
            QCOMPARE(page->Label("lblEv4")->text(), QStringLiteral("FX"));
            QVERIFY(!page->Label("lblEv5")->isVisible());
        }
    }

    // "Clear" lets a display go when any results page shows, the rotations
    // page alone included; a display showing something else keeps it.
    void clearRemovesARotationsPage()
    {
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1024, 768), false);
        d.show();
        d.CreateChildForms();
        d.ShowRotations(QStringLiteral("Session 1"), true);
        QVERIFY(d.ResultsShowing());
        QVERIFY(d.BoardShowing());

        d.ClearResults();
        QVERIFY(!d.ResultsShowing());
        QVERIFY(!form(d, ResultsPageKind::Rotations)->isVisibleTo(d.BoardLayer()));
        QVERIFY(!d.BoardLayer()->isVisible());
        QVERIFY(!d.BoardShowing());
        QVERIFY(!d.ScoresRunning()); // the score cycle is not started again

        // The meet board up and no results page: Clear leaves it alone.
        d.StartScores(true);
        QVERIFY(d.BoardShowing());
        d.ClearResults();
        QVERIFY(d.BoardShowing());
        QVERIFY(d.BoardLayer()->isVisible());

        // HideResults (the scores' Start) hides the rotations page too.
        d.ShowRotations(QStringLiteral("Session 1"), false);
        d.HideResults();
        QVERIFY(!d.ResultsShowing());
    }

    // The stored results colours reach every page of a new display, those
    // equal to the pages' creation colours as well (drawn, not just kept);
    // the chroma key's background too.
    void storedColoursReachThePages_data()
    {
        QTest::addColumn<sv::PresetBackground>("preset");
        QTest::newRow("Black Background Defaults") << sv::PresetBackground::Black;
        QTest::newRow("White Background Defaults") << sv::PresetBackground::White;
    }
    void storedColoursReachThePages()
    {
        QFETCH(sv::PresetBackground, preset);
        const sv::ColorPreset board = sv::resultsColorPreset(preset);
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        settings.write(sv::setting::Background1, board[0]);
        settings.write(sv::setting::Border, board[1]);
        settings.write(sv::setting::Header, board[2]);
        settings.write(sv::setting::Name1, board[3]);
        settings.write(sv::setting::Score1, board[4]);
        m_host.settings = &settings;
        const auto restore = qScopeGuard([this] { m_host.settings = nullptr; });

        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(0, 0, 1024, 768), false);
        d.show();
        d.CreateChildForms();
        const auto ink = [](const QLabel *l) { return l->palette().color(QPalette::WindowText); };
        for (ResultsPageKind kind : kKinds) {
            TRptChildForm *page = form(d, kind);
            const QString where = page->objectName();
            QCOMPARE(page->Panel1->palette().color(QPalette::Window), qcolor(board[0]));
            QCOMPARE(page->HeaderColor(), board[2]);
            QCOMPARE(page->NameColor(), board[3]);
            if (QWidget *shape = page->Shape("shpTop"))
                QVERIFY2(shape->palette().color(QPalette::Window) == qcolor(board[1]), qPrintable(where));
            using Role = TRptChildForm::Role;
            for (const auto &[role, colour] :
                 {std::pair{Role::Header, board[2]}, std::pair{Role::Name, board[3]}, std::pair{Role::Score, board[4]}})
                for (const QLabel *l : page->RoleLabels(role))
                    QVERIFY2(ink(l) == qcolor(colour), qPrintable(where + " " + l->objectName()));
        }
        // What the audience sees: a row drawn on the shown page is in the
        // name colour on the background.
        d.ShowTeamResults(QStringLiteral("Level 10"));
        d.SetResultsRow(ResultsPageKind::TeamResults, 1, {"1", "WWWWWWWW", "112.450"});
        TRptChildForm *team = form(d, ResultsPageKind::TeamResults);
        const QLabel *name = team->Label("lblTeam1");
        const QImage shot = team->grab(name->geometry()).toImage();
        int nameInk = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                nameInk += shot.pixelColor(x, y) == qcolor(board[3]);
        QVERIFY2(nameInk > 20, qPrintable(QString::number(nameInk)));

        // The chroma key: the pages' background with the board's.
        d.SetBoardBackground(sv::bgr::Lime);
        for (ResultsPageKind kind : kKinds)
            QCOMPARE(form(d, kind)->BackgroundColor(), sv::bgr::Lime);
        m_host.chroma = true;
        d.ApplyColorSettings(); // after the setup dialog, the key stays
        m_host.chroma = false;
        for (ResultsPageKind kind : kKinds)
            QCOMPARE(form(d, kind)->BackgroundColor(), sv::bgr::Lime);
        d.ApplyColorSettings();
        for (ResultsPageKind kind : kKinds)
            QCOMPARE(form(d, kind)->BackgroundColor(), board[0]);
    }
};

QTEST_MAIN(TestDisplayResults)
#include "tst_displayresults.moc"
