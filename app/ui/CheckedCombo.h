#pragma once

// A drop-down list of checked items bound to rows of data: the edit reads
// "None", the one checked item, "Multiple" or "All"; the drop-down lists
// every item with a check mark and a "Select All" button. The rules live in
// CheckedSelection; this widget only turns mouse and keys into its calls.

#include "app/ui/CheckedSelection.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QFrame;

namespace sv::ui {

class TCVXcxCheckedCombo : public QWidget
{
    Q_OBJECT

public:
    explicit TCVXcxCheckedCombo(QWidget *parent = nullptr);

    // The column whose texts are the items.
    void setDataField(const QString &field) { m_dataField = field; }
    QString DataField() const { return m_dataField; }
    // The bound data changed: the items are rebuilt from every row.
    void ReloadItems(const QStringList &columns, const std::vector<QVariantList> &rows);

    CheckedSelection &selection() { return m_selection; }
    const CheckedSelection &selection() const { return m_selection; }
    SelectionState selectionState() const { return m_selection.selectionState(); }
    QString editText() const;
    void setForceAll(bool on) { m_selection.setForceAll(on); }
    QString InList(const QString &column, bool quoted) const { return m_selection.InList(column, quoted); }

    void showPopup();
    void hidePopup();
    bool popupVisible() const;
    // The popup's parts, for tests that click them.
    QListWidget *listWidget() const { return m_list; }
    QPushButton *selectAllButton() const { return m_selectAll; }

signals:
    // After every change of the checks (the OnSelectChange of the rules).
    void selectChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    CheckedSelection m_selection;
    QString m_dataField;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QFrame *m_popup = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_selectAll = nullptr;
};

} // namespace sv::ui
