// The connection's please-wait dialog (WM_WAIT_DIALOG), the windows it disables, the communication
// error boxes (WM_COMM_ERROR), the line-speed change for the oscilloscope and the activity notice.
#include "connection/DriverConnection.h"

#include "common/AppMessageBox.h"
#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "common/ProgramState.h"
#include "common/WidgetHelpers.h"
#include "connection/CBusyDlg.h"
#include "connection/ConnectionHost.h"
#include "connection/ConnectionRules.h"
#include "connection/DriverQueue.h"
#include "connection/PortRecord.h"
#include "connection/TerminalWindowBase.h"

#include <model/CommandSupport.h>
#include <platform/clock.h>
#include <platform/messages.h>
#include <platform/qt/window_bridge.h>

#include <QApplication>
#include <QStyle>

namespace talverin {

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

namespace {

// Runs the please-wait dialog, the communication error boxes and the line-speed change for the
// connection. showWait packs the text, the host window and the cancel tag into a WaitDialogInfo
// and hands its address to OnWaitDialog, which creates or reuses the dialog, centres it and
// disables the main and tool windows until Hide. While the dialog is visible, boxOwner makes it
// the owner of message boxes, and OnCommActivity serves its messages. OnCommError chooses one box
// per error code and uses up any reason stored in m_failureContents. OnChangeBaudRate retries a
// busy line change, and OnBaudChangeState tracks the change's end through m_baudChangeBusy.
constexpr plat::UINT kWarning = plat::MB_OK | plat::MB_ICONWARNING;
// The busy retries of a line-speed change stop after 10 s; with a 100 ms sleep per try, that is at
// most about 100 tries.
constexpr plat::DWORD kBaudBusyLimitMs = 10000;
// OnCommError treats this code as a failed line-speed change, whose flags then carry the failure
// code instead of box flags.
constexpr WPARAM kBaudSetFailed = 20;
// OnCommError shows the data-transfer time-out box for this code.
constexpr WPARAM kTransferTimeout = 3;

} // namespace

// ---- The please-wait dialog ---------------------------------------------------------------------

CBusyDlg* DriverConnection::BusyDialog() const
{
    // Null when no dialog exists, which is also the case after Hide has cleared it.
    return m_busyDlg.data();
}

void DriverConnection::SetTerminalWindow(TerminalWindowBase* window)
{
    m_terminalWindow = window;
}

void DriverConnection::SetCommandWindow(QWidget* window)
{
    m_commandWindow = window;
}

plat::HWND DriverConnection::commandWindowHandle() const
{
    // Null when no command window has been set.
    return m_commandWindow ? plat::qt::HandleFromObject(m_commandWindow) : nullptr;
}

void DriverConnection::SetTerminalWritable(bool writable)
{
    // The flag is inverted: writable true makes the terminal not read-only. Without a terminal
    // window this does nothing.
    if (m_terminalWindow)
        m_terminalWindow->SetTerminalReadOnly(!writable);
}

void DriverConnection::setToolWindowsEnabled(bool enabled)
{
    if (m_terminalWindow)
        m_terminalWindow->setEnabled(enabled);
    if (m_commandWindow)
        m_commandWindow->setEnabled(enabled);
}

plat::HWND DriverConnection::boxOwner() const
{
    // A box owned by the visible wait dialog opens above it, not behind it.
    return m_busyDlg && m_busyDlg->isVisible() ? m_busyDlg->GetSafeHwnd() : m_host.GetSafeHwnd();
}

void DriverConnection::showWait(const QString& text, LPARAM cancelTag)
{
    // The byte array is local, so info.text stays valid only during the synchronous call below.
    const QByteArray utf8 = text.toUtf8();
    WaitDialogInfo info;
    info.text = utf8.constData();
    info.notify = m_host.GetSafeHwnd();
    info.cancelTag = cancelTag;
    showWaitDialog(info);
}

void DriverConnection::showWaitDialog(const WaitDialogInfo& info)
{
    // The info travels by address through the LPARAM and is read before this returns.
    OnWaitDialog(WaitDialog::Show, reinterpret_cast<LPARAM>(&info));
}

void DriverConnection::hideWait()
{
    OnWaitDialog(WaitDialog::Hide, 0);
}

LRESULT DriverConnection::OnWaitDialog(WPARAM action, LPARAM lParam)
{
    // Returns the visible dialog's handle, else 0.
    if (action == WaitDialog::Query)
        return m_busyDlg && m_busyDlg->isVisible() ? reinterpret_cast<LRESULT>(m_busyDlg->GetSafeHwnd()) : 0;
    if (action == WaitDialog::Hide) {
        // The read-all before a save keeps its dialog up for the alarm read that follows.
        if (m_busy == 1 &&
            (m_operationTag == ConnectionTag::SaveReadAll || m_operationTag == ConnectionTag::SessionReadAll))
            return 0;
        // Undoes what Show disabled, so the frame and tool windows take input again.
        m_window.setEnabled(true);
        setToolWindowsEnabled(true);
        if (m_busyDlg) {
            m_busyDlg->hide();
            // Later: this may run inside the dialog's own Cancel.
            m_busyDlg->deleteLater();
            // Clearing the pointer makes the next Show build a fresh dialog.
            m_busyDlg.clear();
        }
        // Focus is not given to a host that is being destroyed.
        if (!m_host.IsDestroyed())
            m_window.setFocus();
        return 0;
    }
    // A Show without info, or after the host is gone, does nothing.
    if (action != WaitDialog::Show || !lParam || m_host.IsDestroyed())
        return 0;
    const auto& info = *reinterpret_cast<const WaitDialogInfo*>(lParam);
    // A disabled parent would disable Cancel: none, unless a modal dialog runs (it would hide
    // the dialog behind it and keep its input).
    QWidget* modal = QApplication::activeModalWidget();
    // The dialog being the active modal widget must not make it its own parent.
    if (modal == m_busyDlg.data())
        modal = nullptr;
    if (!m_busyDlg)
        m_busyDlg = new CBusyDlg(m_host.GetSafeHwnd(), modal);
    else if (m_busyDlg->parentWidget() != modal)
        m_busyDlg->setParent(modal, m_busyDlg->windowFlags());
    m_busyDlg->SetInfo(info);
    RaiseWithOwnedWindows(m_window);
    m_busyDlg->adjustSize();
    // Centres the dialog on the frame: a frame centre of (500,400) and a dialog rect centre of
    // (100,50) put its top-left at (400,350).
    m_busyDlg->move(m_window.geometry().center() - m_busyDlg->rect().center());
    m_busyDlg->show();
    setToolWindowsEnabled(false);
    m_busyDlg->raise();
    m_busyDlg->activateWindow();
    // The frame is disabled last. The dialog is not its child, so Cancel stays usable.
    m_window.setEnabled(false);
    return 0;
}

// ---- Error reports ------------------------------------------------------------------------------

QString DriverConnection::UnansweredText(plat::WPARAM event, const std::string& command)
{
    // A no-echo event names the missing echo, and any other event names the time-out. An empty
    // command leaves out the quoted name.
    const QString name = QString::fromStdString(command);
    if (event == COMM_EVENT_NO_ECHO)
        return name.isEmpty() ? tr("The driver unit did not echo the command.")
                              : tr("The driver unit did not echo the command \"%1\".").arg(name);
    return name.isEmpty() ? tr("The driver unit did not reply within the time-out.")
                          : tr("The driver unit did not reply to the command \"%1\" within the time-out.").arg(name);
}

LRESULT DriverConnection::OnCommError(WPARAM code, LPARAM flags)
{
    // While the device is gone every window's failure is that one: the user hears of it once.
    if (code != COMM_ERR_LINE_GONE && reportLineGone()) {
        m_app.m_askBeforeSave = true;
        return 1;
    }
    // A disconnect request empties the queue and disconnects before any box is shown.
    if (flags == comm_error::kDisconnect) {
        CurrentDriverQueue().removeCommand(0);
        disconnect(static_cast<LPARAM>(code));
    }
    LRESULT result = 1;
    // A failed line-speed change carries the oscilloscope's failure code, not flags.
    const bool baudFailed = code == kBaudSetFailed;
    // Without the no-box bit, or for a line-speed failure, a box is shown.
    if (baudFailed || !(flags & comm_error::kNoBox)) {
        // An empty code text adds nothing, rather than an empty "Contents of error" heading.
        const auto errorText = [this](std::uint32_t c) {
            const std::string text = model::GetCommErrorText(c, m_app.m_language);
            return text.empty() ? QString() : tr("\n\nContents of error:") + QString::fromStdString(text);
        };
        QString text;
        QString title;
        if (code == COMM_ERR_PROMPT_TIMEOUT) {
            text = tr("Comunication time out.\nCheck the device condition and re-try.");
            title = tr("Communication time out");
        } else if (code == kTransferTimeout) {
            text = tr("Check the status of your unit and try again");
            title = tr("Data transfer time out");
        } else if (baudFailed) {
            text = tr("Failed to set baud rate.\nMust restart system.\nPlease check the system and re-try.\nIf error "
                      "occurs again, check [Oscillo]BaudRate setting under Talverin.ini") +
                   errorText(static_cast<std::uint32_t>(flags));
            title = tr("Baud rate set error");
        } else {
            // The reason its sender named, else the code's own text, else for a command that got
            // no answer the cause and, where known, the command.
            const std::optional<Unanswered> unanswered = CurrentDriverQueue().takeUnanswered(code);
            QString contents;
            // A stored reason is used only for the event it was stored with.
            if (m_failureContents && m_failureContents->first == code)
                contents = m_failureContents->second;
            else
                contents =
                    QString::fromStdString(model::GetCommErrorText(static_cast<std::uint32_t>(code), m_app.m_language));
            // Codes with neither a stored reason nor their own text fall back to the
            // unanswered-command text.
            if (contents.isEmpty() && (code == COMM_EVENT_NO_ECHO || code == COMM_EVENT_TIMEOUT))
                contents = UnansweredText(code, unanswered ? unanswered->command : std::string());
            text = tr("Communication error occured.\nCheck the device and re-try.") +
                   (contents.isEmpty() ? QString() : tr("\n\nContents of error:") + contents);
            title = tr("Communication error");
        }
        // Cleared in every branch, so a stale reason never attaches to a later error.
        m_failureContents.reset();
        result = AppMessageBox(boxOwner(), text, title, kWarning);
        // Posting Cancel lets the dialog's own handler close it once the box is dismissed.
        if (flags == comm_error::kDisconnect && m_busyDlg && m_busyDlg->isVisible())
            plat::PostMessage(m_busyDlg->GetSafeHwnd(), plat::WM_COMMAND, CBusyDlg::IDC_CANCEL, 0);
    }
    // Set after every report, including the early return for a vanished device.
    m_app.m_askBeforeSave = true;
    return result;
}

// ---- Line speed ---------------------------------------------------------------------------------

LRESULT DriverConnection::OnChangeBaudRate(WPARAM toCapture, LPARAM changedFlag)
{
    // changedFlag is either null or points to an int. It gets 0 when no change is attempted and 1
    // once one is.
    int* changed = reinterpret_cast<int*>(changedFlag);
    const auto captureRate = static_cast<plat::DWORD>(m_app.m_dataFile.m_captureBaudRate);
    if (!m_portRecord) {
        if (changed)
            *changed = 0;
        AppMessageBox(m_host.GetSafeHwnd(), tr("Port is disconnected.\nConnect and then re-try."),
                      tr("Baud rate change error"), kWarning);
        // Without a port record there is nothing to change, and the caller gets COMM_ERR_NOT_OPEN.
        return COMM_ERR_NOT_OPEN;
    }
    const plat::DWORD portRate = m_portRecord->Dcb().BaudRate;
    // Equal capture and port rates need no change.
    if (captureRate == portRate) {
        if (changed)
            *changed = 0;
        return 0;
    }
    if (changed)
        *changed = 1;
    // Set before the loop. The error branches clear it, and a running change leaves it set until
    // OnBaudChangeState sees its end.
    m_baudChangeBusy = true;
    const plat::DWORD start = plat::GetTickCount();
    // Only toCapture == 1 selects the capture rate; any other value sends the port record's rate.
    const plat::DWORD rate = toCapture == 1 ? captureRate : portRate;
    for (;;) {
        const CommResult result = ZRComm_SetBaudRate(rate);
        // While the line is busy, the change is retried until the monitor reports the connection
        // lost or the port closed, or the limit passes.
        if (result == COMM_ERR_BUSY) {
            const std::uint32_t monitor = model::GetCommEventState();
            if (monitor != COMM_MONITOR_CONNECTION_LOST && monitor != COMM_MONITOR_PORT_CLOSED &&
                plat::TicksSince(start) < kBaudBusyLimitMs) {
                // The queue must drain first: only its notices run meanwhile.
                plat::PumpMessageRange(nullptr, WM_COMM_COMMAND, WM_COMM_MONITOR, 1);
                plat::Sleep(100);
                continue;
            }
            AppMessageBox(m_host.GetSafeHwnd(),
                          tr("Baud rate cannot change during communication.\nPause the terminal process.\nIf used by "
                             "another process, stop the process."),
                          tr("Baud rate change error"), kWarning);
        } else if (result == COMM_ERR_INVALID_ARG) {
            AppMessageBox(m_host.GetSafeHwnd(),
                          tr("Parameter setting is incorrect.\nCheck the [Oscillo]BaudRate under Talverin.ini\nSetting "
                             "range is 9600,19200,38400,57600"),
                          tr("Baus rate setting error"), kWarning);
        } else if (result == COMM_ERR_NOT_OPEN) {
            AppMessageBox(m_host.GetSafeHwnd(), tr("Port is disconnected.\nConnect and then re-try."),
                          tr("Baud rate change error"), kWarning);
        } else {
            return result; // the change runs: its end comes as WM_BAUD_CHANGE_STATE
        }
        // Each error branch has already shown its box, and the failure code goes back to the
        // caller.
        m_baudChangeBusy = false;
        return result;
    }
}

LRESULT DriverConnection::OnBaudChangeState(WPARAM code, LPARAM value)
{
    // Only the start, done and failed codes move the flag. Every code, including those, is passed
    // on to the screens.
    if (code == COMM_MONITOR_BAUD_STARTED)
        m_baudChangeBusy = true;
    else if (code == COMM_MONITOR_BAUD_DONE || code == COMM_MONITOR_BAUD_FAILED)
        m_baudChangeBusy = false;
    m_host.TellScreens(LineSpeedNotice(code, value));
    return 0;
}

LRESULT DriverConnection::OnCommActivity(WPARAM, LPARAM)
{
    // Data flowing in a filtered wait must not leave the dialog's Cancel unserved.
    const plat::HWND dialog = m_busyDlg && m_busyDlg->isVisible() ? m_busyDlg->GetSafeHwnd() : nullptr;
    // A null dialog handle is passed when no dialog is visible.
    plat::PumpMessageRange(dialog, 0, 0xFFFFFFFFu, 1);
    if (m_busyDlg && m_busyDlg->isVisible())
        QCoreApplication::sendPostedEvents(m_busyDlg.data());
    return 1;
}

} // namespace talverin
