/*
 * Keeps typed values as text in a QSettings object. Typed reads go through rawText, which syncs
 * with the medium first and hands back text to convert; typed writes go through put, which sets
 * the text and then flushes. m_settings is made on first use and thrown away after an error.
 * m_batchDepth turns refresh and flush into no-ops while a batch runs, so the outermost batch does
 * the syncing for the calls inside it.
 */
#include "settings/SettingsStore.h"

#include "common/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <cmath>
#include <limits>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace sv {

namespace {

constexpr auto kMaker = "Corvellix";
constexpr auto kDateFormat = u"M/d/yyyy";

QString productName(SettingsKey key)
{
    return key == SettingsKey::Skyvane ? QStringLiteral("Skyvane") : QStringLiteral("Tallyra");
}

// QSettings separates group levels with '/'; our sections use '\' as the
// registry does.
QString groupPath(const QString &section)
{
    QString group = section;
    return group.replace(u'\\', u'/');
}

// Section "Options\ColorMode\Event1" and name "Range3" give "Options/ColorMode/Event1/Range3"; an
// empty section leaves the bare name, without a leading slash.
QString settingsPath(const QString &section, const QString &name)
{
    const QString group = groupPath(section);
    return group.isEmpty() ? name : group + u'/' + name;
}

} // namespace

SettingsStore::SettingsStore(SettingsKey key, const QString &folder, const QLocale &locale)
    : m_key(key)
    , m_folder(folder)
    , m_locale(locale)
{
    // Group separators would let "13,000" read as thirteen thousand where the
    // separator is a point; a bound must convert whole or fall back to its
    // default.
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
}

// Defined here because the header just declares QSettings, and unique_ptr needs the full type to
// delete it.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::keyPath(SettingsKey key)
{
    return QStringLiteral("Software\\%1\\%2").arg(QLatin1StringView(kMaker), productName(key));
}

QString SettingsStore::fileName(SettingsKey key)
{
    return productName(key) + QStringLiteral(".ini");
}

QString SettingsStore::location() const
{
    return qsettings().fileName();
}

void SettingsStore::create()
{
#ifdef Q_OS_WIN
    if (m_folder.isEmpty()) {
        HKEY handle = nullptr;
        const std::wstring path = keyPath(m_key).toStdWString();
        // RegCreateKeyExW opens a key that already exists, so no check comes before it.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS)
            throw SettingsError(QStringLiteral("Cannot create the settings key %1").arg(keyPath(m_key)).toStdString());
        RegCloseKey(handle);
        return;
    }
#endif
    const QString path = location();
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    // The folder comes first because opening a file does not create it. NewOnly makes the open
    // fail if the file has appeared since the check, so its content is not truncated.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw SettingsError(
            QStringLiteral("Cannot create the settings file %1").arg(QDir::toNativeSeparators(path)).toStdString());
}

std::unique_ptr<QSettings> SettingsStore::makeSettings() const
{
    if (!m_folder.isEmpty())
        return std::make_unique<QSettings>(QDir(m_folder).filePath(fileName(m_key)), QSettings::IniFormat);
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + keyPath(m_key), QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1StringView(kMaker),
                                       productName(m_key));
#endif
}

QSettings &SettingsStore::qsettings() const
{
    if (!m_settings)
        m_settings = makeSettings();
    return *m_settings;
}

// QSettings keeps its first error forever, and one made while the medium is
// failing starts with that error. Dropping it after an error, and making the
// next one only when needed, lets a later write that works be seen as such.
void SettingsStore::dropAfterError() const
{
    if (m_settings && m_settings->status() != QSettings::NoError)
        m_settings.reset();
}

void SettingsStore::refresh() const
{
    // sync() also writes what is pending, so inside a batch it would show other readers a
    // half-written group.
    if (m_batchDepth > 0)
        return;
    qsettings().sync();
    dropAfterError();
}

void SettingsStore::flush()
{
    if (m_batchDepth > 0)
        return;
    QSettings &settings = qsettings();
    settings.sync();
    // The status is copied before dropAfterError, which may destroy the object that settings
    // refers to; from then on the reference must not be used.
    const QSettings::Status status = settings.status();
    dropAfterError();
    if (status == QSettings::AccessError)
        throw SettingsError(
            QStringLiteral("Cannot write the settings to %1").arg(QDir::toNativeSeparators(location())).toStdString());
}

std::optional<QString> SettingsStore::rawText(const QString &section, const QString &name) const
{
    refresh();
    const QVariant value = qsettings().value(settingsPath(section, name));
    if (!value.isValid())
        return std::nullopt;
    // An INI line written by hand as "Range3=13,000" comes back as a list;
    // the text was the whole line.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void SettingsStore::put(const QString &section, const QString &name, const QString &text)
{
    // An error left from an earlier call would make flush blame this write. During a batch the
    // object stays, since it carries the values set so far.
    if (m_batchDepth == 0)
        dropAfterError();
    qsettings().setValue(settingsPath(section, name), text);
    flush();
}

std::optional<int> SettingsStore::parseInt(const QString &text)
{
    bool ok = false;
    // The whole trimmed text must be a base 10 number: " 12 " passes, while "12.5", "0x1F" and
    // numbers beyond int do not.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> SettingsStore::parseDecimal(const QString &text) const
{
    bool ok = false;
    const double value = m_locale.toDouble(text.trimmed(), &ok);
    // QLocale reads "inf" and "nan" successfully, so ok alone would let them through.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString SettingsStore::decimalText(double value) const
{
    QString text = formatNumber(value, u"0.000");
    // formatNumber writes a point; with a comma locale 13.1 is stored as "13,100", which
    // parseDecimal with the same locale reads back as 13.1.
    text.replace(u'.', m_locale.decimalPoint());
    return text;
}

QDate SettingsStore::parseDate(const QString &text)
{
    // The pattern is fixed, so stored dates do not change form with m_locale.
    return QDate::fromString(text.trimmed(), kDateFormat);
}

QString SettingsStore::dateText(QDate date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

int SettingsStore::readInt(const QString &section, const QString &name, int defaultValue) const
{
    const auto text = rawText(section, name);
    return text ? parseInt(*text).value_or(defaultValue) : defaultValue;
}

bool SettingsStore::readBool(const QString &section, const QString &name, bool defaultValue) const
{
    // Text such as "true" is not an integer, so it gives the default.
    return readInt(section, name, defaultValue ? 1 : 0) != 0;
}

QString SettingsStore::readText(const QString &section, const QString &name, const QString &defaultValue) const
{
    return rawText(section, name).value_or(defaultValue);
}

BgrColor SettingsStore::readColor(const QString &section, const QString &name, BgrColor defaultValue) const
{
    const auto text = rawText(section, name);
    if (!text)
        return defaultValue;
    // Accept both the signed form other programs write for colours with the
    // high bit set and the unsigned form; anything wider is not a colour.
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > qint64(std::numeric_limits<quint32>::max()))
        return defaultValue;
    // The cast wraps modulo 2^32, so -2147483648 and 2147483648 both become 0x80000000.
    return BgrColor{quint32(value)};
}

double SettingsStore::readDecimal(const QString &section, const QString &name, double defaultValue) const
{
    const auto text = rawText(section, name);
    return text ? parseDecimal(*text).value_or(defaultValue) : defaultValue;
}

QDate SettingsStore::readDate(const QString &section, const QString &name) const
{
    // An absent value becomes empty text, which parses to an invalid date.
    return parseDate(rawText(section, name).value_or(QString()));
}

void SettingsStore::writeInt(const QString &section, const QString &name, int value)
{
    put(section, name, QString::number(value));
}

void SettingsStore::writeBool(const QString &section, const QString &name, bool value)
{
    put(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::writeText(const QString &section, const QString &name, const QString &value)
{
    put(section, name, value);
}

void SettingsStore::writeColor(const QString &section, const QString &name, BgrColor value)
{
    // Signed, as a reader that takes the colour as a 32-bit integer expects.
    put(section, name, QString::number(qint32(value.value)));
}

void SettingsStore::writeDecimal(const QString &section, const QString &name, double value)
{
    put(section, name, decimalText(value));
}

void SettingsStore::writeDate(const QString &section, const QString &name, QDate value)
{
    put(section, name, dateText(value));
}

void SettingsStore::deleteSection(const QString &section)
{
    if (section.isEmpty())
        throw std::invalid_argument("deleteSection: an empty section would delete the whole key");
    if (m_batchDepth == 0)
        dropAfterError();
    // Sections are QSettings groups, so the '\' form has to be converted here as it is for reads
    // and writes.
    qsettings().remove(groupPath(section));
    flush();
}

void SettingsStore::batch(const std::function<void()> &steps)
{
    // Picks up outside changes before the steps run; in a nested batch it returns at once and the
    // outer batch's pending values stay untouched.
    refresh();
    ++m_batchDepth;
    try {
        steps();
    } catch (...) {
        // What was written so far still goes out; QSettings cannot roll back.
        --m_batchDepth;
        // A failed flush is swallowed so that the throw below passes on the exception from steps,
        // not a SettingsError about the medium.
        try {
            flush();
        } catch (const SettingsError &) {
        }
        throw;
    }
    // Must drop before flush, which returns without writing while the depth is above 0.
    --m_batchDepth;
    flush();
}

} // namespace sv
