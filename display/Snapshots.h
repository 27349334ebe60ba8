#pragma once

// TSnapshotWriter: pictures of the display windows for a machine without a
// screen (--snapshot-dir). Every second each display window in use is
// drawn (renderDisplay, display/DisplayFrames.h) and written as
// display-N.png (N = DisplayNumber). Each file is written under a temporary
// name and renamed into place, so a reader never sees half a picture.

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace sv::display {

class TfrmDisplay;

class TSnapshotWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    using DisplaySource = std::function<QList<TfrmDisplay *>()>;

    // dir is made when missing. displays gives the windows in use each time.
    TSnapshotWriter(const QString &dir, DisplaySource displays, QObject *parent = nullptr);

    void start();
    void stop();
    // One round now; the number of pictures written. A file that cannot be
    // written is reported once on the console and tried again next round.
    int writeNow();

    static QString fileName(int displayNumber);
    QString directory() const { return m_dir; }
    QTimer *timer() const { return m_timer; }

private:
    QString m_dir;
    DisplaySource m_displays;
    QTimer *m_timer;
    bool m_warned = false;
};

} // namespace sv::display
