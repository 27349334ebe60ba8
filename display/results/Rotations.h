#pragma once

// TfrmRotations: the squads of a rotation, or a start list: names and
// teams (or delegations), eight rows a page.

#include "display/results/RptChildForm.h"

namespace sv::display {

class TfrmRotations final : public TRptChildForm
{
    Q_OBJECT

public:
    explicit TfrmRotations(QWidget *parent = nullptr);

    // lblTitle, as it is given.
    void SetTitle(const QString &title) override;
    // Start-list mode: "Start List:" and "Delegation" instead of
    // "Rotations:" and "Team".
    void SetDelegationMode(bool startList) override;
    bool StartListMode() const { return m_startList; }
    // name, team.
    void SetRow(int row, const QStringList &texts) override;

protected:
    ResultsPageLayout computeLayout(QSize panel) const override;

private:
    bool m_startList = false;
};

} // namespace sv::display
