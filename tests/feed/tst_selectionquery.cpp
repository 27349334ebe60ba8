// The text of the queue selection and of the consumption statement.

#include "feed/SelectionQuery.h"

#include <QTest>

using namespace sv::feed;

// Compares generated SQL with expected lines, without opening a database or running a statement. A
// data table feeds session texts and a selection form straight to selectionLines, while a stub
// selection with two groups goes through SelectionQuery and readSelection. The cases share no
// state, so they can run in any order.
Q_DECLARE_METATYPE(sv::feed::SessionTexts)
Q_DECLARE_METATYPE(sv::feed::SelectionForm)

namespace {

// Builds the expected statement around the lines that vary. The numbers 7, 3 and 5 are fixed here
// and must match the arguments lines() passes; an empty sessionLines leaves no gap between the
// event condition and consumedLine.
QStringList statement(const QStringList &sessionLines, const QString &consumedLine = QLatin1String(kNotExistsLine))
{
    return QStringList{"select * from ScoreQueue", "where MeetID = 7", "and EventID = 3", "and Event = 5"} +
           sessionLines + QStringList{consumedLine, "order by DT"};
}

// The two groups differ in event group and primary session, so a query that read the wrong group
// would show in its text. Any g other than 1 answers as group 2.
class TwoGroups final : public FeedSelection
{
public:
    int meetId() const override { return 12; }
    EventGroupInfo eventGroup(int g) const override { return {g == 1 ? 40 : 41, 6}; }
    SessionTexts sessions(int g) const override { return {g == 1 ? "P1" : "P2", "", "", ""}; }
    bool displayChecked(int, int) const override { return true; }
    bool pauseChecked(int, int) const override { return false; }
    bool dualSessionEnabled() const override { return true; }
};

} // namespace

class TestSelectionQuery : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<SessionTexts>("sessions");
        QTest::addColumn<SelectionForm>("form");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no session") << SessionTexts{} << SelectionForm::NotExists << statement({});
        QTest::newRow("primary only") << SessionTexts{"S1", "", "", ""} << SelectionForm::NotExists
                                      << statement({"and (Session = 'S1'", ")"});
        QTest::newRow("all four boxes") << SessionTexts{"1", "2", "3", "4"} << SelectionForm::NotExists
                                        << statement({"and (Session = '1'", "or Session = '2'", "or Session = '3'",
                                                      "or Session = '4'", ")"});
        QTest::newRow("empty boxes between") << SessionTexts{"A", "", "C", ""} << SelectionForm::NotExists
                                             << statement({"and (Session = 'A'", "or Session = 'C'", ")"});
        // An empty primary switches off the whole condition: B, C and D are dropped too, not
        // joined with "or".
        QTest::newRow("empty primary: no condition")
            << SessionTexts{"", "B", "C", "D"} << SelectionForm::NotExists << statement({});
        // Each quote is doubled inside the enclosing pair, so a text of two quotes becomes four,
        // six with the enclosing ones.
        QTest::newRow("quotes doubled") << SessionTexts{"O'K", "''", "", ""} << SelectionForm::NotExists
                                        << statement({"and (Session = 'O''K'", "or Session = ''''''", ")"});
        QTest::newRow("historic form") << SessionTexts{"A", "", "", ""} << SelectionForm::NotIn
                                       << statement({"and (Session = 'A'", ")"},
                                                    "and DataID not in (select DataId from QueueDone where AppID = 2)");
    }

    void lines()
    {
        QFETCH(SessionTexts, sessions);
        QFETCH(SelectionForm, form);
        QFETCH(QStringList, expected);
        QCOMPARE(selectionLines(7, 3, 5, sessions, form), expected);
    }

    void readsTheGroupsOwnSelection()
    {
        const TwoGroups sel;
        const QStringList lines = SelectionQuery(sel, 2, 4);
        // Skips the select line at index 0 and stops before the consumed-row condition, leaving
        // five lines that depend on the group and event.
        QCOMPARE(lines.mid(1, 5),
                 QStringList({"where MeetID = 12", "and EventID = 41", "and Event = 4", "and (Session = 'P2'", ")"}));
        // The choices taken as a value give the same statement for every event of both groups.
        const OperatorSelection choices = readSelection(sel);
        // Six matches the event count TwoGroups reports for both groups.
        for (int g = 1; g <= 2; ++g)
            for (int n = 1; n <= 6; ++n)
                QCOMPARE(SelectionQuery(choices, g, n), SelectionQuery(sel, g, n));
    }

    void consumption()
    {
        // Bound: the consumer number and the DataID never become text.
        QCOMPARE(QString::fromLatin1(kConsumptionSql),
                 QStringLiteral("insert into QueueDone (AppID, DataID) values (:a, :d);"));
    }
};

// Runs on a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestSelectionQuery)
#include "tst_selectionquery.moc"
