/*
 * Routes settings to one of two stores by their key and builds the grouped values, colour tables
 * and the server list, from single reads and writes. Grouped writes run inside a store's batch so
 * they go out together; the grouped reads here are not batched, so each value is a separate read
 * from its store.
 */
#include "settings/Settings.h"

#include <algorithm>

namespace sv {

namespace {

// A hand-edited NumServers of a million must not hang the start-up or fill
// the server list with a million blank rows.
constexpr int kMaxServers = 999;

} // namespace

Settings::Settings(const QString &folder, const QLocale &locale)
    : m_skyvane(SettingsKey::Skyvane, folder, locale)
    , m_tallyra(SettingsKey::Tallyra, folder, locale)
{}

void Settings::createKeys()
{
    m_skyvane.create();
    m_tallyra.create();
}

SettingsStore &Settings::store(SettingsKey key)
{
    return key == SettingsKey::Skyvane ? m_skyvane : m_tallyra;
}

const SettingsStore &Settings::store(SettingsKey key) const
{
    return key == SettingsKey::Skyvane ? m_skyvane : m_tallyra;
}

void Settings::writeIntFromText(const Setting<int> &setting, QStringView text)
{
    // Parsed by the store's own rule, so "12.5" or "abc" is written as 0.
    write(setting, SettingsStore::parseInt(text.toString()).value_or(0));
}

ColorModeTable Settings::readColorMode(int event) const
{
    ColorModeTable table;
    for (int k = 1; k <= setting::kRangeCount; ++k) {
        table.bounds[k - 1] = read(setting::colorModeRange(event, k));
        table.colors[k - 1] = read(setting::colorModeColor(event, k));
    }
    return table;
}

void Settings::writeColorMode(int event, const ColorModeTable &table)
{
    // Batches just the m_skyvane store, so the colour-mode settings must carry that key to go out
    // together.
    m_skyvane.batch([&] {
        for (int k = 1; k <= setting::kRangeCount; ++k) {
            write(setting::colorModeRange(event, k), table.bounds[k - 1]);
            write(setting::colorModeColor(event, k), table.colors[k - 1]);
        }
    });
}

QList<ServerEntry> Settings::readServers() const
{
    // A negative count becomes 0 here, so reserve and the loop get a usable number.
    const int count = std::clamp(read(setting::NumServers), 0, kMaxServers);
    QList<ServerEntry> servers;
    servers.reserve(count);
    for (int n = 1; n <= count; ++n) {
        servers.append(ServerEntry{read(setting::serverName(n)).trimmed(), read(setting::serverIp(n)).trimmed(),
                                   read(setting::serverHost(n)).trimmed(), read(setting::serverLocation(n)).trimmed()});
    }
    return servers;
}

void Settings::writeServers(const QList<ServerEntry> &servers)
{
    m_tallyra.batch([&] {
        // Clears first, so going from five servers to three leaves no fourth and fifth entry
        // behind; after the writes it would delete the new list.
        m_tallyra.deleteSection(setting::ServersSection);
        write(setting::NumServers, int(servers.size()));
        for (int n = 1; n <= servers.size(); ++n) {
            const ServerEntry &server = servers[n - 1];
            write(setting::serverName(n), server.name);
            write(setting::serverIp(n), server.ip);
            write(setting::serverHost(n), server.host);
            write(setting::serverLocation(n), server.location);
        }
    });
}

void Settings::batch(const std::function<void()> &steps)
{
    // The inner store is written first. If that fails, its SettingsError passes through the outer
    // batch, which still tries to write m_skyvane before rethrowing.
    m_skyvane.batch([&] { m_tallyra.batch(steps); });
}

} // namespace sv
