#pragma once

// A colour picker: the X11 named colours in X11 order, then "More Colors..."
// for a free choice through an injected chooser (tests answer it without a
// modal dialog). A colour without a name is listed as its "#RRGGBB" text;
// a picker without a colour reads "No Color".

#include "settings/SettingsStore.h"

#include <QComboBox>

#include <functional>
#include <optional>

namespace sv::setup {

// The free choice: the colour picked, or nothing when the operator cancels.
using ColorChooser = std::function<std::optional<BgrColor>(BgrColor initial, QWidget *parent)>;
// QColorDialog.
ColorChooser systemColorChooser();

class TColorPicker : public QComboBox
{
    Q_OBJECT

public:
    static constexpr const char *kMoreColors = "More Colors...";

    explicit TColorPicker(QWidget *parent = nullptr);

    void setChooser(ColorChooser chooser) { m_chooser = std::move(chooser); }

    std::optional<BgrColor> color() const { return m_color; }
    // Shows the colour; says nothing (colorPicked is the operator's choice).
    void setColor(std::optional<BgrColor> color);
    // The name shown: X11 name, "#RRGGBB" or "No Color".
    QString colorName() const;

    // Tests and the keyboard: choose the item at `index` as the operator would.
    void pickIndex(int index);

signals:
    void colorPicked(sv::BgrColor color);

private:
    void itemActivated(int index);
    int moreColorsIndex() const { return count() - 1; }

    ColorChooser m_chooser;
    std::optional<BgrColor> m_color;
    int m_customIndex = -1;
};

} // namespace sv::setup
