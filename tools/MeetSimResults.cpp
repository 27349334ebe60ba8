// Meets where every results rule has a case, and large meets to measure the
// results builds on. Every score is made from its parts by the same scoring
// rules as the other meets (finishAttempt), stored as 4-byte floats, and every
// AA is the sum of the finals with E7AAFinal for the two-attempt apparatus.
//
// What each meet holds (MeetIDs and EventIDs are fixed; tests rely on them;
// they stay clear of the numbers tests add to a database of their own):
//
// Meet 51 "Tie-Break Invitational", event group 11 "Women D+E" (VT UB BB FX,
// TwoScore 1 = vault), ScoreMethod 1 (D + E), 4 judges, session "T1":
//   - AA 55.0: #1001, #1002, #1003 hold the same four scores on different
//     apparatus (an unbroken three-way tie); #1012 (foreign, CAN) is above
//     them on 55.1.
//   - AA 54.0: #1004 (14.2 13.4 13.3 13.1) and #1005 (13.9 14.0 13.2 12.9):
//     the best-three sum puts #1005 first with ScoreMethod, the best single
//     score puts #1004 first without it.
//   - AA 53.2: #1006 and #1007 have the same finals (unbroken without
//     ScoreMethod; with it the sum of E scores puts #1006 first), and #1011
//     below them (best score 13.7 against 14.0).
//   - events: UB 14.0 #1006 (E 9.0), #1005 (E 8.9), #1007 (E 8.5), ties
//     separated by E; BB 13.2 #1006 = #1007 (all parts equal) with #1005
//     (E 8.5) below; BB 13.3 #1004 and the foreign #1013 with equal parts;
//     BB 13.7 #1001 (E 8.5) and #1002 (E 9.1).
//   - vault with two attempts (E7 columns): #1008 level 9 (better vault
//     counts: 13.0 then 14.0); #1009 level 9 whose second vault has no D
//     score (E7Start 0, attempt 0); #1010 and #1011 level 10 (TAMethod "A":
//     both vaults shown, the final is their average, the AA counts the first,
//     so E7AAFinal differs from E1Final for #1010: 14.0 against 13.7).
//   - other equal scores occur as well (VT 13.6: #1002 and the foreign #1012
//     with equal parts); the cases above are the designed ones.
//   - #1014 has no BB score (E3S1 null); #1015 scored 0 on UB (D 0);
//     #1016 is scratched; #1012 and #1013 are foreign (USCitizen false).
//   - age groups: level 9 by ages in AgeGrp (Junior 10-13, Senior 14-99,
//     AgeDate 6/30/2026; #1001 born 6/30/2012 is 14 that day, #1002 born
//     7/1/2012 is 13); level 10 by birth dates in AgeGrp and without an AgeDate
//     row; SessAgeGrp for session "T1": level 9 by ages, and level 10 by ages
//     (no AgeDate row: the "Record Not Found" case).
//
// Meet 52 "Club Team Cup", event group 12 "Club Teams", ScoreMethod 0 (judges'
// scores), 2 judges, session "C1" (#601-620), the rotation (five squads, four apparatus:
// each squad has one bye, "0"); squad E's two competitors are all scratched.
//   - gyms FOX (TeamND -0.3), STB (0), WCA (-0.2) and JHG (no Attend row).
//   - AA 37.6: #607 and #608 (same scores on other apparatus, unbroken),
//     #603 (9.4 on each) below them; AA 37.4 in FOX: #602 (best 9.6) above
//     #601 (best 9.5), the fourth and fifth of FOX ("by AA", 4 per gym).
//   - BB 9.3: #601 and #602 with equal AA (unbroken without ScoreMethod);
//     BB 9.5: #604 (AA 38.2) above #605 (AA 37.9).
//   - Team1 the gym's code, Team2 "A" (odd numbers) or "B" (even) across
//     gyms, Team3 "X" for every third competitor, else empty.
//
// Meet 53 "NCAA Tri-Meet" (NCAAMode), event group 13 "NCAA Tri", ScoreMethod 2,
// 4 judges, session "1": three colleges of eight (#801-808 LVS, #811-818
// SRC, #821-828 IWU, the last of each foreign); the first two of each are
// all-arounders (AAFlag); on each apparatus four more count (E{n}Flag), one
// competes as an exhibition (E{n}Order set, no flag) and one sits out. The
// LVS exhibition on FX scores 10.0, the best FX score of the meet.
//
// Meet 54 "Special Division Games" (SanctionOrg "SO"), event group 14
// "SO Games", ScoreMethod 0, 2 judges: level "GLD" in session "1" and level
// "G'B" in session "S'2" (quotes in values); every competitor has a division
// per apparatus (E{n}Status) and for the AA (E7Status): "Div 1", "Div 2" or
// "Div 'B'". Competitors #1101-1112.
//
// Meets 61 to 64 "Autumn Series Round 1" to "4", event group 11, ScoreMethod 1,
// competitors #1 to #12 in each (same names and gyms): #1 and #2 have the same
// scores in every round (an unbroken tie, alone and combined); #3 and #4 swap
// their scores between rounds 1 and 2 (different in each round, tied over the
// two); #11 is scratched in round 1; #12 is not entered in round 4.
//
// With --gymnasts N, meets 71 to 74 "Metro Championships Day 1" to "4"
// (event group 11, ScoreMethod 1, 4 judges) each hold N competitors #1 to #N,
// in sessions of 48 and clubs of about 25 with Team1, Team2 and an Attend row.

#include "tools/MeetSim.h"
#include "tools/MeetSimModel.h"

#include "common/NumberFormat.h"

#include <QDate>

#include <algorithm>

namespace sv::meetsim::detail {

namespace {

constexpr int kWomenEvents = 4;

const QStringList kEventNames = {"Vault", "Bars", "Beam", "Floor"};
const QStringList kEventShorts = {"VT", "UB", "BB", "FX"};
const std::vector<Apparatus> kEventIcons = {Apparatus::Vault, Apparatus::UnevenBars, Apparatus::Beam, Apparatus::Floor};

const QStringList kFirst = {"Adela", "Bianca", "Cora",  "Dagny",  "Elin",  "Fenna", "Gia",   "Hedda",
                            "Isla",  "Jovana", "Kalli", "Linnea", "Marit", "Nell",  "Oona",  "Pia",
                            "Quinn", "Rosa",   "Signe", "Tilde",  "Ulla",  "Vida",  "Willa", "Ylva"};
const QStringList kLastNames = {"Abbotsford", "Birchall", "Coldwater", "Dunleavy", "Eastwick", "Fairbourne",
                                "Glenmore",   "Holloway", "Inchcape",  "Jarvin",   "Kingsley", "Lowther",
                                "Marchetti",  "Newbold",  "Ormsby",    "Prescott", "Quenby",   "Redfern",
                                "Stenhouse",  "Trelawny", "Upshall",   "Vexley",   "Wraxall",  "Yelland"};

// One routine given by its parts: the D score (start value) and the mark every
// judge gives (a deduction in ScoreMethod 1 and 2, the score itself in 0).
struct Routine
{
    double start = 0;
    double mark = 0;
    double adjust = 0;
};

// ScoreMethod 1: D score and E score.
Routine de(double d, double e, double adjust = 0)
{
    return {d, sv::roundTo(10.0 - e, 3), adjust};
}

// ScoreMethod 0: the judges' score.
Routine js(double score)
{
    return {10.0, score, 0};
}

struct HandScores
{
    std::array<std::optional<Routine>, 7> routines{}; // [1..4]
    std::optional<Routine> secondVault;
};

HandScores hand(std::initializer_list<std::optional<Routine>> events, std::optional<Routine> second = std::nullopt)
{
    HandScores h;
    int n = 1;
    for (const auto &r : events)
        h.routines[size_t(n++)] = r;
    h.secondVault = second;
    return h;
}

struct MeetSpec
{
    int id;
    QString name;
    QString city;
    QDate date;
    bool useAgeDiv;
    int numJudges;
    int eventId;
    int scoreMethod;
    bool ncaa;
    QString sanction;
};

struct Person
{
    int num = 0;
    QString first, last, level, session, squad;
    int gym = 0;
    QString team1, team2, team3;
    bool citizen = true;
    QString country = QStringLiteral("USA");
    QDate birthday;
    bool scratched = false;
    int order = 0;
};

class ResultsBuilder
{
public:
    ResultsBuilder(TableRows &rows, quint32 seed)
        : m_rows(rows)
        , m_seed(seed)
    {
        for (const QVariantMap &g : rows["Gyms"])
            m_nextGym = std::max(m_nextGym, g.value("GymID").toInt() + 1);
        for (const QVariantMap &j : rows["Judges"])
            m_nextJudge = std::max(m_nextJudge, j.value("JudgeID").toInt() + 1);
        for (const QVariantMap &r : rows["Rotations"])
            m_nextRotation = std::max(m_nextRotation, r.value("RotationID").toInt() + 1);
    }

    AddedCounts counts;

    void add(const QString &table, QVariantMap row) { m_rows[table].push_back(std::move(row)); }

    int gym(const QString &official, const QString &shortName)
    {
        const int id = m_nextGym++;
        add("Gyms", {{"GymID", id}, {"Official Name", official}, {"Short Name", shortName}});
        ++counts.gyms;
        return id;
    }

    void attend(int meetId, int gymId, const QString &shortName, double teamNd)
    {
        add("Attend", {{"MeetID", meetId}, {"GymID", gymId}, {"Short_Name", shortName}, {"TeamND", f32(teamNd)}});
    }

    void eventGroup(int id, const QString &name, const QString &levelName, int twoScore)
    {
        QVariantMap row = {{"EventID", id},           {"Group", name},
                           {"Level_Name", levelName}, {"NumEvents", kWomenEvents},
                           {"TwoScore", twoScore},    {"HighScoreLimit", QVariant()}};
        for (int n = 1; n <= kWomenEvents; ++n) {
            row.insert(QStringLiteral("Event%1").arg(n), kEventNames[n - 1]);
            row.insert(QStringLiteral("Ev%1Short").arg(n), kEventShorts[n - 1]);
            row.insert(QStringLiteral("Event%1Icon").arg(n), apparatusIconPng(kEventIcons[size_t(n - 1)]));
        }
        add("Events", row);
        m_twoScore[id] = twoScore;
        ++counts.eventGroups;
    }

    void level(int eventId, const QString &code, const QString &sort, const QString &taMethod)
    {
        add("Levels", {{"EventID", eventId},
                       {"Level", code},
                       {"TAMethod", taMethod},
                       {"UseDBonus", false},
                       {"UseJNBonus", false},
                       {"LevelSort", sort}});
        m_taMethod[{eventId, code}] = taMethod;
    }

    int rotation(int eventId, const QString &name, const QStringList &squads, int byes)
    {
        const int id = m_nextRotation++;
        QVariantMap row = {
            {"RotationID", id}, {"EventID", eventId}, {"Name", name}, {"NumSquads", squads.size()}, {"NumByes", byes}};
        for (int i = 0; i < squads.size(); ++i)
            row.insert(QStringLiteral("Squad%1").arg(i + 1), squads[i]);
        add("Rotations", row);
        return id;
    }

    void meet(const MeetSpec &m)
    {
        add("Meets", {{"MeetID", m.id},
                      {"Name", m.name},
                      {"Facility", m.city + QStringLiteral(" Arena")},
                      {"Address1", QStringLiteral("1 Results Way")},
                      {"City", m.city},
                      {"State", "OR"},
                      {"Zip", "97001"},
                      {"Phone", "555-0100"},
                      {"Start_Date", m.date},
                      {"End_Date", m.date},
                      {"Director", "Ilse Marchetti"},
                      {"UseAgeDiv", m.useAgeDiv},
                      {"Num_Judges", m.numJudges},
                      {"Def_EventID", m.eventId},
                      {"ScoreMethod", m.scoreMethod},
                      {"InternationalStyle", false},
                      {"NCAAMode", m.ncaa},
                      {"UseDBonus", false},
                      {"UseJNBonus", false},
                      {"SanctionOrg", m.sanction}});
        m_meets[m.id] = m;
        ++counts.meets;
    }

    // A session and its judging panels (the same judges on every session of
    // the meet's apparatus).
    void session(int meetId, const QString &code, const QString &desc, int rotationId)
    {
        const MeetSpec &m = m_meets.at(meetId);
        add("Sessions", {{"MeetID", meetId},
                         {"Session", code},
                         {"Desc", desc},
                         {"EventID", m.eventId},
                         {"RotationID", rotationId}});
        ++counts.sessions;
        for (int n = 1; n <= kWomenEvents; ++n) {
            std::vector<int> &panel = m_panels[{meetId, n}];
            if (panel.empty())
                for (int j = 0; j < m.numJudges; ++j) {
                    panel.push_back(m_nextJudge);
                    add("Judges", {{"JudgeID", m_nextJudge++}, {"Country", "USA"}});
                    ++counts.judges;
                }
            for (int j = 0; j < m.numJudges; ++j)
                add("JudgePanels", {{"MeetID", meetId},
                                    {"Session", code},
                                    {"EventNum", n},
                                    {"JudgeID", panel[size_t(j)]},
                                    {"Duty", QStringLiteral("J%1").arg(j + 1)}});
        }
    }

    ScoringRules rules(int meetId, const QString &level) const
    {
        const MeetSpec &m = m_meets.at(meetId);
        ScoringRules r;
        r.scoreMethod = m.scoreMethod;
        r.numJudges = m.numJudges;
        r.twoScore = m_twoScore.at(m.eventId);
        const auto ta = m_taMethod.find({m.eventId, level});
        if (ta != m_taMethod.end())
            r.taMethod = ta->second;
        return r;
    }

    Attempt attemptOf(const ScoringRules &r, const Routine &routine, int apparatus) const
    {
        Attempt a;
        a.start = routine.start;
        a.adjust = routine.adjust;
        for (int j = 1; j <= r.numJudges; ++j)
            a.marks[size_t(j - 1)] = routine.mark;
        return finishAttempt(r, a, apparatus);
    }

    // The apparatus score from its routines. Two vaults: a "B" level counts the
    // better; an "A" level shows both, its final is their average and the AA
    // counts the first.
    ApparatusScore score(const ScoringRules &r, int apparatus, const Routine &first,
                         const std::optional<Routine> &second) const
    {
        ApparatusScore s;
        s.first = attemptOf(r, first, apparatus);
        s.final = s.first.total;
        if (second && apparatus == r.twoScore) {
            s.second = attemptOf(r, *second, apparatus);
            if (r.taMethod == QLatin1String("A")) {
                s.final = sv::round3((s.first.total + s.second->total) / 2.0);
                s.aaFinal = s.first.total;
            } else {
                s.secondCounts = s.second->total > s.first.total;
                s.final = s.counted().total;
            }
        }
        return s;
    }

    // The competitor's row: identity, then each scored apparatus, then AA.
    QVariantMap gymnast(int meetId, const Person &p, const std::array<std::optional<ApparatusScore>, 7> &scores,
                        const std::array<int, 7> &eventOrder = {})
    {
        const MeetSpec &m = m_meets.at(meetId);
        QVariantMap v = {
            {"MeetID", meetId},     {"Num", p.num},           {"First_Name", p.first}, {"Last_Name", p.last},
            {"Level", p.level},     {"Session", p.session},   {"Gym", p.gym},          {"Scratched", p.scratched},
            {"Events", m.eventId},  {"USCitizen", p.citizen}, {"Squad", p.squad},      {"Order", p.order},
            {"Country", p.country}, {"AAFlag", false}};
        if (p.birthday.isValid())
            v.insert("Birthday", p.birthday);
        if (!p.team1.isEmpty())
            v.insert("Team1", p.team1);
        if (!p.team2.isEmpty())
            v.insert("Team2", p.team2);
        if (!p.team3.isEmpty())
            v.insert("Team3", p.team3);
        const ScoringRules r = rules(meetId, p.level);
        std::array<std::optional<double>, 7> finals{};
        std::optional<double> e7aa;
        for (int n = 1; n <= kWomenEvents; ++n) {
            v.insert(QStringLiteral("E%1Flag").arg(n), false);
            const int order = eventOrder[size_t(n)] > 0 ? eventOrder[size_t(n)] : (scores[size_t(n)] ? p.order : 0);
            if (order > 0)
                v.insert(QStringLiteral("E%1Order").arg(n), order);
            if (!scores[size_t(n)])
                continue;
            const QVariantMap cols = gymnastScoreColumns(r, n, *scores[size_t(n)]);
            for (auto it = cols.cbegin(); it != cols.cend(); ++it)
                v.insert(it.key(), it.value());
            finals[size_t(n)] = v.value(QStringLiteral("E%1Final").arg(n)).toDouble();
            if (n == r.twoScore)
                e7aa = v.value("E7AAFinal").toDouble();
            ++counts.postedScores;
        }
        if (const auto aa = allAround(finals, e7aa, r.twoScore, kWomenEvents))
            v.insert("AA", f32(aa));
        ++counts.gymnasts;
        return v;
    }

    QVariantMap handGymnast(int meetId, const Person &p, const HandScores &h)
    {
        const ScoringRules r = rules(meetId, p.level);
        std::array<std::optional<ApparatusScore>, 7> scores{};
        for (int n = 1; n <= kWomenEvents; ++n)
            if (h.routines[size_t(n)])
                scores[size_t(n)] = score(r, n, *h.routines[size_t(n)], n == 1 ? h.secondVault : std::nullopt);
        return gymnast(meetId, p, scores);
    }

    std::array<std::optional<ApparatusScore>, 7> randomScores(int meetId, const Person &p) const
    {
        const ScoringRules r = rules(meetId, p.level);
        std::array<std::optional<ApparatusScore>, 7> scores{};
        for (int n = 1; n <= kWomenEvents; ++n)
            scores[size_t(n)] = scoreApparatus(r, m_seed, meetId, p.num, p.level, n);
        return scores;
    }

    QString first(int k) const { return kFirst[k % kFirst.size()]; }
    QString last(int k) const { return kLastNames[(k * 7 + 3) % kLastNames.size()]; }

    void buildTieMeet();
    void buildClubMeet();
    void buildNcaaMeet();
    void buildSoMeet();
    void buildSeries();
    void buildLarge(int gymnasts);

    void ageGroup(const QString &table, int eventId, const QString &level, int meetId, const QString &session,
                  int ageId, const QString &name, int low, int high, QDate from = {}, QDate to = {})
    {
        QVariantMap row = {{"EventID", eventId}, {"Level", level}, {"MeetID", meetId},
                           {"AgeID", ageId},     {"Name", name},   {"Use_Dates", from.isValid()}};
        if (!session.isEmpty())
            row.insert("Session", session);
        if (from.isValid()) {
            row.insert("Start_Date", from);
            row.insert("End_Date", to);
        } else {
            row.insert("Low_Age", low);
            row.insert("High_Age", high);
        }
        add(table, row);
    }

    TableRows &m_rows;
    quint32 m_seed;
    int m_nextGym = 1;
    int m_nextJudge = 1;
    int m_nextRotation = 1;
    std::map<int, MeetSpec> m_meets;
    std::map<int, int> m_twoScore;
    std::map<std::pair<int, QString>, QString> m_taMethod;
    std::map<std::pair<int, int>, std::vector<int>> m_panels;
    int m_d1RotationId = 0; // group 6, four squads
};

QStringList fourSquads()
{
    return {"1234", "2341", "3412", "4123"};
}

void ResultsBuilder::buildTieMeet()
{
    constexpr int meetId = kTieMeetId;
    meet({meetId, "Tie-Break Invitational", "Salem", QDate(2026, 6, 20), true, 4, kWomenDEEventId, 1, false, "USG"});
    session(meetId, "T1", "Tie-break session", m_d1RotationId);
    const int aspen = gym("Aspen Ridge Gymnastics", "Aspen Ridge");
    const int cove = gym("Cove Harbor Gym", "Cove Harbor");
    attend(meetId, aspen, "Aspen Ridge", 0);
    attend(meetId, cove, "Cove Harbor", 0);

    // Four routines that three competitors hold on different apparatus.
    const Routine a = de(5.0, 9.0), b = de(4.8, 8.8), c = de(5.2, 8.5), d = de(4.6, 9.1);
    const Routine x = de(4.5, 8.7);
    struct Row
    {
        int num;
        QString level;
        QDate born;
        QString country;
        HandScores scores;
        bool scratched = false;
    };
    const std::vector<Row> rows = {
        {1001, "9", QDate(2012, 6, 30), "USA", hand({a, b, c, d})},
        {1002, "9", QDate(2012, 7, 1), "USA", hand({b, c, d, a})},
        {1003, "9", QDate(2011, 3, 14), "USA", hand({c, d, a, b})},
        {1004, "9", QDate(2013, 9, 2), "USA", hand({de(5.0, 9.2), de(4.9, 8.5), de(4.8, 8.5), de(4.6, 8.5)})},
        {1005, "9", QDate(2014, 1, 20), "USA", hand({de(5.0, 8.9), de(5.1, 8.9), de(4.7, 8.5), de(4.5, 8.4)})},
        {1006, "9", QDate(2010, 11, 5), "USA", hand({de(4.4, 8.6), de(5.0, 9.0), x, de(4.2, 8.8)})},
        {1007, "9", QDate(2012, 2, 29), "USA", hand({de(4.4, 8.6), de(5.5, 8.5), x, de(4.2, 8.8)})},
        {1008, "9", QDate(2011, 8, 8), "USA",
         hand({de(5.0, 8.0), de(4.5, 8.5), de(4.5, 8.5), de(4.5, 8.5)}, de(5.4, 8.6))},
        {1009, "9", QDate(2013, 4, 4), "USA",
         hand({de(5.2, 8.6), de(4.4, 8.6), de(4.4, 8.4), de(4.4, 8.8, -0.1)}, de(0.0, 8.0))},
        {1010, "10", QDate(2009, 5, 17), "USA",
         hand({de(5.4, 8.6), de(4.6, 8.45), de(4.8, 8.45), de(4.7, 8.45)}, de(5.0, 8.4))},
        {1011, "10", QDate(2011, 12, 31), "USA",
         hand({de(5.0, 8.7), de(4.7, 8.45), de(4.7, 8.45), de(4.7, 8.5)}, de(5.0, 8.7))},
        {1012, "9", QDate(2012, 10, 10), "CAN", hand({de(4.8, 8.8), de(5.6, 9.0), de(4.9, 8.5), de(4.9, 8.6)})},
        {1013, "9", QDate(2013, 6, 1), "JPN", hand({de(4.5, 8.5), de(4.5, 8.5), de(4.8, 8.5), de(4.5, 8.6)})},
        {1014, "9", QDate(2014, 7, 7), "USA", hand({de(4.0, 8.5), de(4.0, 8.5), std::nullopt, de(4.0, 8.5)})},
        {1015, "9", QDate(2012, 12, 12), "USA", hand({de(4.2, 8.6), de(0.0, 8.0), de(4.2, 8.6), de(4.2, 8.6)})},
        {1016, "9", QDate(2013, 3, 3), "USA", hand({}), true},
        {1017, "10", QDate(2010, 1, 1), "USA", hand({de(5.0, 8.5), de(4.8, 8.65), de(4.5, 8.85), de(4.8, 8.6)})},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        Person p;
        p.num = r.num;
        p.first = first(int(i));
        p.last = last(int(i));
        p.level = r.level;
        p.session = "T1";
        p.squad = QString(QChar(char16_t(u'A' + i % 4)));
        p.order = int(i / 4) + 1;
        p.gym = i % 2 ? cove : aspen;
        p.team1 = i % 2 ? "CHG" : "ARG";
        p.citizen = r.country == QLatin1String("USA");
        p.country = r.country;
        p.birthday = r.born;
        p.scratched = r.scratched;
        add("Gymnasts", handGymnast(meetId, p, r.scores));
    }

    // Level 9 by ages (with its age date), level 10 by birth dates (no age
    // date); per session: level 9 by ages, level 10 by ages without an age date.
    ageGroup("AgeGrp", kWomenDEEventId, "9", meetId, {}, 1, "Junior", 10, 13);
    ageGroup("AgeGrp", kWomenDEEventId, "9", meetId, {}, 2, "Senior", 14, 99);
    add("AgeDate",
        {{"EventID", kWomenDEEventId}, {"Level", "9"}, {"MeetID", meetId}, {"Age_Date", QDate(2026, 6, 30)}});
    ageGroup("AgeGrp", kWomenDEEventId, "10", meetId, {}, 1, "Born <2011", 0, 0, QDate(2000, 1, 1),
             QDate(2010, 12, 31));
    ageGroup("AgeGrp", kWomenDEEventId, "10", meetId, {}, 2, "Born 2011+", 0, 0, QDate(2011, 1, 1),
             QDate(2016, 12, 31));
    ageGroup("SessAgeGrp", kWomenDEEventId, "9", meetId, "T1", 1, "Younger", 10, 12);
    ageGroup("SessAgeGrp", kWomenDEEventId, "9", meetId, "T1", 2, "Older", 13, 99);
    ageGroup("SessAgeGrp", kWomenDEEventId, "10", meetId, "T1", 1, "Open", 10, 99);
}

void ResultsBuilder::buildClubMeet()
{
    constexpr int meetId = kClubMeetId;
    meet({meetId, "Club Team Cup", "Eugene", QDate(2026, 7, 11), false, 2, kClubTeamsEventId, 0, false, "CLB"});
    // Five squads on four apparatus: one squad rests in every rotation.
    const QStringList squads = {"12340", "23401", "34012", "40123", "01234"};
    session(meetId, "C1", "Team session", rotation(kClubTeamsEventId, "Club - five squads with byes", squads, 1));

    struct Club
    {
        QString official, shortName, code;
        std::optional<double> teamNd; // no Attend row when empty
        int id = 0;
    };
    std::vector<Club> clubs = {{"Foxglove Gymnastics", "Foxglove", "FOX", -0.3},
                               {"Stonebridge Gym", "Stonebridge", "STB", 0.0},
                               {"Wavecrest Academy", "Wavecrest", "WCA", -0.2},
                               {"Juniper Hollow Gymnastics", "Juniper", "JHG", std::nullopt}};
    for (Club &c : clubs) {
        c.id = gym(c.official, c.shortName);
        if (c.teamNd)
            attend(meetId, c.id, c.shortName, *c.teamNd);
    }

    struct Row
    {
        int num;
        int club;
        QString level;
        std::optional<HandScores> scores; // random when empty
        bool scratched = false;
    };
    const std::vector<Row> rows = {
        {601, 0, "7", hand({js(9.5), js(9.4), js(9.3), js(9.2)})},
        {602, 0, "7", hand({js(9.6), js(9.3), js(9.3), js(9.2)})},
        {603, 0, "7", hand({js(9.4), js(9.4), js(9.4), js(9.4)})},
        {604, 0, "8", hand({js(9.7), js(9.6), js(9.5), js(9.4)})},
        {605, 0, "8", hand({js(9.6), js(9.5), js(9.5), js(9.3)})},
        {606, 0, "7", hand({js(8.8), js(8.9), js(9.0), js(9.1)})},
        {607, 1, "8", hand({js(9.3), js(9.5), js(9.2), js(9.6)})},
        {608, 1, "8", hand({js(9.6), js(9.2), js(9.5), js(9.3)})},
        {609, 1, "7", std::nullopt},
        {610, 1, "7", std::nullopt},
        {611, 1, "8", std::nullopt},
        {612, 2, "7", std::nullopt},
        {613, 2, "7", std::nullopt},
        {614, 2, "8", std::nullopt},
        {615, 2, "8", std::nullopt},
        {616, 3, "7", std::nullopt},
        {617, 3, "8", std::nullopt},
        {618, 3, "8", std::nullopt},
        {619, 2, "7", hand({}), true},
        {620, 3, "8", hand({}), true},
    };
    int inSquad[5] = {};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        const Club &club = clubs[size_t(r.club)];
        Person p;
        p.num = r.num;
        p.first = first(int(i) + 5);
        p.last = last(int(i) + 5);
        p.level = r.level;
        p.session = "C1";
        const int sq = r.scratched ? 4 : int(i % 4);
        p.squad = QString(QChar(char16_t(u'A' + sq)));
        p.order = ++inSquad[sq];
        p.gym = club.id;
        p.team1 = club.code;
        p.team2 = r.num % 2 ? "A" : "B";
        if (r.num % 3 == 0)
            p.team3 = "X";
        p.birthday = QDate(2010 + int(i % 5), int(i % 12) + 1, 15);
        p.scratched = r.scratched;
        if (r.scores)
            add("Gymnasts", handGymnast(meetId, p, *r.scores));
        else
            add("Gymnasts", gymnast(meetId, p, randomScores(meetId, p)));
    }
}

void ResultsBuilder::buildNcaaMeet()
{
    constexpr int meetId = kNcaaMeetId;
    meet({meetId, "NCAA Tri-Meet", "Corvallis", QDate(2026, 1, 23), false, 4, kNcaaTriEventId, 2, true, "NCAA"});
    session(meetId, "1", "Tri-meet", rotation(kNcaaTriEventId, "Tri-meet - three teams", {"1234", "2341", "3412"}, 0));
    struct College
    {
        QString official, shortName, code;
    };
    const std::vector<College> colleges = {{"Lakeview State University", "Lakeview St", "LVS"},
                                           {"Summit Ridge College", "Summit Ridge", "SRC"},
                                           {"Ironwood University", "Ironwood", "IWU"}};
    for (size_t t = 0; t < colleges.size(); ++t) {
        const College &college = colleges[t];
        const int gymId = gym(college.official, college.shortName);
        attend(meetId, gymId, college.shortName, 0);
        for (int k = 0; k < 8; ++k) {
            Person p;
            p.num = 800 + int(t) * 10 + k + 1; // 801-808, 811-818, 821-828
            p.first = first(int(t) * 8 + k + 2);
            p.last = last(int(t) * 8 + k + 11);
            p.level = "NC";
            p.session = "1";
            p.squad = QString(QChar(char16_t(u'A' + t)));
            p.order = k + 1;
            p.gym = gymId;
            p.team1 = college.code;
            p.birthday = QDate(2004 + k % 4, 3 + k, 9);
            p.citizen = k != 7; // one foreign student per team
            if (!p.citizen)
                p.country = "NZL";
            const ScoringRules r = rules(meetId, p.level);
            std::array<std::optional<ApparatusScore>, 7> scores{};
            std::array<int, 7> order{};
            std::array<bool, 7> flag{};
            for (int n = 1; n <= kWomenEvents; ++n) {
                // The two all-arounders and four more count; one exhibition;
                // one sits out.
                const int exhibition = 2 + n % 6, out = 2 + (n + 1) % 6;
                if (k == out)
                    continue;
                flag[size_t(n)] = k != exhibition;
                order[size_t(n)] = k == exhibition ? 7 : (k < exhibition ? k + 1 : k);
                scores[size_t(n)] = scoreApparatus(r, m_seed, meetId, p.num, p.level, n);
                if (t == 0 && n == 4 && k == exhibition)
                    scores[size_t(n)] = score(r, n, Routine{10.0, 0.0, 0.0}, std::nullopt);
            }
            QVariantMap v = gymnast(meetId, p, scores, order);
            v.insert("AAFlag", k < 2);
            for (int n = 1; n <= kWomenEvents; ++n)
                v.insert(QStringLiteral("E%1Flag").arg(n), flag[size_t(n)]);
            add("Gymnasts", v);
        }
    }
}

void ResultsBuilder::buildSoMeet()
{
    constexpr int meetId = kSoMeetId;
    meet({meetId, "Special Division Games", "Bend", QDate(2026, 8, 1), false, 2, kSoGamesEventId, 0, false, "SO"});
    const int rot = rotation(kSoGamesEventId, "SO - two squads", {"1234", "3412"}, 0);
    session(meetId, "1", "Gold", rot);
    session(meetId, "S'2", "Gold 'B'", rot);
    const int bright = gym("Brightside Athletics", "Brightside");
    const int meadow = gym("Meadowlark Gymnastics", "Meadowlark");
    attend(meetId, bright, "Brightside", 0);
    attend(meetId, meadow, "Meadowlark", 0);
    const QStringList divisions = {"Div 1", "Div 2", "Div 'B'"};
    for (int i = 0; i < 12; ++i) {
        Person p;
        p.num = 1101 + i;
        p.first = first(i + 9);
        p.last = last(i + 17);
        p.level = i < 6 ? "GLD" : "G'B";
        p.session = i < 6 ? "1" : "S'2";
        p.squad = QString(QChar(char16_t(u'A' + i % 2)));
        p.order = i / 2 + 1;
        p.gym = i % 2 ? meadow : bright;
        p.team1 = i % 2 ? "MLG" : "BSA";
        p.birthday = QDate(1995 + i, 6, 1);
        QVariantMap v = gymnast(meetId, p, randomScores(meetId, p));
        for (int n = 1; n <= kWomenEvents; ++n)
            v.insert(QStringLiteral("E%1Status").arg(n), divisions[(i + n) % 3]);
        v.insert("E7Status", divisions[i % 3]);
        add("Gymnasts", v);
    }
}

void ResultsBuilder::buildSeries()
{
    const int club = gym("Willowbank Gymnastics", "Willowbank");
    const int river = gym("Rivermouth Gym Club", "Rivermouth");
    std::map<int, std::array<std::optional<ApparatusScore>, 7>> round1;
    for (int k = 0; k < kSeriesRounds; ++k) {
        const int meetId = kSeriesFirstMeetId + k;
        meet({meetId, QStringLiteral("Autumn Series Round %1").arg(k + 1), "Medford", QDate(2026, 9, 5).addDays(7 * k),
              false, 4, kWomenDEEventId, 1, false, "USG"});
        session(meetId, "1", QStringLiteral("Round %1").arg(k + 1), m_d1RotationId);
        attend(meetId, club, "Willowbank", 0);
        attend(meetId, river, "Rivermouth", -0.1);
        for (int num = 1; num <= 12; ++num) {
            if (num == 12 && k == 3)
                continue; // not entered in the last round
            Person p;
            p.num = num;
            p.first = first(num + 13);
            p.last = last(num + 3);
            p.level = num >= 11 ? "10" : "9";
            p.session = "1";
            p.squad = QString(QChar(char16_t(u'A' + (num - 1) % 4)));
            p.order = (num - 1) / 4 + 1;
            p.gym = num % 2 ? club : river;
            p.team1 = num % 2 ? "WBG" : "RMG";
            p.birthday = QDate(2011, num, 10);
            p.scratched = num == 11 && k == 0;
            auto scores = randomScores(meetId, p);
            if (num == 2) {
                Person one = p;
                one.num = 1;
                scores = randomScores(meetId, one);
            }
            if (k == 0 && (num == 3 || num == 4))
                round1[num] = scores;
            if (k == 1 && (num == 3 || num == 4))
                scores = round1[num == 3 ? 4 : 3];
            if (p.scratched)
                scores = {};
            add("Gymnasts", gymnast(meetId, p, scores));
        }
    }
}

void ResultsBuilder::buildLarge(int gymnasts)
{
    constexpr int perSession = 48;
    const int clubCount = std::clamp(gymnasts / 25, 4, 99);
    std::vector<int> clubs;
    for (int i = 1; i <= clubCount; ++i)
        clubs.push_back(gym(QStringLiteral("Metro Club %1 Gymnastics").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("Metro %1").arg(i, 2, 10, QLatin1Char('0'))));
    // One random source for the whole build; each competitor keeps a skill
    // from day to day.
    Rng rng({m_seed, quint32(gymnasts), 0x3E7u});
    std::vector<double> skill;
    for (int i = 0; i < gymnasts; ++i)
        skill.push_back(rng.uniform());
    for (int k = 0; k < kLargeDays; ++k) {
        const int meetId = kLargeFirstMeetId + k;
        meet({meetId, QStringLiteral("Metro Championships Day %1").arg(k + 1), "Portland",
              QDate(2026, 10, 2).addDays(k), false, 4, kWomenDEEventId, 1, false, "USG"});
        for (int s = 0; s * perSession < gymnasts; ++s)
            session(meetId, QString::number(s + 1), QStringLiteral("Flight %1").arg(s + 1), m_d1RotationId);
        for (int i = 0; i < clubCount; ++i)
            attend(meetId, clubs[size_t(i)], QStringLiteral("Metro %1").arg(i + 1, 2, 10, QLatin1Char('0')),
                   i % 5 == 0 ? -0.1 : 0.0);
        for (int num = 1; num <= gymnasts; ++num) {
            const int i = num - 1;
            const int inSession = i % perSession;
            Person p;
            p.num = num;
            p.first = first(i);
            p.last = last(i / 3);
            p.level = (i / 7) % 3 == 2 ? "10" : "9";
            p.session = QString::number(i / perSession + 1);
            p.squad = QString(QChar(char16_t(u'A' + inSession % 4)));
            p.order = inSession / 4 + 1;
            const int club = i % clubCount;
            p.gym = clubs[size_t(club)];
            p.team1 = QStringLiteral("M%1").arg(club + 1, 2, 10, QLatin1Char('0'));
            p.team2 = num % 2 ? "A" : "B";
            p.birthday = QDate(2008 + i % 8, i % 12 + 1, i % 28 + 1);
            const ScoringRules r = rules(meetId, p.level);
            std::array<std::optional<ApparatusScore>, 7> scores{};
            for (int n = 1; n <= kWomenEvents; ++n)
                scores[size_t(n)] = scoreApparatusFrom(r, rng, skill[size_t(i)], p.level, n);
            add("Gymnasts", gymnast(meetId, p, scores));
        }
    }
}

void addSharedGroups(ResultsBuilder &b)
{
    b.eventGroup(kWomenDEEventId, "Women D+E", "Level", 1);
    b.level(kWomenDEEventId, "9", "09", "B");
    b.level(kWomenDEEventId, "10", "10", "A");
    b.eventGroup(kClubTeamsEventId, "Club Teams", "Level", 0);
    b.level(kClubTeamsEventId, "7", "07", "A");
    b.level(kClubTeamsEventId, "8", "08", "A");
    b.eventGroup(kNcaaTriEventId, "NCAA Tri", "Div", 0);
    b.level(kNcaaTriEventId, "NC", "1", "A");
    b.eventGroup(kSoGamesEventId, "SO Games", "Level", 0);
    b.level(kSoGamesEventId, "GLD", "1", "A");
    b.level(kSoGamesEventId, "G'B", "2", "A");
    b.m_d1RotationId = b.rotation(kWomenDEEventId, "D+E - four squads", fourSquads(), 0);
}

} // namespace

AddedCounts addResultsMeets(TableRows &rows, quint32 seed)
{
    ResultsBuilder b(rows, seed);
    addSharedGroups(b);
    b.buildTieMeet();
    b.buildClubMeet();
    b.buildNcaaMeet();
    b.buildSoMeet();
    b.buildSeries();
    return b.counts;
}

AddedCounts addLargeMeets(TableRows &rows, quint32 seed, int gymnasts)
{
    ResultsBuilder b(rows, seed);
    // The groups and rotation come with the results meets; find them again.
    for (const QVariantMap &r : rows["Rotations"])
        if (r.value("EventID").toInt() == kWomenDEEventId && r.value("NumSquads").toInt() == 4)
            b.m_d1RotationId = r.value("RotationID").toInt();
    for (const QVariantMap &l : rows["Levels"])
        if (l.value("EventID").toInt() == kWomenDEEventId)
            b.m_taMethod[{kWomenDEEventId, l.value("Level").toString()}] = l.value("TAMethod").toString();
    b.m_twoScore[kWomenDEEventId] = 1;
    b.buildLarge(gymnasts);
    return b.counts;
}

} // namespace sv::meetsim::detail
