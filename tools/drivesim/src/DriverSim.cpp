/*
 * Runs the public side of DriverSim over a shared Impl and a background thread. start opens a pty
 * and an eventfd, resets the per-line state under the Impl mutex, and launches a thread running
 * Impl::run. stop sets a flag, wakes the thread, joins it and closes both descriptors. Every other
 * method takes the same mutex: it either records a request (bytes, rate, faults, hang-up, options,
 * commands) and then calls wake() so the thread notices, or returns a copy of recorded traffic and
 * statistics. The wait methods block on the Impl condition variable until their predicate holds or
 * the timeout passes.
 */
#include "drivesim/DriverSim.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

#include "SimEngine.h"

namespace drivesim {

DriverSim::DriverSim(Options options) : d(std::make_unique<Impl>(std::move(options))) {}

DriverSim::~DriverSim()
{
    // Stopping first means the thread is joined before the Impl it holds by raw pointer is
    // destroyed.
    stop();
}

bool DriverSim::start(std::string* error)
{
    // The lock is held for the whole start, so a concurrent start or stop never sees a half-opened
    // line.
    std::unique_lock lock(d->mu);
    if (d->started) {
        if (error)
            *error = "already started";
        return false;
    }
    std::string why;
    if (!openPty(d->pty, why)) {
        if (error)
            *error = why;
        return false;
    }
    // The wake descriptor is non-blocking, so draining it cannot block, and close-on-exec, so
    // child processes do not inherit it.
    d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->wakeFd < 0) {
        if (error)
            *error = std::string("eventfd: ") + std::strerror(errno);
        // The pty opened above is closed here, so a failed start leaves no descriptor open.
        closePty(d->pty);
        return false;
    }
    d->master = d->pty.master;
    // A new line: nothing of a previous run's editing or hang-up carries over.
    d->hungUp = false;
    d->hangUpRequested = false;
    d->inbuf.clear();
    d->inpos = 0;
    d->line.clear();
    d->echoedUpTo = 0;
    d->pendingEcho.clear();
    d->held.clear();
    d->o = d->opt;
    d->rate = d->opt.initialRate;
    d->st.currentRate = d->rate;
    // Reading the live settings lets lastPtySpeed begin with the baud the pty actually has.
    readLineSettings(d->master, d->ls);
    d->st.lastPtySpeed = d->ls.baud;
    d->stopRequested = false;
    d->started = true;
    // The thread captures the Impl pointer rather than the DriverSim; the pointer stays valid
    // until stop() has joined the thread.
    d->thread = std::thread([impl = d.get()] { impl->run(); });
    return true;
}

void DriverSim::stop()
{
    {
        std::lock_guard lock(d->mu);
        // When not started, stop returns at once, so a second call, or the destructor after an
        // explicit stop, does nothing.
        if (!d->started)
            return;
        d->stopRequested = true;
    }
    // mu is released before waking and joining, so the thread can still take the lock on its way
    // out.
    d->wake();
    if (d->thread.joinable())
        d->thread.join();
    std::lock_guard lock(d->mu);
    // Descriptors are closed only after the join, so the thread never uses one that is already
    // closed.
    closePty(d->pty);
    d->master = -1;
    if (d->wakeFd >= 0)
        ::close(d->wakeFd);
    d->wakeFd = -1;
    d->started = false;
    // Waiters are woken so that waitOutputDrained, whose predicate also ends on !started, returns.
    d->cv.notify_all();
}

bool DriverSim::running() const
{
    std::lock_guard lock(d->mu);
    // After a hang-up this returns false even though the thread is still started.
    return d->started && !d->hungUp;
}

std::string DriverSim::slavePath() const
{
    std::lock_guard lock(d->mu);
    return d->pty.slavePath;
}

int DriverSim::masterFd() const
{
    std::lock_guard lock(d->mu);
    return d->pty.master;
}

Options DriverSim::options() const
{
    std::lock_guard lock(d->mu);
    return d->opt;
}

void DriverSim::setOptions(const Options& options)
{
    {
        std::lock_guard lock(d->mu);
        d->opt = options;
    }
    d->wake();
}

int DriverSim::addCommand(Match match, Program program)
{
    // The fixed Program is wrapped in a responder that ignores the received line and returns the
    // same program every time.
    return addCommand(std::move(match), Responder([p = std::move(program)](const std::string&) { return p; }));
}

int DriverSim::addCommand(Match match, Responder responder)
{
    std::lock_guard lock(d->mu);
    // Commands and faults draw ids from one counter, so a command id never equals a fault id.
    const int id = d->nextId++;
    d->commands.push_back({id, std::move(match), std::move(responder)});
    return id;
}

void DriverSim::removeCommand(int id)
{
    std::lock_guard lock(d->mu);
    std::erase_if(d->commands, [id](const Impl::Command& c) { return c.id == id; });
}

void DriverSim::clearCommands()
{
    std::lock_guard lock(d->mu);
    d->commands.clear();
}

int DriverSim::injectFault(Fault fault)
{
    int id;
    {
        std::lock_guard lock(d->mu);
        id = d->nextId++;
        // A fault without a command applies now instead of waiting for a matching command.
        const bool now = !fault.command;
        if (fault.kind == FaultKind::HangUp && now) {
            // An immediate hang-up is not stored as a fault; it sets the same flag as hangUp(),
            // but it still uses up an id.
            d->hangUpRequested = true;
        } else {
            // An immediate stall is stored already triggered; every other fault is stored
            // untriggered.
            const bool triggered = fault.kind == FaultKind::Stall && now;
            d->faults.push_back({id, std::move(fault), triggered});
        }
    }
    d->wake();
    return id;
}

void DriverSim::clearFault(int id)
{
    {
        std::lock_guard lock(d->mu);
        std::erase_if(d->faults, [id](const Impl::Armed& a) { return a.id == id; });
    }
    d->wake();
}

void DriverSim::clearFaults()
{
    {
        std::lock_guard lock(d->mu);
        d->faults.clear();
    }
    d->wake();
}

void DriverSim::hangUp()
{
    {
        std::lock_guard lock(d->mu);
        d->hangUpRequested = true;
    }
    d->wake();
}

void DriverSim::sendRaw(std::string bytes)
{
    {
        std::lock_guard lock(d->mu);
        d->outQueue.push_back(std::move(bytes));
        // outQueued counts sendRaw calls, and waitOutputDrained compares that count with
        // outWritten.
        ++d->outQueued;
    }
    d->wake();
}

void DriverSim::sendLine(const std::string& text)
{
    sendRaw(text + "\r\n");
}

bool DriverSim::waitOutputDrained(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(d->mu);
    // The target is fixed at call time, so later sends do not extend the wait. Example: with 3
    // queued and 1 written, the call returns true once outWritten reaches 3.
    const auto target = d->outQueued;
    // The wait also ends when the simulator stops, but the second test counts that as failure
    // unless everything was written.
    return d->cv.wait_for(lock, timeout, [&] { return d->outWritten >= target || !d->started; }) &&
           d->outWritten >= target;
}

void DriverSim::setRate(int baud)
{
    {
        std::lock_guard lock(d->mu);
        // Only the request is stored here; currentRate() reports the rate in st, not this request.
        d->requestedRate = baud;
    }
    d->wake();
}

std::vector<Chunk> DriverSim::receivedChunks() const
{
    std::lock_guard lock(d->mu);
    return d->chunks;
}

std::string DriverSim::received() const
{
    std::lock_guard lock(d->mu);
    return d->receivedAll;
}

std::string DriverSim::sent() const
{
    std::lock_guard lock(d->mu);
    return d->sentAll;
}

std::vector<Chunk> DriverSim::sentChunks() const
{
    std::lock_guard lock(d->mu);
    return d->sentWrites;
}

std::vector<std::string> DriverSim::receivedLines() const
{
    std::lock_guard lock(d->mu);
    return d->lines;
}

std::vector<std::string> DriverSim::answers() const
{
    std::lock_guard lock(d->mu);
    return d->answerList;
}

std::vector<TranscriptEntry> DriverSim::transcript() const
{
    std::lock_guard lock(d->mu);
    return d->transcriptList;
}

std::string TranscriptEntry::str() const
{
    // Line and Answer entries are the text with a prefix; Byte entries fall through to the hex
    // form below.
    switch (kind) {
    case Kind::Line: return "L " + text;
    case Kind::Answer: return "A " + text;
    case Kind::Byte: break;
    }
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "B";
    // Each byte is rendered as a space and two uppercase hex digits, so the bytes 0x0D 0x0A give
    // "B 0D 0A".
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += ' ';
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

Stats DriverSim::stats() const
{
    std::lock_guard lock(d->mu);
    return d->st;
}

int DriverSim::currentRate() const
{
    std::lock_guard lock(d->mu);
    return d->st.currentRate;
}

int DriverSim::lastPtySpeed() const
{
    std::lock_guard lock(d->mu);
    return d->st.lastPtySpeed;
}

LineSettings DriverSim::lineSettings() const
{
    std::lock_guard lock(d->mu);
    LineSettings s;
    // The settings are read live from the pty master on each call, not from the copy start() took.
    readLineSettings(d->pty.master, s);
    return s;
}

bool DriverSim::waitForInput(const std::string& pattern, std::chrono::milliseconds timeout, std::size_t from)
{
    std::unique_lock lock(d->mu);
    return d->cv.wait_for(lock, timeout, [&] {
        // A `from` past the end of the received text never matches. Passing received().size()
        // waits only for input that arrives after the call.
        return from <= d->receivedAll.size() && d->receivedAll.find(pattern, from) != std::string::npos;
    });
}

bool DriverSim::waitForStats(const std::function<bool(const Stats&)>& pred, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(d->mu);
    // pred runs with mu held, so calling any DriverSim method from it would deadlock on the
    // non-recursive mutex.
    return d->cv.wait_for(lock, timeout, [&] { return pred(d->st); });
}

bool DriverSim::waitForLines(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(d->mu);
    return d->cv.wait_for(lock, timeout, [&] { return d->lines.size() >= count; });
}

bool DriverSim::waitForTranscript(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(d->mu);
    return d->cv.wait_for(lock, timeout, [&] { return d->transcriptList.size() >= count; });
}

} // namespace drivesim
