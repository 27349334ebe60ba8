#pragma once

#include <QString>

namespace sv::scoring {

// The competitor's name as the boards show it, by the NameFormat setting:
// 0 "First Last", 1 "Last, First", 2 "F Last", 3 "Last". The setup dialog
// offers only these four; any other value is read as 0 so a stray setting
// still shows the full name.
QString FormatCompetitorName(const QString &firstName, const QString &lastName, int nameFormat);

} // namespace sv::scoring
