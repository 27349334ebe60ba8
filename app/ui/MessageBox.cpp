/*
 * Funnels the message boxes into show(), which finds an answer, records it and returns it. The
 * answer comes from the first source that is set: the one-time next answer, the answerer, the
 * automatic default, and last a real modal box. These settings and the history live in one static
 * object for the whole process, so they carry over from one test to the next until they are
 * changed.
 */
#include "app/ui/MessageBox.h"

#include <QTimer>

namespace sv::ui {

namespace {

struct TestAnswers
{
    std::optional<MessageBox::Button> next;
    bool autoAnswer = false;
    MessageBox::Answerer answerer;
    QList<MessageBox::Shown> history;
};

// Built on first use, so the settings can be used however early a caller runs.
TestAnswers &answers()
{
    static TestAnswers a;
    return a;
}

} // namespace

MessageBox::Button MessageBox::critical(QWidget *parent, const QString &caption, const QString &text, Buttons buttons,
                                        Button defaultButton)
{
    return show(parent, QMessageBox::Critical, caption, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::warning(QWidget *parent, const QString &caption, const QString &text, Buttons buttons,
                                       Button defaultButton)
{
    return show(parent, QMessageBox::Warning, caption, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::information(QWidget *parent, const QString &caption, const QString &text,
                                           Buttons buttons, Button defaultButton)
{
    return show(parent, QMessageBox::Information, caption, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::question(QWidget *parent, const QString &caption, const QString &text, Buttons buttons,
                                        Button defaultButton)
{
    return show(parent, QMessageBox::Question, caption, text, buttons, defaultButton);
}

// Ok is both the one button and the default, so a timeout and a click give the same answer.
MessageBox::Button MessageBox::criticalClosing(QWidget *parent, const QString &caption, const QString &text,
                                               int closeAfterMs)
{
    return show(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok, closeAfterMs);
}

MessageBox::Button MessageBox::show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                    const QString &text, Buttons buttons, Button defaultButton, int closeAfterMs)
{
    TestAnswers &a = answers();
    Shown shown{icon, caption, lineBreaks(text), QMessageBox::NoButton};
    // Line breaks become spaces here so that each box takes one line of the log; the box and the
    // history keep them.
    qWarning("Message box \"%s\": %s", qPrintable(caption), qPrintable(QString(shown.text).replace(u'\n', u' ')));
    if (a.next) {
        shown.answer = *a.next;
        // Used up by this box; the next one falls through to the other sources.
        a.next.reset();
    } else if (a.answerer) {
        const MessageBox::Answerer answerer = a.answerer; // the call may replace it
        shown.answer = answerer(shown);
    } else if (a.autoAnswer) {
        shown.answer = defaultButton;
    } else {
        QMessageBox box(icon, caption, shown.text, buttons, parent);
        box.setDefaultButton(defaultButton);
        // The box is the timer's context object: if the user answers earlier and the box is
        // destroyed, the pending call is dropped instead of touching a dead reference. done() ends
        // exec() with the default button as its result.
        if (closeAfterMs > 0)
            QTimer::singleShot(closeAfterMs, &box, [&box, defaultButton] { box.done(defaultButton); });
        shown.answer = static_cast<Button>(box.exec());
    }
    // Added once the answer is known, so a box still open is not in the history yet, and a box
    // raised while an answerer runs is listed before the outer one.
    a.history.append(shown);
    return shown.answer;
}

// There is one slot, not a queue: a second call before the next box replaces the first answer.
void MessageBox::setNextAnswer(Button answer)
{
    answers().next = answer;
}

void MessageBox::setAnswerer(Answerer answerer)
{
    answers().answerer = std::move(answerer);
}

void MessageBox::setAutoAnswer(bool on)
{
    answers().autoAnswer = on;
}

const QList<MessageBox::Shown> &MessageBox::history()
{
    return answers().history;
}

// Clears the record alone; a pending next answer, the answerer and the automatic mode stay set.
void MessageBox::clearHistory()
{
    answers().history.clear();
}

QString MessageBox::lineBreaks(QString text)
{
    // Pairs go first, or "\r\n" would turn into two line breaks. "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace sv::ui
