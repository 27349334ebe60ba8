// meetsim: plays the scoring program's side of a meet database.
//   meetsim create ADDRESS [--seed N] [--gymnasts N]
//   meetsim live ADDRESS [--pace SECONDS] [--for SECONDS] [--meet ID] [--seed N] [--verbose] [--keep-going]
//   meetsim bulk ADDRESS --rows N [--consumed FRACTION]
//   meetsim logos FOLDER [--list FILE]
// Exit codes: 0 done, 1 failed, 2 bad command line.

#include "tools/MeetSim.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Turns a command line into one call on the sv::meetsim functions and prints a one-line summary of
// what came back. parse sorts the words into command, address and options; run then converts the
// option values through number and whole, before it opens a database. A bad command line leaves
// either step as a UsageError, which main turns into the usage text and exit code 2, while other
// failures give 1. The one piece of shared state is g_stop: the signal handler sets it, a live run
// reads it through a pointer, and nothing clears it again.
std::atomic<bool> g_stop{false};

// C linkage matches what std::signal expects. The handler may interrupt any instruction, so it
// must do no more than set the flag: printing, allocating or closing a connection here could
// deadlock or corrupt state.
extern "C" void onStopSignal(int)
{
    g_stop.store(true);
}

const char kUsage[] =
    "usage: meetsim create ADDRESS [--seed N] [--gymnasts N]\n"
    "       meetsim live ADDRESS [--pace SECONDS] [--for SECONDS] [--meet ID] [--seed N] [--verbose] [--keep-going]\n"
    "       meetsim bulk ADDRESS --rows N [--consumed FRACTION]\n"
    "       meetsim logos FOLDER [--list FILE]\n"
    "\n"
    "ADDRESS is an SQLite file (a path, or a name ending in .sqlite or .db) or a\n"
    "PostgreSQL server host[:port][#database].\n"
    "  create  builds a meet database (replacing what is there) from the seed (default 1);\n"
    "          --gymnasts N adds four one-day meets of N competitors each (MeetIDs 71-74)\n"
    "  live    posts scores of a meet (default: the host's last meet) every --pace\n"
    "          seconds (default 2) until the meet is over, --for seconds have passed\n"
    "          or it is interrupted; --seed must match the one given to create;\n"
    "          --keep-going waits out a lost connection and goes on where it was\n"
    "  bulk    appends N score-queue rows; the oldest FRACTION (default 0) of them\n"
    "          are marked consumed by Skyvane\n"
    "  logos   draws the demo's logo pictures (PNG, JPEG, SVG) into FOLDER and, with\n"
    "          --list, writes a display list of them to FILE\n";

void printLine(FILE *to, const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    // Flushed per line because stdout is block buffered when it goes to a pipe or file, and a slow
    // live run would otherwise show nothing for a long time.
    std::fflush(to);
}

// Not derived from std::exception, so it needs its own catch in main.
struct UsageError
{
    QString message;
};

struct CommandLine
{
    QString command;
    QString address;
    QMap<QString, QString> options; // "--pace" -> "0.5"; flags map to ""
};

CommandLine parse(const QStringList &args)
{
    // The keys double as the list of known commands: a new command needs an entry here even if it
    // takes no valued options, or parse rejects it.
    static const QMap<QString, QStringList> valued = {
        {"create", {"--seed", "--gymnasts"}},
        {"live", {"--pace", "--for", "--meet", "--seed"}},
        {"bulk", {"--rows", "--consumed"}},
        {"logos", {"--list"}},
    };
    // Commands without flags may be left out, since value() then yields an empty list.
    static const QMap<QString, QStringList> flags = {{"live", {"--verbose", "--keep-going"}}};

    CommandLine cl;
    if (args.isEmpty())
        throw UsageError{"no command given"};
    cl.command = args.first();
    if (!valued.contains(cl.command))
        throw UsageError{QStringLiteral("unknown command '%1'").arg(cl.command)};
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (valued[cl.command].contains(a)) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(a)};
            // Takes the next word whatever it looks like: "--pace --verbose" stores "--verbose" as
            // the pace, which number later refuses. A repeated option overwrites the earlier
            // value.
            cl.options[a] = args[++i];
        } else if (flags.value(cl.command).contains(a)) {
            // Only the presence of the key counts for a flag, so run asks contains() and does not
            // look at the value.
            cl.options[a] = QString();
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError{QStringLiteral("unknown option %1 for %2").arg(a, cl.command)};
        } else if (cl.address.isEmpty()) {
            cl.address = a;
        } else {
            throw UsageError{QStringLiteral("unexpected argument '%1'").arg(a)};
        }
    }
    // Trimmed so that an address of nothing but spaces counts as missing.
    if (cl.address.trimmed().isEmpty())
        throw UsageError{cl.command == QLatin1String("logos") ? "no folder given" : "no database address given"};
    // The row count has no default, so the fallback of 0 that run passes for it is not reached.
    if (cl.command == QLatin1String("bulk") && !cl.options.contains("--rows"))
        throw UsageError{"bulk needs --rows N"};
    return cl;
}

// Returns otherwise unchecked when the option is absent; min and max are inclusive and bind only
// what was typed.
double number(const CommandLine &cl, const QString &option, double otherwise, double min, double max)
{
    if (!cl.options.contains(option))
        return otherwise;
    bool ok = false;
    const double v = cl.options[option].toDouble(&ok);
    if (!ok || !(v >= min && v <= max))
        throw UsageError{QStringLiteral("%1 takes a number from %2 to %3, not '%4'")
                             .arg(option)
                             .arg(min)
                             .arg(max)
                             .arg(cl.options[option])};
    return v;
}

// As with number, otherwise may lie outside the range. Callers use that to tell "not given" from a
// typed value: with otherwise 0 and min 1, leaving the option out gives 0, but typing 0 is an
// error. Fractions such as "1.5" do not convert and are refused too.
qint64 whole(const CommandLine &cl, const QString &option, qint64 otherwise, qint64 min, qint64 max)
{
    if (!cl.options.contains(option))
        return otherwise;
    bool ok = false;
    const qint64 v = cl.options[option].toLongLong(&ok);
    if (!ok || v < min || v > max)
        throw UsageError{QStringLiteral("%1 takes a whole number from %2 to %3, not '%4'")
                             .arg(option)
                             .arg(min)
                             .arg(max)
                             .arg(cl.options[option])};
    return v;
}

int run(const CommandLine &cl)
{
    namespace ms = sv::meetsim;
    // Handled before Address::parse because here the address is a folder, not a database.
    if (cl.command == QLatin1String("logos")) {
        const QList<ms::DemoLogo> logos = ms::writeDemoLogos(cl.address.trimmed());
        for (const ms::DemoLogo &logo : logos)
            printLine(stdout, QStringLiteral("wrote %1").arg(logo.path));
        if (cl.options.contains("--list")) {
            ms::writeDemoDisplayList(cl.options["--list"], logos);
            printLine(stdout, QStringLiteral("wrote the display list %1").arg(cl.options["--list"]));
        }
        return 0;
    }
    const sv::db::Address address = sv::db::Address::parse(cl.address);
    const QString where = cl.address.trimmed();

    if (cl.command == QLatin1String("create")) {
        // The upper limit is the largest quint32, so the cast cannot drop bits.
        const auto seed = quint32(whole(cl, "--seed", 1, 0, std::numeric_limits<quint32>::max()));
        // 0 means the option was not given.
        const auto large = int(whole(cl, "--gymnasts", 0, 1, ms::kMaxLargeGymnasts));
        const ms::CreateSummary s = ms::createMeetDatabase(address, seed, large);
        printLine(stdout, QStringLiteral("created meet database %1 at %2: %3 meets, %4 event groups, %5 sessions, "
                                         "%6 gymnasts, %7 judges, %8 scores posted (seed %9)")
                              .arg(s.version, where)
                              .arg(s.meets)
                              .arg(s.eventGroups)
                              .arg(s.sessions)
                              .arg(s.gymnasts)
                              .arg(s.judges)
                              .arg(s.postedScores)
                              .arg(seed));
        return 0;
    }

    if (cl.command == QLatin1String("live")) {
        ms::LiveOptions o;
        o.paceSeconds = number(cl, "--pace", 2.0, 0.0, 3600.0);
        // 0 is both the default and a permitted value, so "--for 0" is the same as leaving the
        // option out.
        o.forSeconds = number(cl, "--for", 0.0, 0.0, 1e7);
        o.meetId = int(whole(cl, "--meet", 0, 1, std::numeric_limits<qint32>::max()));
        // Same default as in create, so a database made without --seed matches a live run without
        // it.
        o.seed = quint32(whole(cl, "--seed", 1, 0, std::numeric_limits<quint32>::max()));
        o.stop = &g_stop;
        if (cl.options.contains("--verbose"))
            o.onPosted = [](const ms::PostedScore &p) {
                const ms::QueueScore &q = p.score;
                printLine(stdout, QStringLiteral("%1  session %2  %3  #%4 %5 %6  %7")
                                      .arg(p.dt.toString("HH:mm:ss.zzz"), q.session, p.eventShort)
                                      .arg(q.num)
                                      .arg(q.firstName, q.lastName, sv::formatScore(q.score)));
            };
        if (cl.options.contains("--keep-going")) {
            // Captures the address by value, so the callback does not depend on the local
            // variable. Without --keep-going both callbacks stay unset.
            o.reopen = [address] { return ms::openMeetDatabase(address); };
            o.onReconnected = [](const QString &what) { printLine(stdout, QStringLiteral("reconnected: %1").arg(what)); };
        }
        // Installed before the connection is opened, so a Ctrl-C while connecting is already
        // recorded in g_stop. From here on these signals no longer end the process by themselves;
        // the run has to notice the flag. The other commands keep the default action.
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        auto connection = ms::openMeetDatabase(address);
        const ms::LiveSummary s = ms::runLive(*connection, o);
        // The last two placeholders bring their own leading comma or vanish, giving for example
        // "(meet 3, 4 still to post, 1 reconnects, interrupted)". An interrupted run still returns
        // 0.
        printLine(stdout, QStringLiteral("posted %1 scores to %2 (meet %3, %4 still to post%5%6)")
                              .arg(s.posted)
                              .arg(where)
                              .arg(s.meetId)
                              .arg(s.remaining)
                              .arg(s.reconnects > 0 ? QStringLiteral(", %1 reconnects").arg(s.reconnects) : QString())
                              .arg(g_stop.load() ? QStringLiteral(", interrupted") : QString()));
        return 0;
    }

    // Only bulk is left, because parse admits no other command. A new command needs its own branch
    // above, or it would run as bulk.
    ms::BulkOptions o;
    o.rows = whole(cl, "--rows", 0, 1, 100'000'000);
    o.consumedFraction = number(cl, "--consumed", 0.0, 0.0, 1.0);
    auto connection = ms::openMeetDatabase(address);
    const ms::BulkSummary s = ms::appendBulkScores(*connection, o);
    printLine(stdout, QStringLiteral("appended %1 score rows to %2, %3 marked consumed by Skyvane, in %4 s")
                          .arg(s.rows)
                          .arg(where)
                          .arg(s.consumed)
                          .arg(s.seconds, 0, 'f', 1));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing the logos' text needs the GUI side of Qt; without a screen it
    // draws off screen.
    const bool drawing = argc > 1 && qstrcmp(argv[1], "logos") == 0;
    // Must happen before the application object exists, since QGuiApplication picks its platform
    // while being constructed. A platform the user has set is left alone.
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The kind of application is chosen from the raw argv because arguments() needs the object
    // first. The other commands get the core class and so need no display.
    std::unique_ptr<QCoreApplication> app(drawing ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    const QStringList args = app->arguments().mid(1);
    // Recognised only as the first word: "meetsim live --help" goes to parse and ends as an
    // unknown option.
    if (!args.isEmpty() && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
                            args.first() == QLatin1String("help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args.first() == QLatin1String("--version")) {
        std::printf("meetsim %s\n", sv::kProductVersion);
        return 0;
    }
    try {
        return run(parse(args));
    } catch (const UsageError &e) {
        printLine(stderr, QStringLiteral("meetsim: %1").arg(e.message));
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const sv::db::DbError &e) {
        printLine(stderr, QStringLiteral("meetsim: %1 failed: %2").arg(args.value(0), e.message()));
        return 1;
    } catch (const std::exception &e) {
        printLine(stderr,
                  QStringLiteral("meetsim: %1 failed: %2").arg(args.value(0), QString::fromLocal8Bit(e.what())));
        return 1;
    }
}
