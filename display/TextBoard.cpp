/*
 * Keeps a title and a fixed set of line records and shows them as the text of one label. Each
 * setter stores its values and calls render(), which rebuilds the whole text from the stored
 * state, so the title, event names and lines may arrive in any order. Lines are numbered from 1,
 * and a number outside 1 to kLines changes nothing.
 */
#include "display/TextBoard.h"

#include "display/core/DisplayFonts.h"


namespace sv::display {

TTextBoard::TTextBoard(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("frmMeetMode"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(24);
    // Fixed pitch, so the columns of the plain lines line up.
    setFont(displayFont(QStringLiteral("Lucida Console"), 40, false));
    setStyleSheet(QStringLiteral("color: white;"));
    render();
}

void TTextBoard::SetTitle(const QString &title)
{
    m_title = title;
    render();
}

void TTextBoard::SetEventName(int n, const QString &name)
{
    if (n < 1 || n > kLines)
        return;
    m_lines[size_t(n - 1)].event = name;
    render();
}

void TTextBoard::SetLine(int n, const QString &number, const QString &name, const QString &score)
{
    if (n < 1 || n > kLines)
        return;
    Line &line = m_lines[size_t(n - 1)];
    line.number = number;
    line.name = name;
    line.score = score;
    render();
}

QString TTextBoard::lineText(int n) const
{
    if (n < 1 || n > kLines)
        return {};
    const Line &line = m_lines[size_t(n - 1)];
    QStringList parts;
    for (const QString &part : {line.event, line.number, line.name, line.score})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

void TTextBoard::render()
{
    QStringList out;
    // The empty string leaves a blank row under the title, which stays even while the title is
    // empty.
    out << m_title << QString();
    for (const Line &line : m_lines) {
        if (line.event.isEmpty() && line.number.isEmpty())
            continue; // no such event in the group and nothing to show
        // A negative width pads on the right and a positive one on the left, so names start and
        // scores end in fixed columns. Longer text is not cut.
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(line.event, -8)
                   .arg(line.number, 5)
                   .arg(line.name, -22)
                   .arg(line.score, 6)
                   .trimmed();
    }
    setText(out.join(QLatin1Char('\n')));
}

} // namespace sv::display
