#pragma once

// The about box: product name, what it is, its version and copyright.

#include <QDialog>

namespace sv::app {

// The legal text of the version information.
inline constexpr const char *kLegalCopyright = "Copyright \u00A9 2026 Corvellix.  All rights reserved.";

// The legal text as the about box shows it: cut to end four characters
// before "All rights reserved" when the phrase occurs.
QString AboutLegalText(const QString &legal);

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(const QString &version, QWidget *parent = nullptr);
};

} // namespace sv::app
