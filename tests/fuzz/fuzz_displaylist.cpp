// The display list as an operator may have edited it: read, written back by
// the graphic list editor and read again, the same entries must come back.

#include "FuzzSupport.h"

#include "app/core/DisplayList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace sv::app;
    // Two pictures beside the list, so lines naming them survive the read.
    static const bool pictures = [] {
        sv::fuzz::writeScratch(QStringLiteral("a.png"), "a");
        sv::fuzz::writeScratch(QStringLiteral("b c.jpg"), "b");
        return true;
    }();
    (void)pictures;

    const QString path = sv::fuzz::writeScratch(QStringLiteral("DisplayList.txt"), sv::fuzz::bytes(data, size));
    const QList<DisplayListEntry> entries = readDisplayList(path);
    for (const DisplayListEntry &e : entries)
        sv::fuzz::check(e.seconds >= 1 && !e.path.isEmpty(), "entry without a path or below 1 second", e.fileName);

    const QString again = sv::fuzz::scratch().filePath(QStringLiteral("DisplayList2.txt"));
    writeDisplayList(again, entries);
    sv::fuzz::check(readDisplayList(again) == entries, "the written list reads back different", path);
    return 0;
}
