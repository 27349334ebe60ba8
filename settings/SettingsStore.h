#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

namespace sv {

// The two keys: ours, and the scoring program's, whose server list, server
// name and team options both programs share.
enum class SettingsKey { Skyvane, Tallyra };

// A key's medium could not be written (folder not creatable, file or registry
// key denied). Reads never throw: a value that cannot be read is a default.
class SettingsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A colour as the settings hold it: 0x00BBGGRR, red in the low byte. Its own
// type so a colour cannot be passed where a count is meant, and free of QtGui
// so the store stays a Core-only library.
struct BgrColor
{
    quint32 value = 0;

    static constexpr BgrColor fromRgb(int r, int g, int b)
    {
        return BgrColor{quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16)};
    }
    constexpr int red() const { return int(value & 0xFF); }
    constexpr int green() const { return int((value >> 8) & 0xFF); }
    constexpr int blue() const { return int((value >> 16) & 0xFF); }

    friend constexpr bool operator==(BgrColor, BgrColor) = default;
};

// One settings key: an ini-like store of sections and named text values.
//
// Medium: the current user's registry on Windows; elsewhere one INI file per
// key in the user's configuration folder. A folder given to the constructor
// (the --settings-dir of tests, the demo and rehearsals) replaces either with
// <folder>/Skyvane.ini or <folder>/Tallyra.ini. The files are Qt's INI format:
// a section "A\B\C" is the group A/B/C and the key's own values sit at the top
// level, so scripts and the scoring program can write them too.
//
// Every value is text: integers and colours as decimal text, booleans "1"/"0",
// decimals with three decimals and the locale's decimal separator, dates as
// M/d/yyyy. Every read takes a default, returned when the value is absent or
// its text does not convert.
//
// No cache: each read looks at the medium again and each write reaches it
// before returning, because the scoring program reads and writes the shared
// key while we run.
class SettingsStore
{
public:
    // The locale only supplies the decimal separator (the system's, normally).
    explicit SettingsStore(SettingsKey key, const QString &folder = {}, const QLocale &locale = QLocale::system());
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    SettingsKey key() const { return m_key; }
    // The INI file, or the registry path on Windows without a folder.
    QString location() const;

    // Creates the key when it does not exist yet (an empty file or registry
    // key); an existing key is left as it is. Throws SettingsError when the
    // medium cannot be created.
    void create();

    // "Software\Corvellix\Skyvane" or "Software\Corvellix\Tallyra".
    static QString keyPath(SettingsKey key);
    // "Skyvane.ini" or "Tallyra.ini": the file inside a settings folder.
    static QString fileName(SettingsKey key);

    // Sections may hold backslashes ("Options\ColorMode\Event1"); an empty
    // section is the key itself.
    int readInt(const QString &section, const QString &name, int defaultValue) const;
    // Read as an integer with default 1 or 0: any non-zero integer is true.
    bool readBool(const QString &section, const QString &name, bool defaultValue) const;
    QString readText(const QString &section, const QString &name, const QString &defaultValue = {}) const;
    BgrColor readColor(const QString &section, const QString &name, BgrColor defaultValue) const;
    double readDecimal(const QString &section, const QString &name, double defaultValue) const;
    // An invalid QDate when the value is absent, empty or not a date.
    QDate readDate(const QString &section, const QString &name) const;

    void writeInt(const QString &section, const QString &name, int value);
    void writeBool(const QString &section, const QString &name, bool value);
    void writeText(const QString &section, const QString &name, const QString &value);
    void writeColor(const QString &section, const QString &name, BgrColor value);
    void writeDecimal(const QString &section, const QString &name, double value);
    // An invalid date writes empty text.
    void writeDate(const QString &section, const QString &name, QDate value);

    // Deletes the section with every value and subsection below it. Throws
    // std::invalid_argument for an empty section: that would wipe the whole
    // key, which holds the scoring program's values too.
    void deleteSection(const QString &section);

    // Runs `steps` with a single write to the medium at the end, so another
    // reader never sees a half-written group (a server list deleted but not
    // yet rewritten). Reads inside see the pending values. Nests.
    void batch(const std::function<void()> &steps);

    // The conversions behind the typed reads and writes, for callers that
    // hold a stored value as text.
    static std::optional<int> parseInt(const QString &text);
    std::optional<double> parseDecimal(const QString &text) const;
    QString decimalText(double value) const;
    static QDate parseDate(const QString &text);
    static QString dateText(QDate date);

private:
    std::unique_ptr<QSettings> makeSettings() const;
    std::optional<QString> rawText(const QString &section, const QString &name) const;
    void put(const QString &section, const QString &name, const QString &text);
    QSettings &qsettings() const;
    void dropAfterError() const;
    void refresh() const;
    void flush();

    SettingsKey m_key;
    QString m_folder;
    QLocale m_locale;
    mutable std::unique_ptr<QSettings> m_settings; // made on use, dropped after an error
    int m_batchDepth = 0;
};

} // namespace sv
