#pragma once

// The pieces the program's dialogs are built from, so each looks and answers
// the same: a control with its design name, placed at its design position; a
// push button that Enter does not press; the white header strip with the
// window's title in bold.

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

namespace sv::ui {

// Gives the control its design name (tests find it by that name).
template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// A new control at its design position: width x height, or its own size
// when width is negative.
template <typename W>
W *place(QWidget *parent, const QString &name, int left, int top, int width = -1, int height = -1)
{
    auto *w = named(new W(parent), name);
    if (width < 0) {
        w->adjustSize();
        w->move(left, top);
    } else {
        w->setGeometry(left, top, width, height);
    }
    return w;
}

// A push button that Enter does not press: the dialogs' Enter belongs to the
// control being edited.
inline QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

inline QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &rect)
{
    QPushButton *b = button(parent, name, text);
    b->setGeometry(rect);
    return b;
}

// The white strip across the top of a dialog, `height` high, with the title
// in bold 16 px at the left; the caller adds its buttons to the strip.
inline QWidget *makeDialogHeader(QWidget *dialog, const QString &title, int height, int titleWidth, QLabel **titleLabel)
{
    auto *header = named(new QWidget(dialog), QStringLiteral("pnlHeader"));
    header->setGeometry(0, 0, dialog->width(), height);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);

    auto *label = named(new QLabel(title, header), QStringLiteral("lblHeader"));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(16);
    label->setFont(font);
    label->setGeometry(12, 0, titleWidth, height);
    *titleLabel = label;
    return header;
}

} // namespace sv::ui
