/*
 * Runs a typed settings layer against real INI files and checks both what reads return and what
 * text lies on disk. Each test row starts in a new temporary folder, builds Settings objects on
 * it, and stores values through typed descriptors, as raw text, or by writing the file itself.
 * Tables carry readers and writers as functions that hide the setting's type, and results are
 * compared as text, so one test body serves settings of different types. Second Settings objects
 * on the same folder stand for another program, and rows that depend on the decimal sign pass a
 * locale explicitly.
 */
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using sv::BgrColor;
using sv::ServerEntry;
using sv::Settings;
using sv::SettingsKey;
namespace setting = sv::setting;

// Reads one setting through its typed descriptor and shows the result as the
// text it is stored as, so one table can hold settings of every type.
using Reader = std::function<QString(const Settings &)>;
using Action = std::function<void(Settings &)>;
// QTest keeps column values in QVariant, so these types must be declared as meta types, at global
// scope and ahead of the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(sv::SettingsKey)
Q_DECLARE_METATYPE(sv::ServerEntry)

namespace sv {
// QCOMPARE finds these overloads by argument-dependent lookup, so they must live in the namespace
// of the type they print. The returned buffer belongs to QTest, which frees it with delete[];
// QTest::toString allocates it to match.
char *toString(const ServerEntry &e)
{
    // The bar keeps empty fields visible: a server without an IP prints as
    // Backup||scoring2|Remote.
    return QTest::toString(QStringList{e.name, e.ip, e.host, e.location}.join(u'|'));
}
char *toString(const ColorModeTable &t)
{
    QStringList parts;
    // Each pair prints as bound:colour, such as 14.800:16711680. Bounds that differ only beyond
    // the third decimal look alike in a failure message although the comparison told them apart.
    for (int k = 0; k < setting::kRangeCount; ++k)
        parts << QStringLiteral("%1:%2").arg(t.bounds[k], 0, 'f', 3).arg(t.colors[k].value);
    return QTest::toString(parts.join(u' '));
}
} // namespace sv

namespace {

// The overload is picked by the type that Settings::read returns for the descriptor. Expected
// texts in the tables must have exactly the form given here, and a setting of a further type needs
// its own overload.
QString asText(int v)
{
    return QString::number(v);
}
QString asText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
QString asText(const QString &v)
{
    return v;
}
QString asText(BgrColor c)
{
    // The number packs red in the low byte and blue in the third: fromRgb(255, 0, 0) gives 255,
    // and fromRgb(0, 0, 255) gives 255 * 65536 = 16711680.
    return QString::number(c.value);
}
QString asText(double v)
{
    // QString::number writes a point whatever the locale, so the expected text stays the same when
    // the Settings object uses a comma.
    return QString::number(v, 'f', 3);
}
QString asText(QDate d)
{
    // An invalid date stands for "no date" and becomes empty text. Month and day carry no leading
    // zeros: 9 March 2012 is 3/9/2012.
    return d.isValid() ? d.toString(u"M/d/yyyy") : QString();
}

// The descriptor is captured by copy, because the row runs after the data function has returned
// and a reference to a descriptor made just for that row could dangle.
template <typename T>
Reader reader(const sv::Setting<T> &s)
{
    return [s](const Settings &settings) { return asText(settings.read(s)); };
}

// T is deduced from both arguments, so the value must have exactly the setting's type: text needs
// a QString rather than a plain literal, and a decimal setting needs 15.0 rather than 15.
template <typename T>
Action writer(const sv::Setting<T> &s, T value)
{
    return [s, value](Settings &settings) { settings.write(s, value); };
}

// A file that cannot be opened gives empty text, the same as an empty file; iniValue then reports
// any key in it as absent.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failed QVERIFY returns from this helper alone: the failure is recorded, but the calling
    // test runs on. On success the QFile destructor closes and flushes the file, so the text is
    // complete on disk when the helper returns.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The raw text of `key` in `[section]` of an INI file's text, or "<absent>";
// an empty section is the top level, which Qt writes as [General].
QString iniValue(const QString &text, const QString &section, const QString &key)
{
    // Empty means top level, so keys that stand before the first header are found with an empty
    // section, just like those under [General].
    QString current;
    for (const QString &line : text.split(u'\n')) {
        // Trimming removes a carriage return left by the split, and also blanks at the end of a
        // value, so this helper cannot show trailing blanks.
        const QString l = line.trimmed();
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            current = l.mid(1, l.size() - 2);
            if (current == u"General")
                current.clear();
        } else if (current == section && l.startsWith(key + u'=')) {
            return l.mid(key.size() + 1);
        }
    }
    // The marker sets a missing key apart from one stored with an empty value, which returns empty
    // text.
    return QStringLiteral("<absent>");
}

// The two locales swap the roles of point and comma: 12.25 with three decimals is 12.250 under the
// first and 12,250 under the second, where a point groups thousands.
const QLocale kPointLocale = QLocale::c();
const QLocale kCommaLocale(QLocale::German, QLocale::Germany);

} // namespace

// QTest runs the private slots in order of declaration and pairs each test with the slot of the
// same name ending in _data. init and cleanup run around every data row, not just every test, so
// rows cannot see each other's files.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // Owns the folder of the current row; destroying it removes the folder with everything inside.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    QString iniPath(SettingsKey key) const { return QDir(folder()).filePath(sv::SettingsStore::fileName(key)); }
    // Reads the file anew on each call, so it shows what has reached the disk and not what a
    // Settings object may still hold back.
    QString iniText(SettingsKey key) const { return readFile(iniPath(key)); }

private slots:
    // Runs once before the tests: from here on QStandardPaths gives out test directories in place
    // of the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // When a check in init fails, QTest skips the test body for that row, so no test works
        // with an unusable folder.
        QVERIFY(m_dir->isValid());
    }
    // Runs after failed rows too. The test's local Settings objects are gone by then, so nothing
    // still uses the folder when it is removed.
    void cleanup() { m_dir.reset(); }

    // Every setting of both keys: its default for a fresh user, and that the
    // descriptor really addresses the key, section and name the other program
    // and the documentation use (a value stored there is what it reads).
    void freshUserGetsEveryDefault_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<SettingsKey>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("storedText");

        const auto S = SettingsKey::Skyvane;
        const auto T = SettingsKey::Tallyra;
        const QString opt = QStringLiteral("Options");
        // The stored text must differ from the default, or the second comparison would pass even
        // if the descriptor read some other place. It must also be written as asText shows it, so
        // 9.250 and not 9.25.
        auto row = [](const char *tag, Reader r, SettingsKey key, const QString &section, const char *name,
                      const char *def, const char *stored) {
            QTest::newRow(tag) << r << key << section << QString::fromLatin1(name) << QString::fromLatin1(def)
                               << QString::fromLatin1(stored);
        };

        row("DisplayAll", reader(setting::DisplayAll), S, opt, "DisplayAll", "1", "0");
        row("UsePrimary", reader(setting::UsePrimary), S, opt, "UsePrimary", "0", "1");
        // evMonitor accepts events 1 to 6, so these rows take both ends and one in between.
        row("Ev1Monitor", reader(setting::evMonitor(1)), S, opt, "Ev1Monitor", "1", "2");
        row("Ev4Monitor", reader(setting::evMonitor(4)), S, opt, "Ev4Monitor", "1", "3");
        row("Ev6Monitor", reader(setting::evMonitor(6)), S, opt, "Ev6Monitor", "1", "2");
        row("Interval", reader(setting::Interval), S, opt, "Interval", "60", "15");
        row("IntervalMax", reader(setting::IntervalMax), S, opt, "IntervalMax", "300", "120");
        row("CycleRate", reader(setting::CycleRate), S, opt, "CycleRate", "20", "7");
        row("OpenScoring", reader(setting::OpenScoring), S, opt, "OpenScoring", "0", "1");
        row("UseEventIcon", reader(setting::UseEventIcon), S, opt, "UseEventIcon", "0", "1");
        // Two descriptors share the stored name NameFormat but fall back to different values, 2
        // and 0. Which default appears depends on the descriptor used.
        row("NameFormat", reader(setting::NameFormat), S, opt, "NameFormat", "2", "3");
        row("NameFormat setup", reader(setting::NameFormatInSetup), S, opt, "NameFormat", "0", "1");
        row("Background1", reader(setting::Background1), S, opt, "Background1", "0", "255");
        // Green sits in the middle byte: 65280 is 255 * 256. Adding full red gives 65535, yellow,
        // and adding full blue instead gives 16776960, cyan.
        row("Border", reader(setting::Border), S, opt, "Border", "65280", "255");
        row("Header", reader(setting::Header), S, opt, "Header", "65535", "255");
        row("Name1", reader(setting::Name1), S, opt, "Name1", "16777215", "255");
        row("Score1", reader(setting::Score1), S, opt, "Score1", "16777215", "255");
        row("Background2", reader(setting::Background2), S, opt, "Background2", "0", "255");
        row("Name2", reader(setting::Name2), S, opt, "Name2", "16777215", "255");
        row("Score2", reader(setting::Score2), S, opt, "Score2", "65535", "255");
        row("DiffExec", reader(setting::DiffExec), S, opt, "DiffExec", "16776960", "255");
        row("Judge", reader(setting::Judge), S, opt, "Judge", "12632256", "255");
        row("ShowTime", reader(setting::ShowTime), S, opt, "ShowTime", "1", "0");
        // A C++ name cannot begin with a digit, so the descriptor's name differs from the stored
        // one.
        row("24Hour", reader(setting::Hour24), S, opt, "24Hour", "0", "1");
        row("Digital", reader(setting::Digital), S, opt, "Digital", "1", "0");
        row("Analog", reader(setting::Analog), S, opt, "Analog", "0", "1");
        row("Threaded", reader(setting::Threaded), S, opt, "Threaded", "1", "0");
        row("Animate", reader(setting::Animate), S, opt, "Animate", "1", "0");
        row("StartMessage", reader(setting::StartMessage), S, opt, "StartMessage", "Time will start in",
            "Warm-up starts in");
        row("TimerMessage", reader(setting::TimerMessage), S, opt, "TimerMessage", "Time Remaining", "Warm-up");
        row("RestartMessage", reader(setting::RestartMessage), S, opt, "RestartMessage", "Please go to your next event",
            "Rotate");
        row("Chime", reader(setting::Chime), S, opt, "Chime", "1", "0");
        row("TimerMin", reader(setting::TimerMin), S, opt, "TimerMin", "1", "30");
        row("TimerSec", reader(setting::TimerSec), S, opt, "TimerSec", "0", "45");
        row("RestartMin", reader(setting::RestartMin), S, opt, "RestartMin", "0", "2");
        row("RestartSec", reader(setting::RestartSec), S, opt, "RestartSec", "0", "30");
        row("Restart", reader(setting::Restart), S, opt, "Restart", "0", "1");
        // The default is an invalid date, which asText shows as empty text.
        row("NextVerCheck", reader(setting::NextVerCheck), S, opt, "NextVerCheck", "", "3/9/2012");

        // A backslash separates nested sections. In the file the first part becomes the header and
        // the rest moves into the key name, so Range1 here stands as ColorMode\Event1\Range1 under
        // [Options].
        const QString ev1 = QStringLiteral("Options\\ColorMode\\Event1");
        const QString ev4 = QStringLiteral("Options\\ColorMode\\Event4");
        const QString ev6 = QStringLiteral("Options\\ColorMode\\Event6");
        row("ev1 Range1", reader(setting::colorModeRange(1, 1)), S, ev1, "Range1", "14.800", "9.250");
        row("ev1 Range3", reader(setting::colorModeRange(1, 3)), S, ev1, "Range3", "13.000", "9.250");
        row("ev4 Range1", reader(setting::colorModeRange(4, 1)), S, ev4, "Range1", "15.000", "9.250");
        row("ev4 Range5", reader(setting::colorModeRange(4, 5)), S, ev4, "Range5", "11.000", "9.250");
        row("ev6 Range6", reader(setting::colorModeRange(6, 6)), S, ev6, "Range6", "1.000", "9.250");
        row("ev1 Color1", reader(setting::colorModeColor(1, 1)), S, ev1, "Color1", "16711680", "0");
        row("ev4 Color2", reader(setting::colorModeColor(4, 2)), S, ev4, "Color2", "255", "0");
        row("ev6 Color6", reader(setting::colorModeColor(6, 6)), S, ev6, "Color6", "8388736", "0");

        // An empty section addresses a value that belongs to the key itself rather than to a
        // section.
        row("TallyraServerName", reader(setting::TallyraServerName), T, QString(), "TallyraServerName", "", "Main");
        row("NumServers", reader(setting::NumServers), T, "Servers", "NumServers", "0", "2");
        const QString srv2 = QStringLiteral("Servers\\Server2");
        row("Server2 Name", reader(setting::serverName(2)), T, srv2, "Name", "", "Gym A");
        row("Server2 IP", reader(setting::serverIp(2)), T, srv2, "IP", "", "203.0.113.5");
        row("Server2 Host", reader(setting::serverHost(2)), T, srv2, "Host", "", "gyma");
        row("Server2 Location", reader(setting::serverLocation(2)), T, srv2, "Location", "", "Local PC");
        const QString custom = QStringLiteral("Custom");
        row("TeamScoresCount", reader(setting::TeamScoresCount), T, custom, "TeamScoresCount", "0", "3");
        row("TeamScoresAA", reader(setting::TeamScoresAA), T, custom, "TeamScoresAA", "0", "4");
        row("TeamDesignate", reader(setting::TeamDesignate), T, custom, "TeamDesignate", "0", "2");
        row("TeamID", reader(setting::TeamID), T, custom, "TeamID", "3", "1");
    }
    void freshUserGetsEveryDefault()
    {
        QFETCH(Reader, read);
        QFETCH(SettingsKey, key);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, defaultText);
        QFETCH(QString, storedText);

        // The first run opens both keys as the main window does: both are
        // made, empty, and every value reads as its default.
        Settings settings(folder(), kPointLocale);
        settings.createKeys();
        QVERIFY(QFile::exists(iniPath(SettingsKey::Skyvane)));
        QVERIFY(QFile::exists(iniPath(SettingsKey::Tallyra)));
        // The default has to be checked before the value is stored, while the file exists but
        // holds nothing.
        QCOMPARE(read(settings), defaultText);

        // writeText takes section and name from the row, not from the descriptor. If the
        // IntervalMax descriptor pointed elsewhere, the read below would still give 300 instead of
        // the stored 120.
        settings.store(key).writeText(section, name, storedText);
        QCOMPARE(read(settings), storedText);
    }

    // Opening keys that exist changes nothing in them, the scoring
    // program's values included.
    void createKeysKeepsWhatIsThere()
    {
        writeFile(iniPath(SettingsKey::Tallyra), "TallyraServerName=Main\n");
        Settings settings(folder());
        settings.createKeys();
        settings.write(setting::CycleRate, 9);
        // The first call found just the Tallyra file; this one meets two files that both hold
        // values.
        settings.createKeys();
        // A new object has nothing in memory from the writes above, so both values must come from
        // the files.
        const Settings again(folder());
        QCOMPARE(again.read(setting::TallyraServerName), QStringLiteral("Main"));
        QCOMPARE(again.read(setting::CycleRate), 9);
    }

    // Building a Settings object leaves the disk untouched. The first write to a key makes that
    // key's file and leaves the other one alone.
    void firstWriteCreatesOnlyThatKeysFile()
    {
        Settings settings(folder());
        QVERIFY(!QFile::exists(iniPath(SettingsKey::Skyvane)));
        settings.write(setting::Interval, 45);
        QVERIFY(QFile::exists(iniPath(SettingsKey::Skyvane)));
        QVERIFY(!QFile::exists(iniPath(SettingsKey::Tallyra)));
        settings.write(setting::TallyraServerName, QStringLiteral("Main"));
        QVERIFY(QFile::exists(iniPath(SettingsKey::Tallyra)));
    }

    // keyPath gives the registry-style path of a key, while a store built on a folder reports the
    // INI file inside that folder.
    void locations()
    {
        QCOMPARE(sv::SettingsStore::keyPath(SettingsKey::Skyvane), QStringLiteral("Software\\Corvellix\\Skyvane"));
        QCOMPARE(sv::SettingsStore::keyPath(SettingsKey::Tallyra), QStringLiteral("Software\\Corvellix\\Tallyra"));
        Settings inFolder(folder());
        QCOMPARE(inFolder.store(SettingsKey::Skyvane).location(), iniPath(SettingsKey::Skyvane));
        QCOMPARE(inFolder.store(SettingsKey::Tallyra).location(),
                 QDir(folder()).filePath(QStringLiteral("Tallyra.ini")));
#ifndef Q_OS_WIN
        // Built without a folder, the store picks its own place. Just the end of the path is
        // compared, since the directories before it depend on the system.
        const sv::SettingsStore user(SettingsKey::Tallyra);
        QVERIFY2(user.location().endsWith(QStringLiteral("/Corvellix/Tallyra.ini")), qPrintable(user.location()));
#endif
    }

    // What lands in the file, so scripts and the scoring program can write it.
    void valuesAreStoredAsText_data()
    {
        QTest::addColumn<Action>("write");
        QTest::addColumn<SettingsKey>("key");
        QTest::addColumn<QString>("section"); // INI section; "" is the top level
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");

        const auto S = SettingsKey::Skyvane;
        const auto T = SettingsKey::Tallyra;
        const QString opt = QStringLiteral("Options");
        QTest::newRow("integer") << writer(setting::Interval, 60) << S << opt << "Interval"
                                 << "60";
        // Integers are stored as given, with no clamping to a sensible number of seconds.
        QTest::newRow("negative integer") << writer(setting::RestartSec, -5) << S << opt << "RestartSec"
                                          << "-5";
        QTest::newRow("true") << writer(setting::Chime, true) << S << opt << "Chime"
                              << "1";
        QTest::newRow("false") << writer(setting::DisplayAll, false) << S << opt << "DisplayAll"
                               << "0";
        QTest::newRow("name starting with a digit") << writer(setting::Hour24, true) << S << opt << "24Hour"
                                                    << "1";
        QTest::newRow("colour red") << writer(setting::Score2, BgrColor::fromRgb(255, 0, 0)) << S << opt << "Score2"
                                    << "255";
        QTest::newRow("colour blue") << writer(setting::Score2, BgrColor::fromRgb(0, 0, 255)) << S << opt << "Score2"
                                     << "16711680";
        // These rows name the place as it appears in the file, so the section is the header alone
        // and the subsections are part of the name.
        QTest::newRow("decimal, three decimals")
            << writer(setting::colorModeRange(1, 1), 14.8) << S << opt << "ColorMode\\Event1\\Range1"
            << "14.800";
        // The value is rounded, not cut, and the carry reaches the whole part: 9.9996 becomes
        // 10.000, where cutting would leave 9.999.
        QTest::newRow("decimal rounded") << writer(setting::colorModeRange(2, 5), 9.9996) << S << opt
                                         << "ColorMode\\Event2\\Range5"
                                         << "10.000";
        QTest::newRow("date") << writer(setting::NextVerCheck, QDate(2012, 3, 9)) << S << opt << "NextVerCheck"
                              << "3/9/2012";
        // An invalid date leaves the key in place with an empty value; a removed key would show up
        // here as <absent>.
        QTest::newRow("no date") << writer(setting::NextVerCheck, QDate()) << S << opt << "NextVerCheck"
                                 << "";
        QTest::newRow("text") << writer(setting::TimerMessage, QStringLiteral("Warm-up")) << S << opt << "TimerMessage"
                              << "Warm-up";
        QTest::newRow("value of the key itself")
            << writer(setting::TallyraServerName, QStringLiteral("Main")) << T << ""
            << "TallyraServerName"
            << "Main";
        QTest::newRow("server subsection")
            << writer(setting::serverIp(2), QStringLiteral("203.0.113.5")) << T << "Servers"
            << "Server2\\IP"
            << "203.0.113.5";
        QTest::newRow("team option") << writer(setting::TeamID, 1) << T << "Custom"
                                     << "TeamID"
                                     << "1";
    }
    void valuesAreStoredAsText()
    {
        QFETCH(Action, write);
        QFETCH(SettingsKey, key);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, text);

        Settings settings(folder(), kPointLocale);
        // This calls the function fetched from the row, which has the setting and its value bound
        // in.
        write(settings);
        // The file is read right after the write, while the Settings object is still alive, so a
        // write must reach the disk before it returns.
        QCOMPARE(iniValue(iniText(key), section, name), QString(text));
    }

    // Stored text that is not what we would write: whatever converts is used,
    // the rest reads as the default.
    void unreadableTextGivesTheDefault_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<SettingsKey>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");

        const auto S = SettingsKey::Skyvane;
        const QString opt = QStringLiteral("Options");
        const QString ev1 = QStringLiteral("Options\\ColorMode\\Event1");
        const QString ev4 = QStringLiteral("Options\\ColorMode\\Event4");
        auto row = [&](const char *tag, Reader r, const QString &section, const char *name, const char *stored,
                       const char *expected) {
            QTest::newRow(tag) << r << S << section << QString::fromLatin1(name) << QString::fromLatin1(stored)
                               << QString::fromLatin1(expected);
        };

        // A switch is read as a whole number, and any number other than 0 counts as true.
        row("bool 2 is true", reader(setting::UsePrimary), opt, "UsePrimary", "2", "1");
        row("bool -1 is true", reader(setting::UsePrimary), opt, "UsePrimary", "-1", "1");
        // The same word with opposite defaults shows that text which does not convert gives the
        // setting's own default, not a fixed false.
        row("bool yes, default false", reader(setting::UsePrimary), opt, "UsePrimary", "yes", "0");
        row("bool yes, default true", reader(setting::DisplayAll), opt, "DisplayAll", "yes", "1");
        row("bool empty, default true", reader(setting::DisplayAll), opt, "DisplayAll", "", "1");
        row("bool padded 0", reader(setting::DisplayAll), opt, "DisplayAll", " 0 ", "0");
        row("int word", reader(setting::Interval), opt, "Interval", "sixty", "60");
        row("int empty", reader(setting::Interval), opt, "Interval", "", "60");
        // The whole text must convert: 45s is refused rather than read as 45, and 4.5 is not cut
        // to 4.
        row("int trailing junk", reader(setting::Interval), opt, "Interval", "45s", "60");
        row("int decimal", reader(setting::Interval), opt, "Interval", "4.5", "60");
        // 4294967296 is 2 to the power 32, one more than 32 bits hold. It must give the default
        // 60, not wrap round to 0.
        row("int too big", reader(setting::Interval), opt, "Interval", "4294967296", "60");
        row("int padded", reader(setting::Interval), opt, "Interval", " 75 ", "75");
        // For text settings, empty is a value of its own. The default applies only when the key is
        // absent, unlike for numbers and switches.
        row("text empty is not absent", reader(setting::StartMessage), opt, "StartMessage", "", "");
        row("colour word", reader(setting::Border), opt, "Border", "lime", "65280");
        // A negative number is taken as the same 32 bits without a sign: 4294967296 - 16777201 =
        // 4278190095. The top byte is kept, not masked off.
        row("colour signed form", reader(setting::Border), opt, "Border", "-16777201", "4278190095");
        row("colour wider than 32 bits", reader(setting::Border), opt, "Border", "4294967296", "65280");
        // Event 1 defaults to 13.000, which is also what a comma taken as the decimal sign would
        // give. Event 4 defaults to 13.600, so the next row tells the two cases apart.
        row("Range3 with comma, event 1", reader(setting::colorModeRange(1, 3)), ev1, "Range3", "13,000", "13.000");
        row("Range3 with comma, event 4", reader(setting::colorModeRange(4, 3)), ev4, "Range3", "13,000", "13.600");
        // 1,300 is a well-formed thousands group under the point locale, yet it must not be read
        // as 1300.
        row("decimal thousands-looking", reader(setting::colorModeRange(4, 3)), ev4, "Range3", "1,300", "13.600");
        // Qt's number conversion accepts nan and inf, so a successful conversion is not enough: a
        // bound must also be finite.
        row("decimal nan", reader(setting::colorModeRange(1, 1)), ev1, "Range1", "nan", "14.800");
        row("decimal inf", reader(setting::colorModeRange(1, 1)), ev1, "Range1", "inf", "14.800");
        row("decimal empty", reader(setting::colorModeRange(1, 1)), ev1, "Range1", "", "14.800");
        row("decimal one place", reader(setting::colorModeRange(1, 1)), ev1, "Range1", "9.5", "9.500");
        // The text must name a real day with a four-digit year. Leading zeros are accepted on
        // reading, although they are not written.
        row("date no such day", reader(setting::NextVerCheck), opt, "NextVerCheck", "2/30/2012", "");
        row("date two-digit year", reader(setting::NextVerCheck), opt, "NextVerCheck", "3/9/12", "");
        row("date word", reader(setting::NextVerCheck), opt, "NextVerCheck", "soon", "");
        row("date leading zeros", reader(setting::NextVerCheck), opt, "NextVerCheck", "03/09/2012", "3/9/2012");
    }
    void unreadableTextGivesTheDefault()
    {
        QFETCH(Reader, read);
        QFETCH(SettingsKey, key);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, expected);

        Settings settings(folder(), kPointLocale);
        // Raw text is stored here because the typed write could not produce most of these forms.
        settings.store(key).writeText(section, name, stored);
        QCOMPARE(read(settings), expected);
    }

    // Decimals use the system's separator. Text written under the other
    // separator must fall back to the default, never read as a thousands
    // group (14.800 as fourteen thousand eight hundred).
    void decimalSeparatorFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("writtenUnder");
        QTest::addColumn<QLocale>("readUnder");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<double>("expected");

        QTest::newRow("point, point") << kPointLocale << kPointLocale << "12.250" << 12.25;
        QTest::newRow("comma, comma") << kCommaLocale << kCommaLocale << "12,250" << 12.25;
        // Under the point locale the comma could pass for a thousands group, giving 12250. The
        // expected 13.6 is the default of the setting used, which proves the text was refused.
        QTest::newRow("comma text, point reader") << kCommaLocale << kPointLocale << "12,250" << 13.6;
        QTest::newRow("point text, comma reader") << kPointLocale << kCommaLocale << "12.250" << 13.6;
    }
    void decimalSeparatorFollowsTheLocale()
    {
        QFETCH(QLocale, writtenUnder);
        QFETCH(QLocale, readUnder);
        QFETCH(QString, storedText);
        QFETCH(double, expected);

        // Event 4, range 3 defaults to 13.6, well away from the written 12.25, so a fallback
        // cannot be mistaken for a good read.
        const auto range = setting::colorModeRange(4, 3);
        // Writer and readers are separate short-lived objects, so the value passes between them
        // through the file alone.
        Settings(folder(), writtenUnder).write(range, 12.25);
        // readText returns the stored text without converting it, so the point locale does not
        // hide a comma here.
        QCOMPARE(Settings(folder(), kPointLocale).store(SettingsKey::Skyvane).readText(range.section, range.name),
                 storedText);
        QCOMPARE(Settings(folder(), readUnder).read(range), expected);
    }

    void nameFormatHasTwoDefaults()
    {
        Settings settings(folder());
        QCOMPARE(settings.read(setting::NameFormat), 2);
        QCOMPARE(settings.read(setting::NameFormatInSetup), 0);
        // The setup dialog closes without a change: it stores what it showed.
        settings.write(setting::NameFormatInSetup, settings.read(setting::NameFormatInSetup));
        // The shared value now exists, so neither default applies. Merely closing the dialog has
        // moved this reading from 2 to 0.
        QCOMPARE(settings.read(setting::NameFormat), 0);
    }

    void colorModeDefaults_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QList<double>>("bounds");

        const QList<double> usual{14.8, 14.0, 13.0, 11.5, 10.0, 1.0};
        QTest::newRow("event 1") << 1 << usual;
        QTest::newRow("event 2") << 2 << usual;
        QTest::newRow("event 3") << 3 << usual;
        // Event 4 is the one event with its own bounds; its colours are the same as those of the
        // others.
        QTest::newRow("event 4") << 4 << QList<double>{15.0, 14.3, 13.6, 12.9, 11.0, 1.0};
        QTest::newRow("event 5") << 5 << usual;
        QTest::newRow("event 6") << 6 << usual;
    }
    void colorModeDefaults()
    {
        QFETCH(int, event);
        QFETCH(QList<double>, bounds);

        const sv::ColorModeTable table = Settings(folder()).readColorMode(event);
        // The comparison with defaults() shows that reading falls back to that table. The literal
        // numbers below check the table itself, since an error in it would appear on both sides
        // here.
        QCOMPARE(table, sv::ColorModeTable::defaults(event));
        for (int k = 0; k < 6; ++k)
            QCOMPARE(table.bounds[k], bounds[k]);
        const std::array<BgrColor, 6> colors{BgrColor{16711680}, BgrColor{255},   BgrColor{16777215},
                                             BgrColor{65535},    BgrColor{65280}, BgrColor{8388736}};
        QVERIFY(table.colors == colors);
    }

    void colorModeRoundTripsPerEvent()
    {
        Settings settings(folder(), kPointLocale);
        sv::ColorModeTable table;
        // Zero, a negative bound and a last bound above the one before it must all survive: the
        // table is stored as given, without sorting or range checks.
        table.bounds = {16.0, 14.25, 12.0, 0.0, -1.0, 9.87654};
        table.colors = {bgr(1), bgr(2), bgr(3), bgr(4), bgr(5), bgr(16777215)};
        settings.writeColorMode(3, table);

        sv::ColorModeTable expected = table;
        // 9.87654 is rounded to 9.877 on writing, so the table read back differs from the one
        // written in this single bound.
        expected.bounds[5] = 9.877; // stored with three decimals
        QCOMPARE(settings.readColorMode(3), expected);
        // Neighbours keep their defaults.
        QCOMPARE(settings.readColorMode(2), sv::ColorModeTable::defaults(2));
        QCOMPARE(settings.readColorMode(4), sv::ColorModeTable::defaults(4));
        // Range4 is bounds[3], as stored names count from 1 and the array from 0. A bound of zero
        // is written out like any other value.
        QCOMPARE(iniValue(iniText(SettingsKey::Skyvane), "Options", "ColorMode\\Event3\\Range4"), QString("0.000"));
    }

    // Server list: the whole section is rewritten, so no entry outlives a
    // shorter list.
    void serverListIsRewrittenWhole_data()
    {
        QTest::addColumn<QList<ServerEntry>>("before");
        QTest::addColumn<QList<ServerEntry>>("after");

        // The entries leave different fields empty, and one location contains blanks and a slash,
        // so the comparison also covers text that needs care in a file.
        const ServerEntry a{"Main", "198.51.100.10", "scoring1", "LAN / WAN"};
        const ServerEntry b{"Backup", "", "scoring2", "Remote"};
        const ServerEntry c{"Laptop", "127.0.0.1", "", "Local PC"};
        QTest::newRow("delete the last server") << QList<ServerEntry>{a} << QList<ServerEntry>{};
        // The entry after the gap moves up: Laptop goes from Server3 to Server2, and nothing may
        // remain under Server3.
        QTest::newRow("delete the middle one") << QList<ServerEntry>{a, b, c} << QList<ServerEntry>{a, c};
        QTest::newRow("add one") << QList<ServerEntry>{a} << QList<ServerEntry>{a, b};
        QTest::newRow("first list") << QList<ServerEntry>{} << QList<ServerEntry>{c, b};
    }
    void serverListIsRewrittenWhole()
    {
        QFETCH(QList<ServerEntry>, before);
        QFETCH(QList<ServerEntry>, after);

        Settings settings(folder());
        settings.writeServers(before);
        settings.writeServers(after);

        QCOMPARE(settings.readServers(), after);
        const QString text = iniText(SettingsKey::Tallyra);
        // The count is written for an empty list as well, as 0 rather than by leaving the key out.
        QCOMPARE(iniValue(text, "Servers", "NumServers"), QString(QString::number(after.size())));
        // Looks for entries beyond the new length. Going from three servers to two checks n = 3
        // alone; when the list grows, the loop does not run. The backslash in the pattern keeps
        // Server1 from matching Server10.
        for (int n = after.size() + 1; n <= before.size(); ++n)
            QVERIFY2(!text.contains(QStringLiteral("Server%1\\").arg(n)), qPrintable(text));
    }

    void teamCountFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");

        QTest::newRow("number") << "5"
                                << "5";
        QTest::newRow("not a number") << "five"
                                      << "0";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("decimal") << "2.5"
                                 << "0";
        QTest::newRow("padded") << " 7 "
                                << "7";
    }
    void teamCountFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);

        Settings settings(folder());
        // The 9 makes sure that a stored 0 was really written by the next call and is not a
        // leftover or the default.
        settings.write(setting::TeamScoresCount, 9);
        // Text that is not a whole number is stored as 0 rather than ignored: 2.5 gives 0, not 2,
        // while blanks around 7 do no harm.
        settings.writeIntFromText(setting::TeamScoresCount, text);
        QCOMPARE(iniValue(iniText(SettingsKey::Tallyra), "Custom", "TeamScoresCount"), QString(stored));
    }

    void deleteSectionTakesEverythingBelow()
    {
        Settings settings(folder());
        sv::SettingsStore &store = settings.store(SettingsKey::Skyvane);
        settings.write(setting::Interval, 30);
        settings.write(setting::colorModeRange(1, 2), 9.0);
        settings.write(setting::colorModeColor(5, 6), bgr(7));

        // The values lie one level further down, under Event1 and Event5, so the deletion has to
        // reach nested sections. Interval sits directly in Options and must stay.
        store.deleteSection(QStringLiteral("Options\\ColorMode"));
        QCOMPARE(settings.readColorMode(1), sv::ColorModeTable::defaults(1));
        QCOMPARE(settings.readColorMode(5), sv::ColorModeTable::defaults(5));
        QCOMPARE(settings.read(setting::Interval), 30);

        // The key itself is never deleted whole.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, store.deleteSection(QString()));
        // The refused call must throw before it removes anything.
        QCOMPARE(settings.read(setting::Interval), 30);
    }

    // Files written by scripts or the scoring program, in the forms they use.
    void readsFilesWrittenElsewhere()
    {
        // The first line stands ahead of any header and so belongs to the top level. Server1 has
        // no Host or Location line, and Server2 has nothing but a name.
        writeFile(iniPath(SettingsKey::Tallyra), "TallyraServerName= Main \n"
                                                 "[Servers]\n"
                                                 "NumServers=2\n"
                                                 "Server1\\Name=  Main  \n"
                                                 "Server1\\IP=203.0.113.1\n"
                                                 "Server2\\Name=Gym, North\n"
                                                 "[Custom]\n"
                                                 "TeamID=0\n");
        writeFile(iniPath(SettingsKey::Skyvane), "[Options]\n"
                                                 "ColorMode\\Event4\\Range3=13,000\n"
                                                 "ColorMode\\Event4\\Range2=14.100\n");

        Settings settings(folder(), kPointLocale);
        QCOMPARE(settings.read(setting::TallyraServerName), QStringLiteral("Main"));
        const QList<ServerEntry> servers = settings.readServers();
        QCOMPARE(servers.size(), 2);
        // Blanks around the name are dropped, and the missing fields read as empty text.
        QCOMPARE(servers[0], (ServerEntry{"Main", "203.0.113.1", "", ""}));
        // An unquoted comma makes Qt split the value into a list, here Gym and North. Joining the
        // parts again with a bare comma loses the blank that followed it.
        QCOMPARE(servers[1].name, QStringLiteral("Gym,North")); // Qt's INI list form
        // The stored 0 must win over this setting's default of 3.
        QCOMPARE(settings.read(setting::TeamID), 0);

        const sv::ColorModeTable table = settings.readColorMode(4);
        // bounds[1] is Range2, read from the file instead of its default 14.3. The unusable Range3
        // next to it falls back to 13.6 alone and does not spoil the rest of the table.
        QCOMPARE(table.bounds[1], 14.1);
        QCOMPARE(table.bounds[2], 13.6);
    }

    void badServerCountReadsNoServers_data()
    {
        QTest::addColumn<QString>("numServers");
        QTest::newRow("negative") << "-3";
        QTest::newRow("word") << "two";
    }
    void badServerCountReadsNoServers()
    {
        QFETCH(QString, numServers);
        Settings settings(folder());
        settings.store(SettingsKey::Tallyra).writeText("Servers", "NumServers", numServers);
        // With a server entry really present, the empty list below must come from the bad count
        // and not from a lack of entries.
        settings.store(SettingsKey::Tallyra).writeText("Servers\\Server1", "Name", "Main");
        QVERIFY(settings.readServers().isEmpty());
    }

    // No cache: what one writer stores, the next read sees, whether the
    // writer is in this process or another program.
    void everyReadSeesTheLatestWrite()
    {
        // Both objects exist before the first write, so neither can pass by loading the file late.
        Settings ours(folder());
        Settings theirs(folder());
        ours.write(setting::TeamDesignate, 2);
        QCOMPARE(theirs.read(setting::TeamDesignate), 2);

        // Replaces the whole file behind both objects. The object that wrote 2 itself must now
        // read 1, so it may not answer from its own memory.
        writeFile(iniPath(SettingsKey::Tallyra), "[Custom]\nTeamDesignate=1\nTeamID=0\n");
        QCOMPARE(ours.read(setting::TeamDesignate), 1);
        QCOMPARE(ours.read(setting::TeamID), 0);
    }

    void batchReachesTheMediumOnceAtTheEnd()
    {
        Settings ours(folder());
        const Settings theirs(folder());
        // Puts a count of 1 on disk before the batch, so the deletion inside it has something to
        // change.
        ours.writeServers({ServerEntry{"Old", "", "", ""}});
        // Writes made in the function are held back and reach both files when it returns. A failed
        // check inside leaves just this function, and the checks after the batch still run.
        ours.batch([&] {
            ours.write(setting::Interval, 5);
            ours.store(SettingsKey::Tallyra).deleteSection("Servers");
            // The object that runs the batch must see its own pending write, although the file
            // does not hold it yet.
            QCOMPARE(ours.read(setting::Interval), 5);
            // Another program's view is still the previous state.
            const QString onDisk = iniText(SettingsKey::Tallyra);
            QCOMPARE(iniValue(onDisk, "Servers", "NumServers"), QString("1"));
        });
        QCOMPARE(iniValue(iniText(SettingsKey::Skyvane), "Options", "Interval"), QString("5"));
        // The other object finds no NumServers any more and falls back to the default 0.
        QCOMPARE(theirs.read(setting::NumServers), 0);
    }

    void unwritableFolderThrowsAndRecovers()
    {
        // A plain file where the folder should be: unwritable even for root.
        const QString blocked = QDir(folder()).filePath("blocked");
        writeFile(blocked, "not a folder");
        // Building the object on an unusable path does not throw; the error comes with the first
        // attempt to write.
        Settings settings(blocked);

        // Reading needs no file, so it gives the default even where none could be made.
        QCOMPARE(settings.read(setting::CycleRate), 20);
        QVERIFY_THROWS_EXCEPTION(sv::SettingsError, settings.createKeys());
        QVERIFY_THROWS_EXCEPTION(sv::SettingsError, settings.write(setting::CycleRate, 9));

        // Once the folder can be made, writes work again.
        QVERIFY(QFile::remove(blocked));
        // The same object is used again after its failures, so an earlier error must not stick to
        // it. The folder itself is made on the way.
        settings.createKeys();
        QVERIFY(QFile::exists(QDir(blocked).filePath(sv::SettingsStore::fileName(SettingsKey::Tallyra))));
        // 11 differs from the default 20 and from the 9 refused earlier, so the last check can
        // pass only on this write.
        settings.write(setting::CycleRate, 11);
        QCOMPARE(Settings(blocked).read(setting::CycleRate), 11);
    }

    void indexesOutsideTheTablesThrow_data()
    {
        QTest::addColumn<Action>("use");
        // The exception comes from making the descriptor, before any store is touched, so these
        // rows ignore the Settings argument. Just the colour-mode table row needs it.
        QTest::newRow("monitor of event 0") << Action([](Settings &) { setting::evMonitor(0); });
        QTest::newRow("monitor of event 7") << Action([](Settings &) { setting::evMonitor(7); });
        QTest::newRow("range 7") << Action([](Settings &) { setting::colorModeRange(1, 7); });
        QTest::newRow("colour of event 0") << Action([](Settings &) { setting::colorModeColor(0, 1); });
        QTest::newRow("colour-mode table 7") << Action([](Settings &s) { s.readColorMode(7); });
        // Server numbers start at 1, as the stored names do.
        QTest::newRow("server 0") << Action([](Settings &) { setting::serverName(0); });
    }
    void indexesOutsideTheTablesThrow()
    {
        QFETCH(Action, use);
        Settings settings(folder());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, use(settings));
    }

private:
    // Wraps a raw stored number as a colour, without going through red, green and blue. It is
    // private but not a slot, so QTest does not run it as a test.
    static BgrColor bgr(quint32 v)
    {
        return BgrColor{v};
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include after it is required because
// a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
