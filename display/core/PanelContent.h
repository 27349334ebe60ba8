#pragma once

// What every label of a score layout shows for one consumed score, and for
// the test picture: a pure function from the competitor's row, the level,
// the meet and the settings to a model of label texts, visibility,
// alignment and placement, which the widget side only applies.

#include "display/core/LayoutResizer.h"
#include "display/core/PanelScore.h"
#include "display/core/ScoreLayouts.h"

#include "feed/MeetQueries.h"

#include <QImage>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sv::db {
class RowReader;
}

namespace sv::display {

// The competitor's Gymnasts row. A competitor number without a row is
// exists = false with empty texts and empty values (numbers read 0).
struct GymnastRow
{
    bool exists = false;
    QString num;       // Num as text
    QString firstName; // First_Name
    QString lastName;  // Last_Name
    QString country;   // Country
    QString level;     // Level
    int gym = 0;       // Gym (a GymID)
    int events = 0;    // Events (the competitor's event group, an EventID)
    std::array<AttemptValues, 7> attempts; // attempt k at [k - 1]; 7 = second vault

    const AttemptValues &attempt(int k) const { return attempts.at(std::size_t(k - 1)); }
    AttemptValues &attempt(int k) { return attempts.at(std::size_t(k - 1)); }
};

// Reads the row the score cycle selected; nullptr when it found none. Score
// columns are 4-byte floats and are rounded to three decimals here, before
// any comparison or sum.
GymnastRow readGymnastRow(const sv::db::RowReader *row);

// The competitor's Levels row (LevelChk). No row: TAMethod empty, flags false.
struct LevelRow
{
    QString TAMethod;
    bool UseDBonus = false;
    bool UseJNBonus = false;
};
LevelRow readLevelRow(const sv::db::RowReader *row);

// The meet and host values the panel needs (the main window answers them).
struct MeetValues
{
    bool scoreMethod1 = false;       // MeetUsesScoreMethod1
    bool scoreMethod2 = false;       // MeetUsesScoreMethod2
    int numJudges = 0;               // MeetNumJudges
    bool usesDBonus = false;         // MeetUsesDBonus
    bool usesJNBonus = false;        // MeetUsesJNBonus
    bool internationalStyle = false; // InternationalStyle
    QString sanctionOrg;             // SanctionOrg
    bool averageAll = false;         // the host's AverageAll
};

struct PanelSettings
{
    bool openScoring = false;   // OpenScoring
    bool useEventIcon = false;  // UseEventIcon
    quint32 background2 = 0;    // Background2, 0x00BBGGRR
    int nameFormat = 0;         // NameFormat for FormatCompetitorName
};

// The chosen layout for this meet at this aspect ratio (ShowScoreLayout).
LayoutId chooseScoreLayout(double aspectRatio, const MeetValues &meet, const PanelSettings &settings);

// Look-ups the fill makes; an empty function answers "nothing found".
struct PanelLookups
{
    std::function<QString(int gymId)> gymShortName; // Gyms "Short Name"
    std::function<sv::feed::DBonusParams(int eventId, const QString &level, int n)> dBonus;  // LookupDBonus
    std::function<sv::feed::JNBonusParams(int eventId, const QString &level, int n)> jnBonus; // LookupJNBonus
};

struct PanelFillInputs
{
    LayoutId layout = LayoutId::PlasmaDisplayAlt; // the layout chooseScoreLayout names
    QSize clientSize;         // the layout's size now; empty: its design size
    SavedRowTops rowTops;     // captured at the same size (captureSavedRowTops)

    int event = 1;            // n*, the apparatus of the consumed score
    int twoScore = 0;         // the event group's TwoScore
    double highScoreLimit = 0; // the event group's HighScoreLimit
    QString eventShort;       // the event group's Ev<n*>Short
    QImage eventIcon;         // the event group's Event<n*>Icon; null when empty

    GymnastRow gymnast;
    LevelRow level;
    std::vector<JudgeSeat> judgePanel; // JudgePanels of (meet, the queue row's Session, n*), Duty order
    MeetValues meet;
    PanelSettings settings;
    PanelLookups lookups;
};

// What changes on one label; unset members stay as they are.
struct LabelUpdate
{
    std::optional<QString> text;
    std::optional<bool> visible;
    std::optional<Qt::Alignment> alignment;
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> width;
};

struct PanelFill
{
    LayoutId layout = LayoutId::PlasmaDisplayAlt;
    std::map<QString, LabelUpdate> labels; // only labels the layout has
    std::optional<QImage> icon;            // load into imgEventIcon (already inverted when due)
    int judgeCount = 0;                    // judges arranged; their lefts and widths are in labels

    const LabelUpdate *find(const QString &name) const;
};

PanelFill fillScorePanel(const PanelFillInputs &in);

struct TestPatternInputs
{
    LayoutId layout = LayoutId::PlasmaDisplayAlt;
    QSize clientSize;
    SavedRowTops rowTops;
    QImage eventIcon; // Event2Icon of session group 1's event group
    MeetValues meet;
    PanelSettings settings;
};

// "Show Event Test": the layout filled with fixed sample values.
PanelFill fillTestPattern(const TestPatternInputs &in);

// The icon as shown on a background: as stored on white (0xFFFFFF), else
// converted to 24 bits per pixel with every colour byte inverted.
QImage iconForBackground(const QImage &icon, quint32 background2);

} // namespace sv::display
