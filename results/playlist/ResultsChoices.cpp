/*
 * Turns rows of the meet database into the plain values behind the results window's choices. The
 * small cell readers look a column up by name and turn a null or missing value into 0, false, an
 * empty text or an invalid date. Some queries return typed rows, others the raw result set;
 * AgeGroupAt converts one row of either age group query, and AgeBirthdayRange combines it with the
 * date from AgeDate. ResultsData keeps only a reference to the connection, which must outlive it.
 * ChoiceRules needs no database and works from the state it is given.
 */
#include "results/playlist/ResultsChoices.h"

#include "db/Connection.h"
#include "results/ChoiceQueries.h"

namespace sv::results {

namespace {

// A column that is not in the result set reads like a null value, so a misspelt name shows up as
// defaults and not as an error.
QVariant cell(const db::ResultSet &rs, const QVariantList &row, const char *column)
{
    const int c = rs.columnIndex(QString::fromLatin1(column));
    return c >= 0 && c < row.size() ? row.at(c) : QVariant();
}

int intCell(const db::ResultSet &rs, const QVariantList &row, const char *column)
{
    const QVariant v = cell(rs, row, column);
    return v.isNull() ? 0 : v.toInt();
}

// A boolean may arrive as text or as a number. Text is true only for "1", "t" or "true" in any
// case, so "yes" is false; any other type is true when its integer value is not 0.
bool boolCell(const db::ResultSet &rs, const QVariantList &row, const char *column)
{
    const QVariant v = cell(rs, row, column);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("t") || t == QLatin1String("true");
    }
    return v.toInt() != 0;
}

QString textCell(const db::ResultSet &rs, const QVariantList &row, const char *column)
{
    return cell(rs, row, column).toString();
}

// Takes a date, a date with time, or text. The result is an invalid QDate when the value is null
// or fits no known form, so callers test isValid.
QDate dateCell(const db::ResultSet &rs, const QVariantList &row, const char *column)
{
    const QVariant v = cell(rs, row, column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // The first ten characters are enough for ISO text, so "2011-03-05 00:00:00" reads as
    // 2011-03-05. The month-first form varies in length and is tried on the whole text.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    return d;
}

} // namespace

AgeRange AgeBirthdayRange(const AgeGroupRow &group, const QDate &ageDate)
{
    if (group.useDates)
        return {group.startDate, group.endDate};
    AgeRange range;
    range.latest = ageDate.addYears(-group.lowAge);
    // The extra year keeps in everyone who is still highAge on the age date. With ages 9 to 10 on
    // 2024-09-01, latest is 2015-09-01 and span is 11, so earliest is 2013-09-02: a child born a
    // day before that turns 11 on the age date and is out.
    const int span = group.highAge == 99 ? 99 : group.highAge + 1;
    range.earliest = ageDate.addYears(-span).addDays(1);
    return range;
}

ChoiceEnables ChoiceRules(const ChoiceState &s)
{
    const bool team = s.kind == ChoiceKind::Team;
    const bool byAA = s.designation == TeamDesignation::ByAA;
    ChoiceEnables e;
    e.count = team;
    e.designate = team;
    e.teamColumn = team && !byAA;
    e.allArounders = team && byAA;
    // Follows the team column choice alone; the designation plays no part here, unlike in the two
    // lines above.
    e.teamIds = team && !s.teamColumnNone;
    e.gyms = !team;
    // Event numbers start at 1, so a twoScore of 0 matches no event and the control stays off.
    e.twoAttempts = s.kind == ChoiceKind::Event && s.eventNumber == s.twoScore;
    // With all-around and team ruled out, this leaves single events and rotations of an NCAA meet.
    e.exhibition = s.kind != ChoiceKind::AllAround && !team && s.ncaa;
    e.ncaaGrid = team && s.ncaa;
    return e;
}

ResultsData::ResultsData(db::Connection &meetDatabase)
    : m_db(meetDatabase)
{}

QList<MeetRow> ResultsData::Meets()
{
    const db::ResultSet rs =
        m_db.select(QStringLiteral("select MeetID, Name, Def_EventID, NCAAMode, SanctionOrg, UseAgeDiv, ScoreMethod, "
                                   "InternationalStyle from Meets order by MeetID"));
    QList<MeetRow> out;
    for (const QVariantList &row : rs.rows) {
        MeetRow m;
        m.meetId = intCell(rs, row, "MeetID");
        m.name = textCell(rs, row, "Name");
        m.defEventId = intCell(rs, row, "Def_EventID");
        m.ncaaMode = boolCell(rs, row, "NCAAMode");
        m.sanctionOrg = textCell(rs, row, "SanctionOrg").trimmed();
        m.useAgeDiv = boolCell(rs, row, "UseAgeDiv");
        m.scoreMethod = intCell(rs, row, "ScoreMethod");
        m.internationalStyle = boolCell(rs, row, "InternationalStyle");
        out << m;
    }
    return out;
}

QList<EventGroupRow> ResultsData::EventGroups()
{
    // Group is an SQL keyword and must be quoted in the statement; the result column is looked up
    // below without the quotes.
    QStringList columns{QStringLiteral("EventID"), QStringLiteral("\"Group\""), QStringLiteral("Level_Name"),
                        QStringLiteral("NumEvents"), QStringLiteral("TwoScore")};
    for (int n = 1; n <= 6; ++n)
        columns << QStringLiteral("Event%1").arg(n) << QStringLiteral("Ev%1Short").arg(n);
    const db::ResultSet rs = m_db.select(QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                                         QStringLiteral(" from Events order by EventID"));
    QList<EventGroupRow> out;
    for (const QVariantList &row : rs.rows) {
        EventGroupRow g;
        g.eventId = intCell(rs, row, "EventID");
        g.group = textCell(rs, row, "Group");
        g.levelName = textCell(rs, row, "Level_Name").trimmed();
        // Keeps the count within the six places of the events and shorts arrays, so it can serve
        // as a loop bound over them.
        g.numEvents = qBound(0, intCell(rs, row, "NumEvents"), 6);
        g.twoScore = intCell(rs, row, "TwoScore");
        // All six columns are read whatever numEvents says. Event n is stored at index n - 1.
        for (int n = 1; n <= 6; ++n) {
            g.events[size_t(n - 1)] = textCell(rs, row, qPrintable(QStringLiteral("Event%1").arg(n))).trimmed();
            g.shorts[size_t(n - 1)] = textCell(rs, row, qPrintable(QStringLiteral("Ev%1Short").arg(n))).trimmed();
        }
        out << g;
    }
    return out;
}

db::ResultSet ResultsData::Sessions(int meetId)
{
    return m_db.select(QStringLiteral("select Session, \"Desc\" from Sessions where MeetID = :m order by Session"),
                       {{QStringLiteral("m"), meetId}});
}

db::ResultSet ResultsData::Gyms(int meetId)
{
    // GymID settles the order of gyms with the same short name, so the list comes out the same on
    // each read.
    return m_db.select(
        QStringLiteral("select GymID, Short_Name from Attend where MeetID = :m order by Short_Name, GymID"),
        {{QStringLiteral("m"), meetId}});
}

db::ResultSet ResultsData::Levels(int meetId, int eventId, const QStringList &sessions)
{
    return m_db.select(ReloadLevels(meetId, eventId, sessions));
}

db::ResultSet ResultsData::TeamIds(int teamColumn, int meetId, int eventId, const QStringList &sessions,
                                   const QStringList &levels)
{
    return m_db.select(ReloadTeamIDs(teamColumn, meetId, eventId, sessions, levels));
}

db::ResultSet ResultsData::AgeGroups(int meetId, int eventId, const QString &level)
{
    // AgeID orders groups that share a low age. A row index given to AgeGroupAt counts in this
    // order, so it belongs to the result set it was chosen from.
    return m_db.select(QStringLiteral("select Name, Low_Age, High_Age, Start_Date, End_Date, Use_Dates from AgeGrp\n"
                                      "where MeetID = :m and EventID = :e and \"Level\" = :l\n"
                                      "order by Low_Age, AgeID"),
                       {{QStringLiteral("m"), meetId}, {QStringLiteral("e"), eventId}, {QStringLiteral("l"), level}});
}

db::ResultSet ResultsData::SessionAgeGroups(int meetId, const QString &session, int eventId, const QString &level)
{
    // Selects the same column names as AgeGroups, which lets AgeGroupAt read rows of either table.
    return m_db.select(
        QStringLiteral("select Name, Low_Age, High_Age, Start_Date, End_Date, Use_Dates from SessAgeGrp\n"
                       "where MeetID = :m and Session = :s and EventID = :e and \"Level\" = :l\n"
                       "order by Low_Age, AgeID"),
        {{QStringLiteral("m"), meetId},
         {QStringLiteral("s"), session},
         {QStringLiteral("e"), eventId},
         {QStringLiteral("l"), level}});
}

std::optional<QDate> ResultsData::AgeDate(int eventId, const QString &level, int meetId)
{
    const db::ResultSet rs = m_db.select(
        QStringLiteral("select Age_Date from AgeDate where EventID = :e and \"Level\" = :l and MeetID = :m"),
        {{QStringLiteral("e"), eventId}, {QStringLiteral("l"), level}, {QStringLiteral("m"), meetId}});
    if (rs.rows.empty())
        return std::nullopt;
    const QDate d = dateCell(rs, rs.rows.front(), "Age_Date");
    // A row whose date is null or unreadable counts the same as no row, so a returned date is
    // always valid.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString ResultsData::TieBreakRule()
{
    return ReadTieBreakRule(m_db);
}

AgeGroupRow ResultsData::AgeGroupAt(const db::ResultSet &rs, int index)
{
    AgeGroupRow g;
    // An index outside the rows, such as the -1 of an empty selection, gives a default group with
    // no name and both ages 0. Check the index first where that matters, since AgeBirthdayRange
    // would still work out a range from it.
    if (index < 0 || index >= int(rs.rows.size()))
        return g;
    const QVariantList &row = rs.rows[size_t(index)];
    g.name = textCell(rs, row, "Name");
    g.lowAge = intCell(rs, row, "Low_Age");
    g.highAge = intCell(rs, row, "High_Age");
    g.startDate = dateCell(rs, row, "Start_Date");
    g.endDate = dateCell(rs, row, "End_Date");
    g.useDates = boolCell(rs, row, "Use_Dates");
    return g;
}

} // namespace sv::results
