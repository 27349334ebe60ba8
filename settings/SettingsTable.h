#pragma once

#include "db/ServerTimeouts.h"
#include "settings/SettingsStore.h"

#include <QList>
#include <QString>

#include <array>
#include <type_traits>

namespace sv {

// One stored value: where it lives, its name, its type (T) and its default.
// Every setting of the program is one of the descriptors below, so no other
// code spells a value name or a default. T is int, bool, QString, BgrColor,
// double (three-decimal text) or QDate (M/d/yyyy text).
template <typename T>
struct Setting
{
    SettingsKey key = SettingsKey::Skyvane;
    QString section;
    QString name;
    T defaultValue{};

    // The same value read with another default (NameFormat: 2 for the
    // displays, 0 for the setup dialog).
    Setting withDefault(T value) const
    {
        Setting copy = *this;
        copy.defaultValue = std::move(value);
        return copy;
    }
};

// Colour names used by the defaults, as 0x00BBGGRR numbers.
namespace bgr {
inline constexpr BgrColor Black{0};
inline constexpr BgrColor Red{255};
inline constexpr BgrColor Lime{65280};
inline constexpr BgrColor Yellow{65535};
inline constexpr BgrColor Purple{8388736};
inline constexpr BgrColor Silver{12632256};
inline constexpr BgrColor Blue{16711680};
inline constexpr BgrColor Aqua{16776960};
inline constexpr BgrColor White{16777215};
} // namespace bgr

namespace setting {

using namespace Qt::StringLiterals;

inline const QString OptionsSection = QStringLiteral("Options");
inline const QString ServersSection = QStringLiteral("Servers");
inline const QString CustomSection = QStringLiteral("Custom");

// Builders for the table below.
namespace detail {
template <typename T>
Setting<T> make(SettingsKey key, const QString &section, const QString &name, T defaultValue)
{
    return Setting<T>{key, section, name, std::move(defaultValue)};
}
template <typename T>
Setting<T> option(const QString &name, T defaultValue)
{
    return make(SettingsKey::Skyvane, OptionsSection, name, std::move(defaultValue));
}
template <typename T>
Setting<T> tallyra(const QString &section, const QString &name, T defaultValue)
{
    return make(SettingsKey::Tallyra, section, name, std::move(defaultValue));
}
} // namespace detail
using detail::option;
using detail::tallyra;

// ---- Skyvane key, section "Options" ----------------------------------------
// Display style and timing (setup dialog).
inline const Setting<bool> DisplayAll = option(u"DisplayAll"_s, true);
inline const Setting<bool> UsePrimary = option(u"UsePrimary"_s, false);
// Monitors that come and go: a display follows its monitor's name and
// geometry instead of its place in the system's list.
inline const Setting<bool> MatchMonitorsByName = option(u"MatchMonitorsByName"_s, false);
inline const Setting<int> Interval = option(u"Interval"_s, 60);        // seconds
inline const Setting<int> IntervalMax = option(u"IntervalMax"_s, 300); // seconds
inline const Setting<int> CycleRate = option(u"CycleRate"_s, 20);      // seconds
inline const Setting<bool> OpenScoring = option(u"OpenScoring"_s, false);
inline const Setting<bool> UseEventIcon = option(u"UseEventIcon"_s, false);
// 0 "First Last", 1 "Last, First", 2 "F Last", 3 "Last". The displays fall
// back to "F Last"; the setup dialog shows and then writes "First Last".
inline const Setting<int> NameFormat = option(u"NameFormat"_s, 2);
inline const Setting<int> NameFormatInSetup = NameFormat.withDefault(0);

// Results and meet pages.
inline const Setting<BgrColor> Background1 = option(u"Background1"_s, bgr::Black);
inline const Setting<BgrColor> Border = option(u"Border"_s, bgr::Lime);
inline const Setting<BgrColor> Header = option(u"Header"_s, bgr::Yellow);
inline const Setting<BgrColor> Name1 = option(u"Name1"_s, bgr::White);
inline const Setting<BgrColor> Score1 = option(u"Score1"_s, bgr::White);
// Score panels.
inline const Setting<BgrColor> Background2 = option(u"Background2"_s, bgr::Black);
inline const Setting<BgrColor> Name2 = option(u"Name2"_s, bgr::White);
inline const Setting<BgrColor> Score2 = option(u"Score2"_s, bgr::Yellow);
inline const Setting<BgrColor> DiffExec = option(u"DiffExec"_s, bgr::Aqua);
inline const Setting<BgrColor> Judge = option(u"Judge"_s, bgr::Silver);

// Main window clock and picture options.
inline const Setting<bool> ShowTime = option(u"ShowTime"_s, true);
inline const Setting<bool> Hour24 = option(u"24Hour"_s, false);
inline const Setting<bool> Digital = option(u"Digital"_s, true);
inline const Setting<bool> Analog = option(u"Analog"_s, false);
inline const Setting<bool> Threaded = option(u"Threaded"_s, true);
inline const Setting<bool> Animate = option(u"Animate"_s, true);

// Countdown window.
inline const Setting<QString> StartMessage = option(u"StartMessage"_s, u"Time will start in"_s);
inline const Setting<QString> TimerMessage = option(u"TimerMessage"_s, u"Time Remaining"_s);
inline const Setting<QString> RestartMessage = option(u"RestartMessage"_s, u"Please go to your next event"_s);
inline const Setting<bool> Chime = option(u"Chime"_s, true);
inline const Setting<int> TimerMin = option(u"TimerMin"_s, 1);
inline const Setting<int> TimerSec = option(u"TimerSec"_s, 0);
inline const Setting<int> RestartMin = option(u"RestartMin"_s, 0);
inline const Setting<int> RestartSec = option(u"RestartSec"_s, 0);
inline const Setting<bool> Restart = option(u"Restart"_s, false);

// The multiview window's place and size on the desktop; a left of -1 (never
// placed) puts it where the system likes.
inline const Setting<int> MultiviewLeft = option(u"MultiviewLeft"_s, -1);
inline const Setting<int> MultiviewTop = option(u"MultiviewTop"_s, -1);
inline const Setting<int> MultiviewWidth = option(u"MultiviewWidth"_s, 800);
inline const Setting<int> MultiviewHeight = option(u"MultiviewHeight"_s, 500);

// First day the weekly update check is due; invalid (empty) means due now.
inline const Setting<QDate> NextVerCheck = option(u"NextVerCheck"_s, QDate());

// ---- Server discovery and update check --------------------------------------
// Networks searched by "Locate Server", as a CIDR list ("198.51.100.0/24,
// 203.0.112.0/22"); empty means this machine's own networks of /22 or narrower.
inline const Setting<QString> DiscoveryNetworks = option(u"DiscoveryNetworks"_s, QString());
// Folder on the maker's web server holding "skyvaneupdate.inf" and the
// installers. Only HTTPS is used, apart from loopback addresses.
inline const Setting<QString> UpdateFolderAddress =
    option(u"UpdateFolderAddress"_s, u"https://updates.example.com/tallyra/files/"_s);

// ---- The web server (setup dialog, "Network") --------------------------------
// Off unless the operator turns it on (or starts with --http PORT).
inline const Setting<bool> HttpEnabled = option(u"HttpEnabled"_s, false);
// The address it listens on; loopback unless the operator chooses another.
inline const Setting<QString> HttpAddress = option(u"HttpAddress"_s, u"127.0.0.1"_s);
inline const Setting<int> HttpPort = option(u"HttpPort"_s, 8088);
// Bearer token of the write calls: made at first use, shown in the setup
// dialog, never logged.
inline const Setting<QString> HttpToken = option(u"HttpToken"_s, QString());

// ---- The meet database server ----------------------------------------------
// A server gone silent (cable pulled, switch dead) counts as a lost
// connection within about 15 s; seconds each, 0 leaves the system's value.
inline const Setting<int> ServerKeepAliveIdle = option(u"ServerKeepAliveIdle"_s, sv::db::kKeepAliveIdleSec);
inline const Setting<int> ServerKeepAliveInterval = option(u"ServerKeepAliveInterval"_s, sv::db::kKeepAliveIntervalSec);
inline const Setting<int> ServerKeepAliveCount = option(u"ServerKeepAliveCount"_s, sv::db::kKeepAliveCount);
inline const Setting<int> ServerUserTimeout = option(u"ServerUserTimeout"_s, sv::db::kUserTimeoutSec);
// Seconds any database call of the feed and the score cycles may take; past
// it the server counts as lost (a machine that hangs but still answers TCP).
inline const Setting<int> ServerCallDeadline = option(u"ServerCallDeadline"_s, sv::db::kCallDeadlineSec);
// The copy started after a lost connection retries quietly this long
// (seconds) while the server comes back, before the connection dialogs.
inline const Setting<int> ReconnectWait = option(u"ReconnectWait"_s, 30);

// Apparatus (events) 1 ... 6 of an event group.
inline constexpr int kEventCount = 6;

// Ev<event>Monitor: display number for the event in one-at-a-time mode.
// Stored as given; clamped to the display count where it is used.
// Throws std::out_of_range unless 1 <= event <= kEventCount.
Setting<int> evMonitor(int event);

// ---- Skyvane key, sections "Options\Display1", "Options\Display2" ... -----
// The safe area of display <n> (its display number, 1, 2, ...): projectors
// and LED walls crop the picture's edges, so everything shown keeps this
// margin, in percent of the window's width (left and right each) and of its
// height (top and bottom each). 0 ... kMaxSafeAreaPercent, clamped where
// used. Throw std::out_of_range for a display number below 1.
inline constexpr int kMaxSafeAreaPercent = 20;
Setting<int> safeAreaWidth(int display);
Setting<int> safeAreaHeight(int display);

// ---- Skyvane key, sections "Options\ColorMode\Event1" ... "Event6" ---------
inline constexpr int kRangeCount = 6;
// Range<range>: lower bound of a colour-mode score range (three-decimal text).
// Color<range>: its colour. Throw std::out_of_range for a bad event or range.
Setting<double> colorModeRange(int event, int range);
Setting<BgrColor> colorModeColor(int event, int range);

// ---- Tallyra key -----------------------------------------------------------
// Name of the known server in use; a value of the key itself.
inline const Setting<QString> TallyraServerName = tallyra(QString(), u"TallyraServerName"_s, QString());

// Section "Servers": the known servers, Server1 ... Server<NumServers>.
inline const Setting<int> NumServers = tallyra(ServersSection, u"NumServers"_s, 0);
// Values of entry n (1-based): Name, IP, Host, Location, all text.
Setting<QString> serverName(int n);
Setting<QString> serverIp(int n);
Setting<QString> serverHost(int n);
Setting<QString> serverLocation(int n);
// "Servers\Server<n>".
QString serverSection(int n);

// Section "Custom": team-score options of the results window.
inline const Setting<int> TeamScoresCount = tallyra(CustomSection, u"TeamScoresCount"_s, 0); // 0 = all
inline const Setting<int> TeamScoresAA = tallyra(CustomSection, u"TeamScoresAA"_s, 0);
// 0 by Gym, 1 by ID, 2 by AA.
inline const Setting<int> TeamDesignate = tallyra(CustomSection, u"TeamDesignate"_s, 0);
// 0 Team1, 1 Team2, 2 Team3, 3 None.
inline const Setting<int> TeamID = tallyra(CustomSection, u"TeamID"_s, 3);

} // namespace setting

// One event's colour-mode table. Range k covers scores from bounds[k] up to
// bounds[k-1] (range 0 has no upper bound); indexes are 0-based here, the
// stored names 1-based.
struct ColorModeTable
{
    std::array<double, setting::kRangeCount> bounds{};
    std::array<BgrColor, setting::kRangeCount> colors{};

    // The stored defaults of event 1 ... 6 (event 4 has its own bounds).
    static ColorModeTable defaults(int event);

    friend bool operator==(const ColorModeTable &, const ColorModeTable &) = default;
};

// One known database server, as the server list keeps it.
struct ServerEntry
{
    QString name;     // how the operator knows it
    QString ip;       // dotted IPv4
    QString host;     // host name
    QString location; // "LAN / WAN", "Local PC" or "Remote"

    friend bool operator==(const ServerEntry &, const ServerEntry &) = default;
};

} // namespace sv
