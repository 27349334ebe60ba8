/*
 * Rewrites SQL text so that one wording runs on both engines, and quotes values to be placed in
 * such text. adaptSql() walks the text once from left to right and copies it piece by piece,
 * treating literals, quoted names and words each as a whole, so that nothing inside a literal is
 * changed.
 */
#include "db/Dialect.h"

#include <QRegularExpression>

namespace sv::db {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Length of a single-quoted literal starting at i (quotes doubled inside).
qsizetype literalLength(const QString &s, qsizetype i)
{
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == QLatin1Char('\'')) {
            if (j + 1 < s.size() && s[j + 1] == QLatin1Char('\'')) {
                // A doubled quote is part of the text, so both are skipped: 'it''s' has length 7.
                j += 2;
                continue;
            }
            return j - i + 1;
        }
        ++j;
    }
    return s.size() - i; // unterminated: the engine reports it
}

} // namespace

QString adaptSql(const QString &sql, Engine engine)
{
    static const QRegularExpression isoDate(QStringLiteral("^'\\d{4}-\\d{2}-\\d{2}'$"));

    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype n = literalLength(sql, i);
            out += QStringView(sql).mid(i, n);
            i += n;
        } else if (c == QLatin1Char('"')) {
            qsizetype j = sql.indexOf(QLatin1Char('"'), i + 1);
            // No closing quote: the rest of the text is taken as the name and left for the engine
            // to reject.
            if (j < 0)
                j = sql.size() - 1;
            const QStringView ident = QStringView(sql).mid(i, j - i + 1);
            // PostgreSQL folds unquoted names to lower case but takes quoted ones exactly, so
            // "Lane" has to become "lane" to mean the same column.
            out += engine == Engine::Postgres ? ident.toString().toLower() : ident.toString();
            i = j + 1;
        } else if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            qsizetype j = i;
            while (j < sql.size() && isWordChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // SQLite has no date keyword before a literal. The word is dropped when a plain ISO
            // date follows; a call such as date(x) or a column of that name is copied as it
            // stands.
            if (engine == Engine::Sqlite && word.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) {
                qsizetype k = j;
                while (k < sql.size() && sql[k].isSpace())
                    ++k;
                if (k < sql.size() && sql[k] == QLatin1Char('\'')) {
                    const qsizetype n = literalLength(sql, k);
                    const QString literal = sql.mid(k, n);
                    if (isoDate.match(literal).hasMatch()) {
                        out += literal;
                        i = k + n;
                        continue;
                    }
                }
            }
            out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// O'Neil becomes 'O''Neil', a form literalLength() reads as one literal.
QString sqlQuote(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// The values a and b give 'a','b'. An empty list gives empty text, and PostgreSQL rejects an empty
// in ().
QString sqlQuoteList(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << sqlQuote(v);
    return quoted.join(QLatin1Char(','));
}

} // namespace sv::db
