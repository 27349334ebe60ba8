#include "app/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace sv::app {

QIcon programIcon()
{
    // Drawn here rather than through an icon plugin, so the icon never
    // depends on which image plugins the machine has.
    QSvgRenderer svg(QStringLiteral(":/icons/skyvane.svg"));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        svg.render(&p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace sv::app
