#pragma once

// The program's command line.
//
//   sv::app::StartOptions options = sv::app::parseCommandLine(app.arguments());
//   if (options.help)            { print sv::app::helpText(); return 0; }
//   if (!options.errors.isEmpty()) { print them; return 2; }
//   options.settingsDir / monitors / windowed / start / snapshotDir
//   options.parameters           // handed to a running copy, otherwise unused
//   sv::app::restartArguments(options)   // the replacement copy's arguments
//
// Own options (a value may also follow "="):
//   --settings-dir DIR   settings folder (Skyvane.ini, Tallyra.ini,
//                        DisplayList.txt); also separates the guard
//   --monitors LIST      monitors instead of the system's: WxH+X+Y,...
//   --windowed           display windows framed, not full-screen
//   --start              start the generator once the main window is up
//   --sessions LIST      session boxes of the first session group, filled
//                        once the meet is chosen: primary[,additional...]
//   --snapshot-dir DIR   folder for display snapshots
//   --playlist FILE      results playlist: the results window opens with it
//                        and starts it once the displays run
//   --http PORT          web server on for this run, on PORT (1 ... 65535)
//   --reconnect          started after a lost connection: the server may
//                        still be coming back, so connecting retries quietly
//   --version            print the version
//   --help, -h           list the options
// Everything else, unknown options included, is a parameter in its given
// order; "--" makes every later argument a parameter.

#include "app/core/Monitors.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sv::app {

struct StartOptions
{
    QString settingsDir;                 // absolute; empty: default store
    QString monitorsText;                // --monitors as given
    std::optional<MonitorList> monitors; // parsed --monitors; nullopt: the system's
    bool windowed = false;
    bool start = false;
    QStringList sessions; // --sessions: primary, then up to three more
    bool help = false;
    bool version = false;
    QString snapshotDir;    // absolute; empty when not given
    QString playlist;       // --playlist, absolute; empty when not given
    bool reconnect = false; // the copy started after a lost connection
    int httpPort = 0;       // --http: the web server on this port; 0 when not given
    QStringList parameters;
    // Own options given without a value or with a bad one, as messages.
    QStringList errors;
};

// arguments[0] is the program, as in QCoreApplication::arguments(). The last
// of a repeated option wins. Folders are made absolute against the current
// folder, so a replacement copy finds the same ones.
StartOptions parseCommandLine(const QStringList &arguments);

// The replacement copy's arguments after a lost connection: the same settings
// folder, monitors, windowed mode, snapshot folder, --start and --playlist
// and --http when they were given (an arena PC that had been started comes back running), then
// --reconnect. Parameters are not repeated: they were meant for the copy that
// got them.
QStringList restartArguments(const StartOptions &options);

// The option list shown for --help.
QString helpText();

} // namespace sv::app
