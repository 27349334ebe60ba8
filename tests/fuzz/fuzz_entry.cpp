// A results playlist entry as text: parsed, written and parsed again, the
// entry must be the same (the window saves what it read).

#include "FuzzSupport.h"

#include "results/Entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace sv::results;
    const QString text = QString::fromUtf8(sv::fuzz::bytes(data, size));
    for (int n = 0; n <= 31; ++n)
        (void)EntryField(text, n);
    Entry entry;
    try {
        entry = ParseEntry(text);
    } catch (const EntryError &) {
        return 0;
    }
    const QString written = EntryText(entry);
    Entry back;
    try {
        back = ParseEntry(written);
    } catch (const EntryError &e) {
        sv::fuzz::fail("a written entry does not parse", written + QStringLiteral(" : ") + e.message());
    }
    sv::fuzz::check(back == entry, "an entry reads back different", written);
    sv::fuzz::check(EntryText(back) == written, "an entry writes different text twice", written);
    return 0;
}
