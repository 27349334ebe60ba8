/*
 * Keeps a grid of live thumbnails in step with a list of display windows that is asked for afresh
 * at each round. The frame watcher's timer drives the work: on a tick the watcher goes first and
 * reports changed pictures through frameChanged, then the tiles and captions are matched to the
 * current list. The map from display number to tile ties the two paths together, so a picture
 * finds its tile by number. Rounds start when the window is shown and stop when it is hidden,
 * which is also when its place is saved.
 */
#include "app/multiview/Multiview.h"

#include "display/Display.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sv::app {

using sv::display::TfrmDisplay;

TMultiviewTile::TMultiviewTile(int displayNumber, QWidget *parent)
    : QWidget(parent)
    , m_number(displayNumber)
    , m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("tileDisplay%1").arg(displayNumber));
    m_caption->setObjectName(QStringLiteral("lblDisplay%1").arg(displayNumber));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addStretch();
    column->addWidget(m_caption);
    setMinimumSize(160, 120);
    setToolTip(QStringLiteral("Double-click to bring this display to the front"));
}

// Asks for a repaint of the picture box only, so a new picture does not redraw the caption. A null
// image is accepted and leaves the plain dark box.
void TMultiviewTile::SetPicture(const QImage &image)
{
    m_image = image;
    ++m_pictureUpdates;
    update(pictureRect());
}

// Called for each tile at every round, so an unchanged text is dropped here before it can cause a
// new layout and repaint.
void TMultiviewTile::SetCaption(const QString &text)
{
    if (m_caption->text() != text)
        m_caption->setText(text);
}

QString TMultiviewTile::Caption() const
{
    return m_caption->text();
}

QRect TMultiviewTile::pictureRect() const
{
    // The bottom gives up the caption's height plus 8: the layout's margin of 4 and a gap of 4. A
    // 160 x 120 tile with a caption 16 high leaves a box of 152 x 92.
    return rect().adjusted(4, 4, -4, -(m_caption->height() + 8));
}

void TMultiviewTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect box = pictureRect();
    p.fillRect(box, palette().color(QPalette::Dark));
    if (m_image.isNull() || box.isEmpty())
        return;
    // The largest size that fits the box without distortion, then centred: a 480 x 270 picture in
    // a 152 x 92 box is drawn 152 x 85.
    QRect target(QPoint(), m_image.size().scaled(box.size(), Qt::KeepAspectRatio));
    target.moveCenter(box.center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_image);
}

void TMultiviewTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit activated(m_number);
}

// The source is moved into m_displays and the watcher is then built from that member, since the
// parameter is empty by that time. This relies on m_displays being declared before m_frames.
TfrmMultiview::TfrmMultiview(sv::display::DisplayFrames::DisplaySource displays, sv::Settings *settings,
                             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_displays(std::move(displays))
    , m_settings(settings)
    , m_frames(new sv::display::DisplayFrames(m_displays, kThumbnailBox, this))
    , m_grid(new QGridLayout(this))
    , m_empty(new QLabel(QStringLiteral("No display is in use."), this))
{
    setObjectName(QStringLiteral("frmMultiview"));
    setWindowTitle(QStringLiteral("Multiview"));
    m_empty->setObjectName(QStringLiteral("lblNoDisplays"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_grid->addWidget(m_empty, 0, 0);
    m_frames->timer()->setInterval(kIntervalMs);
    // The watcher's own round first (it connected first), then the tiles.
    connect(m_frames->timer(), &QTimer::timeout, this, [this] { updateTiles(m_displays()); });
    // A picture for a number without a tile is dropped; updateTiles fetches the watcher's current
    // frame when it makes the tile.
    connect(m_frames, &sv::display::DisplayFrames::frameChanged, this, [this](int number, const QImage &image) {
        if (TMultiviewTile *tile = m_tiles.value(number))
            tile->SetPicture(image);
    });
    restorePlace();
}

TfrmMultiview::~TfrmMultiview() = default;

QList<int> TfrmMultiview::DisplayNumbers() const
{
    QList<int> numbers = m_tiles.keys();
    // The hash gives its keys in no fixed order, and updateTiles compares this list with a sorted
    // one.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void TfrmMultiview::Refresh()
{
    const QList<TfrmDisplay *> displays = m_displays();
    // Tiles come before rendering, so the pictures of a display that has just appeared find a tile
    // to go to.
    updateTiles(displays);
    m_frames->renderNow();
}

void TfrmMultiview::updateTiles(const QList<TfrmDisplay *> &displays)
{
    QList<TfrmDisplay *> ordered = displays;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TfrmDisplay *a, const TfrmDisplay *b) { return a->DisplayNumber < b->DisplayNumber; });
    QList<int> numbers;
    for (const TfrmDisplay *d : ordered)
        numbers << d->DisplayNumber;
    // The grid is touched only when the set of numbers differs; in a steady round just the
    // captions are set.
    if (numbers != DisplayNumbers()) {
        // Displays came or went: the grid is laid out again, in number order.
        for (auto it = m_tiles.begin(); it != m_tiles.end();) {
            if (!numbers.contains(it.key())) {
                delete it.value();
                it = m_tiles.erase(it);
            } else {
                // A tile that stays only leaves its cell, keeping its picture, and is put into its
                // new cell below.
                m_grid->removeWidget(it.value());
                ++it;
            }
        }
        m_grid->removeWidget(m_empty);
        // As near to a square as possible: 4 displays give 2 columns, 5 give 3, and the fifth
        // (index 4) then lands in row 1, column 1.
        const int columns = std::max(1, int(std::ceil(std::sqrt(double(numbers.size())))));
        for (int i = 0; i < numbers.size(); ++i) {
            // A reference into the map: a missing number is inserted as null, and the new tile
            // assigned below is stored there directly.
            TMultiviewTile *&tile = m_tiles[numbers[i]];
            if (!tile) {
                tile = new TMultiviewTile(numbers[i], this);
                tile->SetPicture(m_frames->frame(numbers[i]));
                connect(tile, &TMultiviewTile::activated, this, &TfrmMultiview::BringToFront);
            }
            m_grid->addWidget(tile, i / columns, i % columns);
            tile->show();
        }
        m_empty->setVisible(numbers.isEmpty());
        if (numbers.isEmpty())
            m_grid->addWidget(m_empty, 0, 0);
    }
    // By now each number in the list has a tile, so the lookup cannot give null.
    for (const TfrmDisplay *d : ordered)
        m_tiles.value(d->DisplayNumber)
            ->SetCaption(sv::display::displayCaption(d->DisplayNumber, d->Monitor(), d->Owner()));
}

void TfrmMultiview::BringToFront(int displayNumber)
{
    for (TfrmDisplay *d : m_displays()) {
        if (d->DisplayNumber != displayNumber)
            continue;
        // Only a minimized window takes this path, because showNormal would also end a maximized
        // or full-screen state.
        if (d->isMinimized())
            d->showNormal();
        d->show();
        d->raise();
        d->activateWindow();
        return;
    }
}

void TfrmMultiview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // One round at once, so the window does not open with old thumbnails and wait for the first
    // tick.
    Refresh();
    m_frames->start();
}

void TfrmMultiview::hideEvent(QHideEvent *event)
{
    m_frames->stop();
    savePlace();
    QWidget::hideEvent(event);
}

void TfrmMultiview::savePlace()
{
    if (!m_settings)
        return;
    const QRect r = geometry();
    m_settings->batch([&] {
        m_settings->write(sv::setting::MultiviewLeft, r.x());
        m_settings->write(sv::setting::MultiviewTop, r.y());
        m_settings->write(sv::setting::MultiviewWidth, r.width());
        m_settings->write(sv::setting::MultiviewHeight, r.height());
    });
}

// Without settings the default size is used and the window system chooses the place. A left edge
// of -1 means that no place is stored.
void TfrmMultiview::restorePlace()
{
    QSize size(sv::setting::MultiviewWidth.defaultValue, sv::setting::MultiviewHeight.defaultValue);
    QPoint topLeft(-1, -1);
    if (m_settings) {
        size = QSize(m_settings->read(sv::setting::MultiviewWidth), m_settings->read(sv::setting::MultiviewHeight));
        topLeft = QPoint(m_settings->read(sv::setting::MultiviewLeft), m_settings->read(sv::setting::MultiviewTop));
    }
    // Applied before the screen test, since the size moves the centre that is tested. A window of
    // 800 x 600 at (1920, 0) has its centre at (2319, 299), so it returns there only if a screen
    // covers that point.
    size = size.expandedTo(QSize(200, 150));
    // A place on a monitor that is gone would leave the window out of reach.
    if (topLeft.x() != -1 && QGuiApplication::screenAt(QRect(topLeft, size).center()))
        setGeometry(QRect(topLeft, size));
    else
        resize(size);
}

} // namespace sv::app
