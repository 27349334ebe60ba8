/*
 * Appends large numbers of made-up scores to ScoreQueue and marks the oldest of them as consumed.
 * appendBulkScores first reads meets, competitors and sessions into memory and flattens them into
 * a list of targets. One RowMaker then turns each row number into a score, and writeBatch hands it
 * to the writer for the engine: a prepared statement for SQLite, long insert statements for
 * PostgreSQL. Each batch is one transaction holding both its queue rows and their consumed marks.
 * The targets point into the competitor map, so that map has to stay unchanged until the last
 * batch.
 */
#include "tools/MeetSim.h"
#include "tools/MeetSimModel.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QElapsedTimer>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace sv::meetsim {

using namespace detail;
using sv::db::Connection;
using sv::db::DbError;
using sv::db::ErrorCode;
using sv::db::Query;

namespace {

// The text is converted to UTF-8 once, because SqliteWriter binds these bytes for every row. The
// server path uses only num and lets the database supply the rest.
struct Entrant
{
    int num = 0;
    QByteArray session; // UTF-8, for the SQLite path
    QByteArray level;
    QByteArray first;
    QByteArray last;
};

// Where bulk rows go: one apparatus of one session, and who competes there.
struct Target
{
    int meetId = 0;
    int eventId = 0;
    int event = 0;
    int scoreMethod = 0;
    // Has to stay between 1 and 4: RowMaker divides by it and fills that many of the four marks in
    // Row.
    int judges = 0;
    const std::vector<Entrant> *entrants = nullptr;
};

// One Row is reused for a whole batch, so make() has to set or clear every field. A bscore left
// from an earlier row would otherwise reach a meet that has none.
struct Row
{
    qint64 index = 0;
    const Target *target = nullptr;
    const Entrant *who = nullptr;
    char dt[32] = {};
    double score = 0;
    std::array<std::optional<double>, 4> judges{};
    double start = 0;
    std::optional<double> bscore;
};

// Plausible marks without the cost of the full scoring rules.
class RowMaker
{
public:
    // The targets are kept by reference and must outlive this object.
    RowMaker(const std::vector<Target> &targets, const QDateTime &first, qint64 rows)
        : m_targets(targets)
        , m_rng({0xB0u, quint32(rows)})
        , m_firstDay(first.date())
        , m_firstMs(first.time().msecsSinceStartOfDay())
    {}

    // Rows go round the targets in turn, and the competitor moves on once every target has had a
    // row. With 8 targets, row 17 goes to target 17 % 8 = 1 and competitor 17 / 8 = 2, wrapping
    // round at the end of a session's list. The marks come from a running generator, so they
    // repeat only when rows are made in the same order.
    void make(qint64 i, Row &r)
    {
        const Target &t = m_targets[size_t(i % qint64(m_targets.size()))];
        r.index = i;
        r.target = &t;
        r.who = &(*t.entrants)[size_t((i / qint64(m_targets.size())) % qint64(t.entrants->size()))];
        // DT as text from whole numbers: 10 ms apart from the first.
        const qint64 ms = m_firstMs + i * 10;
        const qint64 day = ms / 86'400'000;
        // The date is worked out only when the day changes. From 08:00 the first day has
        // 57,600,000 ms left, so row 5,760,000 is the first one of the next day.
        if (day != m_day || !m_date.isValid()) {
            m_day = day;
            m_date = m_firstDay.addDays(day);
        }
        const qint64 t24 = ms % 86'400'000;
        std::snprintf(r.dt, sizeof r.dt, "%04d-%02d-%02d %02d:%02d:%02d.%03d", m_date.year(), m_date.month(),
                      m_date.day(), int(t24 / 3'600'000), int(t24 / 60'000 % 60), int(t24 / 1000 % 60),
                      int(t24 % 1000));

        r.judges = {};
        r.bscore.reset();
        double sum = 0;
        // Judges hold deductions here. Deductions of 1.0 and 1.2 mean marks of 9.0 and 8.8, so
        // bscore is 8.9 and, with a start of 5.4, the score is 14.3.
        if (t.scoreMethod == 1) {
            r.start = m_rng.range(30, 65) / 10.0;
            const double deduction = m_rng.range(5, 25) / 10.0;
            for (int j = 0; j < t.judges; ++j) {
                r.judges[size_t(j)] = std::max(0.0, deduction + m_rng.range(-2, 2) / 10.0);
                sum += 10.0 - *r.judges[size_t(j)];
            }
            r.bscore = sv::roundTo(sum / t.judges, 3);
            r.score = sv::roundTo(r.start + *r.bscore, 3);
        } else {
            // The score is the plain average of marks out of 10. Only method 2 stores deductions:
            // marks of 9.45 and 9.55 are kept as 0.55 and 0.45, yet the score is 9.5 either way.
            r.start = 10.0;
            const double mark = m_rng.range(170, 198) / 20.0;
            for (int j = 0; j < t.judges; ++j) {
                const double m = std::min(10.0, mark + m_rng.range(-2, 2) / 20.0);
                r.judges[size_t(j)] = t.scoreMethod == 2 ? sv::roundTo(10.0 - m, 3) : m;
                sum += m;
            }
            r.score = sv::roundTo(sum / t.judges, 3);
        }
    }

private:
    const std::vector<Target> &m_targets;
    Rng m_rng;
    QDate m_firstDay;
    qint64 m_firstMs = 0;
    qint64 m_day = -1;
    QDate m_date;
};

constexpr const char *kColumns = "MeetID, EventID, Event, Session, DT, Num, \"Level\", Score, Changed, FName, LName, "
                                 "Judge1, Judge2, Judge3, Judge4, Adjust, Start, BScore, DBonus, EBonus, Stick";

// SQLite: one statement prepared once and run per row through the engine's
// own interface; binding through the SQL module's variants costs several
// times what the insert itself does.
class SqliteWriter
{
public:
    // Borrows the connection's native handle, so the connection must stay open as long as this
    // writer. The type name is checked because the content of handle() depends on the driver.
    explicit SqliteWriter(Connection &c)
    {
        const QVariant h = c.database().driver()->handle();
        if (qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3 *const *>(h.constData());
        if (!m_db)
            throw DbError(ErrorCode::General, QStringLiteral("No native SQLite handle"));
        // Sixteen placeholders serve twenty-one columns; the zeros fill Changed, Adjust, DBonus,
        // EBonus and Stick. A new name in kColumns needs a value here and in ServerWriter's
        // select.
        const std::string sql =
            std::string("insert into ScoreQueue (") + kColumns +
            ") values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9, ?10, ?11, ?12, ?13, ?14, 0, ?15, ?16, 0, 0, 0)";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail(sql.c_str());
    }
    ~SqliteWriter() { sqlite3_finalize(m_stmt); }
    SqliteWriter(const SqliteWriter &) = delete;
    SqliteWriter &operator=(const SqliteWriter &) = delete;

    void add(const Row &r)
    {
        const Target &t = *r.target;
        auto text = [&](int i, const QByteArray &b) {
            // SQLITE_STATIC makes SQLite keep the pointer without copying. The bytes belong to the
            // row or the entrant, which outlive the sqlite3_step below, and every parameter is
            // bound again for the next row.
            sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_STATIC);
        };
        auto real = [&](int i, std::optional<double> v) {
            if (v)
                sqlite3_bind_double(m_stmt, i, double(float(*v))); // what a 4-byte column holds
            else
                sqlite3_bind_null(m_stmt, i);
        };
        sqlite3_bind_int(m_stmt, 1, t.meetId);
        sqlite3_bind_int(m_stmt, 2, t.eventId);
        sqlite3_bind_int(m_stmt, 3, t.event);
        text(4, r.who->session);
        sqlite3_bind_text(m_stmt, 5, r.dt, -1, SQLITE_STATIC);
        sqlite3_bind_int(m_stmt, 6, r.who->num);
        text(7, r.who->level);
        real(8, r.score);
        text(9, r.who->first);
        text(10, r.who->last);
        for (int j = 0; j < 4; ++j)
            real(11 + j, r.judges[size_t(j)]);
        real(15, r.start);
        real(16, r.bscore);
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail("insert into ScoreQueue");
        sqlite3_reset(m_stmt);
    }

    // Nothing is held back here; writeBatch calls it on both kinds of writer.
    void flush() {}

private:
    [[noreturn]] void fail(const char *what)
    {
        throw DbError(ErrorCode::Statement,
                      QStringLiteral("%1\n%2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), QString::fromUtf8(what)),
                      QString::number(sqlite3_errcode(m_db)));
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// A server: a thousand rows per statement, since every statement costs a
// round trip. Only numbers and fixed words go into the text; names, levels
// and sessions come from the competitor's row through the join.
class ServerWriter
{
public:
    explicit ServerWriter(Connection &c)
        : m_c(c)
    {}

    // Sends a statement at every thousandth row; the remainder waits for flush(), which no
    // destructor calls. The order of the values fixes what column1 to column13 mean in the select.
    // The casts matter because PostgreSQL takes a values column of nothing but NULLs as text.
    void add(const Row &r)
    {
        if (m_rows == 0)
            m_sql = std::string("insert into ScoreQueue (") + kColumns +
                    ")\nselect g.MeetID, v.column4, v.column5, g.Session, cast(v.column6 as timestamp(3)), g.Num, "
                    "g.\"Level\", cast(v.column7 as real), FALSE, g.First_Name, g.Last_Name, cast(v.column8 as real), "
                    "cast(v.column9 as real), cast(v.column10 as real), cast(v.column11 as real), 0, "
                    "cast(v.column12 as real), cast(v.column13 as real), 0, 0, 0\nfrom (values ";
        else
            m_sql += ",\n";
        m_sql += '(';
        number(r.index);
        m_sql += ',';
        number(qint64(r.target->meetId));
        m_sql += ',';
        number(qint64(r.who->num));
        m_sql += ',';
        number(qint64(r.target->eventId));
        m_sql += ',';
        number(qint64(r.target->event));
        m_sql += ",'";
        m_sql += r.dt;
        m_sql += "',";
        real(r.score);
        for (const auto &j : r.judges) {
            m_sql += ',';
            real(j);
        }
        m_sql += ',';
        real(r.start);
        m_sql += ',';
        real(r.bscore);
        m_sql += ')';
        if (++m_rows == kRowsPerStatement)
            flush();
    }

    void flush()
    {
        if (m_rows == 0)
            return;
        // The join gives one queue row per value row only while MeetID and Num together name one
        // competitor. Sorting by row index makes DataID rise with DT, which marking the oldest
        // rows relies on.
        m_sql += ") v, Gymnasts g\nwhere g.MeetID = v.column2 and g.Num = v.column3\norder by v.column1";
        m_rows = 0;
        m_c.exec(QString::fromStdString(m_sql));
    }

private:
    static constexpr int kRowsPerStatement = 1000;

    void number(qint64 v)
    {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        m_sql.append(buf, r.ptr);
    }

    // The 4-byte value, written so that it reads back exactly.
    void real(std::optional<double> v)
    {
        if (!v) {
            m_sql += "NULL";
            return;
        }
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, double(float(*v)));
        m_sql.append(buf, r.ptr);
    }

    Connection &m_c;
    std::string m_sql;
    int m_rows = 0;
};

// Covers the rows from `from` up to but not including `to`. The closing flush has to come before
// the caller's commit.
template <typename Writer>
void writeBatch(Writer &writer, RowMaker &maker, qint64 from, qint64 to)
{
    Row row;
    for (qint64 i = from; i < to; ++i) {
        maker.make(i, row);
        writer.add(row);
    }
    writer.flush();
}

} // namespace

// Batches already committed stay when a later one fails; the error is passed on, so the caller
// then gets no summary.
BulkSummary appendBulkScores(Connection &c, const BulkOptions &options)
{
    if (options.rows <= 0)
        throw DbError(ErrorCode::General, QStringLiteral("The number of rows must be positive"));
    // Written as a negated range so that NaN is refused too.
    if (!(options.consumedFraction >= 0.0 && options.consumedFraction <= 1.0))
        throw DbError(ErrorCode::General, QStringLiteral("The consumed fraction must be between 0 and 1"));
    QElapsedTimer timer;
    timer.start();

    std::map<int, std::pair<int, int>> meets; // MeetID -> (ScoreMethod, Num_Judges)
    {
        Query q(c);
        q.addLine("select MeetID, ScoreMethod, Num_Judges from Meets");
        for (q.open(); !q.eof(); q.next())
            meets[int(q.asInt("MeetID"))] = {int(q.asInt("ScoreMethod")), std::clamp(int(q.asInt("Num_Judges")), 1, 4)};
    }
    std::map<std::pair<int, QString>, std::vector<Entrant>> entrants; // (meet, session) -> competitors
    {
        Query q(c);
        q.setLines({"select MeetID, Session, Num, First_Name, Last_Name, \"Level\" from Gymnasts",
                    "order by MeetID, Session, Num"});
        for (q.open(); !q.eof(); q.next())
            entrants[{int(q.asInt("MeetID")), q.asText("Session")}].push_back(
                {int(q.asInt("Num")), q.asText("Session").toUtf8(), q.asText("Level").toUtf8(),
                 q.asText("First_Name").left(20).toUtf8(), q.asText("Last_Name").left(25).toUtf8()});
    }
    // Each apparatus of a session is a target of its own: two sessions of four apparatus give
    // eight. Sessions without competitors are left out, since RowMaker takes a remainder by the
    // number of entrants.
    std::vector<Target> targets;
    {
        Query q(c);
        q.setLines({"select s.MeetID, s.Session, s.EventID, e.NumEvents", "from Sessions s, Events e",
                    "where e.EventID = s.EventID", "order by s.MeetID, s.Session"});
        for (q.open(); !q.eof(); q.next()) {
            const int meetId = int(q.asInt("MeetID"));
            const auto who = entrants.find({meetId, q.asText("Session")});
            if (who == entrants.end())
                continue;
            const auto meet = meets.find(meetId);
            for (int n = 1; n <= std::clamp(int(q.asInt("NumEvents")), 0, 6); ++n)
                targets.push_back({meetId, int(q.asInt("EventID")), n, meet == meets.end() ? 1 : meet->second.first,
                                   meet == meets.end() ? 4 : meet->second.second, &who->second});
        }
    }
    if (targets.empty())
        throw DbError(
            ErrorCode::General,
            QStringLiteral("The meet database has no session with competitors; build one with 'meetsim create' first"));

    const qint64 consumedTotal = std::llround(double(options.rows) * options.consumedFraction);
    if (consumedTotal > 0)
        ensureSkyvaneConsumer(c);

    // New rows come after everything already queued, 10 ms apart. DT is
    // written as the text of its wall-clock fields, which both engines keep
    // as they are.
    QDateTime first(QDate(2026, 3, 14), QTime(8, 0));
    {
        Query q(c);
        q.addLine("select max(DT) as LastDT from ScoreQueue");
        q.open();
        const QDateTime latest = q.eof() ? QDateTime() : q.asDateTime("LastDT");
        if (latest.isValid() && latest.addSecs(1) > first)
            first = latest.addSecs(1);
    }
    // One maker serves all batches, so the batch size changes neither the marks nor the DT values.
    RowMaker maker(targets, first, options.rows);

    const bool server = c.engine() == sv::db::Engine::Postgres;
    const qint64 batchRows = std::max<qint64>(1, options.batchRows);
    BulkSummary summary;
    for (qint64 from = 0; from < options.rows; from += batchRows) {
        const qint64 to = std::min(options.rows, from + batchRows);
        c.beginTransaction();
        try {
            Query last(c);
            last.addLine("select coalesce(max(DataID), 0) as LastID from ScoreQueue");
            last.open();
            const qint64 before = last.asInt("LastID");
            if (server) {
                ServerWriter writer(c);
                writeBatch(writer, maker, from, to);
            } else {
                SqliteWriter writer(c);
                writeBatch(writer, maker, from, to);
            }
            // The new rows follow `before` in DataID order, which is their DT order.
            const qint64 consume = std::clamp<qint64>(consumedTotal - from, 0, to - from);
            // For 120,000 rows at 0.5 in batches of 50,000 the total is 60,000, so the three
            // batches mark 50,000, 10,000 and 0 rows.
            if (consume > 0)
                c.exec(QStringLiteral("insert into QueueDone (AppID, DataID) select %1, DataID from ScoreQueue "
                                      "where DataID > :after order by DataID limit %2")
                           .arg(kSkyvaneAppId)
                           .arg(consume),
                       {{"after", before}});
            c.commit();
            summary.rows += to - from;
            summary.consumed += consume;
        } catch (...) {
            // A failing rollback is swallowed so that the error that caused it is the one
            // rethrown.
            try {
                c.rollback();
            } catch (...) {
            }
            throw;
        }
    }
    summary.seconds = timer.elapsed() / 1000.0;
    return summary;
}

} // namespace sv::meetsim
