/*
 * Builds the operator's caption for a display: displayCaption() joins the display's number, the
 * monitor's size and place from monitorText(), and the owner's description from
 * DisplayOwner::text().
 */
#include "display/core/DisplayOwner.h"

namespace sv::display {

QString DisplayOwner::text() const
{
    auto withDetail = [this](const QString &what) {
        return detail.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, detail);
    };
    // There is no default case, so a compiler can warn when a new kind is not handled; the empty
    // text at the end covers values outside the enumeration.
    switch (kind) {
    case Kind::Nothing:
        return QStringLiteral("Black");
    case Kind::ScorePanel:
        return QStringLiteral("Score panel");
    case Kind::MeetBoard:
        return QStringLiteral("Meet board");
    case Kind::ResultsPage:
        return withDetail(QStringLiteral("Results page"));
    case Kind::Countdown:
        return QStringLiteral("Countdown");
    case Kind::Picture:
        return withDetail(QStringLiteral("Picture"));
    case Kind::Clock:
        return QStringLiteral("Clock");
    case Kind::TestPicture:
        return QStringLiteral("Test picture");
    case Kind::Identify:
        return QStringLiteral("Display number");
    }
    return {};
}

QString monitorText(const QRect &monitor)
{
    return QStringLiteral("%1\u00d7%2 at %3,%4")
        .arg(monitor.width())
        .arg(monitor.height())
        .arg(monitor.x())
        .arg(monitor.y());
}

QString displayCaption(int displayNumber, const QRect &monitor, const DisplayOwner &owner)
{
    // Both texts go in through one arg() call, so a "%1" inside the owner's detail stays as it is
    // and is not taken for a place to fill.
    return QStringLiteral("Display %1 \u00b7 %2 \u00b7 %3").arg(displayNumber).arg(monitorText(monitor), owner.text());
}

} // namespace sv::display
