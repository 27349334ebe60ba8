#pragma once

// The six score layouts as data: every label with its design rectangle, font,
// colour, alignment and flags, so one builder on the widget side turns any of
// them into labels. Also which label takes which colour setting, the judge
// column arrangement and the choice of layout for a screen and a meet.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace sv::display {

// In the order the display window creates them.
enum class LayoutId {
    PlasmaDisplay,      // TfrmPlasmaDisplay
    Plasma43,           // TfrmPlasma43
    PlasmaDisplayJO,    // TfrmPlasmaDisplayJO
    Plasma43JO,         // TfrmPlasma43JO
    PlasmaDisplayAlt,   // TfrmPlasmaDisplayAlt
    PlasmaDisplayBonus, // TfrmPlasmaDisplayBonus
};

inline constexpr LayoutId kAllLayouts[] = {LayoutId::PlasmaDisplay,    LayoutId::Plasma43,
                                           LayoutId::PlasmaDisplayJO,  LayoutId::Plasma43JO,
                                           LayoutId::PlasmaDisplayAlt, LayoutId::PlasmaDisplayBonus};

// One control of a layout at design size. Everything but imgEventIcon is a
// transparent text label on the layout's background.
struct LabelSpec
{
    QString name;
    bool picture = false; // imgEventIcon: centred, stretched picture
    QRect rect;           // design rectangle; tops may be negative
    QString family;       // design family ("Tahoma", "Arial Narrow", "Lucida Console");
                          // displayFont() maps it to an installed one
    int fontPx = 0;       // character height in pixels at design size
    bool bold = false;
    bool underline = false;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool autoSize = false; // width follows the text (autoSizedRect)
    bool wordWrap = false;
    bool visible = true;
    QString caption; // design text; value labels start empty
};

struct LayoutTable
{
    LayoutId id;
    QString className; // "TfrmPlasmaDisplay" ...
    QSize designSize;  // design client size
    QColor background; // form colour at design
    std::vector<LabelSpec> labels;

    const LabelSpec *find(const QString &name) const; // nullptr when the layout has no such label
    bool has(const QString &name) const { return find(name) != nullptr; }
};

const LayoutTable &layoutTable(LayoutId id);

// True for the four layouts drawn for ScoreMethod 1 meets (name, country, D/E).
bool isScoreMethod1Layout(LayoutId id);
bool isWideLayout(LayoutId id); // design size 1280 x 768

// Judge column j = 1 ... 6 label names.
QString judgeCaptionName(int j); // lblB<j>
QString judgeValueName(int j);   // lblB<j>Val
QString judgeValue2Name(int j);  // lblB<j>Val2
QString judgeCountryName(int j); // lblB<j>Cntry

// --- Layout choice ---------------------------------------------------------

// Client width / height; 0 for an empty size.
double aspectRatio(QSize client);
// 1.5 and more takes the 1280 x 768 layouts.
bool usesWideLayouts(double aspectRatio);

struct LayoutChoice
{
    bool scoreMethod1 = false;       // MeetUsesScoreMethod1
    bool internationalStyle = false; // the meet's InternationalStyle
    bool openScoring = false;        // setting OpenScoring
    bool dBonus = false;             // MeetUsesDBonus
    bool jnBonus = false;            // MeetUsesJNBonus
};

// ShowScoreLayout's table: the layout a display shows for this meet.
LayoutId chooseScoreLayout(double aspectRatio, const LayoutChoice &meet);

// --- Colours -----------------------------------------------------------------

// A colour as the settings hold it: 0x00BBGGRR, red in the low byte.
QColor colorFromBgr(quint32 bgr);

enum class ColorRole { Background, Name, Score, Detail, Judge };

// The labels a colour setter paints in this layout (empty for Background,
// which is the form colour). lblEvent is in none: it stays red.
QStringList colorTargets(LayoutId id, ColorRole role);

// A layout's five stored colours. Each setter stores its colour and returns
// the labels to repaint, or nothing when the colour equals the stored one.
// Stored colours start black, so creation's black background is a no-op.
class LayoutColors
{
public:
    explicit LayoutColors(LayoutId id)
        : m_id(id)
    {}

    bool SetBackgroundColor(const QColor &c); // true when the form colour changes
    QStringList SetNameColor(const QColor &c) { return set(ColorRole::Name, c); }
    QStringList SetScoreColor(const QColor &c) { return set(ColorRole::Score, c); }
    QStringList SetDetailColor(const QColor &c) { return set(ColorRole::Detail, c); }
    QStringList SetJudgeColor(const QColor &c) { return set(ColorRole::Judge, c); }

    QStringList set(ColorRole role, const QColor &c);
    QColor color(ColorRole role) const { return m_colors.at(int(role)); }

    // What a layout sets on itself when created, in setter order:
    // background, name, score, detail, judges.
    static const std::vector<QColor> &creationColors();

private:
    LayoutId m_id;
    std::vector<QColor> m_colors = std::vector<QColor>(5, QColor(Qt::black));
};

// --- Judge columns -------------------------------------------------------------

struct ColumnPlacement
{
    int left = 0;
    int width = 0;
};

// ArrangeJudgeColumns: with n judges holding a value, column k = 1 ... n gets
// left (k - 1) * w and width w, w = clientWidth div n, for its caption,
// value, two-attempt value and (where the layout has it) country. Columns
// above n are not in the result (they keep their place); n <= 0 arranges
// nothing. There are six columns, so n is taken as at most 6.
std::map<QString, ColumnPlacement> ArrangeJudgeColumns(LayoutId id, int n, int clientWidth);

} // namespace sv::display
