/*
 * Turns results entries into one line of bracketed fields, such as [1][Title][Rotations]..., and
 * back. The writers list the fields in a fixed order and joinFields escapes and brackets them;
 * ParseEntry splits the text, checks type and field count, and hands a FieldReader to the reader
 * for that type. Fields are known by position alone, counted from 1, so a writer, its reader and
 * the count in ParseEntry must change together. EntryField is the lenient way in, for one field of
 * a text that need not be valid.
 */
#include "results/Entry.h"

#include "db/Dialect.h"

#include <cmath>

namespace sv::results {

namespace {

const QChar kOpen = QLatin1Char('[');
const QChar kClose = QLatin1Char(']');
const QChar kEscape = QLatin1Char('\\');

// The characters that a backslash may precede; writer and both parsers share this test, so they
// agree on what is an escape.
bool escapable(QChar c)
{
    return c == kOpen || c == kClose || c == kEscape;
}

// The value a[1] becomes a\[1\], and a single backslash becomes two, so any text survives the
// round trip.
QString escapeField(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (escapable(c))
            out += kEscape;
        out += c;
    }
    return out;
}

// The fields of a well-formed text; throws when the text is anything but
// bracketed fields one after another (blanks around the whole are allowed).
QStringList splitFields(const QString &text)
{
    // Blanks are dropped at the two ends only; one between "]" and "[" is an error. Empty text
    // gives no fields, which ParseEntry then refuses.
    const QString t = text.trimmed();
    QStringList fields;
    qsizetype i = 0;
    while (i < t.size()) {
        if (t[i] != kOpen)
            throw EntryError(QStringLiteral("Entry text has \"%1\" outside a bracketed field (field %2)")
                                 .arg(t.mid(i, 10))
                                 .arg(fields.size() + 1));
        ++i;
        QString value;
        bool closed = false;
        while (i < t.size()) {
            const QChar c = t[i];
            // A backslash before any other character is plain text: \x stays \x.
            if (c == kEscape && i + 1 < t.size() && escapable(t[i + 1])) {
                value += t[i + 1];
                i += 2;
            } else if (c == kClose) {
                ++i;
                closed = true;
                break;
            } else if (c == kOpen) {
                throw EntryError(QStringLiteral("Entry field %1 has an unescaped \"[\"").arg(fields.size() + 1));
            } else {
                value += c;
                ++i;
            }
        }
        if (!closed)
            throw EntryError(QStringLiteral("Entry field %1 has no closing \"]\"").arg(fields.size() + 1));
        fields << value;
    }
    return fields;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Hundredths as a decimal, the last two digits padded: 50 gives 0.50, 5 gives 0.05 and 100 gives
// 1.00.
QString weightText(int percent)
{
    return QStringLiteral("%1.%2").arg(percent / 100).arg(percent % 100, 2, 10, QLatin1Char('0'));
}

QString intList(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// Writes one end of each age range. The entry writers call it twice, latest dates first, and the
// shared order lets FieldReader::ages pair them again.
QString dateList(const QList<AgeRange> &ages, bool latest)
{
    QStringList parts;
    for (const AgeRange &a : ages)
        parts << (latest ? a.latest : a.earliest).toString(QStringLiteral("yyyy-MM-dd"));
    return parts.join(QLatin1Char(','));
}

QString joinFields(const QStringList &fields)
{
    QString out;
    for (const QString &f : fields)
        out += kOpen + escapeField(f) + kClose;
    return out;
}

// The three fields that open each type of entry; the type must stay third, where ParseEntry looks
// for it.
QStringList headFields(const EntryHead &head, const char *type)
{
    return {QString::number(head.monitor), head.title, QString::fromLatin1(type)};
}

// Typed reads of the fields of one parsed text, each naming the field it
// failed on.
class FieldReader
{
public:
    explicit FieldReader(const QStringList &fields)
        : m_fields(fields)
    {}

    // Fields count from 1, the list from 0. Nothing is checked here: ParseEntry has made sure of
    // the field count before a reader is created.
    QString text(int n) const { return m_fields.at(n - 1); }

    int number(int n) const
    {
        bool ok = false;
        const int v = text(n).trimmed().toInt(&ok);
        if (!ok)
            fail(n, QStringLiteral("is not a whole number"));
        return v;
    }

    // Values in alsoAllowed pass even outside the range, as -1 does for an event number of 1 to 6.
    int numberIn(int n, int low, int high, std::initializer_list<int> alsoAllowed = {}) const
    {
        const int v = number(n);
        for (int a : alsoAllowed)
            if (v == a)
                return v;
        if (v < low || v > high)
            fail(n, QStringLiteral("is out of range"));
        return v;
    }

    bool flag(int n) const
    {
        const QString t = text(n).trimmed();
        if (t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("0"))
            return false;
        // No return is needed after this, because fail always throws.
        fail(n, QStringLiteral("is not a flag (1 or 0)"));
    }

    int weightPercent(int n) const
    {
        bool ok = false;
        const double w = text(n).trimmed().toDouble(&ok);
        if (!ok || w < 0 || w > 100)
            fail(n, QStringLiteral("is not a weight"));
        // Rounded, not cut: 0.29 * 100 comes out just below 29 in floating point and would
        // otherwise become 28.
        return int(std::lround(w * 100));
    }

    // 'a','b''c' -> a, b'c. Empty text is the empty list.
    QStringList quotedList(int n) const
    {
        const QString t = text(n).trimmed();
        QStringList values;
        qsizetype i = 0;
        while (i < t.size()) {
            if (t[i] != QLatin1Char('\''))
                fail(n, QStringLiteral("is not a list of quoted values"));
            ++i;
            QString value;
            bool closed = false;
            while (i < t.size()) {
                if (t[i] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one inside the value; a single one ends it.
                    if (i + 1 < t.size() && t[i + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += t[i++];
            }
            if (!closed)
                fail(n, QStringLiteral("has a quoted value without its closing quote"));
            values << value;
            if (i < t.size()) {
                // After a value comes the end or a comma with more behind it, so a trailing comma
                // is an error. The next round expects a quote straight away, so a blank after the
                // comma fails as well.
                if (t[i] != QLatin1Char(',') || i + 1 == t.size())
                    fail(n, QStringLiteral("is not a list of quoted values"));
                ++i;
            }
        }
        return values;
    }

    QList<int> numberList(int n) const
    {
        QList<int> values;
        const QString t = text(n).trimmed();
        // Splitting empty text would give one empty part, which is not a number, so the empty list
        // is settled first.
        if (t.isEmpty())
            return values;
        for (const QString &part : t.split(QLatin1Char(','))) {
            bool ok = false;
            values << part.trimmed().toInt(&ok);
            if (!ok)
                fail(n, QStringLiteral("is not a list of numbers"));
        }
        return values;
    }

    QList<QDate> dateList(int n) const
    {
        QList<QDate> values;
        const QString t = text(n).trimmed();
        if (t.isEmpty())
            return values;
        for (const QString &part : t.split(QLatin1Char(','))) {
            const QDate d = QDate::fromString(part.trimmed(), QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                fail(n, QStringLiteral("is not a list of dates (yyyy-mm-dd)"));
            values << d;
        }
        return values;
    }

    // upper is the field with the latest dates and lower the one with the earliest. They are
    // paired by index, hence the check for equal length.
    QList<AgeRange> ages(int upper, int lower) const
    {
        const QList<QDate> latest = dateList(upper);
        const QList<QDate> earliest = dateList(lower);
        if (latest.size() != earliest.size())
            fail(lower, QStringLiteral("does not have one date for each date of field %1").arg(upper));
        QList<AgeRange> out;
        for (qsizetype i = 0; i < latest.size(); ++i)
            out << AgeRange{earliest[i], latest[i]};
        return out;
    }

    [[noreturn]] void fail(int n, const QString &why) const
    {
        // The field's text and the reason go in through one arg call, so a "%3" in the text is not
        // taken for a placeholder.
        throw EntryError(QStringLiteral("Entry field %1 (\"%2\") %3").arg(n).arg(text(n), why));
    }

private:
    QStringList m_fields;
};

EntryHead readHead(const FieldReader &r)
{
    EntryHead h;
    bool ok = false;
    h.monitor = r.text(1).trimmed().toInt(&ok);
    // The one lenient field: an unreadable monitor becomes 1 instead of failing the entry. Field 3
    // is passed over because ParseEntry has already checked it.
    if (!ok)
        h.monitor = 1;
    h.title = r.text(2);
    return h;
}

EventEntry readEvents(const FieldReader &r)
{
    EventEntry e;
    e.head = readHead(r);
    e.eventName = r.text(4);
    e.eventNumber = r.numberIn(5, 1, 6, {-1});
    e.eventId = r.number(6);
    e.levels = r.quotedList(7);
    e.gyms = r.numberList(8);
    e.sessions = r.quotedList(9);
    e.ages = r.ages(10, 11);
    e.places = r.numberIn(12, 0, 999999);
    e.foreignCannotPlace = r.flag(13);
    e.ncaa = r.flag(14);
    // Four meets, ids in fields 15 to 18 and weights in 19 to 22: k = 2 reads fields 17 and 21.
    for (int k = 0; k < 4; ++k) {
        e.meetIds[size_t(k)] = r.number(15 + k);
        e.weightPercent[size_t(k)] = r.weightPercent(19 + k);
    }
    e.twoAttempts = r.flag(23);
    e.twoScore = r.numberIn(24, 0, 7);
    e.scoreMethod1 = r.flag(25);
    e.internationalStyle = r.flag(26);
    e.includeExhibition = r.flag(27);
    e.twoDPlusE = r.flag(28);
    e.soDivision = r.text(29);
    e.showPlaces = r.flag(30);
    return e;
}

TeamEntry readTeam(const FieldReader &r)
{
    TeamEntry t;
    t.head = readHead(r);
    t.eventId = r.number(4);
    t.levels = r.quotedList(5);
    t.sessions = r.quotedList(6);
    t.ages = r.ages(7, 8);
    t.count = r.numberIn(9, 0, 999999);
    t.teamColumn = r.numberIn(10, 1, 3, {-1});
    // Fields 11 and 12 are not read; TeamEntryText fills them with an empty text and 0 to keep the
    // later positions.
    t.places = r.numberIn(13, 0, 999999);
    t.ncaa = r.flag(14);
    t.teamIds = r.quotedList(15);
    // The range check comes before the cast, so no number outside 0 to 2 becomes a
    // TeamDesignation.
    t.designation = TeamDesignation(r.numberIn(16, 0, 2));
    t.allArounders = r.numberIn(17, 0, 999999);
    t.ncaaGrid = r.flag(18);
    t.meetId = r.number(19);
    t.twoScore = r.numberIn(20, 0, 7);
    t.numEvents = r.numberIn(21, 0, 6);
    t.scoreMethod1 = r.flag(22);
    t.internationalStyle = r.flag(23);
    return t;
}

RotationEntry readRotation(const FieldReader &r)
{
    RotationEntry e;
    e.head = readHead(r);
    e.sessionLabel = r.text(4);
    e.session = r.text(5);
    e.eventId = r.number(6);
    e.meetId = r.number(7);
    e.rotation = r.numberIn(8, 1, 6);
    return e;
}

} // namespace

// Keeps the message as a QString beside the UTF-8 copy that what() returns.
EntryError::EntryError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

// Finds the nth field without checking the rest of the text. For n = 2 in [1][Floor][Events] the
// second unescaped "[" stops the count and Floor is collected up to its "]". A missing field, an
// unclosed one and an empty one all give an empty string, so the caller cannot tell them apart.
QString EntryField(const QString &text, int n)
{
    if (n < 1)
        return {};
    int opened = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == kEscape && i + 1 < text.size() && escapable(text[i + 1])) {
            i += 2;
            continue;
        }
        ++i;
        if (c == kOpen && ++opened == n)
            break;
    }
    if (opened < n)
        return {};
    QString value;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == kEscape && i + 1 < text.size() && escapable(text[i + 1])) {
            value += text[i + 1];
            i += 2;
            continue;
        }
        if (c == kClose)
            return value;
        value += c;
        ++i;
    }
    return {}; // no closing bracket: no field
}

QString EventEntryText(const EventEntry &e)
{
    QStringList f = headFields(e.head, "Events");
    f << e.eventName << QString::number(e.eventNumber) << QString::number(e.eventId) << db::sqlQuoteList(e.levels)
      << intList(e.gyms) << db::sqlQuoteList(e.sessions) << dateList(e.ages, true) << dateList(e.ages, false)
      << QString::number(e.places) << flag(e.foreignCannotPlace) << flag(e.ncaa);
    // Ids and weights go out as two runs of four, not in pairs, as readEvents expects; another
    // number of meets would break the count of 30 fields.
    for (int id : e.meetIds)
        f << QString::number(id);
    for (int w : e.weightPercent)
        f << weightText(w);
    f << flag(e.twoAttempts) << QString::number(e.twoScore) << flag(e.scoreMethod1) << flag(e.internationalStyle)
      << flag(e.includeExhibition) << flag(e.twoDPlusE) << e.soDivision << flag(e.showPlaces);
    return joinFields(f);
}

QString TeamEntryText(const TeamEntry &t)
{
    QStringList f = headFields(t.head, "Team");
    f << QString::number(t.eventId) << db::sqlQuoteList(t.levels) << db::sqlQuoteList(t.sessions)
      << dateList(t.ages, true) << dateList(t.ages, false) << QString::number(t.count)
      << QString::number(t.teamColumn) << QString() << QStringLiteral("0") << QString::number(t.places)
      << flag(t.ncaa) << db::sqlQuoteList(t.teamIds) << QString::number(int(t.designation))
      << QString::number(t.allArounders) << flag(t.ncaaGrid) << QString::number(t.meetId)
      << QString::number(t.twoScore) << QString::number(t.numEvents) << flag(t.scoreMethod1)
      << flag(t.internationalStyle);
    return joinFields(f);
}

QString RotationEntryText(const RotationEntry &r)
{
    QStringList f = headFields(r.head, "Rotations");
    f << r.sessionLabel << r.session << QString::number(r.eventId) << QString::number(r.meetId)
      << QString::number(r.rotation);
    return joinFields(f);
}

// The last branch takes whatever is neither an event nor a team entry, so a further type in the
// variant needs a branch of its own.
QString EntryText(const Entry &entry)
{
    return std::visit(
        [](const auto &e) -> QString {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, EventEntry>)
                return EventEntryText(e);
            else if constexpr (std::is_same_v<T, TeamEntry>)
                return TeamEntryText(e);
            else
                return RotationEntryText(e);
        },
        entry);
}

// The type is settled before the count, since the number of fields depends on it. It must match
// exactly, case and blanks included. The count then decides which reader runs, which works because
// 30, 23 and 8 differ.
Entry ParseEntry(const QString &text)
{
    const QStringList fields = splitFields(text);
    if (fields.size() < 3)
        throw EntryError(QStringLiteral("Entry text has %1 fields; an entry has at least 3").arg(fields.size()));
    const QString type = fields.at(2);
    int expected = 0;
    if (type == QLatin1String("Events"))
        expected = 30;
    else if (type == QLatin1String("Team"))
        expected = 23;
    else if (type == QLatin1String("Rotations"))
        expected = 8;
    else
        throw EntryError(
            QStringLiteral("Entry type \"%1\" is not Events, Team or Rotations (field 3)").arg(type));
    if (fields.size() != expected)
        throw EntryError(
            QStringLiteral("A %1 entry has %2 fields; this one has %3").arg(type).arg(expected).arg(fields.size()));
    const FieldReader r(fields);
    if (expected == 30)
        return readEvents(r);
    if (expected == 23)
        return readTeam(r);
    return readRotation(r);
}

// Works for each type in the variant because all have a head member. The reference points into
// entry and must not outlive it.
const EntryHead &EntryHeadOf(const Entry &entry)
{
    return std::visit([](const auto &e) -> const EntryHead & { return e.head; }, entry);
}

} // namespace sv::results
