/*
 * Makes, stores and checks the token that guards the web server. webToken reads it from the
 * settings and falls back on renewWebToken when there is none; bearerMatches strips the header
 * down to the bare token and leaves the comparison to tokenMatches.
 */
#include "net/WebToken.h"

#include "settings/Settings.h"

#include <QRandomGenerator>

namespace sv::net {

QString newWebToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange counts in 32-bit words: 32 bytes are 8 of them.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString webToken(Settings &settings)
{
    // A stored value of nothing but blanks counts as no token and is replaced.
    QString token = settings.read(setting::HttpToken).trimmed();
    if (token.isEmpty())
        token = renewWebToken(settings);
    return token;
}

QString renewWebToken(Settings &settings)
{
    const QString token = newWebToken();
    settings.write(setting::HttpToken, token);
    return token;
}

bool tokenMatches(const QByteArray &given, const QString &token)
{
    const QByteArray expected = token.toLatin1();
    // The length is compared first, which also keeps the loop within both arrays.
    if (expected.isEmpty() || given.size() != expected.size())
        return false;
    // Every byte is looked at, so the time taken tells nothing of a prefix.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return diff == 0;
}

bool bearerMatches(const QByteArray &authorization, const QString &token)
{
    const QByteArray value = authorization.trimmed();
    static const QByteArray kScheme = QByteArrayLiteral("bearer ");
    // The scheme is matched in either case and something must follow it: "Bearer abc" leaves
    // "abc", while a bare "Bearer" is refused.
    if (value.size() <= kScheme.size() || value.left(kScheme.size()).toLower() != kScheme)
        return false;
    return tokenMatches(value.mid(kScheme.size()).trimmed(), token);
}

} // namespace sv::net
