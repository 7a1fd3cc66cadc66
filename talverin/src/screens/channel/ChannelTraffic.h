// The channel editor's traffic with the driver: reads ("TC") of the listed channel and, in the
// background, of every unread one; the write-back of a changed channel ("CC", then the channel
// text the data store queues), its verdict and the chain that writes every channel not in step;
// the channel insert/delete/clear commands ("CI", "CD", "CC/AL"), made here with marks when the
// driver does not take them; the busy periods that wait on them, the status pane's write progress,
// and what a view switch, a connection change, a save, a closed port or removed records do to them.
//
// The screen owns one, passes on its driver messages (WM_COMM_COMMAND, WM_COMM_STATE_CHANGED,
// WM_LOCK_STATE_CHANGED), its timers 1001 and 1002 and its hooks, and serves as its ChannelScreen.
// The commands are queued for the screen's window, whose status pane and timers this uses too.
#pragma once

#include "connection/DriverQueue.h"
#include "screens/channel/ChannelText.h"

#include <platform/timers.h>
#include <platform/types.h>

#include <QString>

#include <map>
#include <set>
#include <string>

namespace model {
class CDataFile;
}

namespace talverin {

class CViewBase;
class ChannelListCore;
class ChannelScreen;
struct ChannelViewHost;

class ChannelTraffic {
public:
    static constexpr plat::UINT_PTR kBackgroundReadTimer = 1001;
    static constexpr plat::UINT_PTR kWriteProgressTimer = 1002;
    static constexpr plat::UINT kWriteProgressMs = 250;

    ChannelTraffic(CViewBase& window, ChannelScreen& screen, model::CDataFile& store, ChannelListCore& core,
                   const ChannelViewHost& host);
    // A busy period still open ends with it.
    ~ChannelTraffic();
    ChannelTraffic(const ChannelTraffic&) = delete;
    ChannelTraffic& operator=(const ChannelTraffic&) = delete;

    // ---- Messages and hooks the screen passes on ------------------------------------------------

    void OnCommCommand(plat::WPARAM event, CommandId id);
    // Connected (1): every channel not in step is written, the reads go on. Disconnecting: the
    // current channel is written back; 0 when a rejected line keeps the user here (Yes).
    plat::LRESULT OnCommStateChanged(plat::WPARAM state, plat::LPARAM reason);
    // The lock was disabled: every channel not in step is written.
    plat::LRESULT OnLockStateChanged(plat::WPARAM unlocked);
    void OnTimer(plat::UINT_PTR id);
    // Writes that went with the queue never complete: what the driver holds of them is unknown.
    void OnPortClosed();
    // Writes whose commands were removed end as not written: the chain and the busy periods
    // waiting on them go on.
    void OnRecordsRemoved();

    // ---- The screen's steps ---------------------------------------------------------------------

    // The read the list of `channel` waits for: queued (or the one already out) when the channel
    // is unread, not changed here and the line is up; 0 when it is listed from its record.
    CommandId ReadForList(int channel);
    // The list waits for that read: busy until it ends.
    void WaitForListRead(CommandId id);
    // Before a switch to `target`: the current channel, not in step, is written and the switch
    // waits for its end. False when nothing was queued (the switch goes now).
    bool WriteBeforeSwitch(int target);
    // A channel chosen while a switch waits on a write: the switch goes there. False when none waits.
    bool RedirectSwitch(int target);
    // Entering the screen (or staying on it): the background reads go on unless the list waits.
    void ReadOnEntering();
    // Leaving the screen: the background reads aborted, the list stored, the current channel
    // written back and waited for. False when a rejected line keeps the user here (Yes).
    bool WriteBackOnLeaving();
    // Before Save, Save As, Print and Print Preview: the current channel written back. -1 refuse
    // the command, 0 nothing to write or written, 1 written with its rejected lines dropped.
    int WriteBack(int question);
    // Writes the channel ("CC", then its text): 0, or the queue's error.
    int StartChannelWrite(int channel);
    // Insert, delete or clear all (a ChannelCommandKind), asked and agreed: sent to the driver, or
    // made here with marks when not connected.
    void StartChannelCommand(int kind);

    bool IsBusy() const { return m_busy; }
    // The channel a switch waits to go to once the write under way ends; -1 for none.
    int PendingSwitch() const { return m_pendingSwitch; }

private:
    // How a write ended: in step with the driver, with lines the driver refused ('?'), or
    // without reaching it (a refused clear, a failure, no reply).
    enum class WriteEnd { Written, Rejected, NotWritten };
    // A command that ended, read once before its record is removed.
    struct Ended {
        CommandId id = 0;
        plat::WPARAM event = 0;
        unsigned state = 0;
        std::intptr_t tag = 0;
        ChannelTag split;
        std::string reply;
        bool busy = false; // a busy period waits on it
    };
    using EndHandler = void (ChannelTraffic::*)(const Ended&);
    // What the end of a command of one kind does, completed or failed (null: nothing more).
    struct KindHandlers {
        int kind;
        EndHandler completed;
        EndHandler failed;
    };
    static const KindHandlers& handlersFor(int kind);

    bool connected() const;
    plat::HWND window() const;
    CommandId queueCommand(int kind, int channel, bool busy);
    void setBusy(bool busy);
    void endBusyFor(CommandId id);
    void endAllBusy();
    void queueBackgroundRead();
    void abortBackgroundReads();

    // ---- Completions ----
    // False for an event that leaves the command going (retried, or still under way).
    bool commandEnded(const Completion& done);
    void forgetRead(CommandId id);
    void onEnded(const Ended& ended);
    void onReadCompleted(const Ended& ended);
    void onClearCompleted(const Ended& ended);
    void onWriteCompleted(const Ended& ended);
    void onChannelCommandCompleted(const Ended& ended);
    void onOtherCompleted(const Ended& ended);
    void onReadFailed(const Ended& ended);
    void onWriteFailed(const Ended& ended);
    void onChannelCommandFailed(const Ended& ended);
    // The status bar's text for a failed command.
    void showFailure(unsigned state, std::intptr_t tag);
    // Every command not under way goes with the line, the busy periods waiting on them too.
    void dropLine(plat::WPARAM event);

    // ---- Writes ----
    void completeWrite(int channel, WriteEnd end, const QString& reply = {});
    // Writes the first channel from `from` on that is not in step; its completion goes on.
    void startWriteChain(int from);
    void dropPendingSwitch();
    // The current channel written and the queue drained (`stallLimit` as WaitCommandQueue's).
    void writeCurrentAndWait(bool stallLimit);
    // The box of a write that did not reach the driver; true for Yes (only with `question`).
    bool askUnwritten(int channel, const QString& reply, bool question, plat::HWND owner);
    bool lastWriteUnwritten() const;
    // Yes: resume editing here (true). No: the channel is read again later and its rejected lines go.
    bool askRejectedLines(plat::HWND owner);
    void dropRejectedLines();
    void makeLocalChange(int kind, bool marking);
    plat::LRESULT onConnected(plat::LPARAM reason);
    plat::LRESULT onDisconnecting(plat::LPARAM reason);

    // ---- Write progress: started when a channel text is queued, its command learnt from its
    // first event, ended with its completion ----
    void startWriteProgress(int channel);
    void showWriteProgress();
    void endWriteProgress();

    CViewBase& m_window;
    ChannelScreen& m_screen;
    model::CDataFile& m_store;
    ChannelListCore& m_core;
    const ChannelViewHost& m_host;

    bool m_waiting = false; // the read the list waits for is out
    int m_pendingSwitch = -1;
    int m_chainChannel = -1;
    bool m_refusalDone = false;
    // The channel a disconnection notice wrote and left not in step; the next notice of the same
    // disconnection does not write it again unless it was changed since (write state 1).
    int m_leftUnwritten = -1;
    bool m_switchDropped = false; // a line failure cancelled the switch a write was made for
    struct LastWrite {
        int channel = -1;
        WriteEnd end = WriteEnd::Written;
        QString reply;
    };
    LastWrite m_lastWrite;
    unsigned m_lastCommandState = 0; // this view's own, never the monitor code
    bool m_busy = false;
    std::set<CommandId> m_busyCommands;      // busy ends when the last of them ends
    std::map<int, CommandId> m_readCommands; // channel -> its queued read
    std::multiset<int> m_writesUnderWay;     // a channel per "CC" queued, until its write ends
    struct WriteProgress {
        int channel = -1; // -1: no channel text under way
        int lines = 0;
        CommandId id = 0; // 0 until the library names it
    };
    WriteProgress m_writeProgress;
};

} // namespace talverin
