#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace sv::db {

// Rows fetched from the engine, held in memory: a column list and values.
struct ResultSet
{
    QStringList columns;
    QHash<QString, int> indexByLowerName;
    std::vector<QVariantList> rows;
    // Rows the statement returned; more than rows.size() when the caller
    // kept only the first few.
    qint64 totalRows = 0;

    int columnIndex(const QString &name) const; // -1 when absent (case-insensitive)
    void setColumns(const QStringList &names);
};

// Typed reads of one row by column name, the same for every engine:
// null is distinct from zero, texts come back as stored, dates from either
// engine's representation, blobs as pictures. Reading a column the row does
// not have throws DbError(NoSuchColumn).
class RowReader
{
public:
    virtual ~RowReader() = default;

    bool isNull(const QString &column) const;
    qint64 asInt(const QString &column) const;    // null reads 0
    double asDouble(const QString &column) const; // null reads 0
    QString asText(const QString &column) const;  // null reads ""
    bool asBool(const QString &column) const;     // null reads false
    QDate asDate(const QString &column) const;
    QDateTime asDateTime(const QString &column) const;
    QByteArray asBytes(const QString &column) const;
    QImage asPicture(const QString &column) const; // null image when empty or unreadable
    QVariant value(const QString &column) const;

protected:
    // The current row's values; throws when there is no current row.
    virtual const ResultSet &resultSet() const = 0;
    virtual const QVariantList &currentRow() const = 0;
};

} // namespace sv::db
