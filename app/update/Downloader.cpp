/*
 * Fetches one URL into a file while a local event loop holds the caller. Once the address, name
 * and target pass, the reply's signals drive the work: they write arriving data, screen redirects
 * and refresh a shared activity time that a timer polls for stalls. A failure in a handler, like
 * cancel(), aborts the reply, which finishes it and ends the loop, so the choice between
 * committing and discarding the file is made in one place after the loop.
 */
#include "app/update/Downloader.h"

#include "app/update/UpdateCore.h"
#include "common/Clock.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace sv::update {

namespace {

// The system's Internet settings, never for loopback.
class SystemProxies : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        if (IsLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// Checks for a stalled transfer this often (on the injected clock).
constexpr int kWatchIntervalMs = 100;

} // namespace

Downloader::Downloader(const sv::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    // The manager takes ownership of the factory, which is why nothing here deletes it.
    m_manager->setProxyFactory(new SystemProxies);
}

// Defined here because unique_ptr needs the complete QNetworkAccessManager, which the header only
// forward-declares.
Downloader::~Downloader() = default;

void Downloader::cancel()
{
    // Set before abort(), which can finish the reply at once; download() then reports "Cancelled"
    // instead of the reply's own error text.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

Downloader::Result Downloader::download(const QUrl &url, const QString &folder, bool acceptInput)
{
    Result result;
    if (!IsAllowedUpdateAddress(url)) {
        result.error = QStringLiteral("Only HTTPS addresses are used for updates: %1").arg(url.toDisplayString());
        return result;
    }
    const QString name = url.fileName();
    if (name.isEmpty()) {
        result.error = QStringLiteral("No file named in %1").arg(url.toDisplayString());
        return result;
    }
    const QString target = QDir(folder).filePath(name);
    // QSaveFile writes to a temporary file, so an existing target stays untouched unless commit()
    // succeeds.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), file.errorString());
        return result;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kAgent));
    // Every redirect is checked against the same rule as the first address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    m_cancelled = false;
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;

    QEventLoop loop;
    qint64 lastActivity = m_clock.monotonicMs();
    QString failure;
    // Keeps the first reason, since abort() makes the reply report an error of its own afterwards.
    auto fail = [&](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    // The loop is the context object, so these lambdas, which capture locals by reference, are
    // disconnected when the function returns, before the reply's deferred deletion.
    connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl &to) {
        if (IsAllowedUpdateAddress(to))
            emit reply->redirectAllowed();
        else
            fail(QStringLiteral("Redirected to an address that is not used for updates: %1").arg(to.toDisplayString()));
    });
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        lastActivity = m_clock.monotonicMs();
        if (file.write(reply->readAll()) < 0)
            fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), file.errorString()));
    });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        lastActivity = m_clock.monotonicMs();
        emit progress(received, total);
    });
    connect(reply, &QNetworkReply::uploadProgress, &loop, [&] { lastActivity = m_clock.monotonicMs(); });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    connect(&watch, &QTimer::timeout, &loop, [&] {
        if (m_clock.monotonicMs() - lastActivity >= kTimeoutMs) {
            fail(QStringLiteral("No answer from %1 within %2 seconds").arg(url.host()).arg(kTimeoutMs / 1000));
        }
    });
    watch.start(kWatchIntervalMs);
    // A reply that has already finished will not emit finished again, so the loop would have
    // nothing to end it.
    if (!reply->isFinished())
        loop.exec(acceptInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    watch.stop();
    m_reply = nullptr;

    if (reply->error() == QNetworkReply::NoError && failure.isEmpty() && !m_cancelled) {
        // Takes what arrived after the last readyRead; a failed write makes commit() below return
        // false.
        file.write(reply->readAll());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means the reply carried no HTTP status. A 304, for instance, is no network
        // error to Qt but brings no file.
        if (status != 0 && (status < 200 || status > 299))
            failure = QStringLiteral("The server answered %1 for %2").arg(status).arg(url.toDisplayString());
    } else if (failure.isEmpty()) {
        failure = m_cancelled ? QStringLiteral("Cancelled") : reply->errorString();
    }
    reply->deleteLater();
    if (!failure.isEmpty()) {
        file.cancelWriting();
        result.error = failure;
        return result;
    }
    if (!file.commit()) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), file.errorString());
        return result;
    }
    result.ok = true;
    result.filePath = target;
    return result;
}

} // namespace sv::update
