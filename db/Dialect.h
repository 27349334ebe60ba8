#pragma once

#include "db/Address.h"

#include <QString>
#include <QStringList>

namespace sv::db {

// The program writes its SQL once, as the meet database's own dialect.
// This adapts that text to the engine and does nothing else:
//  - PostgreSQL: identifiers in double quotes are matched in lower case
//    (the schema is created in lower case; unquoted names fold anyway).
//  - SQLite: date 'yyyy-mm-dd' literals become plain date texts, which is how
//    dates are stored there.
// Text inside single-quoted literals is never touched.
QString adaptSql(const QString &sql, Engine engine);

// A value joined into SQL text as a literal: in single quotes, with every
// quote inside doubled, so a session named Sat AM'2 selects itself and
// nothing else. Every text value that is not bound as a parameter goes
// through here.
QString sqlQuote(const QString &value);
// The values quoted one by one and joined with "," (no blanks), the form of
// an in-list: 'a','b''c'.
QString sqlQuoteList(const QStringList &values);

} // namespace sv::db
