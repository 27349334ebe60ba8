#pragma once

// The bearer token of the web server's write calls.
//
//   QString token = sv::net::webToken(settings);   // made and stored at first use
//   sv::net::renewWebToken(settings);              // Setup's "New token"
//   sv::net::bearerMatches(request.authorization, token)
//
// The token is 32 random bytes from the system's generator, base64url
// without padding (43 characters). It is never written to a log.

#include <QByteArray>
#include <QString>

namespace sv {
class Settings;
}

namespace sv::net {

QString newWebToken();
// The stored token; a new one is made and stored when there is none.
QString webToken(Settings &settings);
// A new token replaces the stored one; the old one stops working at once.
QString renewWebToken(Settings &settings);

// True when `given` equals `token` (compared in constant time); an empty
// token never matches.
bool tokenMatches(const QByteArray &given, const QString &token);
// An "Authorization: Bearer <token>" header value carrying `token`.
bool bearerMatches(const QByteArray &authorization, const QString &token);

} // namespace sv::net
