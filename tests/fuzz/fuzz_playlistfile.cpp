// A results playlist file: any bytes either read as lines that are entries,
// or are refused with a PlaylistError.

#include "FuzzSupport.h"

#include "results/Entry.h"
#include "results/playlist/PlaylistFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace sv::results;
    const QString path = sv::fuzz::writeScratch(QStringLiteral("list.svplaylist"), sv::fuzz::bytes(data, size));
    QStringList entries;
    try {
        entries = ReadPlaylist(path);
    } catch (const PlaylistError &) {
        return 0;
    }
    for (const QString &line : std::as_const(entries)) {
        sv::fuzz::check(!line.trimmed().isEmpty(), "a blank line kept as an entry");
        try {
            (void)ParseEntry(line);
        } catch (const EntryError &) {
            sv::fuzz::fail("a line kept that is no entry", line);
        }
    }
    // Saved and opened again: the same list.
    const QString again = sv::fuzz::scratch().filePath(QStringLiteral("again.svplaylist"));
    WritePlaylist(again, entries);
    sv::fuzz::check(ReadPlaylist(again) == entries, "a saved playlist reads back different");
    return 0;
}
