// The meet database layer on the engine under test (SQLite file or a
// PostgreSQL server): the SQL shapes the program sends, the schema's rules,
// table cursors and the in-memory working copies.

#include "TestDb.h"

#include "common/NumberFormat.h"
#include "db/DbError.h"
#include "db/MeetDatabase.h"
#include "db/Query.h"
#include "db/TableCursor.h"

#include <QBuffer>
#include <QImage>
#include <QGuiApplication>
#include <QTest>

using namespace sv::db;

namespace {

// Returns a real PNG of the given size, built in memory, so that typedReads can decode the stored
// column and compare the picture's dimensions.
QByteArray pngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Turns a value into text that is the same for both engines, so one expected string serves both.
QString cell(const QVariant &v)
{
    // Null is tested first because a null QVariant can still carry a type and would otherwise
    // print as 0 or as empty text.
    if (v.isNull())
        return QStringLiteral("NULL");
    // Scores are stored in four bytes, so 9.45 comes back as roughly 9.4499998. Rounding to three
    // decimals before printing gives 9.45 again.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(sv::round3(v.toDouble()));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// Joins cells with | and rows with ; so that two rows of two columns read "103|Cy;102|Bea". A
// result without rows gives an empty string.
QString flatten(const ResultSet &rs)
{
    QStringList rows;
    for (const QVariantList &r : rs.rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << cell(v);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

} // namespace

// Each slot, and each data row of a slot, starts on a new database holding the rows from fill, so
// tests may delete or add rows without affecting one another.
class TestMeetDb : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the connection declared below goes before the
    // scratch database it uses.
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;

    // Rows that others refer to are written first, such as events before sessions and gyms before
    // gymnasts, which suits a schema with enforced links. Many expected results below are worked
    // out from these values, so a change here has to be followed through there.
    void fill(Connection &c)
    {
        c.insertRow("Events", {{"EventID", 1},
                               {"Group", "Women"},
                               {"NumEvents", 4},
                               {"Event1", "Vault"},
                               {"Event1Icon", pngBytes(48, 32)}});
        c.insertRow("Levels", {{"EventID", 1}, {"Level", "L10"}, {"LevelSort", "10"}, {"UseDBonus", true}});
        c.insertRow("Levels", {{"EventID", 1}, {"Level", "SR"}, {"LevelSort", "20"}});
        c.insertRow("Meets", {{"MeetID", 1}, {"Name", "Spring Open"}, {"ScoreMethod", 1}, {"UseDBonus", true}});
        c.insertRow("Meets", {{"MeetID", 2}, {"Name", "Club Cup"}, {"ScoreMethod", 2}});
        // The sessions of meet 1 are inserted out of order and in mixed case, so a cursor that
        // returned them in insertion order or by character code would be caught.
        c.insertRow("Sessions", {{"MeetID", 1}, {"Session", "S10"}, {"Desc", "Evening"}, {"EventID", 1}});
        c.insertRow("Sessions", {{"MeetID", 1}, {"Session", "b"}, {"Desc", "Lower b"}, {"EventID", 1}});
        c.insertRow("Sessions", {{"MeetID", 1}, {"Session", "A"}, {"Desc", "Morning"}, {"EventID", 1}});
        c.insertRow("Sessions", {{"MeetID", 2}, {"Session", "1"}, {"Desc", "Only"}, {"EventID", 1}});
        c.insertRow("Gyms", {{"GymID", 1}, {"Official Name", "Alpha Gymnastics"}, {"Short Name", "ALPHA"}});
        c.insertRow("Gyms", {{"GymID", 2}, {"Official Name", "Beta Club"}, {"Short Name", "BETA"}});
        // The two scores are passed as QVariant so that a gymnast can have no score at all, which
        // is different from a score of zero.
        const auto gymnast = [&](int num, const char *first, const char *last, const char *level, int gym, QVariant e1,
                                 QVariant e2, QDate birthday, bool scratched, int order) {
            c.insertRow("Gymnasts", {{"MeetID", 1},
                                     {"Num", num},
                                     {"First_Name", first},
                                     {"Last_Name", last},
                                     {"Level", level},
                                     {"Gym", gym},
                                     {"Events", 1},
                                     {"E1Final", e1},
                                     {"E2Final", e2},
                                     {"Birthday", birthday},
                                     {"Scratched", scratched},
                                     {"Order", order}});
        };
        // Ann and Cy share a gym, a level and an E1 score, which the join and tie-break tests rely
        // on. Ann has no E2 score while Cy has 0.0. Cy also brings a quote in the name and a
        // birthday on the last day of a tested range.
        gymnast(101, "Ann", "Lee", "L10", 1, 9.45, QVariant(), QDate(2011, 5, 1), false, 2);
        gymnast(102, "Bea", "Kim", "SR", 2, 14.65, 8.1, QDate(2009, 2, 3), true, 1);
        gymnast(103, "Cy", "O'Neil", "L10", 1, 9.45, 0.0, QDate(2012, 12, 31), false, 3);
    }

private slots:
    void init()
    {
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        m_db = m_scratch->createEmpty();
        fill(*m_db);
    }

    void cleanup()
    {
        // The connection is closed before the scratch database goes away.
        m_db.reset();
        m_scratch.reset();
    }

    void sqlShapes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");

        QTest::newRow("columns, alias, desc")
            << "select Num, First_Name as FN from Gymnasts\nwhere MeetID = 1\norder by Num DESC"
            << "103|Cy;102|Bea;101|Ann";
        QTest::newRow("distinct") << "select distinct Gym from Gymnasts order by Gym"
                                  << "1;2";
        // The < condition keeps one pair out of the possible ones: Ann and Cy share gym 1, giving
        // 101|103, while 103|101 and a gymnast paired with herself drop out. Bea is alone in gym
        // 2.
        QTest::newRow("self-join") << "select g1.Num, g2.Num as Other from Gymnasts g1, Gymnasts g2\n"
                                      "where g1.Gym = g2.Gym and g1.Num < g2.Num"
                                   << "101|103";
        QTest::newRow("<>") << "select Num from Gymnasts where Level <> 'L10'"
                            << "102";
        QTest::newRow("in list") << "select Num from Gymnasts where Num in (101, 103) order by Num"
                                 << "101;103";
        // The subquery yields gym 2, which removes Bea and leaves the two gymnasts of gym 1.
        QTest::newRow("not in subquery") << "select Num from Gymnasts\nwhere Gym not in (select GymID from Gyms where "
                                            "gyms.\"Short Name\" = 'BETA')\norder by Num"
                                         << "101;103";
        // BETWEEN includes both ends, so Cy's birthday on 2012-12-31 is in and Bea's in 2009 is
        // out. SQLite does not know date literals, so this passes there only when the statement is
        // rewritten before it runs.
        QTest::newRow("between dates") << "select g1.Num from Gymnasts g1\nwhere g1.birthday between date '2011-01-01' "
                                          "and date '2012-12-31'\norder by g1.Num"
                                       << "101;103";
        // Cy's 0.0 is a score and is listed; Ann's null is not.
        QTest::newRow("is not null") << "select Num from Gymnasts where E2Final is not null order by Num"
                                     << "102;103";
        // Ann's null and Cy's stored zero both end up as 0 here, so this form cannot tell a
        // missing score from a zero one.
        QTest::newRow("coalesce") << "select Num, coalesce(E2Final, 0) as E2 from Gymnasts order by Num"
                                  << "101|0;102|8.1;103|0";
        // 14.65 + 8.1 gives 22.75 once the four-byte error has been rounded away in cell.
        QTest::newRow("arithmetic") << "select E1Final + coalesce(E2Final, 0) as T from Gymnasts where Num = 102"
                                    << "22.75";
        QTest::newRow("FALSE") << "select Num from Gymnasts where Scratched = FALSE order by Num"
                               << "101;103";
        QTest::newRow("TRUE") << "select Num from Gymnasts where Scratched = TRUE"
                              << "102";
        QTest::newRow("keyword column") << "select g1.\"Order\" from Gymnasts g1 where g1.Num = 103"
                                        << "3";
        QTest::newRow("quoted Level") << "select Gymnasts.\"Level\" from Gymnasts where Num = 102"
                                      << "SR";
        // The quoted name is in lower case while fill writes "Short Name": a column must be found
        // in any case, quoted or not.
        QTest::newRow("name with blank, lower case") << "select gyms.\"short name\" from gyms where GymID = 2"
                                                     << "BETA";
        QTest::newRow("any case") << "select num from GYMNASTS where meetid = 1 and NUM = 101"
                                  << "101";
        // Bea leads with 14.65. Ann and Cy tie on 9.45, and the second key puts 101 before 103.
        QTest::newRow("order by score") << "select Num from Gymnasts order by E1Final DESC, Num"
                                        << "102;101;103";
        QTest::newRow("quote in literal") << "select Num from Gymnasts where Last_Name = 'O''Neil'"
                                          << "103";
        QTest::newRow("three-character code") << "select Session, \"Desc\" from Sessions where Session = 'S10'"
                                              << "S10|Evening";
    }

    void sqlShapes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(flatten(m_db->select(sql)), expected);
    }

    void integerParametersByName()
    {
        // The lines must be joined with white space between them, or the table name would run into
        // "where". Num > 101 leaves gymnasts 102 and 103.
        Query q(*m_db);
        q.addLine("select Num from Gymnasts");
        q.addLine("where MeetID = :a and Num > :d");
        q.addLine("order by Num");
        q.setParam("a", 1);
        q.setParam("d", 101);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        // Field names are matched without regard to case, as "num" here and "NUM" below show.
        QCOMPARE(q.asInt("num"), 102);
        q.next();
        QCOMPARE(q.asInt("NUM"), 103);
        q.next();
        QVERIFY(q.eof());
    }

    void keptRowsStillCounted()
    {
        // The feed keeps only the oldest row but shows how many wait behind it.
        Query q(*m_db);
        q.addLine("select Num from Gymnasts where MeetID = :a order by Num");
        q.setParam("a", 1);
        // One row is kept, but recordCount still reports the 3 that matched. The cursor therefore
        // reaches its end after a single step, and recordCount must not be used as a loop bound.
        q.setKeepRows(1);
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.asInt("Num"), 101);
        q.next();
        QVERIFY(q.eof());
        q.close();
        QCOMPARE(q.recordCount(), 0);

        // A limit of 0 keeps no rows at all and still counts them, so it does not mean "no limit".
        const ResultSet none = m_db->select("select Num from Gymnasts where MeetID = 1", {}, 0);
        QCOMPARE(none.totalRows, qint64(3));
        QVERIFY(none.rows.empty());
    }

    void insertStatementAndRead()
    {
        m_db->exec("insert into ScoreApps (AppID, AppName) values (2, 'Skyvane')");
        QCOMPARE(flatten(m_db->select("select AppID, AppName from ScoreApps")), QStringLiteral("2|Skyvane"));
    }

    void misspeltColumnIsAnError_data()
    {
        QTest::addColumn<QString>("sql");
        // By default SQLite takes an unknown name in double quotes for a text literal and would
        // return the word Levle for each row. The connection has to prevent that for the
        // misspelling to surface.
        QTest::newRow("quoted") << "select \"Levle\" from Gymnasts";
        QTest::newRow("unquoted") << "select Levle from Gymnasts";
        // Read as text, "Scratch" would never equal FALSE and the query would quietly return
        // nothing, which is harder to notice than an error.
        QTest::newRow("in where") << "select Num from Gymnasts where \"Scratch\" = FALSE";
        QTest::newRow("missing table") << "select * from NoSuchTable";
    }

    void misspeltColumnIsAnError()
    {
        QFETCH(QString, sql);
        try {
            m_db->select(sql);
            QFAIL("the engine accepted a bad name");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), ErrorCode::Statement);
        }
        // The connection survives a bad statement.
        QCOMPARE(flatten(m_db->select("select count(*) from Gyms")), QStringLiteral("2"));
    }

    void scoresReadBackAsFourByteFloats()
    {
        Query q(*m_db);
        q.addLine("select Num, E1Final, E2Final from Gymnasts order by Num");
        q.open();
        // Ann: 9.45 stored in 4 bytes; rounded, both engines agree.
        QCOMPARE(sv::round3(q.asDouble("E1Final")), 9.45);
        QCOMPARE(sv::formatScore(q.asDouble("E1Final")), QStringLiteral("9.450"));
        QVERIFY(q.isNull("E2Final"));
        // A null reads as 0.0, so code that must tell a missing score from a zero has to ask
        // isNull first.
        QCOMPARE(q.asDouble("E2Final"), 0.0);
        q.next();
        QCOMPARE(sv::round3(q.asDouble("E1Final")), 14.65);
        QCOMPARE(sv::formatScore(q.asDouble("E1Final")), QStringLiteral("14.650"));
        // Narrowed back to float, the value must equal 14.65f exactly: nothing is lost between the
        // four stored bytes and the double.
        QCOMPARE(float(q.asDouble("E1Final")), 14.65f);
        q.next();
        QVERIFY(!q.isNull("E2Final")); // zero is not null
        QCOMPARE(q.asDouble("E2Final"), 0.0);
    }

    void typedReads()
    {
        TableCursor g(*m_db, "Gymnasts", "MeetID;Num");
        g.open();
        // The key values are given in the order of the cursor's key columns, here MeetID and then
        // Num.
        QVERIFY(g.findKey({1, 102}));
        QCOMPARE(g.asText("Last_Name"), QStringLiteral("Kim"));
        QCOMPARE(g.asBool("Scratched"), true);
        QCOMPARE(g.asDate("Birthday"), QDate(2009, 2, 3));
        QCOMPARE(g.asInt("Order"), 1);
        // fill leaves Team1 unset. The null is visible through isNull, while asText simply returns
        // an empty string.
        QVERIFY(g.isNull("Team1"));
        QCOMPARE(g.asText("Team1"), QString());
        // A wrong column name throws with a code of its own and is not treated like a null value.
        try {
            g.asInt("NoSuchColumn");
            QFAIL("read a column that does not exist");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), ErrorCode::NoSuchColumn);
        }

        TableCursor ev(*m_db, "Events", "EventID");
        ev.open();
        QVERIFY(ev.findKey({1}));
        QCOMPARE(ev.asPicture("Event1Icon").size(), QSize(48, 32));
        // A picture column without data gives a null image and no exception.
        QVERIFY(ev.asPicture("Event2Icon").isNull());
    }

    void linksAndCascades()
    {
        m_db->exec("insert into ScoreApps (AppID, AppName) values (1, 'Scoring')");
        m_db->exec("insert into ScoreApps (AppID, AppName) values (2, 'Skyvane')");
        // The meet number doubles as the minute, so the two rows carry 10:01 and 10:02 and cannot
        // be mistaken for each other.
        for (int meet : {1, 2})
            m_db->insertRow("ScoreQueue", {{"MeetID", meet},
                                           {"EventID", 1},
                                           {"Event", 1},
                                           {"Session", "A"},
                                           {"DT", QDateTime(QDate(2026, 3, 14), QTime(10, meet))}});
        // Times come back as written, whatever the engine and the local zone.
        Query dt(*m_db);
        dt.addLine("select DT from ScoreQueue where MeetID = 2");
        dt.open();
        // main sets the zone to New York, four hours behind UTC on this date, so a conversion on
        // the way in or out would not return 10:02.
        QCOMPARE(dt.asDateTime("DT"), QDateTime(QDate(2026, 3, 14), QTime(10, 2)));
        // DataID was not given on insert. The engine assigns it, so the test reads the values back
        // and assumes just that they differ.
        const ResultSet ids = m_db->select("select DataID, MeetID from ScoreQueue order by MeetID");
        const qint64 id1 = ids.rows[0][0].toLongLong();
        const qint64 id2 = ids.rows[1][0].toLongLong();
        QVERIFY(id1 != id2);
        // Two queue rows times two consumers make four marks, the starting point for the counts
        // below.
        for (qint64 id : {id1, id2})
            for (int app : {1, 2})
                m_db->exec(QStringLiteral("insert into QueueDone (AppID, DataID) values (%1, %2)").arg(app).arg(id));

        // A mark for a queue row or consumer that does not exist is refused.
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->exec("insert into QueueDone (AppID, DataID) values (2, 999999)"));
        // The queue row exists this time, but there is no consumer 7, so the other link has to
        // refuse it.
        QVERIFY_THROWS_EXCEPTION(
            DbError, m_db->exec(QStringLiteral("insert into QueueDone (AppID, DataID) values (7, %1)").arg(id1)));
        // The pair is unique.
        QVERIFY_THROWS_EXCEPTION(
            DbError, m_db->exec(QStringLiteral("insert into QueueDone (AppID, DataID) values (2, %1)").arg(id1)));

        // Deleting a meet takes its queue rows and their marks with it.
        m_db->exec("delete from Meets where MeetID = 2");
        // Of two queue rows one is left, and of four marks the two for the other meet's row.
        QCOMPARE(flatten(m_db->select("select count(*) from ScoreQueue")), QStringLiteral("1"));
        QCOMPARE(flatten(m_db->select("select count(*) from QueueDone")), QStringLiteral("2"));
        // Deleting a consumer takes its marks with it.
        m_db->exec("delete from ScoreApps where AppID = 1");
        // Removing consumer 1 takes one of the two remaining marks, which leaves consumer 2 with
        // the row of meet 1.
        QCOMPARE(flatten(m_db->select("select AppID, DataID from QueueDone")), QStringLiteral("2|%1").arg(id1));
    }

    void requiredAndWidths_data()
    {
        QTest::addColumn<QVariantMap>("row");
        // A complete row; each variant below spoils one field of it. linksAndCascades inserts rows
        // of this same shape successfully, so a refusal here is due to the changed field.
        const QVariantMap ok{{"MeetID", 1},
                             {"EventID", 1},
                             {"Event", 1},
                             {"Session", "A"},
                             {"DT", QDateTime(QDate(2026, 3, 14), QTime(10, 0))}};
        QVariantMap noSession = ok;
        noSession.remove("Session");
        QVariantMap longSession = ok;
        // SQLite does not enforce declared text widths, so refusing four characters there takes a
        // rule in the schema beyond the column type.
        longSession["Session"] = "ABCD";
        QVariantMap noTime = ok;
        noTime.remove("DT");
        QVariantMap longName = ok;
        longName["FName"] = QString(21, QLatin1Char('x'));
        QTest::newRow("missing session") << noSession;
        QTest::newRow("session of four characters") << longSession;
        QTest::newRow("missing time") << noTime;
        QTest::newRow("first name of 21 characters") << longName;
    }

    void requiredAndWidths()
    {
        QFETCH(QVariantMap, row);
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->insertRow("ScoreQueue", row));
    }

    void cursorKeyOrderMasterRangeFilter()
    {
        TableCursor meets(*m_db, "Meets", "MeetID");
        TableCursor sessions(*m_db, "Sessions", "MeetID;Session");
        // The first list names the cursor's own columns and the second the master's;
        // workingCopyInMemory shows the order with differing names.
        sessions.setMaster(&meets, {"MeetID"}, {"MeetID"});
        meets.open();
        sessions.open();

        // Texts in key order without regard to case, the same on both engines.
        QStringList codes;
        for (sessions.first(); !sessions.eof(); sessions.next())
            codes << sessions.asText("Session");
        // Sorting by character code would give A, S10, b, because capitals come before small
        // letters.
        QCOMPARE(codes, QStringList({"A", "b", "S10"}));
        QCOMPARE(sessions.recordCount(), 3);

        // The detail follows the master.
        QVERIFY(meets.findKey({2}));
        QCOMPARE(sessions.recordCount(), 1);
        QCOMPARE(sessions.asText("Desc"), QStringLiteral("Only"));
        QVERIFY(meets.findKey({1}));
        QCOMPARE(sessions.recordCount(), 3);

        // Key lookups ignore case just as the sort order does, so "s10" finds S10.
        QVERIFY(sessions.findKey({1, "s10"}));
        QCOMPARE(sessions.asText("Desc"), QStringLiteral("Evening"));
        QVERIFY(!sessions.findKey({1, "Z"}));

        // Both ends of the range belong to it and case is ignored: b and S10 lie within B to S10,
        // and A is left out.
        sessions.setRange({1, "B"}, {1, "S10"});
        QCOMPARE(sessions.recordCount(), 2);
        sessions.clearRange();
        sessions.setFilter([](const RowReader &r) { return r.asText("Desc").startsWith('M'); });
        QCOMPARE(sessions.recordCount(), 1);
        QCOMPARE(sessions.asText("Session"), QStringLiteral("A"));
        // An empty function takes the filter off again.
        sessions.setFilter({});

        // Refresh sees rows written since, and stays on the same key.
        QVERIFY(sessions.findKey({1, "b"}));
        m_db->insertRow("Sessions", {{"MeetID", 1}, {"Session", "0"}, {"EventID", 1}});
        // The cursor works on the rows it has loaded, so the new session stays unseen until
        // refresh.
        QCOMPARE(sessions.recordCount(), 3);
        sessions.refresh();
        QCOMPARE(sessions.recordCount(), 4);
        // "0" sorts before "A", so b moves from second to third place. Refresh has to restore the
        // position by key and not by row number.
        QCOMPARE(sessions.asText("Session"), QStringLiteral("b"));

        // A master with no row leaves the detail empty.
        meets.setFilter([](const RowReader &) { return false; });
        QCOMPARE(sessions.recordCount(), 0);
        QVERIFY(sessions.eof());
    }

    void schemaVersion_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<quint32>("read");
        // An empty DBVersion table reads as version 0 and is not an error.
        QTest::newRow("no row") << QVariant() << quint32(0);
        QTest::newRow("5.14.1.0") << QVariant(qint64(84803840)) << kExpectedVersion;
        // 0x050E0101 differs from the expected 0x050E0100 in the last byte alone, so the lowest
        // part must survive the reading.
        QTest::newRow("5.14.1.1 is newer") << QVariant(qint64(0x050E0101)) << quint32(0x050E0101);
        // 0xF0000000 does not fit a signed 32-bit number. It is written as a 64-bit value and must
        // come back unsigned.
        QTest::newRow("top bit set") << QVariant(qint64(0xF0000000u)) << quint32(0xF0000000u);
    }

    void schemaVersion()
    {
        QFETCH(QVariant, stored);
        QFETCH(quint32, read);
        // An invalid QVariant stands for leaving the table empty.
        if (stored.isValid())
            m_db->insertRow("DBVersion", {{"Version", stored}});
        QCOMPARE(readSchemaVersion(*m_db), read);
    }

    void workingCopyInMemory()
    {
        auto local = Connection::openInMemory();
        // This copy takes the rows matching the condition and gets a new name. The next call, with
        // neither argument, copies the whole Gyms table under its own name.
        copyTable(*m_db, *local, "Gymnasts", "where MeetID = 1", "SVMRGymnasts");
        copyTable(*m_db, *local, "Gyms");

        TableCursor gyms(*local, "Gyms", "GymID");
        TableCursor g(*local, "SVMRGymnasts", "MeetID;Num");
        g.setMaster(&gyms, {"Gym"}, {"GymID"});
        gyms.open();
        g.open();
        // After opening, gyms stands on gym 1, so the master link limits the copy to Ann and Cy.
        QCOMPARE(g.recordCount(), 2); // Alpha's two
        QCOMPARE(sv::round3(g.asDouble("E1Final")), 9.45);
        // The filter works on top of the master link: of Alpha's two gymnasts, O'Neil remains.
        g.setFilter([](const RowReader &r) { return r.asText("Last_Name") == QLatin1String("O'Neil"); });
        QCOMPARE(g.recordCount(), 1);
        QCOMPARE(g.asInt("Num"), 103);
        QCOMPARE(g.asDate("Birthday"), QDate(2012, 12, 31));
        QCOMPARE(g.asBool("Scratched"), false);

        // The working copy is independent of the source.
        m_db->exec("delete from Gymnasts where Num = 103");
        // Refresh reads the in-memory table again, so number 103 is still there although it has
        // just been deleted from the source.
        g.refresh();
        QCOMPARE(g.recordCount(), 1);
    }
};

// Written out because the zone has to be set before the application object exists and before any
// time is converted, which the ready-made Qt Test main macros leave no room for.
int main(int argc, char **argv)
{
    // A zone away from UTC, so a time shifted on its way to the server shows.
    qputenv("TZ", "America/New_York");
    QGuiApplication app(argc, argv); // pictures need a Gui application
    TestMeetDb t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_meetdb.moc"
