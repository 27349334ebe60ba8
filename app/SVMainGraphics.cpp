// The graphics commands: the graphic list editor and the show-graphic window.

#include "app/SVMain.h"

#include "app/graphics/GraphicList.h"
#include "app/graphics/ShowGraphic.h"
#include "display/Display.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace sv::app {

using sv::display::TfrmDisplay;

QString TfrmSGMain::GraphicListPath() const
{
    return m_setup.displayListPath.isEmpty() ? displayListPath(m_setup.options.settingsDir) : m_setup.displayListPath;
}

TfrmShowGraphic *TfrmSGMain::ShowGraphicWindow() const
{
    return m_showGraphic.data();
}

void TfrmSGMain::btnGraphicListClick()
{
    TfrmGraphicList editor(m_displayList, GraphicListPath(), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_displayList = editor.Entries();
    // The list starts again from its first picture; a static picture stays.
    for (TfrmDisplay *d : DisplaysInUse())
        d->RestartIdleCycle();
}

void TfrmSGMain::btnShowGraphicClick()
{
    if (!m_showGraphic) {
        QList<GraphicTarget> targets;
        for (TfrmDisplay *d : DisplaysInUse()) {
            // The display windows go before this window when the main window
            // closes: a late click then reaches nobody.
            QPointer<TfrmDisplay> display(d);
            targets.append({d->DisplayNumber, [display](const QString &file, bool isStatic) {
                                if (display)
                                    display->ShowPicture(file, isStatic);
                            }});
        }
        // The folder of the list's first picture, else the user's pictures.
        QString folder = m_displayList.isEmpty() ? QString() : QFileInfo(m_displayList.first().path).absolutePath();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        m_showGraphic = new TfrmShowGraphic(targets, folder, this);
        m_showGraphic->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (m_showGraphic->isMinimized())
        m_showGraphic->showNormal();
    m_showGraphic->show();
    m_showGraphic->raise();
    m_showGraphic->activateWindow();
}

} // namespace sv::app
