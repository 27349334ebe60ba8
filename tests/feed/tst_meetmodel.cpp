// The meet model on a simulator meet database: the meets, the event groups
// of both session groups, the sessions, the meet's values, the bonus look-ups,
// and the event group's icons read once per change.

#include "TestDb.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "feed/MeetModel.h"
#include "tools/MeetSim.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace sv::feed;
using sv::db::Connection;

// Checks MeetModel by asking it and the database the same question: the expected values come from
// SQL on the connection the model also uses, so few of the simulator's contents are written down
// here. The scratch database is made once and shared by the tests, while init opens a new model
// for each test and cleanup drops it. Choices therefore do not carry over from one test to the
// next, but changes to tables do, and a test that writes must put the rows back itself. Several
// tests move between the first and the last meet or event group, so there must be at least two of
// both.
class TestMeetModel : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration: the model goes before the connection
    // it was built on, and the connection before its database. Keep this order.
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<MeetModel> m_model;

    // Returns a QList so that callers can chain value(0).value(0): a missing row or column then
    // gives an invalid QVariant, and the test fails on a comparison instead of an index out of
    // range.
    QList<QVariantList> rows(const QString &sql) const
    {
        // The result is kept in a local because both iterators must come from the same container;
        // two select calls would give two.
        const auto all = m_db->select(sql).rows;
        return QList<QVariantList>(all.begin(), all.end());
    }

    // Reads the first column only; a NULL comes out as 0.
    QList<int> ids(const QString &sql) const
    {
        QList<int> out;
        for (const QVariantList &r : rows(sql))
            out << r.at(0).toInt();
        return out;
    }

    // Event groups of the database with their NumEvents, in key order.
    QList<QPair<int, int>> eventGroups() const
    {
        QList<QPair<int, int>> out;
        // The count is limited to the six event columns of the table, so a stored 8 counts as 6
        // and a NULL as 0. The model's numEvents is compared with this value and has to keep the
        // same limits.
        for (const QVariantList &r : rows(QStringLiteral("select EventID, NumEvents from Events order by EventID")))
            out << qMakePair(r.at(0).toInt(), std::clamp(r.at(1).toInt(), 0, 6));
        return out;
    }

private slots:
    // The tables are created at the scratch address before the shared connection is opened.
    void initTestCase()
    {
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        sv::meetsim::createMeetDatabase(m_scratch->address());
        m_db = m_scratch->connect();
        // With a single meet, first and last would be the same, and the tests that switch between
        // them would pass without showing anything.
        QVERIFY(ids(QStringLiteral("select MeetID from Meets")).size() >= 2);
        QVERIFY(eventGroups().size() >= 2);
    }

    void init()
    {
        // A new model has to be opened before it answers; closedOrEmptyAnswersNothing covers what
        // a closed one says.
        m_model = std::make_unique<MeetModel>(*m_db);
        m_model->open();
    }

    void cleanup() { m_model.reset(); }

    void meetsInKeyOrderAndTheLastMeet()
    {
        const QList<LookupRow> meets = m_model->meetRows(false);
        const QList<QVariantList> expected = rows(QStringLiteral("select MeetID, Name from Meets order by MeetID"));
        QCOMPARE(meets.size(), expected.size());
        QCOMPARE(m_model->meetCount(), expected.size());
        // Comparing position by position checks the key order as well as the contents.
        for (int i = 0; i < meets.size(); ++i) {
            QCOMPARE(meets.at(i).key, expected.at(i).at(0).toInt());
            QCOMPARE(meets.at(i).text, expected.at(i).at(1).toString());
        }
        // Listing leaves the first meet current.
        QCOMPARE(m_model->meetId(), meets.first().key);

        // Moves away from the first meet, so that the failed choice below can be told from a fall
        // back to the start of the list.
        QVERIFY(m_model->chooseMeet(meets.last().key));
        QCOMPARE(m_model->meetId(), meets.last().key);
        QVERIFY(!m_model->chooseMeet(-5)); // no such meet: the choice stays
        QCOMPARE(m_model->meetId(), meets.last().key);

        QVERIFY(m_model->chooseLastMeet());
        // The last meet is the one stored in Host, not the last one in the list.
        QCOMPARE(m_model->meetId(), ids(QStringLiteral("select LastMeet from Host")).value(0));
    }

    // Goes through the meets on one model, so values left over from the meet chosen before would
    // show up as a mismatch.
    void theMeetsValuesAndSessionsFollowTheChoice()
    {
        // No order is needed: each meet is chosen by its own key.
        const QList<QVariantList> meets = rows(QStringLiteral(
            "select MeetID, Def_EventID, InternationalStyle, SanctionOrg, ScoreMethod, Num_Judges from Meets"));
        QList<int> sessionCounts;
        for (const QVariantList &meet : meets) {
            const int id = meet.at(0).toInt();
            QVERIFY(m_model->chooseMeet(id));
            QVERIFY(m_model->hasMeet());
            QCOMPARE(m_model->defaultEventGroup().toInt(), meet.at(1).toInt());
            QCOMPARE(m_model->internationalStyle(), meet.at(2).toBool());
            QCOMPARE(m_model->sanctionOrg(), meet.at(3).toString());
            QCOMPARE(m_model->queries().meetId(), id);
            // The query answers yes or no, and only a ScoreMethod of 1 counts as yes.
            QCOMPARE(m_model->queries().MeetUsesScoreMethod1(), meet.at(4).toInt() == 1);
            QCOMPARE(m_model->queries().MeetNumJudges(), meet.at(5).toInt());

            QStringList got;
            for (const SessionRow &s : m_model->sessionRows())
                got << s.session + QLatin1Char('|') + s.desc;
            QStringList want;
            // Desc is a reserved word in SQL and has to be quoted as a column name.
            for (const QVariantList &s :
                 rows(QStringLiteral("select Session, \"Desc\" from Sessions where MeetID = %1").arg(id)))
                want << s.at(0).toString() + QLatin1Char('|') + s.at(1).toString();
            // The order of sessions is not part of this test, so both sides are sorted. Duplicates
            // stay in the lists and still have to match in number.
            got.sort();
            want.sort();
            QCOMPARE(got, want);
            sessionCounts << got.size();
        }
        // Two empty lists compare equal, so at least one meet must have sessions for the loop to
        // have tested them.
        QVERIFY(std::any_of(sessionCounts.begin(), sessionCounts.end(), [](int n) { return n > 0; }));
        // This setting comes from Host and not from a meet, so it is checked once, outside the
        // loop.
        QCOMPARE(m_model->averageAll(), rows(QStringLiteral("select AverageAll from Host")).value(0).value(0).toBool());
    }

    void aNewMeetKeepsTheChoiceOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("keepCurrent");
        QTest::newRow("rebuild keeping the choice") << true;
        QTest::newRow("fresh list") << false;
    }

    void aNewMeetKeepsTheChoiceOnlyWhenAsked()
    {
        QFETCH(bool, keepCurrent);
        const QList<int> before = ids(QStringLiteral("select MeetID from Meets order by MeetID"));
        QVERIFY(m_model->chooseMeet(before.last()));
        // The key has to be higher than the simulator's own, since the new meet is expected at the
        // end of the list.
        m_db->insertRow(QStringLiteral("Meets"), {{"MeetID", 900}, {"Name", "Late Meet"}});
        // A failing QCOMPARE returns from the function at once, so the row is removed by a guard.
        // If it stayed, the second data row would insert key 900 again and later tests would see
        // an extra meet.
        const auto drop = qScopeGuard([this] { m_db->exec(QStringLiteral("delete from Meets where MeetID = 900")); });

        // The model has to read the table again before the inserted row can appear in its list.
        m_model->refreshMeets();
        const QList<LookupRow> meets = m_model->meetRows(keepCurrent);
        QCOMPARE(meets.size(), before.size() + 1);
        QCOMPARE(meets.last().text, QStringLiteral("Late Meet"));
        // With meets 1 and 2 and 2 chosen, keeping the choice gives 2 and a fresh list gives 1.
        QCOMPARE(m_model->meetId(), keepCurrent ? before.last() : before.first());
    }

    void eachSessionGroupHasItsOwnEventGroup()
    {
        const QList<QPair<int, int>> groups = eventGroups();
        const QList<LookupRow> listed = m_model->eventGroupRows(1, false);
        QCOMPARE(listed.size(), groups.size());
        QCOMPARE(m_model->eventGroupRows(2, false).size(), groups.size());

        const QPair<int, int> a = groups.first();
        const QPair<int, int> b = groups.last();
        // Both choices are made before either is checked, so a choice for session group 2 that
        // overwrote that of group 1 would be noticed.
        QVERIFY(m_model->chooseEventGroup(1, a.first));
        QVERIFY(m_model->chooseEventGroup(2, b.first));
        QVERIFY(m_model->hasEventGroup(1));
        QCOMPARE(m_model->eventGroup(1).eventId, a.first);
        QCOMPARE(m_model->eventGroup(1).numEvents, a.second);
        QCOMPARE(m_model->eventGroup(2).eventId, b.first);
        QCOMPARE(m_model->eventGroup(2).numEvents, b.second);

        const QVariantList names =
            rows(QStringLiteral("select Event1, Event2, Event3, Event4, Event5, Event6 from Events where EventID = %1")
                     .arg(b.first))
                .value(0);
        // Events are numbered from 1 and the selected columns from 0, hence n - 1.
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(m_model->eventName(n, 2), names.at(n - 1).toString());
        // Six empty names would also have matched in the loop; this makes sure there was a name to
        // compare.
        QVERIFY(!m_model->eventName(1, 2).isEmpty());
        // Outside the six apparatus or the two session groups: nothing.
        QCOMPARE(m_model->eventName(0, 2), QString());
        QCOMPARE(m_model->eventName(7, 2), QString());
        QCOMPARE(m_model->eventName(1, 3), QString());
    }

    // The display windows ask for the event group at every step of their
    // cycle: the icons are decoded when the group changes, not each time.
    void theEventGroupIsReadOncePerChange()
    {
        const QList<QPair<int, int>> groups = eventGroups();
        const int a = groups.first().first;
        const int b = groups.last().first;
        // Asks the database at each call, so it gives the text stored now, while the model may
        // still hold an earlier one.
        auto shortName = [this](int eventId) {
            return rows(QStringLiteral("select Ev1Short from Events where EventID = %1").arg(eventId))
                .value(0)
                .value(0)
                .toString();
        };

        QVERIFY(m_model->chooseEventGroup(1, a));
        // The address is kept to recognise the same object on the next call. It is not used again
        // once the choice changes below.
        const EventGroupData *first = &m_model->eventGroupData(1);
        QCOMPARE(first->shortNames[0], shortName(a));
        // Only the events the group counts must have an icon; event 1 is at icons[0].
        for (int n = 1; n <= groups.first().second; ++n)
            QVERIFY2(!first->icons[size_t(n - 1)].isNull(), qPrintable(QStringLiteral("Event%1Icon").arg(n)));
        QCOMPARE(&m_model->eventGroupData(1), first); // asked again: the same data, not read anew

        // Another group, then the first one changed in the database: each
        // change of the choice, and each new reading of the table, shows.
        QVERIFY(m_model->chooseEventGroup(1, b));
        QCOMPARE(m_model->eventGroupData(1).shortNames[0], shortName(b));
        QVERIFY(m_model->chooseEventGroup(1, a));
        // Read before the update, because it is both the text to put back and the one the model
        // should still show.
        const QString old = shortName(a);
        m_db->exec(QStringLiteral("update Events set Ev1Short = 'Zz' where EventID = %1").arg(a));
        const auto restore = qScopeGuard([&] {
            m_db->exec(QStringLiteral("update Events set Ev1Short = '%1' where EventID = %2").arg(old).arg(a));
        });
        // Nothing was asked of the model between the choice and the update, yet the old text is
        // expected: a choice is answered from the table as last read, not from the database at the
        // moment of asking.
        QCOMPARE(m_model->eventGroupData(1).shortNames[0], old);
        // Reading again must also keep the choice, or the changed text of this group would not be
        // the one shown.
        m_model->refreshEventGroups(1);
        QCOMPARE(m_model->eventGroupData(1).shortNames[0], QStringLiteral("Zz"));
        QCOMPARE(
            m_model->eventGroupData(1).twoScore,
            rows(QStringLiteral("select TwoScore from Events where EventID = %1").arg(a)).value(0).value(0).toInt());
        // Session group 2 kept its own.
        QVERIFY(m_model->chooseEventGroup(2, b));
        QCOMPARE(m_model->eventGroupData(2).shortNames[0], shortName(b));
    }

    void bonusLookups()
    {
        const QList<QVariantList> d = rows(QStringLiteral("select EventID, Level, Base2, Max2 from DBonus"));
        QVERIFY(!d.isEmpty());
        const int eventId = d.first().at(0).toInt();
        const QString level = d.first().at(1).toString();
        // The last argument picks the numbered columns: 2 stands for Base2 and Max2. The expected
        // values are rounded to three decimals, as the model's are.
        const DBonusParams p = m_model->lookupDBonus(eventId, level, 2);
        QCOMPARE(p.Base, sv::round3(d.first().at(2).toDouble()));
        QCOMPARE(p.Max, sv::round3(d.first().at(3).toDouble()));

        const QList<QVariantList> jn =
            rows(QStringLiteral("select E3R1, ER2 from JNBonus where EventID = %1 and Level = '%2'")
                     .arg(eventId)
                     .arg(level));
        // Checked before first() is used below, which must not be called on an empty list.
        QCOMPARE(jn.size(), 1);
        const JNBonusParams j = m_model->lookupJNBonus(eventId, level, 3);
        // The index is the number in the column's name, so event 3 and R[1] mean E3R1, and ER[2]
        // means ER2. These are rounded to one decimal, unlike the values above.
        QCOMPARE(j.R[1], sv::roundTo(jn.first().at(0).toDouble(), 1));
        QCOMPARE(j.ER[2], sv::roundTo(jn.first().at(1).toDouble(), 1));

        // No row for the level: all zeros.
        const DBonusParams none = m_model->lookupDBonus(eventId, QStringLiteral("no such level"), 2);
        QCOMPARE(none.Base, 0.0);
        QCOMPARE(none.Max, 0.0);
        QCOMPARE(m_model->lookupJNBonus(eventId, QStringLiteral("no such level"), 3).ER[2], 0.0);
    }

    void closedOrEmptyAnswersNothing_data()
    {
        QTest::addColumn<bool>("empty"); // an empty database, opened; else the simulator's, closed
        QTest::newRow("closed") << false;
        QTest::newRow("empty database") << true;
    }

    // Brings a model to the state of having nothing by two ways, then puts both through the same
    // checks.
    void closedOrEmptyAnswersNothing()
    {
        QFETCH(bool, empty);
        svtest::ScratchDatabase scratch;
        std::unique_ptr<Connection> emptyDb;
        std::unique_ptr<MeetModel> own;
        // Does not own the model: it points to the fixture's or to the local one, and both outlive
        // the checks.
        MeetModel *model = m_model.get();
        if (empty) {
            emptyDb = scratch.createEmpty();
            own = std::make_unique<MeetModel>(*emptyDb);
            model = own.get();
            model->open();
            QVERIFY(model->meetRows(false).isEmpty());
            QVERIFY(model->eventGroupRows(1, false).isEmpty());
            QVERIFY(!model->chooseLastMeet()); // Host has no row
        } else {
            // No group was chosen here: opening the model in init already leaves one current for
            // session group 1.
            QVERIFY(model->hasEventGroup(1));
            QVERIFY(!model->eventGroupData(1).shortNames[0].isEmpty()); // read before closing
            model->close();
            QVERIFY(!model->isOpen());
        }
        QCOMPARE(model->meetId(), 0);
        QVERIFY(!model->hasMeet());
        QVERIFY(model->defaultEventGroup().isNull());
        QVERIFY(model->sessionRows().isEmpty());
        QVERIFY(!model->hasEventGroup(1));
        QCOMPARE(model->eventGroup(1).eventId, 0);
        QCOMPARE(model->eventGroup(1).numEvents, 0);
        QCOMPARE(model->eventName(1, 1), QString());
        QCOMPARE(model->eventGroupData(1).shortNames[0], QString());
        QVERIFY(model->eventGroupData(1).icons[0].isNull());
        QVERIFY(!model->internationalStyle());
        QCOMPARE(model->sanctionOrg(), QString());
        QVERIFY(!model->averageAll());
        // Without a meet the number of judges is -1, not 0 as with the keys and counts above.
        QCOMPARE(model->queries().MeetNumJudges(), -1);
        QCOMPARE(model->lookupDBonus(1, QStringLiteral("L9"), 1).Base, 0.0);
    }
};

// Icons are only tested for being present and nothing is drawn, so an application object without a
// GUI is enough.
QTEST_GUILESS_MAIN(TestMeetModel)
#include "tst_meetmodel.moc"
