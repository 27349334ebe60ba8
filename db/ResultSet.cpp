/*
 * Finds values by column name in rows held in memory and converts them to the type asked for. The
 * typed reads go through value, which looks up the column first and then asks the subclass for its
 * current row, so a missing column is reported before a missing row. The conversions level out
 * what engines store differently, such as booleans as numbers and dates as texts.
 */
#include "db/ResultSet.h"

#include "db/DbError.h"

namespace sv::db {

int ResultSet::columnIndex(const QString &name) const
{
    return indexByLowerName.value(name.toLower(), -1);
}

void ResultSet::setColumns(const QStringList &names)
{
    columns = names;
    indexByLowerName.clear();
    // When two columns share a name, as after a join, the later one replaces the earlier in the
    // lookup.
    for (int i = 0; i < names.size(); ++i)
        indexByLowerName.insert(names[i].toLower(), i);
}

QVariant RowReader::value(const QString &column) const
{
    const ResultSet &rs = resultSet();
    const int i = rs.columnIndex(column);
    if (i < 0)
        throw DbError(ErrorCode::NoSuchColumn, QStringLiteral("Field '%1' not found").arg(column));
    return currentRow().at(i);
}

bool RowReader::isNull(const QString &column) const
{
    return value(column).isNull();
}

qint64 RowReader::asInt(const QString &column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v.toLongLong();
}

double RowReader::asDouble(const QString &column) const
{
    return value(column).toDouble();
}

QString RowReader::asText(const QString &column) const
{
    return value(column).toString();
}

bool RowReader::asBool(const QString &column) const
{
    const QVariant v = value(column);
    // QVariant's own rule takes a text such as "f" for true, so texts are tested here: "t", "true"
    // and nonzero numbers are true, the rest false.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        return s == QLatin1String("t") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    return v.toBool();
}

QDateTime RowReader::asDateTime(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // SQLite keeps dates as ISO texts, with a blank or a T before the time.
    QString s = v.toString().trimmed();
    if (s.size() > 10 && s[10] == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    // A text with only a date gives midnight. An unreadable text ends as an invalid QDateTime, the
    // same as null.
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QDate RowReader::asDate(const QString &column) const
{
    // The time of day is dropped; null or unreadable values give an invalid date.
    return asDateTime(column).date();
}

QByteArray RowReader::asBytes(const QString &column) const
{
    return value(column).toByteArray();
}

QImage RowReader::asPicture(const QString &column) const
{
    const QByteArray bytes = asBytes(column);
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

} // namespace sv::db
