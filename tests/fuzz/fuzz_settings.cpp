// The settings as their files hold them (edited by hand, or written by the
// scoring program): every kind of value decoded from any text, and the
// grouped reads (colour mode tables, the server list) from any file.

#include "FuzzSupport.h"

#include "settings/Settings.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace sv;
    const QByteArray raw = sv::fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(raw);

    if (const std::optional<int> n = SettingsStore::parseInt(text))
        sv::fuzz::check(SettingsStore::parseInt(QString::number(*n)) == n, "an integer reads back different", text);
    const QDate date = SettingsStore::parseDate(text);
    if (date.isValid())
        sv::fuzz::check(SettingsStore::parseDate(SettingsStore::dateText(date)) == date, "a date reads back different",
                        text);

    // Both files of a settings folder hold the input; every typed read has
    // a value or its default, never a throw.
    static const QString folder = sv::fuzz::scratch().path();
    sv::fuzz::writeScratch(QStringLiteral("Skyvane.ini"), raw);
    sv::fuzz::writeScratch(QStringLiteral("Tallyra.ini"), raw);
    const Settings settings(folder, QLocale::c());
    (void)settings.read(setting::DisplayAll);
    (void)settings.read(setting::Interval);
    (void)settings.read(setting::Background1);
    (void)settings.read(setting::NextVerCheck);
    for (int event = 1; event <= 6; ++event)
        (void)settings.readColorMode(event);
    (void)settings.readServers();

    const SettingsStore &store = settings.store(SettingsKey::Skyvane);
    const double d = store.readDecimal(setting::OptionsSection, QStringLiteral("Interval"), 0.5);
    sv::fuzz::check(!std::isnan(d), "a decimal read as NaN");
    return 0;
}
