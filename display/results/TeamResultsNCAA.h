#pragma once

// TfrmTeamResultsNCAA: the team grid. Team (its first four characters),
// total and one column per event of the event group, eight rows a page; no
// title and no frame.

#include "display/results/RptChildForm.h"

namespace sv::display {

class TfrmTeamResultsNCAA final : public TRptChildForm
{
    Q_OBJECT

public:
    explicit TfrmTeamResultsNCAA(QWidget *parent = nullptr);

    // Columns 1 ... n show (n held within 0 ... 6); laid out again.
    void SetEventCount(int count) override;
    int EventCount() const { return m_eventCount; }
    // lblEv<c>: the event's short name.
    void SetEventHeading(int c, const QString &heading) override;
    // team, total, e1 ... e6. An event total that is empty or 0 leaves its
    // cell blank.
    void SetRow(int row, const QStringList &texts) override;

protected:
    ResultsPageLayout computeLayout(QSize panel) const override;

private:
    int m_eventCount = kGridEvents;
};

} // namespace sv::display
