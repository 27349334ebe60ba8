/*
 * Timer beats and direct calls share writeNow, which draws each display at its own size, changed
 * or not, and replaces its PNG; the timer stays idle until start().
 */
#include "display/Snapshots.h"

#include "display/Display.h"
#include "display/DisplayFrames.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QTimer>

namespace sv::display {

TSnapshotWriter::TSnapshotWriter(const QString &dir, DisplaySource displays, QObject *parent)
    : QObject(parent)
    , m_dir(dir)
    , m_displays(std::move(displays))
    , m_timer(new QTimer(this))
{
    QDir().mkpath(m_dir);
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TSnapshotWriter::writeNow);
}

void TSnapshotWriter::start()
{
    m_timer->start();
}

void TSnapshotWriter::stop()
{
    m_timer->stop();
}

QString TSnapshotWriter::fileName(int displayNumber)
{
    return QStringLiteral("display-%1.png").arg(displayNumber);
}

int TSnapshotWriter::writeNow()
{
    int written = 0;
    for (TfrmDisplay *d : m_displays()) {
        const QString path = QDir(m_dir).filePath(fileName(d->DisplayNumber));
        // QSaveFile writes beside the target and renames on commit.
        QSaveFile file(path);
        const QImage image = renderDisplay(*d);
        // The first failure ends the chain, so commit runs only after a complete PNG was encoded.
        // A display of empty size gives a null image, which save refuses, and the earlier file
        // stays.
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit()) {
            ++written;
            continue;
        }
        file.cancelWriting();
        // One flag serves all displays and is never cleared, so later failures are silent.
        if (!m_warned) {
            m_warned = true;
            qWarning("Cannot write the display picture %s", qPrintable(path));
        }
    }
    return written;
}

} // namespace sv::display
