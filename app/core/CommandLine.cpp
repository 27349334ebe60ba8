/*
 * Turns the argument list into a StartOptions and, for a replacement copy, a StartOptions back
 * into arguments. An argument is split at "=", its name looked up, a value fetched if the option
 * needs one, and a switch stores the result. Mistakes are collected in errors without ending the
 * loop, so one run can report several. A new option needs its name in ownOption, a place in
 * takesValue if it carries a value, a case in the switch and, if a replacement copy should keep
 * it, a line in restartArguments.
 */
#include "app/core/CommandLine.h"

#include <QDir>

namespace sv::app {

namespace {

enum class Own { None, SettingsDir, Monitors, Windowed, Start, Help, Version, SnapshotDir, Reconnect, Sessions, Playlist, Http };

// The whole name has to match, case included: "--Start" gives None, so parseCommandLine passes it
// on as a parameter and reports no error.
Own ownOption(const QString &name)
{
    if (name == u"--settings-dir")
        return Own::SettingsDir;
    if (name == u"--monitors")
        return Own::Monitors;
    if (name == u"--windowed")
        return Own::Windowed;
    if (name == u"--start")
        return Own::Start;
    if (name == u"--help" || name == u"-h")
        return Own::Help;
    if (name == u"--version")
        return Own::Version;
    if (name == u"--snapshot-dir")
        return Own::SnapshotDir;
    if (name == u"--reconnect")
        return Own::Reconnect;
    if (name == u"--sessions")
        return Own::Sessions;
    if (name == u"--playlist")
        return Own::Playlist;
    if (name == u"--http")
        return Own::Http;
    return Own::None;
}

// Options left out of this list are plain switches, for which parseCommandLine refuses an "="
// part.
bool takesValue(Own o)
{
    return o == Own::SettingsDir || o == Own::Monitors || o == Own::SnapshotDir || o == Own::Sessions ||
           o == Own::Playlist || o == Own::Http;
}

// An absolute path keeps its place and only has "." and ".." resolved; in C:/meet/a, "../pics"
// becomes C:/meet/pics. Nothing is looked up on disk, so the path need not exist.
QString absoluteFolder(const QString &dir)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(dir));
}

} // namespace

StartOptions parseCommandLine(const QStringList &arguments)
{
    StartOptions options;
    bool onlyParameters = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // After the first "--" even known options land here unread. That first "--" is dropped,
        // while a second one is kept as a parameter.
        if (onlyParameters) {
            options.parameters.append(arg);
            continue;
        }
        if (arg == u"--") {
            onlyParameters = true;
            continue;
        }

        // Only arguments with a leading "--" are split, so a parameter like "file=a.txt" stays
        // whole. The first "=" counts: "--playlist=a=b.txt" has the value "a=b.txt".
        const qsizetype eq = arg.startsWith(u"--") ? arg.indexOf(u'=') : -1;
        const QString name = eq < 0 ? arg : arg.left(eq);
        const Own own = ownOption(name);
        if (own == Own::None) {
            // The full argument is kept, not just the name, so "--other=3" reaches the running
            // copy unchanged.
            options.parameters.append(arg);
            continue;
        }

        QString value;
        if (takesValue(own)) {
            if (eq >= 0) {
                value = arg.mid(eq + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is the value whatever it looks like, even with a leading "--";
                // advancing i keeps the loop from reading it a second time as an option.
                value = arguments[++i];
            } else {
                options.errors.append(QStringLiteral("%1 needs a value").arg(name));
                continue;
            }
            // Catches "--snapshot-dir=" and an empty argument after the option. Without this an
            // empty folder would resolve to the current folder and look as if it had been given.
            if (value.isEmpty()) {
                options.errors.append(QStringLiteral("%1 needs a value").arg(name));
                continue;
            }
        } else if (eq >= 0) {
            // The switch is not set in this case: "--start=no" is an error and leaves start false.
            options.errors.append(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }

        switch (own) {
        case Own::SettingsDir:
            options.settingsDir = absoluteFolder(value);
            break;
        case Own::SnapshotDir:
            options.snapshotDir = absoluteFolder(value);
            break;
        case Own::Playlist:
            // The playlist is a file, but the helper works on the path text alone and so serves
            // for both.
            options.playlist = absoluteFolder(value);
            break;
        case Own::Http: {
            bool ok = false;
            const int port = value.toInt(&ok);
            // Port 0 has to be refused because httpPort uses 0 for "not given". A refused port
            // leaves an earlier one standing: "--http 8080 --http 0" keeps 8080 and adds an error.
            if (!ok || port < 1 || port > 65535)
                options.errors.append(QStringLiteral("--http needs a port number from 1 to 65535"));
            else
                options.httpPort = port;
            break;
        }
        case Own::Monitors: {
            QString error;
            // The text is kept beside the parsed list so that restartArguments can hand on exactly
            // what was typed. After a failed parse the text is still set, so test monitors, not
            // monitorsText, to learn whether the option took effect.
            options.monitorsText = value;
            options.monitors = parseMonitorList(value, &error);
            if (!options.monitors)
                options.errors.append(QStringLiteral("--monitors: %1").arg(error));
            break;
        }
        case Own::Sessions: {
            // Empty parts are kept, so positions hold: "1,,3" gives three entries with the second
            // one empty. Too many entries leave the earlier value of sessions untouched.
            QStringList sessions = value.split(u',');
            for (QString &s : sessions)
                s = s.trimmed();
            // A primary box and three additional ones.
            if (sessions.size() > 4)
                options.errors.append(QStringLiteral("--sessions takes at most four sessions"));
            else
                options.sessions = sessions;
            break;
        }
        case Own::Windowed:
            options.windowed = true;
            break;
        case Own::Start:
            options.start = true;
            break;
        case Own::Help:
            options.help = true;
            break;
        case Own::Version:
            options.version = true;
            break;
        case Own::Reconnect:
            options.reconnect = true;
            break;
        case Own::None:
            break;
        }
    }
    return options;
}

// Each value goes out as an argument of its own after its option, the form parseCommandLine reads
// back without looking for "=". Folders are already absolute here, so the new copy's current
// folder does not matter. The help and version switches are not carried over.
QStringList restartArguments(const StartOptions &options)
{
    QStringList args;
    if (!options.settingsDir.isEmpty())
        args << QStringLiteral("--settings-dir") << options.settingsDir;
    // Tests the parsed list, since monitorsText is also filled when parsing failed.
    if (options.monitors)
        args << QStringLiteral("--monitors") << options.monitorsText;
    if (options.windowed)
        args << QStringLiteral("--windowed");
    if (!options.snapshotDir.isEmpty())
        args << QStringLiteral("--snapshot-dir") << options.snapshotDir;
    if (!options.sessions.isEmpty())
        args << QStringLiteral("--sessions") << options.sessions.join(u',');
    if (options.start)
        args << QStringLiteral("--start");
    if (!options.playlist.isEmpty())
        args << QStringLiteral("--playlist") << options.playlist;
    // 0 stands for "not given" and writes nothing.
    if (options.httpPort > 0)
        args << QStringLiteral("--http") << QString::number(options.httpPort);
    // Added without looking at options.reconnect, so it appears exactly once, also when the copy
    // being replaced was itself started with it.
    args << QStringLiteral("--reconnect");
    return args;
}

QString helpText()
{
    // This text is kept by hand and is not built from ownOption, so a changed option or limit,
    // such as the four sessions, has to be changed here too.
    return QStringLiteral("Usage: skyvane [options] [parameters]\n"
                          "\n"
                          "Options:\n"
                          "  --settings-dir DIR   Keep the settings (Skyvane.ini, Tallyra.ini) and\n"
                          "                       DisplayList.txt in DIR instead of the user's store;\n"
                          "                       copies with different folders run side by side.\n"
                          "  --monitors LIST      Use these monitors instead of the system's, e.g.\n"
                          "                       1920x1080+0+0,1280x1024+1920+0; the one containing\n"
                          "                       (0, 0) is the primary.\n"
                          "  --windowed           Framed display windows instead of full-screen ones.\n"
                          "  --start              Start the display generator once the program is up.\n"
                          "  --snapshot-dir DIR   Folder for display snapshots.\n"
                          "  --sessions LIST      Choose these sessions in the first session group once\n"
                          "                       the meet is selected: the primary, then up to three\n"
                          "                       additional ones, e.g. 1,2.\n"
                          "  --playlist FILE      Open the results window with this results playlist and\n"
                          "                       start it once the displays run.\n"
                          "  --http PORT          Turn the web server on for this run, on PORT.\n"
                          "  --reconnect          Started after a lost connection: keep trying the\n"
                          "                       server quietly for a while before asking.\n"
                          "  --version            Show the program's version.\n"
                          "  --help, -h           Show this list.\n"
                          "\n"
                          "Other parameters are handed to a copy that is already running.\n");
}

} // namespace sv::app
