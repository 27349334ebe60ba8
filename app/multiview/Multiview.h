#pragma once

// TfrmMultiview, "Multiview": a live thumbnail of every display window in
// use, in display-number order, each captioned with its number, its
// monitor's size and place, and what owns it now. Double-clicking a
// thumbnail brings that display to the front. Not modal; the main window
// keeps at most one. Its place and size are kept in the settings.
//
// The thumbnails come from DisplayFrames (display/DisplayFrames.h) at three
// rounds a second; a display that does not change costs nothing, and a
// thumbnail is repainted only when its picture changed. Nothing runs while
// the window is hidden.

#include "display/DisplayFrames.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace sv {
class Settings;
}

namespace sv::app {

// One display's thumbnail and caption; double-click asks for the display.
class TMultiviewTile : public QWidget
{
    Q_OBJECT

public:
    TMultiviewTile(int displayNumber, QWidget *parent = nullptr);

    int DisplayNumber() const { return m_number; }
    void SetPicture(const QImage &image);
    QImage Picture() const { return m_image; }
    void SetCaption(const QString &text);
    QString Caption() const;
    // Thumbnail repaints asked for so far (tests look).
    int PictureUpdates() const { return m_pictureUpdates; }

signals:
    void activated(int displayNumber);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QRect pictureRect() const;

    int m_number;
    QImage m_image;
    QLabel *m_caption;
    int m_pictureUpdates = 0;
};

class TfrmMultiview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 333;
    // Thumbnails are rendered at most this large.
    static constexpr QSize kThumbnailBox{480, 270};

    // displays: the windows in use, asked at each round. settings: where the
    // place and size are kept; null keeps nothing.
    TfrmMultiview(sv::display::DisplayFrames::DisplaySource displays, sv::Settings *settings,
                  QWidget *parent = nullptr);
    ~TfrmMultiview() override;

    sv::display::DisplayFrames *Frames() const { return m_frames; }
    // One round now: thumbnails that changed, every caption, tiles for the
    // displays now in use.
    void Refresh();
    // The tile of a display; null when it is not in use.
    TMultiviewTile *Tile(int displayNumber) const { return m_tiles.value(displayNumber); }
    QList<int> DisplayNumbers() const;
    // The display shown, raised and activated.
    void BringToFront(int displayNumber);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTiles(const QList<sv::display::TfrmDisplay *> &displays);
    void savePlace();
    void restorePlace();

    sv::display::DisplayFrames::DisplaySource m_displays;
    sv::Settings *m_settings;
    sv::display::DisplayFrames *m_frames;
    QGridLayout *m_grid;
    QLabel *m_empty;
    QHash<int, TMultiviewTile *> m_tiles;
};

} // namespace sv::app
