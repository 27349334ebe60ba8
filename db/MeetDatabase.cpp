/*
 * Builds a meet database from the layouts in Schema, reads its version and copies single tables
 * between connections. On a new PostgreSQL server ensurePostgresDatabase has to run before a
 * connection for createMeetSchema can be opened. Where a transaction is used, a failure rolls it
 * back and the same exception goes on to the caller.
 */
#include "db/MeetDatabase.h"

#include "db/DbError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace sv::db {

void createMeetSchema(Connection &c)
{
    const auto &tables = Schema::tables();
    if (c.engine() == Engine::Postgres)
        c.exec(QStringLiteral("set client_min_messages to warning")); // no notice per missing table
    c.beginTransaction();
    try {
        // Backwards through the list, so a referring table goes before the one it refers to:
        // QueueDone before ScoreQueue, ScoreQueue before Meets.
        for (auto it = tables.rbegin(); it != tables.rend(); ++it)
            c.exec(Schema::dropStatement(*it, c.engine()));
        for (const Table &t : tables)
            for (const QString &stmt : Schema::createStatements(t, c.engine()))
                c.exec(stmt);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

void ensurePostgresDatabase(const Address &address, const OpenOptions &options)
{
    Q_ASSERT(address.engine == Engine::Postgres);
    Address admin = address;
    admin.database = QStringLiteral("postgres");
    auto c = Connection::open(admin, options);
    const ResultSet rs = c->select(QStringLiteral("select 1 from pg_database where datname = :n"),
                                   {{QStringLiteral("n"), address.database}});
    if (!rs.rows.empty())
        return;
    // CREATE DATABASE takes no parameters; the name is quoted as an identifier.
    QString name = address.database;
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, so none is begun here.
    c->exec(QStringLiteral("create database \"%1\"").arg(name));
}

quint32 readSchemaVersion(Connection &c)
{
    const ResultSet rs = c.select(QStringLiteral("select Version from DBVersion"));
    // A null version reads as 0 as well. The value passes through 64 bits because an unsigned
    // 32-bit version can exceed a signed int.
    if (rs.rows.empty() || rs.rows.front().at(0).isNull())
        return 0;
    return quint32(rs.rows.front().at(0).toLongLong());
}

void copyTable(Connection &from, Connection &to, const QString &table, const QString &whereClause,
               const QString &localName)
{
    const Table *def = Schema::table(table);
    if (!def)
        throw DbError(ErrorCode::General, QStringLiteral("Unknown table %1").arg(table));
    // A copy, because the definition belongs to the shared schema list and must not change.
    Table local = *def;
    local.foreignKeys.clear(); // a copy stands alone
    if (!localName.isEmpty())
        local.name = localName;
    // An earlier copy of the same name is replaced, not added to.
    to.exec(Schema::dropStatement(local, to.engine()));
    for (const QString &stmt : Schema::createStatements(local, to.engine()))
        to.exec(stmt);

    // The clause is appended as it stands, so it must bring its own "where". Both parts go in
    // through one arg call, which leaves a %1 inside the clause alone.
    const ResultSet rs =
        from.select(QStringLiteral("select * from %1%2")
                        .arg(def->name, whereClause.isEmpty() ? QString() : QLatin1Char('\n') + whereClause));
    // Columns this program does not know are left behind.
    QStringList names;
    // Runs parallel to names: for result columns MeetID, Extra, Num the names are MeetID, Num and
    // the indexes 0, 2.
    std::vector<int> sourceIndexes;
    for (int i = 0; i < rs.columns.size(); ++i)
        if (const Column *col = local.column(rs.columns[i])) {
            names << col->name;
            sourceIndexes.push_back(i);
        }
    // Covers the rows only; the table was created before it.
    to.beginTransaction();
    try {
        RowInserter insert(to, local.name, names);
        for (const QVariantList &row : rs.rows) {
            QVariantList values;
            values.reserve(names.size());
            for (int i : sourceIndexes)
                values << row.at(i);
            insert.insert(values);
        }
        to.commit();
    } catch (...) {
        to.rollback();
        throw;
    }
}

} // namespace sv::db
