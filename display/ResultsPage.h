#pragma once

// One results page as the display window drives it. Each display window
// creates the four pages (event results, team results, the team grid,
// rotations; display/results) inside its content panel and shows at most
// one of them; the results window fills them through TfrmDisplay's results
// operations.

#include "settings/SettingsStore.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace sv::display {

class ResultsPage
{
public:
    virtual ~ResultsPage() = default;

    // The page's widget (a child of the display's content panel).
    virtual QWidget *Widget() = 0;
    // Row i (1 ... 8). The texts by page: event results place, name, team,
    // score; team results place, team, score; the team grid team, total and
    // the six event totals; rotations name, team. Missing texts are empty,
    // so an empty list clears the row.
    virtual void SetRow(int row, const QStringList &texts) = 0;

    // Colours as the settings hold them; a colour equal to the page's
    // current one changes nothing (the page is drawn in its colours from
    // its creation on).
    virtual void SetBackgroundColor(BgrColor colour) = 0;
    virtual void SetHeaderColor(BgrColor colour) = 0;
    virtual void SetBorderColor(BgrColor colour) = 0;
    virtual void SetNameColor(BgrColor colour) = 0;
    virtual void SetScoreColor(BgrColor colour) = 0;

    // Only the pages that have them answer these.
    virtual void SetTitle(const QString &title) { Q_UNUSED(title); }
    virtual void SetEventName(const QString &name) { Q_UNUSED(name); }
    virtual void SetHideTeam(bool hide) { Q_UNUSED(hide); }
    virtual void SetDelegationMode(bool delegation) { Q_UNUSED(delegation); }
    virtual void SetEventCount(int count) { Q_UNUSED(count); }
    // Heading of event column c (1 ... 6) of the team grid.
    virtual void SetEventHeading(int c, const QString &heading)
    {
        Q_UNUSED(c);
        Q_UNUSED(heading);
    }
};

enum class ResultsPageKind { EventResults, TeamResults, TeamResultsNCAA, Rotations };

} // namespace sv::display
