/*
 * Builds the framed team results page and writes its title and rows. Labels are created once under
 * fixed names, then the base form positions them and shrinks a font where text would be cut.
 */
#include "display/results/TeamResults.h"

#include <QLabel>

namespace sv::display {

TfrmTeamResults::TfrmTeamResults(QWidget *parent)
    : TRptChildForm(QStringLiteral("frmTeamResults"), true, parent)
{
    addLabel(QStringLiteral("lblTitle"), QString::fromLatin1(kTeamTitleDefault), Qt::AlignHCenter, Role::Header);
    addLabel(QStringLiteral("lblPlace"), QStringLiteral("PL"), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblTeam"), QStringLiteral("Team"), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblScore"), QStringLiteral("Score"), Qt::AlignRight, Role::Header);
    for (int i = 1; i <= kResultsRows; ++i) {
        addLabel(rowLabelName(QStringLiteral("lblPlace"), i), {}, Qt::AlignLeft, Role::Name);
        addLabel(rowLabelName(QStringLiteral("lblTeam"), i), {}, Qt::AlignLeft, Role::Name);
        addLabel(rowLabelName(QStringLiteral("lblScore"), i), {}, Qt::AlignRight, Role::Score);
    }
    // By now the object is already a TfrmTeamResults, so the virtual computeLayout() call made
    // from here reaches the override below.
    created();
}

ResultsPageLayout TfrmTeamResults::computeLayout(QSize panel) const
{
    return layoutTeamResults({panel}, measurer());
}

void TfrmTeamResults::SetTitle(const QString &title)
{
    setLabelText(Label(QStringLiteral("lblTitle")), teamTitleText(title));
}

void TfrmTeamResults::SetRow(int row, const QStringList &texts)
{
    // Rows outside 1 to 8 are dropped, since they have no labels to write to.
    if (row < 1 || row > kResultsRows)
        return;
    // A list shorter than three gives empty texts, so a reused row keeps nothing from its previous
    // team.
    setLabelText(Label(rowLabelName(QStringLiteral("lblPlace"), row)), textAt(texts, 0));
    setLabelText(Label(rowLabelName(QStringLiteral("lblTeam"), row)), textAt(texts, 1));
    setLabelText(Label(rowLabelName(QStringLiteral("lblScore"), row)), textAt(texts, 2));
}

} // namespace sv::display
