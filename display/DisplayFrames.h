#pragma once

// Pictures of the display windows for what shows the audience's view
// elsewhere (the web server's pages).
//
//   QImage renderDisplay(const TfrmDisplay &d, QSize fitInto = {})
//       The window drawn into an image (RGB32) at its own size, or scaled to
//       fit inside fitInto (aspect kept).
//   DisplayFrames
//       Each round (timer(), or renderNow()) renders the displays the source
//       gives and emits frameChanged(number, image) only when a picture
//       differs from the one kept.

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

class QTimer;

namespace sv::display {

class TfrmDisplay;

QImage renderDisplay(const TfrmDisplay &display, QSize fitInto = {});

class DisplayFrames : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 333;

    using DisplaySource = std::function<QList<TfrmDisplay *>()>;

    explicit DisplayFrames(DisplaySource displays, QSize fitInto = {}, QObject *parent = nullptr);
    ~DisplayFrames() override;

    void start();
    void stop();
    QTimer *timer() const { return m_timer; }

    // One round now; the numbers of the displays whose picture changed.
    QList<int> renderNow();
    // The last frame of a display; null when it has none.
    QImage frame(int displayNumber) const { return m_frames.value(displayNumber); }

signals:
    void frameChanged(int displayNumber, const QImage &image);

private:
    DisplaySource m_displays;
    QSize m_fitInto;
    QTimer *m_timer;
    QHash<int, QImage> m_frames;
};

} // namespace sv::display
