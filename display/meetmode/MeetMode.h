#pragma once

// TfrmMeetMode: the meet-mode board, all events at once. One row per event
// of the session group shown: event name, competitor number, name and score,
// and with open scoring a line of detail values under it. The display window
// creates it inside pnlDisplay; it fills its parent and lays itself out from
// Panel1's size (layoutMeetBoard).
//
// The feed's calls (SetEventLine, ShowSessionGroup) arrive through the
// display window; the meet's scoring, open scoring and "Color Mode?" are
// handed in with setters and act at once.

#include "display/meetmode/MeetModeLayout.h"
#include "display/meetmode/MeetModeLines.h"
#include "settings/SettingsTable.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <array>

class QLabel;

namespace sv::display {

// What the board shows of a session group: the display window fills it from
// the main window.
struct SessionGroupInfo
{
    // "Session - Desc" of the group's primary session; empty when the
    // session box is empty or names no session of the meet, and then the
    // board keeps its title.
    QString title;
    int eventCount = 0;     // NumEvents of the group's event group
    QStringList eventNames; // Event1 ... Event<eventCount>
};

class TfrmMeetMode : public QWidget
{
    Q_OBJECT

public:
    // FormCreate: every text cleared, six rows, the design colours (black
    // background, everything else white). Follows the parent's size.
    explicit TfrmMeetMode(QWidget *parent = nullptr);

    // Colours as the settings hold them; a colour equal to the current one
    // changes nothing.
    void SetBackgroundColor(BgrColor color); // Panel1 and colour-mode blocks of no range
    void SetHeaderColor(BgrColor color);     // session label, headings, event names, detail captions
    void SetBorderColor(BgrColor color);     // the seven shapes
    void SetNameColor(BgrColor color);       // title, numbers, names
    void SetScoreColor(BgrColor color);      // scores and detail values
    BgrColor BackgroundColor() const { return m_background; }

    void SetTitle(const QString &text);
    void SetEventRowName(int i, const QString &text); // i = 1 ... 6
    // Rows 1 ... n show; the rest keep their texts out of sight.
    void SetEventCount(int n);
    int EventCount() const { return m_layout.EventCount; }
    void ShowSessionGroup(const SessionGroupInfo &group);

    // Row n (1 ... 6). An absent value (-99) leaves its detail empty, an
    // absent score its label; the blank line (BoardLine{}) blanks the row.
    void SetEventLine(int n, const BoardLine &line);
    BoardLine EventLine(int n) const;

    // The whole layout from Panel1's size. Runs by itself when Panel1 changes
    // size and when open scoring, the detail style or the event count change.
    void Panel1Resize();
    const MeetBoardLayout &Layout() const { return m_layout; }

    // Setting OpenScoring: detail lines under the rows, or no room for them.
    void SetOpenScoring(bool on);
    bool OpenScoring() const { return m_openScoring; }
    // The meet's detail set (detailStyleFor); rows are written again with it.
    void SetDetailStyle(DetailStyle style);
    DetailStyle Style() const { return m_style; }

    // "Color Mode?": scores as blocks in the colour of their range. Acts on
    // the scores already shown.
    void SetColorMode(bool on);
    bool ColorMode() const { return m_colorMode; }
    // Ranges and colours of event n (1 ... 6); the settings' defaults until set.
    void SetColorModeTable(int n, const ColorModeTable &table);
    void SetColorModeTables(const std::array<ColorModeTable, kBoardRows> &tables);

    QWidget *const Panel1;
    QLabel *lblSession = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblEvent = nullptr;
    QLabel *lblNum = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblScore = nullptr;
    QWidget *shpTop = nullptr;
    QWidget *shpBottom = nullptr;
    QWidget *shpLeft = nullptr;
    QWidget *shpRight = nullptr;
    QWidget *shpLine1 = nullptr;
    QWidget *shpLine2 = nullptr;
    QWidget *shpLine3 = nullptr;

    // The 16 labels of a row, found by name at creation.
    struct Row
    {
        QLabel *event = nullptr;
        QLabel *number = nullptr;
        QLabel *name = nullptr;
        QLabel *score = nullptr;
        std::array<QLabel *, kBoardDetails> value{};
        std::array<QLabel *, kBoardDetails> caption{};
    };
    const Row &RowLabels(int i) const { return m_rows[i - 1]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QLabel *findLabel(const QString &name) const;
    void applyLayout();
    void fitLabel(QLabel *l);
    void showRows();
    void writeRow(int n);
    void writeScore(int n);
    void applyHeaderColor();
    void applyBorderColor();
    void applyNameColor();
    void applyScoreColor();

    QHash<QString, QWidget *> m_controls; // by control name
    QHash<QString, int> m_layoutPx;       // each label's size in the layout
    bool m_layingOut = false;

    BoardFontMeasurer m_measurer;
    MeetBoardLayout m_layout;
    int m_eventCount = kBoardRows;
    bool m_openScoring = false;
    DetailStyle m_style = DetailStyle::Judges; // what a meet without ScoreMethod 1 shows
    bool m_colorMode = false;
    std::array<ColorModeTable, kBoardRows> m_colorTables{};
    std::array<BoardLine, kBoardRows> m_lines{};
    std::array<Row, kBoardRows> m_rows{};

    BgrColor m_background{};
    BgrColor m_header{};
    BgrColor m_border{};
    BgrColor m_name{};
    BgrColor m_score{};
};

} // namespace sv::display
