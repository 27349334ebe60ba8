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
    // A window just closed is still waiting for its deletion: a new one
    // takes its place (and reads the place it left).
    if (m_multiview && !m_multiview->isVisible())
        delete m_multiview.data();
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
