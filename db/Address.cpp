/*
 * Turns address text into either an SQLite file path or a PostgreSQL host, port and database, and
 * back into text. Parsing first decides between file and server, then takes the database off at
 * '#' before it separates host and port. Input that does not fit throws DbError with
 * CannotConnect, so a returned address has a path or a host.
 */
#include "db/Address.h"

#include "db/DbError.h"

namespace sv::db {

// A slash or backslash anywhere is enough, so "data/meet" is a file while plain "meet" is a server
// name.
bool Address::namesFile(const QString &text)
{
    const QString t = text.trimmed();
    return t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\')) ||
           t.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) ||
           t.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

Address Address::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw DbError(ErrorCode::CannotConnect, QStringLiteral("No meet database address given"));

    Address a;
    if (namesFile(t)) {
        a.engine = Engine::Sqlite;
        a.path = t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? t.mid(5) : t;
        if (a.path.isEmpty())
            throw DbError(ErrorCode::CannotConnect, QStringLiteral("No file named in \"%1\"").arg(t));
        return a;
    }

    a.engine = Engine::Postgres;
    QString hostPort = t;
    const int at = hostPort.indexOf(QLatin1Char('#'));
    if (at >= 0) { // host:port#database picks another database on the server
        // Cut off before colons are counted, so a colon in the database name is not taken for a
        // port separator.
        a.database = hostPort.mid(at + 1);
        hostPort = hostPort.left(at);
        if (a.database.isEmpty())
            throw DbError(ErrorCode::CannotConnect, QStringLiteral("No database named in \"%1\"").arg(t));
    }

    QString portText;
    if (hostPort.startsWith(QLatin1Char('['))) { // [::1]:5433
        const int close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0)
            throw DbError(ErrorCode::CannotConnect, QStringLiteral("Bad server address \"%1\"").arg(t));
        a.host = hostPort.mid(1, close - 1);
        const QString rest = hostPort.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':')))
            portText = rest.mid(1);
        else if (!rest.isEmpty())
            throw DbError(ErrorCode::CannotConnect, QStringLiteral("Bad server address \"%1\"").arg(t));
    } else if (hostPort.count(QLatin1Char(':')) == 1) {
        // Exactly one colon means host:port. "::1" has two and is kept whole as the host, so an
        // IPv6 address needs brackets to carry a port.
        const int colon = hostPort.indexOf(QLatin1Char(':'));
        a.host = hostPort.left(colon);
        portText = hostPort.mid(colon + 1);
    } else {
        a.host = hostPort; // a bare IPv6 address or a plain name
    }
    if (a.host.isEmpty())
        throw DbError(ErrorCode::CannotConnect, QStringLiteral("No server named in \"%1\"").arg(t));
    // Null means no colon was given and the port keeps its initial value. "server:" yields an
    // empty but non-null text, which fails as a bad port.
    if (!portText.isNull()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            throw DbError(ErrorCode::CannotConnect, QStringLiteral("Bad port in \"%1\"").arg(t));
        a.port = port;
    }
    return a;
}

QString Address::toString() const
{
    if (engine == Engine::Sqlite)
        return path;
    // Brackets keep the host's own colons apart from the port's when the text is parsed again.
    QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    QString s = port == kDefaultPgPort ? h : QStringLiteral("%1:%2").arg(h).arg(port);
    if (database != QLatin1String(kDefaultDatabase))
        s += QLatin1Char('#') + database;
    return s;
}

} // namespace sv::db
