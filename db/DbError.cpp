/*
 * Keeps the message twice: as UTF-8 for what(), as a QString for message().
 */
#include "db/DbError.h"

namespace sv::db {

DbError::DbError(ErrorCode code, const QString &message, const QString &nativeCode)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(message)
    , m_nativeCode(nativeCode)
{}

} // namespace sv::db
