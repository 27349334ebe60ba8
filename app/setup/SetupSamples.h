#pragma once

// The "Sample:" previews of the two colour tabs, drawn in the colours the
// pickers show so the operator sees the choice before closing.

#include "settings/SetupRules.h"

#include <QWidget>

namespace sv::setup {

class TColorSample : public QWidget
{
    Q_OBJECT

public:
    enum class Kind {
        ResultsMeet, // Background1, Border, Header, Name1, Score1
        ScorePanel   // Background2, Name2, Score2, DiffExec, Judge
    };

    explicit TColorSample(Kind kind, QWidget *parent = nullptr);

    void setColors(const ColorPreset &colors);
    const ColorPreset &colors() const { return m_colors; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintResults(class QPainter &p);
    void paintScorePanel(class QPainter &p);

    Kind m_kind;
    ColorPreset m_colors{};
};

} // namespace sv::setup
