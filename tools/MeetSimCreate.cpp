/*
 * Builds a complete demo meet database from fixed definition tables and a seeded random generator.
 * Builder::build first creates every row in memory, keyed by table name: event groups, levels and
 * rotations, then meets, then each session with its judges, competitors and scores, and last the
 * results and large meets. Only then does fillMeetDatabase recreate the schema and let
 * Builder::write insert the rows in one transaction. Nearly all random choices come from one
 * shared generator, so an added, removed or reordered draw changes the rows made after it. The
 * definition tables refer to each other by id.
 */
#include "tools/MeetSim.h"
#include "tools/MeetSimModel.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/MeetDatabase.h"
#include "db/Schema.h"

#include <QDate>
#include <QSet>

#include <charconv>
#include <map>
#include <set>

namespace sv::meetsim {

using namespace detail;
using sv::db::Connection;

namespace {

// Invented names; any likeness to a real person is chance.
const std::vector<QString> kWomenFirst = {"Ava",     "Maren", "Lila",  "Sofia",  "Nora",  "Elise",  "Camila", "Hana",
                                          "Ingrid",  "Talia", "Yuna",  "Freya",  "Amara", "Selin",  "Zoe",    "Clara",
                                          "Mila",    "Junie", "Keira", "Liv",    "Noemi", "Paloma", "Rhea",   "Saskia",
                                          "Tova",    "Vera",  "Wren",  "Ximena", "Yara",  "Zara",   "Anouk",  "Brielle",
                                          "Celeste", "Dalia", "Esme",  "Fiona",  "Greta", "Iris",   "Jada",   "Kaia"};
const std::vector<QString> kMenFirst = {
    "Aksel", "Bruno",  "Caspian", "Dario",   "Emil",  "Finn",  "Gabriel", "Hugo",   "Ivo",    "Jonas",
    "Kenji", "Leon",   "Matteo",  "Nikolai", "Oskar", "Pavel", "Quentin", "Rafael", "Soren",  "Tobias",
    "Umar",  "Viktor", "Wes",     "Yannick", "Zane",  "Anton", "Basil",   "Cyrus",  "Dmitri", "Elias"};
const std::vector<QString> kLast = {
    "Ashgrove",  "Brennick",      "Calderwood", "Dunmore",   "Everly",    "Falkner",   "Greythorn",   "Hartwell",
    "Illsworth", "Jessop",        "Kestrell",   "Larkspur",  "Merriden",  "Northcott", "Oakbury",     "Pellham",
    "Quillon",   "Ravensford",    "Sallow",     "Thornbury", "Underhill", "Varenko",   "Whitlock",    "Yarrow",
    "Zellner",   "Abernath",      "Bellcourt",  "Corvane",   "Daventry",  "Elmsworth", "Farrowby",    "Halloran",
    "Ivanek",    "Jarrowe",       "Kovalenko",  "Lindqvar",  "Moravec",   "Nakashiro", "Okonma",      "Petrakis",
    "Quaresma",  "Rosander",      "Sandovel",   "Takemura",  "Uriarte",   "Vasquell",  "Westergaard", "Yilmazer",
    "Zorrilla",  "Montclair-Ruiz"};

// The order matters: competitors in the men's group are drawn from a range that stops two entries
// short of the end, so AUS and USA never come up for them.
const QStringList kCountries = {"CAN", "GBR", "FRA", "GER", "JPN", "BRA", "ITA", "NED", "AUS", "USA"};
// Needs at least as many entries as the largest panel has duties, which is six, because each judge
// of an international panel takes a different entry of the shuffled list.
const QStringList kJudgeCountries = {"CAN", "GBR", "FRA", "GER", "JPN", "BRA", "ITA", "NED",
                                     "AUS", "USA", "ESP", "ROU", "SUI", "KOR", "NOR", "MEX"};

// The code is the gym's identity: gymFor gives definitions with the same code one Gyms row. It is
// also written to the competitor as Team1.
struct GymDef
{
    QString official;
    QString shortName;
    QString code;
};

// Development meets draw only from the first eight entries, club meets from the whole list. The
// first two letters of each code differ, which keeps the Team2 names of different clubs apart.
const std::vector<GymDef> kClubs = {
    {"Cedar Valley Gymnastics", "Cedar Valley", "CVG"},   {"Harborview Gym Club", "Harborview", "HVG"},
    {"Northfield Tumbling Academy", "Northfield", "NTA"}, {"Silver Pine Gymnastics", "Silver Pine", "SPG"},
    {"Redwater Flyers Gymnastics", "Redwater", "RWF"},    {"Lakeshore Elite Gymnastics", "Lakeshore", "LSE"},
    {"Granite Peak Gymnastics", "Granite Peak", "GPG"},   {"Maple Crest Acrobatics", "Maple Crest", "MCA"},
    {"Blue Heron Gymnastics", "Blue Heron", "BHG"},       {"Kestrel Gymnastics Club", "Kestrel", "KGC"},
    {"Tidewater Athletics", "Tidewater", "TWA"},          {"Oakhurst Gymnastics Centre", "Oakhurst", "OGC"}};
// Indexed by squad number, so a college session may not have more squads than there are entries
// here.
const std::vector<GymDef> kColleges = {{"Northern Plains University", "N. Plains", "NPU"},
                                       {"Coastal Bay State University", "Coastal Bay", "CBS"},
                                       {"Pinecrest College", "Pinecrest", "PCC"},
                                       {"Riverton University", "Riverton", "RVU"}};

// Decides the panel's duties, the age range, where gyms and countries come from, and whether
// lineups are made.
enum class Kind { International, Club, College, Development };

// men picks the list of six apparatus over the list of four, and with it the number of apparatus.
// An empty highScoreLimit reaches the scoring rules as 0.
struct GroupDef
{
    int id;
    QString name;
    QString levelName;
    bool men;
    int twoScore;
    std::optional<double> highScoreLimit;
};

// sort is text, so the numbered levels are padded to two digits: "04" comes before "10", where a
// plain "4" would come after it.
struct LevelDef
{
    int eventId;
    QString level;
    QString sort;
    QString taMethod;
    bool dbonus;
    bool jnbonus;
};

// The entries of kMeets are filled by position, so a field added or moved here has to move there
// too, above all among the four neighbouring flags. firstNum is the number of the meet's first
// competitor; later sessions count on from where the one before stopped.
struct MeetDef
{
    int id;
    Kind kind;
    QString name, facility, address1, city, state, zip, phone, director;
    QDate start, end;
    bool useAgeDiv;
    int numJudges;
    int defEventId;
    int scoreMethod;
    bool intl, ncaa, dbonus, jnbonus;
    QString sanction;
    int firstNum;
};

// Each squad has one string with one digit per rotation: the apparatus number it goes to, or 0 for
// a bye.
struct RotationDef
{
    int id;
    int eventId;
    QString name;
    QStringList squads;
    int byes;
};

// The session has squads times perSquad competitors, and levels are shared out over them in order.
// The rotation has to belong to the same event group, because its digits are read as that group's
// apparatus numbers.
struct SessionDef
{
    int meetId;
    QString code;
    QString desc;
    int eventId;
    int rotationId;
    int perSquad;
    QStringList levels;
    int postedRotations; // rotations already competed; -1 for all
};

const std::vector<GroupDef> kGroups = {
    {1, "Women FIG", "Cat.", false, 0, std::nullopt}, {2, "Men FIG", "Cat.", true, 0, std::nullopt},
    {3, "Women Club", "Level", false, 1, 10.0},       {4, "Men Dev", "Level", true, 0, std::nullopt},
    {5, "NCAA Women", "Div", false, 0, 10.0},
};

// For 4 apparatus and 5 rotations the result is "12340", "23401", "34012" and "40123", so no two
// squads meet on one apparatus. That holds only when rotations is not smaller than apparatus.
// Stations must also stay single digits, since buildSession reads the string one character at a
// time.
QStringList olympicOrder(int apparatus, int rotations)
{
    // Squad i starts on apparatus i and moves on one each rotation; with more
    // rotations than apparatus the extra stations are byes ("0").
    QStringList squads;
    for (int i = 0; i < apparatus; ++i) {
        QString s;
        for (int r = 0; r < rotations; ++r) {
            const int station = (i + r) % rotations;
            s += station < apparatus ? QString::number(station + 1) : QStringLiteral("0");
        }
        squads << s;
    }
    return squads;
}

// The last number of each entry is the count of byes and has to equal rotations minus apparatus,
// as in olympicOrder(4, 6) with 2.
const std::vector<RotationDef> &rotationDefs()
{
    static const std::vector<RotationDef> defs = {
        {1, 1, "Women - four squads", olympicOrder(4, 4), 0},
        {2, 2, "Men - Olympic order", olympicOrder(6, 6), 0},
        {3, 3, "Club - four squads", olympicOrder(4, 4), 0},
        {4, 3, "Club - four squads with a bye", olympicOrder(4, 5), 1},
        {5, 5, "Quad meet - two byes", olympicOrder(4, 6), 2},
        {6, 4, "Development - Olympic order", olympicOrder(6, 6), 0},
    };
    return defs;
}

// The ids 2 and 4 are also written out in Builder::build, for the age groups, the age dates and
// the team deduction, so changing them here means changing them there. The first entry becomes
// LastMeet in the Host row.
const std::vector<MeetDef> kMeets = {
    {1,
     Kind::International,
     "Harbor Lights International Open",
     "Bayfront Arena",
     "400 Quay Street",
     "Port Averly",
     "WA",
     "98801",
     "555-0142",
     "Marit Solvang-Hale",
     QDate(2026, 3, 13),
     QDate(2026, 3, 15),
     false,
     4,
     1,
     1,
     true,
     false,
     false,
     false,
     "IGA",
     101},
    {2,
     Kind::Club,
     "Riverbend Spring Classic",
     "Riverbend Fieldhouse",
     "12 Mill Road",
     "Riverbend",
     "OH",
     "43001",
     "555-0178",
     "Dana Whitcombe",
     QDate(2026, 4, 17),
     QDate(2026, 4, 19),
     true,
     2,
     3,
     0,
     false,
     false,
     false,
     false,
     "SO",
     201},
    {3,
     Kind::College,
     "Collegiate Quad Challenge",
     "Northern Plains Coliseum",
     "1 Campus Drive",
     "Granger Falls",
     "NE",
     "68801",
     "555-0110",
     "Lorne Abernath",
     QDate(2026, 2, 6),
     QDate(2026, 2, 6),
     false,
     4,
     5,
     2,
     false,
     true,
     false,
     false,
     "NCAA",
     1},
    {4,
     Kind::Development,
     "Northfield Development Cup",
     "Northfield Sports Hall",
     "88 Elm Avenue",
     "Northfield",
     "MN",
     "55057",
     "555-0193",
     "Petra Lindqvar",
     QDate(2026, 5, 9),
     QDate(2026, 5, 10),
     true,
     3,
     4,
     1,
     false,
     false,
     true,
     true,
     "DEV",
     501},
};

// Sessions are built in this order, which fixes the competitor numbers and the random draws. Meet
// 1 starts at 101 and its first session has 4 x 7 = 28 competitors, so the second one starts at
// 129. A last value of 2 leaves a session half done, and 0 leaves it not yet started.
const std::vector<SessionDef> kSessions = {
    {1, "1", "Women Subdivision 1", 1, 1, 7, {"SR"}, -1},
    {1, "2", "Women Subdivision 2", 1, 1, 6, {"SR", "JR"}, 2},
    {1, "3", "Men Subdivision 1", 2, 2, 6, {"SR", "JR"}, 0},
    {2, "1A", "Levels 4-5", 3, 3, 10, {"4", "5"}, -1},
    {2, "1B", "Levels 6-7", 3, 3, 10, {"6", "7"}, -1},
    {2, "2A", "Levels 8-9", 3, 3, 10, {"8", "9"}, 2},
    {2, "S10", "Level 10 and Open", 3, 4, 10, {"10", "OPN"}, 0},
    {3, "1", "Quad Meet", 5, 5, 8, {"NC"}, -1},
    {4, "D1", "Levels 5-7", 4, 6, 5, {"5", "6", "7"}, -1},
    {4, "D2", "Levels 8-10", 4, 6, 5, {"8", "9", "10"}, 0},
};

// Club levels 4 to 6 use method "B" and the higher ones "A". Each development level has exactly
// one of the two bonuses: 5 to 7 have jnbonus, 8 to 10 have dbonus. "OPN" gets "11" so that it
// sorts after level 10.
std::vector<LevelDef> levelDefs()
{
    std::vector<LevelDef> v = {
        {1, "SR", "1", "A", false, false}, {1, "JR", "2", "A", false, false}, {2, "SR", "1", "A", false, false},
        {2, "JR", "2", "A", false, false}, {5, "NC", "1", "A", false, false},
    };
    for (int l = 4; l <= 10; ++l)
        v.push_back({3, QString::number(l), QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0')), l <= 6 ? "B" : "A",
                     false, false});
    v.push_back({3, "OPN", "11", "A", false, false});
    for (int l = 5; l <= 10; ++l)
        v.push_back({4, QString::number(l), QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0')), "A", l >= 8, l <= 7});
    return v;
}

// The place in the list is the apparatus number minus one. apparatusShorts and apparatusIcons have
// to keep the same order and length, because build() walks all three with one index. The size of
// this list is also used as the number of apparatus.
QStringList apparatusNames(bool men)
{
    return men ? QStringList{"Floor", "Pommel", "Rings", "Vault", "PBars", "HBar"}
               : QStringList{"Vault", "Bars", "Beam", "Floor"};
}

QStringList apparatusShorts(bool men)
{
    return men ? QStringList{"FX", "PH", "SR", "VT", "PB", "HB"} : QStringList{"VT", "UB", "BB", "FX"};
}

std::vector<Apparatus> apparatusIcons(bool men)
{
    using A = Apparatus;
    return men ? std::vector<A>{A::Floor, A::PommelHorse, A::Rings, A::Vault, A::ParallelBars, A::HighBar}
               : std::vector<A>{A::Vault, A::UnevenBars, A::Beam, A::Floor};
}

// Levels that are not numbers, such as "OPN", give the value the caller passes as otherwise.
int levelNumber(const QString &level, int otherwise)
{
    bool ok = false;
    const int n = level.toInt(&ok);
    return ok ? n : otherwise;
}

// Bonus parameters of a development level: higher levels need more difficulty.
BonusTable developmentBonus(const QString &level)
{
    // For level 8 the base is 2.0 + 0.4 x 3 = 3.2, or 3.7 on apparatus 4, and the maximum is 2.0
    // above that. The four r steps are 2.7, 3.2, 3.7 and 4.2, worth 0.1 to 0.4. Index 0 of the
    // arrays is not filled, so that indexes match apparatus and step numbers.
    const int l = levelNumber(level, 5);
    BonusTable b;
    b.hasD = true;
    b.hasJN = true;
    for (int n = 1; n <= 6; ++n) {
        const double base = sv::roundTo(2.0 + 0.4 * (l - 5) + (n == 4 ? 0.5 : 0.0), 1);
        b.base[size_t(n)] = base;
        b.factor[size_t(n)] = 8.0;
        b.curve[size_t(n)] = 0.85;
        b.min[size_t(n)] = base;
        b.max[size_t(n)] = base + 2.0;
        for (int m = 1; m <= 4; ++m) {
            b.r[size_t(n)][size_t(m)] = sv::roundTo(1.5 + 0.4 * (l - 5) + 0.5 * (m - 1), 1);
            b.d[size_t(n)][size_t(m)] = 0.1 * m;
        }
    }
    const double er[] = {8.0, 8.4, 8.8, 9.2};
    for (int m = 1; m <= 4; ++m) {
        b.er[size_t(m)] = er[m - 1];
        b.e[size_t(m)] = 0.1 * m;
    }
    return b;
}

// Collects the whole database in memory. build() has to run once before write(), and summary is
// complete only after build().
class Builder
{
public:
    Builder(quint32 seed, int largeGymnasts)
        : m_seed(seed)
        , m_rng({seed, 0xC0FFEEu})
        , m_largeGymnasts(largeGymnasts)
    {}

    void build();
    void write(Connection &c);

    CreateSummary summary;

private:
    // cols becomes the Gymnasts row, while comp is what the turn order and the scoring work from.
    // Both describe one competitor, so a change of running order in comp still has to be copied to
    // cols.
    struct Entry
    {
        QVariantMap cols;
        Competitor comp;
    };

    void add(const QString &table, QVariantMap row) { m_rows[table].push_back(std::move(row)); }
    int gymFor(const GymDef &def);
    QString phonetic(const QString &last);
    QDate birthday(Kind kind, const QString &level);
    void buildSession(const SessionDef &s);
    void buildPanels(const MeetDef &m, const SessionDef &s, const GroupDef &g);
    ScoringRules rulesFor(const MeetDef &m, const GroupDef &g, const QString &level) const;

    quint32 m_seed;
    Rng m_rng;
    int m_largeGymnasts = 0;
    // Table name to rows, in the order they were added. Names must be spelled as in the schema,
    // since write() looks them up by the schema's table and column names.
    TableRows m_rows;
    std::map<QString, int> m_gymIds;                                // by code
    std::map<int, std::set<int>> m_meetGyms;                        // meet -> gyms entered
    std::map<std::tuple<int, int, int>, std::vector<int>> m_panels; // (meet, group, apparatus) -> judges
    // The next free competitor number of each meet, carried from session to session.
    std::map<int, int> m_nextNum;
    // By event group and level. build() fills it before the first session, because rulesFor looks
    // up each competitor's level here.
    std::map<std::pair<int, QString>, LevelDef> m_levels;
    int m_nextJudge = 1;
};

// Throws for an unknown id, so a wrong reference between the definition tables stops the build
// before the database is touched. The two lookups below work the same way.
const MeetDef &meetDef(int id)
{
    for (const MeetDef &m : kMeets)
        if (m.id == id)
            return m;
    throw std::logic_error("unknown meet");
}

const GroupDef &groupDef(int id)
{
    for (const GroupDef &g : kGroups)
        if (g.id == id)
            return g;
    throw std::logic_error("unknown event group");
}

const RotationDef &rotationDef(int id)
{
    for (const RotationDef &r : rotationDefs())
        if (r.id == id)
            return r;
    throw std::logic_error("unknown rotation");
}

int Builder::gymFor(const GymDef &def)
{
    auto it = m_gymIds.find(def.code);
    if (it != m_gymIds.end())
        return it->second;
    // Ids run from 1 in order of first use. The size is read before the assignment below, which
    // makes the map grow.
    const int id = int(m_gymIds.size()) + 1;
    m_gymIds[def.code] = id;
    add("Gyms", {{"GymID", id}, {"Official Name", def.official}, {"Short Name", def.shortName}});
    return id;
}

// The first half is in capitals and takes the middle letter of an odd length: "Sallow" gives
// "SAL-low" and "Dunmore" gives "DUNM-ore".
QString Builder::phonetic(const QString &last)
{
    const qsizetype cut = (last.size() + 1) / 2;
    return last.left(cut).toUpper() + QLatin1Char('-') + last.mid(cut).toLower();
}

// The age is the one reached during 2026, since only the birth year is derived from it. Days stop
// at 28 so that every month gives a valid date. Open-level ages of 15 to 20 mean birth years 2011
// to 2006, which fall on both sides of the 2007/2008 split between that level's age groups.
QDate Builder::birthday(Kind kind, const QString &level)
{
    int age = 0;
    switch (kind) {
    case Kind::International:
        age = level == QLatin1String("JR") ? m_rng.range(13, 15) : m_rng.range(16, 25);
        break;
    case Kind::College:
        age = m_rng.range(18, 22);
        break;
    case Kind::Club:
        age = level == QLatin1String("OPN") ? m_rng.range(15, 20) : 6 + levelNumber(level, 10) + m_rng.range(-1, 3);
        break;
    case Kind::Development:
        age = 4 + levelNumber(level, 5) + m_rng.range(0, 3);
        break;
    }
    return QDate(2026 - age, m_rng.range(1, 12), m_rng.range(1, 28));
}

// Gathers the rules from the same definitions that become the Meets, Events and Levels rows, so
// the posted scores agree with what a reader of the database finds. averageAll is written out and
// has to match the Host row made in build(). A level without a definition keeps the defaults of
// ScoringRules.
ScoringRules Builder::rulesFor(const MeetDef &m, const GroupDef &g, const QString &level) const
{
    ScoringRules r;
    r.scoreMethod = m.scoreMethod;
    r.numJudges = m.numJudges;
    r.averageAll = false; // the Host row's AverageAll
    r.meetDBonus = m.dbonus;
    r.meetJNBonus = m.jnbonus;
    r.twoScore = g.twoScore;
    r.highScoreLimit = g.highScoreLimit.value_or(0);
    const auto it = m_levels.find({g.id, level});
    if (it != m_levels.end()) {
        r.taMethod = it->second.taMethod;
        r.levelDBonus = it->second.dbonus;
        r.levelJNBonus = it->second.jnbonus;
    }
    // Group 4 is the development group, the only one that gets bonus tables.
    if (g.id == 4)
        r.bonus = developmentBonus(level);
    return r;
}

void Builder::buildPanels(const MeetDef &m, const SessionDef &s, const GroupDef &g)
{
    QStringList duties;
    switch (m.kind) {
    case Kind::International:
        duties = {"D1", "D2", "E1", "E2", "E3", "E4"};
        break;
    case Kind::Club:
        duties = {"J1", "J2"};
        break;
    case Kind::College:
        duties = {"J1", "J2", "J3", "J4"};
        break;
    case Kind::Development:
        duties = {"D1", "E1", "E2", "E3"};
        break;
    }
    const int numEvents = int(apparatusNames(g.men).size());
    for (int n = 1; n <= numEvents; ++n) {
        // A panel is drawn once per meet, event group and apparatus, and later sessions reuse it.
        // In meet 1 the women's panels take judges 1 to 24 for both subdivisions, and the men's
        // panels go on from 25. The JudgePanels rows are still written for every session.
        std::vector<int> &panel = m_panels[{m.id, g.id, n}];
        if (panel.empty()) {
            std::vector<QString> pool(kJudgeCountries.begin(), kJudgeCountries.end());
            // The shuffle also runs for meets whose judges are all from the USA, so it uses up
            // random draws there too.
            m_rng.shuffle(pool); // a panel of different nations
            for (int j = 0; j < duties.size(); ++j) {
                const int id = m_nextJudge++;
                panel.push_back(id);
                add("Judges", {{"JudgeID", id}, {"Country", m.intl ? pool[size_t(j)] : QStringLiteral("USA")}});
            }
        }
        for (int j = 0; j < duties.size(); ++j)
            add("JudgePanels", {{"MeetID", m.id},
                                {"Session", s.code},
                                {"EventNum", n},
                                {"JudgeID", panel[size_t(j)]},
                                {"Duty", duties[j]}});
    }
}

// Makes one session in steps that depend on each other: competitors and their running order, then
// college lineups that replace that order, then the order columns, the scores of rotations already
// competed and finally the all-around. The Gymnasts rows are added last, when nothing changes them
// any more.
void Builder::buildSession(const SessionDef &s)
{
    const MeetDef &m = meetDef(s.meetId);
    const GroupDef &g = groupDef(s.eventId);
    const RotationDef &rot = rotationDef(s.rotationId);
    const int numEvents = int(apparatusNames(g.men).size());
    const int squads = int(rot.squads.size());
    const int total = squads * s.perSquad;

    add("Sessions",
        {{"MeetID", m.id}, {"Session", s.code}, {"Desc", s.desc}, {"EventID", g.id}, {"RotationID", rot.id}});
    buildPanels(m, s, g);

    // Starts at firstNum for the meet's first session; for later ones try_emplace leaves the
    // stored number alone. The reference makes the increment below carry over to the next session.
    int &nextNum = m_nextNum.try_emplace(m.id, m.firstNum).first->second;
    std::vector<Entry> entries;
    for (int sq = 0; sq < squads; ++sq) {
        // College teams are squads; each takes one of the colleges.
        const GymDef *team = m.kind == Kind::College ? &kColleges[size_t(sq)] : nullptr;
        const QString squadText = rot.squads[sq];
        for (int k = 0; k < s.perSquad; ++k) {
            Entry e;
            Competitor &c = e.comp;
            c.num = nextNum++;
            // Shares the levels out evenly by position. With 24 competitors and two levels,
            // positions 0 to 11 get the first and 12 to 23 the second, so squads A and B are SR
            // and squads C and D are JR.
            c.level = s.levels[(sq * s.perSquad + k) * s.levels.size() / total];
            c.firstName = m_rng.pick(g.men ? kMenFirst : kWomenFirst);
            c.lastName = m_rng.pick(kLast);
            c.squad = QString(QChar(char16_t(u'A' + sq)));
            c.order = k + 1;
            // The kind is tested first, so the generator is asked only in club meets. Swapping the
            // two sides would shift all later draws of the other meets.
            c.scratched = m.kind == Kind::Club && m_rng.chance(0.02);

            QString country = QStringLiteral("USA");
            GymDef gym;
            bool citizen = true;
            switch (m.kind) {
            case Kind::International:
                country = kCountries[m_rng.range(0, int(kCountries.size()) - (g.men ? 3 : 1))];
                // The country serves as the gym code, so all competitors of a nation share one
                // Gyms row.
                gym = {QStringLiteral("Team %1 Training Centre").arg(country), QStringLiteral("Team %1").arg(country),
                       country};
                citizen = country == QLatin1String("USA");
                break;
            case Kind::College:
                gym = *team;
                citizen = m_rng.chance(0.9);
                break;
            case Kind::Club:
                gym = m_rng.pick(kClubs);
                citizen = m_rng.chance(0.97);
                break;
            case Kind::Development:
                gym = kClubs[size_t(m_rng.range(0, 7))];
                citizen = m_rng.chance(0.95);
                break;
            }
            const int gymId = gymFor(gym);
            m_meetGyms[m.id].insert(gymId);

            // Each squad's running order turns by one place per rotation, so
            // a different competitor leads off on every apparatus.
            for (int r = 0; r < squadText.size(); ++r) {
                // A bye reads as 0 and fails the range test, so nothing is entered for that
                // rotation.  In a squad of seven the last competitor (k = 6) goes seventh in the
                // first rotation and, as (6 + 1) % 7 + 1 = 1, leads off in the second.
                const int n = squadText[r].digitValue();
                if (n >= 1 && n <= numEvents)
                    c.eventOrder[size_t(n)] = (k + r) % s.perSquad + 1;
            }

            QVariantMap &v = e.cols;
            v = {{"MeetID", m.id},           {"Num", c.num},     {"First_Name", c.firstName},
                 {"Last_Name", c.lastName},  {"Level", c.level}, {"Birthday", birthday(m.kind, c.level)},
                 {"Session", s.code},        {"Gym", gymId},     {"Team1", gym.code},
                 {"Scratched", c.scratched}, {"Events", g.id},   {"USCitizen", citizen},
                 {"Squad", c.squad},         {"Order", c.order}, {"Country", country},
                 {"AAFlag", false}};
            if (m_rng.chance(0.25))
                v.insert("Phonetic", phonetic(c.lastName));
            // "OPN" counts as 11 here and so gets a second team like levels 8 to 10. The last
            // digit keeps the name at three characters: a level 8 competitor of CVG is in "CV8",
            // while level 10 and "OPN" share "CV0".
            if (m.kind == Kind::Club && levelNumber(c.level, 11) >= 8)
                v.insert("Team2", QStringLiteral("%1%2").arg(gym.code.left(2)).arg(levelNumber(c.level, 0) % 10));
            // All six flags are written for every group, also where there are only four apparatus.
            for (int n = 1; n <= 6; ++n)
                v.insert(QStringLiteral("E%1Flag").arg(n), false);
            entries.push_back(std::move(e));
        }
    }

    if (m.kind == Kind::College) {
        // Lineups: six of the eight count on each apparatus (two of them all
        // around), one more goes as an exhibition, the last sits it out.
        for (int sq = 0; sq < squads; ++sq) {
            // These point into entries, so entries must not grow while the lineups are made.
            std::vector<Entry *> team;
            for (int k = 0; k < s.perSquad; ++k)
                team.push_back(&entries[size_t(sq * s.perSquad + k)]);
            team[0]->cols["AAFlag"] = true;
            team[1]->cols["AAFlag"] = true;
            for (int n = 1; n <= numEvents; ++n) {
                std::vector<Entry *> rest(team.begin() + 2, team.end());
                m_rng.shuffle(rest);
                // rest holds the six competitors after the first two, newly shuffled for each
                // apparatus. The first four join the lineup, rest[4] becomes the exhibition and
                // rest[5] stays out, so a college squad needs at least seven members.
                std::vector<Entry *> lineup = {team[0], team[1], rest[0], rest[1], rest[2], rest[3]};
                m_rng.shuffle(lineup);
                // Clears the turning order given above, so that whoever is not placed below has no
                // turn on this apparatus.
                for (auto &t : team)
                    t->comp.eventOrder[size_t(n)] = 0;
                for (size_t i = 0; i < lineup.size(); ++i) {
                    lineup[i]->comp.eventOrder[size_t(n)] = int(i + 1);
                    lineup[i]->cols[QStringLiteral("E%1Flag").arg(n)] = true;
                }
                // Goes after the six that count. The flag stays false, which is what tells an
                // exhibition from a counting routine.
                rest[4]->comp.eventOrder[size_t(n)] = 7;
            }
        }
    }

    // Has to follow the lineups, which rewrite the order. Apparatus without a turn get no column
    // value and stay null.
    for (Entry &e : entries)
        for (int n = 1; n <= 6; ++n)
            if (e.comp.eventOrder[size_t(n)] > 0)
                e.cols.insert(QStringLiteral("E%1Order").arg(n), e.comp.eventOrder[size_t(n)]);

    // Scores of the rotations already competed.
    std::vector<Competitor> comps;
    // Copied in the same order as entries, because the competitor index of each turn is used to
    // find its entry again.
    for (const Entry &e : entries)
        comps.push_back(e.comp);
    for (const Turn &t : rotationTurns(comps, rot.squads, numEvents)) {
        // With 2 posted rotations, turns of the third and later are left out; a negative number
        // lets all of them through.
        if (s.postedRotations >= 0 && t.rotation > s.postedRotations)
            continue;
        Entry &e = entries[size_t(t.competitor)];
        const ScoringRules rules = rulesFor(m, g, e.comp.level);
        // The score is worked out from the seed, meet, number, level and apparatus without using
        // m_rng, so changing how many rotations are posted does not disturb the draws of later
        // sessions.
        const ApparatusScore score = scoreApparatus(rules, m_seed, m.id, e.comp.num, e.comp.level, t.apparatus);
        const QVariantMap cols = gymnastScoreColumns(rules, t.apparatus, score);
        for (auto it = cols.cbegin(); it != cols.cend(); ++it)
            e.cols.insert(it.key(), it.value());
        ++summary.postedScores;
    }
    for (Entry &e : entries) {
        // Indexed by apparatus number, with place 0 left empty. An apparatus that has not been
        // competed yet has no E{n}Final and stays empty too, and when allAround returns nothing
        // the AA column is left out.
        std::array<std::optional<double>, 7> finals{};
        for (int n = 1; n <= 6; ++n) {
            const QVariant v = e.cols.value(QStringLiteral("E%1Final").arg(n));
            if (!v.isNull())
                finals[size_t(n)] = v.toDouble();
        }
        const QVariant e7 = e.cols.value(QStringLiteral("E7AAFinal"));
        const auto aa =
            allAround(finals, e7.isNull() ? std::nullopt : std::optional<double>(e7.toDouble()), g.twoScore, numEvents);
        if (aa)
            e.cols.insert("AA", f32(aa));
        add("Gymnasts", e.cols);
        ++summary.gymnasts;
    }
}

// The order of the steps matters: levels have to be known before sessions are scored, and the
// sessions decide which gyms attend each meet. The sums in summary are set before the results and
// large meets are added on top.
void Builder::build()
{
    for (const GroupDef &g : kGroups) {
        const QStringList names = apparatusNames(g.men);
        const QStringList shorts = apparatusShorts(g.men);
        const std::vector<Apparatus> icons = apparatusIcons(g.men);
        QVariantMap row = {{"EventID", g.id},           {"Group", g.name},
                           {"Level_Name", g.levelName}, {"NumEvents", names.size()},
                           {"TwoScore", g.twoScore},    {"HighScoreLimit", f32(g.highScoreLimit)}};
        for (int n = 1; n <= names.size(); ++n) {
            row.insert(QStringLiteral("Event%1").arg(n), names[n - 1]);
            row.insert(QStringLiteral("Ev%1Short").arg(n), shorts[n - 1]);
            row.insert(QStringLiteral("Event%1Icon").arg(n), apparatusIconPng(icons[size_t(n - 1)]));
        }
        add("Events", row);
    }
    for (const LevelDef &l : levelDefs()) {
        // Kept for rulesFor and for the sort text of the bonus tables further down.
        m_levels[{l.eventId, l.level}] = l;
        add("Levels", {{"EventID", l.eventId},
                       {"Level", l.level},
                       {"TAMethod", l.taMethod},
                       {"UseDBonus", l.dbonus},
                       {"UseJNBonus", l.jnbonus},
                       {"LevelSort", l.sort}});
    }
    for (const RotationDef &r : rotationDefs()) {
        QVariantMap row = {{"RotationID", r.id},
                           {"EventID", r.eventId},
                           {"Name", r.name},
                           {"NumSquads", r.squads.size()},
                           {"NumByes", r.byes}};
        for (int i = 0; i < r.squads.size(); ++i)
            row.insert(QStringLiteral("Squad%1").arg(i + 1), r.squads[i]);
        add("Rotations", row);
    }
    for (const MeetDef &m : kMeets)
        add("Meets", {{"MeetID", m.id},
                      {"Name", m.name},
                      {"Facility", m.facility},
                      {"Address1", m.address1},
                      {"City", m.city},
                      {"State", m.state},
                      {"Zip", m.zip},
                      {"Phone", m.phone},
                      {"Start_Date", m.start},
                      {"End_Date", m.end},
                      {"Director", m.director},
                      {"UseAgeDiv", m.useAgeDiv},
                      {"Num_Judges", m.numJudges},
                      {"Def_EventID", m.defEventId},
                      {"ScoreMethod", m.scoreMethod},
                      {"InternationalStyle", m.intl},
                      {"NCAAMode", m.ncaa},
                      {"UseDBonus", m.dbonus},
                      {"UseJNBonus", m.jnbonus},
                      {"SanctionOrg", m.sanction}});
    // Meet id 0 in LiveMeet stands for LastMeet, so by default a live run takes the first meet of
    // kMeets.
    add("Host", {{"TieBreak", "N"}, {"AverageAll", false}, {"LastMeet", kMeets.front().id}});

    for (const SessionDef &s : kSessions)
        buildSession(s);

    // Covers only gyms that have a competitor in the meet. The ids are in an ordered set, so
    // begin() is the lowest one and the deduction goes to the same club for the same seed.
    for (const auto &[meetId, gyms] : m_meetGyms) {
        for (int gymId : gyms) {
            QString shortName;
            for (const QVariantMap &gym : m_rows["Gyms"])
                if (gym.value("GymID").toInt() == gymId)
                    shortName = gym.value("Short Name").toString();
            // One club in the club meet carries a team deduction (late entry).
            const double nd = (meetId == 2 && gymId == *gyms.begin()) ? -0.2 : 0.0;
            add("Attend", {{"MeetID", meetId}, {"GymID", gymId}, {"Short_Name", shortName}, {"TeamND", nd}});
        }
    }

    // Age groups: by age on the age date in the club and development meets,
    // by birth dates for the open level, and per session for session 1A.
    auto ageGroup = [&](const QString &table, int eventId, const QString &level, int meetId, const QString &session,
                        int ageId, const QString &name, int low, int high, QDate from = {}, QDate to = {}) {
        // A valid from date switches the row to birth dates; otherwise the ages count, and the
        // dates stay unset.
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
    };
    // The bands join without a gap, so every age from 6 to 99 falls in exactly one. Someone born
    // on 15 June 2016 is still nine on the age date of 31 May 2026 and counts as a Child.
    for (int l = 4; l <= 10; ++l) {
        const QString level = QString::number(l);
        ageGroup("AgeGrp", 3, level, 2, {}, 1, "Child", 6, 9);
        ageGroup("AgeGrp", 3, level, 2, {}, 2, "Junior", 10, 12);
        ageGroup("AgeGrp", 3, level, 2, {}, 3, "Senior", 13, 99);
        add("AgeDate", {{"EventID", 3}, {"Level", level}, {"MeetID", 2}, {"Age_Date", QDate(2026, 5, 31)}});
    }
    ageGroup("AgeGrp", 3, "OPN", 2, {}, 1, "Born <2008", 0, 0, QDate(1990, 1, 1), QDate(2007, 12, 31));
    ageGroup("AgeGrp", 3, "OPN", 2, {}, 2, "Born 2008+", 0, 0, QDate(2008, 1, 1), QDate(2015, 12, 31));
    // Levels 4 and 5 are the ones that session 1A holds.
    for (const QString level : {"4", "5"}) {
        ageGroup("SessAgeGrp", 3, level, 2, "1A", 1, "Mini", 6, 8);
        ageGroup("SessAgeGrp", 3, level, 2, "1A", 2, "Older", 9, 99);
    }
    // With the age date on the last day of the year, the age is simply 2026 minus the birth year,
    // as birthday() counts it. Level 5 gives ages 9 to 12 and fills both groups; from level 8 on
    // the youngest is 12, so "Under 12" stays empty.
    for (int l = 5; l <= 10; ++l) {
        const QString level = QString::number(l);
        ageGroup("AgeGrp", 4, level, 4, {}, 1, "Under 12", 6, 11);
        ageGroup("AgeGrp", 4, level, 4, {}, 2, "12 and up", 12, 99);
        add("AgeDate", {{"EventID", 4}, {"Level", level}, {"MeetID", 4}, {"Age_Date", QDate(2026, 12, 31)}});

        // The same function supplies the rules for scoring, so these tables and the posted
        // development scores cannot drift apart.
        const BonusTable b = developmentBonus(level);
        const QString sort = m_levels[{4, level}].sort;
        QVariantMap d = {{"EventID", 4}, {"Level", level}, {"LevelSort", sort}};
        // Copied while d holds only the key columns and the sort text, which both tables share.
        QVariantMap jn = d;
        for (int n = 1; n <= 6; ++n) {
            d.insert(QStringLiteral("Base%1").arg(n), b.base[size_t(n)]);
            d.insert(QStringLiteral("Factor%1").arg(n), b.factor[size_t(n)]);
            d.insert(QStringLiteral("Curve%1").arg(n), b.curve[size_t(n)]);
            d.insert(QStringLiteral("Min%1").arg(n), b.min[size_t(n)]);
            d.insert(QStringLiteral("Max%1").arg(n), b.max[size_t(n)]);
            for (int m = 1; m <= 4; ++m) {
                jn.insert(QStringLiteral("E%1R%2").arg(n).arg(m), b.r[size_t(n)][size_t(m)]);
                jn.insert(QStringLiteral("E%1D%2").arg(n).arg(m), b.d[size_t(n)][size_t(m)]);
            }
        }
        for (int m = 1; m <= 4; ++m) {
            jn.insert(QStringLiteral("ER%1").arg(m), b.er[size_t(m)]);
            jn.insert(QStringLiteral("E%1").arg(m), b.e[size_t(m)]);
        }
        add("DBonus", d);
        add("JNBonus", jn);
    }

    // Only the scoring program's own consumer is entered here; ensureSkyvaneConsumer adds the
    // other one when it is needed.
    add("ScoreApps", {{"AppID", kScoringAppId}, {"AppName", "Tallyra Scoreboard"}});
    add("DBVersion", {{"Version", qint64(sv::db::kExpectedVersion)}});

    // These are plain assignments, so they have to come before count() adds the further meets. The
    // gyms and judges are those this Builder numbered itself.
    summary.version = sv::db::formatVersion(sv::db::kExpectedVersion);
    summary.meets = int(kMeets.size());
    summary.eventGroups = int(kGroups.size());
    summary.sessions = int(kSessions.size());
    summary.judges = m_nextJudge - 1;
    summary.gyms = int(m_gymIds.size());

    // The results meets come after everything above, so the demo's meets keep
    // their rows, numbers and random draws.
    auto count = [&](const AddedCounts &a) {
        summary.meets += a.meets;
        summary.eventGroups += a.eventGroups;
        summary.sessions += a.sessions;
        summary.gymnasts += a.gymnasts;
        summary.judges += a.judges;
        summary.gyms += a.gyms;
        summary.postedScores += a.postedScores;
    };
    count(addResultsMeets(m_rows, m_seed));
    if (m_largeGymnasts > 0)
        count(addLargeMeets(m_rows, m_seed, m_largeGymnasts));
}

// A value as an SQL literal holding what a bound value would store on the
// server; nullopt for a type written only through binding (pictures, times).
std::optional<QString> serverLiteral(sv::db::ColumnType type, const QVariant &v)
{
    using T = sv::db::ColumnType;
    // Tested before the type, so a null gives a literal even for types that otherwise need
    // binding. Asking whether a type can be written this way therefore takes a value that is not
    // null.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    switch (type) {
    case T::Int32:
    case T::Int16:
    case T::Int8:
    case T::UInt32:
    case T::AutoInc:
        return QString::number(v.toLongLong());
    case T::Float32: {
        // The shortest text of the 4-byte value, which reads back as that value.
        char buf[32];
        // The 4-byte value of 9.45 is written as 9.449999809265137. to_chars does not depend on
        // the locale, so the decimal sign is always a point.
        const auto r = std::to_chars(buf, buf + sizeof buf, double(float(v.toDouble())));
        return QString::fromLatin1(buf, int(r.ptr - buf));
    }
    case T::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case T::Date:
        return QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
    case T::Text: {
        QString text = v.toString();
        // Quotes inside the text are doubled, so O'Neil becomes 'O''Neil' and does not end the
        // literal early.
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }
    default:
        return std::nullopt;
    }
}

// On a server every statement is a round trip: rows go in a few hundred to a
// statement, written as literals. False when a value cannot be written so.
bool writeServerBatches(Connection &c, const sv::db::Table &t, const QStringList &columns,
                        const std::vector<QVariantMap> &rows)
{
    constexpr int kRowsPerStatement = 200;
    std::vector<sv::db::ColumnType> types;
    QStringList quoted;
    for (const QString &name : columns) {
        types.push_back(t.column(name)->type);
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
        // Tries each column's type with a value that is not null. Returning false here, before any
        // statement is sent, lets write() insert the whole table another way without duplicate
        // rows. It also means that serverLiteral has a result for every value in the loop below.
        if (!serverLiteral(types.back(), QVariant(1)))
            return false;
    }
    const QString head = QStringLiteral("insert into %1 (%2) values\n").arg(t.name, quoted.join(QLatin1String(", ")));
    for (size_t from = 0; from < rows.size(); from += kRowsPerStatement) {
        QString sql = head;
        // The last statement takes what is left: 450 rows go out as 200, 200 and 50.
        const size_t to = std::min(rows.size(), from + kRowsPerStatement);
        for (size_t i = from; i < to; ++i) {
            sql += i == from ? QLatin1String("(") : QLatin1String(",\n(");
            for (qsizetype k = 0; k < columns.size(); ++k) {
                if (k > 0)
                    sql += QLatin1Char(',');
                sql += *serverLiteral(types[size_t(k)], rows[i].value(columns[k]));
            }
            sql += QLatin1Char(')');
        }
        c.exec(sql);
    }
    return true;
}

// Goes through the tables in the schema's order, not in the order the rows were made. A table or
// column name that the schema does not have is passed over without an error.
void Builder::write(Connection &c)
{
    for (const sv::db::Table &t : sv::db::Schema::tables()) {
        const auto it = m_rows.find(t.name);
        if (it == m_rows.end())
            continue;
        // Collects the columns that at least one row sets. Rows lacking one of them get a null
        // there, while columns that no row sets are left out of the insert.
        QSet<QString> present;
        for (const QVariantMap &row : it->second)
            for (auto k = row.keyBegin(); k != row.keyEnd(); ++k)
                present.insert(*k);
        QStringList columns;
        for (const sv::db::Column &col : t.columns)
            if (present.contains(col.name))
                columns << col.name;
        // On a server this writes the table and moves on. SQLite, and any table with a column that
        // needs binding, falls through to the row-by-row inserter.
        if (c.engine() == sv::db::Engine::Postgres && writeServerBatches(c, t, columns, it->second))
            continue;
        sv::db::RowInserter insert(c, t.name, columns);
        for (const QVariantMap &row : it->second) {
            QVariantList values;
            values.reserve(columns.size());
            for (const QString &name : columns)
                values << row.value(name);
            insert.insert(values);
        }
    }
    if (c.engine() == sv::db::Engine::Postgres) {
        // Rows above were given their numbers; move the counters past them so
        // the next row without one does not collide.
        c.select("select setval(pg_get_serial_sequence('rotations', 'rotationid'), (select max(RotationID) from "
                 "Rotations))");
        c.select("select setval(pg_get_serial_sequence('scoreapps', 'appid'), (select max(AppID) from ScoreApps))");
    }
}

} // namespace

CreateSummary fillMeetDatabase(Connection &connection, quint32 seed, int largeGymnasts)
{
    if (largeGymnasts < 0 || largeGymnasts > kMaxLargeGymnasts)
        throw std::invalid_argument("the large meet takes 0 to 30000 competitors");
    // All rows are made before the database is touched, so an error while building leaves the
    // existing tables as they were.
    Builder builder(seed, largeGymnasts);
    builder.build();
    // Dropping tables that are not there yet is no news.
    if (connection.engine() == sv::db::Engine::Postgres)
        connection.exec("set client_min_messages to warning");
    // Runs before the transaction begins, so a failure during the write rolls back the new rows
    // but does not bring the former tables back.
    sv::db::createMeetSchema(connection);
    connection.beginTransaction();
    try {
        builder.write(connection);
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
    return builder.summary;
}

CreateSummary createMeetDatabase(const sv::db::Address &address, quint32 seed, int largeGymnasts)
{
    sv::db::OpenOptions options;
    options.createIfMissing = true;
    // The database has to exist on the server before a connection to it can be opened.
    if (address.engine == sv::db::Engine::Postgres)
        sv::db::ensurePostgresDatabase(address, options);
    auto connection = Connection::open(address, options);
    return fillMeetDatabase(*connection, seed, largeGymnasts);
}

std::unique_ptr<Connection> openMeetDatabase(const sv::db::Address &address)
{
    return Connection::open(address);
}

} // namespace sv::meetsim
