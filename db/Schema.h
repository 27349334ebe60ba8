#pragma once

#include "db/Address.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sv::db {

// The meet database as this program reads it: every table and column it
// touches, with types, widths, required columns, keys, indexes and links.
// The scoring program owns the real database; this description is the
// contract, and it also builds test and rehearsal databases on either engine.

enum class ColumnType { Int32, Int16, Int8, UInt32, AutoInc, Text, Float32, Bool, Date, Time, DateTime, Blob };

struct Column
{
    QString name;
    ColumnType type = ColumnType::Int32;
    int width = 0;         // Text only: at most this many characters
    bool required = false; // NOT NULL
};

struct IndexColumn
{
    QString name;
    bool caseInsensitive = false;
};

struct Index
{
    QString name;
    std::vector<IndexColumn> columns;
};

struct ForeignKey
{
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    bool cascadeDelete = false;
};

struct Table
{
    QString name;
    std::vector<Column> columns;
    QStringList primaryKey;
    std::vector<Index> indexes;
    std::vector<ForeignKey> foreignKeys;

    const Column *column(const QString &name) const; // case-insensitive; null when absent
};

// Schema version 5.14.1.0 packed as major.minor.release.build bytes.
constexpr quint32 kExpectedVersion = 0x050E0100u;

// "%d.%d.%d.%d" of the four bytes, most significant first.
QString formatVersion(quint32 version);

class Schema
{
public:
    // The tables in an order where every link points backwards.
    static const std::vector<Table> &tables();
    static const Table *table(const QString &name); // case-insensitive

    // CREATE TABLE and CREATE INDEX statements for one table.
    static QStringList createStatements(const Table &table, Engine engine);
    static QString dropStatement(const Table &table, Engine engine);

    // How a name is written in DDL for the engine.
    static QString quotedName(const QString &name, Engine engine);
};

} // namespace sv::db
