// The meet database address as typed in the server list or on a command line.

#include "FuzzSupport.h"

#include "db/Address.h"
#include "db/DbError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using sv::db::Address;
    const QString text = QString::fromUtf8(sv::fuzz::bytes(data, size));
    Address a;
    try {
        a = Address::parse(text);
    } catch (const sv::db::DbError &) {
        return 0;
    }
    if (a.engine == sv::db::Engine::Sqlite) {
        sv::fuzz::check(!a.path.isEmpty(), "an SQLite address without a file", text);
    } else {
        sv::fuzz::check(!a.host.isEmpty() && !a.database.isEmpty(), "a server address without host or database", text);
        sv::fuzz::check(a.port >= 1 && a.port <= 65535, "a port out of range", text);
    }
    (void)a.toString();
    return 0;
}
