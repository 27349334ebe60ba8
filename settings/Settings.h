#pragma once

// Settings that outlive a run: our key and the scoring program's key.
//
//   sv::Settings settings(folder);            // empty folder: registry / user
//                                             // config folder; else
//                                             // folder/Skyvane.ini, Tallyra.ini
//   int secs   = settings.read(sv::setting::Interval);
//   bool all   = settings.read(sv::setting::DisplayAll);
//   int fmt    = settings.read(sv::setting::NameFormat);          // default 2
//   int fmtDlg = settings.read(sv::setting::NameFormatInSetup);   // default 0
//   int mon    = settings.read(sv::setting::evMonitor(3));
//   settings.write(sv::setting::CycleRate, 25);
//   auto table = settings.readColorMode(4);   // bounds + colours of event 4
//   auto list  = settings.readServers();      // Servers\Server1 ... n
//   settings.writeServers(list);              // replaces the whole section
//   settings.writeIntFromText(sv::setting::TeamScoresCount, edit->text());
//   settings.batch([&] { ... many writes ... });   // one write to the medium
//
// Every value name, section and default lives once, in SettingsTable.h; the
// text encodings and the medium live in SettingsStore.h. Raw access by
// section and name: settings.store(sv::SettingsKey::Tallyra).readInt(...).

#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"

#include <QStringView>

#include <type_traits>

namespace sv {

// Both keys, opened together as the main window does at start. Pass it by
// reference to the windows that read or write settings.
class Settings
{
public:
    explicit Settings(const QString &folder = {}, const QLocale &locale = QLocale::system());

    // Both keys made when missing, as the main window does at start: a
    // fresh user's first run leaves both behind. Throws SettingsError.
    void createKeys();

    SettingsStore &store(SettingsKey key);
    const SettingsStore &store(SettingsKey key) const;

    // The value, or the setting's default when absent or unreadable.
    template <typename T>
    T read(const Setting<T> &setting) const;
    template <typename T>
    void write(const Setting<T> &setting, const std::type_identity_t<T> &value);

    // An edit field's text as an integer, 0 when it is not one (the results
    // window's team counts).
    void writeIntFromText(const Setting<int> &setting, QStringView text);

    // event 1 ... 6; throws std::out_of_range otherwise.
    ColorModeTable readColorMode(int event) const;
    // Bounds are stored with three decimals, so they read back rounded.
    void writeColorMode(int event, const ColorModeTable &table);

    // Entries 1 ... NumServers in order, every value trimmed. Entries with
    // an empty name are kept; the server list leaves them out.
    QList<ServerEntry> readServers() const;
    // Deletes "Servers" and writes NumServers and Server1 ... in list order,
    // as one write so the scoring program never sees the list half done.
    void writeServers(const QList<ServerEntry> &servers);

    // Runs `steps` with both keys written once at the end.
    void batch(const std::function<void()> &steps);

private:
    SettingsStore m_skyvane;
    SettingsStore m_tallyra;
};

template <typename T>
T Settings::read(const Setting<T> &s) const
{
    const SettingsStore &st = store(s.key);
    if constexpr (std::is_same_v<T, bool>)
        return st.readBool(s.section, s.name, s.defaultValue);
    else if constexpr (std::is_same_v<T, int>)
        return st.readInt(s.section, s.name, s.defaultValue);
    else if constexpr (std::is_same_v<T, QString>)
        return st.readText(s.section, s.name, s.defaultValue);
    else if constexpr (std::is_same_v<T, BgrColor>)
        return st.readColor(s.section, s.name, s.defaultValue);
    else if constexpr (std::is_same_v<T, double>)
        return st.readDecimal(s.section, s.name, s.defaultValue);
    else if constexpr (std::is_same_v<T, QDate>)
        return st.readDate(s.section, s.name);
    else
        static_assert(!sizeof(T), "no stored form for this type");
}

template <typename T>
void Settings::write(const Setting<T> &s, const std::type_identity_t<T> &value)
{
    SettingsStore &st = store(s.key);
    if constexpr (std::is_same_v<T, bool>)
        st.writeBool(s.section, s.name, value);
    else if constexpr (std::is_same_v<T, int>)
        st.writeInt(s.section, s.name, value);
    else if constexpr (std::is_same_v<T, QString>)
        st.writeText(s.section, s.name, value);
    else if constexpr (std::is_same_v<T, BgrColor>)
        st.writeColor(s.section, s.name, value);
    else if constexpr (std::is_same_v<T, double>)
        st.writeDecimal(s.section, s.name, value);
    else if constexpr (std::is_same_v<T, QDate>)
        st.writeDate(s.section, s.name, value);
    else
        static_assert(!sizeof(T), "no stored form for this type");
}

} // namespace sv
