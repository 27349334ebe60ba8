#pragma once

// A small HTTP server on 127.0.0.1 for download tests: it serves the files of
// a folder, answers 404 for the rest, and can be told to stall on a path
// (read the request, never answer). It runs on the test's own event loop, so
// a download blocking in a local loop is served all the same.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    LocalHttpServer();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" + path.
    QString address(const QString &path = QStringLiteral("/")) const;

    // Files served, by the name under the root ("/tallyra/files/x" serves root/tallyra/files/x).
    QString root() const { return m_dir.path(); }
    void putFile(const QString &path, const QByteArray &content);
    // Requests for this path are read and never answered.
    void stallOn(const QString &path) { m_stalled.insert(path); }
    // Requests for this path are answered with a redirect to `to`.
    void redirect(const QString &path, const QString &to) { m_redirects.insert(path, to); }

    // Request lines' paths, in arrival order.
    const QStringList &requests() const { return m_requests; }
    // User-Agent of the last request.
    QString lastAgent() const { return m_lastAgent; }

signals:
    void requestReceived(const QString &path);

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    QTemporaryDir m_dir;
    QSet<QString> m_stalled;
    QHash<QString, QString> m_redirects;
    QStringList m_requests;
    QString m_lastAgent;
};
