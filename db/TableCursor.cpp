/*
 * Loads a table into memory through one select and does the browsing there. load() reads the rows,
 * finds the key columns and sorts, then rebuildVisible() lists the indexes of rows that pass the
 * range and the filter; m_pos is a position in that list, not in the stored rows. A new range or
 * filter only rebuilds the list, while refresh() and a new or moved master query the database
 * again. Position changes go out through moved(), which is also what makes a linked detail cursor
 * re-read itself.
 */
#include "db/TableCursor.h"

#include "db/DbError.h"

#include <algorithm>

namespace sv::db {

namespace {

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

int compareKeyValues(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal and a null sorts before any value, so rows with an empty key column come
    // first.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // As numbers 9 comes before 10; compared as texts, "10" would come before "9".
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // ISO dates sort by time even as text (2026-02-01 before 2026-10-01), and a date column can be
    // matched by a key given as ISO text.
    const QString sa = a.typeId() == QMetaType::QDate ? a.toDate().toString(Qt::ISODate) : a.toString();
    const QString sb = b.typeId() == QMetaType::QDate ? b.toDate().toString(Qt::ISODate) : b.toString();
    return sa.compare(sb, Qt::CaseInsensitive);
}

TableCursor::TableCursor(Connection &connection, const QString &table, const QString &keyOrder, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_table(table)
    , m_keys(keyOrder.split(QLatin1Char(';'), Qt::SkipEmptyParts))
{
    // Allows spaces in the list: "MeetID; Session" gives MeetID and Session. Whether the columns
    // exist is checked in load().
    for (QString &k : m_keys)
        k = k.trimmed();
}

void TableCursor::setMaster(TableCursor *master, const QStringList &detailColumns, const QStringList &masterColumns)
{
    Q_ASSERT(detailColumns.size() == masterColumns.size());
    // Without this the former master's moves would go on triggering refreshes here.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_detailColumns = detailColumns;
    m_masterColumns = masterColumns;
    if (master)
        connect(master, &TableCursor::moved, this, &TableCursor::onMasterMoved);
    // The link is part of the where clause, so an open cursor has to query again; a closed one
    // picks the link up in open().
    if (m_open)
        refresh();
}

void TableCursor::setRange(const QVariantList &startKey, const QVariantList &endKey)
{
    m_rangeStart = startKey;
    m_rangeEnd = endKey;
    if (m_open) {
        rebuildVisible();
        // The old position counted in the old visible list and means nothing in the new one.
        m_pos = 0;
        emit moved();
    }
}

void TableCursor::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    if (m_open) {
        rebuildVisible();
        m_pos = 0;
        emit moved();
    }
}

void TableCursor::open()
{
    // m_open is set after the load, so a failing first open leaves the cursor closed.
    load();
    m_open = true;
    m_pos = 0;
    emit moved();
}

void TableCursor::close()
{
    // Cleared before moved() goes out: a detail cursor reacting to the signal must see a closed
    // master, and so empties itself.
    m_open = false;
    m_rows = ResultSet();
    m_visible.clear();
    m_pos = 0;
    emit moved();
}

void TableCursor::refresh()
{
    // The key values are copied before load() replaces the rows. If that key is gone, or the
    // cursor has no key columns, the position falls back to the first row.
    QVariantList key;
    if (m_open && !eof())
        for (int i : m_keyIndexes)
            key << m_rows.rows[size_t(m_visible[size_t(m_pos)])].at(i);
    load();
    m_open = true;
    m_pos = 0;
    if (!key.isEmpty())
        for (int i = 0; i < int(m_visible.size()); ++i)
            if (compareKeys(m_rows.rows[size_t(m_visible[size_t(i)])], key, int(key.size())) == 0) {
                m_pos = i;
                break;
            }
    emit moved();
}

void TableCursor::load()
{
    QStringList lines{QStringLiteral("select * from %1").arg(m_table)};
    Params params;
    if (m_master) {
        if (!m_master->isOpen() || m_master->eof()) {
            // Nothing to follow: show no rows, but keep the column list.
            lines << QStringLiteral("where 1 = 0");
        } else {
            // Two link columns give: where "MeetID" = :m0, and "Session" = :m1, with the master's
            // current values bound to m0 and m1.
            for (int i = 0; i < m_detailColumns.size(); ++i) {
                const QString p = QStringLiteral("m%1").arg(i);
                lines << QStringLiteral("%1 \"%2\" = :%3")
                             .arg(i == 0 ? QStringLiteral("where") : QStringLiteral("and"), m_detailColumns[i], p);
                params.insert(p, m_master->value(m_masterColumns[i]));
            }
        }
    }
    m_rows = m_connection.select(lines.join(QLatin1Char('\n')), params);

    m_keyIndexes.clear();
    for (const QString &k : m_keys) {
        const int i = m_rows.columnIndex(k);
        if (i < 0)
            throw DbError(ErrorCode::NoSuchColumn, QStringLiteral("Table %1 has no key column %2").arg(m_table, k));
        m_keyIndexes << i;
    }
    // Sorted here rather than by the engine so both engines give one order
    // (the server would use its locale's collation).
    if (!m_keyIndexes.isEmpty())
        std::stable_sort(m_rows.rows.begin(), m_rows.rows.end(), [this](const QVariantList &a, const QVariantList &b) {
            // The first differing key column decides. Rows equal in every key column keep the
            // order they were read in, because the sort is stable.
            for (int i : m_keyIndexes) {
                const int c = compareKeyValues(a.at(i), b.at(i));
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    rebuildVisible();
}

// Compares a leading part of the key: with key MeetID;Session and the single value 5, all sessions
// of meet 5 compare equal. Ranges and findKey() rely on this.
int TableCursor::compareKeys(const QVariantList &row, const QVariantList &values, int count) const
{
    for (int k = 0; k < count && k < m_keyIndexes.size(); ++k) {
        const int c = compareKeyValues(row.at(m_keyIndexes[k]), values.at(k));
        if (c != 0)
            return c;
    }
    return 0;
}

namespace {

// Presents one stored row to a filter.
class SingleRow final : public RowReader
{
public:
    // Holds references only, so a filter must not keep the reader beyond its call.
    SingleRow(const ResultSet &rs, const QVariantList &row)
        : m_rs(rs)
        , m_row(row)
    {}

protected:
    const ResultSet &resultSet() const override { return m_rs; }
    const QVariantList &currentRow() const override { return m_row; }

private:
    const ResultSet &m_rs;
    const QVariantList &m_row;
};

} // namespace

void TableCursor::rebuildVisible()
{
    m_visible.clear();
    for (int i = 0; i < int(m_rows.rows.size()); ++i) {
        const QVariantList &row = m_rows.rows[size_t(i)];
        // Each bound checks just as many key columns as it has values: start {5} and end {5} keep
        // every session of meet 5.
        if (!m_rangeStart.isEmpty() && compareKeys(row, m_rangeStart, int(m_rangeStart.size())) < 0)
            continue;
        if (!m_rangeEnd.isEmpty() && compareKeys(row, m_rangeEnd, int(m_rangeEnd.size())) > 0)
            continue;
        if (m_filter && !m_filter(SingleRow(m_rows, row)))
            continue;
        m_visible.push_back(i);
    }
}

bool TableCursor::first()
{
    m_pos = 0;
    emit moved();
    return !eof();
}

bool TableCursor::next()
{
    if (!eof())
        ++m_pos;
    // Sent even when already past the end, so linked cursors re-read in that case too.
    emit moved();
    return !eof();
}

bool TableCursor::eof() const
{
    return !m_open || m_pos >= int(m_visible.size());
}

// Scans the visible rows in order, so rows outside the range or filter are not found. On a miss
// the position stays and no signal is sent; an empty value list matches the first visible row.
bool TableCursor::findKey(const QVariantList &values)
{
    if (!m_open)
        return false;
    if (values.size() > m_keyIndexes.size())
        throw DbError(ErrorCode::General, QStringLiteral("More key values than key columns for %1").arg(m_table));
    for (int i = 0; i < int(m_visible.size()); ++i) {
        if (compareKeys(m_rows.rows[size_t(m_visible[size_t(i)])], values, int(values.size())) == 0) {
            m_pos = i;
            emit moved();
            return true;
        }
    }
    return false;
}

const QVariantList &TableCursor::currentRow() const
{
    if (eof())
        throw DbError(ErrorCode::General, QStringLiteral("No current row in %1").arg(m_table));
    return m_rows.rows[size_t(m_visible[size_t(m_pos)])];
}

void TableCursor::onMasterMoved()
{
    // refresh() emits moved() itself, so the change runs on down a chain of linked cursors.
    if (m_open)
        refresh();
}

} // namespace sv::db
