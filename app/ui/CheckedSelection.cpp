/*
 * Keeps one check per data row and derives from the checks the state, the edit text and the value
 * list. click(), selectAll(), setCheckedTexts() and a reload() with new texts all end in
 * setChecks(), which enforces the rule that something is checked and calls OnSelectChange if the
 * checks changed. Item i, m_texts[i], m_checked[i] and m_rows[i] belong together, so these must
 * keep the same length and order.
 */
#include "app/ui/CheckedSelection.h"

#include <algorithm>

namespace sv::ui {

QString sqlLiteral(const QString &text)
{
    QString doubled = text;
    // Doubling comes before wrapping, or the outer quotes would be doubled as well: it's becomes
    // 'it''s'.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Ignores case and returns the first match, or -1 when no column has the name.
int CheckedSelection::column(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CheckedSelection::reload(const QStringList &columns, const std::vector<QVariantList> &rows,
                              const QString &displayField)
{
    m_columns = columns;
    // Rows are replaced even when the texts are equal, so InList() reads the new values of the
    // other columns under the old checks.
    m_rows = rows;
    m_displayColumn = column(displayField);
    QStringList texts;
    texts.reserve(int(rows.size()));
    // A missing column or a short row gives an empty text instead of being skipped, which keeps
    // item numbers equal to row numbers.
    for (const QVariantList &row : rows)
        texts << (m_displayColumn >= 0 && m_displayColumn < row.size() ? row[m_displayColumn].toString() : QString());
    const bool changed = texts != m_texts;
    m_texts = texts;
    if (changed) {
        m_anchor = 0;
        setChecks(std::vector<bool>(size_t(m_texts.size()), true));
    }
}

// Drops the items but leaves ForceAll as it is. OnSelectChange runs if there were items before.
void CheckedSelection::clear()
{
    reload({}, {}, QString());
}

bool CheckedSelection::isChecked(int index) const
{
    return index >= 0 && index < count() && m_checked[size_t(index)];
}

QList<int> CheckedSelection::checkedIndexes() const
{
    QList<int> out;
    for (int i = 0; i < count(); ++i)
        if (m_checked[size_t(i)])
            out << i;
    return out;
}

QStringList CheckedSelection::checkedTexts() const
{
    QStringList out;
    for (int i : checkedIndexes())
        out << m_texts[i];
    return out;
}

// The checks are not touched, so switching ForceAll off brings back the state they give.
// checkedIndexes() and InList() do not look at it.
void CheckedSelection::setForceAll(bool on)
{
    if (m_forceAll == on)
        return;
    m_forceAll = on;
    if (OnSelectChange)
        OnSelectChange();
}

SelectionState CheckedSelection::selectionState() const
{
    if (m_forceAll)
        return SelectionState::All;
    const auto checked = std::count(m_checked.begin(), m_checked.end(), true);
    // Tested before the comparison with the size, so an empty list is None and not All. A single
    // checked item in a list of one is All, not One; of three items, 1, 2 or 3 checked give One,
    // Multiple or All.
    if (checked == 0)
        return SelectionState::None;
    if (checked == qsizetype(m_checked.size()))
        return SelectionState::All;
    return checked == 1 ? SelectionState::One : SelectionState::Multiple;
}

QString CheckedSelection::editText() const
{
    switch (selectionState()) {
    case SelectionState::None:
        return QStringLiteral("None");
    case SelectionState::One:
        return m_texts[checkedIndexes().first()];
    case SelectionState::Multiple:
        return QStringLiteral("Multiple");
    case SelectionState::All:
        break;
    }
    return QStringLiteral("All");
}

void CheckedSelection::click(int index, Qt::KeyboardModifiers modifiers)
{
    if (index < 0 || index >= count())
        return;
    std::vector<bool> checks = m_checked;
    // Shift is tested first, so Ctrl+Shift acts as Shift. With the anchor at 1, Shift+click on 4
    // checks 1 to 4 and clears the rest; a further one on 0 checks 0 and 1.
    if (modifiers & Qt::ShiftModifier) {
        const int from = std::min(m_anchor, index), to = std::max(m_anchor, index);
        for (int i = 0; i < count(); ++i)
            checks[size_t(i)] = i >= from && i <= to;
        // The anchor stays, so a second Shift+click re-spans from it.
    } else if (modifiers & Qt::ControlModifier) {
        checks[size_t(index)] = !checks[size_t(index)];
        m_anchor = index;
    } else {
        std::fill(checks.begin(), checks.end(), false);
        checks[size_t(index)] = true;
        m_anchor = index;
    }
    setChecks(std::move(checks));
}

void CheckedSelection::selectAll()
{
    setChecks(std::vector<bool>(size_t(count()), true));
}

// Items that share a text are checked together, and the comparison is case-sensitive. The anchor
// for Shift stays where it was.
void CheckedSelection::setCheckedTexts(const QStringList &texts)
{
    std::vector<bool> checks(size_t(count()), false);
    for (int i = 0; i < count(); ++i)
        checks[size_t(i)] = texts.contains(m_texts[i]);
    setChecks(std::move(checks));
}

void CheckedSelection::setChecks(std::vector<bool> checks)
{
    // Nothing checked is not allowed: the first item comes back.
    if (!checks.empty() && std::none_of(checks.begin(), checks.end(), [](bool b) { return b; }))
        checks[0] = true;
    // Compared after the first item was put back: with just the first of three checked, Ctrl+click
    // on it ends in the same checks and no callback. The new checks are stored before the call
    // because the callback reads them.
    const bool changed = checks != m_checked;
    m_checked = std::move(checks);
    if (changed && OnSelectChange)
        OnSelectChange();
}

QString CheckedSelection::InList(const QString &columnName, bool quoted) const
{
    const int c = column(columnName);
    QStringList parts;
    for (int i : checkedIndexes()) {
        // Item i is row i: two rows with one text (two gyms of one short
        // name) each give their own value.
        const QVariantList &row = m_rows[size_t(i)];
        // An unknown column or a short row gives an empty value, so the list still has one part
        // per checked item.
        const QString value = c >= 0 && c < row.size() ? row[c].toString() : QString();
        parts << (quoted ? sqlLiteral(value) : value);
    }
    return parts.join(QLatin1Char(','));
}

} // namespace sv::ui
