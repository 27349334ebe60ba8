#pragma once

#include <QString>

#include <stdexcept>

namespace sv::db {

// Codes carried by DbError. Only LostConnection has a meaning outside the
// database layer: the application's handler restarts the program on it.
enum class ErrorCode : int {
    General = 1,
    CannotConnect = 2, // server unreachable, login refused, file missing
    NotADatabase = 3,  // the address answers but holds no meet database
    Statement = 4,     // the engine rejected a statement
    NoSuchColumn = 5,  // a read named a column the row does not have
    LostConnection = 11276,
};

// The one error type of the database layer.
class DbError : public std::runtime_error
{
public:
    DbError(ErrorCode code, const QString &message, const QString &nativeCode = {});

    ErrorCode code() const { return m_code; }
    int codeNumber() const { return static_cast<int>(m_code); }
    bool isLostConnection() const { return m_code == ErrorCode::LostConnection; }
    QString message() const { return m_message; }
    // The engine's own code (a SQLSTATE on PostgreSQL, a result code on SQLite), if any.
    QString nativeCode() const { return m_nativeCode; }

private:
    ErrorCode m_code;
    QString m_message;
    QString m_nativeCode;
};

} // namespace sv::db
