#pragma once

// Pieces of the results statements that several of them share. Every text
// value goes in through db::sqlQuote.

#include "results/Entry.h"

#include <QList>
#include <QStringList>

namespace sv::results {

// 3,17,42: numbers only, so nothing to quote.
QString sqlNumberList(const QList<int> &values);

// A date literal: date 'yyyy-mm-dd'.
QString sqlDate(const QDate &date);

// The age restriction, one line each: "and (", then per range
// "(<column> between date 'lower' and date 'upper')" with "or" lines
// between, then ")". Nothing for an empty list.
void appendAgeLines(QStringList &lines, const QList<AgeRange> &ages, const QString &birthdayColumn);

} // namespace sv::results
