/*
 * Builds a read-only edit, an arrow button and a popup list, and keeps what they show in step with
 * m_selection. The event filter turns mouse presses and keys into click() or selectAll() on the
 * selection. When the checks change, the selection calls back through OnSelectChange, which
 * redraws with refresh() and then emits selectChanged. Texts and checks flow one way, from the
 * selection to the widgets, so a mark set directly on a list item is lost at the next refresh().
 */
#include "app/ui/CheckedCombo.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv::ui {

TCVXcxCheckedCombo::TCVXcxCheckedCombo(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setFocusPolicy(Qt::NoFocus);
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusPolicy(Qt::StrongFocus);

    // A Qt::Popup window closes when the user clicks outside it. Being a child of the combo, it is
    // destroyed with it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(m_popup);
    column->setContentsMargins(2, 2, 2, 2);
    m_list = new QListWidget(m_popup);
    // The list draws the checks; the rules decide them, so the list's own
    // selection and check toggling stay off.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse events of an item view arrive at its viewport, keys at the view itself, so the filter
    // has to sit on both.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    m_selectAll = new QPushButton(QStringLiteral("Select All"), m_popup);
    column->addWidget(m_list);
    column->addWidget(m_selectAll);

    connect(m_button, &QToolButton::clicked, this, [this] { popupVisible() ? hidePopup() : showPopup(); });
    connect(m_selectAll, &QPushButton::clicked, this, [this] { m_selection.selectAll(); });
    // Changes made through selection() arrive here too. The widgets are refreshed before the
    // signal, so a slot that reads editText() gets the new text.
    m_selection.OnSelectChange = [this] {
        refresh();
        emit selectChanged();
    };
    refresh();
}

void TCVXcxCheckedCombo::ReloadItems(const QStringList &columns, const std::vector<QVariantList> &rows)
{
    m_selection.reload(columns, rows, m_dataField);
    // reload() calls back only when the checks differ. Three checked items replaced by three
    // others leave the checks equal, so without this call the old texts would stay on screen.
    refresh();
}

QString TCVXcxCheckedCombo::editText() const
{
    return m_edit->text();
}

void TCVXcxCheckedCombo::refresh()
{
    m_edit->setText(m_selection.editText());
    const QStringList &texts = m_selection.texts();
    // Items are recreated only when their number changes; otherwise they are updated in place,
    // which keeps the current row while the user clicks in the open list.
    if (m_list->count() != texts.size()) {
        m_list->clear();
        for (const QString &text : texts)
            m_list->addItem(new QListWidgetItem(text));
    }
    for (int i = 0; i < texts.size(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setText(texts[i]);
        // Without Qt::ItemIsUserCheckable the list draws the mark but cannot toggle it.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(m_selection.isChecked(i) ? Qt::Checked : Qt::Unchecked);
    }
}

void TCVXcxCheckedCombo::showPopup()
{
    if (!isEnabled())
        return;
    // At most ten rows are shown and the rest scroll. With 3 rows of 20 px and a frame of 1 px the
    // height is 3 * 20 + 2 * 1 + 2 = 64.
    const int rows = std::min(m_list->count(), 10);
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height());
    m_list->setFixedHeight(rows * rowHeight + 2 * m_list->frameWidth() + 2);
    // Runs after the list height is fixed, since the popup's size hint depends on it. The popup is
    // never narrower than the combo.
    m_popup->resize(std::max(width(), m_popup->sizeHint().width()), m_popup->sizeHint().height());
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_list->setFocus();
    // Space acts on the current row, so opening the list makes sure there is one.
    if (m_list->count() > 0 && !m_list->currentItem())
        m_list->setCurrentRow(0);
}

void TCVXcxCheckedCombo::hidePopup()
{
    m_popup->hide();
}

bool TCVXcxCheckedCombo::popupVisible() const
{
    return m_popup->isVisible();
}

bool TCVXcxCheckedCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::MouseButtonPress) {
        popupVisible() ? hidePopup() : showPopup();
        return true;
    }
    // The second press of a quick pair arrives as a double click; handling it as a press lets two
    // fast Ctrl+clicks toggle twice.
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                m_list->setCurrentRow(index.row());
                m_selection.click(index.row(), mouse->modifiers());
            }
        }
        // Presses with other buttons or on empty space are swallowed too, so the list never
        // applies its own mouse handling.
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            // With no current row this passes -1, which click() ignores. Modifiers count as with
            // the mouse: Ctrl+Space toggles.
            m_selection.click(m_list->currentRow(), key->modifiers());
            return true;
        }
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            hidePopup();
            setFocus();
            return true;
        }
        if (key->key() == Qt::Key_A && key->modifiers() & Qt::ControlModifier) {
            m_selection.selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCVXcxCheckedCombo::changeEvent(QEvent *event)
{
    // isEnabled() is also false when a parent was disabled, so the popup closes in that case as
    // well.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        hidePopup();
    QWidget::changeEvent(event);
}

} // namespace sv::ui
