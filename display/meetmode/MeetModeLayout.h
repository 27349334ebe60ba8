#pragma once

// The meet-mode board's layout as a pure function: panel size, event count,
// open scoring and the meet's detail style in; every rectangle and font size
// out. TfrmMeetMode::Panel1Resize applies the result by control name.
//
// All sizes are pixel sizes of bold "Arial Narrow" (drawn with its stand-in,
// see DisplayFonts.h); every fit measures through a TextMeasurer so the font
// that is drawn is the font that is measured.

#include "display/core/LayoutResizer.h"
#include "display/meetmode/MeetModeLines.h"

#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <map>
#include <vector>

namespace sv::display {

// Text measures at a pixel size. Size 0 is "takes no space": both measures
// are 0 (the detail labels without open scoring).
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual int width(int px, const QString &text) const = 0;
    virtual int height(int px, const QString &text) const = 0;
};

// The board's real font: bold "Arial Narrow" through displayFont(). Font
// metrics are kept per size because the fitting loops ask for the same
// sizes on every resize.
class BoardFontMeasurer final : public TextMeasurer
{
public:
    int width(int px, const QString &text) const override;
    int height(int px, const QString &text) const override;

private:
    const QFontMetrics &metrics(int px) const;
    mutable std::map<int, QFontMetrics> m_metrics;
};

QFont meetBoardFont(int px);

// "Ay": the text whose height sizes a row.
inline constexpr char16_t kRowSample[] = u"Ay";

// Design fonts, used until the first layout.
inline constexpr int kDesignRowFontPx = 80;
inline constexpr int kDesignDetailFontPx = 40;

// The first size counting up from 10 at which "Ay" is higher than limitPx;
// 10 when size 10 already is (or the limit is below any text).
int fitRowFontPx(const TextMeasurer &m, int limitPx);

// The detail font of a row font: 0.4 of it, to the nearest whole size.
// 0.4 times a whole size never ends in exactly .5, so nearest and
// half-to-even are the same here.
int detailFontPx(int rowFontPx);

struct MeetBoardInput
{
    QSize panel;
    int eventCount = kBoardRows;
    bool openScoring = false;
    DetailStyle style = DetailStyle::Judges;
    // The board's fitting rule on screens of any shape: the heading size
    // steps down until the columns fit across, the detail size until the
    // detail line ends inside the score column, and small rows raise their
    // detail line less. Off: the arithmetic alone.
    bool fitAcross = false;
};

struct MeetBoardRow
{
    PlacedLabel event;
    PlacedLabel number;
    PlacedLabel name;
    PlacedLabel score;
    std::array<PlacedLabel, kBoardDetails> value;   // lblOS<k><i>
    std::array<PlacedLabel, kBoardDetails> caption; // lblOS<k><i>a
};

struct MeetBoardLayout
{
    // Font sizes: title, headings and columns; event rows (smaller than the
    // heading size when open scoring makes room for details); details (0
    // without open scoring).
    int headingFontPx = 0;
    int rowFontPx = 0;
    int detailFontPx = 0;
    int headingTextHeight = 0; // "Ay" at headingFontPx
    int detailTextHeight = 0;  // "Ay" at detailFontPx, 0 without open scoring

    // The board's measures, named as the board keeps them.
    int SessionTop = 0;
    int HeaderTop = 0;
    int FirstRowTop = 0;
    int RowTextHeight = 0; // of an event row (after the open-scoring refit)
    int RowPitch = 0;
    int TitleLeft = 0;
    int EventColumnWidth = 0;
    int NumberWidth = 0;
    int ScoreWidth = 0;
    int NumberLeft = 0;
    int NameLeft = 0;
    int EventCount = 0;

    PlacedLabel lblSession, lblTitle, lblEvent, lblNum, lblName, lblScore;
    // Filled rectangles; fontPx 0.
    PlacedLabel shpTop, shpBottom, shpLeft, shpRight, shpLine1, shpLine2, shpLine3;
    std::array<MeetBoardRow, kBoardRows> rows; // rows[0] is row 1

    // Everything above as one list, named as the controls are.
    std::vector<PlacedLabel> all() const;
};

// Panel1Resize's arithmetic. eventCount is held within 0 ... 6; rows above it
// are placed on below the last one. Widths and heights never go below 0.
MeetBoardLayout layoutMeetBoard(const MeetBoardInput &in, const TextMeasurer &m);

// Control names of row i (1 ... 6) and detail k (1 ... 6).
QString eventLabelName(int i);           // lblEvent<i>
QString numberLabelName(int i);          // lblNum<i>
QString nameLabelName(int i);            // lblName<i>
QString scoreLabelName(int i);           // lblScore<i>
QString detailValueName(int k, int i);   // lblOS<k><i>
QString detailCaptionName(int k, int i); // lblOS<k><i>a

} // namespace sv::display
