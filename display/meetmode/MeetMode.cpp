/*
 * Builds a board of labels and filled bars on one panel, once, and from then on moves, fits, fills
 * and recolours the same widgets. Layout runs through Panel1Resize: a pure function returns
 * rectangles and font sizes by control name, and m_controls maps each name to its widget. Row data
 * is kept in m_lines, so a change of detail style or colour mode can rewrite the rows without new
 * input. m_layoutPx remembers the size the layout gave each label, which lets a text change refit
 * one label without a new layout.
 */
#include "display/meetmode/MeetMode.h"

#include "display/core/ScoreLayouts.h"
#include "display/core/TextFit.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace sv::display {

namespace {

// The board's fixed texts. Everything else starts empty.
struct FixedLabel
{
    QLabel *TfrmMeetMode::*member;
    const char *name;
    const char *text;
    Qt::Alignment alignment;
};

// Each name must be the one layoutMeetBoard puts in its result, because applyLayout finds the
// widget by that name and not through the member.
const FixedLabel kFixedLabels[] = {
    {&TfrmMeetMode::lblSession, "lblSession", "Session:", Qt::AlignLeft},
    {&TfrmMeetMode::lblTitle, "lblTitle", "", Qt::AlignLeft},
    {&TfrmMeetMode::lblEvent, "lblEvent", "Event", Qt::AlignLeft},
    {&TfrmMeetMode::lblNum, "lblNum", "Num", Qt::AlignLeft},
    {&TfrmMeetMode::lblName, "lblName", "Name", Qt::AlignLeft},
    {&TfrmMeetMode::lblScore, "lblScore", "Score", Qt::AlignRight},
};

struct Shape
{
    QWidget *TfrmMeetMode::*member;
    const char *name;
};

// Used twice: buildControls creates the shapes from it and applyBorderColor paints them from it,
// so an entry here gets the border colour as well.
const Shape kShapes[] = {
    {&TfrmMeetMode::shpTop, "shpTop"},     {&TfrmMeetMode::shpBottom, "shpBottom"},
    {&TfrmMeetMode::shpLeft, "shpLeft"},   {&TfrmMeetMode::shpRight, "shpRight"},
    {&TfrmMeetMode::shpLine1, "shpLine1"}, {&TfrmMeetMode::shpLine2, "shpLine2"},
    {&TfrmMeetMode::shpLine3, "shpLine3"},
};

// A child widget paints no background of its own by default, so the palette colour shows only with
// auto-fill on. writeScore turns it off again for plain scores.
void setFill(QWidget *w, BgrColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colorFromBgr(color.value));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Touches only the WindowText role, so a fill set by setFill on the same label stays.
void setTextColor(QLabel *label, BgrColor color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colorFromBgr(color.value));
    label->setPalette(p);
}

} // namespace

TfrmMeetMode::TfrmMeetMode(QWidget *parent)
    : QWidget(parent)
    , Panel1(new QWidget(this))
{
    setObjectName(QStringLiteral("TfrmMeetMode"));
    setWindowTitle(QStringLiteral("Meet Mode"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    resize(1024, 768);
    Panel1->setGeometry(rect());

    for (int n = 1; n <= kBoardRows; ++n)
        m_colorTables[n - 1] = ColorModeTable::defaults(n);

    buildControls();
    // Must follow buildControls, since findLabel reads the hash filled there. The pointers are
    // kept so that later writes need no lookup by name.
    for (int i = 1; i <= kBoardRows; ++i) {
        Row &row = m_rows[i - 1];
        row.event = findLabel(eventLabelName(i));
        row.number = findLabel(numberLabelName(i));
        row.name = findLabel(nameLabelName(i));
        row.score = findLabel(scoreLabelName(i));
        for (int k = 1; k <= kBoardDetails; ++k) {
            row.value[k - 1] = findLabel(detailValueName(k, i));
            row.caption[k - 1] = findLabel(detailCaptionName(k, i));
        }
    }

    // The design colours; the display window replaces them from the settings.
    m_background = sv::bgr::Black;
    // Stored directly and painted by the calls below, because a colour setter returns without
    // painting when the stored value already matches.
    m_header = m_border = m_name = m_score = sv::bgr::White;
    setFill(Panel1, m_background);
    applyHeaderColor();
    applyBorderColor();
    applyNameColor();
    applyScoreColor();

    // Installed only after the labels exist: a resize caught here runs a full layout, which
    // touches every row.
    Panel1->installEventFilter(this);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Gives m_layoutPx its first entries. Before this fitLabel returns at once and labels keep
    // their design fonts.
    Panel1Resize();
}

void TfrmMeetMode::buildControls()
{
    // Shapes first: the labels are drawn over them.
    for (const Shape &s : kShapes) {
        auto *w = new QWidget(Panel1);
        w->setObjectName(QLatin1String(s.name));
        this->*s.member = w;
        m_controls.insert(w->objectName(), w);
    }

    // Names are the hash keys and must be unique, or a later label would replace an earlier one.
    // Detail names join k and i without a separator, which is clear for single digits only:
    // "lblOS111" could be k 1, i 11 or k 11, i 1.
    auto makeLabel = [this](const QString &name, const QString &text, Qt::Alignment alignment, int fontPx) {
        auto *l = new QLabel(Panel1);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText); // "&" and "<" in a title or name show as they are
        // Top alignment keeps a text that fitLabel has shrunk at the top edge of its row.
        l->setAlignment(alignment | Qt::AlignTop);
        l->setWordWrap(false);
        l->setFont(meetBoardFont(fontPx));
        l->setText(text);
        m_controls.insert(name, l);
        return l;
    };

    for (const FixedLabel &f : kFixedLabels)
        this->*f.member = makeLabel(QLatin1String(f.name), QLatin1String(f.text), f.alignment, kDesignRowFontPx);
    for (int i = 1; i <= kBoardRows; ++i) {
        makeLabel(eventLabelName(i), {}, Qt::AlignLeft, kDesignRowFontPx);
        makeLabel(numberLabelName(i), {}, Qt::AlignLeft, kDesignRowFontPx);
        makeLabel(nameLabelName(i), {}, Qt::AlignLeft, kDesignRowFontPx);
        makeLabel(scoreLabelName(i), {}, Qt::AlignRight, kDesignRowFontPx);
        for (int k = 1; k <= kBoardDetails; ++k) {
            makeLabel(detailCaptionName(k, i), {}, Qt::AlignLeft, kDesignDetailFontPx);
            makeLabel(detailValueName(k, i), {}, Qt::AlignLeft, kDesignDetailFontPx);
        }
    }
}

// An unknown name gives null and a shape fails the cast, so both end in the assert.
QLabel *TfrmMeetMode::findLabel(const QString &name) const
{
    auto *l = qobject_cast<QLabel *>(m_controls.value(name));
    Q_ASSERT_X(l, "TfrmMeetMode", qPrintable(name));
    return l;
}

// Only reacts and passes the event on, so the watched widget still handles its own resize. Its new
// size is already in place when the event arrives.
bool TfrmMeetMode::eventFilter(QObject *watched, QEvent *event)
{
    // The board fills its parent and Panel1 fills the board; Panel1Resize
    // brings both into line before it lays out.
    if (event->type() == QEvent::Resize && (watched == Panel1 || watched == parentWidget()))
        Panel1Resize();
    return QWidget::eventFilter(watched, event);
}

// --- Layout --------------------------------------------------------------

void TfrmMeetMode::Panel1Resize()
{
    // Setting Panel1's geometry below can send a resize event, which eventFilter turns into
    // another call of this method. The flag ends that inner call.
    if (m_layingOut)
        return;
    m_layingOut = true;
    // Sizes of hidden widgets are applied at once but their resize events
    // wait for the show; take the sizes from the parent chain directly.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    Panel1->setGeometry(rect());
    m_layout = layoutMeetBoard({Panel1->size(), m_eventCount, m_openScoring, m_style, true}, m_measurer);
    applyLayout();
    m_layingOut = false;
}

void TfrmMeetMode::applyLayout()
{
    for (const PlacedLabel &p : m_layout.all()) {
        QWidget *w = m_controls.value(p.name);
        Q_ASSERT_X(w, "TfrmMeetMode", qPrintable(p.name));
        // Set before the font, because fitLabel measures the text against the label's current
        // size.
        w->setGeometry(p.rect);
        // Size 0 marks the shapes and, without open scoring, the detail labels. Those get an empty
        // rectangle and keep any earlier m_layoutPx entry until a layout with open scoring
        // replaces it.
        if (p.fontPx > 0) {
            m_layoutPx.insert(p.name, p.fontPx);
            if (auto *l = qobject_cast<QLabel *>(w))
                fitLabel(l);
            else
                w->setFont(meetBoardFont(p.fontPx));
        }
    }
    showRows();
}

void TfrmMeetMode::fitLabel(QLabel *l)
{
    // The layout's size, or the largest below it at which the text is not
    // cut by its label (a long name, title or event name).
    const int px = m_layoutPx.value(l->objectName(), 0);
    if (px <= 0)
        return;
    // Starts from the layout's size and not from the label's present font, so a short text after a
    // long one returns to full size.
    QFont f = meetBoardFont(px);
    if (!l->text().isEmpty())
        f.setPixelSize(fittingPixelSize(
            {l->objectName(), QRect(QPoint(0, 0), l->size()), f, l->text(), l->alignment(), false}, 1));
    if (l->font() != f)
        l->setFont(f);
}

void TfrmMeetMode::showRows()
{
    // Rows past the event count are placed below the last one; they are
    // hidden as well, so a row that still reaches into the panel's bottom
    // edge never shows an old competitor.
    for (int i = 1; i <= kBoardRows; ++i) {
        // Uses the count of the layout just applied: with 4, rows 1 to 4 show and the rest are
        // hidden.
        const bool shown = i <= m_layout.EventCount;
        const Row &row = m_rows[i - 1];
        for (QLabel *l : {row.event, row.number, row.name, row.score})
            l->setVisible(shown);
        for (int k = 0; k < kBoardDetails; ++k) {
            // Does not depend on open scoring: without it the empty rectangles keep the details
            // out of sight.
            row.value[k]->setVisible(shown);
            row.caption[k]->setVisible(shown);
        }
    }
}

void TfrmMeetMode::SetEventCount(int n)
{
    // Clamped before the comparison, so a count above kBoardRows on a full board changes nothing.
    // With 0 every row is hidden.
    n = std::clamp(n, 0, kBoardRows);
    if (n == m_eventCount)
        return;
    m_eventCount = n;
    // The open-scoring row size depends on the count too, so the whole
    // layout is worked out again.
    Panel1Resize();
}

void TfrmMeetMode::SetOpenScoring(bool on)
{
    if (on == m_openScoring)
        return;
    m_openScoring = on;
    Panel1Resize();
}

void TfrmMeetMode::SetDetailStyle(DetailStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // The layout sizes the detail columns for the new style while the labels still hold the old
    // texts; writeRow then replaces these and fits them to the new rectangles.
    Panel1Resize();
    for (int n = 1; n <= kBoardRows; ++n)
        writeRow(n);
}

// --- Texts ---------------------------------------------------------------

void TfrmMeetMode::SetTitle(const QString &text)
{
    lblTitle->setText(text);
    fitLabel(lblTitle);
}

void TfrmMeetMode::SetEventRowName(int i, const QString &text)
{
    if (i < 1 || i > kBoardRows)
        return;
    m_rows[i - 1].event->setText(text);
    fitLabel(m_rows[i - 1].event);
}

void TfrmMeetMode::ShowSessionGroup(const SessionGroupInfo &group)
{
    if (!group.title.isEmpty())
        SetTitle(group.title);
    SetEventCount(group.eventCount);
    // A list shorter than the count gives empty strings: with 3 events and 2 names, row 3 loses
    // its old name. Rows past the count keep theirs, hidden.
    for (int i = 1; i <= std::min(group.eventCount, kBoardRows); ++i)
        SetEventRowName(i, group.eventNames.value(i - 1));
}

void TfrmMeetMode::SetEventLine(int n, const BoardLine &line)
{
    if (n < 1 || n > kBoardRows)
        return;
    // Stored even for a hidden row, so the line is there when the event count grows.
    m_lines[n - 1] = line;
    writeRow(n);
}

BoardLine TfrmMeetMode::EventLine(int n) const
{
    return n >= 1 && n <= kBoardRows ? m_lines[n - 1] : BoardLine{};
}

// Expects n within 1 to kBoardRows; the callers see to that. The event name is left alone, as it
// comes from SetEventRowName.
void TfrmMeetMode::writeRow(int n)
{
    const BoardLine &line = m_lines[n - 1];
    const Row &row = m_rows[n - 1];
    row.number->setText(line.number);
    row.name->setText(line.name);
    const auto details = detailTexts(line, m_style);
    for (int k = 0; k < kBoardDetails; ++k) {
        row.caption[k]->setText(details[k].caption);
        row.value[k]->setText(details[k].value);
    }
    for (QLabel *l : {row.number, row.name})
        fitLabel(l);
    for (int k = 0; k < kBoardDetails; ++k) {
        fitLabel(row.caption[k]);
        fitLabel(row.value[k]);
    }
    writeScore(n);
}

void TfrmMeetMode::writeScore(int n)
{
    const BoardLine &line = m_lines[n - 1];
    QLabel *score = m_rows[n - 1].score;
    if (!m_colorMode) {
        // Removes the block left by colour mode, which would otherwise stay behind the text.
        score->setAutoFillBackground(false);
        score->setText(scoreLabelText(line.score));
        fitLabel(score);
        return;
    }
    // The label's whole rectangle becomes the block, so no text is left to fit. Leaving colour
    // mode writes the score again from m_lines.
    score->setText(QString());
    setFill(score, colorModeBlockColor(line.score, m_colorTables[n - 1], m_background));
}

void TfrmMeetMode::SetColorMode(bool on)
{
    if (on == m_colorMode)
        return;
    m_colorMode = on;
    for (int n = 1; n <= kBoardRows; ++n)
        writeScore(n);
}

void TfrmMeetMode::SetColorModeTable(int n, const ColorModeTable &table)
{
    if (n < 1 || n > kBoardRows)
        return;
    m_colorTables[n - 1] = table;
    // With colour mode off this writes the same text again, and the table takes effect once the
    // mode is turned on.
    writeScore(n);
}

void TfrmMeetMode::SetColorModeTables(const std::array<ColorModeTable, kBoardRows> &tables)
{
    for (int n = 1; n <= kBoardRows; ++n)
        SetColorModeTable(n, tables[n - 1]);
}

// --- Colours -------------------------------------------------------------

void TfrmMeetMode::SetBackgroundColor(BgrColor color)
{
    if (color == m_background)
        return;
    // Stored before the rows are written, because writeScore reads m_background.
    m_background = color;
    setFill(Panel1, color);
    // Blocks of blank rows and of scores below every range take the
    // background: with chroma key they must be keyed out with it.
    if (m_colorMode)
        for (int n = 1; n <= kBoardRows; ++n)
            writeScore(n);
}

void TfrmMeetMode::SetHeaderColor(BgrColor color)
{
    if (color == m_header)
        return;
    m_header = color;
    applyHeaderColor();
}

void TfrmMeetMode::SetBorderColor(BgrColor color)
{
    if (color == m_border)
        return;
    m_border = color;
    applyBorderColor();
}

void TfrmMeetMode::SetNameColor(BgrColor color)
{
    if (color == m_name)
        return;
    m_name = color;
    applyNameColor();
}

void TfrmMeetMode::SetScoreColor(BgrColor color)
{
    if (color == m_score)
        return;
    m_score = color;
    applyScoreColor();
}

void TfrmMeetMode::applyHeaderColor()
{
    for (QLabel *l : {lblSession, lblEvent, lblNum, lblName, lblScore})
        setTextColor(l, m_header);
    // Covers hidden rows too, so they have the right colour when a larger count shows them.
    for (const Row &row : m_rows) {
        setTextColor(row.event, m_header);
        for (QLabel *l : row.caption)
            setTextColor(l, m_header);
    }
}

void TfrmMeetMode::applyBorderColor()
{
    for (const Shape &s : kShapes)
        setFill(this->*s.member, m_border);
}

void TfrmMeetMode::applyNameColor()
{
    setTextColor(lblTitle, m_name);
    for (const Row &row : m_rows) {
        setTextColor(row.number, m_name);
        setTextColor(row.name, m_name);
    }
}

void TfrmMeetMode::applyScoreColor()
{
    for (const Row &row : m_rows) {
        // In colour mode the label has no text, but the colour is ready for when the mode is
        // turned off.
        setTextColor(row.score, m_score);
        for (QLabel *l : row.value)
            setTextColor(l, m_score);
    }
}

} // namespace sv::display
