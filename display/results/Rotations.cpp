/*
 * Builds the rotations page from named labels and fills them by row. The constructor registers
 * every label with the base form, whose layout pass later finds them by those same names.
 */
#include "display/results/Rotations.h"

#include <QLabel>

namespace sv::display {

TfrmRotations::TfrmRotations(QWidget *parent)
    : TRptChildForm(QStringLiteral("frmRotations"), true, parent)
{
    addLabel(QStringLiteral("lblSession"), QStringLiteral("Rotations:"), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblTitle"), {}, Qt::AlignLeft, Role::Name);
    addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblTeam"), QStringLiteral("Team"), Qt::AlignLeft, Role::Header);
    for (int i = 1; i <= kResultsRows; ++i) {
        addLabel(rowLabelName(QStringLiteral("lblName"), i), {}, Qt::AlignLeft, Role::Name);
        addLabel(rowLabelName(QStringLiteral("lblTeam"), i), {}, Qt::AlignLeft, Role::Name);
    }
    // Must come last: it runs the first layout, which looks up each control by name.
    created();
}

ResultsPageLayout TfrmRotations::computeLayout(QSize panel) const
{
    return layoutRotations({panel, m_startList}, measurer());
}

void TfrmRotations::SetTitle(const QString &title)
{
    setLabelText(Label(QStringLiteral("lblTitle")), title);
}

void TfrmRotations::SetDelegationMode(bool startList)
{
    if (startList == m_startList)
        return;
    // Set before LayOut(), because computeLayout() reads the flag and the pass rewrites both
    // captions from its result.
    m_startList = startList;
    LayOut();
}

void TfrmRotations::SetRow(int row, const QStringList &texts)
{
    // Rows count from 1; for row 9 Label() would return null, which setLabelText() dereferences.
    if (row < 1 || row > kResultsRows)
        return;
    setLabelText(Label(rowLabelName(QStringLiteral("lblName"), row)), textAt(texts, 0));
    setLabelText(Label(rowLabelName(QStringLiteral("lblTeam"), row)), textAt(texts, 1));
}

} // namespace sv::display
