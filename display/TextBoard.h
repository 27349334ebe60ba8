#pragma once

// A plain text board: the session group's title and one line per event with
// competitor number, name and score. It stands where the meet-mode board
// goes and takes the same calls, so the feed's lines are visible on every
// display until the drawn board replaces it.

#include <QLabel>
#include <QString>

#include <array>

namespace sv::display {

class TTextBoard : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kLines = 6;

    explicit TTextBoard(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    void SetEventName(int n, const QString &name);
    // Three empty texts blank the line.
    void SetLine(int n, const QString &number, const QString &name, const QString &score);

    // The text of line n as shown, without the event name's padding.
    QString lineText(int n) const;

private:
    struct Line
    {
        QString event;
        QString number;
        QString name;
        QString score;
    };

    void render();

    QString m_title;
    std::array<Line, kLines> m_lines{};
};

} // namespace sv::display
