#pragma once

// The white strip across the top of the graphics windows, with the window's
// title in bold; the caller adds its buttons to the returned strip.

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace sv::app {

inline QWidget *makeDialogHeader(QWidget *dialog, const QString &title, int height, int titleWidth,
                                 QLabel **titleLabel)
{
    auto *header = new QWidget(dialog);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setGeometry(0, 0, dialog->width(), height);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);

    auto *label = new QLabel(title, header);
    label->setObjectName(QStringLiteral("lblHeader"));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(16);
    label->setFont(font);
    label->setGeometry(12, 0, titleWidth, height);
    *titleLabel = label;
    return header;
}

} // namespace sv::app
