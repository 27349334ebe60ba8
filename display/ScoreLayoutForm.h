#pragma once

// TScoreLayoutForm: one score layout as a widget, built from its layout
// table: one label per LabelSpec under the table's name, imgEventIcon as a
// picture label. It fills its parent; every resize places the labels again
// from their design rectangles (resizeLayout) inside ContentRect(), and a
// panel fill's texts, visibility, alignment and positions are applied on
// top. Last, a text its label or the content would cut gets the largest
// font that fits, and of two texts drawn over each other one steps down.

#include "display/core/PanelContent.h"
#include "display/core/ScoreLayouts.h"
#include "display/core/TextFit.h"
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

    // Where the layout is drawn: the whole form on the screens it is drawn
    // for, a centred part of it on others (layoutArea); the form's colour
    // fills the rest.
    QRect ContentRect() const;

    // The fill was computed for ContentRect()'s size, its positions taken
    // from the content's corner; they hold until the next resize, which
    // places everything from the design again.
    void ApplyFill(const PanelFill &fill);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabels();
    void fitTexts();
    QRect textRoom(const LabelSpec &spec, const QLabel *label) const;
    ShownText shownText(const LabelSpec &spec, const QLabel *label, int px) const;
    static void setTextSize(const LabelSpec &spec, QLabel *label, int px);
    void recolor(const QStringList &names, const QColor &c);

    const LayoutTable &m_table;
    LayoutColors m_colors;
    QHash<QString, QLabel *> m_labels;
    QSize m_placedSize; // the size the labels were last placed for
};

} // namespace sv::display
