// The results window's rules without widgets: which controls a choice
// enables, the birthdays of an age group, and playlist files.

#include "results/Entry.h"
#include "results/playlist/PlaylistFile.h"
#include "results/playlist/ResultsChoices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::results;

// Checks three sets of rules on plain values: a choice gives the controls it enables, an age group
// and a date give a range of birthdays, and the bytes of a playlist give its entries or a
// PlaylistError. The metatypes let the table tests hold these structs as columns, and small
// helpers build them from short arguments. The playlist tests share one temporary folder, which
// lasts as long as the test object.
Q_DECLARE_METATYPE(ChoiceState)
Q_DECLARE_METATYPE(ChoiceEnables)
Q_DECLARE_METATYPE(AgeGroupRow)

namespace {

// Event 1 is the one scored twice in each state made here, so a test takes event 2 for the
// ordinary case. The defaults suit a team choice by gym without a team column.
ChoiceState state(ChoiceKind kind, int eventNumber = -1, bool ncaa = false, bool teamNone = true,
                  TeamDesignation designation = TeamDesignation::ByGym)
{
    ChoiceState s;
    s.kind = kind;
    s.eventNumber = eventNumber;
    s.twoScore = 1;
    s.ncaa = ncaa;
    s.teamColumnNone = teamNone;
    s.designation = designation;
    return s;
}

// count, designate, teamColumn, allArounders, teamIds, gyms, twoAttempts, exhibition, ncaaGrid
ChoiceEnables enables(const char *flags)
{
    ChoiceEnables e;
    // The pointers stand in the order of the digits: "111000000" sets count, designate and
    // teamColumn. The text must have nine digits, and a new field needs a pointer here, a higher
    // loop limit and a digit in each row.
    bool *fields[] = {&e.count, &e.designate,   &e.teamColumn, &e.allArounders, &e.teamIds,
                      &e.gyms,  &e.twoAttempts, &e.exhibition, &e.ncaaGrid};
    for (int i = 0; i < 9; ++i)
        *fields[i] = flags[i] == '1';
    return e;
}

AgeGroupRow ages(int low, int high)
{
    AgeGroupRow g;
    g.lowAge = low;
    g.highAge = high;
    return g;
}

// Lets EventEntryText write the line, so the reading tests do not spell out the entry format
// themselves.
QString validEntry()
{
    EventEntry e;
    e.head = {2, QStringLiteral("Finals")};
    e.eventName = QStringLiteral("Vault");
    e.eventNumber = 1;
    e.eventId = 1;
    e.meetIds[0] = 1;
    return EventEntryText(e);
}

} // namespace

class TestResultsChoices : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call replaces the same list.txt. The file is closed when f goes out of scope, so the
    // bytes are written out before the caller reads them.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("list.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

private slots:
    void choiceRules_data()
    {
        QTest::addColumn<ChoiceState>("state");
        QTest::addColumn<ChoiceEnables>("expected");
        QTest::newRow("event, not the one scored twice") << state(ChoiceKind::Event, 2) << enables("000001000");
        // The event number equals twoScore, which adds twoAttempts to the gyms.
        QTest::newRow("event scored twice") << state(ChoiceKind::Event, 1) << enables("000001100");
        QTest::newRow("event, NCAA: exhibition") << state(ChoiceKind::Event, 2, true) << enables("000001010");
        QTest::newRow("all-around, NCAA: no exhibition")
            << state(ChoiceKind::AllAround, -1, true) << enables("000001000");
        QTest::newRow("team by gym, no column") << state(ChoiceKind::Team) << enables("111000000");
        QTest::newRow("team by gym, column Team2") << state(ChoiceKind::Team, -1, false, false) << enables("111010000");
        // Compared with the choice by gym, 111000000, teamColumn goes off and allArounders comes
        // on.
        QTest::newRow("team by AA: no column choice")
            << state(ChoiceKind::Team, -1, false, true, TeamDesignation::ByAA) << enables("110100000");
        QTest::newRow("team, NCAA: grid") << state(ChoiceKind::Team, -1, true) << enables("111000001");
        QTest::newRow("rotations") << state(ChoiceKind::Rotations) << enables("000001000");
    }
    void choiceRules()
    {
        QFETCH(ChoiceState, state);
        QFETCH(ChoiceEnables, expected);
        QVERIFY(ChoiceRules(state) == expected);
    }

    void ageBirthdayRange_data()
    {
        QTest::addColumn<AgeGroupRow>("group");
        QTest::addColumn<QDate>("ageDate");
        QTest::addColumn<QDate>("earliest");
        QTest::addColumn<QDate>("latest");
        const QDate d(2026, 5, 31);
        // Both ages are inclusive. Born on 31 May 2016 one turns 10 on the age date itself; born
        // on 1 June 2013 one turns 13 the day after it and is still 12.
        QTest::newRow("10 to 12") << ages(10, 12) << d << QDate(2013, 6, 1) << QDate(2016, 5, 31);
        // An upper age of 12 reaches back 13 years, but 99 reaches back only 99, which gives the
        // same 1 June 1927 as 98 in the next row.
        QTest::newRow("13 and over (99): 99 years, not 100")
            << ages(13, 99) << d << QDate(1927, 6, 1) << QDate(2013, 5, 31);
        QTest::newRow("98 is an age like any other") << ages(13, 98) << d << QDate(1927, 6, 1) << QDate(2013, 5, 31);
        // Neither 2022 nor 2019 has a 29 February, so the date falls back to the 28th: 6 years
        // back is the latest birthday, and the day after 9 years back is the earliest.
        QTest::newRow("age date on 29 February")
            << ages(6, 8) << QDate(2028, 2, 29) << QDate(2019, 3, 1) << QDate(2022, 2, 28);
        // With useDates set the group's own dates are the answer; the ages of 0 and the invalid
        // age date have no say.
        AgeGroupRow byDates = ages(0, 0);
        byDates.useDates = true;
        byDates.startDate = QDate(2008, 1, 1);
        byDates.endDate = QDate(2015, 12, 31);
        QTest::newRow("its own dates") << byDates << QDate() << QDate(2008, 1, 1) << QDate(2015, 12, 31);
    }
    void ageBirthdayRange()
    {
        QFETCH(AgeGroupRow, group);
        QFETCH(QDate, ageDate);
        QFETCH(QDate, earliest);
        QFETCH(QDate, latest);
        const AgeRange r = AgeBirthdayRange(group, ageDate);
        QCOMPARE(r.earliest, earliest);
        QCOMPARE(r.latest, latest);
    }

    // The accent, the brackets and the apostrophe could each be spoiled by the encoding or by the
    // bracketed entry format, so writing and reading have to undo each other exactly.
    void playlistRoundTrip()
    {
        const QString path = m_dir.filePath(QStringLiteral("round.txt"));
        TeamEntry t;
        t.head = {1, QStringLiteral("Équipe [A]")};
        t.eventId = 3;
        t.meetId = 2;
        t.teamIds = {QStringLiteral("O'B")};
        const QStringList entries{validEntry(), TeamEntryText(t)};
        WritePlaylist(path, entries);
        QCOMPARE(ReadPlaylist(path), entries);
    }

    void playlistReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries"); // -1: refused
        QTest::addColumn<QString>("message");
        const QByteArray good = validEntry().toUtf8();
        QTest::newRow("blank lines and CRLF")
            << QByteArray("\r\n" + good + "\r\n  \r\n" + good + "\r\n") << 2 << QString();
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" + good + "\n") << 1 << QString();
        // Kept as the bare entry text, so saving it again writes the same file.
        QTest::newRow("a stray carriage return") << QByteArray(good + "\r\r\n" + good + "\r") << 2 << QString();
        QTest::newRow("blanks around") << QByteArray("  " + good + " \t\n") << 1 << QString();
        QTest::newRow("empty file") << QByteArray() << 0 << QString();
        QTest::newRow("a line of text") << QByteArray(good + "\nVault finals\n") << -1 << QStringLiteral("Line 2 ");
        QTest::newRow("an unknown type") << QByteArray("\n\n[1][x][Scores]\n") << -1 << QStringLiteral("Line 3 ");
        // In UTF-8 the byte E9 starts a sequence of three, which a bracket cannot continue. The
        // file is refused and not read with a replacement character.
        QTest::newRow("not UTF-8") << QByteArray("[1][T\xE9][Events]\n") << -1 << QStringLiteral("UTF-8");
    }
    void playlistReading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(QString, message);
        const QString path = write(bytes);
        if (entries >= 0) {
            // The count alone would miss leftovers: each line must equal the bare entry, so a byte
            // order mark, carriage returns and outer blanks have to be gone.
            const QStringList read = ReadPlaylist(path);
            QCOMPARE(read.size(), entries);
            for (const QString &entry : read)
                QCOMPARE(entry, validEntry());
            return;
        }
        try {
            ReadPlaylist(path);
            QFAIL("the file was read");
        } catch (const PlaylistError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // A file that cannot be opened gives the same exception type as one with bad lines. Writing
    // does not create the missing folders.
    void missingFile()
    {
        QVERIFY_THROWS_EXCEPTION(PlaylistError, ReadPlaylist(m_dir.filePath(QStringLiteral("none.txt"))));
        QVERIFY_THROWS_EXCEPTION(PlaylistError,
                                 WritePlaylist(m_dir.filePath(QStringLiteral("no/such/folder/x.txt")), {}));
    }
};

QTEST_GUILESS_MAIN(TestResultsChoices)
#include "tst_resultschoices.moc"
