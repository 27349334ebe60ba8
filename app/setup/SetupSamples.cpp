/*
 * Paints a small mock-up of a display from five colours, in one of two layouts fixed when the
 * widget is made. setColors stores the colours and asks for a repaint; paintEvent fills the
 * background and hands over to the painter for the layout. The meaning of colours 1 to 4 depends
 * on the layout, while colour 0 is the background in both.
 */
#include "app/setup/SetupSamples.h"

#include <QPainter>

namespace sv::setup {

namespace {

QColor qcolor(BgrColor c)
{
    return QColor(c.red(), c.green(), c.blue());
}

QFont sampleFont(int pixelSize, bool bold = true, bool underline = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

} // namespace

TColorSample::TColorSample(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    // The size is fixed, so the proportions below always come out the same.
    setFixedSize(220, 140);
}

void TColorSample::setColors(const ColorPreset &colors)
{
    m_colors = colors;
    update();
}

void TColorSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), qcolor(m_colors[0]));
    if (m_kind == Kind::ResultsMeet)
        paintResults(p);
    else
        paintScorePanel(p);
}

void TColorSample::paintResults(QPainter &p)
{
    const QColor border = qcolor(m_colors[1]);
    const int w = width();
    const int h = height();
    p.setPen(QPen(border, 2));
    // Inset by 1 so that the pen, 2 wide, stays wholly inside the widget.
    p.drawRect(QRect(1, 1, w - 2, h - 2));

    // With a height of 140 the header is 28 high and its font 16 pixels.
    const int headerHeight = h / 5;
    p.setFont(sampleFont(headerHeight * 3 / 5));
    p.setPen(qcolor(m_colors[2]));
    p.drawText(QRect(0, 2, w, headerHeight), Qt::AlignCenter, QStringLiteral("Header Text"));
    p.setPen(QPen(border, 2));
    p.drawLine(2, headerHeight + 2, w - 3, headerHeight + 2);

    // (140 - 28 - 8) / 4 gives lines of 26; the fourth ends at 33 + 104 = 137, just above the
    // bottom border.
    const int lineHeight = (h - headerHeight - 8) / 4;
    p.setFont(sampleFont(lineHeight / 2));
    for (int i = 0; i < 4; ++i) {
        const QRect line(8, headerHeight + 5 + i * lineHeight, w - 16, lineHeight);
        p.setPen(qcolor(m_colors[3]));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Name or Data"));
        p.setPen(qcolor(m_colors[4]));
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Score"));
    }
}

void TColorSample::paintScorePanel(QPainter &p)
{
    const int w = width();
    const int h = height();
    // Seven rows of 20, with a small font of 12 pixels. The helper below takes a top edge in
    // pixels but a height in rows.
    const int row = h / 7;
    auto text = [&](int top, int rows, BgrColor colour, const QFont &font, int align, const QString &s) {
        p.setFont(font);
        p.setPen(qcolor(colour));
        p.drawText(QRect(6, top, w - 12, rows * row), align | Qt::AlignVCenter, s);
    };
    const int small = row * 3 / 5;
    text(0, 1, m_colors[1], sampleFont(small), Qt::AlignLeft, QStringLiteral("Name Name Name Name"));
    text(row, 1, m_colors[1], sampleFont(small), Qt::AlignLeft, QStringLiteral("Ctry  Num"));
    // The score fills the lower three rows on the right, beside the judges' lines on the left.
    text(4 * row, 3, m_colors[2], sampleFont(row), Qt::AlignRight, QStringLiteral("Score"));
    text(2 * row, 1, m_colors[3], sampleFont(small, true, true), Qt::AlignLeft,
         QStringLiteral("Diff       Exec       ND"));
    text(3 * row, 1, m_colors[3], sampleFont(small), Qt::AlignLeft, QStringLiteral("9.9        9.99       9.9"));
    // Half a row down: the heading starts at 90 and the marks at 110, centred in the space from 80
    // to 140.
    text(4 * row + row / 2, 1, m_colors[4], sampleFont(small, true, true), Qt::AlignLeft,
         QStringLiteral("Judges Scores"));
    text(5 * row + row / 2, 1, m_colors[4], sampleFont(small), Qt::AlignLeft,
         QStringLiteral("9.9    9.9    9.9    9.9"));
}

} // namespace sv::setup
