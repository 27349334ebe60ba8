/*
 * Holds the layout of the meet database as data and renders it as CREATE and DROP statements for
 * either engine. buildTables lists the tables with the help of small column builders, and
 * Schema::tables keeps that one list for the whole run. createStatements turns a table into its
 * CREATE TABLE and the index statements, taking types from sqlType and spelling from quotedName.
 * The order of the list matters: a table stands after those its foreign keys refer to, so it can
 * be created front to back and dropped back to front.
 */
#include "db/Schema.h"

namespace sv::db {

namespace {

using T = ColumnType;

// A required column becomes NOT NULL. Text needs a width of at least 1, because PostgreSQL refuses
// varchar(0); other types ignore the width.
Column req(const QString &n, T t, int w = 0)
{
    return {n, t, w, true};
}
Column opt(const QString &n, T t, int w = 0)
{
    return {n, t, w, false};
}
Column text(const QString &n, int w)
{
    return {n, T::Text, w, false};
}
// Nullable, so that "no value" stays distinct from 0.
Column f32(const QString &n)
{
    return {n, T::Float32, 0, false};
}

// The name needs to be unique only within its table, since createStatements puts the table's name
// in front: Levels_byEventID and Sessions_byEventID do not clash.
Index idx(const QString &name, std::initializer_list<IndexColumn> cols)
{
    return {name, cols};
}

// Adds nullable columns numbered from both ends inclusive: "E%1Adj" with 1 and 7 gives E1Adj to
// E7Adj. A text family must pass a width.
void addFamily(std::vector<Column> &cols, const QString &pattern, int from, int to, T type, int width = 0)
{
    for (int n = from; n <= to; ++n)
        cols.push_back({pattern.arg(n), type, width, false});
}

std::vector<Column> gymnastColumns()
{
    std::vector<Column> c = {
        req("MeetID", T::Int32),   req("Num", T::Int16),    text("First_Name", 20),    text("Last_Name", 25),
        text("Phonetic", 25),      text("Level", 3),        opt("Birthday", T::Date),  text("Session", 3),
        opt("Gym", T::Int32),      text("Team1", 3),        text("Team2", 3),          text("Team3", 3),
        opt("Scratched", T::Bool), opt("Events", T::Int32), opt("USCitizen", T::Bool), text("Squad", 1),
        opt("Order", T::Int16),    text("Country", 3),
    };
    // Gives 49 columns, E1S1 to E1S7, then E2S1 and so on to E7S7. The first arg fills %1, the
    // second %2.
    for (int n = 1; n <= 7; ++n)
        for (int m = 1; m <= 7; ++m)
            c.push_back(f32(QStringLiteral("E%1S%2").arg(n).arg(m)));
    addFamily(c, QStringLiteral("E%1Adj"), 1, 7, T::Float32);
    // Stops at 6 because the seventh column of this group has a name of its own, E7AAFinal. The
    // flags below follow the same pattern with AAFlag.
    addFamily(c, QStringLiteral("E%1Final"), 1, 6, T::Float32);
    c.push_back(f32("E7AAFinal"));
    c.push_back(f32("AA"));
    c.push_back(f32("AAAdj"));
    addFamily(c, QStringLiteral("E%1Start"), 1, 7, T::Float32);
    addFamily(c, QStringLiteral("E%1BScore"), 1, 7, T::Float32);
    addFamily(c, QStringLiteral("E%1DBonus"), 1, 7, T::Float32);
    addFamily(c, QStringLiteral("E%1EBonus"), 1, 7, T::Float32);
    addFamily(c, QStringLiteral("E%1Stick"), 1, 7, T::Float32);
    addFamily(c, QStringLiteral("E%1Flag"), 1, 6, T::Bool);
    c.push_back(opt("AAFlag", T::Bool));
    addFamily(c, QStringLiteral("E%1Order"), 1, 6, T::Int16);
    addFamily(c, QStringLiteral("E%1Status"), 1, 7, T::Text, 8);
    return c;
}

// Shared by AgeGrp and SessAgeGrp, so a change here alters both tables. With a session, the column
// sits between MeetID and AgeID, as it does in the key of SessAgeGrp.
std::vector<Column> ageGroupColumns(bool withSession)
{
    std::vector<Column> c = {req("EventID", T::Int32), req("Level", T::Text, 3), req("MeetID", T::Int32)};
    if (withSession)
        c.push_back(req("Session", T::Text, 3));
    for (const Column &more :
         {req("AgeID", T::Int32), text("Name", 10), opt("Low_Age", T::Int16), opt("High_Age", T::Int16),
          opt("Start_Date", T::Date), opt("End_Date", T::Date), opt("Use_Dates", T::Bool)})
        c.push_back(more);
    return c;
}

// Shared by DBonus and JNBonus. Neither has a primary key and these indexes are not unique, so the
// schema allows several rows for one EventID and Level.
std::vector<Index> bonusIndexes()
{
    return {idx("xEventLevel", {{"EventID"}, {"Level"}}), idx("xLevelSort", {{"EventID"}, {"LevelSort"}}),
            idx("xEventID", {{"EventID"}})};
}

// An entry reads: name, columns, primary key, indexes, foreign keys. The flag at the end of a
// foreign key turns on cascading deletes; a true after an index column makes it case-insensitive.
// A new table must come after the tables it refers to.
std::vector<Table> buildTables()
{
    std::vector<Table> t;

    {
        std::vector<Column> c = {req("EventID", T::Int32), text("Group", 10), text("Level_Name", 6)};
        addFamily(c, QStringLiteral("Event%1"), 1, 6, T::Text, 6);
        addFamily(c, QStringLiteral("Ev%1Short"), 1, 6, T::Text, 2);
        c.push_back(opt("NumEvents", T::Int16));
        c.push_back(opt("TwoScore", T::Int16));
        c.push_back(f32("HighScoreLimit"));
        addFamily(c, QStringLiteral("Event%1Icon"), 1, 6, T::Blob);
        t.push_back({"Events", c, {"EventID"}, {idx("byGroup", {{"Group", true}})}, {}});
    }
    // The two-column key is what Gymnasts, DBonus and JNBonus refer to, so Level has to keep the
    // same type and width in all of them.
    t.push_back({"Levels",
                 {req("EventID", T::Int32), req("Level", T::Text, 3), text("TAMethod", 1), opt("UseDBonus", T::Bool),
                  opt("UseJNBonus", T::Bool), text("LevelSort", 9)},
                 {"EventID", "Level"},
                 {idx("byEventID", {{"EventID"}}), idx("xLevelSort", {{"EventID"}, {"LevelSort", true}})},
                 {{{"EventID"}, "Events", {"EventID"}, false}}});
    {
        // A single AutoInc key, which createStatements writes on the column itself for SQLite.
        std::vector<Column> c = {req("RotationID", T::AutoInc), req("EventID", T::Int32), text("Name", 40),
                                 opt("NumSquads", T::Int16), opt("NumByes", T::Int16)};
        addFamily(c, QStringLiteral("Squad%1"), 1, 9, T::Text, 9);
        t.push_back({"Rotations", c, {"RotationID"}, {idx("byEventID", {{"EventID"}})}, {}});
    }
    // Def_EventID may be null, and a null is not checked against Events, so a meet can be stored
    // before its event is chosen.
    t.push_back({"Meets",
                 {req("MeetID", T::Int32),
                  text("Name", 40),
                  text("Facility", 40),
                  text("Address1", 40),
                  text("Address2", 40),
                  text("City", 20),
                  text("State", 20),
                  text("Zip", 10),
                  text("Phone", 20),
                  text("Fax", 20),
                  opt("Start_Date", T::Date),
                  opt("End_Date", T::Date),
                  text("Director", 40),
                  opt("UseAgeDiv", T::Bool),
                  opt("Num_Judges", T::Int16),
                  opt("Def_EventID", T::Int32),
                  opt("ScoreMethod", T::Int16),
                  opt("InternationalStyle", T::Bool),
                  opt("NCAAMode", T::Bool),
                  opt("UseDBonus", T::Bool),
                  opt("UseJNBonus", T::Bool),
                  text("SanctionOrg", 6)},
                 {"MeetID"},
                 {idx("byDefEventID", {{"Def_EventID"}})},
                 {{{"Def_EventID"}, "Events", {"EventID"}, false}}});
    // Without a key, nothing in the schema holds this table to a single row.
    t.push_back({"Host", {text("TieBreak", 1), opt("AverageAll", T::Bool), opt("LastMeet", T::Int32)}, {}, {}, {}});
    // A Session value is unique only within its MeetID, so references to this table must carry
    // both columns, as JudgePanels does.
    t.push_back(
        {"Sessions",
         {req("MeetID", T::Int32), req("Session", T::Text, 3), text("Desc", 20), opt("EventID", T::Int32),
          opt("RotationID", T::Int32)},
         {"MeetID", "Session"},
         {idx("byEventID", {{"EventID"}}), idx("byMeetID", {{"MeetID"}}), idx("byRotationID", {{"RotationID"}})},
         {{{"EventID"}, "Events", {"EventID"}, false}, {{"RotationID"}, "Rotations", {"RotationID"}, false}}});
    // Two column names contain a blank and work only when quoted, unlike Short_Name in Attend.
    t.push_back({"Gyms",
                 {req("GymID", T::Int32), text("Official Name", 40), text("Short Name", 20)},
                 {"GymID"},
                 {idx("byOfficialName", {{"Official Name", true}}), idx("byShortName", {{"Short Name", true}})},
                 {}});
    t.push_back({"Judges", {req("JudgeID", T::Int32), text("Country", 3)}, {"JudgeID"}, {}, {}});
    // Events is checked twice on purpose of coverage: a key over two columns is not checked when
    // either is null, so a row without a Level is still held to an existing event by the
    // single-column key.
    t.push_back({"Gymnasts",
                 gymnastColumns(),
                 {"MeetID", "Num"},
                 {},
                 {{{"MeetID"}, "Meets", {"MeetID"}, false},
                  {{"Gym"}, "Gyms", {"GymID"}, false},
                  {{"Events"}, "Events", {"EventID"}, false},
                  {{"Events", "Level"}, "Levels", {"EventID", "Level"}, false}}});
    t.push_back({"Attend",
                 {req("MeetID", T::Int32), req("GymID", T::Int32), text("Short_Name", 20), f32("TeamND")},
                 {"MeetID", "GymID"},
                 {idx("MeetIDName", {{"MeetID"}, {"Short_Name", true}})},
                 {}});
    // The key lets one JudgeID appear under several EventNum values of a session, but only once
    // under each.
    t.push_back({"JudgePanels",
                 {req("MeetID", T::Int32), req("Session", T::Text, 3), req("EventNum", T::Int8),
                  req("JudgeID", T::Int32), text("Duty", 20)},
                 {"MeetID", "Session", "EventNum", "JudgeID"},
                 {idx("byDuty", {{"MeetID"}, {"Session", true}, {"EventNum"}, {"Duty", true}})},
                 {{{"JudgeID"}, "Judges", {"JudgeID"}, false},
                  {{"MeetID", "Session"}, "Sessions", {"MeetID", "Session"}, false}}});
    t.push_back({"AgeGrp",
                 ageGroupColumns(false),
                 {"EventID", "Level", "MeetID", "AgeID"},
                 {idx("byEventLevelLow", {{"EventID"}, {"Level", true}, {"Low_Age"}})},
                 {}});
    t.push_back({"SessAgeGrp",
                 ageGroupColumns(true),
                 {"EventID", "Level", "MeetID", "Session", "AgeID"},
                 {idx("byEventLevelLow", {{"EventID"}, {"Level", true}, {"Low_Age"}})},
                 {}});
    t.push_back(
        {"AgeDate",
         {req("EventID", T::Int32), req("Level", T::Text, 3), req("MeetID", T::Int32), opt("Age_Date", T::Date)},
         {"EventID", "Level", "MeetID"},
         {},
         {}});
    {
        // The number is the outer loop, so the order is Base1, Factor1, Curve1, Min1, Max1, then
        // Base2. addFamily would put Base1 to Base6 side by side instead.
        std::vector<Column> c = {req("EventID", T::Int32), req("Level", T::Text, 3), text("LevelSort", 9)};
        for (int n = 1; n <= 6; ++n)
            for (const char *p : {"Base%1", "Factor%1", "Curve%1", "Min%1", "Max%1"})
                c.push_back(f32(QString::fromLatin1(p).arg(n)));
        t.push_back({"DBonus", c, {}, bonusIndexes(), {{{"EventID", "Level"}, "Levels", {"EventID", "Level"}, false}}});
    }
    {
        // ER1 to ER4 and E1 to E4 come first; then each n adds E1R1 to E1R4 and E1D1 to E1D4,
        // which makes 48 more columns.
        std::vector<Column> c = {req("EventID", T::Int32), req("Level", T::Text, 3), text("LevelSort", 9)};
        addFamily(c, QStringLiteral("ER%1"), 1, 4, T::Float32);
        addFamily(c, QStringLiteral("E%1"), 1, 4, T::Float32);
        for (int n = 1; n <= 6; ++n) {
            for (int m = 1; m <= 4; ++m)
                c.push_back(f32(QStringLiteral("E%1R%2").arg(n).arg(m)));
            for (int m = 1; m <= 4; ++m)
                c.push_back(f32(QStringLiteral("E%1D%2").arg(n).arg(m)));
        }
        t.push_back(
            {"JNBonus", c, {}, bonusIndexes(), {{{"EventID", "Level"}, "Levels", {"EventID", "Level"}, false}}});
    }
    t.push_back({"ScoreApps", {req("AppID", T::AutoInc), text("AppName", 25)}, {"AppID"}, {}, {}});
    {
        std::vector<Column> c = {req("DataID", T::AutoInc), req("MeetID", T::Int32),    req("EventID", T::Int32),
                                 req("Event", T::Int16),    req("Session", T::Text, 3), req("DT", T::DateTime),
                                 opt("Num", T::Int16),      text("Level", 3),           f32("Score"),
                                 opt("Changed", T::Bool),   text("FName", 20),          text("LName", 25)};
        addFamily(c, QStringLiteral("Judge%1"), 1, 7, T::Float32);
        for (const char *n : {"Adjust", "Start", "BScore", "DBonus", "EBonus", "Stick"})
            c.push_back(f32(QString::fromLatin1(n)));
        // Deleting a meet deletes its rows here, and through the cascade in QueueDone the entries
        // that refer to them. Foreign keys of the other tables do not cascade, so a delete there
        // is refused while rows still refer to it.
        t.push_back({"ScoreQueue",
                     c,
                     {"DataID"},
                     {idx("byMeetGroupEventSess", {{"MeetID"}, {"EventID"}, {"Event"}, {"Session", true}, {"DT"}}),
                      idx("byDT", {{"DT"}})},
                     {{{"MeetID"}, "Meets", {"MeetID"}, true}}});
    }
    // The key over both columns allows one row for each pair of AppID and DataID, so a second
    // insert of the same pair fails.
    t.push_back({"QueueDone",
                 {req("AppID", T::Int32), req("DataID", T::Int32)},
                 {"AppID", "DataID"},
                 {idx("byDataID", {{"DataID"}}), idx("byAppID", {{"AppID"}})},
                 {{{"AppID"}, "ScoreApps", {"AppID"}, true}, {{"DataID"}, "ScoreQueue", {"DataID"}, true}}});
    // The column is nullable and the table may be empty; readSchemaVersion returns 0 in both
    // cases.
    t.push_back({"DBVersion", {opt("Version", T::UInt32)}, {}, {}, {}});
    return t;
}

QString sqlType(const Column &c, Engine e)
{
    const bool pg = e == Engine::Postgres;
    switch (c.type) {
    case T::Int32:
        return pg ? "integer" : "INTEGER";
    case T::Int16:
    // PostgreSQL has no one-byte integer, so Int8 shares smallint.
    case T::Int8:
        return pg ? "smallint" : "INTEGER";
    case T::UInt32:
        // PostgreSQL has no unsigned type, and integer ends at 2147483647 while this value can
        // reach 4294967295.
        return pg ? "bigint" : "INTEGER";
    case T::AutoInc:
        // "By default" lets an insert bring its own id, as copyTable does when it copies rows;
        // "always" would refuse that. For SQLite the type must be exactly INTEGER, or the key
        // would not number itself.
        return pg ? "integer generated by default as identity" : "INTEGER";
    case T::Text:
        return pg ? QStringLiteral("varchar(%1)").arg(c.width) : QStringLiteral("TEXT");
    case T::Float32:
        return pg ? "real" : "REAL";
    case T::Bool:
        return pg ? "boolean" : "INTEGER";
    case T::Date:
        return pg ? "date" : "TEXT";
    case T::Time:
        return pg ? "time" : "TEXT";
    case T::DateTime:
        // Three decimals keep the milliseconds that QDateTime carries.
        return pg ? "timestamp(3)" : "TEXT";
    case T::Blob:
        return pg ? "bytea" : "BLOB";
    }
    return {};
}

QString nameList(const QStringList &names, Engine e)
{
    QStringList q;
    for (const QString &n : names)
        q << Schema::quotedName(n, e);
    return q.join(QLatin1String(", "));
}

} // namespace

// The pointer leads into this table's own list and holds only as long as the list is unchanged.
const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// One byte for each part, highest first: 0x01020304 gives 1.2.3.4. The top byte needs no mask
// because the shift leaves nothing above it.
QString formatVersion(quint32 v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

// Built at the first call and never changed, so pointers handed out by Schema::table stay valid
// for the rest of the run.
const std::vector<Table> &Schema::tables()
{
    static const std::vector<Table> all = buildTables();
    return all;
}

const Table *Schema::table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Quotes are needed because the schema uses SQL keywords such as Order, Group and Desc as column
// names. The name goes in as it is, so it must not contain a double quote.
QString Schema::quotedName(const QString &name, Engine e)
{
    return QLatin1Char('"') + (e == Engine::Postgres ? name.toLower() : name) + QLatin1Char('"');
}

// The CREATE TABLE comes first in the result and the indexes follow, so the statements must be run
// in order.
QStringList Schema::createStatements(const Table &t, Engine e)
{
    const bool pg = e == Engine::Postgres;
    // SQLite only auto-assigns through an INTEGER PRIMARY KEY written on the column.
    const bool inlineKey = !pg && t.primaryKey.size() == 1 && t.column(t.primaryKey.first()) &&
                           t.column(t.primaryKey.first())->type == T::AutoInc;
    QStringList defs;
    for (const Column &c : t.columns) {
        QString d = quotedName(c.name, e) + QLatin1Char(' ') + sqlType(c, e);
        // NOT NULL is left out here because SQLite never stores a null in such a key.
        // AUTOINCREMENT also keeps the ids of deleted rows from being used again.
        if (inlineKey && c.type == T::AutoInc)
            d += QLatin1String(" PRIMARY KEY AUTOINCREMENT");
        else if (c.required)
            d += QLatin1String(" NOT NULL");
        // SQLite has no width limit or boolean type of its own: refuse what
        // the server would refuse, so both engines hold the same data.
        if (!pg && c.type == T::Text && c.width > 0)
            d += QStringLiteral(" CHECK (length(%1) <= %2)").arg(quotedName(c.name, e)).arg(c.width);
        // A CHECK that evaluates to null passes, so nullable columns still take null under this
        // check and the width check.
        if (!pg && c.type == T::Bool)
            d += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(quotedName(c.name, e));
        defs << d;
    }
    // A key already written on its column must not be repeated, since SQLite refuses a second
    // PRIMARY KEY.
    if (!t.primaryKey.isEmpty() && !inlineKey)
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(nameList(t.primaryKey, e));
    for (const ForeignKey &fk : t.foreignKeys) {
        defs << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)%4")
                    .arg(nameList(fk.columns, e), quotedName(fk.refTable, e), nameList(fk.refColumns, e),
                         fk.cascadeDelete ? QStringLiteral(" ON DELETE CASCADE") : QString());
    }

    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(quotedName(t.name, e), defs.join(QLatin1String(",\n  ")));
    for (const Index &i : t.indexes) {
        QStringList cols;
        for (const IndexColumn &c : i.columns) {
            const QString q = quotedName(c.name, e);
            // PostgreSQL uses an index on lower(x) only for queries that compare lower(x)
            // themselves. On SQLite the comparison has to use NOCASE, which folds ASCII letters
            // only.
            cols << (!c.caseInsensitive ? q
                     : pg               ? QStringLiteral("lower(%1)").arg(q)
                                        : q + QLatin1String(" COLLATE NOCASE"));
        }
        // Index names are per schema on PostgreSQL, so they carry the table's name.
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(quotedName(t.name + QLatin1Char('_') + i.name, e), quotedName(t.name, e),
                        cols.join(QLatin1String(", ")));
    }
    return out;
}

// On PostgreSQL, CASCADE also removes foreign keys of other tables that point here, but not those
// tables. SQLite has no such clause.
QString Schema::dropStatement(const Table &t, Engine e)
{
    return QStringLiteral("DROP TABLE IF EXISTS %1%2")
        .arg(quotedName(t.name, e), e == Engine::Postgres ? QStringLiteral(" CASCADE") : QString());
}

} // namespace sv::db
