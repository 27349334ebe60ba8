/*
 * Builds the setting descriptors whose section or value name contains a number: an event, a
 * display, a score range or a server entry. Nothing is read from or written to the store here; a
 * function checks its number, forms the names and returns them with a default. A bad number ends
 * in std::out_of_range before a descriptor exists. ColorModeTable::defaults takes its values from
 * the same builders, so a default table and the single descriptors agree.
 */
#include "settings/SettingsTable.h"

#include <limits>
#include <stdexcept>

namespace sv {

namespace {

// Lower bounds of ranges 1 to 6, highest first. checkRangeOrder refuses a bound that is not below
// its predecessor, so changed numbers must keep the strict descent.
constexpr std::array<double, setting::kRangeCount> kRangeDefaults = {14.8, 14.0, 13.0, 11.5, 10.0, 1.0};
// Event 4 (the vault, in the usual order) scores higher.
constexpr std::array<double, setting::kRangeCount> kRangeDefaultsEvent4 = {15.0, 14.3, 13.6, 12.9, 11.0, 1.0};
constexpr std::array<BgrColor, setting::kRangeCount> kColorDefaults = {bgr::Blue,   bgr::Red,  bgr::White,
                                                                       bgr::Yellow, bgr::Lime, bgr::Purple};

void checkIndex(const char *what, int value, int last)
{
    if (value < 1 || value > last)
        throw std::out_of_range(std::string(what) + " " + std::to_string(value) + " is not 1 ... " +
                                std::to_string(last));
}

QString colorModeSection(int event)
{
    checkIndex("event", event, setting::kEventCount);
    return setting::OptionsSection + QStringLiteral("\\ColorMode\\Event%1").arg(event);
}

Setting<QString> serverValue(int n, const char *name)
{
    return setting::tallyra(setting::serverSection(n), QString::fromLatin1(name), QString());
}

} // namespace

namespace setting {

Setting<int> evMonitor(int event)
{
    checkIndex("event", event, kEventCount);
    return option(QStringLiteral("Ev%1Monitor").arg(event), 1);
}

Setting<int> safeAreaWidth(int display)
{
    // With the largest int as the limit, just numbers below 1 are refused; how many displays are
    // connected plays no part.
    checkIndex("display", display, std::numeric_limits<int>::max());
    return Setting<int>{SettingsKey::Skyvane, OptionsSection + QStringLiteral("\\Display%1").arg(display),
                        QStringLiteral("SafeAreaWidth"), 0};
}

Setting<int> safeAreaHeight(int display)
{
    checkIndex("display", display, std::numeric_limits<int>::max());
    return Setting<int>{SettingsKey::Skyvane, OptionsSection + QStringLiteral("\\Display%1").arg(display),
                        QStringLiteral("SafeAreaHeight"), 0};
}

// Event 4, range 2 gives section "Options\ColorMode\Event4", name "Range2" and default 14.3. Both
// numbers are checked before the array is indexed, as operator[] does no check of its own.
Setting<double> colorModeRange(int event, int range)
{
    const QString section = colorModeSection(event);
    checkIndex("range", range, kRangeCount);
    const auto &defaults = event == 4 ? kRangeDefaultsEvent4 : kRangeDefaults;
    return Setting<double>{SettingsKey::Skyvane, section, QStringLiteral("Range%1").arg(range), defaults[range - 1]};
}

Setting<BgrColor> colorModeColor(int event, int range)
{
    const QString section = colorModeSection(event);
    checkIndex("range", range, kRangeCount);
    return Setting<BgrColor>{SettingsKey::Skyvane, section, QStringLiteral("Color%1").arg(range),
                             kColorDefaults[range - 1]};
}

QString serverSection(int n)
{
    if (n < 1)
        throw std::out_of_range("server entries are numbered from 1");
    return ServersSection + QStringLiteral("\\Server%1").arg(n);
}

Setting<QString> serverName(int n)
{
    return serverValue(n, "Name");
}
Setting<QString> serverIp(int n)
{
    return serverValue(n, "IP");
}
Setting<QString> serverHost(int n)
{
    return serverValue(n, "Host");
}
Setting<QString> serverLocation(int n)
{
    return serverValue(n, "Location");
}

} // namespace setting

ColorModeTable ColorModeTable::defaults(int event)
{
    // A bad event throws in the first pass of the loop, so no half-filled table gets out.
    ColorModeTable table;
    for (int k = 1; k <= setting::kRangeCount; ++k) {
        table.bounds[k - 1] = setting::colorModeRange(event, k).defaultValue;
        table.colors[k - 1] = setting::colorModeColor(event, k).defaultValue;
    }
    return table;
}

} // namespace sv
