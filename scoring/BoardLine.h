#pragma once

// One score line as it travels from the feed to a board: the competitor's
// number and name, the score and its parts as numbers. A score becomes text
// only where a label shows it (scoreLabelText, the meet-mode board's detail
// texts), and rules on it (the colour-mode ranges) compare the number.
// The default line is the blank line: nothing shown on the row.

#include <QString>

namespace sv::scoring {

struct BoardLine
{
    // A value that is not there: its detail stays empty, and an absent score
    // is no score (empty label; the colour-mode block takes the background).
    static constexpr double kAbsent = -99;

    QString number; // the competitor number as shown; empty on the blank line
    QString name;   // the competitor's name in the display's name format
    double score = kAbsent;
    double judge1 = kAbsent;
    double judge2 = kAbsent;
    double judge3 = kAbsent;
    double judge4 = kAbsent;
    double start = kAbsent;  // D
    double bscore = kAbsent; // E
    double adjust = kAbsent; // neutral deduction
    double dbonus = kAbsent;
    double ebonus = kAbsent;
    double stick = kAbsent;

    friend bool operator==(const BoardLine &, const BoardLine &) = default;
};

inline bool isPresent(double value)
{
    return value != BoardLine::kAbsent;
}

// The score as a six-character label shows it ("#0.000" cut to 6
// characters); empty for an absent score.
QString scoreLabelText(double score);

} // namespace sv::scoring
