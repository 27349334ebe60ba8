#pragma once

// One file over HTTP(S) into a folder, blocking the caller in a local event
// loop until it is stored, fails, or makes no progress for 30 seconds.

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace sv {
class Clock;
}

namespace sv::update {

class Downloader : public QObject
{
    Q_OBJECT

public:
    // Connect, send and receive each give up after this long without progress.
    static constexpr qint64 kTimeoutMs = 30'000;
    static constexpr const char *kAgent = "Skyvane";

    explicit Downloader(const sv::Clock &clock, QObject *parent = nullptr);
    ~Downloader() override;

    struct Result
    {
        bool ok = false;
        QString filePath; // where it was stored
        QString error;    // why it failed
    };

    // Stores the file under its own name (the address's last segment) in
    // `folder`, replacing a file of that name only once the transfer is
    // complete. Addresses other than HTTPS (loopback excepted) are refused
    // without any connection, redirects included.
    // `acceptInput`: the operator's input is processed while it runs (a
    // progress window's Cancel); otherwise only the transfer's own events.
    Result download(const QUrl &url, const QString &folder, bool acceptInput = false);

    // Ends a running download as failed (the progress window's Cancel).
    void cancel();

signals:
    void progress(qint64 received, qint64 total);

private:
    const sv::Clock &m_clock;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply *m_reply = nullptr;
    bool m_cancelled = false;
};

} // namespace sv::update
