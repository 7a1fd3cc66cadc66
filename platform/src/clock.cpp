/*
 * Supplies the process's time. Tick counts, wall-clock milliseconds and sleeps all go through
 * CurrentClock(), which is the SystemClock unless a ScopedClock has installed another Clock, such
 * as a ManualClock. A ManualClock keeps its tick and epoch under a mutex and moves them only when
 * told to or when a thread sleeps on it, so tests control time. Each change of its tick, and each
 * change of the installed clock, calls detail::WakeTimerThreads(). The Win32-style functions at
 * the end convert the current clock's epoch milliseconds to time_t, std::tm and SYSTEMTIME with
 * floor division, so times before 1970 land in the right second.
 */
#include "platform/clock.h"

#include "timer_wake.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <time.h>

namespace plat {

namespace {

SystemClock& systemClock()
{
    // Built on first use; it is the clock CurrentClock() falls back to while g_clock is null.
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*> g_clock{nullptr};

std::tm localTmOf(std::int64_t epochMs)
{
    std::time_t secs = static_cast<std::time_t>(epochMs / 1000);
    // Division truncates toward zero, so a negative time with a fraction needs one second less:
    // -1500 ms gives -1 here, then -2, the second that holds it.
    if (epochMs < 0 && epochMs % 1000 != 0)
        --secs;
    std::tm tm{};
    ::localtime_r(&secs, &tm);
    return tm;
}

} // namespace

// ---- SystemClock -----------------------------------------------------------------------------

std::uint64_t SystemClock::tickCount64()
{
    using namespace std::chrono;
    // steady_clock never goes back, but its zero is arbitrary, so the tick measures only
    // differences, not the time of day.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::int64_t SystemClock::epochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(DWORD ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- ManualClock -----------------------------------------------------------------------------

ManualClock::ManualClock(std::uint64_t startTick, std::int64_t startEpochMs)
    : m_tick(startTick), m_epochMs(startEpochMs)
{
}

std::uint64_t ManualClock::tickCount64()
{
    std::lock_guard lock(m_mutex);
    return m_tick;
}

std::int64_t ManualClock::epochMs()
{
    std::lock_guard lock(m_mutex);
    return m_epochMs;
}

void ManualClock::sleep(DWORD ms)
{
    std::function<void(std::uint64_t)> hook;
    std::uint64_t reached;
    {
        std::lock_guard lock(m_mutex);
        // INFINITE would stop a real thread for ever; here it only moves time a long way.
        m_tick += ms;
        m_epochMs += ms;
        m_slept += ms;
        ++m_sleeps;
        // The tick this sleep reached; it is passed to the hook even if another thread moves time
        // before the hook runs.
        reached = m_tick;
        hook = m_onSleep;
    }
    // Let other threads run, as a real sleep would.
    std::this_thread::yield();
    detail::WakeTimerThreads();
    // The hook is copied under the lock and called without it held, so it may call back into this
    // clock.
    if (hook)
        hook(reached);
}

void ManualClock::advance(std::uint64_t ms)
{
    {
        std::lock_guard lock(m_mutex);
        m_tick += ms;
        m_epochMs += static_cast<std::int64_t>(ms);
    }
    detail::WakeTimerThreads();
}

void ManualClock::setTick(std::uint64_t tick)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the tick moves; the epoch stays where it was, unlike with advance().
        m_tick = tick;
    }
    detail::WakeTimerThreads();
}

void ManualClock::setEpochMs(std::int64_t ms)
{
    // Unlike setTick() and advance(), this wakes no timer threads.
    std::lock_guard lock(m_mutex);
    m_epochMs = ms;
}

void ManualClock::setLocalTime(const SYSTEMTIME& local)
{
    std::tm tm{};
    tm.tm_year = local.wYear - 1900;
    tm.tm_mon = local.wMonth - 1;
    tm.tm_mday = local.wDay;
    tm.tm_hour = local.wHour;
    tm.tm_min = local.wMinute;
    tm.tm_sec = local.wSecond;
    // -1 lets mktime decide whether daylight saving applies at that local time.
    tm.tm_isdst = -1;
    const std::time_t secs = ::mktime(&tm);
    setEpochMs(static_cast<std::int64_t>(secs) * 1000 + local.wMilliseconds);
}

void ManualClock::setOnSleep(std::function<void(std::uint64_t)> hook)
{
    std::lock_guard lock(m_mutex);
    m_onSleep = std::move(hook);
}

std::uint64_t ManualClock::totalSlept() const
{
    std::lock_guard lock(m_mutex);
    return m_slept;
}

std::uint64_t ManualClock::sleepCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sleeps;
}

// ---- Current clock ---------------------------------------------------------------------------

Clock& CurrentClock()
{
    Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

// The previous clock is restored by the destructor, so nested ScopedClocks must end in reverse
// order.
ScopedClock::ScopedClock(Clock& clock) : m_previous(g_clock.exchange(&clock))
{
    detail::WakeTimerThreads();
}

ScopedClock::~ScopedClock()
{
    g_clock.store(m_previous);
    detail::WakeTimerThreads();
}

DWORD GetTickCount()
{
    // Truncated to 32 bits, so it wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(CurrentClock().tickCount64());
}
std::uint64_t GetTickCount64()
{
    return CurrentClock().tickCount64();
}
void Sleep(DWORD ms)
{
    CurrentClock().sleep(ms);
}

std::time_t CurrentTime()
{
    const std::int64_t ms = CurrentClock().epochMs();
    // Floor division: -1 ms gives (-1 - 999) / 1000 = -1, the second before the epoch.
    return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}

std::tm CurrentLocalTm()
{
    return localTmOf(CurrentClock().epochMs());
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    const std::int64_t ms = CurrentClock().epochMs();
    const std::tm tm = localTmOf(ms);
    time->wYear = static_cast<WORD>(tm.tm_year + 1900);
    time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    time->wDay = static_cast<WORD>(tm.tm_mday);
    time->wHour = static_cast<WORD>(tm.tm_hour);
    time->wMinute = static_cast<WORD>(tm.tm_min);
    time->wSecond = static_cast<WORD>(tm.tm_sec);
    // Kept in 0..999 for negative times: -1500 % 1000 is -500, plus 1000 gives 500, which matches
    // the second localTmOf chose.
    time->wMilliseconds = static_cast<WORD>(((ms % 1000) + 1000) % 1000);
}

} // namespace plat
