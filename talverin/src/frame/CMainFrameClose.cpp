// Closing the frame (the questions, the port's orderly end, the screens' refusal), the destroy
// path, and the window placements and bar layout kept in the settings file.
#include "frame/CMainFrame.h"

#include "common/AppMessageBox.h"
#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "common/DocumentAccess.h"
#include "connection/CBusyDlg.h"
#include "connection/ConnectionRules.h"
#include "connection/DriverConnection.h"
#include "connection/TerminalWindowBase.h"
#include "frame/CCommandBar.h"
#include "frame/CConnectionBar.h"
#include "frame/FramePlacement.h"
#include "frame/FrameProgram.h"
#include "frame/PortMenu.h"
#include "screens/CViewBase.h"

#include <model/CommandSupport.h>
#include <platform/clock.h>
#include <platform/message_box.h>
#include <platform/messages.h>
#include <platform/profile.h>
#include <platform/qt/pump.h>
#include <platform/qt/work_area.h>
#include <platform/sync.h>
#include <zrcomm/zrcomm_api.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace talverin {

namespace {

// Keys, in the placement section of the settings file, for the frame and the terminal window.
constexpr const char* kFrameKey = "WinPos";
constexpr const char* kTerminalWindowKey = "TerminalWindow";

std::optional<WindowPlacement> readPlacement(const std::string& settings, const char* key)
{
    const std::optional<std::string> text = plat::profile::find(settings, kPlacementSection, key);
    // Returns nullopt when the key is absent; otherwise the result is whatever
    // ParseWindowPlacement makes of the text.
    return text ? ParseWindowPlacement(*text) : std::nullopt;
}

WindowPlacement placementOf(const QWidget& window)
{
    WindowPlacement placement;
    placement.minPosition = placement.maxPosition = QPoint(-1, -1);
    // 2 is stored for minimized, 3 for maximized and 1 otherwise.
    placement.showCmd = window.isMinimized() ? 2 : window.isMaximized() ? 3 : 1;
    // For a maximized or minimized window the normal geometry is kept, so a restore gets its
    // normal size back. If that geometry is invalid, the current geometry is used.
    placement.normalRect = window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    if (!placement.normalRect.isValid())
        placement.normalRect = window.geometry();
    return placement;
}

} // namespace

// ---- Placements ---------------------------------------------------------------------------------

void CMainFrame::restorePlacement()
{
    const QSize minimum(kInitialWidth, kInitialHeight);
    const std::vector<QRect> areas = plat::qt::WorkAreas();
    // A saved rectangle is moved onto one of the work areas and given at least the initial size.
    if (const std::optional<WindowPlacement> saved = readPlacement(m_app.m_settingsPath, kFrameKey)) {
        m_app.m_placement = *saved;
        setGeometry(plat::qt::BringOntoScreen(saved->normalRect, areas, minimum));
        return;
    }
    m_app.m_placement = WindowPlacement();
    // Without a saved placement, the frame is centred on the first work area at the initial size.
    // With no work areas it is only resized.
    if (!areas.empty())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, minimum, areas.front()));
    else
        resize(minimum);
}

void CMainFrame::placeTerminalWindow()
{
    if (!m_terminalWindow)
        return;
    const QSize minimum(TerminalWindowBase::kMinimumTrackSize, TerminalWindowBase::kMinimumTrackSize);
    if (const std::optional<WindowPlacement> saved = readPlacement(m_app.m_settingsPath, kTerminalWindowKey)) {
        m_terminalWindow->setGeometry(plat::qt::BringOntoScreen(saved->normalRect, plat::qt::WorkAreas(), minimum));
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The right edge of the virtual desktop: for example, left 0 and width 3840 give 3840. Without
    // a primary screen, 360 pixels past the frame's right edge is used.
    const int virtualRight = screen ? screen->virtualGeometry().left() + screen->virtualGeometry().width()
                                    : geometry().left() + geometry().width() + 360;
    m_terminalWindow->setGeometry(DefaultTerminalWindowRect(geometry(), virtualRight));
}

void CMainFrame::restoreBarState()
{
    const std::optional<std::string> text = plat::profile::find(m_app.m_settingsPath, kBarStateSection, kBarStateKey);
    // The saved layout is restored only if the entry exists and DecodeBarState accepts it.
    if (const std::optional<QByteArray> state = text ? DecodeBarState(*text) : std::nullopt)
        restoreState(*state, kBarStateVersion); // a layout that does not fit is ignored
}

void CMainFrame::SavePlacements()
{
    // All three entries go through one Edit and one commit; its result is reported with the file
    // it wrote.
    plat::profile::Edit edit(m_app.m_settingsPath);
    edit.setString(kBarStateSection, kBarStateKey, EncodeBarState(saveState(kBarStateVersion)));
    edit.setString(kPlacementSection, kFrameKey, FormatWindowPlacement(placementOf(*this)));
    if (m_terminalWindow)
        edit.setString(kPlacementSection, kTerminalWindowKey, FormatWindowPlacement(placementOf(*m_terminalWindow)));
    m_app.m_settingsReport.Note(edit.commit(), edit.file());
}

// ---- Closing ------------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // After DestroyFrame, every close is accepted without asking again.
    if (m_destroyed || OnClose())
        event->accept();
    else
        event->ignore();
}

bool CMainFrame::OnClose()
{
    // A close asked for while one waits for the port is the same close.
    if (m_inClose)
        return false;
    // The Release guard clears m_inClose on every return below.
    m_inClose = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_inClose};
    // An open transfer dialog refuses the close and is brought to the front instead.
    if (IsTransferDialogOpen()) {
        if (m_transferDialog) {
            m_transferDialog->raise();
            m_transferDialog->activateWindow();
        }
        return false;
    }
    DocumentAccess* doc = m_app.GetDocument();
    // Without a port there is no connection to end: straight to the last step.
    if (m_connection->phase() != Phase::Idle && !m_connection->CloseConnection())
        return false;
    // Placements are written before the document's question, so a close refused there has still
    // saved them.
    SavePlacements();
    // The document's own question (it does not ask again after a Yes above).
    if (doc && !doc->SaveModified()) {
        // The refusal sets m_askBeforeSave.
        m_app.m_askBeforeSave = true;
        return false;
    }
    DestroyFrame();
    return true;
}

void CMainFrame::DestroyFrame()
{
    // The teardown runs only once.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The update timer is stopped first, so no command refresh runs against the parts being torn
    // down.
    if (m_updateTimer)
        m_updateTimer->stop();
    emit m_notices.destroying(); // the command window's placement is written here (ParamWindows)
    CloseReportViewer();
    unmergeMenus();
    // The connection is shut down before the hook is reset and before the tool windows and bars
    // are destroyed.
    m_connection->Shutdown();
    plat::Sleep(10);
    m_hook.reset();
    DestroyStartDialog();
    // Settings are saved before m_dataFile.Close() below, and each result is noted with its file.
    m_app.m_settingsReport.Note(m_app.m_dataFile.SaveSettings() != 0, m_app.m_dataFile.m_settingsPath);
    m_app.m_settingsReport.Note(m_ports->WriteBack(), m_app.m_settingsPath);
    destroyToolWindows();
    destroyBars();
    m_app.m_dataFile.Close();
    if (m_help)
        m_help->close();
    hide();
    m_app.OnMainFrameDestroyed();
}

} // namespace talverin
