/*
 * Implements the queue's shared rules and the library-backed queue. completion reads one event's
 * record and keeps note of the last unanswered command. retry and spendRetry share one counter
 * that handlers reset, and setModeWhenDrained loops until the line mode takes. LibraryDriverQueue
 * forwards each call to a ZRComm function; ReadWholeReply and commandText grow their buffer until
 * the text fits. CurrentDriverQueue returns whatever queue a ScopedDriverQueue stored in the
 * global pointer, or else one static library queue.
 */
#include "connection/DriverQueue.h"

#include <model/CommandSupport.h>
#include <platform/clock.h>

#include <zrcomm/zrcomm.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace talverin {

namespace {

// Null until a ScopedDriverQueue installs a queue; it is read with acquire and written with
// release, so a queue stored by one thread is seen fully constructed by another.
std::atomic<DriverQueue*> g_queue{nullptr};

} // namespace

std::uint32_t Completion::failure() const
{
    const std::uint32_t read = state;
    // GetCommandFailure is given a state reader; the lambda hands back the state already captured,
    // so no second query reaches the queue.
    return model::GetCommandFailure(event, id, [read](std::int32_t) { return read; });
}

// ---- Shared rules -------------------------------------------------------------------------------

Completion DriverQueue::completion(plat::WPARAM event, CommandId id)
{
    const Completion done{event, id, commandTag(id), commandState(id)};
    if (event == COMM_EVENT_NO_ECHO || event == COMM_EVENT_TIMEOUT) {
        // Read now: whoever gives the command up removes it before the user is told.
        std::string line = commandLine(id, kUnansweredLineLimit);
        // find_first_of gives npos when there is no CR or LF, and min then keeps the whole line;
        // "ABC\r" of size 4 finds 3 and is cut to "ABC".
        line.resize(std::min(line.size(), line.find_first_of("\r\n")));
        // Overwrites any earlier note, so only the latest unanswered command is kept.
        m_unanswered = Unanswered{event, id, std::move(line)};
    } else if (done.completed() && m_unanswered && m_unanswered->id == id) {
        // A completion clears the note only for the same id, since that command got its answer
        // after all; another id's completion leaves it.
        m_unanswered.reset();
    }
    return done;
}

std::optional<Unanswered> DriverQueue::takeUnanswered(plat::WPARAM event)
{
    // The note is cleared even when the event does not match, so a take with the wrong event
    // discards it.
    std::optional<Unanswered> taken = std::exchange(m_unanswered, std::nullopt);
    if (taken && taken->event != event)
        taken.reset();
    return taken;
}

bool DriverQueue::retry(CommandId id, RetryPolicy policy)
{
    switch (policy) {
    // The count is raised before the check: with kRetryLimit 3, failures 1 to 3 resume and the
    // fourth returns false. A resume the library refuses also returns false, but the count stays
    // raised.
    case RetryPolicy::Standard: return ++m_retries <= kRetryLimit && resumeCommand(id) == COMM_OK;
    case RetryPolicy::ChannelEditor:
        // Counts 1 and 2 resume whatever resumeCommand answers; the third failure gives up and
        // sets the count back to 0.
        if (++m_retries < kRetryLimit) {
            resumeCommand(id);
            return true;
        }
        m_retries = 0;
        return false;
    }
    // Reached only for a value outside the enum's two names.
    return false;
}

bool DriverQueue::spendRetry()
{
    // Allows counts up to kRetryLimit + 1: from 0, four calls return true (counts 1 to 4) and the
    // fifth returns false. After exhaustRetries (4) the next call already returns false.
    if (m_retries > kRetryLimit)
        return false;
    ++m_retries;
    return true;
}

bool DriverQueue::setModeWhenDrained(plat::HWND window, LineMode mode, const std::function<bool()>& keepWaiting)
{
    // A record left at the head would refuse the mode for ever; a lost or closed line for good.
    for (int attempt = 0; attempt < kModeAttempts; ++attempt) {
        // The monitor state is checked on every pass, so a line that drops during a wait ends the
        // loop on the next attempt.
        const std::uint32_t code = model::GetCommEventState();
        if (code == COMM_MONITOR_CONNECTION_LOST || code == COMM_MONITOR_PORT_CLOSED)
            return false;
        // Any answer other than "commands queued" ends the loop with true, failures of other kinds
        // included.
        if (setCommandMode(mode) != COMM_ERR_COMMANDS_QUEUED)
            return true;
        // Any record counts: the library's own mode step may be all that is left.
        if (recordCount(QueueRecords::All) <= 0)
            return false;
        // A wait given up by whoever watches it ends the attempt too.
        if (!model::WaitCommandQueue(window, true, keepWaiting))
            return false;
        // Commands left after the drain stalled (or the driver went): waiting again cannot help.
        if (commandCount() > 0)
            return false;
        // Pause before asking again; over 300 attempts the sleeps alone come to at most 30 s.
        plat::Sleep(100);
        if (keepWaiting && !keepWaiting())
            return false;
    }
    // Every attempt met a queue that still refused the mode.
    return false;
}

std::optional<std::string> ReadWholeReply(const std::function<int(char*, unsigned)>& read,
                                          const std::function<bool()>& failed, unsigned sizeHint, unsigned limit)
{
    // At least 16 bytes, so a hint of 0 still starts from a usable buffer.
    unsigned size = std::max(sizeHint, 16u);
    for (;;) {
        std::vector<char> buffer(size, '\0');
        const int n = read(buffer.data(), size);
        if (n <= 0) {
            // A result of 0 or less is either an empty reply or a failure; only the failed
            // callback tells them apart.
            if (failed())
                return std::nullopt;
            return std::string();
        }
        // The library answers size - 1 when the reply did not fit (and also for one that just
        // fitted): only a larger buffer tells them apart.
        if (static_cast<unsigned>(n) < size - 1 || size >= limit) {
            // Drops the last of the n reported bytes and caps the length at size - 1, then strnlen
            // cuts at the first NUL; with size 16 and n 6, at most 5 bytes are kept.
            const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(n) - 1, size - 1);
            return std::string(buffer.data(), strnlen(buffer.data(), length));
        }
        // Doubles until past half the limit, then jumps to the limit itself. A 10240-byte hint
        // doubles up to 41943040, which passes half of the default 64 MiB, so the next read uses
        // 67108864 and returns whatever fits.
        size = size > limit / 2 ? limit : size * 2;
    }
}

// ---- The library ---------------------------------------------------------------------------------

std::int32_t LibraryDriverQueue::queueCommand(plat::HWND window, const std::string& text, std::intptr_t tag,
                                              const char* title, std::uint32_t* error)
{
    model::SendCommandInfo info;
    info.flags = model::SendCommandInfo::kSilent;
    // A null title becomes empty, so info.title never holds null.
    info.title = title ? title : "";
    const std::int32_t id = model::SendDriverCommand(window, text, tag, info);
    if (error)
        *error = id != 0 ? 0 : info.errorCode;
    return id;
}

CommandId LibraryDriverQueue::sendCommandText(plat::HWND window, const std::string& text, std::intptr_t tag)
{
    return ZRComm_SendCommandText(window, text.c_str(), tag);
}

CommandId LibraryDriverQueue::sendTopLevelCommandText(plat::HWND window, const std::string& text, std::intptr_t tag)
{
    return ZRComm_SendTopLevelCommandText(window, text.c_str(), tag);
}

std::uint32_t LibraryDriverQueue::sendText(plat::HWND window, const std::string& text)
{
    return ZRComm_SendText(window, text.c_str());
}

std::string LibraryDriverQueue::receivedText(unsigned limit)
{
    // At least one byte, so even a limit of 0 leaves room for the terminator.
    std::vector<char> buffer(std::max(limit, 1u), '\0');
    const int n = ZRComm_GetReceiveText(buffer.data(), static_cast<int>(buffer.size()));
    // n is capped at buffer.size() - 1, the most the buffer holds before its terminator.
    return n > 0 ? std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(n), buffer.size() - 1))
                 : std::string();
}

std::uint32_t LibraryDriverQueue::lastError()
{
    return ZRComm_GetLastError();
}

std::uint32_t LibraryDriverQueue::commandState(CommandId id)
{
    return ZRComm_GetCommandState(id);
}

std::intptr_t LibraryDriverQueue::commandTag(CommandId id)
{
    return ZRComm_GetCommandParam(id);
}

std::optional<std::string> LibraryDriverQueue::replyText(CommandId id, unsigned sizeHint)
{
    // Uses the default 64 MiB limit; a result of 0 counts as failed only when the library's last
    // error is not COMM_OK.
    return ReadWholeReply([id](char* buffer, unsigned size) { return ZRComm_GetReceiveCommandText(id, buffer, size); },
                          [] { return ZRComm_GetLastError() != COMM_OK; }, sizeHint);
}

std::string LibraryDriverQueue::commandLine(CommandId id, unsigned size)
{
    std::vector<char> buffer(std::max(size, 1u), '\0');
    const int n = ZRComm_GetCommand(id, buffer.data(), static_cast<unsigned>(buffer.size()));
    // A closed port answers with its error code, not a length.
    if (n <= 0 || static_cast<unsigned>(n) >= buffer.size())
        return {};
    // Here 0 < n < buffer.size(), so the copy stays inside the buffer.
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string LibraryDriverQueue::commandText(CommandId id)
{
    // The library copies at most size - 1 bytes: a full buffer may mean more.
    for (int size = 1024;; size *= 2) {
        std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
        const int n = ZRComm_GetCommandText(id, buffer.data(), size);
        if (n <= 0)
            return {};
        // Sizes run 1024, 2048, … up to 64 << 20; at that size the text is returned even if it
        // still fills the buffer.
        if (n < size - 1 || size >= (64 << 20))
            return std::string(buffer.data(), strnlen(buffer.data(), static_cast<std::size_t>(n)));
    }
}

int LibraryDriverQueue::removeCommand(CommandId id)
{
    return ZRComm_RemoveCommand(id);
}

std::uint32_t LibraryDriverQueue::resumeCommand(CommandId id)
{
    return ZRComm_ResumeCommand(id);
}

std::uint32_t LibraryDriverQueue::abortCommand(CommandId id)
{
    return ZRComm_AbortCommand(id);
}

int LibraryDriverQueue::recordCount(QueueRecords kind)
{
    return ZRComm_GetCommandCount(static_cast<int>(kind));
}

CommandId LibraryDriverQueue::findCommandAfter(CommandId after, const std::string& prefix)
{
    // An empty prefix finds nothing rather than matching every command.
    if (prefix.empty())
        return 0;
    const CommandId id = ZRComm_FindCommand(after, prefix.c_str());
    // Negative library results fold into 0, the same answer as not found.
    return id > 0 ? id : 0;
}

std::vector<CommandId> LibraryDriverQueue::commandIds()
{
    // 1 is QueueRecords::Commands, the count commandCount() also asks for.
    const int count = ZRComm_GetCommandCount(1);
    if (count <= 0)
        return {};
    // Room for a few more in case commands were queued since the count.
    std::vector<CommandId> ids(static_cast<std::size_t>(count) + 20, 0);
    // clamp turns a negative result into an empty list and keeps an oversized one within the
    // allocation.
    const int listed = std::clamp(ZRComm_EnumCommand(ids.data()), 0, static_cast<int>(ids.size()));
    ids.resize(static_cast<std::size_t>(listed));
    return ids;
}

std::uint32_t LibraryDriverQueue::setCommandMode(LineMode mode)
{
    return ZRComm_SetCommandMode(mode);
}

bool LibraryDriverQueue::isConnected()
{
    // Only a result of exactly 1 counts as connected.
    return ZRComm_IsConnected(nullptr, nullptr) == 1;
}

std::string LibraryDriverQueue::driverIdentification()
{
    // Zeroed, so an id the library leaves unwritten converts to an empty string.
    char id[ZRCOMM_DRIVER_ID_MAX] = {};
    ZRComm_IsConnectedEx(nullptr, 0, id, sizeof id);
    return id;
}

// ---- The queue in use ----------------------------------------------------------------------------

DriverQueue& CurrentDriverQueue()
{
    // Built on first use and returned whenever no scope has installed a queue.
    static LibraryDriverQueue library;
    DriverQueue* queue = g_queue.load(std::memory_order_acquire);
    return queue ? *queue : library;
}

ScopedDriverQueue::ScopedDriverQueue(DriverQueue& queue)
    : m_previous(g_queue.exchange(&queue, std::memory_order_acq_rel)), m_link(queue), m_linkScope(m_link)
{
}

ScopedDriverQueue::~ScopedDriverQueue()
{
    // Restores the queue seen at construction, not null, so nested scopes unwind correctly only
    // when the innermost is destroyed first.
    g_queue.store(m_previous, std::memory_order_release);
}

} // namespace talverin
