#pragma once

// The four results pages' layouts as pure functions: the panel's size, the
// page's flags (and the titles whose own width places them) in; every
// label's rectangle, font size and visibility out. The page widgets
// (ResultsPages.h) apply the result by control name, then step a label's
// font down only where its text would be cut (TextFit).
//
// All sizes are pixel sizes of bold "Arial Narrow" (drawn with its
// stand-in), measured through a TextMeasurer, so the font that is drawn is
// the font that is measured. Every page shows eight rows.

#include "display/meetmode/MeetModeLayout.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace sv::display {

inline constexpr int kResultsRows = 8;
inline constexpr int kGridEvents = 6;

// One control of a page. fontPx 0: a shape (a filled rectangle).
struct PageItem
{
    QString name;
    QRect rect;
    int fontPx = 0;
    bool visible = true;
};

// What the event, team and rotations pages share: one text size for every
// label, the title, header and row tops, and the frame.
struct PageRows
{
    int fontPx = 0;     // s
    int textHeight = 0; // h: "Ay" at s
    int TitleTop = 0;
    int HeaderTop = 0;
    int FirstRowTop = 0; // T
    int RowPitch = 0;
    std::array<int, kResultsRows> rowTops{};
};

// Font size s: counting up from 10, the first size at which "Ay" is higher
// than (H - 32) div 10. Then the tops: title 8, headers h + 18, first row
// 2h + 28, and a pitch that fits eight rows above the bottom strip.
PageRows layoutPageRows(int panelHeight, int fontPx, const TextMeasurer &m);
int pageFontPx(int panelHeight, const TextMeasurer &m);

struct EventResultsInput
{
    QSize panel;
    bool hideTeam = false;
    bool delegation = false;
    // The two title texts: each title is as wide as its text (the second
    // ends 15 pixels from the right edge).
    QString title;
    QString eventName;
};

struct TeamResultsInput
{
    QSize panel;
};

struct RotationsInput
{
    QSize panel;
    bool startList = false;
};

struct GridInput
{
    QSize panel;
    int eventCount = kGridEvents;
};

struct ResultsPageLayout
{
    PageRows rows; // the grid: fontPx, textHeight, RowPitch and rowTops only

    // Column measures (those the page has; 0 otherwise).
    int PlaceWidth = 0; // pw: "99"
    int ScoreWidth = 0; // sw: "999.999"
    int NameLeft = 0;
    int NameWidth = 0;
    int TeamLeft = 0;
    int TeamWidth = 0;
    int ScoreLeft = 0;

    // The grid's: a and b, the two number widths, the column spacing.
    int GapA = 0;
    int GapB = 0;
    int TotalWidth = 0; // w1: "999.999"
    int CellWidth = 0;  // w2: "99.999"
    int ColumnSpacing = 0;
    int EventCount = 0;

    // Captions the layout decides ("Team" or "Delegation", "Rotations:" or
    // "Start List:"); empty where the page has none.
    QString teamHeading;
    QString sessionCaption;

    std::vector<PageItem> items;

    const PageItem *find(const QString &name) const;
};

ResultsPageLayout layoutEventResults(const EventResultsInput &in, const TextMeasurer &m);
ResultsPageLayout layoutTeamResults(const TeamResultsInput &in, const TextMeasurer &m);
ResultsPageLayout layoutRotations(const RotationsInput &in, const TextMeasurer &m);
ResultsPageLayout layoutTeamGrid(const GridInput &in, const TextMeasurer &m);

// ---- Texts ------------------------------------------------------------------

inline constexpr char kEventTitleDefault[] = "Event Results for:";
inline constexpr char kTeamTitleDefault[] = "Team Results";

// The event page's lblTitle1: the trimmed text, or "Event Results for:".
QString eventTitleText(const QString &title);
// The team page's title: trimmed text + " Team Results", trimmed.
QString teamTitleText(const QString &title);
// The grid's team label: the first four characters of the team.
QString gridTeamText(const QString &team);
// A grid cell shows its text unless it is empty or its value is 0 (a text
// that is no number shows as it is).
QString gridCellText(const QString &text);

// ---- Control names ------------------------------------------------------

QString rowLabelName(const QString &stem, int row); // "lblPlace" + row
QString gridCellName(int row, int event);           // "lblT" row "E" event
QString gridHeadingName(int event);                 // "lblEv" event

} // namespace sv::display
