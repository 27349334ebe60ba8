#pragma once

// TfrmTeamResults: places, teams and totals, eight rows a page.

#include "display/results/RptChildForm.h"

namespace sv::display {

class TfrmTeamResults final : public TRptChildForm
{
    Q_OBJECT

public:
    explicit TfrmTeamResults(QWidget *parent = nullptr);

    // The trimmed text followed by " Team Results" ("Team Results" alone
    // for an empty text), centred.
    void SetTitle(const QString &title) override;
    // place, team, score.
    void SetRow(int row, const QStringList &texts) override;

protected:
    ResultsPageLayout computeLayout(QSize panel) const override;
};

} // namespace sv::display
