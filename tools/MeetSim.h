#pragma once

// The meet simulator: plays the scoring program's side of the meet database
// for demos, tests and rehearsals. It builds a complete meet database, posts
// scores into the score queue as a judging panel would, and appends large
// queues for load tests. The `meetsim` command is a thin shell around this.

#include "db/Address.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sv {
class Clock;
}

namespace sv::db {
class Connection;
}

namespace sv::meetsim {

// Consumer numbers in ScoreApps: the scoring program's own scoreboard and this program.
inline constexpr int kScoringAppId = 1;
inline constexpr int kSkyvaneAppId = 2;

// ---------------------------------------------------------------------------
// Building a meet database

struct CreateSummary
{
    QString version; // "5.14.1.0"
    int meets = 0;
    int eventGroups = 0;
    int sessions = 0;
    int gymnasts = 0;
    int judges = 0;
    int gyms = 0;
    int postedScores = 0; // apparatus scores already in the Gymnasts rows
};

// Meets 1 to 4 are the demo's (international, club, college, development).
// The others are small meets where each results rule has a case; the comment
// at the top of MeetSimResults.cpp lists which competitors show what.
inline constexpr int kTieMeetId = 51;         // ties and tie-breaks, ScoreMethod 1, two vaults, ages, foreign athletes
inline constexpr int kClubMeetId = 52;        // teams (Team1..3, TeamND), ties without ScoreMethod, byes
inline constexpr int kNcaaMeetId = 53;        // NCAA flags and exhibitions
inline constexpr int kSoMeetId = 54;          // SanctionOrg "SO": divisions in E{n}Status and E7Status
inline constexpr int kSeriesFirstMeetId = 61; // 61..64: the same competitor numbers, for combined results
inline constexpr int kSeriesRounds = 4;
// Their event groups.
inline constexpr int kWomenDEEventId = 11;   // VT UB BB FX, ScoreMethod 1 meets, TwoScore 1 (vault)
inline constexpr int kClubTeamsEventId = 12; // VT UB BB FX
inline constexpr int kNcaaTriEventId = 13;   // VT UB BB FX
inline constexpr int kSoGamesEventId = 14;   // VT UB BB FX
// With a large meet: kLargeDays meets of the same competitors, from this MeetID on.
inline constexpr int kLargeFirstMeetId = 71;
inline constexpr int kLargeDays = 4;
inline constexpr int kMaxLargeGymnasts = 30000; // competitor numbers are 16-bit

// Drops and recreates every table on the open connection and fills it with
// the meets above. The same seed always gives the same rows. The score queue
// is left empty, so a feed starts with nothing waiting. largeGymnasts > 0
// adds the large meets with that many competitors each, in the same
// transaction.
CreateSummary fillMeetDatabase(sv::db::Connection &connection, quint32 seed = 1, int largeGymnasts = 0);

// The same at an address: a PostgreSQL database is created on the server when
// missing, an SQLite file when it does not exist.
CreateSummary createMeetDatabase(const sv::db::Address &address, quint32 seed = 1, int largeGymnasts = 0);

// Opens an existing meet database (never creates a file).
std::unique_ptr<sv::db::Connection> openMeetDatabase(const sv::db::Address &address);

// ---------------------------------------------------------------------------
// Apparatus pictures

enum class Apparatus { Vault, UnevenBars, Beam, Floor, PommelHorse, Rings, ParallelBars, HighBar };

// A square PNG of the apparatus, drawn from shapes; each apparatus has its own
// colour and outline.
QByteArray apparatusIconPng(Apparatus apparatus, int sizePx = 64);

// ---------------------------------------------------------------------------
// Posting scores

// One row of ScoreQueue, as the scoring program posts it.
struct QueueScore
{
    int meetId = 0;
    int eventId = 0; // event group
    int event = 0;   // apparatus number 1..6 in the group
    QString session;
    int num = 0;
    QString level;
    QString firstName;
    QString lastName;
    double score = 0;
    std::array<std::optional<double>, 7> judges{};
    double adjust = 0;            // neutral deduction, zero or negative
    double start = 0;             // D score or start value
    std::optional<double> bscore; // E score (ScoreMethod 1 meets)
    double dbonus = 0;
    double ebonus = 0;
    double stick = 0;
    bool changed = false;
};

// Appends one ScoreQueue row (floats stored as 4-byte values) and returns the
// DataID the database gave it. Runs inside the caller's transaction, if any.
qint64 appendQueueScore(sv::db::Connection &connection, const QueueScore &score, const QDateTime &dt);

// Makes sure consumer 2 exists in ScoreApps, as the program does when it starts its feed.
void ensureSkyvaneConsumer(sv::db::Connection &connection);

struct PostedScore
{
    qint64 dataId = 0;
    QDateTime dt;
    QueueScore score;
    QString eventShort; // the apparatus's short name, for logs
};

// The competition of one meet from where the database stands: the rotations
// of each session in session order, each squad's competitors one at a time on
// its apparatus, skipping every apparatus score a competitor already has.
class LiveMeet
{
public:
    // meetId 0 takes the Host row's LastMeet. seed makes the scores repeatable.
    // Throws DbError when the meet does not exist.
    LiveMeet(sv::db::Connection &connection, int meetId = 0, quint32 seed = 1, const sv::Clock *clock = nullptr);
    ~LiveMeet();
    LiveMeet(const LiveMeet &) = delete;
    LiveMeet &operator=(const LiveMeet &) = delete;

    int meetId() const;
    QString meetName() const;
    int pending() const; // scores still to post

    // Posts the next score, in one transaction: the queue row and the
    // competitor's apparatus columns with the all-around recomputed. The row's
    // DT is the clock's wall time, moved on when needed so it stays later than
    // every DT already in the queue. Nothing when the meet is over.
    std::optional<PostedScore> postNext();

    // Goes on over a new connection after the old one was lost. The scores of
    // this run already in the queue count as posted, so a score whose commit
    // was cut off is neither lost nor posted twice. Assumes nobody else posts
    // scores of this meet meanwhile.
    void resume(sv::db::Connection &connection);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

struct LiveOptions
{
    int meetId = 0;
    double paceSeconds = 2.0; // between two scores
    double forSeconds = 0;    // 0: until the meet is over
    quint32 seed = 1;
    int maxScores = 0;                       // 0: no limit
    const std::atomic<bool> *stop = nullptr; // checked between scores and while waiting
    std::function<void(const PostedScore &)> onPosted;
    // When set, a lost connection does not end the run: this is called every
    // reopenEveryMs until it returns an open connection, then posting goes on.
    std::function<std::unique_ptr<sv::db::Connection>()> reopen;
    int reopenEveryMs = 500;
    std::function<void(const QString &)> onReconnected; // what was lost and for how long
};

struct LiveSummary
{
    int meetId = 0;
    int posted = 0;
    int reconnects = 0;
    int remaining = 0;
};

// Posts scores at the pace until the meet is over, the time is up, maxScores
// are posted or stop is set. The first score goes out at once.
LiveSummary runLive(sv::db::Connection &connection, const LiveOptions &options);

// ---------------------------------------------------------------------------
// Load

struct BulkOptions
{
    qint64 rows = 0;
    double consumedFraction = 0; // 0..1
    qint64 batchRows = 50000;    // rows per commit
};

struct BulkSummary
{
    qint64 rows = 0;
    qint64 consumed = 0;
    double seconds = 0;
};

// Appends rows to ScoreQueue spread over every session of every meet, each
// apparatus of the session's event group and its competitors, with DT
// increasing from after the queue's latest row. The oldest
// round(rows x consumedFraction) of the new rows are marked consumed by
// consumer 2 (a feed that kept up until some point and has a backlog of the
// newest rows). Needs a database made by fillMeetDatabase or the like.
BulkSummary appendBulkScores(sv::db::Connection &connection, const BulkOptions &options);

// ---------------------------------------------------------------------------
// Demo pictures

// A picture of the idle cycle and the seconds it shows for.
struct DemoLogo
{
    QString path;
    int seconds = 7;
};

// Draws the demo's logo pictures into `folder` (created when needed): a 4:3
// PNG on white, a square JPEG on navy, a 16:9 SVG and a wide PNG banner on
// maroon, so each shows its own edge colour beside it on a wide screen.
// Needs a QGuiApplication (text is drawn). Throws std::runtime_error when a
// file cannot be written.
QList<DemoLogo> writeDemoLogos(const QString &folder);

// The display list of those pictures, one "path, seconds" line each.
void writeDemoDisplayList(const QString &listPath, const QList<DemoLogo> &logos);

} // namespace sv::meetsim
