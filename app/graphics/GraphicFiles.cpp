/*
 * Turns the rules for picture files into plain values: filter texts for file dialogs, a test on a
 * path, and the monitor item text with its way back to a number. No state is kept beyond one fixed
 * list of extensions, which feeds both the name filters and the path test, so the two agree on
 * what counts as a picture.
 */
#include "app/graphics/GraphicFiles.h"

namespace sv::app {

namespace {
const QStringList kExtensions{QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                              QStringLiteral(".wmf"), QStringLiteral(".emf"), QStringLiteral(".png")};
}

QStringList qtNameFilters(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Reads two parts at a time, so a last description without patterns is never reached: three
    // parts give one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the last parentheses of the text, so
        // the description's own list (with ';') gives way to the real one.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (patterns.isEmpty())
            continue;
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

QStringList graphicNameFilters()
{
    QStringList filters;
    for (const QString &ext : kExtensions)
        filters << QLatin1Char('*') + ext;
    return filters;
}

bool isGraphicFile(const QString &path)
{
    for (const QString &ext : kExtensions)
        if (path.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

QString monitorItemText(int displayNumber)
{
    return QStringLiteral("Monitor ") + QString::number(displayNumber);
}

// "Monitor 2" is cut after its first space to "2" and gives 2; "Monitor" and "Monitor x" both give
// 0.
int displayNumberOfItem(const QString &itemText)
{
    const qsizetype space = itemText.indexOf(QLatin1Char(' '));
    if (space < 0)
        return 0;
    bool ok = false;
    const int n = itemText.mid(space + 1).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace sv::app
