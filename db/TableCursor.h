#pragma once

#include "db/Connection.h"
#include "db/ResultSet.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace sv::db {

// A read-only view of one table in a key order, the way the windows browse
// the meet database: optionally linked to a master cursor (only rows whose
// link columns equal the master's current values are visible, following the
// master as it moves), narrowed to a key range or by a row filter, with
// find-by-key and refresh. Rows are read when the cursor opens or refreshes.
class TableCursor : public QObject, public RowReader
{
    Q_OBJECT

public:
    // keyOrder is a column list, "MeetID;Session"; empty means stored order.
    TableCursor(Connection &connection, const QString &table, const QString &keyOrder = {}, QObject *parent = nullptr);

    QString tableName() const { return m_table; }
    QStringList keyColumns() const { return m_keys; }

    void setMaster(TableCursor *master, const QStringList &detailColumns, const QStringList &masterColumns);
    // Inclusive range on the leading key columns; empty lists clear it.
    void setRange(const QVariantList &startKey, const QVariantList &endKey);
    void clearRange() { setRange({}, {}); }
    using Filter = std::function<bool(const RowReader &row)>;
    void setFilter(Filter filter);

    void open();
    void close();
    bool isOpen() const { return m_open; }
    void refresh(); // re-reads the rows, staying on the same key where it can

    bool first();
    bool next();
    bool eof() const;
    int recordCount() const { return m_open ? int(m_visible.size()) : 0; }
    int recNo() const { return m_pos; }
    // Positions on the first row whose leading key columns equal the values.
    bool findKey(const QVariantList &values);

signals:
    void moved();

protected:
    const ResultSet &resultSet() const override { return m_rows; }
    const QVariantList &currentRow() const override;

private:
    void load();
    void rebuildVisible();
    int compareKeys(const QVariantList &row, const QVariantList &values, int count) const;
    void onMasterMoved();

    Connection &m_connection;
    QString m_table;
    QStringList m_keys;
    QList<int> m_keyIndexes;

    QPointer<TableCursor> m_master;
    QStringList m_detailColumns;
    QStringList m_masterColumns;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    Filter m_filter;

    ResultSet m_rows;
    std::vector<int> m_visible; // indexes into m_rows.rows, in key order
    bool m_open = false;
    int m_pos = 0;
};

// Compares two stored values the way the key orders do: nulls first, numbers
// as numbers, texts without regard to case.
int compareKeyValues(const QVariant &a, const QVariant &b);

} // namespace sv::db
