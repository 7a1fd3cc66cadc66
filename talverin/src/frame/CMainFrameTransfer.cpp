// The frame's Upload and DownLoad commands: the upload/download dialog runs modally over the
// frame, with the screen and the tool bars disabled and the operation-running flag set meanwhile.
#include "frame/CMainFrame.h"

#include "common/CommandIds.h"
#include "common/WidgetHelpers.h"
#include "connection/DriverConnection.h"
#include "frame/CCommandBar.h"
#include "frame/CConnectionBar.h"
#include "frame/FrameProgram.h"
#include "frame/PortMenu.h"
#include "screens/CViewBase.h"
#include "transfer/CTransferDlg.h"

#include <platform/qt/command_table.h>
#include <platform/qt/modal_dialog.h>

#include <QPointer>
#include <QToolBar>

namespace talverin {

// Upload and DownLoad share one update rule: both are enabled only while the driver is not
// connected and the terminal screen is not current.
void CMainFrame::addTransferCommands()
{
    auto rule = [this](plat::qt::CommandUpdate& u) {
        u.Enable(!m_connection->IsConnected() && m_currentView != VIEW_TERMINAL);
    };
    m_commands.add(
        ID_UPLOAD, [this] { OnTransfer(CTransferDlg::kUpload); }, rule);
    m_commands.add(
        ID_DOWNLOAD, [this] { OnTransfer(CTransferDlg::kDownload); }, rule);
}

void CMainFrame::OnTransfer(int direction)
{
    // A transfer dialog that is already open ends the call at once, so a second dialog is never
    // stacked over the first.
    if (IsTransferDialogOpen())
        return;
    // The host bundles the frame's handle, the connection, the port list and the port callbacks
    // for the dialog; the monitor window stays null when there is no connection bar.
    TransferHost host;
    host.frame = GetSafeHwnd();
    host.connection = m_connection.get();
    host.monitorWindow = m_connectionBar ? m_connectionBar->GetSafeHwnd() : nullptr;
    host.ports = &m_ports->List();
    host.configurePort = [this](PortRecord& record, plat::HWND parent) {
        return m_ports->ConfigurePort(record, parent);
    };
    host.checkPort = [this](const std::string& name) { m_ports->CheckPort(name); };
    CTransferDlg dialog(std::move(host), m_app, direction, this);
    // Held by QPointer: if the screen is destroyed while the dialog runs, it is not re-enabled
    // afterwards.
    QPointer<QWidget> view = GetView(m_currentView);
    if (view)
        view->setEnabled(false);
    // The bars of the connection and the commands keep their own rules while the dialog runs.
    std::vector<QPointer<QToolBar>> bars;
    // Only the frame's direct tool bars are touched, and bars already disabled are skipped so they
    // are not wrongly enabled when the dialog ends.
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar == m_connectionBar || bar == m_commandBar || !bar->isEnabled())
            continue;
        bar->setEnabled(false);
        bars.emplace_back(bar);
    }
    // The flag and the dialog are set before the bars are refreshed, so the refresh sees the
    // transfer running.
    m_app.m_transferRunning = true;
    SetTransferDialog(&dialog);
    UpdateBars();
    // Blocks until the dialog closes; everything after it undoes the setup in reverse.
    plat::qt::RunModal(dialog);
    SetTransferDialog(nullptr);
    m_app.m_transferRunning = false;
    if (view)
        view->setEnabled(true);
    for (const QPointer<QToolBar>& bar : bars)
        if (bar)
            bar->setEnabled(true);
    UpdateBars();
    // Only after an upload is the frame raised with its owned windows and activated.
    if (direction == CTransferDlg::kUpload) {
        RaiseWithOwnedWindows(*this);
        activateWindow();
    }
}

} // namespace talverin
