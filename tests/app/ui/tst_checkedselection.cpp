// The checked list's rules: states and edit texts, clicks with their keys,
// the last item that may not be unchecked, reloads and the in-lists.

#include "app/ui/CheckedSelection.h"

#include <QTest>

using sv::ui::CheckedSelection;
using sv::ui::SelectionState;

namespace {

// One row per session with three cells in the order of kColumns. The IDs count up from 10, so
// sessions "1", "2", "3" get 10, 11, 12 and the texts "Desc 1" to "Desc 3".
std::vector<QVariantList> sessionRows(const QStringList &sessions)
{
    std::vector<QVariantList> rows;
    int id = 10;
    for (const QString &s : sessions)
        rows.push_back({s, id++, QStringLiteral("Desc ") + s});
    return rows;
}

// The order must match the cells that sessionRows() writes, since a column is found by its place
// in this list.
const QStringList kColumns{QStringLiteral("Session"), QStringLiteral("ID"), QStringLiteral("Desc")};

// "101" reads as the checks of items 0, 1, 2.
QString checks(const CheckedSelection &s)
{
    QString out;
    for (int i = 0; i < s.count(); ++i)
        out += s.isChecked(i) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// One step of a click sequence. The index is deliberately not limited to existing items, as one
// row tests what happens outside them.
struct Click
{
    int index;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

// Lets a whole click sequence travel through a QVariant as a column of the test table. The macro
// has to stand outside any namespace and after the type is complete.
Q_DECLARE_METATYPE(QList<Click>)

class TestCheckedSelection : public QObject
{
    Q_OBJECT

private slots:
    // Each row starts from the items A, B, C, D, all checked, and gives the marks and the edit
    // text after the last click.
    void clicks_data()
    {
        QTest::addColumn<QList<Click>>("clicks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("editText");
        const auto none = Qt::NoModifier;
        const auto ctrl = Qt::ControlModifier;
        const auto shift = Qt::ShiftModifier;
        QTest::newRow("reload checks all") << QList<Click>{} << "1111" << "All";
        QTest::newRow("plain click checks only it") << QList<Click>{{2, none}} << "0010" << "C";
        // The plain click leaves 0010, then Ctrl adds item 0: 1010.
        QTest::newRow("ctrl adds") << QList<Click>{{2, none}, {0, ctrl}} << "1010" << "Multiple";
        QTest::newRow("ctrl removes") << QList<Click>{{1, ctrl}} << "1011" << "Multiple";
        // The plain click on 1 sets the anchor and the Shift click checks everything from there to
        // 3, both ends included.
        QTest::newRow("shift spans from last click")
            << QList<Click>{{1, none}, {3, shift}} << "0111" << "Multiple";
        QTest::newRow("shift spans backwards") << QList<Click>{{3, none}, {1, shift}} << "0111" << "Multiple";
        // The anchor stays at item 2 after the first Shift click, which gives 0011. The second one
        // spans 0 to 2, hence 1110; an anchor moved to 3 would have given 1111.
        QTest::newRow("shift keeps its anchor")
            << QList<Click>{{2, none}, {3, shift}, {0, shift}} << "1110" << "Multiple";
        // Ctrl on the only checked item would leave 0000, a state the rules do not allow, so the
        // first item is checked: 1000.
        QTest::newRow("last one unchecked brings the first back")
            << QList<Click>{{2, none}, {2, ctrl}} << "1000" << "A";
        // Checking the items one by one until none is missing counts as "All" too, not as
        // "Multiple".
        QTest::newRow("ctrl back to all") << QList<Click>{{1, none}, {0, ctrl}, {2, ctrl}, {3, ctrl}} << "1111"
                                          << "All";
        // Index 7 lies behind the four items and -1 before them; both leave the checks as the
        // reload made them.
        QTest::newRow("out of range ignored") << QList<Click>{{7, none}, {-1, none}} << "1111" << "All";
    }
    // Plays the sequence and counts for itself how often the marks really changed, so the table
    // needs no column for the number of notifications.
    void clicks()
    {
        QFETCH(QList<Click>, clicks);
        QFETCH(QString, expected);
        QFETCH(QString, editText);
        CheckedSelection s;
        s.reload(kColumns, sessionRows({"A", "B", "C", "D"}), "Session");
        int changes = 0;
        // Connected after the reload, so the change made by loading the items is not counted.
        s.OnSelectChange = [&] { ++changes; };
        QString before = checks(s);
        int expectedChanges = 0;
        for (const Click &c : clicks) {
            s.click(c.index, c.modifiers);
            // Compared after each single click, because the end result alone hides steps: 1111,
            // 0010, 1000 are two changes.
            if (checks(s) != before)
                ++expectedChanges;
            before = checks(s);
        }
        QCOMPARE(checks(s), expected);
        QCOMPARE(s.editText(), editText);
        // Told once per real change, never for a click that changed nothing.
        QCOMPARE(changes, expectedChanges);
    }

    void statesAndForceAll()
    {
        CheckedSelection s;
        // Without items nothing can be checked. This is the way a selection has the state None
        // here, next to a reload with no rows.
        QCOMPARE(s.selectionState(), SelectionState::None);
        QCOMPARE(s.editText(), QStringLiteral("None"));
        s.reload(kColumns, sessionRows({"1", "2"}), "Session");
        QCOMPARE(s.selectionState(), SelectionState::All);
        s.click(1, Qt::NoModifier);
        QCOMPARE(s.selectionState(), SelectionState::One);
        QCOMPARE(s.editText(), QStringLiteral("2"));
        // ForceAll changes what the state and the text report, while item 1 stays the only one
        // checked underneath.
        s.setForceAll(true);
        QCOMPARE(s.selectionState(), SelectionState::All);
        QCOMPARE(s.editText(), QStringLiteral("All"));
        // The checks underneath are kept for when ForceAll goes.
        s.setForceAll(false);
        QCOMPARE(s.editText(), QStringLiteral("2"));
        s.selectAll();
        QCOMPARE(s.selectionState(), SelectionState::All);
    }

    // A reload with the same texts is taken as a refresh and leaves the operator's choice alone.
    // Other texts mean a different list, for which the old choice no longer holds.
    void reloadKeepsChecksOnlyForTheSameTexts()
    {
        CheckedSelection s;
        s.reload(kColumns, sessionRows({"1", "2", "3"}), "Session");
        s.click(1, Qt::NoModifier);
        int changes = 0;
        // Set after the click, so only the reloads below are counted.
        s.OnSelectChange = [&] { ++changes; };
        s.reload(kColumns, sessionRows({"1", "2", "3"}), "Session");
        QCOMPARE(checks(s), QStringLiteral("010"));
        QCOMPARE(changes, 0);
        // One text differs, "4" for "3". That is enough to drop the choice and check all: 010
        // becomes 111, told once.
        s.reload(kColumns, sessionRows({"1", "2", "4"}), "Session");
        QCOMPARE(checks(s), QStringLiteral("111"));
        QCOMPARE(changes, 1);
        s.reload(kColumns, sessionRows({}), "Session");
        QCOMPARE(s.count(), 0);
        QCOMPARE(s.selectionState(), SelectionState::None);
        // With no items the in-list is empty, so a caller that builds SQL from it gets nothing
        // between the brackets.
        QCOMPARE(s.InList("Session", true), QString());
    }

    void inList_data()
    {
        QTest::addColumn<QStringList>("sessions");
        // Each click takes one item out of the full selection, so the list names the items that
        // are missing from the result.
        QTest::addColumn<QList<int>>("ctrlClicks"); // unchecked from All
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted texts in item order")
            << QStringList{"1", "2", "3"} << QList<int>{1} << "Session" << true << "'1','3'";
        // Item 0 with ID 10 is unchecked, which leaves 11 and 12. The values come from the ID
        // column although the items show the Session texts.
        QTest::newRow("another column unquoted")
            << QStringList{"1", "2", "3"} << QList<int>{0} << "ID" << false << "11,12";
        // "desc" finds the column "Desc".
        QTest::newRow("column names any case")
            << QStringList{"1", "2"} << QList<int>{} << "desc" << true << "'Desc 1','Desc 2'";
        QTest::newRow("quote inside doubled")
            << QStringList{"Sat AM'2", "Sun"} << QList<int>{1} << "Session" << true << "'Sat AM''2'";
        QTest::newRow("unknown column gives empty values")
            << QStringList{"1"} << QList<int>{} << "Nope" << false << "";
    }
    void inList()
    {
        QFETCH(QStringList, sessions);
        QFETCH(QList<int>, ctrlClicks);
        QFETCH(QString, column);
        QFETCH(bool, quoted);
        QFETCH(QString, expected);
        CheckedSelection s;
        s.reload(kColumns, sessionRows(sessions), "Session");
        // Applied one after the other from the state in which all items are checked. Unchecking
        // every item this way would bring the first one back, so a row has to leave at least one.
        for (int i : ctrlClicks)
            s.click(i, Qt::ControlModifier);
        QCOMPARE(s.InList(column, quoted), expected);
    }

    void duplicateTextsKeepTheirOwnRows()
    {
        // Two gyms with one short name: each item gives its own gym, so
        // neither is lost from the list.
        CheckedSelection s;
        s.reload({"Name", "GymID"}, {{"North", 4}, {"North", 9}, {"South", 5}}, "Name");
        QCOMPARE(s.count(), 3);
        QCOMPARE(s.InList("GymID", false), QStringLiteral("4,9,5"));
        // The second "North" is clicked, and only its own 9 comes out. The checks belong to rows
        // and not to texts; by text, 4 would have come along.
        s.click(1, Qt::NoModifier);
        QCOMPARE(s.InList("GymID", false), QStringLiteral("9"));
    }

    void setCheckedTexts()
    {
        CheckedSelection s;
        s.reload(kColumns, sessionRows({"1", "2", "3"}), "Session");
        // No item has the text "9", so it is passed over and "3" alone is checked.
        s.setCheckedTexts({"3", "9"});
        QCOMPARE(checks(s), QStringLiteral("001"));
        // An empty wish would leave nothing checked, so the rule for the last item applies here
        // too and the first one is checked.
        s.setCheckedTexts({});
        QCOMPARE(checks(s), QStringLiteral("100"));
    }
};

// The rules work without widgets, so these tests need no QApplication.
QTEST_GUILESS_MAIN(TestCheckedSelection)
#include "tst_checkedselection.moc"
