#pragma once

// TfrmEventResults: places, names, team (or delegation) and scores of one
// event or the all-around, eight rows a page.

#include "display/results/RptChildForm.h"

namespace sv::display {

class TfrmEventResults final : public TRptChildForm
{
    Q_OBJECT

public:
    explicit TfrmEventResults(QWidget *parent = nullptr);

    // lblTitle1: the trimmed text, "Event Results for:" when it is empty.
    void SetTitle(const QString &title) override;
    // lblTitle2: the trimmed text, ending 15 pixels from the right edge.
    void SetEventName(const QString &name) override;
    // The name column takes the team column's room.
    void SetHideTeam(bool hide) override;
    // "Delegation" over the team column, no "PL" (the places stay).
    void SetDelegationMode(bool delegation) override;
    // place, name, team, score.
    void SetRow(int row, const QStringList &texts) override;

    bool HideTeam() const { return m_hideTeam; }
    bool DelegationMode() const { return m_delegation; }

protected:
    ResultsPageLayout computeLayout(QSize panel) const override;

private:
    QString m_title;
    QString m_eventName;
    bool m_hideTeam = false;
    bool m_delegation = false;
};

} // namespace sv::display
