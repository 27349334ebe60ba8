/*
 * Builds an unframed grid of teams against events, with a heading and a cell for each possible
 * event. All six columns exist from construction; the event count only feeds the layout, so
 * changing it creates or deletes no labels.
 */
#include "display/results/TeamResultsNCAA.h"

#include <QLabel>

#include <algorithm>

namespace sv::display {

TfrmTeamResultsNCAA::TfrmTeamResultsNCAA(QWidget *parent)
    : TRptChildForm(QStringLiteral("frmTeamResultsNCAA"), false, parent)
{
    addLabel(QStringLiteral("lblTotal"), QStringLiteral("Total"), Qt::AlignRight, Role::Header);
    for (int k = 1; k <= kGridEvents; ++k)
        addLabel(gridHeadingName(k), {}, Qt::AlignRight, Role::Header);
    for (int j = 1; j <= kResultsRows; ++j) {
        // Team labels take the header colour here; the name colour goes to the event cells
        // instead.
        addLabel(rowLabelName(QStringLiteral("lblTeam"), j), {}, Qt::AlignLeft, Role::Header);
        addLabel(rowLabelName(QStringLiteral("lblScore"), j), {}, Qt::AlignRight, Role::Score);
        for (int k = 1; k <= kGridEvents; ++k)
            addLabel(gridCellName(j, k), {}, Qt::AlignRight, Role::Name);
    }
    created();
}

ResultsPageLayout TfrmTeamResultsNCAA::computeLayout(QSize panel) const
{
    return layoutTeamGrid({panel, m_eventCount}, measurer());
}

void TfrmTeamResultsNCAA::SetEventCount(int count)
{
    // Out-of-range counts are clamped, not refused: 9 becomes 6 and -1 becomes 0.
    m_eventCount = std::clamp(count, 0, kGridEvents);
    LayOut();
}

void TfrmTeamResultsNCAA::SetEventHeading(int c, const QString &heading)
{
    if (c < 1 || c > kGridEvents)
        return;
    setLabelText(Label(gridHeadingName(c)), heading);
}

void TfrmTeamResultsNCAA::SetRow(int row, const QStringList &texts)
{
    if (row < 1 || row > kResultsRows)
        return;
    setLabelText(Label(rowLabelName(QStringLiteral("lblTeam"), row)), gridTeamText(textAt(texts, 0)));
    setLabelText(Label(rowLabelName(QStringLiteral("lblScore"), row)), textAt(texts, 1));
    // Event k sits at texts[1 + k], so event 1 reads index 2 and event 6 index 7. Cells beyond the
    // current event count are written too.
    for (int k = 1; k <= kGridEvents; ++k)
        setLabelText(Label(gridCellName(row, k)), gridCellText(textAt(texts, 1 + k)));
}

} // namespace sv::display
