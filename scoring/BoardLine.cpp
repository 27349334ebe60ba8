/*
 * Formats a score for a label, blank when absent.
 */
#include "scoring/BoardLine.h"

#include "common/NumberFormat.h"

namespace sv::scoring {

QString scoreLabelText(double score)
{
    // Only exactly -99 counts as absent, so 0 is still formatted.
    return isPresent(score) ? sv::scoreText6(score) : QString();
}

} // namespace sv::scoring
