/*
 * Collects SQL lines and parameters, runs them on a connection it does not own and walks the rows
 * held in memory; text and parameters outlive open, exec and close, so a query can be run again
 * with one parameter changed.
 */
#include "db/Query.h"

#include "db/DbError.h"

namespace sv::db {

Query::Query(Connection &connection)
    : m_connection(connection)
{}

void Query::clear()
{
    close();
    m_lines.clear();
    m_params.clear();
}

void Query::addLine(const QString &line)
{
    m_lines << line;
}

void Query::setLines(const QStringList &lines)
{
    m_lines = lines;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name, value);
}

// The open flag is set after the select has returned, so a statement that throws leaves the query
// closed and at eof.
void Query::open()
{
    close();
    m_rows = m_connection.select(text(), m_params, m_keepRows);
    m_open = true;
    m_row = 0;
}

void Query::exec()
{
    close();
    m_connection.exec(text(), m_params);
}

void Query::close()
{
    m_open = false;
    m_rows = ResultSet();
    m_row = 0;
}

const QVariantList &Query::currentRow() const
{
    if (eof())
        throw DbError(ErrorCode::General, QStringLiteral("No current row"));
    return m_rows.rows[size_t(m_row)];
}

} // namespace sv::db
