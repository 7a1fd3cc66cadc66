// The driver connection: Connect, the driver's answer, finishing a connection, the disconnection
// and its teardown, the password lock commands and the connection steps of a screen switch.
#include "connection/DriverConnection.h"

#include "common/AppMessageBox.h"
#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "common/DocumentAccess.h"
#include "common/MessageMap.h"
#include "common/ProgramState.h"
#include "connection/ConnectionHost.h"
#include "connection/ConnectionRules.h"
#include "connection/DriverQueue.h"
#include "connection/PortRecord.h"

#include <model/CommandSupport.h>
#include <model/DocumentFile.h>
#include <platform/clock.h>
#include <platform/messages.h>
#include <platform/profile.h>
#include <platform/qt/command_table.h>
#include <platform/qt/window_bridge.h>
#include <platform/sync.h>

#include <QWidget>

#include <cstdlib>
#include <vector>

namespace talverin {

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

namespace {

constexpr plat::UINT kWarning = plat::MB_OK | plat::MB_ICONWARNING;

// Both monitor codes mean there is no live line: it was lost, or never made. disconnect uses this
// test to skip commands that would need the line.
bool lineGone(std::uint32_t code)
{
    return code == COMM_MONITOR_CONNECTION_LOST || code == COMM_MONITOR_NOT_CONNECTED;
}

} // namespace

// Only references are stored, so the host, the window and the program state must outlive the
// connection.
DriverConnection::DriverConnection(ConnectionHost& host, QWidget& window, ProgramState& app)
    : m_host(host), m_window(window), m_app(app)
{
}

DriverConnection::~DriverConnection() = default;

void DriverConnection::setPhase(Phase phase)
{
    // phaseChanged is emitted only on a real change, so setting the same phase twice is silent.
    if (phase == m_connectionPhase)
        return;
    m_connectionPhase = phase;
    emit phaseChanged(phase);
}

int DriverConnection::currentView() const
{
    return m_host.GetCurrentViewId();
}

bool DriverConnection::IsConnected() const
{
    return CurrentDriverQueue().isConnected();
}

bool DriverConnection::IsTransferDialogOpen() const
{
    return m_host.TransferDialog() != nullptr;
}

void DriverConnection::AddHandlers(MessageMap& m, plat::qt::CommandTable& t)
{
    // Together these register the message handlers and the four menu commands. WM_COMM_TEXT is
    // swallowed with 0. WM_GET_CONNECTION_PHASE answers the Phase value cast to LRESULT, for
    // example 4096 while connected and -1 while disconnecting.
    m.Set(WM_COMM_STATE_CHANGED, [this](WPARAM w, LPARAM l) { return OnCommStateChanged(w, l); });
    m.Set(WM_CONNECTION_STATE, [this](WPARAM w, LPARAM l) { return OnConnectionState(w, l); });
    m.Set(WM_COMM_ERROR, [this](WPARAM w, LPARAM l) { return OnCommError(w, l); });
    m.Set(WM_WAIT_CANCEL, [this](WPARAM w, LPARAM l) { return OnWaitCancel(w, l); });
    m.Set(WM_WAIT_DIALOG, [this](WPARAM w, LPARAM l) { return OnWaitDialog(w, l); });
    // The completed command's id arrives in wParam, and the handler's bool becomes the result.
    m.Set(WM_DATA_RECEIVED, [this](WPARAM w, LPARAM) { return LRESULT{OnDataReceived(static_cast<CommandId>(w))}; });
    m.Set(WM_CHANGE_BAUD_RATE, [this](WPARAM w, LPARAM l) { return OnChangeBaudRate(w, l); });
    m.Set(WM_BAUD_CHANGE_STATE, [this](WPARAM w, LPARAM l) { return OnBaudChangeState(w, l); });
    m.Set(WM_COMM_ACTIVITY, [this](WPARAM w, LPARAM l) { return OnCommActivity(w, l); });
    m.Set(WM_GET_CONNECTION_PHASE, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(m_connectionPhase); });
    m.Set(WM_COMM_TEXT, [](WPARAM, LPARAM) { return LRESULT{0}; });
    m.Set(WM_COMM_COMMAND, [this](WPARAM w, LPARAM l) { return OnCommCommand(w, l); });

    t.add(
        ID_CONNECT, [this] { OnConnect(); },
        [this](plat::qt::CommandUpdate& u) { u.Enable(m_connectionPhase == Phase::Idle); });
    t.add(
        ID_DISCONNECT, [this] { OnDisconnect(); },
        [this](plat::qt::CommandUpdate& u) {
            // Disconnect is enabled in every phase but Idle and Disconnecting, including the
            // connecting steps and the switch steps.
            u.Enable(m_connectionPhase != Phase::Idle && m_connectionPhase != Phase::Disconnecting);
        });
    auto lockRule = [this](plat::qt::CommandUpdate& u) {
        // The rule is shared by both lock items: enabled only off the terminal screen, when fully
        // connected, and with no frame command running (m_busy 0). The radio mark follows
        // m_lockMenuState, 0 marking Enable and 1 marking Disable.
        u.Enable(currentView() != VIEW_TERMINAL && m_connectionPhase == Phase::Connected && m_busy == 0);
        u.SetRadio(m_lockMenuState == (u.id() == ID_LOCK_ENABLE ? 0 : 1));
    };
    t.add(
        ID_LOCK_ENABLE, [this] { OnPasswordLockEnable(); }, lockRule);
    t.add(
        ID_LOCK_DISABLE, [this] { OnPasswordLockDisable(); }, lockRule);
}

void DriverConnection::setBarState(int state)
{
    m_host.SetBarState(state);
    m_host.RepaintBar();
}

void DriverConnection::restoreCommandMode()
{
    // Puts the queue back in the line mode the current screen is registered with.
    CurrentDriverQueue().setCommandMode(m_host.GetCommandModeForView(currentView()));
}

// ---- Connect ----------------------------------------------------------------------------------

void DriverConnection::OnConnect()
{
    // While a transfer runs, Connect does nothing and the phase is left untouched.
    if (m_app.m_transferRunning)
        return;
    // Kept so that each early return before the port opens restores the phase shown before
    // Connect.
    const Phase remembered = m_connectionPhase;
    setPhase(Phase::Connecting);
    // Busy and the operation tag are cleared only when no line is up, so a command still in flight
    // on a live line keeps its state.
    if (!IsConnected()) {
        m_busy = 0;
        m_operationTag = 0;
    }
    const plat::UINT checked = m_host.CheckedPortId();
    PortRecord* record = checked ? m_host.CheckedPortRecord() : nullptr;
    // Both a checked item without a record and no checked item at all end here.
    if (!record) {
        AppMessageBox(m_host.GetSafeHwnd(), tr("Set port and re-try to connect."), tr("Connection"), kWarning);
        // The port's settings dialog opens; with no port checked there is none to open.
        if (checked)
            plat::PostMessage(m_host.GetSafeHwnd(), plat::WM_COMMAND, checked, 0);
        setPhase(remembered);
        return;
    }
    m_portRecord = record;

    DocumentAccess* doc = m_app.GetDocument();
    // Saving is offered only when no transfer dialog is open, and the connect wording flag is
    // raised only around the SaveModified call.
    if (!IsTransferDialogOpen() && doc) {
        m_app.m_connectSaveWording = 1;
        const bool goOn = doc->SaveModified();
        m_app.m_connectSaveWording = 0;
        // A false return stops Connect only when the save outcome was cancelled or failed; any
        // other outcome goes on connecting.
        if (!goOn && (m_app.m_saveOutcome == kSaveCancelled || m_app.m_saveOutcome == kSaveFailed)) {
            setPhase(remembered);
            return;
        }
    }
    model::CDataFile& store = m_app.m_dataFile;
    // The driver's model information is cleared before each connection, while the alarm text is
    // kept when a transfer dialog runs.
    store.m_driverModelInfo.clear();
    if (!IsTransferDialogOpen())
        store.SetAlarmText({});
    ZRComm_SetMonitorWnd(m_host.MonitorWindow());

    // The external data is rebuilt from scratch on each connect. The time-out comes from [Port]
    // CommandTimeout, 30000 by default, and the CTS check from [Port] SoftCTSWait, AUTO by
    // default, judged against the chosen port's DCB.
    m_commData = CommExternalData{};
    m_commData.size = sizeof(CommExternalData);
    m_commData.replyTimeoutMs =
        static_cast<std::uint32_t>(plat::profile::getInt(m_app.m_settingsPath, "Port", "CommandTimeout", 30000));
    m_commData.ctsCheck = CtsCheckFromSetting(
        plat::profile::getString(m_app.m_settingsPath, "Port", "SoftCTSWait", "AUTO"), record->Dcb());
    m_commData.languageId = m_app.m_language;
    // Both flags start over for each connection; finishConnection and syncBeforeConnected read
    // them.
    m_markedDifferent = false;
    m_afterReadAll = false;

    const CommResult opened = ZRComm_InitFromDCB(m_host.GetSafeHwnd(), record->m_name.c_str(), &record->Dcb());
    if (opened != COMM_OK) {
        // On a failed open the phase drops to Idle rather than back to the remembered phase, and
        // no wait dialog has been shown yet.
        setPhase(Phase::Idle);
        QString text;
        if (opened == COMM_ERR_OPEN_FAILED) {
            text = tr("Cannot open the specified port.\nPort is invalid, or is being used by another "
                      "application.\nCheck the current condition.");
            // Why the system refused it: missing device, permission, in use.
            char reason[512] = {};
            // The system's reason is appended only when the library returned some text.
            if (ZRComm_GetOpenErrorText(reason, sizeof reason) > 0)
                text += QStringLiteral("\n\n") + QString::fromUtf8(reason);
        } else if (opened == COMM_ERR_SETUP_FAILED) {
            text = tr("Failed to set communication.\nSpecified setting may not be supported by hardware.\n"
                      "Check the current condition.");
        } else {
            text = tr("Comminication error.\nPlease check current condition.");
        }
        AppMessageBox(m_host.GetSafeHwnd(), text, tr("Connection error"), kWarning);
        return;
    }
    // The reply time-out and language hold from the identification on: a driver whose
    // identification cannot be read is given up after the same time as any command.
    ZRComm_InitExternalData(&m_commData);
    // Re-arms the lost-line report for the new connection.
    m_lineGoneReported = false;
    // The wait dialog opens before the phase moves to PortOpen; the rest of the connection runs
    // from OnCommStateChanged.
    showWait(tr("Connecting.\n\nPlease wait."), 0);
    setPhase(Phase::PortOpen);
    setBarState(BarState::Connecting);
    // Retries and unanswered commands left from an earlier connection are forgotten.
    CurrentDriverQueue().resetRetries();
    CurrentDriverQueue().forgetUnanswered();
}

void DriverConnection::OnDisconnect()
{
    if (!m_app.m_transferRunning)
        disconnect(DisconnectReason::Plain);
}

// ---- The driver answers, or not ---------------------------------------------------------------

std::uint32_t DriverConnection::lostLineState() const
{
    // The first command the line failed under, else the last one; a closed port has none.
    DriverQueue& queue = CurrentDriverQueue();
    // An empty queue leaves the result at 0.
    std::uint32_t state = 0;
    for (const CommandId id : queue.commandIds()) {
        state = queue.commandState(id);
        if (state >= CMD_SEND_FAILED && state <= CMD_WAIT_REPLY)
            return state;
    }
    return state;
}

LRESULT DriverConnection::OnCommStateChanged(WPARAM connected, LPARAM code)
{
    DocumentAccess* doc = m_app.GetDocument();
    // The transfer dialog's handle is looked up once, so every branch below can forward the notice
    // to it.
    const plat::HWND transfer = IsTransferDialogOpen() ? plat::qt::HandleFromObject(m_host.TransferDialog()) : nullptr;
    if (connected == 1) {
        // The document's modified flag is remembered, so that a lock query that cannot be queued,
        // or a declined identification, can restore it.
        m_savedModified = doc && doc->IsModified();
        // With a transfer dialog open, only the wait dialog closes and the Connected notice is
        // forwarded to that dialog.
        if (IsTransferDialogOpen()) {
            hideWait();
            plat::PostMessage(transfer, WM_COMM_STATE_CHANGED, LineState::Up, CommState::Connected);
            return 0;
        }
        if (doc)
            doc->SetModifiedFlag(true);
        m_app.m_dataFile.m_newDocument = 0;
        restoreCommandMode();
        // The terminal screen skips the lock query and finishes the connection at once; any other
        // screen first queues the ?KP query tagged LockQuery.
        if (currentView() == VIEW_TERMINAL) {
            finishConnection();
            return 0;
        }
        if (!sendFrameCommand("?KP\r", ConnectionTag::LockQuery, tr("Send password status check command"))) {
            if (doc)
                doc->SetModifiedFlag(m_savedModified);
        }
        return 0;
    }

    // The bar names the line's code; a later activity notice may have replaced the last one.
    const auto monitor = code >= static_cast<LPARAM>(COMM_MONITOR_CONNECTION_LOST) &&
                                 code <= static_cast<LPARAM>(COMM_MONITOR_PORT_CLOSED)
                             ? static_cast<std::uint32_t>(code)
                             : model::GetCommEventState();
    // A line reported gone, or a failed identification behind NOT_CONNECTED, has already shown its
    // own message, so only the transfer dialog is told here.
    if (reportLineGone() || (monitor == COMM_MONITOR_NOT_CONNECTED && reportIdentifyFailed())) {
        if (transfer)
            plat::PostMessage(transfer, WM_COMM_STATE_CHANGED, 0, static_cast<LPARAM>(monitor));
        return 0;
    }
    // NOT_CONNECTED with no identification failure means the connection itself timed out.
    if (monitor == COMM_MONITOR_NOT_CONNECTED) {
        disconnect(DisconnectReason::Plain);
        hideWait();
        AppMessageBox(m_host.GetSafeHwnd(), tr("Connection time out.\nCheck the unit and re-try."),
                      tr("Connection error"), kWarning);
        if (transfer)
            plat::PostMessage(transfer, WM_COMM_STATE_CHANGED, 0, COMM_MONITOR_NOT_CONNECTED);
        return 0;
    }
    // The failing state is read before disconnect, because tearDown removes every queued command.
    const std::uint32_t state = lostLineState();
    // Disconnect runs only while some phase is active and no transfer dialog is open. The error
    // box is shown only for a line-failure state.
    if (m_connectionPhase != Phase::Idle && !IsTransferDialogOpen())
        disconnect(DisconnectReason::Plain);
    if (IsLineFailureState(state)) {
        hideWait();
        AppMessageBox(m_host.GetSafeHwnd(), tr("Disconnected due to communication error.\nCheck the unit and re-try"),
                      tr("Communication error"), kWarning);
    }
    // The transfer dialog gets the queue's failing state here, not the monitor code.
    if (transfer)
        plat::PostMessage(transfer, WM_COMM_STATE_CHANGED, 0, static_cast<LPARAM>(state));
    return 0;
}

bool DriverConnection::reportLineGone()
{
    // Only this connection's device: the library keeps its reason after the port closed.
    const bool gone = m_lineGoneReported ||
                      (m_connectionPhase != Phase::Idle && ZRComm_GetLineError(nullptr, 0) == COMM_ERR_LINE_GONE);
    // The report is made once per connection. m_lineGoneReported keeps later calls returning true
    // without a second WM_COMM_ERROR, until OnConnect clears the flag.
    if (gone && !m_lineGoneReported) {
        m_lineGoneReported = true;
        hideWait();
        // The box names what the library says of it: the device and how it went.
        char text[512] = {};
        // The first call only tested the code, with no buffer; this call fetches the text.
        ZRComm_GetLineError(text, sizeof text);
        m_failureContents.emplace(COMM_ERR_LINE_GONE, QString::fromUtf8(text));
        // The error box is posted rather than shown here, so it runs after the current message has
        // been handled; lParam carries the disconnect flag.
        plat::PostMessage(m_host.GetSafeHwnd(), WM_COMM_ERROR, COMM_ERR_LINE_GONE, comm_error::kDisconnect);
    }
    return gone;
}

bool DriverConnection::reportIdentifyFailed()
{
    char received[512] = {};
    // Checked only while some phase is active. The buffer receives what the driver sent in place
    // of its identification, and it is shown as Latin-1.
    if (m_connectionPhase == Phase::Idle || ZRComm_GetLineError(received, sizeof received) != COMM_ERR_IDENTIFY_FAILED)
        return false;
    // Disconnects before the box, so the line is already closed while the user reads the message.
    disconnect(DisconnectReason::Plain);
    hideWait();
    AppMessageBox(m_host.GetSafeHwnd(),
                  tr("Error during connection.\nMake sure device is connected properly.") + QStringLiteral("\n") +
                      tr("The identification reply could not be read. Received: %1").arg(QString::fromLatin1(received)),
                  tr("Connection error"), kWarning);
    return true;
}

// ---- Finishing and disconnecting ----------------------------------------------------------------

LRESULT DriverConnection::OnConnectionState(WPARAM finish, LPARAM reason)
{
    // finish 1 finishes the connection and answers 1 on success; any other value disconnects with
    // lParam as the reason, and disconnect answers 1 on every path.
    if (finish != 1)
        return disconnect(reason);
    return finishConnection() ? 1 : 0;
}

bool DriverConnection::finishConnection()
{
    model::CDataFile& store = m_app.m_dataFile;
    bool firstPass = false;
    // Only a call made in Idle through PortOpen (phases 0 to 2) moves to Identifying and counts as
    // the first pass.
    if (m_connectionPhase >= Phase::Idle && m_connectionPhase <= Phase::PortOpen) {
        setPhase(Phase::Identifying);
        firstPass = true;
    }
    ZRComm_InitExternalData(&m_commData);
    const std::string identification = CurrentDriverQueue().driverIdentification();
    // From the terminal screen the identification is only stored, and the connection completes
    // without a comparison or a read-all.
    if (!ConnectReadsAllData(currentView())) {
        store.m_driverModelInfo = identification;
    } else {
        // The identification is checked only on a first pass that is not already reading all. A
        // true or false from checkIdentification is returned as it stands, and nothing else runs.
        if (firstPass && m_connectionPhase != Phase::ReadingAll) {
            if (const std::optional<bool> ended = checkIdentification(identification))
                return *ended;
        }
        store.m_driverModelInfo = identification;
        // The document's model information follows the driver here only when the phase is already
        // Connected.
        if (m_connectionPhase == Phase::Connected)
            store.m_documentModelInfo = identification;
        // The pass after this connection's own read-all connects: the data is the driver's now,
        // whatever the path, the model information or the mark said.
        const bool afterReadAll = m_afterReadAll;
        m_afterReadAll = false;
        // A false from syncBeforeConnected means parameter commands were queued or a read-all was
        // started, so the connection is not entered yet.
        if (!afterReadAll && !syncBeforeConnected(identification))
            return false;
    }
    enterConnected();
    return true;
}

std::optional<bool> DriverConnection::checkIdentification(const std::string& identification)
{
    const model::CDataFile& store = m_app.m_dataFile;
    const std::string& documentInfo = store.m_documentModelInfo;
    // Empty or "*" document information means there is nothing to compare. A differing model asks
    // the user, unless the document is new (m_newDocument 1), in which case the data is only
    // marked different.
    if (!documentInfo.empty() && documentInfo != "*" && model::CompareModelInfo(identification, documentInfo) != 0) {
        if (store.m_newDocument != 1) {
            const int answer = AppMessageBox(
                boxOwner(),
                tr("The driver you connected has different data from the current data file The driver may "
                   "behave unstable.\nDo you wish to continue?"),
                tr("Check driver unit"), plat::MB_YESNO | plat::MB_ICONWARNING);
            if (answer != plat::IDYES) {
                CurrentDriverQueue().removeCommand(-1);
                disconnect(DisconnectReason::Declined);
                // Puts back the modified flag that the Up notice set.
                if (DocumentAccess* doc = m_app.GetDocument())
                    doc->SetModifiedFlag(m_savedModified);
                return true;
            }
        }
        m_markedDifferent = true;
    }
    if (m_markedDifferent)
        return std::nullopt;
    setPhase(Phase::ReadingAll);
    // m_pendingView records the screen the read-all serves, and m_readAgain is cleared because
    // this read-all covers it.
    m_pendingView = currentView();
    m_readAgain = 0;
    return false;
}

bool DriverConnection::syncBeforeConnected(const std::string& identification)
{
    model::CDataFile& store = m_app.m_dataFile;
    // A read is needed when the data is marked different, or when the document has no path.
    bool readCondition = m_markedDifferent || store.m_documentPath.empty();
    // A saved document with no model information is stamped "*" and read.
    if (!readCondition && store.m_documentModelInfo.empty()) {
        store.m_documentModelInfo = "*";
        readCondition = true;
    }
    // When both sides carry real model information, any difference between them means a read.
    if (!readCondition && store.m_documentModelInfo != "*")
        readCondition = model::CompareModelInfo(store.m_documentModelInfo, identification) != 0;
    if (!readCondition) {
        // The same data on both sides: only what was changed here goes to the driver.
        const plat::HWND owner =
            m_commandWindow && m_commandWindow->isVisible() ? commandWindowHandle() : m_host.ScreenHandle(VIEW_PARAM);
        if (owner) {
            const int before = CurrentDriverQueue().commandCount();
            store.SendParameterData(owner, nullptr, 1);
            // Any newly queued command means writes are under way, so the connection is not
            // entered yet.
            if (CurrentDriverQueue().commandCount() > before)
                return false;
        }
    }
    // A requested second read is honoured only when no read-all is running already.
    const bool readAgain = m_readAgain == 1 && m_connectionPhase != Phase::ReadingAll;
    if (readAgain)
        m_readAgain = 0;
    if (readAgain || readCondition) {
        setPhase(Phase::ReadingAll);
        m_pendingView = currentView();
        return false;
    }
    return true;
}

void DriverConnection::enterConnected()
{
    model::CDataFile& store = m_app.m_dataFile;
    m_readAgain = 0;
    m_markedDifferent = false;
    store.m_documentModelInfo = store.m_driverModelInfo;
    m_host.TellScreens(ConnectedNotice());
    SetTerminalWritable(true);
    store.m_lineClean = 1;
    restoreCommandMode();
    m_host.SetBarState(BarState::Connected);
    m_connectedOnce = 1;
    m_baudChangeBusy = false;
    setPhase(Phase::Connected);
    std::string suspend;
    // [Setting] QUERYSUSPEND decides whether sleep is held off while connected; tearDown releases
    // the hold.
    m_app.GetProfileText("Setting", "QUERYSUSPEND", "", suspend);
    if (DeniesSleepWhileConnected(suspend))
        m_sleepInhibitor.Hold();
    hideWait();
    m_host.RepaintBar();
}

LRESULT DriverConnection::disconnect(LPARAM reason)
{
    // When the driver has not answered yet, commands are dropped and the port closes without
    // asking any screen.
    if (m_connectionPhase == Phase::Connecting || m_connectionPhase == Phase::PortOpen) {
        CurrentDriverQueue().removeCommand(0);
        tearDown();
        return 1;
    }
    if (m_closeEvent && m_closeEvent->isSet())
        return 1;
    // On a plain disconnect of a live line, a capture waiting for its synchronisation reply has
    // its queued commands removed. A running capture refuses the disconnect and leaves the phase
    // unchanged.
    if (reason == DisconnectReason::Plain && IsConnected() && !lineGone(model::GetCommEventState())) {
        if (m_host.CaptureSyncWaiting()) {
            CurrentDriverQueue().removeCommand(0);
        } else if (m_host.CaptureRunning()) {
            AppMessageBox(m_host.GetSafeHwnd(), tr("Close when capture is complete."), tr("Capture in process"),
                          kWarning);
            m_host.RepaintBar();
            return 1;
        }
    }
    // Remembered so that, when a screen keeps the line, the phase before the disconnect comes
    // back.
    const Phase remembered = m_connectionPhase;
    setPhase(Phase::Disconnecting);
    // With a transfer dialog open, no screen is asked before the teardown.
    if (IsTransferDialogOpen()) {
        tearDown();
        return 1;
    }
    // On a refusal the screens take their line state back, the phase is restored, and the close
    // event is set if there is one.
    if (!QueryViewsDisconnect(reason)) {
        m_host.TellScreens(KeptNotice());
        setPhase(remembered);
        if (m_closeEvent)
            m_closeEvent->set();
        return 1;
    }
    if (reason == DisconnectReason::Plain && IsConnected()) {
        // Waits for the queue to drain, and stops here if the close event was set meanwhile.
        model::WaitCommandQueue(m_host.GetSafeHwnd());
        if (m_closeEvent && m_closeEvent->isSet())
            return 1;
    }
    // Re-checked after the wait, because the line may have gone during it.
    if (reason == DisconnectReason::Plain && IsConnected() && !lineGone(model::GetCommEventState())) {
        CurrentDriverQueue().removeCommand(-1);
        plat::Sleep(10);
        // From the terminal screen, the queue is set to return to command mode once drained,
        // before the TA/HI alarm read is queued.
        if (currentView() == VIEW_TERMINAL)
            CurrentDriverQueue().setModeWhenDrained(m_host.GetSafeHwnd(), LineMode::Command);
        plat::Sleep(10);
        // Without the alarm read nothing would end the disconnection.
        if (!sendFrameCommand("TA/HI\r", ConnectionTag::AlarmHistory, tr("Monitor alarm history")))
            tearDown();
        return 1;
    }
    tearDown();
    return 1;
}

bool DriverConnection::QueryViewsDisconnect(LPARAM reason)
{
    // The first screen that answers 0 stops the question; only when every screen agrees are the
    // command bar's buttons set back to idle.
    if (!m_host.TellScreens(LettingGoNotice(reason)))
        return false;
    m_host.ClearCommandBar();
    return true;
}

void DriverConnection::tearDown()
{
    CurrentDriverQueue().removeCommand(-1);
    ZRComm_Term();
    m_sleepInhibitor.Release();
    SetTerminalWritable(false);
    m_host.SetBarState(BarState::Disconnected);
    setPhase(Phase::Idle);
    m_busy = 0;
    m_operationTag = 0;
    hideWait();
    m_host.RepaintBar();
    m_host.TellScreens(PortClosedNotice());
}

// ---- Password lock ----------------------------------------------------------------------------

CommandId DriverConnection::sendFrameCommand(const char* text, int tag, const QString& title)
{
    // Tag and busy are set first. A zero id from queueCommand clears busy again but leaves the
    // tag, and callers test the returned id for success.
    m_operationTag = tag;
    m_busy = 1;
    std::uint32_t error = 0;
    m_runningCommand =
        CurrentDriverQueue().queueCommand(m_host.GetSafeHwnd(), text, tag, title.toStdString().c_str(), &error);
    if (!m_runningCommand)
        m_busy = 0;
    return m_runningCommand;
}

CommandId DriverConnection::sendLockCommand(int tag)
{
    // Any tag other than LockEnable sends KP1.
    return tag == ConnectionTag::LockEnable ? sendFrameCommand("KP0\r", tag, tr("Send password lock enable command"))
                                            : sendFrameCommand("KP1\r", tag, tr("Send password lock disable command"));
}

CommandId DriverConnection::OnPasswordLockEnable()
{
    return sendLockCommand(ConnectionTag::LockEnable);
}

CommandId DriverConnection::OnPasswordLockDisable()
{
    return sendLockCommand(ConnectionTag::LockDisable);
}

// ---- Screen switches while connected ------------------------------------------------------------

DriverConnection::SwitchStep DriverConnection::SwitchConnectionSteps(int target)
{
    // Answers Go when the switch can happen now, Held when it waits for a queued command, and
    // Ended when the switch is called off.
    const bool connected = IsConnected();
    if (target == VIEW_TERMINAL) {
        // When a switch is already pending, or there is no line, the switch to the terminal goes
        // ahead without a lock command.
        if (m_pendingView != 0 || !connected)
            return SwitchStep::Go;
        // The lock goes on before the terminal gives the user the line; the switch goes on
        // from its reply.
        model::WaitCommandQueue(m_host.GetSafeHwnd());
        m_pendingView = VIEW_TERMINAL;
        setPhase(Phase::EnteringTerminal);
        if (OnPasswordLockEnable())
            return SwitchStep::Held;
        // A lock command that cannot be queued calls the switch off and restores Connected.
        m_pendingView = 0;
        setPhase(Phase::Connected);
        return SwitchStep::Ended;
    }
    if (currentView() == VIEW_TERMINAL) {
        // A nonzero m_pendingView here means this switch's lock step has already run; clearing it
        // lets the read-all below start next.
        if (m_pendingView != 0) {
            m_pendingView = 0;
        } else if (connected) {
            model::CDataFile& store = m_app.m_dataFile;
            const std::string identification = CurrentDriverQueue().driverIdentification();
            // A differing driver is confirmed with the user unless the document is new; after Yes,
            // the document takes the driver's model information.
            if (!store.m_documentModelInfo.empty() &&
                model::CompareModelInfo(identification, store.m_documentModelInfo) != 0) {
                if (store.m_newDocument != 1) {
                    const int answer = AppMessageBox(
                        m_host.GetSafeHwnd(),
                        tr("The driver you connected has different data from the current data file The driver may "
                           "behave unstable.\nDo you wish to continue?"),
                        tr("Check driver unit"), plat::MB_YESNO | plat::MB_ICONWARNING);
                    if (answer != plat::IDYES)
                        return SwitchStep::Ended;
                }
                store.m_documentModelInfo = identification;
            }
            m_pendingView = target;
            // The target's line mode is applied once the queue drains; if that cannot be arranged,
            // the switch is called off.
            if (!CurrentDriverQueue().setModeWhenDrained(m_host.GetSafeHwnd(), m_host.GetCommandModeForView(target))) {
                m_pendingView = 0;
                setPhase(Phase::Connected);
                return SwitchStep::Ended;
            }
            setPhase(Phase::LeavingTerminal);
            // Re-sends the lock state the menu shows: KP1 when it reads disabled (1), otherwise
            // KP0.
            if (sendLockCommand(GetLockMenuState() == 1 ? ConnectionTag::LockDisable : ConnectionTag::LockEnable))
                return SwitchStep::Held;
            m_pendingView = 0;
            setPhase(Phase::Connected);
            restoreCommandMode();
            return SwitchStep::Ended;
        }
        // The terminal may have changed anything: all of the driver's data is read again.
        if (m_pendingView == 0 && IsConnected() && m_connectionPhase != Phase::SwitchReadAll)
            return readAllForSwitch(ConnectionTag::ReadAllTerminal, target);
        return SwitchStep::Go;
    }
    // Leaving the oscilloscope first reads with tag 23, which sends only TX0; every other switch
    // goes ahead at once.
    if (currentView() == VIEW_OSCILLO && m_pendingView == 0 && connected && m_connectionPhase != Phase::SwitchReadAll)
        return readAllForSwitch(ConnectionTag::ReadAllOscillo, target);
    return SwitchStep::Go;
}

void DriverConnection::EndHeldSwitch()
{
    m_pendingView = 0;
    // The steps of a connection still under way keep their phase.
    const Phase phase = m_connectionPhase;
    // Phases Connecting through ReadingAll (1 to 4) are left alone. Disconnecting (-1) or
    // SwitchReadAll (4099), for example, become Connected with a writable terminal while the line
    // is up.
    if (phase < Phase::Connecting || phase > Phase::ReadingAll) {
        if (IsConnected()) {
            setPhase(Phase::Connected);
            SetTerminalWritable(true);
        } else if (CurrentDriverQueue().recordCount(QueueRecords::All) < 0) {
            setPhase(Phase::Idle);
        }
    }
}

void DriverConnection::SwitchGoesAhead()
{
    // The step phase gives way to Connected only while the line is up.
    if (IsConnected())
        setPhase(Phase::Connected);
}

DriverConnection::SwitchStep DriverConnection::readAllForSwitch(int tag, int target)
{
    // The phase and the pending target are set before ReadAllData is called; if it fails, both are
    // undone and any wait dialog is hidden.
    setPhase(Phase::SwitchReadAll);
    m_pendingView = target;
    if (ReadAllData(tag, true))
        return SwitchStep::Held;
    m_pendingView = 0;
    setPhase(Phase::Connected);
    hideWait();
    return SwitchStep::Ended;
}

} // namespace talverin
