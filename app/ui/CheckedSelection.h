#pragma once

// What a checked drop-down list selects, without the widget: one item per
// row of its data, in row order, each checked or not. The widget
// (TCVXcxCheckedCombo) turns mouse and keys into these calls, so the rules
// are tested without clicking pixels.
//
//   CheckedSelection s;
//   s.reload({"Session", "Desc"}, rows, "Session"); // new texts: all checked
//   s.click(2, Qt::ControlModifier);               // toggle the third
//   s.InList("Session", true);                     // "'1','4'" (quotes doubled inside)
//
// Nothing checked is never left standing: unchecking the last item checks
// the first one again.

#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace sv::ui {

enum class SelectionState { None, One, Multiple, All };

class CheckedSelection
{
public:
    // Rebuilds the items from the rows (texts of column displayField). When
    // the list of texts differs from the previous one every item is checked;
    // otherwise the checks stay as they were.
    void reload(const QStringList &columns, const std::vector<QVariantList> &rows, const QString &displayField);
    void clear();

    int count() const { return int(m_texts.size()); }
    const QStringList &texts() const { return m_texts; }
    bool isChecked(int index) const;
    QList<int> checkedIndexes() const;
    QStringList checkedTexts() const;

    // ForceAll: reads "All" and reports All whatever is checked.
    void setForceAll(bool on);
    bool forceAll() const { return m_forceAll; }

    SelectionState selectionState() const;
    // "None", the one item's text, "Multiple" or "All".
    QString editText() const;

    // A plain click checks only the clicked item; Ctrl toggles it; Shift
    // checks the range from the last clicked item (and only that range).
    void click(int index, Qt::KeyboardModifiers modifiers);
    void selectAll();
    // Sets the checks directly (restoring a stored choice); unknown texts
    // are ignored, and an empty result checks the first item.
    void setCheckedTexts(const QStringList &texts);

    // The checked items' values of `column`, in item order, each from the
    // item's own row, joined with ",". Quoted:
    // each value as an SQL literal ('Sat AM''2'), so a list built here can
    // never change the statement it is put into.
    QString InList(const QString &column, bool quoted) const;

    // Called after every change of the checks or of ForceAll.
    std::function<void()> OnSelectChange;

private:
    void setChecks(std::vector<bool> checks);
    int column(const QString &name) const;

    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    QStringList m_texts;
    std::vector<bool> m_checked;
    int m_displayColumn = -1;
    int m_anchor = 0;
    bool m_forceAll = false;
};

// A text as an SQL literal: in single quotes, embedded quotes doubled.
QString sqlLiteral(const QString &text);

} // namespace sv::ui
