/*
 * Turns a TaskDialog's fields into a modal dialog and returns the button or link that was chosen.
 * exec() copies the fields into a Shown record with normalized line breaks, then takes the answer
 * from the queued test answers, from the default in automatic mode, or from runDialog(), which
 * builds the widgets and waits. The record, with its answer, is then added to a history shared by
 * the whole process.
 */
#include "app/ui/TaskDialog.h"

#include "app/ui/MessageBox.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sv::ui {

namespace {

struct TestAnswers
{
    QList<TaskDialog::Button> next;
    bool autoAnswer = false;
    QList<TaskDialog::Shown> history;
};

TestAnswers &answers()
{
    static TestAnswers a;
    return a;
}

QStyle::StandardPixmap pixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    // Serves Information; runDialog() does not ask for a pixmap when the icon is NoIcon.
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text shows characters such as < and & as written, instead of letting QLabel detect
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Blocks until the dialog is closed. The dialog and the answer are locals that the click handlers
// capture by reference, which holds because exec() returns before they go out of scope.
TaskDialog::Button runDialog(QWidget *parent, const TaskDialog::Shown &d, QMessageBox::StandardButtons buttons,
                             TaskDialog::Button defaultButton)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(d.title);
    dialog.setMinimumWidth(460);
    auto *outer = new QVBoxLayout(&dialog);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    if (d.icon != QMessageBox::NoIcon) {
        auto *icon = new QLabel(&dialog);
        const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
        icon->setPixmap(dialog.style()->standardIcon(pixmapOf(d.icon), nullptr, &dialog).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    auto *texts = new QVBoxLayout;
    top->addLayout(texts, 1);
    QLabel *main = wrappedLabel(d.mainInstruction, &dialog);
    QFont big = main->font();
    // A 10 point font becomes 12.5 points.
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);
    main->setFont(big);
    texts->addWidget(main);
    if (!d.content.isEmpty())
        texts->addWidget(wrappedLabel(d.content, &dialog));
    if (!d.expandedText.isEmpty()) {
        auto *toggle = new QPushButton(d.expandLabel, &dialog);
        toggle->setFlat(true);
        // Keeps Enter for the default button even when the toggle has the focus; the command links
        // below are set the same way.
        toggle->setAutoDefault(false);
        QLabel *more = wrappedLabel(d.expandedText, &dialog);
        more->hide();
        QObject::connect(toggle, &QPushButton::clicked, &dialog, [&d, toggle, more, &dialog] {
            more->setVisible(!more->isVisible());
            // Read after the switch above, so the label names what the next click will do.
            // adjustSize() then fits the window to the shown or hidden text.
            toggle->setText(more->isVisible() ? d.collapseLabel : d.expandLabel);
            dialog.adjustSize();
        });
        outer->addWidget(toggle, 0, Qt::AlignLeft);
        outer->addWidget(more);
    }
    // NoButton is 0 and means that nothing was chosen yet. Link answers therefore start at 1: link
    // 0 gives 1 and link 2 gives 3, well below the standard buttons, which begin at 1024.
    TaskDialog::Button answer = QMessageBox::NoButton;
    for (int i = 0; i < d.commandLinks.size(); ++i) {
        auto *link = new QCommandLinkButton(d.commandLinks.at(i), &dialog);
        link->setAutoDefault(false);
        QObject::connect(link, &QCommandLinkButton::clicked, &dialog, [&answer, &dialog, i] {
            // The index is captured by value, since the loop variable has moved on by the time of
            // the click. The answer is set before accept() ends the dialog.
            answer = TaskDialog::commandLink(i);
            dialog.accept();
        });
        texts->addWidget(link);
    }
    // Both Qt classes use the same numbers for their standard buttons, so the sets and single
    // buttons convert through int.
    auto *box = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(buttons)), &dialog);
    outer->addWidget(box);
    // Null when the default is not among the offered buttons; no default is set explicitly then.
    if (QPushButton *b = box->button(QDialogButtonBox::StandardButton(int(defaultButton))))
        b->setDefault(true);
    // Every button accepts the dialog, even No or Cancel: callers get the answer, and the dialog's
    // own result code is not used.
    QObject::connect(box, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton *b) {
        answer = TaskDialog::Button(int(box->standardButton(b)));
        dialog.accept();
    });
    // Esc also leaves the answer at NoButton. Without a No button the result is Cancel, even if no
    // Cancel button was offered.
    dialog.exec();
    // Closed from the title bar: the same as the last choice, No.
    if (answer == QMessageBox::NoButton)
        answer = buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
    return answer;
}

} // namespace

TaskDialog::Button TaskDialog::exec(QWidget *parent) const
{
    // Filled by position, so the order must match the fields of Shown; a field added there needs
    // its place here.
    Shown shown{title,
                icon,
                MessageBox::lineBreaks(mainInstruction),
                MessageBox::lineBreaks(content),
                MessageBox::lineBreaks(expandedText),
                expandLabel,
                collapseLabel,
                QMessageBox::NoButton,
                commandLinks};
    TestAnswers &a = answers();
    // Each dialog takes one answer from the front. Once the queue is empty, automatic mode
    // decides, and without it a real dialog opens and waits.
    if (!a.next.isEmpty())
        shown.answer = a.next.takeFirst();
    else if (a.autoAnswer)
        shown.answer = defaultButton;
    else
        shown.answer = runDialog(parent, shown, buttons, defaultButton);
    a.history.append(shown);
    return shown.answer;
}

// Replaces answers still queued instead of adding to them. A parameter called answers would hide
// the function of that name.
void TaskDialog::setNextAnswers(const QList<Button> &list)
{
    answers().next = list;
}

void TaskDialog::setAutoAnswer(bool on)
{
    answers().autoAnswer = on;
}

const QList<TaskDialog::Shown> &TaskDialog::history()
{
    return answers().history;
}

// Also drops queued answers, so leftovers do not reach a later dialog. Automatic mode is left as
// it is.
void TaskDialog::clearHistory()
{
    answers().history.clear();
    answers().next.clear();
}

} // namespace sv::ui
