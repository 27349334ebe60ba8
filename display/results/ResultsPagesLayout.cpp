#include "display/results/ResultsPagesLayout.h"

#include <algorithm>

namespace sv::display {

namespace {

const QString kAy = QString::fromUtf16(kRowSample);
const QString kWidestPlace = QStringLiteral("99");
const QString kWidestTotal = QStringLiteral("999.999");
const QString kWidestCell = QStringLiteral("99.999");
const QString kPlaceHeading = QStringLiteral("PL");

constexpr int kFirstFontPx = 10;
constexpr int kLastFontPx = 4000; // a measurer that never grows must not hang a display
constexpr int kMargin = 16;       // left edge of the first column and the titles
constexpr int kRightMargin = 15;  // right edge of the score column and the titles
constexpr int kBarHeight = 8;     // the strips and the two lines
constexpr int kTitleGap = 24;     // least room between the event page's two titles
constexpr int kHeadingGap = 8;    // least room after "PL"

int widthAt(const TextMeasurer &m, int px, const QString &text)
{
    return px <= 0 || text.isEmpty() ? 0 : m.width(px, text);
}

PageItem item(const QString &name, int left, int top, int width, int height, int fontPx, bool visible = true)
{
    return PageItem{name, QRect(left, top, std::max(0, width), std::max(0, height)), fontPx, visible};
}

// num / den to the nearest whole number, halves to the even one; num >= 0.
int roundHalfEven(qint64 num, qint64 den)
{
    qint64 q = num / den;
    const qint64 twice = 2 * (num % den);
    if (twice > den || (twice == den && q % 2 != 0))
        ++q;
    return int(q);
}

// The frame: top, bottom, left and right strips, and the lines under the
// title row and under the header row.
void addFrame(std::vector<PageItem> &items, QSize panel, const PageRows &r)
{
    const int W = panel.width();
    const int H = panel.height();
    items.push_back(item(QStringLiteral("shpTop"), 0, 0, W, kBarHeight, 0));
    items.push_back(item(QStringLiteral("shpBottom"), 0, H - kBarHeight, W, kBarHeight, 0));
    items.push_back(item(QStringLiteral("shpLeft"), 0, 0, kBarHeight, H, 0));
    items.push_back(item(QStringLiteral("shpRight"), W - kBarHeight, 0, kBarHeight, H, 0));
    items.push_back(item(QStringLiteral("shpLine1"), 0, r.TitleTop + r.textHeight + 2, W, kBarHeight, 0));
    items.push_back(item(QStringLiteral("shpLine2"), 0, r.HeaderTop + r.textHeight + 2, W, kBarHeight, 0));
}

// "PL" over the places: as wide as its text, clear of the next column.
PageItem placeHeading(const TextMeasurer &m, const PageRows &r, int placeWidth, int nextLeft, bool visible)
{
    const int width =
        std::max(placeWidth, std::min(widthAt(m, r.fontPx, kPlaceHeading), nextLeft - kMargin - kHeadingGap));
    return item(QStringLiteral("lblPlace"), kMargin, r.HeaderTop, width, r.textHeight, r.fontPx, visible);
}

struct EventColumns
{
    int pw = 0, sw = 0, nameLeft = 0, nameWidth = 0, teamLeft = 0, teamWidth = 0, scoreLeft = 0;
};

EventColumns eventColumns(const TextMeasurer &m, int s, int W, bool hideTeam)
{
    EventColumns c;
    c.pw = m.width(s, kWidestPlace);
    c.sw = m.width(s, kWidestTotal);
    c.nameLeft = c.pw + 48;
    const int room = std::max(0, W - c.nameLeft - c.sw - 80);
    c.nameWidth = hideTeam ? room : (6 * room + 5) / 10; // 60 %, never a half
    c.scoreLeft = W - c.sw - kRightMargin;
    c.teamLeft = c.nameLeft + c.nameWidth + 32;
    c.teamWidth = c.scoreLeft - c.teamLeft - 30;
    return c;
}

struct TeamColumns
{
    int pw = 0, sw = 0, teamLeft = 0, teamWidth = 0, scoreLeft = 0;
};

TeamColumns teamColumns(const TextMeasurer &m, int s, int W)
{
    TeamColumns c;
    c.pw = m.width(s, kWidestPlace);
    c.sw = m.width(s, kWidestTotal);
    c.teamLeft = c.pw + 48;
    c.scoreLeft = W - c.sw - kRightMargin;
    c.teamWidth = c.scoreLeft - c.teamLeft - 30;
    return c;
}

} // namespace

const PageItem *ResultsPageLayout::find(const QString &name) const
{
    for (const PageItem &i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

int pageFontPx(int panelHeight, const TextMeasurer &m)
{
    return fitRowFontPx(m, (panelHeight - 32) / 10);
}

PageRows layoutPageRows(int panelHeight, int fontPx, const TextMeasurer &m)
{
    PageRows r;
    const int h = m.height(fontPx, kAy);
    r.fontPx = fontPx;
    r.textHeight = h;
    r.TitleTop = 8;
    r.HeaderTop = h + 18;
    r.FirstRowTop = 2 * h + 28;
    const int room = panelHeight - r.FirstRowTop - 8;
    r.RowPitch = std::max(0, room / kResultsRows);
    while (r.RowPitch > 0 && room < (kResultsRows - 1) * r.RowPitch + h)
        --r.RowPitch;
    for (int i = 1; i <= kResultsRows; ++i)
        r.rowTops[i - 1] = (i - 1) * r.RowPitch + r.FirstRowTop;
    return r;
}

ResultsPageLayout layoutEventResults(const EventResultsInput &in, const TextMeasurer &m)
{
    ResultsPageLayout L;
    const int W = in.panel.width();
    const int H = in.panel.height();

    // On a narrow (portrait) panel the size steps down until the name column
    // is at least as wide as the score column.
    int s = pageFontPx(H, m);
    while (s > kFirstFontPx && eventColumns(m, s, W, in.hideTeam).nameWidth < m.width(s, kWidestTotal))
        --s;
    const EventColumns c = eventColumns(m, s, W, in.hideTeam);
    L.rows = layoutPageRows(H, s, m);
    const PageRows &r = L.rows;
    const int h = r.textHeight;
    L.PlaceWidth = c.pw;
    L.ScoreWidth = c.sw;
    L.NameLeft = c.nameLeft;
    L.NameWidth = c.nameWidth;
    L.TeamLeft = c.teamLeft;
    L.TeamWidth = c.teamWidth;
    L.ScoreLeft = c.scoreLeft;
    L.teamHeading = in.delegation ? QStringLiteral("Delegation") : QStringLiteral("Team");
    const bool team = !in.hideTeam;

    addFrame(L.items, in.panel, r);

    // Each title as wide as its text; when both do not fit beside each
    // other, the longer gives way (its font then steps down in the page).
    int title1 = widthAt(m, s, eventTitleText(in.title));
    int title2 = widthAt(m, s, in.eventName.trimmed());
    const int room = std::max(0, W - kMargin - kRightMargin - kTitleGap);
    if (title1 + title2 > room) {
        title1 = std::min(title1, std::max(room / 2, room - title2));
        title2 = room - title1;
    }
    L.items.push_back(item(QStringLiteral("lblTitle1"), kMargin, r.TitleTop, title1, h, s));
    L.items.push_back(item(QStringLiteral("lblTitle2"), W - title2 - kRightMargin, r.TitleTop, title2, h, s));

    L.items.push_back(placeHeading(m, r, c.pw, c.nameLeft, !in.delegation));
    L.items.push_back(item(QStringLiteral("lblName"), c.nameLeft, r.HeaderTop, c.nameWidth, h, s));
    L.items.push_back(item(QStringLiteral("lblTeam"), c.teamLeft, r.HeaderTop, c.teamWidth, h, s, team));
    L.items.push_back(item(QStringLiteral("lblScore"), c.scoreLeft, r.HeaderTop, c.sw, h, s));
    for (int i = 1; i <= kResultsRows; ++i) {
        const int top = r.rowTops[i - 1];
        // Places show in every mode: in delegation mode the results window
        // leaves them empty when places are not shown.
        L.items.push_back(item(rowLabelName(QStringLiteral("lblPlace"), i), kMargin, top, c.pw, h, s));
        L.items.push_back(item(rowLabelName(QStringLiteral("lblName"), i), c.nameLeft, top, c.nameWidth, h, s));
        L.items.push_back(item(rowLabelName(QStringLiteral("lblTeam"), i), c.teamLeft, top, c.teamWidth, h, s, team));
        L.items.push_back(item(rowLabelName(QStringLiteral("lblScore"), i), c.scoreLeft, top, c.sw, h, s));
    }
    return L;
}

ResultsPageLayout layoutTeamResults(const TeamResultsInput &in, const TextMeasurer &m)
{
    ResultsPageLayout L;
    const int W = in.panel.width();
    const int H = in.panel.height();

    int s = pageFontPx(H, m);
    while (s > kFirstFontPx && teamColumns(m, s, W).teamWidth < m.width(s, kWidestTotal))
        --s;
    const TeamColumns c = teamColumns(m, s, W);
    L.rows = layoutPageRows(H, s, m);
    const PageRows &r = L.rows;
    const int h = r.textHeight;
    L.PlaceWidth = c.pw;
    L.ScoreWidth = c.sw;
    L.TeamLeft = c.teamLeft;
    L.TeamWidth = c.teamWidth;
    L.ScoreLeft = c.scoreLeft;

    addFrame(L.items, in.panel, r);
    L.items.push_back(item(QStringLiteral("lblTitle"), kMargin, r.TitleTop, W - 30, h, s));
    L.items.push_back(placeHeading(m, r, c.pw, c.teamLeft, true));
    L.items.push_back(item(QStringLiteral("lblTeam"), c.teamLeft, r.HeaderTop, c.teamWidth, h, s));
    L.items.push_back(item(QStringLiteral("lblScore"), c.scoreLeft, r.HeaderTop, c.sw, h, s));
    for (int i = 1; i <= kResultsRows; ++i) {
        const int top = r.rowTops[i - 1];
        L.items.push_back(item(rowLabelName(QStringLiteral("lblPlace"), i), kMargin, top, c.pw, h, s));
        L.items.push_back(item(rowLabelName(QStringLiteral("lblTeam"), i), c.teamLeft, top, c.teamWidth, h, s));
        L.items.push_back(item(rowLabelName(QStringLiteral("lblScore"), i), c.scoreLeft, top, c.sw, h, s));
    }
    return L;
}

ResultsPageLayout layoutRotations(const RotationsInput &in, const TextMeasurer &m)
{
    ResultsPageLayout L;
    const int W = in.panel.width();
    const int H = in.panel.height();
    const int s = pageFontPx(H, m);
    L.rows = layoutPageRows(H, s, m);
    const PageRows &r = L.rows;
    const int h = r.textHeight;
    L.sessionCaption = in.startList ? QStringLiteral("Start List:") : QStringLiteral("Rotations:");
    L.teamHeading = in.startList ? QStringLiteral("Delegation") : QStringLiteral("Team");

    // Name and team share the width between the margins 55 : 45; halves go
    // to the even side, so the two columns always add up.
    const int across = std::max(0, W - 56);
    L.NameLeft = kMargin;
    L.NameWidth = roundHalfEven(qint64(across) * 11, 20);
    L.TeamLeft = L.NameLeft + L.NameWidth + 24;
    L.TeamWidth = roundHalfEven(qint64(across) * 9, 20);

    addFrame(L.items, in.panel, r);
    const int sessionWidth = widthAt(m, s, L.sessionCaption);
    const int titleLeft = sessionWidth + 40;
    L.items.push_back(item(QStringLiteral("lblSession"), kMargin, r.TitleTop, sessionWidth, h, s));
    L.items.push_back(item(QStringLiteral("lblTitle"), titleLeft, r.TitleTop, W - titleLeft - kRightMargin, h, s));
    L.items.push_back(item(QStringLiteral("lblName"), L.NameLeft, r.HeaderTop, L.NameWidth, h, s));
    L.items.push_back(item(QStringLiteral("lblTeam"), L.TeamLeft, r.HeaderTop, L.TeamWidth, h, s));
    for (int i = 1; i <= kResultsRows; ++i) {
        const int top = r.rowTops[i - 1];
        L.items.push_back(item(rowLabelName(QStringLiteral("lblName"), i), L.NameLeft, top, L.NameWidth, h, s));
        L.items.push_back(item(rowLabelName(QStringLiteral("lblTeam"), i), L.TeamLeft, top, L.TeamWidth, h, s));
    }
    return L;
}

ResultsPageLayout layoutTeamGrid(const GridInput &in, const TextMeasurer &m)
{
    ResultsPageLayout L;
    const int W = in.panel.width();
    const int H = in.panel.height();
    const int n = std::clamp(in.eventCount, 0, kGridEvents);
    L.EventCount = n;

    // 1. Gaps in proportion to the design width.
    const int a = roundHalfEven(qint64(std::max(0, W)) * 20, 1024);
    const int b = roundHalfEven(qint64(std::max(0, W)) * 25, 1024);
    L.GapA = a;
    L.GapB = b;

    // 2. The largest size from 10 up at which team, total and six cells fit
    // across; and the header with eight rows fits down, each on a line of
    // its own (a wide, low ribbon would otherwise draw rows over each other).
    int s = kFirstFontPx;
    while (s < kLastFontPx) {
        const int w1 = m.width(s + 1, kWidestTotal);
        const int w2 = m.width(s + 1, kWidestCell);
        if (W < 2 * w1 + 6 * w2 + 6 * a + b)
            break;
        if ((kResultsRows + 1) * m.height(s + 1, kAy) > H)
            break;
        ++s;
    }
    const int h = m.height(s, kAy);
    const int w1 = m.width(s, kWidestTotal);
    const int w2 = m.width(s, kWidestCell);
    L.TotalWidth = w1;
    L.CellWidth = w2;

    // 3. Row pitch: the header at 0, row j at j x pitch, all inside H.
    PageRows &r = L.rows;
    r.fontPx = s;
    r.textHeight = h;
    r.RowPitch = std::max(0, H / kResultsRows);
    while (r.RowPitch > 0 && H < kResultsRows * r.RowPitch + h)
        --r.RowPitch;
    r.FirstRowTop = r.RowPitch;
    for (int j = 1; j <= kResultsRows; ++j)
        r.rowTops[j - 1] = j * r.RowPitch;

    // 4. The event columns spread from after the total to the right edge.
    // A single event has no spacing to divide: its column stays first, the
    // hidden ones are spaced as for two events.
    const int totalLeft = b + w1;
    const int firstCell = b + 2 * w1 + a;
    L.ColumnSpacing = (W - w2 - b - 2 * w1 - a - 1) / std::max(1, n - 1);
    L.items.push_back(item(QStringLiteral("lblTotal"), totalLeft, 0, w1, h, s));
    for (int k = 1; k <= kGridEvents; ++k)
        L.items.push_back(item(gridHeadingName(k), firstCell + L.ColumnSpacing * (k - 1), 0, w2, h, s, k <= n));

    // 5. Rows.
    for (int j = 1; j <= kResultsRows; ++j) {
        const int top = r.rowTops[j - 1];
        L.items.push_back(item(rowLabelName(QStringLiteral("lblTeam"), j), 0, top, w1, h, s));
        L.items.push_back(item(rowLabelName(QStringLiteral("lblScore"), j), totalLeft, top, w1, h, s));
        for (int k = 1; k <= kGridEvents; ++k)
            L.items.push_back(item(gridCellName(j, k), firstCell + L.ColumnSpacing * (k - 1), top, w2, h, s, k <= n));
    }
    return L;
}

QString eventTitleText(const QString &title)
{
    const QString t = title.trimmed();
    return t.isEmpty() ? QString::fromLatin1(kEventTitleDefault) : t;
}

QString teamTitleText(const QString &title)
{
    return (title.trimmed() + QStringLiteral(" Team Results")).trimmed();
}

QString gridTeamText(const QString &team)
{
    return team.left(4);
}

QString gridCellText(const QString &text)
{
    if (text.isEmpty())
        return {};
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value == 0 ? QString() : text;
}

QString rowLabelName(const QString &stem, int row)
{
    return stem + QString::number(row);
}

QString gridCellName(int row, int event)
{
    return QStringLiteral("lblT%1E%2").arg(row).arg(event);
}

QString gridHeadingName(int event)
{
    return QStringLiteral("lblEv%1").arg(event);
}

} // namespace sv::display
