#pragma once

// TScoreLayoutForm: one score layout as a widget, built from its layout
// table: one label per LabelSpec under the table's name, imgEventIcon as a
// picture label. It fills its parent; every resize places the labels again
// from their design rectangles (resizeLayout), and a panel fill's texts,
// visibility, alignment and positions are applied on top.

#include "display/core/PanelContent.h"
#include "display/core/ScoreLayouts.h"
#include "settings/SettingsStore.h"

#include <QHash>
#include <QWidget>

class QLabel;

namespace sv::display {

class TScoreLayoutForm : public QWidget
{
    Q_OBJECT

public:
    explicit TScoreLayoutForm(LayoutId id, QWidget *parent = nullptr);

    LayoutId Id() const { return m_table.id; }
    const LayoutTable &Table() const { return m_table; }
    QLabel *Label(const QString &name) const { return m_labels.value(name); }

    void SetBackgroundColor(BgrColor c);
    void SetNameColor(BgrColor c);
    void SetScoreColor(BgrColor c);
    void SetDetailColor(BgrColor c);
    void SetJudgeColor(BgrColor c);
    QColor RoleColor(ColorRole role) const { return m_colors.color(role); }

    // The fill was computed for the current size; its positions hold until
    // the next resize, which places everything from the design again.
    void ApplyFill(const PanelFill &fill);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabels();
    void recolor(const QStringList &names, const QColor &c);

    const LayoutTable &m_table;
    LayoutColors m_colors;
    QHash<QString, QLabel *> m_labels;
};

} // namespace sv::display
