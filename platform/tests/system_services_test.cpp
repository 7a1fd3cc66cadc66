// Paths, language, clock and child processes.
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <testsupport/temp_folder.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <unistd.h>

namespace plat {
namespace {

// Gives the test an address inside the executable itself rather than in a shared library, so
// lookup of a module by address can be checked against the program file.
int functionInTheExecutable()
{
    return 42;
}

// Reads the /proc/self/exe link to get the absolute path of the running binary, or an empty string
// if readlink fails or returns nothing. The string is built from the returned length because
// readlink does not add a terminating zero.
std::string realExecutable()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// ---- Paths -----------------------------------------------------------------------------------

TEST(Paths, ModulePathOfTheProgramAndOfTheLibraryHoldingAnAddress)
{
    const std::string exe = realExecutable();
    // Both the no-argument form and an address inside the executable must resolve to the same path
    // the kernel reports.
    EXPECT_EQ(GetModuleFileName(), exe);
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<const void*>(&functionInTheExecutable)), exe);

    // A library finds its own file from one of its functions, wherever the process runs.
    test::TempFolder elsewhere;
    char cwd[PATH_MAX];
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    // Moving the working directory away first shows that the library's path is absolute and does
    // not depend on the current folder.
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    const std::string lib = GetModuleFileName(reinterpret_cast<const void*>(&GetTempPath));
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<const void*>(&functionInTheExecutable)), exe);
    // The old folder is restored before the path checks, which do not abort the test, so later
    // tests keep their working directory even if a check fails.
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(FileNameOf(lib), "libtalverin-platform.so");
    EXPECT_EQ(lib.front(), '/');
    EXPECT_EQ(FolderOf(lib), FolderOf(exe)); // every module lands in the program folder

    // An address near zero lies in no module, so the lookup yields an empty string.
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<const void*>(std::uintptr_t{16})), "");
}

TEST(Paths, ProgramFolderCanBeOverridden)
{
    EXPECT_EQ(GetProgramFolder(), FolderOf(realExecutable()));
    // The trailing separator is dropped. Setting an empty string clears the override and brings
    // back the executable's own folder.
    SetProgramFolder("/opt/talverin/");
    EXPECT_EQ(GetProgramFolder(), "/opt/talverin");
    SetProgramFolder("");
    EXPECT_EQ(GetProgramFolder(), FolderOf(realExecutable()));
}

TEST(Paths, PiecesOfPaths)
{
    EXPECT_EQ(FolderOf("/a/b/Talverin"), "/a/b");
    EXPECT_EQ(FolderOf("/Talverin"), "/");
    // A bare name has "." as its folder. Backslashes count as separators just like slashes.
    EXPECT_EQ(FolderOf("Talverin"), ".");
    EXPECT_EQ(FolderOf("C:\\units\\a.def"), "C:\\units");
    EXPECT_EQ(FileNameOf("C:\\units\\a.def"), "a.def");
    // A path that ends in a separator has an empty file name.
    EXPECT_EQ(FileNameOf("/a/"), "");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    // An absolute second part replaces the first part entirely, and an empty first part leaves the
    // second part unchanged.
    EXPECT_EQ(JoinPath("/a", "/abs"), "/abs");
    EXPECT_EQ(JoinPath("", "b"), "b");
    EXPECT_EQ(ReplaceExtension("/a/Talverin", ".ini"), "/a/Talverin.ini");
    // The new extension may come with or without its dot. A dot inside a folder name is not taken
    // for an extension.
    EXPECT_EQ(ReplaceExtension("/a.d/Talverin.exe", "chm"), "/a.d/Talverin.chm");
    // A leading dot marks a hidden name, not an extension, so the new extension is appended.
    EXPECT_EQ(ReplaceExtension("/a/.hidden", ".ini"), "/a/.hidden.ini");
    // Only the last extension is replaced, and an empty one removes it.
    EXPECT_EQ(ReplaceExtension("x.tar.gz", ""), "x.tar");
}

TEST(Paths, TempFileNamesAreNewFiles)
{
    test::TempFolder dir;
    // Each call creates its file, so two calls never return the same name. Only the first three
    // characters of the prefix are used, and the name ends in .tmp.
    const std::string a = GetTempFileName(dir.path(), "ZRxyz");
    const std::string b = GetTempFileName(dir.path(), "ZR");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(FileExists(a));
    EXPECT_EQ(FileNameOf(a).substr(0, 3), "ZRx");
    EXPECT_EQ(a.substr(a.size() - 4), ".tmp");
    // A folder that does not exist yields an empty name and sets ERROR_PATH_NOT_FOUND as the last
    // error.
    EXPECT_EQ(GetTempFileName(dir.file("missing"), "ZR"), "");
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(DirectoryExists(GetTempPath()));
    // FileExists is false for a folder.
    EXPECT_FALSE(FileExists(dir.path()));
}

// ---- Language --------------------------------------------------------------------------------

TEST(Language, EnvironmentGivesTheDefaultAndTheProgramSetsItOnce)
{
    // Sets the three locale variables, where nullptr unsets one, and then asks which language they
    // give. The cases below show that LC_ALL wins over LC_MESSAGES, which wins over LANG.
    const auto env = [](const char* all, const char* messages, const char* lang) {
        const auto set = [](const char* name, const char* v) {
            if (v)
                ::setenv(name, v, 1);
            else
                ::unsetenv(name);
        };
        set("LC_ALL", all);
        set("LC_MESSAGES", messages);
        set("LANG", lang);
        return LanguageFromEnvironment();
    };
    EXPECT_EQ(env(nullptr, nullptr, "ja_JP.UTF-8"), LANG_JAPANESE);
    EXPECT_EQ(env(nullptr, nullptr, "en_US.UTF-8"), LANG_ENGLISH_US);
    EXPECT_EQ(env("ja_JP", nullptr, "en_US"), LANG_JAPANESE);
    // LC_MESSAGES set to "C" outranks a Japanese LANG and gives English, and with nothing set
    // English is the default.
    EXPECT_EQ(env(nullptr, "C", "ja_JP"), LANG_ENGLISH_US);
    EXPECT_EQ(env(nullptr, nullptr, nullptr), LANG_ENGLISH_US);

    // The language is process-wide: a thread started afterwards sees it.
    SetLanguage(LANG_JAPANESE);
    LANGID seen = 0;
    std::thread([&] { seen = GetLanguage(); }).join();
    EXPECT_EQ(seen, LANG_JAPANESE);
    EXPECT_TRUE(IsJapanese());
    {
        // ScopedLanguage changes the language only for its scope, and Japanese returns when the
        // scope ends.
        ScopedLanguage english(LANG_ENGLISH_US);
        EXPECT_EQ(GetThreadLocale(), LANG_ENGLISH_US);
    }
    EXPECT_EQ(GetLanguage(), LANG_JAPANESE);
}

// ---- Clock -----------------------------------------------------------------------------------

TEST(ClockTest, ManualClockRunsAFortySecondGiveUpLoopInNoRealTime)
{
    // While the ScopedClock lives, GetTickCount, TicksSince and Sleep all use the manual clock, so
    // Sleep only moves the fake time forward.
    ManualClock clock;
    ScopedClock installed(clock);
    const auto realStart = std::chrono::steady_clock::now();
    const DWORD start = GetTickCount();
    int passes = 0;
    while (TicksSince(start) < 40000) {
        Sleep(10);
        ++passes;
    }
    // The loop stops at 40000 ticks, and 40000 / 10 gives 4000 passes, each of them counted as a
    // sleep.
    EXPECT_EQ(passes, 4000);
    EXPECT_EQ(clock.totalSlept(), 40000u);
    EXPECT_EQ(clock.sleepCount(), 4000u);
    // Far less than the 40 s it pretends, with room for a loaded machine under the sanitizers.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(20));
}

TEST(ClockTest, TickWrapsLikeWin32AndLocalTimeFollowsTheClock)
{
    // The start value is 256 ticks short of 2^32. Advancing by 0x200 (512) takes the 64-bit count
    // to 0x100000100, while the 32-bit tick wraps to 0x100, which is below the start. TicksSince
    // still gives 0x200 because the subtraction is unsigned modulo 2^32.
    ManualClock clock(0xFFFFFF00u);
    ScopedClock installed(clock);
    const DWORD before = GetTickCount();
    clock.advance(0x200);
    EXPECT_LT(GetTickCount(), before); // wrapped
    EXPECT_EQ(TicksSince(before), 0x200u);
    EXPECT_EQ(GetTickCount64(), 0x100000100u);

    SYSTEMTIME set{};
    set.wYear = 2026;
    set.wMonth = 3;
    set.wDay = 14;
    set.wHour = 23;
    set.wMinute = 59;
    set.wSecond = 59;
    set.wMilliseconds = 900;
    // 23:59:59.900 plus a 150 ms sleep crosses midnight and gives 00:00:00.050. The day of the
    // month goes from 14 to 15, and the day of the week is worked out again.
    clock.setLocalTime(set);
    Sleep(150);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wDay, 15);
    EXPECT_EQ(now.wDayOfWeek, 0); // a Sunday
    EXPECT_EQ(now.wHour, 0);
    EXPECT_EQ(now.wMinute, 0);
    EXPECT_EQ(now.wSecond, 0);
    EXPECT_EQ(now.wMilliseconds, 50);
    EXPECT_EQ(CurrentLocalTm().tm_mday, 15);

    std::vector<std::uint64_t> ticks;
    // The callback runs once per Sleep with a tick value, so two 5 ms sleeps report values 5
    // apart.
    clock.setOnSleep([&](std::uint64_t t) { ticks.push_back(t); });
    Sleep(5);
    Sleep(5);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[1] - ticks[0], 5u);
}

TEST(ClockTest, ScopedClocksNestAndTheSystemClockComesBack)
{
    ManualClock outer(100);
    ManualClock inner(200);
    {
        ScopedClock a(outer);
        {
            ScopedClock b(inner);
            // The innermost ScopedClock wins, and each one puts back the clock before it when it
            // ends.
            EXPECT_EQ(GetTickCount64(), 200u);
        }
        EXPECT_EQ(GetTickCount64(), 100u);
    }
    // With no scoped clock left, CurrentClock keeps returning one and the same object.
    EXPECT_EQ(&CurrentClock(), &CurrentClock());
    const std::uint64_t t0 = GetTickCount64();
    SystemClock real;
    // SystemClock really sleeps, so the tick count moves on by at least 2 ms. CurrentTime agrees
    // with time(nullptr) to within 2 s.
    real.sleep(2);
    EXPECT_GE(GetTickCount64(), t0 + 2);
    EXPECT_NEAR(static_cast<double>(CurrentTime()), static_cast<double>(std::time(nullptr)), 2.0);
}

// ---- Processes -------------------------------------------------------------------------------

TEST(ProcessTest, StartsWithAnArgumentVectorAndReportsTheExitCode)
{
    test::TempFolder dir;
    Process p;
    // The arguments go to exec as a vector. Inside sh -c, "$1" is the last element and arrives
    // literally, with its space, semicolon and $HOME untouched. The fourth element becomes $0. The
    // child runs in dir, so out.txt is created there.
    ASSERT_TRUE(p.start({"/bin/sh", "-c", "echo \"$1\" > out.txt; exit 3", "sh", "a b; $HOME"}, dir.path()));
    EXPECT_GT(p.pid(), 0);
    EXPECT_TRUE(p.wait(10000));
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_FALSE(p.isRunning());
    EXPECT_EQ(test::readBytes(dir.file("out.txt")), "a b; $HOME\n"); // no shell in between

    Process byName;
    // A program name with no folder is still found and run.
    ASSERT_TRUE(byName.start({"true"}));
    EXPECT_TRUE(byName.wait(10000));
    EXPECT_EQ(byName.exitCode(), 0);
}

TEST(ProcessTest, MissingProgramFailsWithFileNotFound)
{
    Process p;
    // An exec failure is reported back from start as ERROR_FILE_NOT_FOUND, and an empty vector
    // gives ERROR_INVALID_PARAMETER. Stopping a process that never started succeeds.
    EXPECT_FALSE(p.start({"/nonexistent/zrreport"}));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(p.start({}));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(p.isRunning());
    EXPECT_TRUE(p.stop());
}

TEST(ProcessTest, StopAsksFirstAndForcesAfterTheGraceTime)
{
    Process polite;
    ASSERT_TRUE(polite.start({"sleep", "30"}));
    EXPECT_TRUE(polite.isRunning());
    // wait(10) times out while sleep is still running. stop then ends it with TERM, and the exit
    // code follows the shell convention of 128 plus the signal number.
    EXPECT_FALSE(polite.wait(10));
    EXPECT_TRUE(polite.stop(5000));
    EXPECT_EQ(polite.exitCode(), 128 + SIGTERM);

    test::TempFolder dir;
    Process stubborn;
    // The shell creates "ready" only after it has set TERM to be ignored, so waiting for that file
    // ensures TERM can no longer end it. stop(100) then falls back to KILL.
    ASSERT_TRUE(stubborn.start({"/bin/sh", "-c", "trap '' TERM; touch ready; while :; do sleep 1; done"}, dir.path()));
    while (!test::fileExists(dir.file("ready")))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(stubborn.stop(100));
    EXPECT_EQ(stubborn.exitCode(), 128 + SIGKILL);
    EXPECT_FALSE(stubborn.isRunning());
}

TEST(ProcessTest, AChildLeftRunningIsReapedLater)
{
    pid_t pid = 0;
    {
        // The Process is destroyed without being waited on, so its child is left to end unreaped.
        Process p;
        ASSERT_TRUE(p.start({"/bin/sh", "-c", "exit 0"}));
        pid = p.pid();
    }
    // Give it time to end, then any later start reaps it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Process next;
    ASSERT_TRUE(next.start({"true"}));
    next.wait();
    // kill with signal 0 fails once the pid has been reaped, which shows that starting the next
    // process collected the leftover child.
    EXPECT_EQ(::kill(pid, 0), -1); // no zombie left under that id
}

} // namespace
} // namespace plat
