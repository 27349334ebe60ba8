#pragma once

// What every label of a score layout shows for one consumed score, and for
// the test picture: a pure function from the competitor's row, the level,
// the meet and the settings to a model of label texts, visibility,
// alignment and placement, which the widget side only applies.

#include "display/core/LayoutResizer.h"
#include "display/core/ScoreLayouts.h"

#include "scoring/BonusParams.h"
#include "scoring/Competitor.h"
#include "scoring/PanelScore.h"

#include <QImage>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sv::display {

// The scoring rules' values the panel is filled from.
using sv::scoring::AttemptValues;
using sv::scoring::DBonusParams;
using sv::scoring::GymnastRow;
using sv::scoring::JNBonusParams;
using sv::scoring::JudgeSeat;
using sv::scoring::LevelRow;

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
    bool openScoring = false;  // OpenScoring
    bool useEventIcon = false; // UseEventIcon
    quint32 background2 = 0;   // Background2, 0x00BBGGRR
    int nameFormat = 0;        // NameFormat for FormatCompetitorName
};

// The chosen layout for this meet at this aspect ratio (ShowScoreLayout).
LayoutId chooseScoreLayout(double aspectRatio, const MeetValues &meet, const PanelSettings &settings);

// Look-ups the fill makes; an empty function answers "nothing found".
struct PanelLookups
{
    std::function<QString(int gymId)> gymShortName;                                 // Gyms "Short Name"
    std::function<DBonusParams(int eventId, const QString &level, int n)> dBonus;   // LookupDBonus
    std::function<JNBonusParams(int eventId, const QString &level, int n)> jnBonus; // LookupJNBonus
};

struct PanelFillInputs
{
    LayoutId layout = LayoutId::PlasmaDisplayAlt; // the layout chooseScoreLayout names
    QSize clientSize;                             // the layout's size now; empty: its design size
    SavedRowTops rowTops;                         // captured at the same size (captureSavedRowTops)

    int event = 1;             // n*, the apparatus of the consumed score
    int twoScore = 0;          // the event group's TwoScore
    double highScoreLimit = 0; // the event group's HighScoreLimit
    QString eventShort;        // the event group's Ev<n*>Short
    QImage eventIcon;          // the event group's Event<n*>Icon; null when empty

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
