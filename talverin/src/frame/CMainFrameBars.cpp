// The frame's bars, its Setting menu with the ports, the start screen and the command bar's sends.
#include "frame/CMainFrame.h"

#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "connection/DriverConnection.h"
#include "connection/DriverQueue.h"
#include "frame/CCommandBar.h"
#include "frame/CConnectionBar.h"
#include "frame/CStartDlg.h"
#include "frame/FrameProgram.h"
#include "frame/PortMenu.h"
#include "frame/StartScreenRules.h"
#include "screens/CViewBase.h"

#include <model/CommandSupport.h>
#include <platform/clock.h>
#include <platform/messages.h>
#include <zrcomm/zrcomm_api.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace talverin {

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

// Inserted in front of m_helpMenu, so buildMenus must already have made the Help menu; with a null
// m_helpMenu, InsertMenu would append the Setting menu at the end of the bar instead.
void CMainFrame::buildSettingMenu()
{
    m_settingMenu = InsertMenu(tr("Setting(&C)"), m_helpMenu);
    m_settingMenu->setObjectName(QStringLiteral("SettingMenu"));
    // The Connect item is kept so it can be passed to PortMenu as the last argument below.
    m_connectItem = AddCommand(m_settingMenu, ID_CONNECT, tr("Connect"));
    AddCommand(m_settingMenu, ID_DISCONNECT, tr("Disconnect"));
    m_settingMenu->addSeparator();
    QMenu* ports = m_settingMenu->addMenu(tr("Communication setting"));
    ports->setObjectName(QStringLiteral("PortMenu"));
    QMenu* lock = m_settingMenu->addMenu(tr("Password lock"));
    lock->setObjectName(QStringLiteral("LockMenu"));
    // One radio pair; the connection code's update rules keep its check.
    auto* lockGroup = new QActionGroup(lock);
    for (const plat::UINT id : {ID_LOCK_ENABLE, ID_LOCK_DISABLE}) {
        QAction* item = AddCommand(lock, id, id == ID_LOCK_ENABLE ? tr("Enable") : tr("Disable"));
        item->setCheckable(true);
        // The pair starts with Disable checked. The group makes checking one item uncheck the
        // other.
        item->setChecked(id == ID_LOCK_DISABLE);
        lockGroup->addAction(item);
    }
    // PortMenu adds its items through the callback below, so they are bound in m_commands like
    // every other menu item. It may change ports only while the predicate holds: no transfer
    // dialog is visible and the connection reports it is not connected.
    m_ports = std::make_unique<PortMenu>(
        m_commands,
        [this](QMenu* menu, plat::UINT id, const QString& text, QAction* before) {
            // An empty shortcut means AddCommand never adds the item to the frame's own actions.
            return AddCommand(menu, id, text, {}, before);
        },
        [this] { return !IsTransferDialogVisible() && !m_connection->IsConnected(); }, GetSafeHwnd(), m_app.m_dataFile,
        m_app.m_settingsPath, ports, m_connectItem);
}

// buildSettingMenu must have run first, because m_ports->Build() below dereferences the PortMenu
// that it creates.
void CMainFrame::createBars()
{
    // The lambda lets the connection bar read the app's transfer-running flag each time it asks.
    m_connectionBar = new CConnectionBar(
        GetSafeHwnd(), [this] { return m_app.m_transferRunning; }, this);
    addToolBar(Qt::TopToolBarArea, m_connectionBar);
    // Binding the bar's actions to these ids lets the update rules added in addBarCommands drive
    // their enabled state.
    m_commands.bind(IDC_BAR_CONNECT, m_connectionBar->ConnectAction());
    m_commands.bind(IDC_BAR_DISCONNECT, m_connectionBar->DisconnectAction());
    // The command bar exists only when m_extBarPresent is set; elsewhere a null m_commandBar means
    // there is no such bar.
    if (m_app.m_extBarPresent) {
        m_commandBar = new CCommandBar(m_app.m_extBar, this);
        // A row of its own: beside the tool and connection bars a 710-pixel frame has room for
        // one button; a saved layout, restored after this, still puts the bar where the user left it.
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, m_commandBar);
        // Button i gets id IDC_COMMAND_FIRST + i, the same ids that addRange in addBarCommands
        // covers up to IDC_COMMAND_LAST.
        for (int i = 0; i < CCommandBar::kButtonCount; ++i)
            m_commands.bind(IDC_COMMAND_FIRST + i, m_commandBar->Action(i));
    }
    addBarCommands();
    m_ports->Build();

    // Handlers for posted messages; each returns the LRESULT of the dispatched message.
    m_messages.Set(WM_SHOW_START_DIALOG, [this](WPARAM, LPARAM) {
        ShowStartDialog();
        return LRESULT{0};
    });
    m_messages.Set(WM_START_CHOICE, [this](WPARAM, LPARAM l) { return OnStartChoice(l); });
    m_messages.Set(WM_COMMAND_TOOL_REPLY, [this](WPARAM w, LPARAM l) { return OnCommandToolReply(w, l); });
    // One refresh runs every update rule, so the bars start with correct enabled states.
    UpdateBars();
}

void CMainFrame::addBarCommands()
{
    // Each button stands for a menu command; greyed while that command has no handler.
    auto barUsable = [this] { return !m_connection->IsBaudChangeBusy() && !IsTransferDialogOpen(); };
    // The button posts the menu's WM_COMMAND instead of calling a handler, so bar and menu take
    // the same path. It is enabled only in Phase::Idle.
    m_commands.add(
        IDC_BAR_CONNECT, [this] { plat::PostMessage(GetSafeHwnd(), plat::WM_COMMAND, ID_CONNECT, 0); },
        [this, barUsable](plat::qt::CommandUpdate& u) {
            u.Enable(m_commands.contains(ID_CONNECT) && barUsable() && m_connection->phase() == Phase::Idle);
        });
    m_commands.add(
        IDC_BAR_DISCONNECT, [this] { plat::PostMessage(GetSafeHwnd(), plat::WM_COMMAND, ID_DISCONNECT, 0); },
        [this, barUsable](plat::qt::CommandUpdate& u) {
            const Phase phase = m_connection->phase();
            // Disconnect is usable in any phase except Idle, Closing and Disconnecting.
            u.Enable(m_commands.contains(ID_DISCONNECT) && barUsable() && phase != Phase::Idle &&
                     phase != Phase::Closing && phase != Phase::Disconnecting);
        });
    // Without a command bar, no range of button commands is registered.
    if (!m_commandBar)
        return;
    m_commands.addRange(
        IDC_COMMAND_FIRST, IDC_COMMAND_LAST, [this](plat::UINT id) { OnCommandBarCommand(id); },
        [this](plat::qt::CommandUpdate& u) {
            // The id maps back to a button index; for example, IDC_COMMAND_FIRST + 3 gives button
            // 3.
            u.Enable(commandBarButtonEnabled(static_cast<int>(u.id() - IDC_COMMAND_FIRST)));
        });
}

bool CMainFrame::commandBarButtonEnabled(int index) const
{
    // Hidden behind an open upload/download dialog, the buttons keep what they show.
    if (IsTransferDialogOpen() && !IsTransferDialogVisible())
        return m_commandBar->Action(index)->isEnabled();
    // Otherwise a button needs a command and the bar showing kConnected. No baud change, transfer
    // dialog or screen switch may be under way, and the phase must not be a holding step.
    return m_commandBar->HasCommand(index) && m_connectionBar->GetDisplayState() == CConnectionBar::kConnected &&
           !m_connection->IsBaudChangeBusy() && !IsTransferDialogOpen() && !m_switching &&
           !IsHoldingStep(m_connection->phase());
}

void CMainFrame::destroyBars()
{
    // The command bar is deleted before the connection bar. Both pointers are nulled so the null
    // checks in SetBarState, RepaintBar, CommandBarHandle and ClearCommandBar see that the bars
    // are gone.
    delete m_commandBar;
    m_commandBar = nullptr;
    delete m_connectionBar;
    m_connectionBar = nullptr;
}

bool CMainFrame::IsTransferDialogVisible() const
{
    // This is false when no transfer dialog exists, and also when one exists but is hidden.
    return m_transferDialog && m_transferDialog->isVisible();
}

void CMainFrame::UpdateBars()
{
    // refresh reruns the update rule of every command in the frame's table.
    m_commands.refresh();
}

// ---- What the connection asks of the bars and ports ------------------------------------------------

plat::UINT CMainFrame::CheckedPortId() const
{
    return m_ports->CheckedId();
}

PortRecord* CMainFrame::CheckedPortRecord()
{
    // The port record is looked up by the checked item's name, converted to std::string.
    return m_ports->List().Find(m_ports->CheckedName().toStdString());
}

plat::HWND CMainFrame::MonitorWindow() const
{
    // Unlike SetBarState and RepaintBar, this has no null check, so it needs the connection bar to
    // exist.
    return m_connectionBar->GetSafeHwnd();
}

void CMainFrame::SetBarState(int state)
{
    if (m_connectionBar)
        m_connectionBar->SetDisplayState(state);
}

void CMainFrame::RepaintBar()
{
    if (m_connectionBar)
        m_connectionBar->Repaint();
}

plat::HWND CMainFrame::CommandBarHandle() const
{
    // Returns a null handle when no command bar was made or it has been destroyed.
    return m_commandBar ? m_commandBar->GetSafeHwnd() : nullptr;
}

void CMainFrame::ClearCommandBar()
{
    if (m_commandBar)
        m_commandBar->ClearStates();
}

QWidget* CMainFrame::TransferDialog() const
{
    return m_transferDialog.data();
}

// ---- Start screen ------------------------------------------------------------------------------

void CMainFrame::ShowStartDialog()
{
    // Once DestroyFrame has set m_destroyed, a late WM_SHOW_START_DIALOG opens nothing.
    if (m_destroyed)
        return;
    // The dialog is made once and reused by later calls; DestroyStartDialog resets it, so the next
    // call builds a fresh one.
    if (!m_startDlg)
        m_startDlg = std::make_unique<CStartDlg>(
            m_app, *this, [this](const QString& page, const QString& anchor) { ShowHelp(page, anchor); });
    m_startDlg->Open();
}

void CMainFrame::DestroyStartDialog()
{
    if (!m_startDlg)
        return;
    // Dismiss runs before the object is released, and the frame is re-enabled afterwards.
    m_startDlg->Dismiss();
    m_startDlg.reset();
    setEnabled(true);
}

LRESULT CMainFrame::OnStartChoice(LPARAM choice)
{
    // A choice with no command yields 0, so nothing is posted; the start screen is still closed.
    if (const plat::UINT command = StartChoiceCommand(choice))
        plat::PostMessage(GetSafeHwnd(), plat::WM_COMMAND, command, 0);
    DestroyStartDialog();
    setEnabled(true);
    return 0;
}

// ---- Command bar -------------------------------------------------------------------------------

void CMainFrame::OnCommandBarCommand(plat::UINT id)
{
    // If another screen switch holds the guard, the click is dropped.
    ScreenSwitchGuard::Hold hold = m_app.m_switchGuard.TryTake();
    if (!hold || !m_commandBar)
        return;
    const int index = static_cast<int>(id - IDC_COMMAND_FIRST);
    const std::string text = m_commandBar->CommandText(index);
    // kFirstTag + index names the button in the queue; OnCommandToolReply sends that same tag back
    // to the bar.
    const auto tag = static_cast<std::intptr_t>(CCommandBar::kFirstTag + index);
    CCommandBar& bar = *m_commandBar;
    const bool terminal = m_currentView == VIEW_TERMINAL;
    if (!terminal) {
        bar.m_busy = false;
        bar.SetState(index, 0);
        const CommandId command = CurrentDriverQueue().sendTopLevelCommandText(GetSafeHwnd(), text, tag);
        bar.SetCommandId(index, command);
        // State 1 marks the button as sent only when the queue returned a non-zero command id.
        bar.SetState(index, command ? 1 : 0);
        plat::Sleep(10);
    } else {
        // The terminal writes direct text: the command waits for command mode, then the
        // terminal gets its mode back once the queue has drained.
        CViewBase* screen = GetView(VIEW_TERMINAL);
        if (screen)
            screen->setEnabled(false);
        bar.setEnabled(false);
        bar.m_busy = true;
        DriverQueue& queue = CurrentDriverQueue();
        // Command mode is asked for before the text is sent, with a short pause between the two
        // steps.
        queue.setCommandMode(LineMode::Command);
        plat::Sleep(10);
        const CommandId command = queue.sendTopLevelCommandText(GetSafeHwnd(), text, tag);
        bar.SetCommandId(index, command);
        if (command) {
            bar.SetState(index, 1);
            // Waits here for the command queue before asking for terminal mode back.
            model::WaitCommandQueue(GetSafeHwnd());
            // Bounded, and never once the line is lost or the port closed: the mode cannot
            // change then and the terminal would stay disabled.
            queue.setModeWhenDrained(GetSafeHwnd(), LineMode::Terminal);
        }
        // The bar's state is reset only if the frame still has a command bar after the wait.
        if (m_commandBar) {
            bar.SetState(index, 0);
            bar.setEnabled(true);
            bar.m_busy = false;
        }
        // The screen is re-enabled only if it is still the terminal view; a different view object
        // is left alone.
        if (screen && GetView(VIEW_TERMINAL) == screen)
            screen->setEnabled(true);
    }
    if (!terminal) {
        // On the non-terminal path, focus goes back to the current screen.
        if (CViewBase* view = GetView(m_currentView))
            view->setFocus();
    }
    plat::Sleep(10);
}

LRESULT CMainFrame::OnCommandToolReply(WPARAM tag, LPARAM value)
{
    const auto counts = static_cast<std::uint32_t>(value);
    // Only replies with tag 0 go on, and only when the two 16-bit halves of the value differ. For
    // example, 0x00050003 compares 3 with 5 and goes on, while 0x00040004 is ignored.
    if (tag != 0 || counts == 0 || (counts & 0xFFFF) == (counts >> 16))
        return 0;
    TellScreens(RecordsRemovedNotice());
    if (!m_commandBar)
        return 0;
    // Records were removed: buttons whose command went are idle again.
    for (int i = 0; i < CCommandBar::kButtonCount; ++i) {
        // A running button whose command id the queue no longer knows is sent its own tag with
        // value 0. SendMessage delivers this synchronously.
        if (CCommandBar::IsRunningState(m_commandBar->GetState(i)) &&
            CurrentDriverQueue().commandState(m_commandBar->GetCommandId(i)) == COMM_ERR_NO_COMMAND)
            plat::SendMessage(m_commandBar->GetSafeHwnd(), WM_COMMAND_TOOL_REPLY,
                              CCommandBar::kFirstTag + static_cast<WPARAM>(i), 0);
    }
    return 0;
}

} // namespace talverin
