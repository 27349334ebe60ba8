#include "display/core/DisplayFonts.h"

#include <QFontMetrics>
#include <QHash>

namespace sv::display {

namespace {

struct StandIn
{
    QString primary;
    QString fallback; // when the primary is missing, still the right width class
};

const QHash<QString, StandIn> &standIns()
{
    static const QHash<QString, StandIn> map{
        {QStringLiteral("tahoma"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("arial narrow"),
         {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")}},
        {QStringLiteral("lucida console"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
    };
    return map;
}

} // namespace

QString installedFamily(const QString &designFamily)
{
    const auto it = standIns().constFind(designFamily.toLower());
    return it == standIns().constEnd() ? designFamily : it->primary;
}

QFont displayFont(const QString &designFamily, int pixelSize, bool bold, bool underline)
{
    QFont f;
    const auto it = standIns().constFind(designFamily.toLower());
    if (it == standIns().constEnd())
        f.setFamilies({designFamily});
    else
        f.setFamilies({it->primary, it->fallback});
    f.setPixelSize(qMax(1, pixelSize));
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

int textWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int textHeight(const QFont &font, const QString &text)
{
    Q_UNUSED(text); // one line: every text has the font's line height
    return QFontMetrics(font).height();
}

QString shortenToWidth(const QString &text, const QFont &font, int width)
{
    const QFontMetrics fm(font);
    QString s = text;
    while (!s.isEmpty() && fm.horizontalAdvance(s) > width) {
        s.chop(1);
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

} // namespace sv::display
