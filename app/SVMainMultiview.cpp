// The multiview command: one window of thumbnails of the displays in use.

#include "app/SVMain.h"

#include "app/multiview/Multiview.h"
#include "display/Display.h"

namespace sv::app {

TfrmMultiview *TfrmSGMain::MultiviewWindow() const
{
    return m_multiview.data();
}

void TfrmSGMain::btnMultiviewClick()
{
    if (!m_multiview) {
        m_multiview = new TfrmMultiview([this] { return DisplaysInUse(); }, m_settings.get(), this);
        m_multiview->setAttribute(Qt::WA_DeleteOnClose);
        // Not a display: closing the main window ends the program whatever
        // this window does.
        m_multiview->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (m_multiview->isMinimized())
        m_multiview->showNormal();
    m_multiview->show();
    m_multiview->raise();
    m_multiview->activateWindow();
}

} // namespace sv::app
