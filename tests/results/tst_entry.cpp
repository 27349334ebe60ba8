// Playlist entries: the bracketed text as the results window lists it, the
// record read back from it, awkward values (brackets, quotes, backslashes)
// surviving the round trip, and malformed texts named clearly.

#include "results/Entry.h"

#include <QTest>

using namespace sv::results;

namespace {

// Thirty fields. Three of them repeat the type and title rules of the other entry kinds: field 1
// is the monitor, field 2 the title, field 3 the type word that decides how the rest is read. The
// malformed rows below address fields of this text by number, so a change in field order must be
// carried over to them.
const QString kEventText = QStringLiteral(
    "[2][Level 9 Finals][Events][Vault][1][3]['L9','L10'][4,7]['1A'][2004-05-31][2003-06-01][10][1][0]"
    "[12][-1][-1][-1][1.00][0.00][0.00][0.00][1][1][1][0][1][0][][1]");

// The record that kEventText spells out. Members not set here keep the defaults of EventEntry, so
// the comparison also pins those: showPlaces is left alone and has to come out as the final 1.
EventEntry eventRecord()
{
    EventEntry e;
    e.head = {2, QStringLiteral("Level 9 Finals")};
    e.eventName = QStringLiteral("Vault");
    e.eventNumber = 1;
    e.eventId = 3;
    e.levels = {QStringLiteral("L9"), QStringLiteral("L10")};
    e.gyms = {4, 7};
    e.sessions = {QStringLiteral("1A")};
    // The record holds the earlier date first, but the text has the later one in field 10 and the
    // earlier one in field 11.
    e.ages = {AgeRange{QDate(2003, 6, 1), QDate(2004, 5, 31)}};
    e.places = 10;
    e.foreignCannotPlace = true;
    e.meetIds = {12, -1, -1, -1};
    // Weights are whole percents in the record and fractions with two decimals in the text, so 100
    // becomes 1.00.
    e.weightPercent = {100, 0, 0, 0};
    e.twoAttempts = true;
    e.twoScore = 1;
    e.scoreMethod1 = true;
    e.includeExhibition = true;
    return e;
}

const QString kTeamText =
    QStringLiteral("[1][Teams][Team][3][]['1A','1B'][][][3][2][][0][0][1]['A','B'][1][0][0][12][1][4][0][1]");

// The record for the 23 fields of kTeamText. Lists left empty here, such as the levels, appear in
// the text as empty brackets and still count as fields.
TeamEntry teamRecord()
{
    TeamEntry t;
    t.head = {1, QStringLiteral("Teams")};
    t.eventId = 3;
    t.sessions = {QStringLiteral("1A"), QStringLiteral("1B")};
    t.count = 3;
    t.teamColumn = 2;
    t.ncaa = true;
    t.teamIds = {QStringLiteral("A"), QStringLiteral("B")};
    t.designation = TeamDesignation::ById;
    t.meetId = 12;
    t.twoScore = 1;
    t.numEvents = 4;
    t.internationalStyle = true;
    return t;
}

const QString kRotationText = QStringLiteral("[3][Rotation 2][Rotations][1A - Morning][1A][3][12][2]");

// Filled by position, so the order of the members in RotationEntry matters: head, session label,
// session, event group, meet, rotation. The text has the same order after its type word.
RotationEntry rotationRecord()
{
    return {{3, QStringLiteral("Rotation 2")}, QStringLiteral("1A - Morning"), QStringLiteral("1A"), 3, 12, 2};
}

// The text with field n (1-based) replaced; only for texts without escapes.
QString withField(const QString &text, int n, const QString &value)
{
    // Dropping the outer brackets and splitting at each "][" gives one item per field, empty ones
    // included. An escaped bracket next to a field border would split wrongly, and n must lie
    // between 1 and the number of fields because f[n - 1] is not checked here.
    QStringList f = text.mid(1, text.size() - 2).split(QStringLiteral("]["));
    f[n - 1] = value;
    return QLatin1Char('[') + f.join(QStringLiteral("][")) + QLatin1Char(']');
}

} // namespace

// Needed so that Entry can be a column type in the data tables and be fetched again with QFETCH.
Q_DECLARE_METATYPE(sv::results::Entry)

class TestEntry : public QObject
{
    Q_OBJECT

private slots:
    void entryField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << "[1][Title][Events]" << 1 << "1";
        QTest::newRow("middle") << "[1][Title][Events]" << 2 << "Title";
        QTest::newRow("empty field") << "[1][][Events]" << 2 << "";
        QTest::newRow("past the last") << "[1][Title][Events]" << 4 << "";
        QTest::newRow("zero") << "[1][Title]" << 0 << "";
        // The last field has text but no end, and the result is empty rather than "Title".
        QTest::newRow("no closing bracket") << "[1][Title" << 2 << "";
        QTest::newRow("escaped brackets stay in the field") << "[1][Top \\[3\\]][Events]" << 2 << "Top [3]";
        QTest::newRow("and do not count as fields") << "[1][Top \\[3\\]][Events]" << 3 << "Events";
        // In the text this is a, backslash, backslash. The pair stands for one backslash, so the
        // bracket after it is a real end of field and not an escaped one.
        QTest::newRow("escaped backslash") << "[1][a\\\\][x]" << 2 << "a\\";
        // A backslash before an ordinary letter escapes nothing, so it comes back unchanged.
        QTest::newRow("lone backslash kept") << "[1][a\\b][x]" << 2 << "a\\b";
    }

    void entryField()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(EntryField(text, n), expected);
    }

    // The text is what the window lists; reading it gives the record back.
    void textAndRecord_data()
    {
        QTest::addColumn<Entry>("record");
        QTest::addColumn<QString>("text");
        // The record is wrapped in Entry because a value streamed into a row must have exactly the
        // type of its column; a bare EventEntry would not match.
        QTest::newRow("events") << Entry(eventRecord()) << kEventText;
        EventEntry combined = eventRecord();
        combined.meetIds = {12, 13, 14, -1};
        // The 5 is there for the padding: it must be written 0.05, not 0.5. The weights add up to
        // 105, and the round trip accepts that.
        combined.weightPercent = {75, 25, 5, 0};
        combined.ages.clear();
        combined.levels.clear();
        combined.gyms.clear();
        combined.sessions.clear();
        combined.eventNumber = -1;
        combined.eventName = QStringLiteral("AA");
        combined.soDivision = QStringLiteral("DIV1");
        combined.showPlaces = false;
        QTest::newRow("combined all-around")
            << Entry(combined)
            << QStringLiteral("[2][Level 9 Finals][Events][AA][-1][3][][][][][][10][1][0][12][13][14][-1]"
                              "[0.75][0.25][0.05][0.00][1][1][1][0][1][0][DIV1][0]");
        QTest::newRow("team") << Entry(teamRecord()) << kTeamText;
        QTest::newRow("rotation") << Entry(rotationRecord()) << kRotationText;
    }

    void textAndRecord()
    {
        QFETCH(Entry, record);
        QFETCH(QString, text);
        // Writing and reading are checked against the same literal, so a mistake made alike in
        // both directions is still caught.
        QCOMPARE(EntryText(record), text);
        QVERIFY(ParseEntry(text) == record);
        // Field 2 is the title in each of the entry kinds, so it can be read from the text without
        // parsing the whole entry.
        QCOMPARE(EntryField(text, 2), EntryHeadOf(record).title);
    }

    // Brackets, backslashes, quotes and commas in any value: the fields
    // stay where they are and every value comes back as it was.
    void awkwardValuesRoundTrip()
    {
        EventEntry e = eventRecord();
        e.head.title = QStringLiteral("Top [3] \\ ]x[");
        e.eventName = QStringLiteral("[V]");
        e.levels = {QStringLiteral("G'B"), QStringLiteral("a,b"), QStringLiteral("''")};
        e.sessions = {QStringLiteral("Sat AM'2")};
        e.soDivision = QStringLiteral("D]'1");
        const QString text = EventEntryText(e);
        QCOMPARE(EntryField(text, 2), e.head.title);
        QCOMPARE(EntryField(text, 3), QStringLiteral("Events"));
        // List items are quoted and their own quotes doubled. The item of two quotes becomes six:
        // two outer ones and two for each quote inside. The comma in 'a,b' does not split the item
        // because it stands inside quotes.
        QCOMPARE(EntryField(text, 7), QStringLiteral("'G''B','a,b',''''''"));
        QCOMPARE(EntryField(text, 9), QStringLiteral("'Sat AM''2'"));
        // Single values such as the title and the division are not quoted; there a quote is
        // written as it is and only brackets and backslashes need escaping.
        QCOMPARE(EntryField(text, 29), e.soDivision);
        // The field after the division. If the bracket in "D]'1" had ended its field early, this
        // would not read 1.
        QCOMPARE(EntryField(text, 30), QStringLiteral("1"));
        QVERIFY(std::get<EventEntry>(ParseEntry(text)) == e);

        TeamEntry t = teamRecord();
        t.head.title = QStringLiteral("[A]");
        t.teamIds = {QStringLiteral("Q'1"), QStringLiteral("]")};
        t.levels = {QStringLiteral("Gold 'B'")};
        QVERIFY(std::get<TeamEntry>(ParseEntry(TeamEntryText(t))) == t);

        RotationEntry r = rotationRecord();
        r.sessionLabel = QStringLiteral("A'2 - Desc [late]");
        r.session = QStringLiteral("A'2");
        const QString rt = RotationEntryText(r);
        QCOMPARE(EntryField(rt, 4), r.sessionLabel);
        QVERIFY(std::get<RotationEntry>(ParseEntry(rt)) == r);
    }

    void monitorNotANumberReadsOne()
    {
        // The text starts with monitor 3, so a result of 1 shows the fallback and not the old
        // value. The other number fields are stricter: they raise EntryError.
        const Entry e = ParseEntry(withField(kRotationText, 1, QStringLiteral("x")));
        QCOMPARE(EntryHeadOf(e).monitor, 1);
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // a part of the error
        // Without a type word there is no expected count to report, so the message tells how many
        // fields were found. Once the type is known it names the count that type requires.
        QTest::newRow("empty") << "" << "0 fields";
        QTest::newRow("unknown type") << "[1][T][Results]" << "field 3";
        QTest::newRow("text outside the brackets") << "[1][T] [Rotations]" << "outside";
        QTest::newRow("unclosed") << kRotationText.chopped(1) << "no closing";
        QTest::newRow("unescaped bracket inside") << "[1][a[b][Rotations]" << "unescaped";
        QTest::newRow("a field short") << kRotationText.left(kRotationText.lastIndexOf('[')) << "8 fields";
        // The text now has 24 fields, and the message holds the 23 that a team entry must have.
        QTest::newRow("a field too many") << kTeamText + "[x]" << "23 fields";
        QTest::newRow("event number not a number") << withField(kEventText, 5, "one") << "field 5";
        // A valid number but no event. The accepted texts above use 1 for vault and -1 for the
        // all-around.
        QTest::newRow("event number out of range") << withField(kEventText, 5, "9") << "field 5";
        QTest::newRow("levels not quoted") << withField(kEventText, 7, "L9,L10") << "field 7";
        QTest::newRow("level quote not closed") << withField(kEventText, 7, "'L9") << "field 7";
        QTest::newRow("level list ends in a comma") << withField(kEventText, 7, "'L9',") << "field 7";
        QTest::newRow("gym list") << withField(kEventText, 8, "4;7") << "field 8";
        QTest::newRow("bad date") << withField(kEventText, 10, "2004-13-01") << "field 10";
        // Field 10 still holds its date. Both age fields empty is valid, as the combined
        // all-around row shows, but one without the other is an error.
        QTest::newRow("age bounds unpaired") << withField(kEventText, 11, "") << "field 11";
        QTest::newRow("flag") << withField(kEventText, 13, "yes") << "field 13";
        QTest::newRow("weight") << withField(kEventText, 19, "most") << "field 19";
        QTest::newRow("team column") << withField(kTeamText, 10, "4") << "field 10";
        QTest::newRow("designation") << withField(kTeamText, 16, "3") << "field 16";
        QTest::newRow("rotation") << withField(kRotationText, 8, "7") << "field 8";
    }

    void malformed()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ParseEntry(text);
            // Reached only if ParseEntry accepts the text. QFAIL records the failure and returns,
            // so the handler below does not take part.
            QFAIL("no error");
        } catch (const EntryError &e) {
            QVERIFY2(e.message().contains(message, Qt::CaseInsensitive), qPrintable(e.message()));
        }
    }
};

QTEST_APPLESS_MAIN(TestEntry)
#include "tst_entry.moc"
