// The four results pages as real widgets on the offscreen platform: their
// labels and texts, their modes, their colours from the first call, and the
// layout applied to the labels as the panel changes size.

#include "display/core/DisplayFonts.h"
#include "display/core/ScoreLayouts.h"
#include "display/results/EventResults.h"
#include "display/results/Rotations.h"
#include "display/results/TeamResults.h"
#include "display/results/TeamResultsNCAA.h"

#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

using namespace sv::display;
using Role = TRptChildForm::Role;

namespace {

// The value carried by each data row of the page-driven tests. It picks the class to build, the
// label names expected per role and which label stands for the last row. Grid is the odd one out,
// being the page expected to have no frame shapes.
enum class PageKind { Event, Team, Grid, Rotations };

// The page has two owners, the returned pointer and its Qt parent. That works because the tests
// declare the panel first: the page is destroyed before it and removes itself from the panel's
// children, so nothing is deleted twice.
std::unique_ptr<TRptChildForm> makePage(PageKind kind, QWidget *parent)
{
    switch (kind) {
    case PageKind::Event:
        return std::make_unique<TfrmEventResults>(parent);
    case PageKind::Team:
        return std::make_unique<TfrmTeamResults>(parent);
    case PageKind::Grid:
        return std::make_unique<TfrmTeamResultsNCAA>(parent);
    case PageKind::Rotations:
        return std::make_unique<TfrmRotations>(parent);
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is added without a case here.
    return nullptr;
}

// Reads the text colour from the widget's palette instead of grabbing pixels, so it also works on
// pages that were never shown or painted.
QColor ink(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

QColor fill(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

// Builds the object name of a numbered label, counting from 1: row("lblTeam", 8) gives "lblTeam8".
QString row(const char *stem, int i)
{
    return QLatin1String(stem) + QString::number(i);
}

// The labels of each colour role, by name, as the pages' colour table has them.
QStringList roleNames(PageKind kind, Role role)
{
    QStringList out;
    // Appends every stem for rows 1 to 8 to the captured list, so three stems add 24 names. The
    // order doesn't matter to the callers, which use the list only for its length and for looking
    // up each name.
    const auto rows = [&out](std::initializer_list<const char *> stems) {
        for (int i = 1; i <= 8; ++i)
            for (const char *stem : stems)
                out << row(stem, i);
    };
    // The lengths are compared with RoleLabels() later, so a label added to a page must be added
    // here under the same role. The event page, for example, gives 5 header, 24 name and 9 score
    // labels.
    switch (kind) {
    case PageKind::Event:
        if (role == Role::Header)
            out << "lblTitle1"
                << "lblPlace"
                << "lblName"
                << "lblTeam"
                << "lblScore";
        else if (role == Role::Name)
            rows({"lblPlace", "lblName", "lblTeam"});
        else {
            // The event name in the title takes the score colour, not the header colour of
            // lblTitle1 beside it.
            out << "lblTitle2";
            rows({"lblScore"});
        }
        break;
    case PageKind::Team:
        if (role == Role::Header)
            out << "lblTitle"
                << "lblPlace"
                << "lblTeam"
                << "lblScore";
        else if (role == Role::Name)
            rows({"lblPlace", "lblTeam"});
        else
            rows({"lblScore"});
        break;
    case PageKind::Grid:
        if (role == Role::Header) {
            // On the grid the team names of the rows count as headers, which makes 1 + 6 + 8 = 15
            // header labels; the name colour goes to the 48 event cells instead.
            out << "lblTotal";
            for (int k = 1; k <= 6; ++k)
                out << QStringLiteral("lblEv%1").arg(k);
            rows({"lblTeam"});
        } else if (role == Role::Name) {
            // j is the row and k the event column, so the last name built is lblT8E6.
            for (int j = 1; j <= 8; ++j)
                for (int k = 1; k <= 6; ++k)
                    out << QStringLiteral("lblT%1E%2").arg(j).arg(k);
        } else {
            rows({"lblScore"});
        }
        break;
    case PageKind::Rotations:
        if (role == Role::Header)
            out << "lblSession"
                << "lblName"
                << "lblTeam";
        else if (role == Role::Name) {
            // The title shares the colour of the rows, not of the captions. There is no branch for
            // Score, so that role yields an empty list.
            out << "lblTitle";
            rows({"lblName", "lblTeam"});
        }
        break;
    }
    return out;
}

const char *const kShapes[] = {"shpTop", "shpBottom", "shpLeft", "shpRight", "shpLine1", "shpLine2"};

} // namespace

// Lets QTest keep a PageKind in a data column, which is stored by meta type. The macro has to
// stand at global scope, hence its place after the namespace closes.
Q_DECLARE_METATYPE(PageKind)

class TestResultsPages : public QObject
{
    Q_OBJECT

    static void addPages()
    {
        // The column must exist before rows are added, and its name must match the variable in
        // QFETCH(PageKind, kind).
        QTest::addColumn<PageKind>("kind");
        QTest::newRow("event results") << PageKind::Event;
        QTest::newRow("team results") << PageKind::Team;
        QTest::newRow("team grid") << PageKind::Grid;
        QTest::newRow("rotations") << PageKind::Rotations;
    }

private slots:
    // Created hidden inside its parent, filling it, every row label empty;
    // the layout for the parent's size is on the labels, and again after
    // the parent changes size while the page is hidden.
    void createdHiddenAndLaidOutToItsParent_data() { addPages(); }
    void createdHiddenAndLaidOutToItsParent()
    {
        QFETCH(PageKind, kind);
        QWidget panel;
        panel.resize(1920, 1080);
        // The panel has to be shown for two reasons: a child of a hidden widget is never visible,
        // so the check on the page would prove nothing, and Qt holds back resize events for hidden
        // widgets.
        panel.show();
        const auto page = makePage(kind, &panel);
        QVERIFY(!page->isVisible());
        QCOMPARE(page->geometry(), panel.rect());
        QCOMPARE(page->Panel1->size(), panel.size());

        const std::vector<QLabel *> names = page->RoleLabels(Role::Name);
        QVERIFY(!names.empty());
        // The stems cover all pages together. Label() gives null for a name the page lacks, such
        // as lblPlace1 on the rotations page, and those are passed over.
        for (const char *stem : {"lblPlace", "lblName", "lblTeam", "lblScore"})
            for (int i = 1; i <= 8; ++i)
                if (const QLabel *l = page->Label(row(stem, i)))
                    QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
        QVERIFY(!page->Label(row("lblTeam", 9)));

        // Asks for Layout() afresh on each call, so the same check serves before and after the
        // resize. A failing QVERIFY2 returns from the lambda only; the failure is still recorded
        // against the test.
        const auto applied = [&page] {
            for (const PageItem &item : page->Layout().items) {
                // A layout item names either a label or a frame shape, so both lookups are tried;
                // an item that matches neither fails the next check.
                const QWidget *w = page->Label(item.name) ? page->Label(item.name) : page->Shape(item.name);
                QVERIFY2(w, qPrintable(item.name));
                QVERIFY2(w->geometry() == item.rect, qPrintable(item.name));
                // isVisibleTo() tells whether the widget would show if the page did. isVisible()
                // would be false for every item here, because the page itself is hidden.
                QVERIFY2(w->isVisibleTo(page.get()) == item.visible, qPrintable(item.name));
                // The layout's size is an upper limit, since a text too wide for its label is
                // drawn smaller. Items without a font size are left out.
                if (item.fontPx > 0)
                    QVERIFY2(w->font().pixelSize() <= item.fontPx, qPrintable(item.name));
            }
        };
        applied();
        // Copied before the resize, because Layout() then describes the smaller panel.
        const int bigFont = page->Layout().rows.fontPx;

        panel.resize(1024, 768);
        QCOMPARE(page->geometry(), panel.rect());
        QVERIFY(page->Layout().rows.fontPx < bigFont);
        applied();
        // Rows count from 1 but rowTops from 0, so row 8 is compared with rowTops[7]. Grid and
        // team pages have no lblName rows, so lblTeam stands in.
        QCOMPARE(page->Label(row(kind == PageKind::Grid || kind == PageKind::Team ? "lblTeam" : "lblName", 8))->y(),
                 page->Layout().rows.rowTops[7]);
    }

    // Every label is drawn in its role's colour from creation (white on
    // black), so a stored colour equal to the creation colour, which the
    // setter skips, is what shows; each setter then repaints exactly its
    // labels.
    void coloursFromTheFirstCall_data() { addPages(); }
    void coloursFromTheFirstCall()
    {
        QFETCH(PageKind, kind);
        QWidget panel;
        panel.resize(1024, 768);
        const auto page = makePage(kind, &panel);
        const bool framed = kind != PageKind::Grid;

        QCOMPARE(fill(page->Panel1), QColor(Qt::black));
        for (Role role : {Role::Header, Role::Name, Role::Score})
            for (const QString &name : roleNames(kind, role))
                QVERIFY2(ink(page->Label(name)) == QColor(Qt::white), qPrintable(name));
        // On the grid each of these lookups must give null, which is why the colour is read only
        // for framed pages.
        for (const char *name : kShapes) {
            QCOMPARE(page->Shape(QLatin1String(name)) != nullptr, framed);
            if (framed)
                QCOMPARE(fill(page->Shape(QLatin1String(name))), QColor(Qt::white));
        }

        // The stored colours as a display applies them: white stays white.
        page->SetBackgroundColor(sv::bgr::Black);
        page->SetHeaderColor(sv::bgr::White);
        page->SetNameColor(sv::bgr::White);
        for (const QString &name : roleNames(kind, Role::Name))
            QVERIFY2(ink(page->Label(name)) == QColor(Qt::white), qPrintable(name));

        // Five different colours, so a setter that paints another role's labels shows up. Blue and
        // red are both among them, which also catches a mix-up of the two channels when the stored
        // value becomes a QColor.
        page->SetBackgroundColor(sv::bgr::Blue);
        page->SetHeaderColor(sv::bgr::Yellow);
        page->SetNameColor(sv::bgr::Black);
        page->SetScoreColor(sv::bgr::Red);
        page->SetBorderColor(sv::bgr::Lime);
        QCOMPARE(fill(page->Panel1), QColor(Qt::blue));
        const std::pair<Role, QColor> expected[] = {
            {Role::Header, Qt::yellow}, {Role::Name, Qt::black}, {Role::Score, Qt::red}};
        for (const auto &[role, colour] : expected) {
            const QStringList names = roleNames(kind, role);
            // The count catches labels the page has in a role beyond the expected names, which the
            // loop over the names alone would miss. For rotations and Score both sides are 0 and
            // the loop does nothing.
            QCOMPARE(int(page->RoleLabels(role).size()), int(names.size()));
            for (const QString &name : names)
                QVERIFY2(ink(page->Label(name)) == colour, qPrintable(name));
        }
        // The rotations page has no scores; the grid keeps its border colour.
        if (kind == PageKind::Rotations)
            QVERIFY(page->RoleLabels(Role::Score).empty());
        QCOMPARE(page->BorderColor(), sv::bgr::Lime);
        for (const char *name : kShapes)
            if (framed)
                QCOMPARE(fill(page->Shape(QLatin1String(name))), QColor(Qt::green));
    }

    void eventPageTextsAndModes()
    {
        QWidget panel;
        panel.resize(1920, 1080);
        // Both panel and page are shown, since the visible() helper uses isVisible(), which
        // depends on every ancestor.
        panel.show();
        TfrmEventResults page(&panel);
        page.show();
        const auto visible = [&page](const QString &name) { return page.Label(name)->isVisible(); };

        // An empty title falls back to the fixed caption; any other title replaces it, trimmed at
        // both ends.
        page.SetTitle(QString());
        QCOMPARE(page.Label("lblTitle1")->text(), QStringLiteral("Event Results for:"));
        page.SetTitle(QStringLiteral("  Level 10 Finals  "));
        QCOMPARE(page.Label("lblTitle1")->text(), QStringLiteral("Level 10 Finals"));
        page.SetEventName(QStringLiteral(" VAULT "));
        QCOMPARE(page.Label("lblTitle2")->text(), QStringLiteral("VAULT"));
        // lblTitle2 ends 15 pixels from the right edge, as wide as its text.
        const QLabel *title2 = page.Label("lblTitle2");
        // The right edge is pinned at 1920 - 15 = 1905, so a longer event name moves the label's
        // left side. The width is that of the trimmed text.
        QCOMPARE(title2->x() + title2->width(), 1920 - 15);
        QCOMPARE(title2->width(), textWidth(title2->font(), QStringLiteral("VAULT")));

        // The fields go in the order place, name, team, score.
        page.SetRow(1, {"1", "Simone Example", "Northern Lights", "15.250"});
        page.SetRow(8, {"T8", "Last Example", "Gym", "9.100"});
        page.SetRow(0, {"x", "x", "x", "x"}); // out of range: ignored
        page.SetRow(9, {"x", "x", "x", "x"});
        QCOMPARE(page.Label("lblName1")->text(), QStringLiteral("Simone Example"));
        QCOMPARE(page.Label("lblScore8")->text(), QStringLiteral("9.100"));
        // Masked with AlignRight so that any vertical alignment flag doesn't affect the
        // comparison.
        QCOMPARE(page.Label("lblScore8")->alignment() & Qt::AlignRight, Qt::AlignRight);
        // An empty row clears all four labels, so nothing of the previous entry stays on display.
        page.SetRow(1, {});
        for (const char *stem : {"lblPlace", "lblName", "lblTeam", "lblScore"})
            QVERIFY(page.Label(row(stem, 1))->text().isEmpty());

        // Hide team: the names take the team column's room.
        const int nameWidth = page.Label("lblName3")->width();
        page.SetHideTeam(true);
        QVERIFY(!visible("lblTeam") && !visible("lblTeam3"));
        // With a score column 200 wide, for example, the score starts at 1920 - 200 - 15 = 1705
        // and the names end at 1640, which is 65 less.
        QCOMPARE(page.Label("lblName3")->x() + page.Label("lblName3")->width(),
                 page.Label("lblScore3")->x() - 65); // W - sw - 80 = score left - 65
        QVERIFY(page.Label("lblName3")->width() > nameWidth);
        page.SetHideTeam(false);
        QVERIFY(visible("lblTeam") && visible("lblTeam3"));
        QCOMPARE(page.Label("lblName3")->width(), nameWidth);

        // Delegation wording: no "PL", the places stay.
        page.SetDelegationMode(true);
        QCOMPARE(page.Label("lblTeam")->text(), QStringLiteral("Delegation"));
        // Only the heading of the place column goes; the places in the rows are separate labels
        // and are checked next.
        QVERIFY(!visible("lblPlace"));
        QVERIFY(visible("lblPlace1") && visible("lblPlace8"));
        page.SetDelegationMode(false);
        QCOMPARE(page.Label("lblTeam")->text(), QStringLiteral("Team"));
        QVERIFY(visible("lblPlace"));
    }

    void teamAndRotationsTitles()
    {
        QWidget panel;
        panel.resize(1024, 768);
        TfrmTeamResults team(&panel);
        QCOMPARE(team.Label("lblTitle")->text(), QStringLiteral("Team Results"));
        // The title is trimmed and put before the fixed words with one space. An empty title must
        // leave just the fixed words, without a leading space.
        team.SetTitle(QStringLiteral(" Level 9 "));
        QCOMPARE(team.Label("lblTitle")->text(), QStringLiteral("Level 9 Team Results"));
        team.SetTitle(QString());
        QCOMPARE(team.Label("lblTitle")->text(), QStringLiteral("Team Results"));
        QCOMPARE(team.Label("lblTitle")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        team.SetRow(3, {"3", "Riverside", "112.450"});
        QCOMPARE(team.Label("lblPlace3")->text(), QStringLiteral("3"));
        QCOMPARE(team.Label("lblTeam3")->text(), QStringLiteral("Riverside"));
        QCOMPARE(team.Label("lblScore3")->text(), QStringLiteral("112.450"));

        TfrmRotations rotations(&panel);
        QCOMPARE(rotations.Label("lblSession")->text(), QStringLiteral("Rotations:"));
        // The trailing space is deliberate input: this page keeps its title as given, while the
        // event and team pages trim theirs.
        rotations.SetTitle(QStringLiteral("Session 2 - Rotation 1 "));
        QCOMPARE(rotations.Label("lblTitle")->text(), QStringLiteral("Session 2 - Rotation 1 "));
        rotations.SetDelegationMode(true);
        QCOMPARE(rotations.Label("lblSession")->text(), QStringLiteral("Start List:"));
        QCOMPARE(rotations.Label("lblTeam")->text(), QStringLiteral("Delegation"));
        // The title moves right of the longer caption.
        QCOMPARE(rotations.Label("lblTitle")->x(), rotations.Label("lblSession")->width() + 40);
        rotations.SetDelegationMode(false);
        QCOMPARE(rotations.Label("lblSession")->text(), QStringLiteral("Rotations:"));
        QCOMPARE(rotations.Label("lblTeam")->text(), QStringLiteral("Team"));
        rotations.SetRow(2, {"Ada Example", "Eastside"});
        QCOMPARE(rotations.Label("lblName2")->text(), QStringLiteral("Ada Example"));
        QCOMPARE(rotations.Label("lblTeam2")->text(), QStringLiteral("Eastside"));
    }

    void gridRowsAndColumns()
    {
        QWidget panel;
        panel.resize(1920, 1080);
        panel.show();
        TfrmTeamResultsNCAA grid(&panel);
        grid.show();
        // Six headings for four events: the last two are empty and belong to columns that stay
        // hidden.
        const QStringList heads{"VT", "UB", "BB", "FX", "", ""};
        grid.SetEventCount(4);
        for (int c = 1; c <= 6; ++c)
            grid.SetEventHeading(c, heads[c - 1]);
        // The order is team, total, then one score per event column. The team name is cut to its
        // first four characters, and a score of zero is shown as blank, like an empty one.
        grid.SetRow(1, {"Stanford", "197.525", "49.375", "0.000", "", "49.500", "0", "0"});
        QCOMPARE(grid.Label("lblTeam1")->text(), QStringLiteral("Stan"));
        QCOMPARE(grid.Label("lblScore1")->text(), QStringLiteral("197.525"));
        QCOMPARE(grid.Label("lblT1E1")->text(), QStringLiteral("49.375"));
        QVERIFY(grid.Label("lblT1E2")->text().isEmpty()); // 0
        QVERIFY(grid.Label("lblT1E3")->text().isEmpty()); // empty
        QCOMPARE(grid.Label("lblT1E4")->text(), QStringLiteral("49.500"));
        QCOMPARE(grid.Label("lblEv1")->text(), QStringLiteral("VT"));
        // With four events, 4 headings and 32 cells show while 2 headings and 16 cells are hidden.
        // Hidden labels still exist, so looking them up is valid.
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(grid.Label(QStringLiteral("lblEv%1").arg(k))->isVisible(), k <= 4);
            for (int j = 1; j <= 8; ++j)
                QCOMPARE(grid.Label(QStringLiteral("lblT%1E%2").arg(j).arg(k))->isVisible(), k <= 4);
        }
        // Four events spread to the right edge.
        const QLabel *last = grid.Label("lblEv4");
        QVERIFY(last->x() + last->width() <= 1920);
        // Together with the line above, the last column must end between 1916 and 1920: never past
        // the edge, and at most 4 pixels short of it.
        QVERIFY(last->x() + last->width() >= 1920 - 4);

        // A single event: its column right after the total, laid out, shown.
        grid.SetEventCount(1);
        QVERIFY(grid.Label("lblEv1")->isVisible() && !grid.Label("lblEv2")->isVisible());
        // Layout() is read after the count changed, so the label is compared with the one-event
        // layout and not with the four-event one.
        QCOMPARE(grid.Label("lblEv1")->x(), grid.Layout().GapB + 2 * grid.Layout().TotalWidth + grid.Layout().GapA);
        // Raising the count must bring back the columns that the single event had hidden, down to
        // the last cell.
        grid.SetEventCount(6);
        QVERIFY(grid.Label("lblT8E6")->isVisible());
    }

    // A text too long for its column is drawn smaller, never cut.
    void longTextsStepDown()
    {
        QWidget panel;
        // The small panel makes the name column narrow enough for the long name to overflow it at
        // the normal size.
        panel.resize(1024, 768);
        panel.show();
        TfrmEventResults page(&panel);
        page.show();
        const QString longName = QStringLiteral("Anastasia-Marguerite Vanderbilt-Okonkwo");
        page.SetRow(1, {"1", longName, "Northern Lights Gymnastics Academy", "15.250"});
        const QLabel *name = page.Label("lblName1");
        QVERIFY(name->font().pixelSize() < page.Layout().rows.fontPx);
        // Smaller alone isn't enough: the text, measured in the reduced font, must also fit the
        // label's width.
        QVERIFY(textWidth(name->font(), longName) <= name->width());
        // A short text afterwards gets the page's size back.
        page.SetRow(1, {"1", "Ada", "Gym", "9.000"});
        // Each SetRow must start again from the layout's size. Shrinking from the label's current
        // font would leave the row small for good after one long name.
        QCOMPARE(name->font().pixelSize(), page.Layout().rows.fontPx);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp; without it the meta-object code would
// be missing at link time.
QTEST_MAIN(TestResultsPages)
#include "tst_resultspages.moc"
