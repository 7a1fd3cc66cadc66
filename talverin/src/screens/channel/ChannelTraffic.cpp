/*
 * Runs the channel editor's traffic with the driver: it reads channels into the data store and
 * writes changed channels back, first a "CC" clear and then the program text the data store
 * queues. It also sends insert, delete and clear-all commands, and makes the change locally when
 * they cannot go. Commands carry a tag of kind plus channel. OnCommCommand turns each ended
 * command into an Ended record and dispatches it by kind through handlersFor to a completed or
 * failed handler. While any key in m_busyCommands is outstanding, the main window is disabled
 * under a wait cursor. m_readCommands, m_writesUnderWay, m_pendingSwitch and m_chainChannel track
 * what is under way, and program state is read and changed under the store's mutex.
 */
#include "screens/channel/ChannelTraffic.h"

#include "common/AppMessages.h"
#include "common/WidgetHelpers.h"
#include "screens/CViewBase.h"
#include "screens/channel/CViewChannel.h"
#include "screens/channel/ChannelListCore.h"
#include "screens/channel/ChannelMessages.h"
#include "screens/channel/ChannelScreen.h"
#include "screens/channel/ChannelTable.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <model/ReplyErrorText.h>
#include <model/SharedData.h>
#include <platform/language.h>
#include <platform/message_box.h>
#include <platform/messages.h>
#include <platform/qt/window_bridge.h>
#include <platform/qt/window_timers.h>
#include <zrcomm/zrcomm.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace talverin {

namespace {

constexpr int kChannelCount = CViewChannel::kChannelCount;
constexpr unsigned kStateNotOpen = 0x40000004;
constexpr unsigned kStateUnknownCommand = 0x40000007;
constexpr unsigned kStateAborted = 0x2000000f;

// The channel text is queued by the data store, which keeps its id: a busy period waiting on it
// is keyed by its tag instead (negative, so never a command id).
CommandId writeBusyKey(int channel)
{
    // Channel 5 gives -1005, which OnRecordsRemoved turns back into channel 5 with -key -
    // kKindWrite.
    return -(channel + kKindWrite);
}

bool isFailureState(unsigned state)
{
    return state == 0x20000003 || state == 0x20000004 || state == 0x2000000a || state == 0x2000000b ||
           (state >= 0x4000000b && state <= 0x40000015);
}

// What the user is told the driver answered to a write that failed.
QString DriverReply(std::string_view reply, unsigned state)
{
    return QString::fromStdString(model::DriverReplyForUser(reply, state, plat::GetLanguage()));
}

// A program's read state: its line count once read, -1 while unread.
int ReadState(model::CDataFile& store, int channel)
{
    model::SharedLock lock(store.GetDataMutex());
    const model::CChannelProgram* program = store.GetChannelProgram(channel);
    // A channel without a program gives 0, not -1, so ReadForList treats it as read.
    return program ? program->m_lineCount : 0;
}

// A program's write state: 0 in step with the driver, 1 to be written, -1 not (wholly) written.
int WriteState(model::CDataFile& store, int channel)
{
    model::SharedLock lock(store.GetDataMutex());
    const model::CChannelProgram* program = store.GetChannelProgram(channel);
    // A channel without a program gives 0 and so counts as in step.
    return program ? program->m_currentLine : 0;
}

} // namespace

ChannelTraffic::ChannelTraffic(CViewBase& window, ChannelScreen& screen, model::CDataFile& store, ChannelListCore& core,
                               const ChannelViewHost& host)
    : m_window(window), m_screen(screen), m_store(store), m_core(core), m_host(host)
{
}

ChannelTraffic::~ChannelTraffic()
{
    // Ends any busy period, so the main window is enabled again and the wait cursor restored when
    // this object goes.
    endAllBusy();
}

bool ChannelTraffic::connected() const
{
    return CurrentDriverQueue().isConnected();
}

plat::HWND ChannelTraffic::window() const
{
    return m_window.GetSafeHwnd();
}

// ---- Busy periods -------------------------------------------------------------------------------

void ChannelTraffic::setBusy(bool busy)
{
    // Only changes of state act, so the override cursor is pushed once and restored once, and Qt's
    // cursor stack stays balanced.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (QWidget* main = plat::qt::WidgetFromHandle(model::GetMainWindow()))
        main->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ChannelTraffic::endBusyFor(CommandId id)
{
    // The period ends only when the last outstanding key is erased; a key not in the set changes
    // nothing.
    if (m_busyCommands.erase(id) && m_busyCommands.empty())
        setBusy(false);
}

void ChannelTraffic::endAllBusy()
{
    m_busyCommands.clear();
    setBusy(false);
}

CommandId ChannelTraffic::queueCommand(int kind, int channel, bool busy)
{
    const std::string text = ChannelCommandText(kind, channel);
    // The tag is kind + channel: a clear of channel 7 is tagged 2007, which SplitChannelTag splits
    // back into 2000 and 7.
    const CommandId id = CurrentDriverQueue().sendCommandText(window(), text, kind + channel);
    // When the queue refuses, nothing is recorded and 0 is returned; StartChannelWrite then
    // reports the queue's last error.
    if (id == 0)
        return 0;
    if (kind == kKindRead)
        m_readCommands[channel] = id;
    if (kind == kKindClear)
        m_writesUnderWay.insert(channel);
    if (busy) {
        m_busyCommands.insert(id);
        setBusy(true);
    }
    return id;
}

int ChannelTraffic::StartChannelWrite(int channel)
{
    // Returns 0 when the clear was queued, else the queue's last error; the program text follows
    // from onClearCompleted.
    return queueCommand(kKindClear, channel, false) != 0 ? 0 : static_cast<int>(CurrentDriverQueue().lastError());
}

// ---- Reading and switching ----------------------------------------------------------------------

CommandId ChannelTraffic::ReadForList(int channel)
{
    // A channel changed here and not written (or not wholly) is never read over.
    if (ReadState(m_store, channel) != -1 || WriteState(m_store, channel) != 0 || !connected())
        return 0;
    // A read already queued for the channel is returned rather than queued a second time.
    const auto queued = m_readCommands.find(channel);
    return queued != m_readCommands.end() ? queued->second : queueCommand(kKindRead, channel, false);
}

void ChannelTraffic::WaitForListRead(CommandId id)
{
    // The list now waits on this read, so onReadCompleted lists the channel without the read-over
    // warning box.
    m_waiting = true;
    m_busyCommands.insert(id);
    setBusy(true);
}

bool ChannelTraffic::WriteBeforeSwitch(int target)
{
    // Disconnected, or the current channel already in step: nothing to write, and the caller
    // switches at once.
    if (!connected() || WriteState(m_store, m_screen.CurrentChannel()) == 0)
        return false;
    // The target is set before queueing and cleared again when the queue refuses the clear.
    m_pendingSwitch = target;
    if (queueCommand(kKindClear, m_screen.CurrentChannel(), true) != 0)
        return true;
    m_pendingSwitch = -1;
    return false;
}

bool ChannelTraffic::RedirectSwitch(int target)
{
    // Only a switch already waiting on a write is redirected, so the last target chosen while the
    // write runs is the one taken.
    if (m_pendingSwitch < 0)
        return false;
    m_pendingSwitch = target;
    return true;
}

void ChannelTraffic::ReadOnEntering()
{
    if (connected() && !m_waiting)
        queueBackgroundRead();
}

void ChannelTraffic::queueBackgroundRead()
{
    const int current = m_screen.CurrentChannel();
    for (const auto& [channel, id] : m_readCommands) {
        if (channel != current)
            return; // one read of another channel at a time
    }
    int next = -1;
    {
        model::SharedLock lock(m_store.GetDataMutex());
        const model::CDataFile::ChannelArray* channels = m_store.GetChannelArray();
        // Takes the lowest-numbered channel that is not current, unread, not changed here and not
        // being read; a missing program counts as unread.
        for (int channel = 0; channel < kChannelCount && channels && next < 0; ++channel) {
            const model::CChannelProgram* program = (*channels)[static_cast<std::size_t>(channel)].get();
            const bool unread = !program || (program->m_lineCount == -1 && program->m_currentLine == 0);
            if (channel != current && unread && !m_readCommands.count(channel))
                next = channel;
        }
    }
    // One read per call. onReadCompleted sets the background-read timer again, so the channels are
    // read one after another.
    if (next >= 0)
        queueCommand(kKindRead, next, false);
}

void ChannelTraffic::abortBackgroundReads()
{
    // Reads are found in the queue by their command text, so any queued read of another channel is
    // aborted, not only those in m_readCommands.
    for (int channel = kChannelCount - 1; channel >= 0; --channel) {
        if (channel == m_screen.CurrentChannel())
            continue;
        const std::string text = ChannelCommandText(kKindRead, channel);
        if (const CommandId id = CurrentDriverQueue().findCommand(text); id > 0)
            CurrentDriverQueue().abortCommand(id);
    }
}

// ---- Completions --------------------------------------------------------------------------------

void ChannelTraffic::OnCommCommand(plat::WPARAM event, CommandId id)
{
    // A switch dropped by this command's line failure concerns only this command's write.
    struct Forget {
        bool& dropped;
        ~Forget() { dropped = false; }
    } forgetDroppedSwitch{m_switchDropped};
    DriverQueue& queue = CurrentDriverQueue();
    const Completion done = queue.completion(event, id);
    // Intermediate events, retried failures and the first events of the channel text stop here.
    if (!commandEnded(done))
        return;

    const ChannelTag split = SplitChannelTag(done.tag);
    // The progress display ends with the completion of its channel text, whatever the outcome.
    if (split.kind == kKindWrite && split.channel == m_writeProgress.channel)
        endWriteProgress();
    const bool waitedRead = split.kind == kKindRead && m_waiting && split.channel == m_screen.CurrentChannel();
    // These two states end the command without any handler: its read is forgotten, a waiting list
    // stops waiting and its busy key is released, and the record is not removed here.
    if (done.state == kStateNotOpen || done.state == kStateUnknownCommand) {
        forgetRead(id);
        if (waitedRead)
            m_waiting = false;
        endBusyFor(id);
        return;
    }
    m_lastCommandState = done.state;
    // The record is done with once its state, tag and reply are read: nothing below (boxes,
    // nested loops, a disconnection sent back) can meet it again. A failed write's reply is what
    // the user is told the driver said.
    Ended ended{id, event, done.state, done.tag, split, queue.reply(id)};
    queue.removeCommand(id);
    forgetRead(id);
    // A continued write keeps the busy period going; it ends with the last command it waits on.
    ended.busy = m_busyCommands.count(id) != 0;
    onEnded(ended);

    if (waitedRead && m_waiting) {
        // The read the list waits for ended without a reply: the record as it is.
        m_waiting = false;
        if (split.channel == m_screen.CurrentChannel())
            m_screen.ListChannel(split.channel);
    }
    // A transport failure drops the whole line only after the handlers ran, so a write cut by it
    // is completed before the disconnection is sent to the main window.
    if (done.transportFailed())
        dropLine(event);
}

bool ChannelTraffic::commandEnded(const Completion& done)
{
    // A failed write and a garbled reply are tried again (the garbled one no longer without end);
    // no echo and a time-out are not.
    if (done.event == COMM_EVENT_WRITE_FAILED || done.event == COMM_EVENT_INVALID_DATA) {
        // The queue's channel-editor policy decides whether the command is tried again; a retried
        // command is not ended.
        if (CurrentDriverQueue().retry(done.id, RetryPolicy::ChannelEditor))
            return false;
        // A switch waiting on this command is dropped and noted in m_switchDropped for
        // completeWrite.
        dropPendingSwitch();
        return true;
    }
    if (done.transportFailed()) {
        dropPendingSwitch();
        return true;
    }
    if (done.event == COMM_EVENT_SENDING || done.event == COMM_EVENT_WRITTEN || done.event == COMM_EVENT_REPLY_BEGINS) {
        // The data store queued the channel text: its first event names it.
        if (m_writeProgress.channel >= 0 && m_writeProgress.id == 0) {
            const ChannelTag sent = SplitChannelTag(done.tag);
            if (sent.kind == kKindWrite && sent.channel == m_writeProgress.channel)
                m_writeProgress.id = done.id;
        }
        return false;
    }
    // Only completion and abort end a command.
    return done.completed() || done.aborted();
}

void ChannelTraffic::forgetRead(CommandId id)
{
    // Reads are keyed by channel, so the entry is found by its id; an id not in the map changes
    // nothing.
    const auto read = std::find_if(m_readCommands.begin(), m_readCommands.end(),
                                   [id](const auto& entry) { return entry.second == id; });
    if (read != m_readCommands.end())
        m_readCommands.erase(read);
}

const ChannelTraffic::KindHandlers& ChannelTraffic::handlersFor(int kind)
{
    static const KindHandlers kinds[] = {
        {kKindRead, &ChannelTraffic::onReadCompleted, &ChannelTraffic::onReadFailed},
        {kKindClear, &ChannelTraffic::onClearCompleted, &ChannelTraffic::onWriteFailed},
        {kKindWrite, &ChannelTraffic::onWriteCompleted, &ChannelTraffic::onWriteFailed},
        {kKindInsert, &ChannelTraffic::onChannelCommandCompleted, &ChannelTraffic::onChannelCommandFailed},
        {kKindDelete, &ChannelTraffic::onChannelCommandCompleted, &ChannelTraffic::onChannelCommandFailed},
        {kKindClearAll, &ChannelTraffic::onChannelCommandCompleted, &ChannelTraffic::onChannelCommandFailed},
    };
    // Kinds not listed only end their busy period on success and have no failure handler.
    static const KindHandlers other{-1, &ChannelTraffic::onOtherCompleted, nullptr};
    const auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                    [kind](const KindHandlers& handlers) { return handlers.kind == kind; });
    return found != std::end(kinds) ? *found : other;
}

void ChannelTraffic::onEnded(const Ended& ended)
{
    const KindHandlers& handlers = handlersFor(ended.split.kind);
    // State 0 is success: only the completed handler runs, and it releases its own busy keys.
    if (ended.state == 0) {
        ClearStatusError(&m_window); // the last failure is over once a command goes through
        (this->*handlers.completed)(ended);
        return;
    }
    // A failed write releases both its channel-text key and the command's id, so a busy period
    // begun by the clear ends too.
    if (ended.split.kind == kKindWrite)
        endBusyFor(writeBusyKey(ended.split.channel));
    endBusyFor(ended.id);
    const bool failure = isFailureState(ended.state);
    if (failure)
        showFailure(ended.state, ended.tag);
    // The failure handler runs for failure states, for aborts and for any ending event other than
    // completion; any other non-zero state only releases its busy keys.
    if ((failure || ended.state == kStateAborted || ended.event != COMM_EVENT_COMPLETED) && handlers.failed)
        (this->*handlers.failed)(ended);
}

void ChannelTraffic::onReadCompleted(const Ended& ended)
{
    endBusyFor(ended.id);
    const int channel = ended.split.channel;
    {
        model::SharedLock lock(m_store.GetDataMutex());
        model::CChannelProgram* program = m_store.GetChannelProgram(channel);
        // A channel changed here meanwhile, or not written, keeps its lines: they are written,
        // not read over.
        if (program && program->m_currentLine == 0) {
            // Clear before Parse, so no line of the old program survives the read.
            program->Clear();
            program->Parse(ReadReplyToProgramText(channel, ended.reply));
        }
    }
    // Off screen only the core's counter is recounted; nothing is listed or boxed.
    if (!m_screen.IsViewCurrent()) {
        m_core.RecountRemaining();
        return;
    }
    m_screen.RecountRemaining();
    if (channel == m_screen.CurrentChannel()) {
        // A read no one waited for arrives over what the user sees, so a warning box comes before
        // the list is replaced.
        if (!m_waiting)
            channel_messages::Box(channel_messages::ReadUnderEditText(m_core.listModified()),
                                  channel_messages::ReadUnderEditTitle(), plat::MB_ICONWARNING);
        m_waiting = false;
        m_screen.ListChannel(channel);
    }
    if (m_core.budget().mustDeleteLines())
        channel_messages::Box(channel_messages::OverLimitText(), channel_messages::InformationTitle(),
                              plat::MB_ICONSTOP);
    // A timeout of 0 queues the next background read from the event loop after this completion
    // returns, not from inside it.
    plat::qt::SetTimer(&m_window, kBackgroundReadTimer, 0);
}

void ChannelTraffic::onClearCompleted(const Ended& ended)
{
    const int channel = ended.split.channel;
    // A channel without a program counts as empty.
    bool empty = true;
    {
        model::SharedLock lock(m_store.GetDataMutex());
        if (const model::CChannelProgram* program = m_store.GetChannelProgram(channel))
            empty = program->m_lines.empty();
    }
    // An empty program has nothing to send after the clear, so the write is complete at once.
    if (empty) {
        endBusyFor(ended.id);
        completeWrite(channel, WriteEnd::Written);
        return;
    }
    // The data store queues the program text itself; its command id is learnt from its first
    // sending event in commandEnded.
    const std::uint32_t error = m_store.SendChannelProgram(window(), channel);
    if (error == 0) {
        startWriteProgress(channel);
        // The busy period moves to the channel-text key before the clear's id is released, so
        // m_busyCommands never empties between the two commands and the window stays disabled.
        if (ended.busy)
            m_busyCommands.insert(writeBusyKey(channel));
        endBusyFor(ended.id);
    } else {
        endBusyFor(ended.id);
        // A refused send is reported with the store's error in place of a driver reply.
        completeWrite(channel, WriteEnd::NotWritten, DriverReply({}, error));
    }
}

void ChannelTraffic::onWriteCompleted(const Ended& ended)
{
    const int channel = ended.split.channel;
    endBusyFor(writeBusyKey(channel));
    int emptyLine = 0;
    {
        model::SharedLock lock(m_store.GetDataMutex());
        if (const model::CChannelProgram* program = m_store.GetChannelProgram(channel))
            emptyLine = program->m_emptyLineFlag;
    }
    // Any '?' in the reply, or a non-zero empty-line flag, rejects the write, and the program
    // stays at -1.
    const bool rejected = IsChannelWriteRejected(ended.reply, emptyLine);
    if (channel == m_screen.CurrentChannel()) {
        // Rows are marked from the reply only for the listed channel.
        m_core.MarkRows(ended.reply);
        m_screen.RepaintList();
    }
    completeWrite(channel, rejected ? WriteEnd::Rejected : WriteEnd::Written);
}

void ChannelTraffic::onChannelCommandCompleted(const Ended& ended)
{
    endBusyFor(ended.id);
    // The driver carried the command out, so the local programs get the same change with marking
    // false; a failure makes it with marking true.
    makeLocalChange(ended.split.kind, false);
}

void ChannelTraffic::onOtherCompleted(const Ended& ended)
{
    endBusyFor(ended.id);
}

void ChannelTraffic::onReadFailed(const Ended& ended)
{
    // A failed read still lists the current channel from its record, so a waiting list is not left
    // empty.
    if (ended.split.channel == m_screen.CurrentChannel() && m_screen.IsViewCurrent()) {
        m_waiting = false;
        m_screen.ListChannel(ended.split.channel);
    }
}

void ChannelTraffic::onWriteFailed(const Ended& ended)
{
    // Refused before it was written, or ended without the driver's word: what the driver holds
    // now is unknown, so the program stays here to be written again.
    completeWrite(ended.split.channel, WriteEnd::NotWritten, DriverReply(ended.reply, ended.state));
}

void ChannelTraffic::onChannelCommandFailed(const Ended& ended)
{
    makeLocalChange(ended.split.kind, true);
}

void ChannelTraffic::showFailure(unsigned state, std::intptr_t tag)
{
    const QString text = QString::fromStdString(model::GetCommErrorText(state, plat::GetLanguage())) +
                         channel_messages::FailureSuffix(SplitChannelTag(tag).kind);
    SetStatusError(&m_window, text);
}

void ChannelTraffic::dropLine(plat::WPARAM event)
{
    // Every remembered read, the waiting state and every busy period go before the main window is
    // told to disconnect.
    CurrentDriverQueue().removeCommand(0);
    m_readCommands.clear();
    m_waiting = false;
    endAllBusy();
    plat::SendMessage(model::GetMainWindow(), WM_COMM_ERROR, event, comm_error::kDisconnect);
}

// ---- Writes -------------------------------------------------------------------------------------

void ChannelTraffic::completeWrite(int channel, WriteEnd end, const QString& reply)
{
    // One occurrence goes per ended write, so a channel with two clears under way stays listed for
    // the other.
    if (const auto underWay = m_writesUnderWay.find(channel); underWay != m_writesUnderWay.end())
        m_writesUnderWay.erase(underWay);
    {
        model::SharedLock lock(m_store.GetDataMutex());
        if (model::CChannelProgram* program = m_store.GetChannelProgram(channel))
            program->m_currentLine = end == WriteEnd::Written ? 0 : -1;
    }
    m_lastWrite = LastWrite{channel, end, reply};
    if (m_host.setDocumentModified)
        m_host.setDocumentModified(true);
    // Taken and reset in one step, so only one completion acts on a dropped switch.
    const bool switchDropped = std::exchange(m_switchDropped, false);
    if (channel == m_screen.CurrentChannel() && (m_pendingSwitch >= 0 || switchDropped)) {
        if (end != WriteEnd::Written && m_screen.IsViewCurrent()) {
            // NotWritten asks yes/no only while a switch is still pending, and a dropped switch
            // just gets an OK box. A yes, or keeping the rejected lines, cancels the switch.
            const bool stay = end == WriteEnd::NotWritten ? askUnwritten(channel, reply, m_pendingSwitch >= 0, nullptr)
                                                          : askRejectedLines(nullptr);
            if (stay)
                m_pendingSwitch = -1;
        }
        // A written channel, an answer to go on, or a screen not current lets the pending switch
        // go with write 0, since this write is over.
        if (m_pendingSwitch >= 0) {
            const int target = std::exchange(m_pendingSwitch, -1);
            m_screen.SelectChannel(target, 0);
        }
    }
    if (channel == m_chainChannel) {
        // A write that did not reach the driver ends the chain; the next unlock or connection
        // starts it again.
        m_chainChannel = -1;
        // Written and Rejected both move on to the next channel; only NotWritten stops the chain.
        if (end != WriteEnd::NotWritten)
            startWriteChain(channel + 1);
    }
}

void ChannelTraffic::startWriteChain(int from)
{
    // Starts one write at most: the first channel not in step whose clear is queued becomes
    // m_chainChannel, and completeWrite goes on from the channel after it.
    for (int channel = std::max(from, 0); channel < kChannelCount; ++channel) {
        if (WriteState(m_store, channel) == 0)
            continue;
        // A write of it under way already (a switch's) is not doubled.
        if (CurrentDriverQueue().findCommand(ChannelCommandText(kKindClear, channel)) > 0)
            continue;
        // A channel whose clear the queue refuses is skipped and the search goes on.
        if (StartChannelWrite(channel) == 0) {
            m_chainChannel = channel;
            return;
        }
    }
}

void ChannelTraffic::dropPendingSwitch()
{
    if (m_pendingSwitch >= 0)
        m_switchDropped = true;
    m_pendingSwitch = -1;
}

void ChannelTraffic::writeCurrentAndWait(bool stallLimit)
{
    // Cleared first, so lastWriteUnwritten speaks only of this write.
    m_lastWrite = LastWrite{};
    StartChannelWrite(m_screen.CurrentChannel());
    // Callers check WriteState right after this returns.
    model::WaitCommandQueue(window(), stallLimit);
}

bool ChannelTraffic::askRejectedLines(plat::HWND owner)
{
    const int answer =
        channel_messages::Box(channel_messages::RejectedLinesText(), channel_messages::RejectedLinesTitle(),
                              plat::MB_ICONWARNING | plat::MB_YESNO, owner);
    // Yes keeps the rejected lines and returns true. No marks the channel unread and in step, so a
    // read fetches what the driver kept, and drops the rejected lines from the list.
    if (answer == plat::IDYES)
        return true;
    {
        // What the driver kept is read again over it.
        model::SharedLock lock(m_store.GetDataMutex());
        if (model::CChannelProgram* program = m_store.GetChannelProgram(m_screen.CurrentChannel())) {
            program->m_lineCount = -1;
            program->m_currentLine = 0;
        }
    }
    dropRejectedLines();
    return false;
}

bool ChannelTraffic::askUnwritten(int channel, const QString& reply, bool question, plat::HWND owner)
{
    // With question false the box has only OK, so the result is false.
    const unsigned buttons = question ? plat::MB_ICONWARNING | plat::MB_YESNO : plat::MB_ICONWARNING | plat::MB_OK;
    return channel_messages::Box(channel_messages::UnwrittenText(channel, reply, question),
                                 channel_messages::RejectedLinesTitle(), buttons, owner) == plat::IDYES;
}

bool ChannelTraffic::lastWriteUnwritten() const
{
    // Only an outcome for the current channel counts.
    return m_lastWrite.channel == m_screen.CurrentChannel() && m_lastWrite.end == WriteEnd::NotWritten;
}

void ChannelTraffic::dropRejectedLines()
{
    bool dropped = false;
    {
        model::SharedLock lock(m_store.GetDataMutex());
        if (model::CChannelProgram* program = m_store.GetChannelProgram(m_screen.CurrentChannel()))
            dropped = m_core.DropRejectedLines(*program);
    }
    // The list is shown again without a read (read 0), and only when lines were dropped.
    if (dropped)
        m_screen.ShowChannel(m_screen.CurrentChannel(), 0);
}

// ---- Channel commands ---------------------------------------------------------------------------

void ChannelTraffic::StartChannelCommand(int kind)
{
    // Clear-all is queued for channel 0, so its tag is 5000. Without a connection or a queued
    // command, the change is made locally with marking true.
    if (connected() && queueCommand(kind, kind == kKindClearAll ? 0 : m_screen.CurrentChannel(), true) != 0)
        return;
    makeLocalChange(kind, true);
}

void ChannelTraffic::makeLocalChange(int kind, bool marking)
{
    {
        model::SharedLock lock(m_store.GetDataMutex());
        model::CDataFile::ChannelArray* channels = m_store.GetChannelArray();
        if (!channels)
            return;
        if (kind == kKindDelete)
            DeleteChannelLocal(*channels, m_screen.CurrentChannel(), marking);
        else if (kind == kKindInsert)
            InsertChannelLocal(*channels, m_screen.CurrentChannel(), marking);
        else
            ClearAllChannelsLocal(*channels, marking);
    }
    m_screen.RecountRemaining();
    // After a clear-all the list shows channel 0; read 1 lets ShowChannel read it when unread.
    m_screen.ShowChannel(kind == kKindClearAll ? 0 : m_screen.CurrentChannel(), 1);
}

// ---- Write progress -----------------------------------------------------------------------------

void ChannelTraffic::startWriteProgress(int channel)
{
    int lines = 0;
    {
        model::SharedLock lock(m_store.GetDataMutex());
        if (model::CChannelProgram* program = m_store.GetChannelProgram(channel)) {
            // The text as it went: a CR per line, besides the header's and the closing one.
            const std::string text = program->BuildText();
            // A header, three lines and the closing line give five CRs, so 3 lines are counted.
            lines = static_cast<int>(std::count(text.begin(), text.end(), '\r')) - 2;
        }
    }
    // The id stays 0 until commandEnded sees the text's first event, and until then the display
    // shows 0 lines written.
    m_writeProgress = WriteProgress{channel, std::max(lines, 0), 0};
    showWriteProgress();
    plat::qt::SetTimer(&m_window, kWriteProgressTimer, kWriteProgressMs);
}

void ChannelTraffic::showWriteProgress()
{
    if (m_writeProgress.channel < 0)
        return;
    const int written = m_writeProgress.id != 0
                            ? WrittenLineCount(CurrentDriverQueue().reply(m_writeProgress.id), m_writeProgress.lines)
                            : 0;
    SetStatusText(&m_window,
                  channel_messages::WritingChannelText(m_writeProgress.channel, written, m_writeProgress.lines));
}

void ChannelTraffic::endWriteProgress()
{
    plat::qt::KillTimer(&m_window, kWriteProgressTimer);
    // The status text is cleared only when a progress display was running.
    if (std::exchange(m_writeProgress, WriteProgress{}).channel >= 0)
        SetStatusText(&m_window, static_cast<const char*>(nullptr));
}

void ChannelTraffic::OnTimer(plat::UINT_PTR id)
{
    if (id == kBackgroundReadTimer) {
        // Killed on its first tick, so each SetTimer gives one background read at most.
        plat::qt::KillTimer(&m_window, kBackgroundReadTimer);
        if (m_screen.IsViewCurrent() && connected())
            queueBackgroundRead();
    } else if (id == kWriteProgressTimer) {
        showWriteProgress();
    }
}

// ---- View switches, connection and saves ---------------------------------------------------------

bool ChannelTraffic::WriteBackOnLeaving()
{
    // Reads of other channels are aborted, so the wait below is for the current channel's write
    // alone.
    if (connected())
        abortBackgroundReads();
    // Edits are stored first, so WriteState sees them.
    if (m_core.listModified())
        m_screen.StoreEdits();
    if (!connected() || WriteState(m_store, m_screen.CurrentChannel()) == 0)
        return true;
    writeCurrentAndWait(false);
    // Any state other than -1 after the wait lets the screen be left.
    if (WriteState(m_store, m_screen.CurrentChannel()) != -1)
        return true;
    if (lastWriteUnwritten()) {
        // Nothing to resume: the program stays here, to be written again.
        askUnwritten(m_screen.CurrentChannel(), m_lastWrite.reply, false, nullptr);
        return true;
    }
    // Returns false (stay) only while connected and the user keeps the rejected lines.
    return !connected() || !askRejectedLines(nullptr);
}

plat::LRESULT ChannelTraffic::OnCommStateChanged(plat::WPARAM state, plat::LPARAM reason)
{
    // State 1 is a connection; any other value is handled as a disconnection.
    return state == 1 ? onConnected(reason) : onDisconnecting(reason);
}

plat::LRESULT ChannelTraffic::onConnected(plat::LPARAM reason)
{
    // A new connection forgets the channel an earlier disconnection left unwritten.
    m_leftUnwritten = -1;
    // A connection that merely went on (a refused disconnection) brings nothing new.
    if (reason == CommState::Restored && !m_screen.IsViewCurrent())
        return 1;
    m_chainChannel = -1;
    m_refusalDone = false;
    const bool listModified = m_core.listModified();
    if (listModified)
        m_screen.StoreEdits();
    // Every channel not in step is written, whichever screen is current.
    startWriteChain(0);
    if (!m_screen.IsViewCurrent())
        return 1;
    const int current = m_screen.CurrentChannel();
    // A read of the current channel would go over local edits or an unwritten program, so in those
    // cases only other channels are read. Otherwise the current channel is read under a busy
    // period.
    if (listModified || ReadState(m_store, current) != -1 || WriteState(m_store, current) != 0)
        queueBackgroundRead();
    else if (!m_readCommands.count(current))
        queueCommand(kKindRead, current, true);
    return 1;
}

plat::LRESULT ChannelTraffic::onDisconnecting(plat::LPARAM reason)
{
    // The line goes: nothing waits on a busy period any longer.
    endAllBusy();
    m_waiting = false;
    if (connected()) {
        abortBackgroundReads();
        model::WaitCommandQueue(window(), true);
    }
    if (m_core.listModified())
        m_screen.StoreEdits();
    // Only a plain disconnection or a close request, with the line still up, writes the channel.
    if ((reason != DisconnectReason::Plain && reason != CommState::CloseRequest) || !connected())
        return 1;
    // The close request wrote the channel already: the disconnection after it writes it again
    // only when it was changed since.
    const int written = WriteState(m_store, m_screen.CurrentChannel());
    // Written when its state is 1, or when it is -1 and was not already left unwritten by an
    // earlier disconnection.
    if (written != 1 && (written != -1 || m_leftUnwritten == m_screen.CurrentChannel()))
        return 1;
    // The modified flag is saved before the write, since completeWrite sets it, and restored below
    // when the channel ended in step.
    const bool wasModified = m_host.isDocumentModified ? m_host.isDocumentModified() : false;
    writeCurrentAndWait(true);
    // Remembers a channel left not in step, so a following disconnection does not write it and ask
    // again.
    m_leftUnwritten = WriteState(m_store, m_screen.CurrentChannel()) != 0 ? m_screen.CurrentChannel() : -1;
    const bool unwritten = WriteState(m_store, m_screen.CurrentChannel()) == -1 && lastWriteUnwritten();
    // A failed command that cost the connection, with no unwritten outcome, counts as the refusal
    // done, and no box follows.
    if (m_lastCommandState != 0 && !connected() && !unwritten)
        m_refusalDone = true;
    if (m_screen.IsViewCurrent() && !m_refusalDone && WriteState(m_store, m_screen.CurrentChannel()) == -1) {
        // The main window's wait dialog, when it returns one, owns the box.
        const plat::LRESULT dialog = plat::SendMessage(model::GetMainWindow(), WM_WAIT_DIALOG, WaitDialog::Query, 0);
        const auto owner = dialog ? reinterpret_cast<plat::HWND>(dialog) : nullptr;
        if (unwritten)
            askUnwritten(m_screen.CurrentChannel(), m_lastWrite.reply, false, owner);
        else if (askRejectedLines(owner))
            return 0;
        m_refusalDone = true;
    }
    // A channel left not written keeps the document modified: its program is only here.
    if (m_host.setDocumentModified && WriteState(m_store, m_screen.CurrentChannel()) == 0)
        m_host.setDocumentModified(wasModified);
    return 1;
}

int ChannelTraffic::WriteBack(int question)
{
    if (m_core.listModified())
        m_screen.StoreEdits();
    // -1 when disconnected; 0 when nothing needs writing or the write left the channel at a state
    // other than -1.
    if (!connected())
        return -1;
    if (WriteState(m_store, m_screen.CurrentChannel()) == 0)
        return 0;
    writeCurrentAndWait(false);
    if (WriteState(m_store, m_screen.CurrentChannel()) != -1)
        return 0;
    if (lastWriteUnwritten()) {
        // No read-all replaces the program: the save or print goes on with it.
        if (question != 0)
            askUnwritten(m_screen.CurrentChannel(), m_lastWrite.reply, false, nullptr);
        return 0;
    }
    // With question 0 there is no box and the result is -1. Otherwise -1 means the user kept the
    // rejected lines and 1 that they were dropped.
    if (!connected() || question == 0)
        return -1;
    return askRejectedLines(nullptr) ? -1 : 1;
}

void ChannelTraffic::OnPortClosed()
{
    endAllBusy();
    endWriteProgress();
    m_leftUnwritten = -1;
    // Every write still under way ends as not written, once per channel, even when the multiset
    // holds the channel several times.
    const std::multiset<int> cut = std::exchange(m_writesUnderWay, {});
    for (auto channel = cut.begin(); channel != cut.end(); channel = cut.upper_bound(*channel))
        completeWrite(*channel, WriteEnd::NotWritten, DriverReply({}, COMM_ERR_NOT_CONNECTED));
}

void ChannelTraffic::OnRecordsRemoved()
{
    DriverQueue& queue = CurrentDriverQueue();
    const auto removed = [&queue](CommandId id) { return queue.commandState(id) == COMM_ERR_NO_COMMAND; };
    // A write is gone when neither its "CC" nor its channel text is left in the queue.
    const auto writeGone = [&queue](int channel) {
        return queue.findCommand(ChannelCommandText(kKindClear, channel)) == 0 &&
               queue.findCommand("CH" + std::to_string(channel) + "\r") == 0;
    };
    for (auto it = m_busyCommands.begin(); it != m_busyCommands.end();)
        it = (*it > 0 ? removed(*it) : writeGone(-*it - kKindWrite)) ? m_busyCommands.erase(it) : std::next(it);
    if (m_busyCommands.empty())
        setBusy(false);
    for (auto it = m_readCommands.begin(); it != m_readCommands.end();) {
        if (!removed(it->second)) {
            ++it;
            continue;
        }
        const int channel = it->first;
        it = m_readCommands.erase(it);
        // A removed read the list waited for lists the channel from its record as it is.
        if (channel == m_screen.CurrentChannel() && m_waiting) {
            m_waiting = false;
            m_screen.ListChannel(channel);
        }
    }
    // Collected first, because the completions below change m_writesUnderWay; erasing by value
    // removes every occurrence of the channel.
    std::set<int> cut;
    for (const int channel : m_writesUnderWay) {
        if (writeGone(channel))
            cut.insert(channel);
    }
    for (const int channel : cut) {
        m_writesUnderWay.erase(channel);
        if (channel == m_writeProgress.channel)
            endWriteProgress();
        completeWrite(channel, WriteEnd::NotWritten, DriverReply({}, kStateAborted));
    }
}

plat::LRESULT ChannelTraffic::OnLockStateChanged(plat::WPARAM unlocked)
{
    // Only an unlock while connected acts.
    if (unlocked != 1 || !connected())
        return 1;
    // Writes refused while the driver was locked go now.
    if (m_screen.IsViewCurrent() && m_core.listModified())
        m_screen.StoreEdits();
    // A chain already running is left to go on; otherwise a new one starts from channel 0.
    if (m_chainChannel < 0)
        startWriteChain(0);
    return 1;
}

} // namespace talverin
