#pragma once

#include "db/Address.h"

#include <QString>

namespace sv::db {

// The program writes its SQL once, as the meet database's own dialect.
// This adapts that text to the engine and does nothing else:
//  - PostgreSQL: identifiers in double quotes are matched in lower case
//    (the schema is created in lower case; unquoted names fold anyway).
//  - SQLite: date 'yyyy-mm-dd' literals become plain date texts, which is how
//    dates are stored there.
// Text inside single-quoted literals is never touched.
QString adaptSql(const QString &sql, Engine engine);

} // namespace sv::db
