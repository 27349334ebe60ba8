#pragma once

// TRptChildForm: what the four results pages share. A borderless form that
// fills its parent (the display's content panel), hidden until the display
// shows it, with Panel1 (the background colour) carrying the labels and,
// except on the grid, the six shapes of the frame. Each page describes its
// labels once (name, design text, alignment, colour role); the layout is a
// pure function of Panel1's size and the page's flags (ResultsPagesLayout),
// applied here by name, worked out again whenever the size changes.
//
// Colours: the page starts black with white texts and shapes, and every
// label and shape is drawn in its role's colour from the moment it is made,
// so a setter that finds its colour unchanged has nothing left to do.

#include "display/ResultsPage.h"
#include "display/results/ResultsPagesLayout.h"
#include "settings/SettingsTable.h"

#include <QHash>
#include <QWidget>

#include <vector>

class QLabel;

namespace sv::display {

class TRptChildForm : public QWidget, public ResultsPage
{
    Q_OBJECT

public:
    enum class Role { Header, Name, Score };

    QWidget *Widget() override { return this; }

    void SetBackgroundColor(BgrColor colour) override;
    void SetHeaderColor(BgrColor colour) override;
    void SetBorderColor(BgrColor colour) override;
    void SetNameColor(BgrColor colour) override;
    void SetScoreColor(BgrColor colour) override;
    BgrColor BackgroundColor() const { return m_background; }
    BgrColor HeaderColor() const { return m_header; }
    BgrColor BorderColor() const { return m_border; }
    BgrColor NameColor() const { return m_name; }
    BgrColor ScoreColor() const { return m_score; }

    // The whole layout from Panel1's size; runs by itself on every resize.
    void LayOut();
    const ResultsPageLayout &Layout() const { return m_layout; }

    // Controls by name (null for a name the page does not have).
    QLabel *Label(const QString &name) const;
    QWidget *Shape(const QString &name) const;
    // The labels that take a colour role.
    const std::vector<QLabel *> &RoleLabels(Role role) const;

    QWidget *const Panel1;

protected:
    TRptChildForm(const QString &objectName, bool framed, QWidget *parent);

    // The page's layout for a panel of this size.
    virtual ResultsPageLayout computeLayout(QSize panel) const = 0;

    QLabel *addLabel(const QString &name, const QString &text, Qt::Alignment alignment, Role role);
    // The end of a page's constructor: the first layout.
    void created();
    // A text written into a label, its font stepped down when it would be cut.
    void setLabelText(QLabel *label, const QString &text);
    // Clamped row texts: texts[i], or empty.
    static QString textAt(const QStringList &texts, int i) { return texts.value(i); }

    const BoardFontMeasurer &measurer() const { return m_measurer; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    // A hidden page resized with the display gets its resize when it is
    // shown: laid out then.
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitLabel(QLabel *label);
    void applyRole(Role role);
    void applyBorder();

    QHash<QString, QWidget *> m_controls;
    QHash<QString, int> m_layoutPx;
    std::vector<QWidget *> m_shapes;
    std::vector<QLabel *> m_roles[3];
    ResultsPageLayout m_layout;
    BoardFontMeasurer m_measurer;
    bool m_layingOut = false;

    BgrColor m_background = sv::bgr::Black;
    BgrColor m_header = sv::bgr::White;
    BgrColor m_border = sv::bgr::White;
    BgrColor m_name = sv::bgr::White;
    BgrColor m_score = sv::bgr::White;
};

} // namespace sv::display
