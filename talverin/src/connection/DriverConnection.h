// The driver connection the main frame owns: Connect, the driver's answer and the identification
// check, finishing a connection with its read-all, the password lock, the alarm history, the
// line-speed change, the disconnection and its teardown, the completions of the frame's own
// commands, the please-wait dialog and the communication error boxes, and the connection steps of
// a screen switch and of closing the program. It runs in the frame's window (ConnectionHost): the
// queue's notices for its commands go to the frame's handle, and the frame passes its messages
// and commands on (AddHandlers). Screens are told through the host (ConnectionHost::TellScreens)
// with the notices of ConnectionNotice.h; which screens take one, and in which order, is theirs.
//
// DriverConnection.cpp: connect, finish, disconnect, lock, switch steps;
// DriverConnectionCompletion.cpp: the frame's commands by tag, the read-all load, Cancel, Save and
// Print while connected; DriverConnectionWait.cpp: the please-wait dialog, error boxes, the
// line-speed change; DriverConnectionClose.cpp: the connection's part of closing the program.
#pragma once

#include "connection/ConnectionRules.h"
#include "connection/SleepInhibitor.h"
#include "connection/WaitDialogInfo.h"

#include <platform/sync.h>
#include <platform/types.h>
#include <zrcomm/zrcomm_api.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QWidget;

namespace plat::qt {
class CommandTable;
}
namespace talverin_test {
class ScopedConnectionState;
}

namespace talverin {

class CBusyDlg;
class ConnectionHost;
class MessageMap;
class PortRecord;
class ProgramState;
class TerminalWindowBase;

// What screens made elsewhere lend the connection logic (unset: not there).
struct ConnectionHooks {
    // After the read-all of a switch away from the terminal (all = true) or the oscilloscope
    // screen: its four monitor records are cleared; with all also their names and its control's
    // samples.
    std::function<void(bool all)> resetScopeMonitors;
};

class DriverConnection : public QObject {
    Q_OBJECT

public:
    // window: the frame's window, the owner of the boxes and the window the please-wait dialog
    // disables.
    DriverConnection(ConnectionHost& host, QWidget& window, ProgramState& app);
    ~DriverConnection() override;

    // The frame's messages and commands the connection answers (Connect, Disconnect, the lock).
    void AddHandlers(MessageMap& messages, plat::qt::CommandTable& commands);

    // The connection's phase (phaseChanged follows each change; lower case: Phase is the type).
    Phase phase() const { return m_connectionPhase; }
    // While the line speed changes.
    bool IsBaudChangeBusy() const { return m_baudChangeBusy; }

    // The communication library reports a driver on the open port.
    bool IsConnected() const;

    // 32845 Connect, 32826 Disconnect (both do nothing while an operation runs).
    void OnConnect();
    void OnDisconnect();
    // 32850 / 32851: "KP0" (tag 30) / "KP1" (tag 35); the id, 0 when nothing was queued.
    CommandId OnPasswordLockEnable();
    CommandId OnPasswordLockDisable();
    // 0: 32850 checked, 1: 32851 checked, 9: neither.
    int GetLockMenuState() const { return m_lockMenuState; }
    // WM_COMM_STATE_CHANGED (1: the driver answered; 0: no answer or the line went).
    plat::LRESULT OnCommStateChanged(plat::WPARAM connected, plat::LPARAM reason);
    // WM_CONNECTION_STATE: 1 finishes a connection (0: all data must be read now, 1: done); 0
    // disconnects for the reason (0 the user, -2 after a Cancel, else an error code).
    plat::LRESULT OnConnectionState(plat::WPARAM finish, plat::LPARAM reason);
    // WM_COMM_COMMAND (event, CommandId) of the frame's own commands.
    plat::LRESULT OnCommCommand(plat::WPARAM event, plat::LPARAM commandId);
    // WM_COMM_ERROR (event or code, comm_error flags): the box's answer, else 1. A no-echo or
    // time-out event is named with the command that got no answer, as the queue noted it.
    plat::LRESULT OnCommError(plat::WPARAM code, plat::LPARAM flags);
    // WM_WAIT_CANCEL (IDC_CANCEL, cancel tag): undoes the step the please-wait dialog stood for; 1.
    plat::LRESULT OnWaitCancel(plat::WPARAM, plat::LPARAM tag);
    // WM_WAIT_DIALOG: 5 show (WaitDialogInfo*), 0 hide, 255 the dialog's handle while visible.
    plat::LRESULT OnWaitDialog(plat::WPARAM action, plat::LPARAM info);
    // Loads a read-all reply into the data store (also WM_DATA_RECEIVED from the transfer dialog).
    bool OnDataReceived(CommandId commandId);
    // A read-all given up after its retries: a time-out or a missing echo (event 6 or 4) is named
    // in the status bar and as the contents of the next WM_COMM_ERROR box for that event.
    void ReadAllGaveUp(plat::WPARAM event);
    // WM_CHANGE_BAUD_RATE (1 to the oscilloscope's rate, 0 back; lParam int* changed).
    plat::LRESULT OnChangeBaudRate(plat::WPARAM toCapture, plat::LPARAM changed);
    // WM_BAUD_CHANGE_STATE (18 started, 19 done, 20 failed), passed on to the screens.
    plat::LRESULT OnBaudChangeState(plat::WPARAM code, plat::LPARAM value);
    // WM_COMM_ACTIVITY: lets the please-wait dialog take one pending message while data flows.
    plat::LRESULT OnCommActivity(plat::WPARAM code, plat::LPARAM value);
    // Queues the read-all (tag 23: "TX0" only), with the please-wait dialog when asked.
    CommandId ReadAllData(int tag, bool showDialog);
    // Queues "TA/HI"; the dialog says alarm data (alarmText) or all data.
    CommandId ReadAlarmHistory(int tag, bool alarmText);
    // The screens are asked to let the connection go; false when one refused.
    bool QueryViewsDisconnect(plat::LPARAM reason);
    // Save, Save As, Print and Print Preview call it first: true when the command must not run
    // now (the driver's data is read first and the command posted again, or it is dropped).
    bool HoldCommandWhileConnected(plat::UINT id);

    // ---- Screen switches ------------------------------------------------------------------------

    enum class SwitchStep { Go, Held, Ended };
    // While connected, a switch to or from the terminal or away from the oscilloscope screen runs
    // its driver step first; the switch goes on from that step's reply (Held), goes on now (Go),
    // or ends (Ended).
    SwitchStep SwitchConnectionSteps(int target);
    // The screen to show when the running connection step ends (0: none).
    int GetPendingViewId() const { return m_pendingView; }
    void ClearPendingView() { m_pendingView = 0; }
    // A switch to the screen already shown: the step held for it is over, and the phase follows
    // the line again (unless a connection is still being made).
    void EndHeldSwitch();
    // The screen left let the switch go: whatever driver step the switch took is over, and a
    // connected line is in the connected phase again.
    void SwitchGoesAhead();

    // ---- Closing --------------------------------------------------------------------------------

    // The connection's part of closing the program while the port is open: the capture and
    // connection questions, the channel editor's write-back, the save question, the read-all
    // before closing (which ends the close for now: its reply posts Exit again) and the wait until
    // the port is closed. False when the program keeps running.
    bool CloseConnection();
    // The destroy path: the please-wait dialog goes, queued commands are removed, the port closes.
    void Shutdown();
    // The program ends without questions (a termination signal, the session's end): nothing
    // queued is waited for, the alarm history is read when the driver answers within
    // kEndReplyLimitMs (else it is skipped), then the port closes.
    void EndWithoutQuestions();
    static constexpr plat::DWORD kEndReplyLimitMs = 5000;
    // Before the save the session's end asks for (the user's Yes at logout), the reads a save
    // while connected makes first: the channel editor's write-back, all data, then the alarm
    // history, each waited for here, all within kSessionReadLimitMs. The connection stays (the
    // logout may still be cancelled). Done: both are in the document; NotRead: the driver could
    // not be read (the line, the time, a step under way); Refused: the user chose to go on editing
    // or cancelled a read, which drops the save.
    enum class SessionRead { Done, NotRead, Refused };
    SessionRead ReadBeforeSessionSave();
    static constexpr plat::DWORD kSessionReadLimitMs = 10000;
    // Held while connected when [Setting] QUERYSUSPEND=DENY asks for it.
    const SleepInhibitor& SleepBlock() const { return m_sleepInhibitor; }

    // ---- State ----------------------------------------------------------------------------------

    int OperationTag() const { return m_operationTag; }
    void SetOperationTag(int tag) { m_operationTag = tag; }
    // The frame's own command under way (the last one queued), 0 for none.
    CommandId RunningCommand() const { return m_runningCommand; }
    bool IsBusy() const { return m_busy != 0; }
    bool ConnectedOnce() const { return m_connectedOnce != 0; }
    bool ReadAgainPending() const { return m_readAgain != 0; }
    const CommExternalData& CommData() const { return m_commData; }
    PortRecord* CurrentPortRecord() const { return m_portRecord; }
    CBusyDlg* BusyDialog() const;
    ConnectionHooks& Hooks() { return m_hooks; }
    // The terminal window (its edit is writable only while connected) and the command window.
    void SetTerminalWindow(TerminalWindowBase* window);
    void SetCommandWindow(QWidget* window);
    QWidget* CommandWindow() const { return m_commandWindow.data(); }
    void SetTerminalWritable(bool writable);

signals:
    void phaseChanged(Phase phase);

private:
    // A test puts the connection into a phase with its scoped helper, as if the line had got there.
    friend class talverin_test::ScopedConnectionState;

    void setPhase(Phase phase);
    int currentView() const;
    bool IsTransferDialogOpen() const;
    SwitchStep readAllForSwitch(int tag, int target);
    // A pass of finishing a connection: true once connected (or given up), false while all data
    // must be read first or the parameters changed here are being written.
    bool finishConnection();
    // The first pass: the driver's identification against the document's. A driver of other data
    // is asked about (No ends the connection: true) and marked; unmarked, all data is read first
    // (false). Nothing when the pass goes on.
    std::optional<bool> checkIdentification(const std::string& identification);
    // Whether the document and the driver hold the same data: all data is read again, or what was
    // changed here is written (false), or nothing needs doing (true).
    bool syncBeforeConnected(const std::string& identification);
    // The connection is made: the screens are told, the bars and the line follow.
    void enterConnected();
    // Closing while connected: a running capture refuses, the user confirms (false: the program
    // keeps running). postDisconnect false: a disconnection is under way already.
    bool mayClose(bool& postDisconnect);
    // The close starts: the screens' write-back (the close request), the save question and the
    // read-all before closing. False when the close ends here for now (the read-all's reply posts
    // Exit again).
    bool beginClosing();
    // Posts Disconnect (unless one runs) and waits until the port is closed or the disconnection
    // was refused (then the frame's running command is aborted).
    void waitForPortClosed(bool postDisconnect);
    plat::LRESULT disconnect(plat::LPARAM reason);
    // Closes the port; every screen learns that what was queued never completes.
    void tearDown();
    // Queues one of the frame's commands silently (op tag and busy set; busy cleared again when
    // nothing was queued).
    CommandId sendFrameCommand(const char* text, int tag, const QString& title);
    CommandId sendLockCommand(int tag);
    void onLockReply(int tag);
    void onLockQueryReply(CommandId id);
    void storeAlarmHistory(CommandId id);
    // The contents of error for a command that got no answer (no echo, or no reply in time).
    static QString UnansweredText(plat::WPARAM event, const std::string& command);
    // One read of ReadBeforeSessionSave, waited for while `inTime` holds.
    SessionRead readForSession(int tag, const std::function<bool()>& inTime);
    // A read of the frame's given up, the connection kept: its command aborted, the mode back.
    void abandonRead();
    // A command of the frame's completed without a failure: its next step by the tag.
    void onCompleted(int tag, CommandId id);
    void onReadAllDone(int tag, CommandId id);
    bool giveUpOnFailure(plat::WPARAM event, CommandId id, int tag, bool barTag);
    void reportCommandBarFailure(CommandId id, std::intptr_t tag);
    void onCommandFailure(plat::WPARAM event, std::uint32_t failure, int tag);
    std::uint32_t lostLineState() const;
    // The device of this connection hung up or went away: reported once, through the connection's
    // error box with the library's text, which also disconnects. True while that applies.
    bool reportLineGone();
    // The garbled identification the library gave up on: the connection's box with what it got.
    bool reportIdentifyFailed();
    void restoreCommandMode();
    void showWait(const QString& text, plat::LPARAM cancelTag);
    void showWaitDialog(const WaitDialogInfo& info);
    void hideWait();
    void setToolWindowsEnabled(bool enabled);
    void setBarState(int state);
    plat::HWND boxOwner() const;
    plat::HWND commandWindowHandle() const;

    ConnectionHost& m_host;
    QWidget& m_window;
    ProgramState& m_app;

    Phase m_connectionPhase = Phase::Idle;
    bool m_baudChangeBusy = false;
    int m_pendingView = 0;
    // The close event, while the program closes (null otherwise), and its please-wait record.
    std::unique_ptr<plat::Event> m_closeEvent;
    WaitDialogInfo m_closingWait;
    CommExternalData m_commData{};
    int m_operationTag = 0;
    CommandId m_runningCommand = 0;
    int m_busy = 0;
    plat::UINT m_repostCommand = 0;
    PortRecord* m_portRecord = nullptr;
    int m_lockMenuState = 1;      // 32851 checked at start
    bool m_savedModified = false; // the document's modified flag when the port answered
    int m_readAgain = 0;          // a read-all was cancelled or failed while connecting
    std::optional<std::pair<plat::WPARAM, QString>> m_failureContents; // a WM_COMM_ERROR event's reason
    std::optional<SessionRead> m_sessionRead;                          // how the session's read under way ended
    bool m_markedDifferent = false;  // the driver's identification differs from the document's
    bool m_afterReadAll = false;     // the next finishing pass follows this connection's read-all
    bool m_lineGoneReported = false; // this connection's device went and the user was told
    int m_connectedOnce = 0;
    ConnectionHooks m_hooks;
    QPointer<CBusyDlg> m_busyDlg;
    QPointer<TerminalWindowBase> m_terminalWindow;
    QPointer<QWidget> m_commandWindow;
    SleepInhibitor m_sleepInhibitor;
};

} // namespace talverin
