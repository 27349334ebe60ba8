/*
 * Tests the parts of the database layer that need no open connection: rewriting SQL for an engine,
 * parsing database addresses, printing packed version numbers and the shape of the schema
 * description. Qt Test calls a slot once per row of the table built by the slot with the same name
 * plus "_data", and QFETCH looks the columns up by name and type, so the two must agree. The slots
 * share no state and can run in any order or alone. A plain core application is enough to run
 * them.
 */
#include "db/Address.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/Schema.h"

#include <QTest>

using namespace sv::db;

class TestDialect : public QObject
{
    Q_OBJECT

private slots:
    void adaptsToEachEngine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<QString>("sqlite");

        // PostgreSQL folds unquoted names to lower case but keeps quoted ones as written, so
        // "Level" has to become "level" to meet a column created without quotes. SQLite ignores
        // case in names, and its text stays as it was.
        QTest::newRow("quoted keyword column") << "select Gymnasts.\"Level\" from Gymnasts"
                                               << "select Gymnasts.\"level\" from Gymnasts"
                                               << "select Gymnasts.\"Level\" from Gymnasts";
        QTest::newRow("name with a blank") << "select gyms.\"Short Name\" from gyms"
                                           << "select gyms.\"short name\" from gyms"
                                           << "select gyms.\"Short Name\" from gyms";
        // SQLite has no date literals, so the word date is dropped there and plain text is left.
        // The comparison still works because year-month-day texts sort in date order.
        QTest::newRow("date literal") << "where g1.birthday between date '2010-01-01' and date '2012-12-31'"
                                      << "where g1.birthday between date '2010-01-01' and date '2012-12-31'"
                                      << "where g1.birthday between '2010-01-01' and '2012-12-31'";
        // The rewriting has to step over text literals. The lone double quote in 'A"B' must not
        // open a quoted name, and the doubled quotes keep the date inside the second literal from
        // looking like a date literal.
        QTest::newRow("literal left alone") << "where Session = 'A\"B' or Name = 'date ''2010-01-01'''"
                                            << "where Session = 'A\"B' or Name = 'date ''2010-01-01'''"
                                            << "where Session = 'A\"B' or Name = 'date ''2010-01-01'''";
        // The word date counts only as a whole word followed by a literal, so neither the tail of
        // update_date nor a column called date is removed.
        QTest::newRow("date as a column name") << "select update_date, date from T"
                                               << "select update_date, date from T"
                                               << "select update_date, date from T";
        // The text after date must also look like a date; otherwise the statement passes through
        // unchanged, even for SQLite.
        QTest::newRow("not a date literal") << "where x = date 'tomorrow'"
                                            << "where x = date 'tomorrow'"
                                            << "where x = date 'tomorrow'";
    }

    void adaptsToEachEngine()
    {
        QFETCH(QString, sql);
        QFETCH(QString, postgres);
        QFETCH(QString, sqlite);
        QCOMPARE(adaptSql(sql, Engine::Postgres), postgres);
        QCOMPARE(adaptSql(sql, Engine::Sqlite), sqlite);
    }

    void parsesAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isFile");
        QTest::addColumn<QString>("pathOrHost");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");

        // For file rows the port and database columns are fillers, since parsesAddresses compares
        // just the path.
        QTest::newRow("relative path") << "demo/meet.sqlite" << true << "demo/meet.sqlite" << 0 << "";
        QTest::newRow("windows path") << "C:\\Meets\\state.db" << true << "C:\\Meets\\state.db" << 0 << "";
        QTest::newRow(".db name") << "meet.db" << true << "meet.db" << 0 << "";
        // The prefix makes a file out of a name with neither a slash nor a known ending, and it is
        // not part of the resulting path.
        QTest::newRow("file: prefix") << "file:meet" << true << "meet" << 0 << "";
        QTest::newRow("host") << "scoring-pc" << false << "scoring-pc" << 5432 << "tallyra";
        QTest::newRow("host and port") << "127.0.0.2:5433" << false << "127.0.0.2" << 5433 << "tallyra";
        QTest::newRow("another database") << "127.0.0.1:5433#rehearsal" << false << "127.0.0.1" << 5433 << "rehearsal";
        // The brackets separate the colons of the address from the one before the port, and the
        // stored host no longer has them.
        QTest::newRow("ipv6") << "[::1]:6000" << false << "::1" << 6000 << "tallyra";
        QTest::newRow("blanks trimmed") << "  localhost  " << false << "localhost" << 5432 << "tallyra";
    }

    void parsesAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, isFile);
        QFETCH(QString, pathOrHost);
        QFETCH(int, port);
        QFETCH(QString, database);

        const Address a = Address::parse(text);
        QCOMPARE(a.engine == Engine::Sqlite, isFile);
        if (isFile) {
            QCOMPARE(a.path, pathOrHost);
        } else {
            QCOMPARE(a.host, pathOrHost);
            QCOMPARE(a.port, port);
            QCOMPARE(a.database, database);
            // An address written out and parsed again must give the same text. This matters most
            // for IPv6, where toString has to put the brackets back to keep the port apart.
            QCOMPARE(Address::parse(a.toString()).toString(), a.toString());
        }
    }

    void rejectsBadAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("port not a number") << "host:abc";
        // Ports end at 65535, so a number that parses can still be refused.
        QTest::newRow("port out of range") << "host:70000";
        QTest::newRow("no host") << ":5432";
        // Leaving out the # selects the default database, but a # with nothing behind it is an
        // error, not a request for the default.
        QTest::newRow("empty database") << "host#";
        QTest::newRow("unclosed bracket") << "[::1:5432";
    }

    void rejectsBadAddresses()
    {
        QFETCH(QString, text);
        try {
            Address::parse(text);
            QFAIL("accepted a bad address");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), ErrorCode::CannotConnect);
        }
    }

    void formatsVersions_data()
    {
        QTest::addColumn<quint32>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("expected") << kExpectedVersion << "5.14.1.0";
        // 84803840 is 0x050E0100, and its bytes from the top are 5, 14, 1 and 0.
        QTest::newRow("decimal constant") << quint32(84803840) << "5.14.1.0";
        // With the top bit set, a signed shift would give a negative first part; the value must
        // stay unsigned to print 255.
        QTest::newRow("high byte set") << quint32(0xFF000102) << "255.0.1.2";
        QTest::newRow("zero") << quint32(0) << "0.0.0.0";
    }

    void formatsVersions()
    {
        QFETCH(quint32, version);
        QFETCH(QString, text);
        QCOMPARE(formatVersion(version), text);
    }

    void schemaDescribesTheContract()
    {
        QCOMPARE(int(Schema::tables().size()), 20);
        // The lookup uses lower case on purpose: names are found whatever their case.
        const Table *g = Schema::table(QStringLiteral("gymnasts"));
        QVERIFY(g);
        for (const char *c : {"E7S7", "E6Final", "E7AAFinal", "E7Stick", "E6Order", "E7Status", "AAFlag", "Order"})
            QVERIFY2(g->column(QString::fromLatin1(c)), c);
        QVERIFY(!g->column(QStringLiteral("E7Final")));
        QCOMPARE(g->column(QStringLiteral("E3Status"))->width, 8);
        // Every link points at a table created before it.
        QStringList seen;
        for (const Table &t : Schema::tables()) {
            // A table joins the seen list after its own links are checked, so a link to itself
            // needs the second condition. The comparison respects case, which means refTable must
            // be spelt exactly like the name of its target.
            for (const ForeignKey &fk : t.foreignKeys)
                QVERIFY2(seen.contains(fk.refTable) || fk.refTable == t.name,
                         qPrintable(t.name + " -> " + fk.refTable));
            seen << t.name;
        }
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
