// The process-wide table of named objects. The table holds weak references only: an object lives
// as long as a handle does, and its name is free again once the last handle is gone.
#include "platform/named_objects.h"

#include "platform/errors.h"

#include "held_locks.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace plat {

namespace detail {

// Shared by every handle to one named mutex; owner, depth and abandoned are read and written only
// under mutex. depth counts nested waits by the owner, and depth 0 means the mutex is free.
struct NamedMutexState {
    std::string name;
    std::mutex mutex;
    std::condition_variable freed;
    std::thread::id owner;
    int depth = 0;
    bool abandoned = false; // its owner ended holding it; the next waiter is told so
};

// count stays between 0 and maximum: create checks the starting values and release refuses any
// post that would pass maximum, both under mutex.
struct NamedSemaphoreState {
    std::string name;
    std::mutex mutex;
    std::condition_variable released;
    LONG count = 0;
    LONG maximum = 1;
};

// block is rounded up to whole max_align_t units so the memory suits any type; size keeps the byte
// count asked for, not the rounded one.
struct NamedMemoryState {
    std::string name;
    std::size_t size = 0;
    std::unique_ptr<std::max_align_t[]> block;
};

} // namespace detail

namespace {

enum class Kind { Mutex, Semaphore, Memory };

// kind lets a lookup refuse a live object of another type under the same name; object is weak, so
// the table alone keeps nothing alive.
struct Slot {
    Kind kind;
    std::weak_ptr<void> object;
};

std::mutex g_tableMutex;
// Allocated once and never freed, so lookups made while other statics are being destroyed still
// find a valid map. Every access holds g_tableMutex.
std::map<std::string, Slot, std::less<>>& table()
{
    static auto* t = new std::map<std::string, Slot, std::less<>>(); // outlives static destructors
    return *t;
}

// Returned by name() on an empty handle, so the reference stays valid after the call.
const std::string& emptyName()
{
    static const std::string empty;
    return empty;
}

// Finds or makes the object of that name. make() builds a new one; on a kind clash the result is
// null with ERROR_INVALID_HANDLE.
template <typename State, typename Make>
std::shared_ptr<State> createOrOpen(Kind kind, std::string_view name, bool create, bool* alreadyExisted, Make make)
{
    if (alreadyExisted)
        *alreadyExisted = false;
    // An empty name makes an unnamed object that is never put in the table, so nothing can open it
    // later; opening by an empty name is refused.
    if (name.empty()) {
        if (!create) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto fresh = make();
        if (fresh)
            SetLastError(ERROR_SUCCESS);
        return fresh;
    }
    std::shared_ptr<void> existing;
    {
        std::lock_guard lock(g_tableMutex);
        auto& t = table();
        auto it = t.find(name);
        if (it != t.end()) {
            // lock() gives null once every handle is gone; such an entry counts as missing and is
            // overwritten below, whatever kind it had.
            existing = it->second.object.lock();
            if (existing && it->second.kind != kind) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
        }
        if (!existing) {
            if (!create) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            // make() runs only here and on the unnamed path, both with create true, so the makers
            // passed by the open functions are never called. A null result keeps whatever error
            // make() set.
            auto fresh = make();
            if (!fresh)
                return nullptr;
            fresh->name = std::string(name);
            t[std::string(name)] = Slot{kind, fresh};
            // Drop the entries of objects that are gone, so the table does not grow for ever.
            for (auto e = t.begin(); e != t.end();) {
                if (e->second.object.expired())
                    e = t.erase(e);
                else
                    ++e;
            }
            SetLastError(ERROR_SUCCESS);
            return fresh;
        }
    }
    if (alreadyExisted)
        *alreadyExisted = true;
    // Creating an existing name still succeeds with the old object but reports
    // ERROR_ALREADY_EXISTS, and the creation arguments such as initial count or size are not
    // applied to it; an open reports success.
    SetLastError(create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return std::static_pointer_cast<State>(existing);
}

// The named mutexes the calling thread holds. When the thread ends holding some, they are given
// up as abandoned: a waiter must not block for ever on a mutex whose owner is gone.
struct HeldMutexes {
    // Weak, so a thread's list never keeps a mutex alive.
    std::vector<std::weak_ptr<detail::NamedMutexState>> list;

    void add(const std::shared_ptr<detail::NamedMutexState>& s) { list.push_back(s); }
    // Drops the entry for s and, in the same pass, every entry whose mutex no longer exists.
    void remove(const detail::NamedMutexState* s)
    {
        std::erase_if(list, [s](const auto& w) {
            const auto held = w.lock();
            return !held || held.get() == s;
        });
    }
    // Runs at thread exit for t_held. Each mutex this thread still owns is freed at any depth,
    // marked abandoned and one waiter is woken; the state lock is let go before the message and
    // the notify.
    ~HeldMutexes()
    {
        for (const auto& w : list) {
            const auto s = w.lock();
            if (!s)
                continue;
            {
                std::lock_guard lock(s->mutex);
                if (s->depth == 0 || s->owner != std::this_thread::get_id())
                    continue;
                s->depth = 0;
                s->owner = std::thread::id();
                s->abandoned = true;
            }
            std::fprintf(stderr, "plat: named mutex \"%s\" abandoned by a thread that ended holding it\n",
                         s->name.c_str());
            s->freed.notify_one();
        }
    }
};

// One list per thread: wait adds a mutex on its first acquisition and release removes it on the
// last.
thread_local HeldMutexes t_held;

// INFINITE takes the unbounded wait; otherwise wait_for returns the predicate's value when time
// runs out, so a wake that lands just as the limit passes still counts.
template <typename Lock, typename Pred>
bool waitFor(std::condition_variable& cv, Lock& lock, DWORD timeoutMs, Pred pred)
{
    if (timeoutMs == INFINITE) {
        cv.wait(lock, pred);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}

} // namespace

namespace detail {

// Counts the mutexes the calling thread owns now, at any depth: one held three levels deep counts
// 1.
int NamedMutexesHeld()
{
    int n = 0;
    for (const auto& w : t_held.list) {
        if (const auto s = w.lock()) {
            std::lock_guard lock(s->mutex);
            n += s->depth > 0 && s->owner == std::this_thread::get_id() ? 1 : 0;
        }
    }
    return n;
}

namespace {
std::atomic<int> g_sendsWhileHolding{0};
}

// Counting and the message happen only in builds without NDEBUG; in other builds the call does
// nothing and SendsWhileHoldingNamedMutex stays 0.
void NoteSendWhileHoldingNamedMutex(UINT message)
{
#ifndef NDEBUG
    ++g_sendsWhileHolding;
    std::fprintf(stderr,
                 "plat: message 0x%x sent to another thread while holding a named mutex; the "
                 "receiver may wait for that mutex and never answer\n",
                 message);
#else
    (void)message;
#endif
}

int SendsWhileHoldingNamedMutex()
{
    return g_sendsWhileHolding.load();
}

} // namespace detail

// ---- Names -----------------------------------------------------------------------------------

DWORD ModuleToken()
{
    return static_cast<DWORD>(::getpid());
}

// Each "%x" becomes the module token in lower-case hex, and every other character, a lone '%'
// included, is copied: with token 4660, "run-%x.lock" gives "run-1234.lock".
std::string ExpandModuleToken(std::string_view pattern)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(ModuleToken()));
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'x') {
            out += hex;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// ---- Mutex -----------------------------------------------------------------------------------

NamedMutex NamedMutex::create(std::string_view name, bool initialOwner, bool* alreadyExisted)
{
    auto state = createOrOpen<detail::NamedMutexState>(Kind::Mutex, name, true, alreadyExisted,
                                                       [] { return std::make_shared<detail::NamedMutexState>(); });
    NamedMutex m(state);
    // GetLastError is saved around the wait so ERROR_ALREADY_EXISTS from createOrOpen reaches the
    // caller; taking an existing mutex this way blocks until its current owner lets go.
    if (state && initialOwner) {
        const DWORD err = GetLastError();
        m.wait(INFINITE);
        SetLastError(err);
    }
    return m;
}

NamedMutex NamedMutex::open(std::string_view name)
{
    return NamedMutex(createOrOpen<detail::NamedMutexState>(Kind::Mutex, name, false, nullptr,
                                                            [] { return std::shared_ptr<detail::NamedMutexState>(); }));
}

const std::string& NamedMutex::name() const
{
    return m_state ? m_state->name : emptyName();
}

DWORD NamedMutex::wait(DWORD timeoutMs)
{
    if (!m_state) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto& s = *m_state;
    const auto self = std::this_thread::get_id();
    std::unique_lock lock(s.mutex);
    // A nested wait by the owner only deepens the count and never blocks, whatever the timeout.
    if (s.depth > 0 && s.owner == self) {
        ++s.depth;
        return WAIT_OBJECT_0;
    }
    // Waits until depth is 0; a timeout leaves ownership and t_held unchanged.
    if (!waitFor(s.freed, lock, timeoutMs, [&] { return s.depth == 0; }))
        return WAIT_TIMEOUT;
    s.owner = self;
    s.depth = 1;
    t_held.add(m_state);
    // Only the first thread to take the mutex after its owner's thread ended sees WAIT_ABANDONED,
    // and that thread does own it.
    if (s.abandoned) {
        s.abandoned = false;
        return WAIT_ABANDONED;
    }
    return WAIT_OBJECT_0;
}

bool NamedMutex::release()
{
    if (!m_state) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    auto& s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        // Only the owning thread may release; a release with depth already 0 fails.
        if (s.depth == 0 || s.owner != std::this_thread::get_id()) {
            SetLastError(ERROR_NOT_OWNER);
            return false;
        }
        // Each nested acquisition needs its own release: depth 3 takes three calls before the
        // mutex is free.
        if (--s.depth > 0)
            return true;
        s.owner = std::thread::id();
    }
    // Done after dropping the state lock; t_held belongs to this thread only.
    t_held.remove(&s);
    s.freed.notify_one();
    return true;
}

int NamedMutex::depth() const
{
    if (!m_state)
        return 0;
    std::lock_guard lock(m_state->mutex);
    // Another thread's ownership reads as 0, so the result is the depth held by the caller.
    return m_state->owner == std::this_thread::get_id() ? m_state->depth : 0;
}

// ---- Semaphore -------------------------------------------------------------------------------

NamedSemaphore NamedSemaphore::create(std::string_view name, LONG initialCount, LONG maximumCount, bool* alreadyExisted)
{
    if (alreadyExisted)
        *alreadyExisted = false;
    // Checked before any lookup, so bad counts never make an object: initial 5 with maximum 3 is
    // refused here.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    // The lambda captures the counts by reference; it runs inside createOrOpen before this call
    // returns.
    return NamedSemaphore(createOrOpen<detail::NamedSemaphoreState>(Kind::Semaphore, name, true, alreadyExisted, [&] {
        auto s = std::make_shared<detail::NamedSemaphoreState>();
        s->count = initialCount;
        s->maximum = maximumCount;
        return s;
    }));
}

NamedSemaphore NamedSemaphore::open(std::string_view name)
{
    return NamedSemaphore(createOrOpen<detail::NamedSemaphoreState>(
        Kind::Semaphore, name, false, nullptr, [] { return std::shared_ptr<detail::NamedSemaphoreState>(); }));
}

const std::string& NamedSemaphore::name() const
{
    return m_state ? m_state->name : emptyName();
}

DWORD NamedSemaphore::wait(DWORD timeoutMs)
{
    if (!m_state) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto& s = *m_state;
    std::unique_lock lock(s.mutex);
    // Each successful wait takes one unit, so count never goes below 0.
    if (!waitFor(s.released, lock, timeoutMs, [&] { return s.count > 0; }))
        return WAIT_TIMEOUT;
    --s.count;
    return WAIT_OBJECT_0;
}

bool NamedSemaphore::release(LONG count, LONG* previousCount)
{
    if (!m_state) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto& s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        // Written as a difference so the sum cannot overflow LONG: with maximum 3 and count 2,
        // releasing 2 fails and count stays 2.
        if (count > s.maximum - s.count) {
            SetLastError(ERROR_TOO_MANY_POSTS);
            return false;
        }
        if (previousCount)
            *previousCount = s.count;
        s.count += count;
    }
    // One unit can satisfy only one waiter; more units wake all of them, and each rechecks count
    // under the lock.
    if (count == 1)
        s.released.notify_one();
    else
        s.released.notify_all();
    return true;
}

LONG NamedSemaphore::count() const
{
    if (!m_state)
        return 0;
    std::lock_guard lock(m_state->mutex);
    return m_state->count;
}

// ---- Memory ----------------------------------------------------------------------------------

NamedMemory NamedMemory::create(std::string_view name, std::size_t size, bool* alreadyExisted)
{
    if (alreadyExisted)
        *alreadyExisted = false;
    // A size of 0 is refused even when the name already exists.
    if (size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    return NamedMemory(createOrOpen<detail::NamedMemoryState>(
        Kind::Memory, name, true, alreadyExisted, [&]() -> std::shared_ptr<detail::NamedMemoryState> {
            // Rounds up to whole units: if max_align_t is 16 bytes, size 20 gives (20 + 15) / 16 =
            // 2 units, 32 bytes.
            const std::size_t units = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
            auto s = std::make_shared<detail::NamedMemoryState>();
            // nothrow new, so a failed allocation becomes ERROR_NOT_ENOUGH_MEMORY and a null
            // result, which createOrOpen passes on without adding the name.
            s->block.reset(new (std::nothrow) std::max_align_t[units]);
            if (!s->block) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            // Every byte, padding included: value-initialising the array would leave padding.
            std::memset(static_cast<void*>(s->block.get()), 0, units * sizeof(std::max_align_t));
            s->size = size;
            return s;
        }));
}

NamedMemory NamedMemory::open(std::string_view name)
{
    return NamedMemory(createOrOpen<detail::NamedMemoryState>(
        Kind::Memory, name, false, nullptr, [] { return std::shared_ptr<detail::NamedMemoryState>(); }));
}

const std::string& NamedMemory::name() const
{
    return m_state ? m_state->name : emptyName();
}
void* NamedMemory::data() const
{
    // At least size() bytes, zero-filled when the object was made.
    return m_state ? m_state->block.get() : nullptr;
}
std::size_t NamedMemory::size() const
{
    return m_state ? m_state->size : 0;
}

} // namespace plat
