/*
 * Answers HTTP requests from files in a temporary folder, one request per connection. Each
 * accepted socket feeds serve(), which gathers the request head over as many reads as it takes,
 * records path and agent, then stays silent, redirects, sends the file or answers 404. The stall
 * and redirect tables are looked up when a request arrives, so they must be set before it.
 */
#include "LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QUrl>

LocalHttpServer::LocalHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
}

QString LocalHttpServer::address(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LocalHttpServer::putFile(const QString &path, const QByteArray &content)
{
    // Drops the leading slash, so that /a/b lands in a/b under the folder.
    const QString file = m_dir.filePath(path.mid(1));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(file));
}

void LocalHttpServer::serve(QTcpSocket *socket)
{
    // Whole request head first; bodies are not expected.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // Kept on the socket because a head may arrive in pieces, each with its own readyRead.
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QString path = QUrl::fromPercentEncoding(request.value(1));
    for (const QByteArray &line : lines)
        if (line.toLower().startsWith("user-agent:"))
            m_lastAgent = QString::fromLatin1(line.mid(11).trimmed());
    m_requests << path;
    emit requestReceived(path);

    // By now the request is recorded and signalled, so a test can wait for it on a stalled path
    // too. A stall wins over a redirect.
    if (m_stalled.contains(path))
        return;
    QByteArray answer;
    if (m_redirects.contains(path)) {
        answer = "HTTP/1.1 302 Found\r\nLocation: " + m_redirects.value(path).toUtf8() +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        QFile f(m_dir.filePath(path.mid(1)));
        if (request.value(0) == "GET" && QFileInfo(f).isFile() && f.open(QIODevice::ReadOnly)) {
            const QByteArray body = f.readAll();
            answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        } else {
            answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
    }
    socket->write(answer);
    // Closes only after the written answer has gone out.
    socket->disconnectFromHost();
}
