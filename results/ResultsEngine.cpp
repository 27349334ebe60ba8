/*
 * Turns a results entry into the rows of its page. Single-meet events and team standings copy the
 * meet's gymnasts and the gyms into local tables, let a tie-break object rank them there, then
 * walk the ranking with PlaceWalk to give places and drop rows past the limit. Combined meets skip
 * the copy: one self-join on the meet database brings the scores side by side, and the weighting
 * and ranking happen in memory. Rotation pages have no places and are read straight from the meet
 * database. The two tie-break objects are shared between calls, so their settings are written
 * again before each ranking.
 */
#include "results/ResultsEngine.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/MeetDatabase.h"
#include "db/Query.h"
#include "results/PlaceRule.h"
#include "results/SqlLists.h"
#include "scoring/CompetitorName.h"

#include <QHash>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>

namespace sv::results {

namespace {

// Writes a whole percent as a decimal factor using integers only, so no locale or float rounding
// can alter the SQL. The padding matters: 5 becomes "0.05", not "0.5", and 100 becomes "1.00".
QString weightText(int percent)
{
    return QStringLiteral("%1.%2").arg(percent / 100).arg(percent % 100, 2, 10, QLatin1Char('0'));
}

// Rounds at the point of reading, so that later sums and comparisons start from three-decimal
// values.
double score(const db::RowReader &row, const QString &column)
{
    return round3(row.asDouble(column));
}

// A competitor is foreign only when USCitizen says so (false), not when it
// is unknown.
bool isForeign(const db::RowReader &row)
{
    return !row.isNull(QStringLiteral("USCitizen")) && !row.asBool(QStringLiteral("USCitizen"));
}

// What an event row shows of its competitor.
struct Competitor
{
    QString firstName;
    QString lastName;
    QString country;
    qint64 gym = 0;
    bool foreign = false;
    bool hasScore = false; // AA or the event's first judge's mark is not null
};

// A hidden place leaves only the Place text empty; the caller has already taken the place from its
// walk, so hiding places does not change which rows are listed.
TResData eventRow(const Competitor &c, const QString &team, std::optional<int> place, bool showPlaces, double s,
                  int nameFormat)
{
    TResData row;
    row.Place = showPlaces && place ? QString::number(*place) : QString();
    row.Name = scoring::FormatCompetitorName(c.firstName, c.lastName, nameFormat);
    row.Team = team;
    row.Score = formatScore(s);
    return row;
}

// Covers a single meet only, taking the first of the meet slots. The SO division and 2D+E settings
// are not part of the request; RankSingleMeet sets them on the tie-break object itself.
EventRankRequest rankRequest(const EventEntry &e)
{
    EventRankRequest r;
    r.kind = e.allAround() ? RankKind::AllAround : RankKind::Event;
    r.meetId = e.meetIds[0];
    r.eventId = e.eventId;
    r.eventNumber = e.eventNumber;
    r.twoScore = e.twoScore;
    r.gyms = e.gyms;
    r.sessions = e.sessions;
    r.levels = e.levels;
    r.ages = e.ages;
    r.ncaa = e.ncaa;
    r.scoreMethod = e.scoreMethod1;
    r.twoAttempts = e.twoAttempts;
    r.exhibition = e.includeExhibition;
    return r;
}

// Valid only for a combined entry, since it answers 2 even when the second slot is unused. Slots
// must be filled from the front: {12, 15, -1, -1} gives 2 and {12, 15, 18, -1} gives 3, but a
// fourth meet behind an empty third slot is ignored.
int meetsUsed(const EventEntry &e)
{
    if (e.meetIds[2] == -1)
        return 2;
    return e.meetIds[3] == -1 ? 3 : 4;
}

} // namespace

// Copies only the chosen meet's gymnasts, but the whole gym table. A destructor does not run for
// an object whose constructor throws, so a failed copy has to drop the tables here before the
// error goes on.
MeetSnapshot::MeetSnapshot(db::Connection &meetDatabase, db::Connection &local, int meetId)
    : m_local(local)
{
    try {
        db::copyTable(meetDatabase, local, QStringLiteral("Gymnasts"), QStringLiteral("where MeetID = %1").arg(meetId),
                      QString::fromLatin1(kSnapshotGymnasts));
        db::copyTable(meetDatabase, local, QStringLiteral("Gyms"), {}, QString::fromLatin1(kSnapshotGyms));
    } catch (...) {
        drop();
        throw;
    }
}

MeetSnapshot::~MeetSnapshot()
{
    drop();
}

// Each table has its own try, so a failure on the first does not keep the second from being
// dropped. It also runs after a half-finished copy, where "if exists" covers a table that was
// never made. Nothing may escape, because the destructor calls it.
void MeetSnapshot::drop() noexcept
{
    for (const char *table : {kSnapshotGymnasts, kSnapshotGyms}) {
        try {
            m_local.exec(QStringLiteral("drop table if exists ") + QString::fromLatin1(table));
        } catch (...) {
            // The local database is in memory; a table left behind is
            // replaced by the next snapshot.
        }
    }
}

// Weights the scores in whole numbers and rounds halves away from zero. Scores 9.125 and 9.350 at
// 50 percent each give 456250 + 467500 = 923750, and (923750 + 50) / 100 = 9238, so 9.238. The
// weights are not scaled to add up to 100, and entries beyond the shorter list are ignored.
double WeightedScore(const QList<double> &scores, const QList<int> &weightPercent)
{
    // Thousandths times hundredths: exact in whole numbers.
    qint64 sum = 0;
    for (qsizetype k = 0; k < scores.size() && k < weightPercent.size(); ++k)
        sum += qRound64(round3(scores[k]) * 1000.0) * weightPercent[k];
    // Integer division cuts toward zero, so the half is added to the absolute value and the sign
    // is put back afterwards.
    const qint64 thousandths = (std::llabs(sum) + 50) / 100;
    return round3(double(sum < 0 ? -thousandths : thousandths) / 1000.0);
}

// Builds a join of the gymnasts table with itself, one alias per meet (g1 to g4), matched on
// competitor number. A competitor missing from one of the meets therefore drops out. The column
// aliases are a contract with RankCombinedMeets, which reads them by name, so both must change
// together.
QStringList CombinedMeetsQuery(const EventEntry &e)
{
    const int meets = meetsUsed(e);
    const int n = e.eventNumber;
    auto w = [&](int k) { return weightText(e.weightPercent[size_t(k - 1)]); };
    // Appends one weighted sum over the meets in use, such as (g1.AA * 0.60) + (g2.AA * 0.40). It
    // leaves out the alias, which the caller adds, and a null in one meet makes the whole sum
    // null.
    auto weighted = [&](const QString &column, QStringList &q) {
        q << QStringLiteral("(g1.%1 * %2)").arg(column, w(1));
        for (int k = 2; k <= meets; ++k)
            q << QStringLiteral("+ (g%1.%2 * %3)").arg(k).arg(column, w(k));
    };

    QStringList q;
    q << QStringLiteral(
        "select g1.meetid, g1.num, g1.first_name, g1.last_name, gyms.\"short name\", g1.uscitizen, g1.country,");
    weighted(QStringLiteral("AA"), q);
    q << QStringLiteral("as ScoreAA,");
    if (e.allAround()) {
        for (int ev = 1; ev <= 6; ++ev)
            for (int k = 1; k <= meets; ++k) {
                const QString g = QStringLiteral("g") + QString::number(k);
                const QString e = QString::number(ev);
                // The digits are event, then meet: event 3 of meet 2 becomes e32final and
                // e32start.
                const QString alias = QStringLiteral("e") + e + QString::number(k);
                q << g + ".E" + e + "Final as  " + alias + "final,";
                q << g + ".E" + e + "Start as  " + alias + "start,";
            }
        // Column 7 takes its final from E7AAFinal, not from an E7Final column. RankCombinedMeets
        // uses it in the tie values in place of the final of the event scored twice.
        for (int k = 1; k <= meets; ++k) {
            q << QStringLiteral("g%1.E7AAFinal as  e7%1final,").arg(k);
            q << QStringLiteral("g%1.E7Start as  e7%1start,").arg(k);
        }
        // Two meets are the minimum for a combined entry, so s1 and s2 are fixed and only the
        // third and fourth are conditional.
        q << QStringLiteral("g1.AA as s1, g2.AA as s2,");
        for (int k = 3; k <= meets; ++k)
            q << QStringLiteral("g%1.AA as s%1,").arg(k);
        weighted(QStringLiteral("AA"), q);
    } else {
        // Written by concatenation: "s" k "7start" would read as argument 17.
        const QString e = QString::number(n);
        for (int k = 1; k <= meets; ++k) {
            const QString g = QStringLiteral("g") + QString::number(k);
            const QString s = QStringLiteral("s") + QString::number(k);
            q << g + ".E" + e + "Final as  " + s + ",";
            q << g + ".E" + e + "Start as  " + s + "start,  " + g + ".E7Start as  " + s + "7start,";
            q << g + ".E" + e + "BScore as " + s + "bscore, " + g + ".E7BScore as " + s + "7bscore,";
            q << g + ".E" + e + "DBonus as " + s + "dbonus, " + g + ".E7DBonus as " + s + "7dbonus,";
            q << g + ".E" + e + "EBonus as " + s + "ebonus, " + g + ".E7EBonus as " + s + "7ebonus,";
            q << g + ".E" + e + "Adj as    " + s + "adj,    " + g + ".E7Adj as    " + s + "7adj,";
        }
        weighted(QStringLiteral("E%1Final").arg(n), q);
    }
    q << QStringLiteral("as Score");
    q << QStringLiteral("from gymnasts g1, gymnasts g2,");
    for (int k = 3; k <= meets; ++k)
        q << QStringLiteral("gymnasts g%1,").arg(k);
    q << QStringLiteral("gyms");
    // Every further meet is tied to the first by number. The gym, scratch, event group, level,
    // session, flag, age and division conditions look at g1 alone, so the first meet decides who
    // belongs in the list.
    q << QStringLiteral("where g1.num = g2.num");
    for (int k = 3; k <= meets; ++k)
        q << QStringLiteral("and g1.num = g%1.num").arg(k);
    q << QStringLiteral("and g1.gym = gyms.gymid");
    q << QStringLiteral("and g1.scratched = False");
    for (int k = 1; k <= meets; ++k)
        q << QStringLiteral("and g%1.meetid = %2").arg(k).arg(e.meetIds[size_t(k - 1)]);
    q << QStringLiteral("and g1.events = %1").arg(e.eventId);
    if (!e.gyms.isEmpty())
        q << QStringLiteral("and g1.gym in (") + sqlNumberList(e.gyms) + QLatin1Char(')');
    if (!e.levels.isEmpty())
        q << QStringLiteral("and g1.level in (") + db::sqlQuoteList(e.levels) + QLatin1Char(')');
    if (!e.sessions.isEmpty())
        q << QStringLiteral("and g1.session in (") + db::sqlQuoteList(e.sessions) + QLatin1Char(')');
    // The mark is required in each meet, so a competitor who lacks it in just one is left out.
    if (e.twoAttempts)
        for (int k = 1; k <= meets; ++k)
            q << QStringLiteral("and g%1.E7S1 is not null").arg(k);
    // The all-around goes by its own flag. For one event the event flag or the all-around flag is
    // enough, and including exhibition athletes also lets in those who merely have a running order
    // on that event.
    if (e.ncaa) {
        if (e.allAround())
            q << QStringLiteral("and g1.AAFlag = TRUE");
        else if (e.includeExhibition)
            q << QStringLiteral("and ((g1.E%1Flag = TRUE) or (g1.AAFlag = TRUE) or (g1.E%1Order is not null))").arg(n);
        else
            q << QStringLiteral("and ((g1.E%1Flag = TRUE) or (g1.AAFlag = TRUE))").arg(n);
    }
    appendAgeLines(q, e.ages, QStringLiteral("g1.birthday"));
    if (!e.soDivision.isEmpty()) {
        if (e.allAround())
            q << QStringLiteral("and g1.E7Status = ") + db::sqlQuote(e.soDivision);
        else
            q << QStringLiteral("and g1.E%1Status = ").arg(n) + db::sqlQuote(e.soDivision);
    }
    q << QStringLiteral("order by Score DESC");
    return q;
}

// Both tie-break objects read the snapshot table by its fixed name, so they can rank only while a
// MeetSnapshot exists. Attend is not copied into the snapshot, which is why the team object is
// also given the meet database.
ResultsEngine::ResultsEngine(db::Connection &meetDatabase, db::Connection &local)
    : m_meet(meetDatabase)
    , m_local(local)
{
    m_eventTieBreak.SetDatabase(&m_local);
    m_eventTieBreak.TableName = QString::fromLatin1(kSnapshotGymnasts);
    m_teamTieBreak.SetDatabase(&m_local);
    m_teamTieBreak.SetAttendDatabase(&m_meet);
    m_teamTieBreak.TableName = QString::fromLatin1(kSnapshotGymnasts);
    m_teamTieBreak.AttendTable = QStringLiteral("Attend");
}

QList<TResData> ResultsEngine::Build(const QString &entryText)
{
    return Build(ParseEntry(entryText));
}

// RotationEntry is the fallback, so a new type added to Entry needs its own branch here; otherwise
// std::get throws bad_variant_access.
QList<TResData> ResultsEngine::Build(const Entry &entry)
{
    if (const auto *e = std::get_if<EventEntry>(&entry))
        return BuildEventResults(*e);
    if (const auto *t = std::get_if<TeamEntry>(&entry))
        return BuildTeamResults(*t);
    return BuildRotationResults(std::get<RotationEntry>(entry));
}

QList<TResData> ResultsEngine::BuildEventResults(const EventEntry &entry)
{
    return entry.combined() ? RankCombinedMeets(entry) : RankSingleMeet(entry);
}

QList<TResData> ResultsEngine::RankSingleMeet(const EventEntry &entry)
{
    const int meetId = entry.meetIds[0];
    // Must stay a named local declared before the ranking and the queries: its destructor drops
    // the tables they read.
    const MeetSnapshot snapshot(m_meet, m_local, meetId);

    // The tie-break object keeps its settings between calls, so both are set for every entry;
    // otherwise the last entry's division or 2D+E choice would carry over into this ranking.
    m_eventTieBreak.SODivision = entry.soDivision;
    m_eventTieBreak.TwoDPlusE = entry.twoDPlusE;
    const EventRankRequest request = rankRequest(entry);
    m_eventTieBreak.Rank(request);

    // The competitors and gyms of the snapshot, looked up by number.
    const QString scoreColumn =
        entry.allAround() ? QStringLiteral("AA") : QStringLiteral("E%1S1").arg(entry.eventNumber);
    QHash<qint32, Competitor> competitors;
    {
        db::Query q(m_local);
        q.addLine(QStringLiteral("select Num, First_Name, Last_Name, Gym, USCitizen, Country, ") + scoreColumn +
                  QStringLiteral(" as Scored"));
        q.addLine(QStringLiteral("from ") + QString::fromLatin1(kSnapshotGymnasts));
        q.addLine(QStringLiteral("where MeetID = %1").arg(meetId));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            Competitor c;
            c.firstName = q.asText(QStringLiteral("First_Name"));
            c.lastName = q.asText(QStringLiteral("Last_Name"));
            c.country = q.asText(QStringLiteral("Country"));
            // With no gym the number becomes -1, and unless a gym really has that ID the
            // competitor is dropped in the loop below.
            c.gym = q.isNull(QStringLiteral("Gym")) ? -1 : q.asInt(QStringLiteral("Gym"));
            c.foreign = isForeign(q);
            c.hasScore = !q.isNull(QStringLiteral("Scored"));
            competitors.insert(qint32(q.asInt(QStringLiteral("Num"))), c);
        }
    }
    QHash<qint64, QString> gymNames;
    {
        db::Query q(m_local);
        q.addLine(QStringLiteral("select GymID, \"Short Name\" as ShortName from ") + QString::fromLatin1(kSnapshotGyms));
        q.open();
        for (q.first(); !q.eof(); q.next())
            gymNames.insert(q.asInt(QStringLiteral("GymID")), q.asText(QStringLiteral("ShortName")));
    }

    QList<TResData> rows;
    PlaceWalk places(m_rule, entry.places, entry.foreignCannotPlace);
    // The order of the checks sets the places. Competitors without a known gym are skipped before
    // the walk and leave no trace in it, while those without a score are skipped after it and
    // still count toward later places.
    for (const TTieBreakRec &rec : m_eventTieBreak.Results()) {
        const auto c = competitors.constFind(rec.Num);
        if (c == competitors.cend() || !gymNames.contains(c->gym))
            continue; // neither a row nor a place
        const double s = entry.allAround() ? rec.AA : rec.EventScore;
        const std::optional<int> place = places.next(s, rec.Status, rec.Mark, c->foreign);
        if (!place)
            break;
        if (!c->hasScore || SameScore(s, 0))
            continue; // counted, not shown
        const QString team = entry.internationalStyle ? c->country : gymNames.value(c->gym);
        rows << eventRow(*c, team, place, entry.showPlaces, s, m_nameFormat);
    }
    return rows;
}

// Ranks competitors across two to four meets without a snapshot. Each row of the join becomes a
// record, whose score and tie values are worked out here; the records are then sorted and marked
// before places are given.
QList<TResData> ResultsEngine::RankCombinedMeets(const EventEntry &entry)
{
    const int meets = meetsUsed(entry);
    const bool allAround = entry.allAround();

    db::Query q(m_meet);
    q.setLines(CombinedMeetsQuery(entry));
    q.open();

    QList<TCombinedRec> records;
    QHash<qint32, std::pair<Competitor, QString>> competitors; // with the gym's short name
    QList<int> weights;
    for (int k = 0; k < meets; ++k)
        weights << entry.weightPercent[size_t(k)];
    for (q.first(); !q.eof(); q.next()) {
        TCombinedRec rec;
        rec.Num = qint32(q.asInt(QStringLiteral("num")));
        // The weighted sums are worked from each meet's rounded score, not
        // taken from the engine's 4-byte arithmetic.
        QList<double> perMeet;
        // One missing meet score turns the weighted result into 0, and zero scores are passed over
        // when the rows are built. The 2D+E branch below replaces this result.
        bool complete = true;
        for (int k = 1; k <= meets; ++k) {
            const QString column = QStringLiteral("s%1").arg(k);
            complete = complete && !q.isNull(column);
            perMeet << score(q, column);
        }
        rec.Score = complete ? WeightedScore(perMeet, weights) : 0.0;
        rec.ScoreAA = allAround ? rec.Score : score(q, QStringLiteral("ScoreAA"));

        // Replaces the weighted score with a plain sum of final and start over the meets. Finals
        // of 13.2 and 13.5 with starts of 5.1 and 5.3 give 18.3 + 18.8 = 37.1, whatever the
        // weights are.
        if (entry.twoDPlusE) {
            // D scores count twice; weights do not apply.
            if (allAround) {
                double total = 0;
                for (int k = 1; k <= meets; ++k) {
                    double meetSum = 0;
                    for (int ev = 1; ev <= 6; ++ev)
                        meetSum += AddScores(score(q, QStringLiteral("e%1%2final").arg(ev).arg(k)),
                                             score(q, QStringLiteral("e%1%2start").arg(ev).arg(k)));
                    total = AddScores(total, meetSum);
                }
                rec.ScoreAA = total;
                rec.Score = total;
            } else {
                double total = 0;
                for (int k = 1; k <= meets; ++k)
                    total = AddScores(total, AddScores(score(q, QStringLiteral("s%1").arg(k)),
                                                       score(q, QStringLiteral("s%1start").arg(k))));
                rec.Score = total;
            }
        }
        if (entry.scoreMethod1) {
            if (allAround) {
                std::array<double, 6> sums{};
                for (int ev = 1; ev <= 6; ++ev) {
                    double sum = 0;
                    for (int k = 1; k <= meets; ++k) {
                        // With twoScore 1, event 1 takes its final from e71final instead of
                        // e11final for meet 1. A twoScore of 0 matches no event, because ev starts
                        // at 1.
                        const int source = ev == entry.twoScore ? 7 : ev;
                        sum = AddScores(sum, score(q, QStringLiteral("e%1%2final").arg(source).arg(k)));
                        if (entry.twoDPlusE)
                            sum = AddScores(sum, score(q, QStringLiteral("e%1%2start").arg(ev).arg(k)));
                    }
                    sums[size_t(ev - 1)] = sum;
                }
                rec.TieValues = CombinedAllAroundTieValues(sums);
            } else {
                // For one event the first tie value adds up the meets' bscore columns and the
                // second their start columns, both unweighted.
                for (int k = 1; k <= meets; ++k) {
                    rec.TieValues[0] = AddScores(rec.TieValues[0], score(q, QStringLiteral("s%1bscore").arg(k)));
                    rec.TieValues[1] = AddScores(rec.TieValues[1], score(q, QStringLiteral("s%1start").arg(k)));
                }
            }
        }
        records << rec;

        Competitor c;
        c.firstName = q.asText(QStringLiteral("first_name"));
        c.lastName = q.asText(QStringLiteral("last_name"));
        c.country = q.asText(QStringLiteral("country"));
        c.foreign = isForeign(q);
        competitors.insert(rec.Num, {c, q.asText(QStringLiteral("short name"))});
    }
    q.close();

    // Has to come before the walk, which needs ranked order and reads the status and mark of each
    // record.
    SortAndMarkCombined(records, entry.scoreMethod1);
    QList<TResData> rows;
    PlaceWalk places(m_rule, entry.places, entry.foreignCannotPlace);
    for (const TCombinedRec &rec : records) {
        // Skipped before the walk, so a zero score takes no place here, whereas the single-meet
        // list counts it.
        if (SameScore(rec.Score, 0))
            continue;
        // value() returns a copy; binding it to a const reference keeps that temporary alive to
        // the end of the loop body.
        const auto &[c, shortName] = competitors.value(rec.Num);
        const std::optional<int> place = places.next(rec.Score, rec.Status, rec.Mark, c.foreign);
        if (!place)
            break;
        rows << eventRow(c, entry.internationalStyle ? c.country : shortName, place, entry.showPlaces, rec.Score,
                         m_nameFormat);
    }
    return rows;
}

// Ranks the teams from a snapshot and names them afterwards. The snapshot has to outlive both the
// ranking and the gym query.
QList<TResData> ResultsEngine::BuildTeamResults(const TeamEntry &entry)
{
    const MeetSnapshot snapshot(m_meet, m_local, entry.meetId);

    TeamRankRequest r;
    r.meetId = entry.meetId;
    r.eventId = entry.eventId;
    r.twoScore = entry.twoScore;
    r.numEvents = entry.numEvents;
    r.teamColumn = entry.teamColumn;
    r.teamIds = entry.teamIds;
    r.sessions = entry.sessions;
    r.levels = entry.levels;
    r.ages = entry.ages;
    r.count = entry.count;
    r.designation = entry.designation;
    r.allArounders = entry.allArounders;
    r.ncaa = entry.ncaa;
    r.scoreMethod = entry.scoreMethod1;
    m_teamTieBreak.Rank(r);

    QHash<qint64, std::pair<QString, QString>> gyms; // official, short
    {
        db::Query q(m_local);
        q.addLine(QStringLiteral("select GymID, \"Official Name\" as OfficialName, \"Short Name\" as ShortName from ") +
                  QString::fromLatin1(kSnapshotGyms));
        q.open();
        for (q.first(); !q.eof(); q.next())
            gyms.insert(q.asInt(QStringLiteral("GymID")),
                        {q.asText(QStringLiteral("OfficialName")), q.asText(QStringLiteral("ShortName"))});
    }

    // The grid page keeps short names even when the meet uses the international style.
    const bool official = entry.internationalStyle && !entry.gridPage();
    QList<TResData> rows;
    // Teams have no foreign rule, and EveryRow ends the list even inside a tie once the place
    // passes the limit.
    PlaceWalk places(m_rule, entry.places, false, PlaceWalk::Limit::EveryRow);
    for (const TTeamTotalRec &t : m_teamTieBreak.Teams()) {
        const std::optional<int> place = places.next(t.Total, t.Status, t.Mark);
        if (!place)
            break;
        TResData row;
        row.Place = QString::number(*place);
        // Only the by-ID designation shows the team code; the other two, by gym and by AA, are
        // named after their gym.
        if (entry.designation == TeamDesignation::ById) {
            row.Team = QStringLiteral("Team ") + t.TeamCode;
        } else if (const auto g = gyms.constFind(t.Gym); g != gyms.cend()) {
            row.Team = official ? g->first : g->second;
        } else {
            row.Team = QStringLiteral("Gym %1").arg(t.Gym); // a gym the meet does not list
        }
        row.Score = formatScore(t.Total);
        // EventScores has six cells, so a larger event count in the entry is cut at 6; cells past
        // the count stay empty.
        for (int e = 1; e <= entry.numEvents && e <= 6; ++e)
            row.EventScores[size_t(e - 1)] = formatScore(t.EventTotals[size_t(e - 1)]);
        rows << row;
    }
    return rows;
}

// Follows the entry to its event group, its session and that session's rotation plan, then lists
// the squads competing in the chosen rotation. If one of these lookups finds nothing, the page is
// empty rather than an error.
QList<TResData> ResultsEngine::BuildRotationResults(const RotationEntry &entry)
{
    QList<TResData> rows;

    db::Query events(m_meet);
    events.addLine(QStringLiteral("select NumEvents, Event1, Event2, Event3, Event4, Event5, Event6 from Events"));
    events.addLine(QStringLiteral("where EventID = %1").arg(entry.eventId));
    events.open();
    if (events.eof())
        return rows;
    // The query reads six event names, so the stored count is held to 0 to 6. It later bounds the
    // event number that goes into a column name.
    const int numEvents = int(std::clamp<qint64>(events.asInt(QStringLiteral("NumEvents")), 0, 6));
    QStringList eventNames;
    for (int e = 1; e <= 6; ++e)
        eventNames << events.asText(QStringLiteral("Event%1").arg(e));

    db::Query session(m_meet);
    session.addLine(QStringLiteral("select RotationID from Sessions"));
    session.addLine(QStringLiteral("where MeetID = %1").arg(entry.meetId));
    session.addLine(QStringLiteral("and Session = ") + db::sqlQuote(entry.session));
    session.open();
    if (session.eof() || session.isNull(QStringLiteral("RotationID")))
        return rows;

    db::Query rotation(m_meet);
    rotation.addLine(QStringLiteral("select * from Rotations"));
    rotation.addLine(QStringLiteral("where RotationID = %1").arg(session.asInt(QStringLiteral("RotationID"))));
    rotation.open();
    if (rotation.eof())
        return rows;
    const int numSquads = int(std::clamp<qint64>(rotation.asInt(QStringLiteral("NumSquads")), 0, 9));

    for (int i = 1; i <= numSquads; ++i) {
        const QString squad = rotation.asText(QStringLiteral("Squad%1").arg(i));
        // Each squad's text has one character per rotation, naming the event it is on. With Squad2
        // as "3412" and rotation 2, squad B is on event 4. A text that is too short, or a
        // character that is not a digit, gives event 0 and so a bye. The rotation must be at least
        // 1.
        const QChar c = entry.rotation <= squad.size() ? squad.at(entry.rotation - 1) : QChar();
        const int event = c.isDigit() ? c.digitValue() : 0;
        if (event < 1 || event > numEvents)
            continue; // a bye
        // Squads are numbered in the plan but lettered on the gymnasts: 1 is A and 9, the highest
        // allowed above, is I.
        const QString letter = QChar(QLatin1Char('A').unicode() + i - 1);
        db::Query q(m_meet);
        q.addLine(QStringLiteral("select g1.num, g1.first_name, g1.last_name, g1.phonetic, gyms.\"short name\", g1.E%1Order as running, g1.\"order\" as ordered").arg(event));
        q.addLine(QStringLiteral("from gymnasts g1, gyms"));
        q.addLine(QStringLiteral("where g1.gym = gyms.gymid"));
        q.addLine(QStringLiteral("and g1.scratched = False"));
        q.addLine(QStringLiteral("and g1.meetid = %1").arg(entry.meetId));
        q.addLine(QStringLiteral("and g1.events = %1").arg(entry.eventId));
        q.addLine(QStringLiteral("and g1.session = ") + db::sqlQuote(entry.session));
        q.addLine(QStringLiteral("and g1.squad = ") + db::sqlQuote(letter));
        q.addLine(QStringLiteral("order by g1.E%1Order, g1.\"order\"").arg(event));
        q.open();
        // Leaving before the heading is added keeps an empty squad off the page altogether.
        if (q.eof())
            continue;
        // The engines put unset orders at opposite ends; here they go last
        // on both, and equal orders by competitor number.
        struct Member
        {
            qint64 running, ordered, num;
            TResData row;
        };
        QList<Member> members;
        // The largest possible value stands in for an unset order and so sorts behind real ones.
        const qint64 unset = std::numeric_limits<qint64>::max();
        for (q.first(); !q.eof(); q.next()) {
            Member m;
            m.running = q.isNull(QStringLiteral("running")) ? unset : q.asInt(QStringLiteral("running"));
            m.ordered = q.isNull(QStringLiteral("ordered")) ? unset : q.asInt(QStringLiteral("ordered"));
            m.num = q.asInt(QStringLiteral("num"));
            m.row.Name = scoring::FormatCompetitorName(q.asText(QStringLiteral("first_name")),
                                                       q.asText(QStringLiteral("last_name")), m_mainNameFormat);
            m.row.Team = q.asText(QStringLiteral("short name"));
            members << m;
        }
        // Compares running order first, then the general order, then the number. A member with
        // running order 2 and no general order comes before one with no running order and general
        // order 1.
        std::stable_sort(members.begin(), members.end(), [](const Member &a, const Member &b) {
            return std::tie(a.running, a.ordered, a.num) < std::tie(b.running, b.ordered, b.num);
        });
        TResData heading;
        // The event number starts at 1 and the list at 0. Squad B on an event named Vault reads
        // "SQUAD B - VAULT".
        heading.Team = (QStringLiteral("Squad ") + letter + QStringLiteral(" - ") + eventNames.value(event - 1)).toUpper();
        rows << heading;
        for (const Member &m : members)
            rows << m.row;
    }
    return rows;
}

} // namespace sv::results
