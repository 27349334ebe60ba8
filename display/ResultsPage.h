#pragma once

// One results page as the display window drives it. The four pages (event
// results, team results, the team grid, rotations) implement it once they
// are part of the program and are handed to each display window with
// TfrmDisplay::SetResultsPage; until then a display has no pages and the
// results operations do nothing.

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
    virtual QWidget *Widget() const = 0;
    virtual void SetTitle(const QString &title) = 0;
    virtual void SetRow(int row, const QStringList &texts) = 0;
    virtual void SetBackgroundColor(BgrColor colour) = 0;
    // Only the pages that have them answer these.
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
