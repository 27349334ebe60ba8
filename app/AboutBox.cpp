#include "app/AboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace sv::app {

QString AboutLegalText(const QString &legal)
{
    const int at = legal.indexOf(QLatin1String("All rights reserved"));
    if (at < 0)
        return legal;
    // Drops the phrase and the three characters before it, a period and two spaces in
    // kLegalCopyright: there the phrase starts at index 29 and 26 characters stay. A phrase
    // starting before index 3 gives empty text; without qMax the negative count would make left()
    // return everything.
    return legal.left(qMax(0, at - 3));
}

TfrmAbout::TfrmAbout(const QString &version, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Skyvane"));

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    const QIcon programIcon = QApplication::windowIcon();
    icon->setPixmap((programIcon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : programIcon).pixmap(32, 32));
    auto *title = new QLabel(QStringLiteral("About Skyvane"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    header->addWidget(icon);
    header->addWidget(title, 1);
    layout->addLayout(header);

    auto *name =
        new QLabel(QStringLiteral("<b>Skyvane</b><br><b>Display generator for plasma, LCD and VGA screens</b>"), this);
    layout->addWidget(name);
    layout->addWidget(new QLabel(QStringLiteral("Version ") + version, this));
    layout->addWidget(new QLabel(AboutLegalText(QString::fromUtf8(kLegalCopyright)), this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // The size must be final before the move, since half of it sets the position.
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace sv::app
