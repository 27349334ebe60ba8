#pragma once

// A small task dialog: a title, an icon, a main instruction in large type,
// a content text, an optional collapsed part with its own show/hide toggle,
// Yes/No (or other common) buttons and optional command links. Like MessageBox, tests answer it without a modal loop:
//
//   TaskDialog d;
//   d.title = "Tallyra Server Connection";
//   d.icon = QMessageBox::Critical;
//   d.mainInstruction = "...";
//   d.content = "Would you like to select a different server?";
//   if (d.exec(this) == QMessageBox::Yes) ...
//   // in a test:
//   TaskDialog::setNextAnswers({QMessageBox::Yes, QMessageBox::No});
//   QCOMPARE(TaskDialog::history().last().title, "Database Version Mismatch");
//
// A carriage return in a text is a line break.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace sv::ui {

class TaskDialog
{
public:
    using Button = QMessageBox::StandardButton;

    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString mainInstruction;
    QString content;
    // Shown only after the operator asks for it; none when empty.
    QString expandedText;
    QString expandLabel = QStringLiteral("Show details");
    QString collapseLabel = QStringLiteral("Hide details");
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    Button defaultButton = QMessageBox::Yes;
    // Command-link buttons, shown above the common buttons; choosing link i
    // answers commandLink(i).
    QStringList commandLinks;
    static Button commandLink(int index) { return Button(1 + index); }

    // What the operator saw and answered.
    struct Shown
    {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString mainInstruction;
        QString content;
        QString expandedText;
        QString expandLabel;
        QString collapseLabel;
        Button answer = QMessageBox::NoButton;
        QStringList commandLinks;
    };

    Button exec(QWidget *parent) const;

    // Tests: the next dialogs are answered in this order and never shown.
    static void setNextAnswers(const QList<Button> &answers);
    // Tests: while on, a dialog without a queued answer gets its default.
    static void setAutoAnswer(bool on);
    static const QList<Shown> &history();
    static void clearHistory();
};

} // namespace sv::ui
