// The pseudo-terminal itself: raw mode, line settings, the keeper, hang-up, shutdown, the program.
#include "SimFixture.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Declared so that posix_spawn can hand the spawned program the test's own environment.
extern char** environ;

using namespace drivesim;

namespace {

// Tests in this group use SimTest's start(), sim and client members.
class TransportPty : public SimTest {};

TEST_F(TransportPty, SlaveIsRawBeforeTheUserTouchesIt)
{
    DriverSim s;
    ASSERT_TRUE(s.start());
    // The client opens the slave without changing its settings, so the flags read below are the
    // ones the simulator set on its own.
    PtyClient cooked(s.slavePath(), 0, /*raw=*/false); // leaves the settings as found
    ASSERT_TRUE(cooked.isOpen());
    // Each flag must be off. Otherwise the terminal would echo, buffer by line, turn control
    // characters into signals, map CR to NL or rewrite output.
    const LineSettings ls = s.lineSettings();
    EXPECT_FALSE(ls.echo);
    EXPECT_FALSE(ls.icanon);
    EXPECT_FALSE(ls.isig);
    EXPECT_FALSE(ls.icrnl);
    EXPECT_FALSE(ls.opost);
    // And a CR the user writes arrives as a CR: the driver answers the line.
    EXPECT_EQ(cooked.exchange("WWC\r"), "WWC\r\n:");
}

TEST_F(TransportPty, LineSettingsAreReadThroughTheMaster)
{
    start();
    termios tio{};
    // The settings are changed from the user's side of the pty. The simulator must then report
    // them through its own end.
    ASSERT_EQ(tcgetattr(client->fd(), &tio), 0);
    tio.c_cflag &= ~CSIZE;
    // This asks for 7 data bits with odd parity, 2 stop bits and RTS/CTS, then XON flow control
    // and 19200 baud.
    tio.c_cflag |= CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    tio.c_iflag |= IXON;
    cfsetospeed(&tio, B19200);
    cfsetispeed(&tio, B19200);
    ASSERT_EQ(tcsetattr(client->fd(), TCSANOW, &tio), 0);
    const LineSettings ls = sim->lineSettings();
    EXPECT_EQ(ls.baud, 19200);
    // Linux ptys keep CS8 without parity whatever the user asks; the rest is the user's.
    EXPECT_EQ(ls.stopBits, 2);
    EXPECT_TRUE(ls.rtsCts);
    EXPECT_TRUE(ls.ixon);
    // Only IXON was set, so input flow control must still read as off.
    EXPECT_FALSE(ls.ixoff);
}

TEST_F(TransportPty, KeeperKeepsTheMasterAliveAcrossCloseAndReopen)
{
    start();
    EXPECT_EQ(client->exchange("WWC\r"), "WWC\r\n:");
    // After the close, only the keeper holds the slave. The 20 ms pause gives the driver thread
    // time to react to that state.
    client->close();
    // Nobody has the slave open now but the keeper: the driver must neither spin nor die.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(sim->running());
    // A fresh open of the same slave path must reach the same driver and get the full
    // identification reply.
    client = std::make_unique<PtyClient>(sim->slavePath());
    ASSERT_TRUE(client->isOpen());
    EXPECT_EQ(client->exchange("MI\r"), "MI\r\nKVX100A 1.00\r\nSYS 1.00\r\n:");
}

TEST_F(TransportPty, HangUpIsSeenAsEioOrPollHup)
{
    start();
    EXPECT_EQ(client->exchange("WWC\r"), "WWC\r\n:");
    // The simulator's side goes away. The user's end must notice within the 2 s poll.
    sim->hangUp();
    pollfd p{client->fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    EXPECT_TRUE(p.revents & (POLLHUP | POLLERR));
    char c;
    const ssize_t n = ::read(client->fd(), &c, 1);
    // Linux reports a read on a hung-up slave as EIO; end of file is also accepted.
    EXPECT_TRUE(n == 0 || (n < 0 && errno == EIO)) << n << " " << errno;
    EXPECT_FALSE(sim->running());
    // After a hang-up the simulator holds no master descriptor.
    EXPECT_EQ(sim->masterFd(), -1);
    sim->stop(); // still ends cleanly
}

TEST_F(TransportPty, StopEndsTheThreadWhileItWaitsForAnAnswer)
{
    start();
    // The Question step makes the driver stop and wait for an answer.
    sim->addCommand(Match::exact("Q"), Program{Question("SURE")});
    client->write("Q\r");
    // Reading up to "?" guarantees the driver thread is blocked in that wait before stop is
    // called.
    EXPECT_EQ(client->readUntil("?"), "Q\r\nSURE?");
    const auto t0 = std::chrono::steady_clock::now();
    sim->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
    EXPECT_FALSE(sim->running());
    // Calling stop again on an ended simulator is allowed.
    sim->stop();
}

TEST_F(TransportPty, StartAndStopManyTimesLeaksNothing)
{
    for (int i = 0; i < 20; ++i) {
        DriverSim s;
        ASSERT_TRUE(s.start());
        // Odd rounds also open a client and run an exchange, so teardown is covered both idle and
        // after use.
        if (i % 2) {
            PtyClient c(s.slavePath());
            EXPECT_EQ(c.exchange("\r"), "\r\n:");
        }
    } // destructors stop
}

TEST_F(TransportPty, ProgramPrintsAUsableSlavePath)
{
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The program's stdout goes to the pipe, and the child does not keep the read end.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const char* argv[] = {DRIVESIM_PROGRAM, "--prompt", "#>", "--id", "TEST 9.99", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, DRIVESIM_PROGRAM, &fa, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);

    std::string path;
    char c;
    pollfd p{out[0], POLLIN, 0};
    // Reads one byte at a time until a newline, end of file, or 5 s without data.
    while (::poll(&p, 1, 5000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n')
        path += c;
    ::close(out[0]);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    {
        PtyClient c2(path);
        ASSERT_TRUE(c2.isOpen());
        // The --prompt and --id options must show up in the reply.
        EXPECT_EQ(c2.exchange("MI\r", "#>"), "MI\r\nTEST 9.99\r\n#>");
    }
    // SIGTERM must end the program normally with status 0.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TransportPty, ProgramRefusesUnknownOptions)
{
    const char* argv[] = {DRIVESIM_PROGRAM, "--prompt", ">", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // stderr goes to /dev/null, keeping the program's complaint out of the test output.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, DRIVESIM_PROGRAM, &fa, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    // The program must exit with status 2.
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace

namespace {

TEST_F(TransportPty, StopWhileTheUserDoesNotReadALongReply)
{
    start();
    // The reply is far larger than any pty buffer.
    sim->addCommand(Match::exact("DUMP"), Program{Raw(std::string(256 * 1024, 'D'))});
    client->write("DUMP\r");
    // Waiting for the line proves the driver received DUMP before the byte count is checked.
    ASSERT_TRUE(sim->waitForLines(1, 1s));
    // The pty buffer fills long before 256 KB: the driver thread now waits to write.
    ASSERT_TRUE(sim->waitForStats([](const Stats& s) { return s.bytesSent > 1000; }, 1s));
    const auto t0 = std::chrono::steady_clock::now();
    sim->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
}

TEST_F(TransportPty, RestartGivesAFreshLine)
{
    start();
    client->write("HALF"); // an unfinished line must not survive the restart
    // Waiting until the simulator has seen HALF makes sure it sits in the line buffer before the
    // hang-up.
    ASSERT_TRUE(sim->waitForInput("HALF", 1s));
    sim->hangUp();
    client.reset();
    sim->stop();
    std::string error;
    // If the restart fails, error holds the reason, which is printed with the failure.
    ASSERT_TRUE(sim->start(&error)) << error;
    EXPECT_TRUE(sim->running());
    client = std::make_unique<PtyClient>(sim->slavePath());
    // An exact match proves HALF did not get in front of MI.
    EXPECT_EQ(client->exchange("MI\r"), "MI\r\nKVX100A 1.00\r\nSYS 1.00\r\n:");
}

} // namespace
