/*
 * Builds the labels of an event results page and holds the titles and modes that decide where they
 * go. The constructor creates the labels under the same names that layoutEventResults gives its
 * items, so a name changed here must change there too. The title and mode setters store their
 * value before calling LayOut(), because computeLayout reads the stored members.
 */
#include "display/results/EventResults.h"

#include <QLabel>

namespace sv::display {

TfrmEventResults::TfrmEventResults(QWidget *parent)
    : TRptChildForm(QStringLiteral("frmEventResults"), true, parent)
{
    addLabel(QStringLiteral("lblTitle1"), QString::fromLatin1(kEventTitleDefault), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblTitle2"), {}, Qt::AlignRight, Role::Score);
    addLabel(QStringLiteral("lblPlace"), QStringLiteral("PL"), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblTeam"), QStringLiteral("Team"), Qt::AlignLeft, Role::Header);
    addLabel(QStringLiteral("lblScore"), QStringLiteral("Score"), Qt::AlignRight, Role::Header);
    // Rows count from 1: "lblPlace1" is the first row's place, while plain "lblPlace" is the
    // heading.
    for (int i = 1; i <= kResultsRows; ++i) {
        addLabel(rowLabelName(QStringLiteral("lblPlace"), i), {}, Qt::AlignLeft, Role::Name);
        addLabel(rowLabelName(QStringLiteral("lblName"), i), {}, Qt::AlignLeft, Role::Name);
        addLabel(rowLabelName(QStringLiteral("lblTeam"), i), {}, Qt::AlignLeft, Role::Name);
        addLabel(rowLabelName(QStringLiteral("lblScore"), i), {}, Qt::AlignRight, Role::Score);
    }
    created();
}

ResultsPageLayout TfrmEventResults::computeLayout(QSize panel) const
{
    // The titles go in untrimmed; layoutEventResults applies the same trimming and default text
    // before measuring, so widths match what the labels show.
    return layoutEventResults({panel, m_hideTeam, m_delegation, m_title, m_eventName}, measurer());
}

void TfrmEventResults::SetTitle(const QString &title)
{
    m_title = title;
    Label(QStringLiteral("lblTitle1"))->setText(eventTitleText(title));
    LayOut(); // each title is as wide as its text
}

void TfrmEventResults::SetEventName(const QString &name)
{
    m_eventName = name;
    Label(QStringLiteral("lblTitle2"))->setText(name.trimmed());
    LayOut();
}

void TfrmEventResults::SetHideTeam(bool hide)
{
    if (hide == m_hideTeam)
        return;
    // At an unchanged font size, 500 pixels of room give the names 500 instead of 300.
    m_hideTeam = hide;
    LayOut();
}

void TfrmEventResults::SetDelegationMode(bool delegation)
{
    if (delegation == m_delegation)
        return;
    m_delegation = delegation;
    LayOut();
}

void TfrmEventResults::SetRow(int row, const QStringList &texts)
{
    if (row < 1 || row > kResultsRows)
        return;
    // No new layout is needed, since column widths come from fixed samples such as "999.999", not
    // from row texts.
    setLabelText(Label(rowLabelName(QStringLiteral("lblPlace"), row)), textAt(texts, 0));
    setLabelText(Label(rowLabelName(QStringLiteral("lblName"), row)), textAt(texts, 1));
    setLabelText(Label(rowLabelName(QStringLiteral("lblTeam"), row)), textAt(texts, 2));
    setLabelText(Label(rowLabelName(QStringLiteral("lblScore"), row)), textAt(texts, 3));
}

} // namespace sv::display
