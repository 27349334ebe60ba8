// skyvane-results: prints the rows of one results playlist entry.
//   skyvane-results ADDRESS ENTRY [--name-format N] [--main-name-format N]
// One line a row, ten tab-separated fields: Place, Name, Team, the six event
// scores, Score (unused fields empty). Exit codes: 0 done; 1 the build
// failed on the database; 2 bad input (command line, entry text, a meet,
// event group or session the database does not have, a database that
// cannot be opened). Nothing is printed on standard output unless every
// row was built.

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "results/ChoiceQueries.h"
#include "results/ResultsEngine.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char kUsage[] = "usage: skyvane-results ADDRESS ENTRY [--name-format N] [--main-name-format N]";

const char kHelp[] =
    "Prints the rows of one results playlist entry, built from a meet database.\n"
    "\n"
    "ADDRESS is an SQLite file or a PostgreSQL server host[:port][#database].\n"
    "ENTRY is one line of a results playlist, in brackets as the file has it.\n"
    "\n"
    "Options:\n"
    "  --name-format N       how competitor names are written, 0 to 3 (default 0)\n"
    "  --main-name-format N  the same for the main name column (default 2)\n"
    "  --version             show the program's version\n"
    "  --help, -h            show this text\n"
    "\n"
    "One line a row, ten tab-separated fields: Place, Name, Team, the six event\n"
    "scores, Score. Exit codes: 0 done; 1 the build failed on the database;\n"
    "2 bad input (command line, entry, names the database does not have, a\n"
    "database that cannot be opened).\n";

constexpr int kFailed = 1;
constexpr int kBadInput = 2;

// Thrown by parse, checkNames and main for input the user must correct; main turns it into one
// line on standard error and exit code 2.
struct BadInput
{
    QString message;
    bool withUsage = false; // a command-line fault: the usage follows on the same line
};

// One line: an engine's message may go on with the statement it refused.
void printError(const QString &message)
{
    // Section 0 is the text up to the first line break, so "syntax error\nselect ..." is shown as
    // "syntax error".
    const QString line = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    std::fputs(("skyvane-results: " + line).toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

struct CommandLine
{
    QString address;
    QString entry;
    int nameFormat = 0;
    int mainNameFormat = 2;
};

// Empty text and text that is not a number leave ok false, so they are refused in the same way as
// 4 or -1.
int nameFormatValue(const QString &option, const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0 || v > 3)
        throw BadInput{QStringLiteral("%1 must be 0, 1, 2 or 3, not \"%2\"").arg(option, text), true};
    return v;
}

// Options may stand before, between or after the two positional arguments, and a repeated option
// keeps its last value. An argument with a single dash counts as positional; only a leading "--"
// marks an option.
CommandLine parse(const QStringList &args)
{
    CommandLine cl;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--name-format") || a == QLatin1String("--main-name-format")) {
            // Tested before the index moves on, so an option at the very end gives a message and
            // not a read past the list.
            if (i + 1 >= args.size())
                throw BadInput{a + QStringLiteral(" needs a value"), true};
            // Stepping i here consumes the value; otherwise the loop would take it for a
            // positional argument.
            const int v = nameFormatValue(a, args[++i]);
            (a == QLatin1String("--name-format") ? cl.nameFormat : cl.mainNameFormat) = v;
        } else if (a.startsWith(QLatin1String("--"))) {
            throw BadInput{QStringLiteral("unknown option %1").arg(a), true};
        } else {
            positional << a;
        }
    }
    // An entry with blanks in it must reach the program as one quoted argument, or it is counted
    // as several.
    if (positional.size() != 2)
        throw BadInput{QStringLiteral("expected ADDRESS and ENTRY"), true};
    cl.address = positional[0];
    cl.entry = positional[1];
    return cl;
}

bool exists(sv::db::Connection &db, const QString &sql)
{
    return !db.select(sql).rows.empty();
}

// The meets, event group and session the entry names must be in the database.
void checkNames(sv::db::Connection &db, const sv::results::Entry &entry)
{
    using namespace sv::results;
    QList<int> meets;
    int eventId = 0;
    QString session;
    if (const auto *e = std::get_if<EventEntry>(&entry)) {
        for (int id : e->meetIds)
            if (id != -1)
                meets << id;
        // Slots holding -1 name no meet. An entry that is not combined is checked on its first
        // slot alone, whatever the other slots hold, so the list is replaced here.
        if (!e->combined())
            meets = {e->meetIds[0]};
        eventId = e->eventId;
    } else if (const auto *t = std::get_if<TeamEntry>(&entry)) {
        meets << t->meetId;
        eventId = t->eventId;
    } else {
        const auto &r = std::get<RotationEntry>(entry);
        meets << r.meetId;
        eventId = r.eventId;
        session = r.session;
    }
    // The IDs are ints and can go straight into the statement; the session further down is text
    // and goes through sqlQuote.
    for (int id : meets)
        if (!exists(db, QStringLiteral("select MeetID from Meets where MeetID = %1").arg(id)))
            throw BadInput{QStringLiteral("no meet %1 in %2").arg(id).arg(db.describe())};
    if (!exists(db, QStringLiteral("select EventID from Events where EventID = %1").arg(eventId)))
        throw BadInput{QStringLiteral("no event group %1 in %2").arg(eventId).arg(db.describe())};
    // A session belongs to a meet, so it is looked up together with the rotation entry's only
    // meet, whose existence the loop above has already settled.
    if (std::holds_alternative<RotationEntry>(entry) &&
        !exists(db, QStringLiteral("select Session from Sessions where MeetID = %1 and Session = %2")
                        .arg(meets.first())
                        .arg(sv::db::sqlQuote(session))))
        throw BadInput{QStringLiteral("no session %1 in meet %2").arg(session).arg(meets.first())};
}

// A field never breaks its line or its column.
QString clean(QString field)
{
    // Each tab or line break becomes one blank, so "A\tB" turns into "A B" and the field keeps its
    // length.
    for (QChar &c : field)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return field;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    // Help counts only as the sole argument; beside others, --help reaches parse and is refused as
    // an unknown option.
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::printf("%s\n\n%s", kUsage, kHelp);
        return 0;
    }
    if (args.size() == 1 && args[0] == QLatin1String("--version")) {
        std::printf("skyvane-results %s\n", sv::kProductVersion);
        return 0;
    }

    CommandLine cl;
    sv::results::Entry entry;
    std::unique_ptr<sv::db::Connection> db;
    try {
        cl = parse(args);
        entry = sv::results::ParseEntry(cl.entry);
        // The inner try puts the address into the message of a failed open. The select statements
        // in checkNames report their DbError unchanged, and both ways end in exit code 2.
        try {
            db = sv::db::Connection::open(cl.address);
        } catch (const sv::db::DbError &e) {
            throw BadInput{QStringLiteral("cannot open %1: %2").arg(cl.address, e.message())};
        }
        checkNames(*db, entry);
    } catch (const BadInput &e) {
        printError(e.withUsage ? e.message + QStringLiteral(" (") + QLatin1String(kUsage) + QLatin1Char(')')
                               : e.message);
        return kBadInput;
    } catch (const sv::results::EntryError &e) {
        printError(e.message());
        return kBadInput;
    } catch (const sv::db::DbError &e) {
        printError(e.message());
        return kBadInput;
    }

    QList<sv::results::TResData> rows;
    try {
        // The engine works with two connections, the meet database and an in-memory one. Both are
        // declared before it, so they outlive it.
        auto local = sv::db::Connection::openInMemory();
        sv::results::ResultsEngine engine(*db, *local);
        // The rule and both name formats are set before Build, which produces the rows.
        engine.setTieBreakRule(sv::results::ReadTieBreakRule(*db));
        engine.setNameFormat(cl.nameFormat);
        engine.setMainNameFormat(cl.mainNameFormat);
        rows = engine.Build(entry);
    } catch (const sv::db::DbError &e) {
        printError(e.message());
        return kFailed;
    } catch (const std::exception &e) {
        printError(QString::fromLocal8Bit(e.what()));
        return kFailed;
    }

    // All lines are gathered first and written in one call.
    QByteArray out;
    for (const sv::results::TResData &r : rows) {
        QStringList fields{r.Place, r.Name, r.Team};
        for (const QString &s : r.EventScores)
            fields << s;
        fields << r.Score;
        // Cleaned before the join: a tab left inside a name would move every later column by one.
        for (QString &f : fields)
            f = clean(f);
        out += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return 0;
}
