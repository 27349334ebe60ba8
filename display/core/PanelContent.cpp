/*
 * Turns one competitor's row, or a set of fixed sample values, into a PanelFill: a map from label
 * name to the properties that change, plus an icon and a judge count. Both entry points borrow
 * their inputs through a Context and write through a Writer, which drops names the layout lacks,
 * so the steps can address labels of different layouts without checking first. Alignments, icon,
 * names and values come first; the judge columns are placed last, because their spacing depends on
 * how many marks were found. Nothing is kept between calls, and a property left unset means the
 * widget keeps what it has.
 */
#include "display/core/PanelContent.h"

#include "common/NumberFormat.h"
#include "scoring/CompetitorName.h"
#include "display/core/DisplayFonts.h"

namespace sv::display {

using namespace sv::scoring;

namespace {

const Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignTop;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

// D, E, stick and ND parts (the four every ScoreMethod 1 layout may have) and
// the two bonus parts, as label name stems.
const char *const kMainParts[] = {"A", "B", "Stick", "Adj"};
const char *const kBonusParts[] = {"DBonus", "EBonus"};

// Joins the stem and suffix into a label name: lbl("A", "Val1") gives "lblAVal1", and without a
// suffix the caption "lblA".
QString lbl(const char *part, const char *suffix = "")
{
    return QStringLiteral("lbl") + QLatin1String(part) + QLatin1String(suffix);
}

QString fmt(double v, const char *pattern)
{
    return sv::formatNumber(v, QString::fromLatin1(pattern));
}

// An empty column is formatted as zero here and cannot be told from a real zero; fmtOrEmpty keeps
// the two apart.
QString fmt(const std::optional<double> &v, const char *pattern)
{
    return fmt(v.value_or(0.0), pattern);
}

// Empty when the column is empty.
QString fmtOrEmpty(const std::optional<double> &v, const char *pattern)
{
    return v ? fmt(*v, pattern) : QString();
}

// Writes label updates, skipping every label the layout does not have.
class Writer
{
public:
    // Keeps references only, so the table and the fill must outlive the Writer.
    Writer(const LayoutTable &table, PanelFill &fill)
        : m_table(table)
        , m_fill(fill)
    {}

    void text(const QString &name, const QString &text)
    {
        if (LabelUpdate *u = at(name))
            u->text = text;
    }
    void visible(const QString &name, bool v)
    {
        if (LabelUpdate *u = at(name))
            u->visible = v;
    }
    void align(const QString &name, Qt::Alignment a)
    {
        if (LabelUpdate *u = at(name))
            u->alignment = a;
    }
    void top(const QString &name, int y)
    {
        if (LabelUpdate *u = at(name))
            u->top = y;
    }
    // Appends to the text written earlier in this same fill, not to what the widget shows. If no
    // text was set yet, it starts from an empty string, so call text() first.
    void appendText(const QString &name, const QString &more)
    {
        if (LabelUpdate *u = at(name))
            u->text = u->text.value_or(QString()) + more;
    }
    bool has(const QString &name) const { return m_table.has(name); }

private:
    // The map creates an entry on first use, which is why the name is checked against the table
    // before the lookup: an unknown name must not leave an empty update behind. Repeated calls for
    // one label return the same entry, so its properties add up and a later write to the same
    // property wins.
    LabelUpdate *at(const QString &name) { return m_table.has(name) ? &m_fill.labels[name] : nullptr; }

    const LayoutTable &m_table;
    PanelFill &m_fill;
};

// Step 1: alignments.
void prepare(Writer &w, bool method1, bool bonusMeet)
{
    w.align(QStringLiteral("lblScore"), kRight);
    for (int j = 1; j <= 6; ++j) {
        w.align(judgeCaptionName(j), kCentre);
        w.align(judgeValueName(j), kCentre);
        w.align(judgeValue2Name(j), kCentre);
    }
    // The D/E parts, the number and the judges' countries are aligned for ScoreMethod 1 only;
    // other layouts stop at the score and the judge columns.
    if (!method1)
        return;
    // In a bonus meet the A, B and Adj captions and their single values get no alignment here and
    // so keep the one they have.
    if (!bonusMeet) {
        for (const char *part : {"A", "B", "Adj"}) {
            w.align(lbl(part), kCentre);
            w.align(lbl(part, "Val"), kCentre);
        }
    } else {
        w.align(lbl("EBonus", "Val1"), kCentre);
        w.align(lbl("EBonus", "Val2"), kCentre);
    }
    for (const char *part : kMainParts) {
        w.align(lbl(part, "Val1"), kCentre);
        w.align(lbl(part, "Val2"), kCentre);
    }
    w.align(QStringLiteral("lblNumber"), kCentre);
    for (int j = 1; j <= 6; ++j)
        w.align(judgeCountryName(j), kCentre);
}

// Step 3: the apparatus picture or, failing one, its abbreviation.
void showIcon(Writer &w, PanelFill &f, bool wanted, const QImage &icon, quint32 background2)
{
    const QString img = QStringLiteral("imgEventIcon");
    const QString event = QStringLiteral("lblEvent");
    // Picture and abbreviation exclude each other, so both visibilities are set in both branches;
    // otherwise a choice from an earlier fill could remain. A wanted but null picture falls back
    // to the abbreviation, and f.icon then stays unset.
    if (wanted && !icon.isNull()) {
        f.icon = iconForBackground(icon, background2);
        w.visible(img, true);
        w.visible(event, false);
    } else {
        w.visible(img, false);
        w.visible(event, true);
    }
}

// Bundles what the steps read. All members but the client size are references to the caller's
// inputs or the layout table, so a Context must not outlive the call that built it.
struct Context
{
    const LayoutTable &table;
    // Held by value because it may be the design size standing in for an empty client size.
    QSize client;
    const SavedRowTops &rowTops;
    const MeetValues &meet;
    const PanelSettings &settings;

    bool method1() const { return meet.scoreMethod1; }
    // Either kind of bonus is enough to select the bonus labels and row positions.
    bool bonusMeet() const { return meet.usesDBonus || meet.usesJNBonus; }
    bool internationalOpen() const { return meet.internationalStyle && settings.openScoring; }
};

// Row positions of the D/E block. The saved tops are those of the wide Alt
// and Bonus layouts, so only those two move; the 4:3 layout's number, icon
// and score share the place label's band and would be overlapped.
void placeRows(Writer &w, const Context &c)
{
    const LayoutId id = c.table.id;
    if (id != LayoutId::PlasmaDisplayAlt && id != LayoutId::PlasmaDisplayBonus)
        return;
    const RowTops &rt = c.bonusMeet() ? c.rowTops.bonus : c.rowTops.alt;
    // Open scoring moves the whole block down so that the captions start at the bottom of the
    // name, and adding one delta to all rows keeps their spacing. With caption 100, value 140 and
    // nameBottom 180, delta is 80: captions go to 180 and values to 220.
    const int delta = c.settings.openScoring ? rt.nameBottom - rt.caption : 0;
    // Both layouts share this list; a part that one of them lacks is dropped by the Writer.
    for (const char *part : {"A", "B", "DBonus", "EBonus", "Stick", "Adj"}) {
        w.top(lbl(part), rt.caption + delta);
        w.top(lbl(part, "Val"), rt.value + delta);
        w.top(lbl(part, "Val1"), rt.value1 + delta);
        w.top(lbl(part, "Val2"), rt.value2 + delta);
    }
}

// Step 5 for ScoreMethod 1 layouts, with the name already composed.
void showMethod1Name(Writer &w, const Context &c, const QString &name, const QString &place)
{
    const QString placeName = QStringLiteral("lblCountry");
    // With international open scoring, neither the place label's visibility nor the row tops are
    // touched. Otherwise open scoring hides the place, and placeRows moves the block.
    if (!c.internationalOpen()) {
        w.visible(placeName, !c.settings.openScoring);
        placeRows(w, c);
    }
    // The name is cut to the width the label has at the current client size, measured in the font
    // it will have at that size. Measuring at design size would cut too much or too little once
    // the window is scaled.
    if (const LabelSpec *nameLabel = c.table.find(QStringLiteral("lblName"))) {
        const PlacedLabel placed = placeLabel(*nameLabel, c.client, c.table.designSize);
        w.text(nameLabel->name, shortenToWidth(name, labelFont(*nameLabel, placed), placed.rect.width()));
    }
    w.text(placeName, place);
}

// Step 5 for the layouts of other score methods: one or two name lines.
void showTwoLineName(Writer &w, const Context &c, const QString &first, const QString &last, bool blank,
                     const QString &place)
{
    const QString name1 = QStringLiteral("lblName1");
    const QString name2 = QStringLiteral("lblName2");
    w.text(QStringLiteral("lblGym"), place);
    int numberTop = 0;
    // Open scoring puts the whole name on the first line and hides the second, and the number and
    // gym move to joName2Top. The blank flag prevents a missing competitor from showing as a lone
    // space.
    if (c.settings.openScoring) {
        w.text(name1, blank ? QString() : first + QLatin1Char(' ') + last);
        w.text(name2, QString());
        w.visible(name2, false);
        numberTop = c.rowTops.joName2Top;
    } else {
        w.text(name1, blank ? QString() : first);
        w.text(name2, blank ? QString() : last);
        // Set explicitly, since an earlier fill with open scoring may have hidden this line.
        w.visible(name2, true);
        numberTop = c.rowTops.joNumberTop;
    }
    w.top(QStringLiteral("lblNumber"), numberTop);
    w.top(QStringLiteral("lblGym"), numberTop);
}

// Callers fill this by position, and all members are strings, so a changed order would still
// compile but put values under the wrong captions.
struct SingleTexts
{
    QString d, e, stick, nd, dBonus, eBonus;
};

void showSingleValues(Writer &w, const Context &c, const SingleTexts &t)
{
    // Counterpart of the loop in showBothAttempts. Each sets the visibility of all three value
    // labels, so switching between one and two attempts leaves no label of the other form showing.
    for (const char *part : kMainParts) {
        w.visible(lbl(part, "Val"), true);
        w.visible(lbl(part, "Val1"), false);
        w.visible(lbl(part, "Val2"), false);
    }
    w.text(lbl("A", "Val"), t.d);
    w.text(lbl("B", "Val"), t.e);
    w.text(lbl("Stick", "Val"), t.stick);
    w.text(lbl("Adj", "Val"), t.nd);
    // Outside a bonus meet the bonus labels are not touched at all, and the two bonus texts are
    // ignored.
    if (c.bonusMeet()) {
        for (const char *part : kBonusParts) {
            w.visible(lbl(part, "Val"), true);
            w.visible(lbl(part, "Val1"), false);
            w.visible(lbl(part, "Val2"), false);
        }
        w.text(lbl("DBonus", "Val"), t.dBonus);
        w.text(lbl("EBonus", "Val"), t.eBonus);
    }
}

// A judge column without a mark: cleared and hidden.
void clearJudge(Writer &w, const Context &c, int j)
{
    // Both value labels are cleared, so this works for the single and the two-attempt form alike.
    w.text(judgeValueName(j), QString());
    w.text(judgeValue2Name(j), QString());
    w.visible(judgeCaptionName(j), false);
    w.visible(judgeValueName(j), false);
    w.visible(judgeValue2Name(j), false);
    if (c.method1()) {
        w.text(judgeCountryName(j), QString());
        w.visible(judgeCountryName(j), false);
    }
}

void arrangeJudges(PanelFill &f, const Context &c, int count)
{
    f.judgeCount = count;
    // Adds left and width to the updates already collected for these labels; their text and
    // visibility stay. These writes go straight to the map, so the names are used as
    // ArrangeJudgeColumns returns them.
    for (const auto &[name, p] : ArrangeJudgeColumns(c.table.id, count, c.client.width())) {
        LabelUpdate &u = f.labels[name];
        u.left = p.left;
        u.width = p.width;
    }
}

// Single values of attempt k.
// Judge j's mark as shown: "#0.00" of its judge value.
QString judgeText(const ScoringRules &rules, const AttemptValues &a, int j)
{
    // The mark is dereferenced unchecked, so callers must test a.mark(j) first. An empty start
    // value counts as 0.
    return fmt(judgeValue(rules.method, *a.mark(j), a.start.value_or(0)), "#0.00");
}

// The six judge columns from attempt a, written into one value label per
// column (the single or the two-attempt one; the other is hidden). Returns the
// number of judges with a mark.
int showJudgeColumns(Writer &w, const Context &c, const PanelFillInputs &in, const ScoringRules &rules,
                     const AttemptValues &a, bool twoAttempts, bool countriesVisible)
{
    int count = 0;
    for (int j = 1; j <= 6; ++j) {
        const QString shown = twoAttempts ? judgeValue2Name(j) : judgeValueName(j);
        // Hidden before the mark is tested, so the unused form disappears for judges with and
        // without a mark.
        w.visible(twoAttempts ? judgeValueName(j) : judgeValue2Name(j), false);
        if (!a.mark(j)) {
            clearJudge(w, c, j);
            continue;
        }
        // Counts marks rather than the highest judge number: marks from judges 1, 2 and 4 give 3.
        ++count;
        w.text(shown, judgeText(rules, a, j));
        if (c.method1()) {
            w.text(judgeCountryName(j), JudgeCountry(in.judgePanel, j));
            w.visible(judgeCountryName(j), countriesVisible);
        }
        // Without open scoring the texts are still written, but caption and value stay hidden.
        // Country visibility is decided by the caller, as its condition differs between one and
        // two attempts.
        w.visible(judgeCaptionName(j), c.settings.openScoring);
        w.visible(shown, c.settings.openScoring);
    }
    return count;
}

int showAttempt(Writer &w, const Context &c, const PanelFillInputs &in, const ScoringRules &rules, int k)
{
    const AttemptValues &a = in.gymnast.attempt(k);
    // The values follow the member order of SingleTexts. Start, bscore and the two bonuses show
    // zero when empty, while stick and adj stay blank.
    if (c.method1())
        showSingleValues(w, c,
                         {fmt(a.start, "#0.0"), fmt(a.bscore, "#0.000"), fmtOrEmpty(a.stick, "#0.0"),
                          fmtOrEmpty(a.adj, "#0.0"), fmt(a.dbonus, "#0.000"), fmt(a.ebonus, "#0.0")});
    return showJudgeColumns(w, c, in, rules, a, false, c.internationalOpen());
}

// Both vault attempts side by side: attempt n* and attempt 7.
int showBothAttempts(Writer &w, const Context &c, const PanelFillInputs &in, const ScoringRules &rules)
{
    const AttemptValues &a1 = in.gymnast.attempt(in.event);
    const AttemptValues &a2 = in.gymnast.attempt(7);
    if (c.method1()) {
        for (const char *part : kMainParts) {
            w.visible(lbl(part, "Val"), false);
            w.visible(lbl(part, "Val1"), true);
            w.visible(lbl(part, "Val2"), true);
        }
        w.text(lbl("A", "Val1"), fmt(a1.start, "#0.0"));
        w.text(lbl("A", "Val2"), fmt(a2.start, "#0.0"));
        w.text(lbl("B", "Val1"), fmt(a1.bscore, "#0.000"));
        w.text(lbl("B", "Val2"), fmt(a2.bscore, "#0.000"));
        w.text(lbl("Stick", "Val1"), fmtOrEmpty(a1.stick, "#0.0"));
        w.text(lbl("Stick", "Val2"), fmtOrEmpty(a2.stick, "#0.0"));
        w.text(lbl("Adj", "Val1"), fmtOrEmpty(a1.adj, "#0.0"));
        w.text(lbl("Adj", "Val2"), fmtOrEmpty(a2.adj, "#0.0"));
        if (c.bonusMeet()) {
            for (const char *part : kBonusParts) {
                w.visible(lbl(part, "Val"), false);
                w.visible(lbl(part, "Val1"), true);
                w.visible(lbl(part, "Val2"), true);
            }
            w.text(lbl("DBonus", "Val1"), fmt(a1.dbonus, "#0.000"));
            w.text(lbl("DBonus", "Val2"), fmt(a2.dbonus, "#0.000"));
            w.text(lbl("EBonus", "Val1"), fmt(a1.ebonus, "#0.0"));
            w.text(lbl("EBonus", "Val2"), fmt(a2.ebonus, "#0.0"));
        }
    }
    // The columns, and with them the returned count, come from the first attempt alone; the second
    // only adds text to them.
    const int count = showJudgeColumns(w, c, in, rules, a1, true, c.settings.openScoring);
    // Must follow showJudgeColumns, which writes the text extended here. Marks of 9.40 and 9.55
    // end up as "9.40/9.55" in one column.
    for (int j = 1; j <= 6; ++j)
        if (a2.mark(j))
            w.appendText(judgeValue2Name(j), QLatin1Char('/') + judgeText(rules, a2, j));
    return count;
}

} // namespace

// Returns null when the fill changes nothing on that label. The pointer refers into the map, so it
// is valid only as long as this PanelFill and the entry exist.
const LabelUpdate *PanelFill::find(const QString &name) const
{
    const auto it = labels.find(name);
    return it == labels.end() ? nullptr : &it->second;
}

LayoutId chooseScoreLayout(double ratio, const MeetValues &meet, const PanelSettings &settings)
{
    return chooseScoreLayout(ratio, LayoutChoice{meet.scoreMethod1, meet.internationalStyle, settings.openScoring,
                                                 meet.usesDBonus, meet.usesJNBonus});
}

QImage iconForBackground(const QImage &icon, quint32 background2)
{
    if (icon.isNull() || background2 == 0xFFFFFF)
        return icon;
    // Format_RGB888 has no alpha channel, so transparency is gone before the inversion and only
    // colour bytes are flipped: (0, 64, 255) becomes (255, 191, 0).
    QImage out = icon.convertToFormat(QImage::Format_RGB888);
    out.invertPixels();
    return out;
}

PanelFill fillScorePanel(const PanelFillInputs &in)
{
    const LayoutTable &table = layoutTable(in.layout);
    // isEmpty() is also true when just one side is zero or negative; the design size then replaces
    // both.
    const Context c{table, in.clientSize.isEmpty() ? table.designSize : in.clientSize, in.rowTops, in.meet,
                    in.settings};
    PanelFill f;
    f.layout = in.layout;
    Writer w(table, f);
    const GymnastRow &g = in.gymnast;
    // One set of rules serves the shown attempt, the judge marks and the two-attempt test, so
    // these cannot disagree about method or limit. The limit is rounded with round3 beforehand.
    const ScoringRules rules{scoreMethodOf(in.meet.scoreMethod1, in.meet.scoreMethod2), in.meet.numJudges,
                             in.meet.averageAll, sv::round3(in.highScoreLimit)};

    prepare(w, c.method1(), c.bonusMeet());
    w.text(QStringLiteral("lblEvent"), in.eventShort);
    showIcon(w, f, in.meet.internationalStyle || in.settings.useEventIcon, in.eventIcon, in.settings.background2);
    w.text(QStringLiteral("lblNumber"), g.num);

    // Names and place. A missing row shows no name at all rather than the
    // bare separators of the name format (" ", ", ", " - ").
    const auto gymName = [&] {
        // Both conditions are needed: a missing row has no gym to look up, and calling an empty
        // std::function throws.
        return g.exists && in.lookups.gymShortName ? in.lookups.gymShortName(g.gym) : QString();
    };
    if (c.method1()) {
        QString name;
        if (g.exists) {
            // The last name is put in capitals only for international open scoring, which also
            // omits the number. Elsewhere the number goes in front, as in "1234 - " plus the name,
            // unless the sanction is "SO".
            if (c.internationalOpen()) {
                name = sv::scoring::FormatCompetitorName(g.firstName, g.lastName.toUpper(), in.settings.nameFormat);
            } else {
                name = sv::scoring::FormatCompetitorName(g.firstName, g.lastName, in.settings.nameFormat);
                if (in.meet.sanctionOrg != QLatin1String("SO"))
                    name = g.num + QStringLiteral(" - ") + name;
            }
        }
        showMethod1Name(w, c, name, in.meet.internationalStyle ? g.country : gymName());
    } else {
        showTwoLineName(w, c, g.firstName, g.lastName, !g.exists, gymName());
    }

    // The score is taken from the attempt of the event itself, whichever attempt is shown below;
    // an empty final counts as 0.
    w.text(QStringLiteral("lblScore"), sv::scoreText6(g.attempt(in.event).final.value_or(0)));

    // shownAttempt receives a callback that totals a given attempt. The bonus look-ups inside use
    // in.event whatever the attempt number, so both vaults are judged by the same parameters.
    const int k = shownAttempt(in.event, in.twoScore, in.level.TAMethod, [&](int attempt) {
        BonusRules bonus;
        // A bonus counts only when the meet and the competitor's level both use it. An empty
        // look-up leaves the parameters at their defaults.
        bonus.dBonus = in.meet.usesDBonus && in.level.UseDBonus;
        bonus.jnBonus = in.meet.usesJNBonus && in.level.UseJNBonus;
        if (in.lookups.dBonus)
            bonus.d = in.lookups.dBonus(g.events, g.level, in.event);
        if (in.lookups.jnBonus)
            bonus.jn = in.lookups.jnBonus(g.events, g.level, in.event);
        return attemptTotal(g.attempt(attempt), rules, bonus);
    });

    // Side-by-side display needs the two-score event, a level with method "A" and at least one
    // scored judge in attempt 7. Until that second vault is scored, the single form with attempt k
    // is used.
    const bool bothAttempts = in.event == in.twoScore && in.level.TAMethod == QLatin1String("A") &&
                              ScoredJudgeCount(g.attempt(7), rules) >= 1;
    const int count = bothAttempts ? showBothAttempts(w, c, in, rules) : showAttempt(w, c, in, rules, k);
    arrangeJudges(f, c, count);
    return f;
}

PanelFill fillTestPattern(const TestPatternInputs &in)
{
    const LayoutTable &table = layoutTable(in.layout);
    const Context c{table, in.clientSize.isEmpty() ? table.designSize : in.clientSize, in.rowTops, in.meet,
                    in.settings};
    PanelFill f;
    f.layout = in.layout;
    Writer w(table, f);

    prepare(w, c.method1(), c.bonusMeet());
    w.text(QStringLiteral("lblEvent"), QStringLiteral("UB"));
    showIcon(w, f, in.meet.internationalStyle || in.settings.useEventIcon, in.eventIcon, in.settings.background2);
    const QString number = QStringLiteral("1234");
    w.text(QStringLiteral("lblNumber"), number);

    const QString first = QStringLiteral("Talise");
    if (c.method1()) {
        // Unlike fillScorePanel, the sample number precedes the name here without regard to the
        // sanction.
        const QString name =
            c.internationalOpen()
                ? sv::scoring::FormatCompetitorName(first, QStringLiteral("VONCREST"), in.settings.nameFormat)
                : number + QStringLiteral(" - ") +
                      sv::scoring::FormatCompetitorName(first, QStringLiteral("Voncrest"), in.settings.nameFormat);
        showMethod1Name(w, c, name,
                        in.meet.internationalStyle ? QStringLiteral("USA") : QStringLiteral("ABC Gymnastics"));
        SingleTexts t{QStringLiteral("6.5"),  QStringLiteral("9.700"), QStringLiteral("0.1"),
                      QStringLiteral("-0.3"), QStringLiteral("0.123"), QStringLiteral("0.2")};
        showSingleValues(w, c, t);
        w.text(QStringLiteral("lblScore"), c.bonusMeet() ? QStringLiteral("16.423") : QStringLiteral("16.000"));
    } else {
        showTwoLineName(w, c, first, QStringLiteral("Voncrest"), false, QStringLiteral("ABC Gymnastics"));
        // The mean of the two sample marks below, 9.90 and 9.85.
        w.text(QStringLiteral("lblScore"), QStringLiteral("9.875"));
    }

    // The sample is always a single attempt, so the two-attempt labels are hidden in all six
    // columns.
    for (int j = 1; j <= 6; ++j)
        w.visible(judgeValue2Name(j), false);
    for (int j = 1; j <= 2; ++j) {
        if (c.method1()) {
            w.text(judgeValueName(j), QStringLiteral("9.40"));
            w.text(judgeCountryName(j), QStringLiteral("USA"));
            w.visible(judgeCountryName(j), c.internationalOpen());
        } else {
            w.text(judgeValueName(j), j == 1 ? QStringLiteral("9.90") : QStringLiteral("9.85"));
        }
        w.visible(judgeCaptionName(j), in.settings.openScoring);
        w.visible(judgeValueName(j), in.settings.openScoring);
    }
    // Clears the columns beyond the two sample judges, so marks from a score shown earlier do not
    // remain.
    for (int j = 3; j <= 6; ++j)
        clearJudge(w, c, j);
    // Must match the number of judges filled in above.
    arrangeJudges(f, c, 2);
    return f;
}

} // namespace sv::display
