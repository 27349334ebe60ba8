#pragma once

// Every message box of the program goes through here, so GUI tests can answer
// a box without a modal loop and check what it said.
//
//   MessageBox::critical(this, "Application Error", error.message());
//   // in a test:
//   MessageBox::setNextAnswer(QMessageBox::Ok);   // next box: not shown, answered
//   MessageBox::setAutoAnswer(true);              // every box: its default, not shown
//   QCOMPARE(MessageBox::history().last().caption, "Data Validation Error");
//
// A carriage return in a text is a line break, as the program's texts write it.
// Every box is also written to standard error, for whoever watches the console.

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

namespace sv::ui {

class MessageBox
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    // One box as it was put to the operator (or to the test).
    struct Shown
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption;
        QString text;
        Button answer = QMessageBox::NoButton;
    };

    static Button critical(QWidget *parent, const QString &caption, const QString &text,
                           Buttons buttons = QMessageBox::Ok, Button defaultButton = QMessageBox::Ok);
    static Button warning(QWidget *parent, const QString &caption, const QString &text,
                          Buttons buttons = QMessageBox::Ok, Button defaultButton = QMessageBox::Ok);
    static Button information(QWidget *parent, const QString &caption, const QString &text,
                              Buttons buttons = QMessageBox::Ok, Button defaultButton = QMessageBox::Ok);
    static Button question(QWidget *parent, const QString &caption, const QString &text,
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No,
                           Button defaultButton = QMessageBox::Yes);
    static Button show(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                       Buttons buttons, Button defaultButton, int closeAfterMs = 0);
    // An error box that closes by itself (answered Ok) after closeAfterMs, for
    // what an unattended arena PC must get past without an operator.
    static Button criticalClosing(QWidget *parent, const QString &caption, const QString &text, int closeAfterMs);

    // Tests: the next box is answered with `answer` and never shown.
    static void setNextAnswer(Button answer);
    // Tests: while on, every box without a next answer gets its default button.
    static void setAutoAnswer(bool on);
    // Tests: while set, every box without a next answer is put to this call
    // instead of being shown. It stands for the open box: it may run the
    // event loop, as the box's own loop would, before it answers. Null
    // removes it.
    using Answerer = std::function<Button(const Shown &box)>;
    static void setAnswerer(Answerer answerer);
    static const QList<Shown> &history();
    static void clearHistory();

    // "\r\n" and "\r" become "\n".
    static QString lineBreaks(QString text);
};

} // namespace sv::ui
