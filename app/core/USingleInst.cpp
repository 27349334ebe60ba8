/*
 * Lets one running copy per user and settings folder hold a local socket name, and lets later
 * copies hand over to it. A new copy enters through AllowStart: it connects, sends its parameters
 * and a restore message as frames, and starts itself if the hand-over fails or nobody answers. The
 * running copy collects frames in acceptConnections, passes each complete one to FilterMessage and
 * writes back one result byte. Folder and parameters must be set before AllowStart, because the
 * socket name and the hand-over are built from them.
 */
#include "app/core/USingleInst.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

namespace sv::app {

namespace {

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray TGuardMessage::encode() const
{
    QByteArray out;
    out.reserve(HeaderSize + data.size());
    out.append(char(kind));
    appendBigEndian(out, id);
    appendBigEndian(out, quint32(data.size()));
    out.append(data);
    return out;
}

// ---- TSingleInst ------------------------------------------------------------

TSingleInst::TSingleInst(QObject *parent)
    : QObject(parent)
{}

TSingleInst::~TSingleInst()
{
    Release();
}

void TSingleInst::SetSettingsFolder(const QString &folder)
{
    m_settingsFolder = folder;
}

void TSingleInst::SetParameters(const QStringList &parameters)
{
    m_parameters = parameters;
}

QString TSingleInst::MainWindowClassName() const
{
    return QStringLiteral("SingleInst.MainWdw");
}

quint32 TSingleInst::CopyDataId() const
{
    return 0;
}

QString TSingleInst::CurrentUserName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = QDir::homePath();
    return user;
}

// Different spellings of one folder must give the same text, or two copies on it would get
// different socket names. A folder that does not exist yet has no canonical path, so its cleaned
// absolute path is used.
QString TSingleInst::NormalizedFolder(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo info(folder);
    QString path = info.exists() ? info.canonicalFilePath() : QString();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
#ifdef Q_OS_WIN
    path = path.toLower();
#endif
    return path;
}

QString TSingleInst::ServerNameFor(const QString &className, const QString &user, const QString &settingsFolder)
{
    // Hashed: a user name and a folder path can be long and hold characters a
    // socket name may not, and a Unix socket path is limited to ~100 bytes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(user.toUtf8());
    // The zero byte keeps the two parts apart: user "ab" with folder "c" must not hash like "a"
    // with "bc".
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(NormalizedFolder(settingsFolder).toUtf8());
    return className + u'.' + QString::fromLatin1(hash.result().left(8).toHex());
}

QString TSingleInst::ServerName() const
{
    return ServerNameFor(MainWindowClassName(), CurrentUserName(), m_settingsFolder);
}

// "a" and "bc" become six bytes: a, 0, b, c, 0, 0.
QByteArray TSingleInst::ParameterBuffer(const QStringList &parameters)
{
    QByteArray buffer;
    for (const QString &p : parameters) {
        buffer.append(p.toUtf8());
        buffer.append('\0');
    }
    buffer.append('\0');
    return buffer;
}

QStringList TSingleInst::SplitParameterBuffer(const QByteArray &buffer)
{
    QStringList out;
    qsizetype start = 0;
    while (start < buffer.size()) {
        qsizetype end = buffer.indexOf('\0', start);
        if (end < 0)
            end = buffer.size();
        if (end == start)
            break; // the empty string closes the list
        out.append(QString::fromUtf8(buffer.mid(start, end - start)));
        start = end + 1;
    }
    return out;
}

// ---- the new copy's side ---------------------------------------------------

std::unique_ptr<QLocalSocket> TSingleInst::FindRunningInstance()
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(ServerName());
    // The connection may already be up when connectToServer returns, so the state is checked
    // before waiting.
    if (socket->state() != QLocalSocket::ConnectedState && !socket->waitForConnected(m_timeoutMs))
        return nullptr;
    return socket;
}

int TSingleInst::SendMessage(QLocalSocket &w, const TGuardMessage &message) const
{
    // One deadline covers both writing and waiting for the answer, so slow steps do not each get
    // the full time-out.
    const QDeadlineTimer deadline(m_timeoutMs);
    if (w.write(message.encode()) < 0)
        return -1;
    w.flush();
    while (w.bytesToWrite() > 0) {
        if (!w.waitForBytesWritten(int(deadline.remainingTime())))
            return -1;
    }
    while (w.bytesAvailable() < 1) {
        // Also false at once when the running copy has closed the connection.
        if (deadline.hasExpired() || (!w.waitForReadyRead(int(deadline.remainingTime())) && w.bytesAvailable() < 1))
            return -1;
    }
    char answer = 0;
    w.getChar(&answer);
    // Going through quint8 keeps answers in 0 to 255, apart from the -1 that means failure.
    return quint8(answer);
}

bool TSingleInst::PassParameters(QLocalSocket &w)
{
    TGuardMessage message;
    message.kind = TGuardMessage::CopyData;
    message.id = CopyDataId();
    message.data = ParameterBuffer(m_parameters);
    return SendMessage(w, message) == 1;
}

bool TSingleInst::HandOverToRunningInstance(QLocalSocket &w)
{
    const bool accepted = m_parameters.isEmpty() || PassParameters(w);
    if (!accepted)
        return false;
    TGuardMessage restore;
    restore.kind = TGuardMessage::Registered;
    restore.data = QByteArray(EnsureRestoreMessage);
    // Any answer means the running copy is alive and has been asked to the
    // front; no answer at all means it is hung, and this copy starts instead.
    return SendMessage(w, restore) >= 0;
}

bool TSingleInst::AllowStart()
{
    // When the hand-over fails this returns true without calling Listen, so a copy may run without
    // serving the name.
    if (auto w = FindRunningInstance())
        return !HandOverToRunningInstance(*w);
    if (Listen())
        return true;
    // The name is taken but nobody answered a moment ago: either a copy
    // started at the same moment and won, or a crashed copy left its socket
    // file behind.
    if (auto w = FindRunningInstance())
        return !HandOverToRunningInstance(*w);
    // A leftover socket file would make listen fail again, so it has to go before the second
    // attempt.
    QLocalServer::removeServer(ServerName());
    Listen();
    return true;
}

// ---- the running copy's side -----------------------------------------------

bool TSingleInst::Listen()
{
    if (m_server && m_server->isListening())
        return true;
    // m_server is replaced only after listen succeeds, so a failed attempt leaves it as it was.
    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(ServerName()))
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, &TSingleInst::acceptConnections);
    m_server = std::move(server);
    return true;
}

bool TSingleInst::IsServing() const
{
    return m_server && m_server->isListening();
}

// Does nothing when no server is held, so the destructor can follow an earlier explicit call.
// Deleting the server also deletes the sockets it still owns.
void TSingleInst::Release()
{
    if (!m_server)
        return;
    m_server->close();
    m_server.reset();
}

void TSingleInst::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The server owns the socket until it disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Each connection has its own buffer, kept alive by the lambda, so a frame can arrive over
        // several readyRead signals.
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, pending] {
            pending->append(socket->readAll());
            // One signal may bring part of a frame or several. The restore message has 25 data
            // bytes, so it is handled once 34 bytes are there.
            while (pending->size() >= TGuardMessage::HeaderSize) {
                const char *head = pending->constData();
                const quint32 size = qFromBigEndian<quint32>(head + 5);
                // Checked from the header alone, before waiting for the data it announces.
                if (size > TGuardMessage::MaxDataSize) {
                    pending->clear();
                    socket->abort();
                    return;
                }
                if (pending->size() < TGuardMessage::HeaderSize + qsizetype(size))
                    return;
                TGuardMessage message;
                message.kind = quint8(head[0]);
                message.id = qFromBigEndian<quint32>(head + 1);
                message.data = pending->mid(TGuardMessage::HeaderSize, size);
                // Only now may the buffer change: head points into it, and all fields have been
                // copied out.
                pending->remove(0, TGuardMessage::HeaderSize + size);
                // An unrecognised message still gets its answer byte, so the sender need not wait
                // for its time-out.
                if (!FilterMessage(message))
                    message.result = 0;
                socket->write(QByteArray(1, char(message.result)));
                socket->flush();
            }
        });
        // Bytes may have arrived before the connection was taken.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, &QLocalSocket::readyRead, Qt::QueuedConnection);
    }
}

bool TSingleInst::FilterMessage(TGuardMessage &message)
{
    switch (message.kind) {
    case TGuardMessage::CopyData:
        ReceiveParameters(message);
        return true;
    case TGuardMessage::Registered:
        if (message.data != EnsureRestoreMessage)
            return false;
        BringToForeground();
        message.result = 1;
        return true;
    default:
        return false;
    }
}

void TSingleInst::ReceiveParameters(TGuardMessage &message)
{
    // PassParameters reads this 0 as a refusal, and the sending copy then starts on its own.
    if (message.id != CopyDataId()) {
        message.result = 0;
        return;
    }
    // Parameters count as accepted even when no handler is assigned.
    if (OnParameter) {
        for (const QString &p : SplitParameterBuffer(message.data))
            OnParameter(p);
    }
    message.result = 1;
}

void TSingleInst::BringToForeground()
{
    emit foregroundRequested();
}

// ---- TMySingleInst ----------------------------------------------------------

TMySingleInst::TMySingleInst(const QString &settingsFolder, const QStringList &parameters, QObject *parent)
    : TSingleInst(parent)
{
    // Set here so that AllowStart can be called straight after construction.
    SetSettingsFolder(settingsFolder);
    SetParameters(parameters);
}

// Copies find each other only if this text is identical in both, since it begins the socket name.
QString TMySingleInst::MainWindowClassName() const
{
    return QStringLiteral("Skyvane.5.") + QLatin1StringView(Guid);
}

// Sender and receiver both use this value; if they differed, parameters would be refused.
quint32 TMySingleInst::CopyDataId() const
{
    return ProductCopyDataId;
}

} // namespace sv::app
