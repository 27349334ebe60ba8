/*
 * Chooses the font family to draw for a family named by a layout, and measures and shortens text
 * in a given font. A family is replaced only when standIns() has an entry for it and it is not
 * installed; any other name passes through unchanged. Whether a family is installed is remembered
 * in one cache shared by the whole program. Fonts built before setFamilyLookup() is called keep
 * the families they were given.
 */
#include "display/core/DisplayFonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>

namespace sv::display {

namespace {

struct StandIn
{
    QString primary;
    QString fallback; // when the primary is missing, still the right width class
};

// The keys must be lower case, because standInFor() lowers the name before it searches; an entry
// with capitals would never be found.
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

struct FamilyCache
{
    // While this is empty, the font database is asked instead.
    FamilyLookup lookup;
    // Design family (lower case) -> installed, asked once: the fitting rules
    // build fonts by the hundred.
    QHash<QString, bool> designInstalled;
};

FamilyCache &familyCache()
{
    static FamilyCache cache;
    return cache;
}

bool fontDatabaseHas(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

bool designFamilyInstalled(const QString &designFamily)
{
    FamilyCache &c = familyCache();
    const QString key = designFamily.toLower();
    const auto it = c.designInstalled.constFind(key);
    if (it != c.designInstalled.constEnd())
        return *it;
    const bool installed = c.lookup ? c.lookup(designFamily) : fontDatabaseHas(designFamily);
    c.designInstalled.insert(key, installed);
    return installed;
}

// The stand-in for a design family that is not installed; null otherwise.
const StandIn *standInFor(const QString &designFamily)
{
    const auto it = standIns().constFind(designFamily.toLower());
    if (it == standIns().constEnd() || designFamilyInstalled(designFamily))
        return nullptr;
    // The pointer stays valid because the map is static and never changes.
    return &*it;
}

} // namespace

void setFamilyLookup(FamilyLookup lookup)
{
    FamilyCache &c = familyCache();
    c.lookup = std::move(lookup);
    // The remembered answers came from the former lookup and would otherwise hide the new one.
    c.designInstalled.clear();
}

QString installedFamily(const QString &designFamily)
{
    const StandIn *standIn = standInFor(designFamily);
    return standIn ? standIn->primary : designFamily;
}

QFont displayFont(const QString &designFamily, int pixelSize, bool bold, bool underline)
{
    QFont f;
    // Qt tries the families in the order given, so the fallback is used only when the primary is
    // missing too.
    if (const StandIn *standIn = standInFor(designFamily))
        f.setFamilies({standIn->primary, standIn->fallback});
    else
        f.setFamilies({designFamily});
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
        // Cutting the second half of a surrogate pair leaves its first half at the end, which is
        // no character by itself and has to go too.
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

} // namespace sv::display
