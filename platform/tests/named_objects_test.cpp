/*
 * Exercises the named mutex, semaphore and shared-memory wrappers across threads of one process,
 * along with the token expansion used to make names unique per process. Each test creates an
 * object by name, then reaches it again through a second handle or another thread. It checks the
 * return code of each call and the last-error value the call leaves behind. Mutex ownership
 * belongs to a thread, not to a handle. An object of one kind cannot be created or opened under a
 * name held by another kind, and a name is gone once its last handle closes.
 */
#include "platform/errors.h"
#include "platform/named_objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace plat {
namespace {

TEST(NamedMutexTest, SameThreadReentersAndMustReleaseAsOften)
{
    NamedMutex m = NamedMutex::create("VEKZR_MEM_MUTEX_t1");
    ASSERT_TRUE(m.valid());
    EXPECT_EQ(m.wait(), WAIT_OBJECT_0);
    // The owning thread gets the mutex again at once because it is recursive, and each successful
    // wait raises depth, here to 2.
    EXPECT_EQ(m.wait(0), WAIT_OBJECT_0);
    {
        std::lock_guard again(m); // the data mutex is taken again inside handlers
        // std::lock_guard needs lock() and unlock(), so the guard takes a third level and gives it
        // back at the end of the block.
        EXPECT_EQ(m.depth(), 3);
    }
    EXPECT_EQ(m.depth(), 2);

    std::atomic<DWORD> other{0};
    // A separate handle in another thread still times out after 20 ms, because ownership is held
    // by this thread and not by the handle m.
    std::thread([&] { other = NamedMutex::open("VEKZR_MEM_MUTEX_t1").wait(20); }).join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT);

    // Two releases undo the two remaining levels; a third fails with ERROR_NOT_OWNER because this
    // thread no longer owns the mutex.
    EXPECT_TRUE(m.release());
    EXPECT_TRUE(m.release());
    EXPECT_FALSE(m.release());
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    // The other thread takes the free mutex with wait(0) and exits without releasing it.
    std::thread([&] { other = NamedMutex::open("VEKZR_MEM_MUTEX_t1").wait(0); }).join();
    EXPECT_EQ(other.load(), WAIT_OBJECT_0);
    // That thread ended holding it: the next waiter gets it, told that it was abandoned, once.
    EXPECT_EQ(m.wait(10), WAIT_ABANDONED);
    // An abandoned wait still grants ownership at depth 1, so it needs a release; the following
    // wait(0) returns plain WAIT_OBJECT_0.
    EXPECT_EQ(m.depth(), 1);
    EXPECT_TRUE(m.release());
    EXPECT_EQ(m.wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(m.release());
}

TEST(NamedMutexTest, SecondCreateOpensTheSameMutexAndSaysItExisted)
{
    bool existed = true;
    // existed starts as true so the test sees create clear it.
    NamedMutex a = NamedMutex::create("VEKZR_MEM_MUTEX_t2", false, &existed);
    EXPECT_FALSE(existed);
    // A fresh create also sets the last error to ERROR_SUCCESS, so callers can tell creating from
    // opening by GetLastError alone.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    NamedMutex b = NamedMutex::create("VEKZR_MEM_MUTEX_t2", false, &existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // a and b are separate handles, and sameObject shows that both reach one mutex.
    EXPECT_TRUE(a.sameObject(b));
    EXPECT_EQ(b.name(), "VEKZR_MEM_MUTEX_t2");

    // Ownership is per thread, not per handle.
    ASSERT_EQ(a.wait(), WAIT_OBJECT_0);
    EXPECT_EQ(b.depth(), 1);
    // A release through b ends the ownership taken through a, so the mutex is free before the
    // handles close.
    EXPECT_TRUE(b.release());

    // Names are case-sensitive, and a name lives only while a handle does.
    EXPECT_FALSE(NamedMutex::open("vekzr_mem_mutex_t2").valid());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    a.close();
    b.close();
    // With both handles closed the object is gone, so open fails and the next create reports that
    // nothing existed.
    EXPECT_FALSE(NamedMutex::open("VEKZR_MEM_MUTEX_t2").valid());
    NamedMutex::create("VEKZR_MEM_MUTEX_t2", false, &existed);
    EXPECT_FALSE(existed);
}

TEST(NamedMutexTest, InitialOwnerAndWaitersAreServedWhenReleased)
{
    // Passing true makes the creating thread the owner from the start, at depth 1.
    NamedMutex m = NamedMutex::create("t3", true);
    EXPECT_EQ(m.depth(), 1);
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        NamedMutex mine = NamedMutex::open("t3");
        got = mine.wait(INFINITE) == WAIT_OBJECT_0;
        mine.release();
    });
    // The 20 ms pause lets the waiter block; got must still be false while the main thread owns
    // the mutex.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());
    // The release hands the mutex to the blocked waiter, whose INFINITE wait then returns
    // WAIT_OBJECT_0.
    m.release();
    waiter.join();
    EXPECT_TRUE(got.load());
}

TEST(NamedMutexTest, EmptyHandlesAndKindClashesFailCleanly)
{
    // A default-constructed handle has no object: wait gives WAIT_FAILED with
    // ERROR_INVALID_HANDLE, release fails and the name is empty.
    NamedMutex none;
    EXPECT_EQ(none.wait(0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(none.release());
    EXPECT_EQ(none.name(), "");

    NamedMemory mem = NamedMemory::create("shared-name", 32);
    bool existed = true;
    // The name already belongs to a memory object, so creating a mutex under it fails with
    // ERROR_INVALID_HANDLE and sets existed back to false.
    EXPECT_FALSE(NamedMutex::create("shared-name", false, &existed).valid());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(existed);
    EXPECT_FALSE(NamedSemaphore::open("shared-name").valid());

    // Unnamed objects are never shared.
    NamedMutex u1 = NamedMutex::create("");
    NamedMutex u2 = NamedMutex::create("");
    EXPECT_TRUE(u1.valid());
    // Each create with an empty name gives its own valid object.
    EXPECT_FALSE(u1.sameObject(u2));
}

TEST(NamedSemaphoreTest, CountsWithinItsMaximum)
{
    bool existed = true;
    // The semaphore starts with a count of 1 and a maximum of 2.
    NamedSemaphore s = NamedSemaphore::create("sem", 1, 2, &existed);
    ASSERT_TRUE(s.valid());
    EXPECT_FALSE(existed);
    EXPECT_EQ(s.wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(s.wait(0), WAIT_TIMEOUT); // not recursive: a second take blocks even on one thread
    LONG previous = -1;
    // Releasing by 2 lifts the count from 0 to 2, and previous receives the count from before the
    // release, 0.
    EXPECT_TRUE(s.release(2, &previous));
    EXPECT_EQ(previous, 0);
    // One more would pass the maximum of 2, so the call fails with ERROR_TOO_MANY_POSTS and the
    // count stays at 2.
    EXPECT_FALSE(s.release(1));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(s.count(), 2);
    EXPECT_FALSE(s.release(0));

    // Creating again under the name opens the existing semaphore, and its new initial and maximum
    // arguments have no effect.
    NamedSemaphore again = NamedSemaphore::create("sem", 0, 1, &existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(again.count(), 2); // keeps its own counts

    // An initial count above the maximum (2 > 1) and a maximum of 0 are both rejected.
    EXPECT_FALSE(NamedSemaphore::create("bad", 2, 1).valid());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(NamedSemaphore::create("bad", 0, 0).valid());

    std::atomic<bool> woke{false};
    NamedSemaphore gate = NamedSemaphore::create("gate", 0, 1);
    // The release may happen before the thread waits; the count then stays at 1, so the later wait
    // still succeeds within 5000 ms.
    std::thread t([&] { woke = NamedSemaphore::open("gate").wait(5000) == WAIT_OBJECT_0; });
    gate.release();
    t.join();
    EXPECT_TRUE(woke.load());
}

TEST(NamedMemoryTest, ZeroedSharedByNameAndKeepsItsFirstSize)
{
    bool existed = true;
    // %x becomes the process id in hex, so two test processes running at once use different names.
    const std::string name = ExpandModuleToken("VEKZR_MEM_%x");
    NamedMemory a = NamedMemory::create(name, 32, &existed);
    ASSERT_TRUE(a.valid());
    EXPECT_FALSE(existed);
    EXPECT_EQ(a.size(), 32u);
    const auto* bytes = static_cast<const unsigned char*>(a.data());
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // data() is aligned for any fundamental type, which the uintptr_t stores below rely on.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % alignof(std::max_align_t), 0u);

    auto* fields = static_cast<std::uintptr_t*>(a.data());
    fields[1] = 0x1234;
    // The second create asks for 64 bytes but opens the existing block: its size stays 32 and it
    // holds the value written through a.
    NamedMemory b = NamedMemory::create(name, 64, &existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(b.size(), 32u);
    EXPECT_EQ(static_cast<std::uintptr_t*>(b.data())[1], 0x1234u);
    // Opening the block again in this process gives the same address as a.
    EXPECT_EQ(NamedMemory::open(name).data(), a.data());

    // A size of 0 is rejected with ERROR_INVALID_PARAMETER, and a default handle has no data and
    // size 0.
    EXPECT_FALSE(NamedMemory::create("zero", 0).valid());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    NamedMemory none;
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(none.size(), 0u);
}

TEST(NamedObjectNames, ModuleTokenIsTheProcessIdInHex)
{
    char expected[64];
    // The expected name uses the same %x conversion, so the hex has no padding and uses lower
    // case.
    std::snprintf(expected, sizeof expected, "VEKZR_MEM_MUTEX_%xOSCILLO", static_cast<unsigned>(::getpid()));
    EXPECT_EQ(ExpandModuleToken("VEKZR_MEM_MUTEX_%xOSCILLO"), expected);
    // Other % sequences, a trailing lone % among them, pass through unchanged.
    EXPECT_EQ(ExpandModuleToken("no token %d %"), "no token %d %");
    EXPECT_EQ(ModuleToken(), static_cast<DWORD>(::getpid()));
}

} // namespace
} // namespace plat
