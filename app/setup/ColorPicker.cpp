/*
 * Fills a combo box with named colours and keeps the chosen colour beside it as the real value,
 * which may be none. Operator choices arrive through itemActivated, which settles the colour by
 * way of setColor and then emits colorPicked; a call to setColor from the program only changes
 * what is shown. The entry for a free choice must stay last, because it is found by position.
 */
#include "app/setup/ColorPicker.h"

#include "settings/SetupRules.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace sv::setup {

namespace {

QColor toQColor(BgrColor c)
{
    return QColor(c.red(), c.green(), c.blue());
}

QIcon swatch(BgrColor c)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(toQColor(c));
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    // One less each way, because a one-pixel outline is drawn a pixel beyond the rectangle's width
    // and height.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

ColorChooser systemColorChooser()
{
    return [](BgrColor initial, QWidget *parent) -> std::optional<BgrColor> {
        const QColor c = QColorDialog::getColor(toQColor(initial), parent);
        if (!c.isValid())
            return std::nullopt;
        return BgrColor::fromRgb(c.red(), c.green(), c.blue());
    };
}

TColorPicker::TColorPicker(QWidget *parent)
    : QComboBox(parent)
    , m_chooser(systemColorChooser())
{
    setMaxVisibleItems(20);
    setPlaceholderText(QStringLiteral("No Color"));
    for (const NamedColor &c : x11Colors())
        addItem(swatch(c.color), c.name, QVariant::fromValue(c.color.value));
    addItem(QString::fromLatin1(kMoreColors));
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, &TColorPicker::itemActivated);
}

QString TColorPicker::colorName() const
{
    return colorText(m_color);
}

void TColorPicker::setColor(std::optional<BgrColor> color)
{
    // Ends with this function, so itemActivated can still emit colorPicked after calling it.
    const QSignalBlocker block(this);
    m_color = color;
    if (!color) {
        setCurrentIndex(-1);
        return;
    }
    // The named items were added first and in list order, so the index in the list is also the
    // row.
    const int named = x11ColorIndex(*color);
    if (named >= 0) {
        setCurrentIndex(named);
        return;
    }
    // One extra item, just before "More Colors...", holds a colour without a name.
    if (m_customIndex < 0) {
        // Inserting at the last row pushes the free-choice entry down by one. The extra row then
        // stays and is refilled for later unnamed colours.
        m_customIndex = moreColorsIndex();
        insertItem(m_customIndex, QString());
    }
    setItemText(m_customIndex, colorText(*color));
    setItemIcon(m_customIndex, swatch(*color));
    setItemData(m_customIndex, QVariant::fromValue(color->value));
    setCurrentIndex(m_customIndex);
}

void TColorPicker::pickIndex(int index)
{
    setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the handler is called directly.
    itemActivated(index);
}

void TColorPicker::itemActivated(int index)
{
    if (index < 0)
        return;
    if (index == moreColorsIndex()) {
        const std::optional<BgrColor> chosen = m_chooser ? m_chooser(m_color.value_or(BgrColor{}), this) : std::nullopt;
        if (!chosen) {
            setColor(m_color); // cancelled: the colour shown before
            return;
        }
        setColor(*chosen);
    } else {
        setColor(BgrColor{itemData(index).toUInt()});
    }
    emit colorPicked(*m_color);
}

} // namespace sv::setup
