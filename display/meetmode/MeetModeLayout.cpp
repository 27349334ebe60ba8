#include "display/meetmode/MeetModeLayout.h"

#include "display/core/DisplayFonts.h"

#include <algorithm>

namespace sv::display {

namespace {

const QString kFamily = QStringLiteral("Arial Narrow");
const QString kAy = QString::fromUtf16(kRowSample);
const QString kSessionText = QStringLiteral("Session:");
const QString kWidestEvent = QStringLiteral("Pomm");
const QString kWidestNumber = QStringLiteral("9999");
const QString kWidestScore = QStringLiteral("99.999");

// Sizes are searched upwards from 10; a measurer that never grows must not
// hang the display.
constexpr int kFirstFontPx = 10;
constexpr int kLastFontPx = 4000;

constexpr int kMargin = 16;         // left edge of the first column and the session label
constexpr int kRightMargin = 15;    // right edge of the title and the score column
constexpr int kBarHeight = 8;       // shpLine1, shpLine2 and the frame's top
constexpr int kBottomBarHeight = 9; // shpBottom
constexpr int kDetailRise = 8;      // detail line starts this far above the row's bottom

int widthAt(const TextMeasurer &m, int px, const QString &text)
{
    return px <= 0 || text.isEmpty() ? 0 : m.width(px, text);
}

int heightAt(const TextMeasurer &m, int px, const QString &text)
{
    return px <= 0 ? 0 : m.height(px, text);
}

PlacedLabel placed(const QString &name, int left, int top, int width, int height, int fontPx)
{
    return PlacedLabel{name, QRect(left, top, std::max(0, width), std::max(0, height)), fontPx};
}

int rightOf(const PlacedLabel &p)
{
    return p.rect.left() + p.rect.width();
}

// Steps 11 and 12: the pitch that fits count rows of rowHeight between the
// first row top and 8 pixels above the panel's bottom.
int rowPitch(int panelHeight, int firstRowTop, int rowHeight, int count)
{
    const int room = panelHeight - firstRowTop - 8;
    const int n = std::max(1, count);
    int pitch = std::max(0, room / n);
    while (pitch > 0 && room < (n - 1) * pitch + rowHeight)
        --pitch;
    return pitch;
}

// The columns at size s fit a panel W wide: the name column, between the
// number and the score column, is at least as wide as the score column.
bool columnsFit(const TextMeasurer &m, int s, int W)
{
    const int scoreWidth = m.width(s, kWidestScore);
    const int nameLeft = m.width(s, kWidestEvent) + m.width(s, kWidestNumber) + 80;
    return W - scoreWidth - nameLeft - 30 >= scoreWidth;
}

// The right edge of a row's detail line at size px: captions and values
// placed left to right from `left` (step 9), up to the last one with a text.
int detailLineRight(const TextMeasurer &m, int px, int left, const std::array<DetailField, kBoardDetails> &fields)
{
    int right = left;
    for (const DetailField &field : fields) {
        const int capRight = left + widthAt(m, px, field.caption);
        const int valRight = capRight + 6 + widthAt(m, px, field.widthSample);
        if (!field.caption.isEmpty())
            right = valRight;
        left = valRight + 24;
    }
    return right;
}

} // namespace

QFont meetBoardFont(int px)
{
    return displayFont(kFamily, px, true);
}

const QFontMetrics &BoardFontMeasurer::metrics(int px) const
{
    auto it = m_metrics.find(px);
    if (it == m_metrics.end())
        it = m_metrics.emplace(px, QFontMetrics(meetBoardFont(px))).first;
    return it->second;
}

int BoardFontMeasurer::width(int px, const QString &text) const
{
    return px <= 0 ? 0 : metrics(px).horizontalAdvance(text);
}

int BoardFontMeasurer::height(int px, const QString &text) const
{
    // The line a label draws the text on, or the text's own box where its
    // rounding comes out a pixel taller, so a label of this height holds it.
    if (px <= 0)
        return 0;
    const QFontMetrics &fm = metrics(px);
    return std::max(fm.height(), fm.boundingRect(text).height());
}

int fitRowFontPx(const TextMeasurer &m, int limitPx)
{
    int px = kFirstFontPx;
    while (px < kLastFontPx && m.height(px, kAy) <= limitPx)
        ++px;
    return px;
}

int detailFontPx(int rowFontPx)
{
    return (4 * rowFontPx + 5) / 10;
}

MeetBoardLayout layoutMeetBoard(const MeetBoardInput &in, const TextMeasurer &m)
{
    MeetBoardLayout L;
    const int W = in.panel.width();
    const int H = in.panel.height();
    const int count = std::clamp(in.eventCount, 0, kBoardRows);
    L.EventCount = count;

    // Steps 1 to 3: title and headings share one size, eight text heights
    // to the panel; on a narrow panel (portrait) smaller, so the columns
    // still fit across.
    int s = fitRowFontPx(m, (H - 32) / 8);
    while (in.fitAcross && s > kFirstFontPx && !columnsFit(m, s, W))
        --s;
    const int sh = m.height(s, kAy);
    L.headingFontPx = s;
    L.headingTextHeight = sh;
    L.SessionTop = 8;
    L.HeaderTop = sh + 18;
    L.FirstRowTop = 2 * sh + 28;
    const int sessionWidth = m.width(s, kSessionText);
    L.TitleLeft = sessionWidth + 40;
    L.EventColumnWidth = m.width(s, kWidestEvent);
    L.NumberWidth = m.width(s, kWidestNumber);
    L.ScoreWidth = m.width(s, kWidestScore);
    L.NumberLeft = L.EventColumnWidth + 48;
    L.NameLeft = L.EventColumnWidth + L.NumberWidth + 80;
    const int nameWidth = W - L.ScoreWidth - L.NameLeft - 30;
    const int scoreLeft = W - L.ScoreWidth - kRightMargin;

    // Step 4 and 5.
    L.lblSession = placed(QStringLiteral("lblSession"), kMargin, L.SessionTop, sessionWidth, sh, s);
    L.lblTitle = placed(QStringLiteral("lblTitle"), L.TitleLeft, L.SessionTop, W - L.TitleLeft - kRightMargin, sh, s);
    L.lblEvent = placed(QStringLiteral("lblEvent"), kMargin, L.HeaderTop, L.EventColumnWidth, sh, s);
    L.lblNum = placed(QStringLiteral("lblNum"), L.NumberLeft, L.HeaderTop, L.NumberWidth, sh, s);
    L.lblName = placed(QStringLiteral("lblName"), L.NameLeft, L.HeaderTop, nameWidth, sh, s);
    L.lblScore = placed(QStringLiteral("lblScore"), scoreLeft, L.HeaderTop, L.ScoreWidth, sh, s);

    // Step 6 and the frame.
    L.shpTop = placed(QStringLiteral("shpTop"), 0, 0, W, kBarHeight, 0);
    L.shpBottom = placed(QStringLiteral("shpBottom"), 0, H - kBottomBarHeight, W, kBottomBarHeight, 0);
    L.shpLeft = placed(QStringLiteral("shpLeft"), 0, 0, 8, H, 0);
    L.shpRight = placed(QStringLiteral("shpRight"), W - 8, 0, 8, H, 0);
    L.shpLine1 = placed(QStringLiteral("shpLine1"), 0, L.SessionTop + sh + 2, W, kBarHeight, 0);
    const int line2Top = L.HeaderTop + sh + 2;
    L.shpLine2 = placed(QStringLiteral("shpLine2"), 0, line2Top, W, kBarHeight, 0);
    L.shpLine3 = placed(QStringLiteral("shpLine3"), L.EventColumnWidth + 24, line2Top, 8, H - line2Top, 0);

    // Step 7: with open scoring the rows shrink to leave room for a detail
    // line each. They never grow past the heading size: the column widths
    // above are measured at that size.
    int rowPx = s;
    int detailPx = 0;
    if (in.openScoring) {
        rowPx = std::min(s, fitRowFontPx(m, (H - L.FirstRowTop - 8) / (count + 2)));
        detailPx = detailFontPx(rowPx);
        // A detail line that would run past the score column's right edge
        // takes a smaller size (portrait panels).
        while (in.fitAcross && detailPx > 1 &&
               detailLineRight(m, detailPx, L.NumberLeft, detailFields(in.style)) > W - kRightMargin)
            --detailPx;
    }
    L.rowFontPx = rowPx;
    L.detailFontPx = detailPx;
    L.RowTextHeight = m.height(rowPx, kAy);
    L.detailTextHeight = heightAt(m, detailPx, kAy);

    // Steps 11 and 12 (the tops), with 8 and 9 (the rest of each row).
    L.RowPitch = rowPitch(H, L.FirstRowTop, L.RowTextHeight, count);
    const auto &fields = detailFields(in.style);
    for (int i = 1; i <= kBoardRows; ++i) {
        MeetBoardRow &row = L.rows[i - 1];
        const int top = (i - 1) * L.RowPitch + L.FirstRowTop;
        const int h = L.RowTextHeight;
        row.event = placed(eventLabelName(i), kMargin, top, L.EventColumnWidth, h, rowPx);
        row.number = placed(numberLabelName(i), L.NumberLeft, top, L.NumberWidth, h, rowPx);
        row.name = placed(nameLabelName(i), L.NameLeft, top, nameWidth, h, rowPx);
        row.score = placed(scoreLabelName(i), scoreLeft, top, L.ScoreWidth, h, rowPx);

        // Small rows (a ribbon) rise less, so the detail line stays clear of
        // the row's descenders.
        const int rise = in.fitAcross ? std::clamp((h - 24) / 5, 0, kDetailRise) : kDetailRise;
        const int detailTop = top + h - rise;
        int left = row.number.rect.left();
        for (int k = 1; k <= kBoardDetails; ++k) {
            const DetailField &field = fields[k - 1];
            PlacedLabel &cap = row.caption[k - 1];
            PlacedLabel &val = row.value[k - 1];
            cap = placed(detailCaptionName(k, i), left, detailTop, widthAt(m, detailPx, field.caption),
                         L.detailTextHeight, detailPx);
            val = placed(detailValueName(k, i), rightOf(cap) + 6, detailTop, widthAt(m, detailPx, field.widthSample),
                         L.detailTextHeight, detailPx);
            left = rightOf(val) + 24;
        }
    }
    return L;
}

std::vector<PlacedLabel> MeetBoardLayout::all() const
{
    std::vector<PlacedLabel> out{lblSession, lblTitle, lblEvent, lblNum,   lblName,  lblScore, shpTop,
                                 shpBottom,  shpLeft,  shpRight, shpLine1, shpLine2, shpLine3};
    for (const MeetBoardRow &row : rows) {
        out.insert(out.end(), {row.event, row.number, row.name, row.score});
        out.insert(out.end(), row.value.begin(), row.value.end());
        out.insert(out.end(), row.caption.begin(), row.caption.end());
    }
    return out;
}

QString eventLabelName(int i)
{
    return QStringLiteral("lblEvent%1").arg(i);
}

QString numberLabelName(int i)
{
    return QStringLiteral("lblNum%1").arg(i);
}

QString nameLabelName(int i)
{
    return QStringLiteral("lblName%1").arg(i);
}

QString scoreLabelName(int i)
{
    return QStringLiteral("lblScore%1").arg(i);
}

QString detailValueName(int k, int i)
{
    return QStringLiteral("lblOS%1%2").arg(k).arg(i);
}

QString detailCaptionName(int k, int i)
{
    return QStringLiteral("lblOS%1%2a").arg(k).arg(i);
}

} // namespace sv::display
