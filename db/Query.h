#pragma once

#include "db/Connection.h"
#include "db/ResultSet.h"

namespace sv::db {

// A query built line by line, the way the program writes its SQL, then run
// and walked row by row. Integer parameters (":a", ":d") are bound by name.
class Query : public RowReader
{
public:
    explicit Query(Connection &connection);

    void clear(); // closes and empties the text
    void addLine(const QString &line);
    void setLines(const QStringList &lines);
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    void setParam(const QString &name, const QVariant &value); // name without the colon
    // Keep only the first n rows of the next open in memory; recordCount()
    // still counts them all. -1 (the default) keeps every row.
    void setKeepRows(int n) { m_keepRows = n; }

    void open(); // runs the text; positions on the first row
    void exec(); // runs the text as a statement returning no rows
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return !m_open || m_row >= int(m_rows.rows.size()); }
    // Every row the statement returned, kept or not.
    void first() { m_row = 0; }
    void next() { ++m_row; }
    int recordCount() const { return m_open ? int(m_rows.totalRows) : 0; }
    const ResultSet &rows() const { return m_rows; }

protected:
    const ResultSet &resultSet() const override { return m_rows; }
    const QVariantList &currentRow() const override;

private:
    Connection &m_connection;
    QStringList m_lines;
    Params m_params;
    ResultSet m_rows;
    bool m_open = false;
    int m_row = 0;
    int m_keepRows = -1;
};

} // namespace sv::db
