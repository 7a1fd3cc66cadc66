// The exported functions: results and last errors with no port open, with bad arguments, and with a
// port open on a pseudo-terminal (records put into the states the threads would bring them to).
#include "comm_app.h"
#include "comm_log.h"
#include "port_settings.h"
#include "port_test_access.h"
#include "timings.h"

#include "test_support.h"

#include <zrcomm/zrcomm_api.h>

#include <platform/errors.h>
#include <platform/language.h>

#include <testsupport/pty_pair.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

using namespace zrcomm;
using Access = CCommPortTestAccess;
using zrtest::Message;
using zrtest::RecordingWindow;

extern "C" {
// Declared with C linkage. The header test compares the codes in this array one by one, in list
// order, with the C++ constants. It also compares the sizes and offset below with the C++ layouts,
// so a C caller sees the same values and struct shapes.
extern const uint32_t zrcomm_c_codes[];
extern const unsigned zrcomm_c_code_count;
extern const size_t zrcomm_c_dcb_size;
extern const size_t zrcomm_c_dcb_byte_size_offset;
extern const size_t zrcomm_c_external_data_size;
// Holds 29 exported function addresses. The header test checks two of them by position: entry 0
// must be ZRComm_InitFromDCB and entry 26 must be ZRComm_CommConfigDialog.
extern void (*const zrcomm_c_functions[])(void);
extern const unsigned zrcomm_c_function_count;
}

namespace {

// Marks the last error so a test can see whether a call stored one.
void MarkLastError()
{
    // With no port, ZRComm_SetMonitorWnd still returns 1 (see the no-port case table), so only the
    // last error changes. A COMM_ERR_INVALID_ARG read after this call must therefore come from the
    // next call and not an earlier one.
    ZRComm_SetMonitorWnd(nullptr);
} // stores COMM_ERR_NOT_OPEN without a port

using Pty = plat::test::PtyPair;

// Only speed, byte size, parity and stop bits are set; every other DCB field keeps what the type's
// own construction gives it. The default of 9600 8N2 is the same as the settings
// ZRComm_GetDefaultCommConfig reports.
plat::DCB Settings(plat::DWORD baud = 9600)
{
    plat::DCB d;
    d.BaudRate = baud;
    d.ByteSize = 8;
    d.Parity = plat::NOPARITY;
    d.StopBits = plat::TWOSTOPBITS;
    return d;
}

// SetUp asserts that no port is open, so every test here starts closed. A test that left a port
// open makes the next one fail in SetUp rather than in its own checks.
class ExportsNoPort : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CCommApp::Get().Port(), nullptr); }
};

using ExportsOpenPty = ExportsNoPort;

} // namespace

// Any code added to the C++ side must also go into the C table at the same position. Otherwise the
// count assertion or the per-index check fails.
TEST(ExportsHeader, TheCDeclarationsMatchTheLibrary)
{
    // The order here is the order of the C array. Each entry is compared with the C value at the
    // same index, so reordering either side breaks the match.
    const std::vector<std::uint32_t> cpp = {
        COMM_OK,
        COMM_ERR_ALREADY_OPEN,
        COMM_ERR_OPEN_FAILED,
        COMM_ERR_SETUP_FAILED,
        COMM_ERR_NOT_OPEN,
        COMM_ERR_NOT_CONNECTED,
        COMM_ERR_BUSY,
        COMM_ERR_NO_COMMAND,
        COMM_ERR_COMMANDS_QUEUED,
        COMM_ERR_PROMPT_TIMEOUT,
        COMM_ERR_INVALID_ARG,
        COMM_ERR_LINE_GONE,
        COMM_ERR_IDENTIFY_FAILED,
        COMM_REPLY_UNKNOWN_COMMAND,
        COMM_REPLY_UNKNOWN_OPTION,
        COMM_REPLY_WRITE_INHIBIT,
        COMM_REPLY_READ_INHIBIT,
        COMM_REPLY_RANGE_OVER,
        COMM_REPLY_CONDITION_MISMATCH,
        COMM_REPLY_NOT_OMISSIBLE,
        COMM_REPLY_PASSWORD_REQUIRED,
        COMM_REPLY_DISABLE_COMMAND,
        COMM_REPLY_READ_ONLY,
        CMD_WAITING,
        CMD_SENDING,
        CMD_WAIT_ECHO,
        CMD_SEND_FAILED,
        CMD_NO_ECHO,
        CMD_WAIT_REPLY,
        CMD_RECEIVING,
        CMD_QUESTION,
        CMD_SENDING_ANSWER,
        CMD_ANSWER_SENT,
        CMD_ANSWER_FAILED,
        CMD_REPLY_TIMEOUT,
        CMD_INVALID_DATA,
        CMD_COMPLETED,
        CMD_ABORTING,
        CMD_ABORTED,
        CONN_NONE,
        CONN_CHECKING,
        CONN_CONNECTED,
        COMM_EVENT_SENDING,
        COMM_EVENT_WRITTEN,
        COMM_EVENT_WRITE_FAILED,
        COMM_EVENT_NO_ECHO,
        COMM_EVENT_REPLY_BEGINS,
        COMM_EVENT_TIMEOUT,
        COMM_EVENT_INVALID_DATA,
        COMM_EVENT_COMPLETED,
        COMM_EVENT_ABORTED,
        COMM_EVENT_TEXT_RECEIVED,
        COMM_MONITOR_CONNECTED,
        COMM_MONITOR_WRITE_ACTIVITY,
        COMM_MONITOR_READ_ACTIVITY,
        COMM_MONITOR_LINE_EVENT,
        COMM_MONITOR_CONNECTION_LOST,
        COMM_MONITOR_NOT_CONNECTED,
        COMM_MONITOR_PORT_CLOSED,
        COMM_MONITOR_BAUD_STARTED,
        COMM_MONITOR_BAUD_DONE,
        COMM_MONITOR_BAUD_FAILED,
        COMM_MONITOR_RECORDS_REMOVED,
        WM_COMM_COMMAND,
        WM_COMM_TEXT,
        WM_COMM_MONITOR,
        ZRCOMM_PORT_NAME_MAX,
        ZRCOMM_DRIVER_ID_MAX,
    };
    // Asserted rather than expected, so the loop below never reads past the end of the C array
    // when the counts differ.
    ASSERT_EQ(zrcomm_c_code_count, cpp.size());
    for (std::size_t i = 0; i < cpp.size(); ++i)
        EXPECT_EQ(zrcomm_c_codes[i], cpp[i]) << "code " << i;
    EXPECT_EQ(zrcomm_c_dcb_size, sizeof(plat::DCB));
    EXPECT_EQ(zrcomm_c_dcb_byte_size_offset, offsetof(plat::DCB, ByteSize));
    // 32 bytes is also the only `size` value ZRComm_InitExternalData accepts.
    // ExternalDataOnlyWithTheRightSize shows 31 being refused.
    EXPECT_EQ(zrcomm_c_external_data_size, 32u);
    static_assert(sizeof(CommExternalData) == 32);
    static_assert(sizeof(intptr_t) == sizeof(void*), "command tags carry addresses");
    // Only the count and two positions are checked. A function moved between the other slots would
    // not be caught here.
    ASSERT_EQ(zrcomm_c_function_count, 29u);
    EXPECT_EQ(zrcomm_c_functions[0], reinterpret_cast<void (*)(void)>(&ZRComm_InitFromDCB));
    EXPECT_EQ(zrcomm_c_functions[26], reinterpret_cast<void (*)(void)>(&ZRComm_CommConfigDialog));
}

// Covers the functions that return a status code directly, and those that signal failure through
// their return value and leave the code in the last error.
TEST_F(ExportsNoPort, EveryFunctionReportsTheClosedPort)
{
    // The buffers are preset so the final checks can show that no function wrote into them while
    // the port was closed.
    char buf[16] = "untouched";
    CommandId ids[4] = {7, 7, 7, 7};
    // Made an int because several functions report the closed port through an int return, not a
    // CommResult.
    const auto notOpen = static_cast<int>(COMM_ERR_NOT_OPEN);

    // Term goes first so the last-error check after it shows that a failing Term stores its code
    // too.
    EXPECT_EQ(ZRComm_Term(), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_EscapeCommFunction(plat::SETDTR), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_SetCommandMode(LineMode::Terminal), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_SendText(nullptr, "x"), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_SetBaudRate(19200), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_ResumeCommand(1), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_AbortCommand(1), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_GetCommandState(1), COMM_ERR_NOT_OPEN);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NOT_OPEN);

    // Functions whose failure value is not the code: the code goes to the last error.
    struct Case {
        const char* name;
        // Wide enough for both int returns and the intptr_t that ZRComm_GetCommandParam returns.
        long long value;
        long long expected;
    };
    const Case cases[] = {
        {"GetReceiveText", ZRComm_GetReceiveText(buf, 16), 0},
        {"SendCommandText", ZRComm_SendCommandText(nullptr, "A\r", 5), 0},
        {"SendTopLevelCommandText", ZRComm_SendTopLevelCommandText(nullptr, "A\r", 5), 0},
        {"GetReceiveCommandText", ZRComm_GetReceiveCommandText(1, buf, 16), 0},
        {"RemoveCommand", ZRComm_RemoveCommand(1), notOpen},
        {"RemoveCommand all", ZRComm_RemoveCommand(-1), notOpen},
        {"GetCommandCount", ZRComm_GetCommandCount(1), -1},
        {"GetCommand", ZRComm_GetCommand(1, buf, 16), notOpen},
        {"GetCommandText", ZRComm_GetCommandText(1, buf, 16), 0},
        {"GetCommandParam", ZRComm_GetCommandParam(1), 0},
        {"FindCommand", ZRComm_FindCommand(0, "A"), 0},
        {"EnumCommand", ZRComm_EnumCommand(ids), 0},
        {"IsConnected", ZRComm_IsConnected(buf, buf), 0},
        {"IsConnectedEx", ZRComm_IsConnectedEx(buf, 16, buf, 16), 0},
        {"SetMonitorWnd", ZRComm_SetMonitorWnd(nullptr), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    // Set by the last table entry: ZRComm_SetMonitorWnd returns 1 yet still stores
    // COMM_ERR_NOT_OPEN when no port is open.
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NOT_OPEN);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(ids[0], 7);
}

// Each expected COMM_ERR_INVALID_ARG shows that the argument checks run before the open-port
// check. If the order were swapped, these calls would store COMM_ERR_NOT_OPEN instead.
TEST_F(ExportsNoPort, BadArgumentsAreReportedBeforeTheClosedPort)
{
    char buf[8] = "keep";
    const auto invalid = static_cast<int>(COMM_ERR_INVALID_ARG);
    // The helper checks both the return and the stored code. It then resets the last error to
    // COMM_ERR_NOT_OPEN, so the next check cannot pass on a value left over from this one.
    auto expectInvalid = [](long long got, long long want, const char* what) {
        EXPECT_EQ(got, want) << what;
        EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_INVALID_ARG) << what;
        MarkLastError();
    };
    plat::DCB dcb = Settings();
    // Resets first, so the first check cannot pass on a COMM_ERR_INVALID_ARG left by an earlier
    // test.
    MarkLastError();
    expectInvalid(ZRComm_InitFromDCB(nullptr, nullptr, &dcb), invalid, "InitFromDCB name");
    expectInvalid(ZRComm_InitFromDCB(nullptr, "COM1", nullptr), invalid, "InitFromDCB settings");
    // 3 and -1 fall outside the line modes the function takes, and are refused even without a
    // port.
    expectInvalid(ZRComm_SetCommandMode(3), invalid, "SetCommandMode 3");
    expectInvalid(ZRComm_SetCommandMode(-1), invalid, "SetCommandMode -1");
    expectInvalid(ZRComm_SendText(nullptr, nullptr), invalid, "SendText");
    // A null buffer, a zero size and a negative size all count as bad arguments, and each returns
    // 0 bytes.
    expectInvalid(ZRComm_GetReceiveText(nullptr, 8), 0, "GetReceiveText NULL");
    expectInvalid(ZRComm_GetReceiveText(buf, 0), 0, "GetReceiveText 0");
    expectInvalid(ZRComm_GetReceiveText(buf, -5), 0, "GetReceiveText negative");
    expectInvalid(ZRComm_SendCommandText(nullptr, nullptr, 0), 0, "SendCommandText");
    expectInvalid(ZRComm_SendTopLevelCommandText(nullptr, nullptr, 0), 0, "SendTopLevelCommandText");
    expectInvalid(ZRComm_GetCommandState(0), invalid, "GetCommandState");
    expectInvalid(ZRComm_GetReceiveCommandText(0, buf, 8), 0, "GetReceiveCommandText id");
    expectInvalid(ZRComm_GetReceiveCommandText(1, nullptr, 8), 0, "GetReceiveCommandText NULL");
    expectInvalid(ZRComm_GetReceiveCommandText(1, buf, 0), 0, "GetReceiveCommandText 0");
    expectInvalid(ZRComm_GetCommand(0, buf, 8), invalid, "GetCommand id");
    expectInvalid(ZRComm_GetCommand(1, nullptr, 8), invalid, "GetCommand NULL");
    expectInvalid(ZRComm_GetCommand(1, buf, 0), invalid, "GetCommand 0");
    expectInvalid(ZRComm_GetCommandText(0, buf, 8), 0, "GetCommandText id");
    expectInvalid(ZRComm_GetCommandText(1, nullptr, 8), 0, "GetCommandText NULL");
    expectInvalid(ZRComm_GetCommandText(1, buf, 0), 0, "GetCommandText 0");
    expectInvalid(ZRComm_GetCommandParam(0), 0, "GetCommandParam");
    expectInvalid(ZRComm_ResumeCommand(0), invalid, "ResumeCommand");
    expectInvalid(ZRComm_AbortCommand(0), invalid, "AbortCommand");
    expectInvalid(ZRComm_FindCommand(0, nullptr), 0, "FindCommand");
    expectInvalid(ZRComm_EnumCommand(nullptr), 0, "EnumCommand");
    // The speed is checked by value before anything else. 115200 and 0 are refused here, while
    // 19200, 38400 and 57600 are accepted on an open port.
    expectInvalid(ZRComm_SetBaudRate(115200), invalid, "SetBaudRate 115200");
    expectInvalid(ZRComm_SetBaudRate(0), invalid, "SetBaudRate 0");
    expectInvalid(ZRComm_GetDefaultCommConfig(nullptr, &dcb), 0, "GetDefaultCommConfig name");
    expectInvalid(ZRComm_GetDefaultCommConfig("COM1", nullptr), 0, "GetDefaultCommConfig settings");
    expectInvalid(ZRComm_CommConfigDialog(nullptr, nullptr, &dcb), 0, "CommConfigDialog name");
    expectInvalid(ZRComm_CommConfigDialog("COM1", nullptr, nullptr), 0, "CommConfigDialog settings");
    // None of the refused calls wrote into the caller's buffer.
    EXPECT_STREQ(buf, "keep");
}

// ZRComm_InitExternalData reports failure only through its 0 return, and reading the last error
// does not clear it. So the COMM_ERR_INVALID_ARG stored by the first call survives all four calls
// after it.
TEST_F(ExportsNoPort, InitExternalDataAndGetLastErrorStoreNothing)
{
    CommExternalData d{};
    d.size = 32;
    d.replyTimeoutMs = 1000;
    ZRComm_GetCommandState(0);                 // stores COMM_ERR_INVALID_ARG
    EXPECT_EQ(ZRComm_InitExternalData(&d), 0); // no port
    EXPECT_EQ(ZRComm_InitExternalData(nullptr), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_INVALID_ARG);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_INVALID_ARG);
}

// Each failed open must leave no port behind and must free the device, so the final open of the
// same pseudo-terminal can succeed.
TEST_F(ExportsOpenPty, OpenFailuresLeaveNoPort)
{
    plat::DCB dcb = Settings();
    EXPECT_EQ(ZRComm_InitFromDCB(nullptr, "/nonexistent/tty", &dcb), COMM_ERR_OPEN_FAILED);
    EXPECT_EQ(ZRComm_InitFromDCB(nullptr, "", &dcb), COMM_ERR_OPEN_FAILED); // an empty name fails at open
    EXPECT_EQ(CCommApp::Get().Port(), nullptr);

    Pty pty;
    // The name opens, but applying the speed fails, which gives COMM_ERR_SETUP_FAILED rather than
    // COMM_ERR_OPEN_FAILED.
    plat::DCB odd = Settings(12345); // a speed the line cannot take
    EXPECT_EQ(ZRComm_InitFromDCB(nullptr, pty.slave.c_str(), &odd), COMM_ERR_SETUP_FAILED);
    EXPECT_EQ(CCommApp::Get().Port(), nullptr);

    // The scoped hook makes a thread start fail during the open. It is also cleared right after
    // the call, so the open that follows at the end of the test runs with it off.
    const detail::ScopedTestHooks noReceiveThread({.failThreadStart = 2}); // off however the test ends
    const CommResult r = ZRComm_InitFromDCB(nullptr, pty.slave.c_str(), &dcb);
    detail::testHooks().failThreadStart = 0;
    // The thread-start failure comes back as the platform error for EAGAIN, not as one of the
    // COMM_ codes, and the same value is stored as the last error.
    EXPECT_EQ(r, plat::ErrorFromErrno(EAGAIN));
    EXPECT_EQ(ZRComm_GetLastError(), r);
    EXPECT_EQ(CCommApp::Get().Port(), nullptr);
    // The device was let go: it opens again.
    ASSERT_EQ(ZRComm_InitFromDCB(nullptr, pty.slave.c_str(), &dcb), COMM_OK);
    EXPECT_EQ(ZRComm_Term(), COMM_OK);
}

// A preset BaudRate of 1 ensures that the 9600 read afterwards was written by the call.
TEST_F(ExportsOpenPty, DefaultSettingsForAnExistingDevice)
{
    Pty pty;
    plat::DCB dcb;
    dcb.BaudRate = 1;
    EXPECT_EQ(ZRComm_GetDefaultCommConfig(pty.slave.c_str(), &dcb), 1);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    // DCBlength is filled in by the lookup as 28.
    EXPECT_EQ(dcb.DCBlength, 28u);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, plat::NOPARITY);
    EXPECT_EQ(dcb.StopBits, plat::TWOSTOPBITS);
    EXPECT_EQ(dcb.Flags & 0x333E, 0x202Cu); // CTS/DSR flow, DTR and RTS handshakes, nothing else
    EXPECT_TRUE(dcb.flag(plat::DCB_fBinary));
    EXPECT_EQ(dcb.XonLim, 2048);
    EXPECT_EQ(dcb.XoffLim, 512);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
}

// A failed lookup returns 0, stores COMM_ERR_OPEN_FAILED, and leaves the caller's DCB byte for
// byte as it was.
TEST_F(ExportsNoPort, DefaultSettingsLookupFailureStoresAnError)
{
    plat::DCB dcb;
    // A copy taken before the calls, so the memcmp below can show that nothing was written.
    const plat::DCB before = dcb;
    EXPECT_EQ(ZRComm_GetDefaultCommConfig("/nonexistent/ttyS9", &dcb), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_OPEN_FAILED);
    // A file that is no device is no port either.
    zrtest::TempDir dir;
    zrtest::writeFile(dir.file("plain"), "x");
    EXPECT_EQ(ZRComm_GetDefaultCommConfig(dir.file("plain").c_str(), &dcb), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_OPEN_FAILED);
    EXPECT_EQ(std::memcmp(&dcb, &before, sizeof dcb), 0);
}

// Starting from every flag bit set shows exactly which bits the forcing touches. Bits in 0x1312
// are cleared, bits in 0x202C are set, and all the others stay 1.
TEST(ExportsDefaults, ForcingKeepsTheUnrelatedFlags)
{
    plat::DCB dcb;
    dcb.Flags = 0xFFFFFFFFu;
    dcb.BaudRate = 115200;
    dcb.ByteSize = 7;
    dcb.Parity = plat::ODDPARITY;
    dcb.StopBits = plat::ONE5STOPBITS;
    ForceDefaultSettings(dcb);
    EXPECT_EQ(dcb.Flags, (0xFFFFFFFFu & ~0x1312u) | 0x202Cu);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, plat::NOPARITY);
    EXPECT_EQ(dcb.StopBits, plat::TWOSTOPBITS);
}

// ---------------------------------------------------------------------------------------------
// With a port open on a pseudo-terminal that nothing answers.

namespace {

// A fixture that opens a pseudo-terminal nothing answers, so the port stays unconnected until a
// test calls connect(). Record states are written directly under the port lock, standing in for
// what the threads would do.
class ExportsPty : public ::testing::Test {
protected:
    Pty pty;
    RecordingWindow notify;
    RecordingWindow monitor;

    void SetUp() override
    {
        // An empty slave name means the pseudo-terminal pair could not be created, so every test
        // would fail in confusing ways without this assertion.
        ASSERT_FALSE(pty.slave.empty());
        // The monitor window is set before the open, so the new port picks it up, as
        // OpenTwiceAndCloseTwice checks.
        ZRComm_SetMonitorWnd(monitor.hwnd());
        plat::DCB dcb = Settings();
        ASSERT_EQ(ZRComm_InitFromDCB(notify.hwnd(), pty.slave.c_str(), &dcb), COMM_OK);
        ASSERT_NE(port(), nullptr);
    }
    // Tests may have closed the port already. A second ZRComm_Term would return COMM_ERR_NOT_OPEN
    // and fail the expectation.
    void TearDown() override
    {
        if (port()) {
            EXPECT_EQ(ZRComm_Term(), COMM_OK);
        }
        ZRComm_SetMonitorWnd(nullptr);
    }
    static CCommPort* port() { return CCommApp::Get().Port(); }
    // Returns the port's record for an id as a raw pointer. Callers read or change it only while
    // holding PortLock.
    static CCommCommand* record(CommandId id) { return port()->GetRecord(id); }
    // Marks the port connected without any identify exchange, so calls that require a connection
    // can be tested on a silent line.
    static void connect() { Access::SetConnection(*port(), CONN_CONNECTED); }
    // Takes the port lock because the port's threads read and change record states under the same
    // lock.
    static void setState(CommandId id, CommandState s)
    {
        PortLock lock(*port());
        record(id)->state = s;
    }
};

} // namespace

TEST_F(ExportsPty, OpenTwiceAndCloseTwice)
{
    plat::DCB dcb = Settings();
    // The refused second open keeps the first port and its notify and monitor windows, as the next
    // two checks show.
    EXPECT_EQ(ZRComm_InitFromDCB(nullptr, pty.slave.c_str(), &dcb), COMM_ERR_ALREADY_OPEN);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_ALREADY_OPEN);
    EXPECT_EQ(port()->NotifyWindow(), notify.hwnd());
    EXPECT_EQ(port()->MonitorWindow(), monitor.hwnd()); // the library's monitor window
    EXPECT_EQ(ZRComm_Term(), COMM_OK);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    // After a successful close, a second ZRComm_Term finds no port.
    EXPECT_EQ(ZRComm_Term(), COMM_ERR_NOT_OPEN);
    // The close notice is posted, so it becomes visible only after pumping. PORT_CLOSED is the
    // last monitor message.
    monitor.pump();
    EXPECT_EQ(monitor.of(WM_COMM_MONITOR).back(), (Message{WM_COMM_MONITOR, COMM_MONITOR_PORT_CLOSED, 0}));
}

// A fresh port numbers commands from 1, one per accepted command. Tags are stored as full intptr_t
// values, so an address or -1 comes back unchanged.
TEST_F(ExportsPty, CommandsAreQueuedWithoutAConnectionAndKeepPointerTags)
{
    int object = 0;
    const auto tag = reinterpret_cast<intptr_t>(&object);
    const CommandId a = ZRComm_SendCommandText(nullptr, "?AB\r", tag);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    const CommandId b = ZRComm_SendCommandText(nullptr, "?CD\r", -1);
    const CommandId top = ZRComm_SendTopLevelCommandText(nullptr, "KP0\r", 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(top, 3);
    // An empty command text is refused with 0 and COMM_ERR_INVALID_ARG even though the port is
    // open.
    EXPECT_EQ(ZRComm_SendCommandText(nullptr, "", 0), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_INVALID_ARG);

    EXPECT_EQ(ZRComm_GetCommandParam(a), tag);
    EXPECT_EQ(reinterpret_cast<int*>(ZRComm_GetCommandParam(a)), &object);
    EXPECT_EQ(ZRComm_GetCommandParam(b), -1);
    // An unknown id returns tag 0, the same as a real tag of 0. Only the stored
    // COMM_ERR_NO_COMMAND tells the two apart.
    EXPECT_EQ(ZRComm_GetCommandParam(99), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NO_COMMAND);

    EXPECT_EQ(ZRComm_GetCommandCount(1), 3);
    EXPECT_EQ(ZRComm_GetCommandCount(0), 0);
    // Checked only as a lower bound, because this count may include records besides the three
    // commands.
    EXPECT_GE(ZRComm_GetCommandCount(-1), 3);
    CommandId ids[3] = {};
    // The array holds exactly three ids, matching the count checked just above.
    EXPECT_EQ(ZRComm_EnumCommand(ids), 3);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    EXPECT_EQ(ids[0], a);
    EXPECT_EQ(ids[1], b);
    EXPECT_EQ(ids[2], top); // top-level goes ahead of waiting text and steps only
    EXPECT_EQ(ZRComm_GetCommandState(a), CMD_WAITING);
    EXPECT_EQ(ZRComm_GetCommandState(1234), COMM_ERR_NO_COMMAND);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NO_COMMAND);
}

// Shows how each copy-out function sizes its copy and its returned count for a given buffer size.
TEST_F(ExportsPty, CopyOutArithmetic)
{
    const CommandId id = ZRComm_SendCommandText(nullptr, "AB\rCD\r", 0);
    char buf[16];

    // First line with its CR, cut to size-1.
    std::memset(buf, 'x', sizeof buf);
    // Only the first line, "AB\r", is considered. With size 3 it is cut to size-1 = 2 bytes, "AB",
    // followed by a NUL at index 2, and 2 is returned.
    EXPECT_EQ(ZRComm_GetCommand(id, buf, 3), 2);
    EXPECT_EQ(std::string(buf, 3), std::string("AB\0", 3));
    EXPECT_EQ(ZRComm_GetCommand(id, buf, 16), 3);
    EXPECT_STREQ(buf, "AB\r");
    // Size 1 leaves room only for the terminating NUL, so 0 bytes are returned.
    EXPECT_EQ(ZRComm_GetCommand(id, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ZRComm_GetCommand(4321, buf, 16), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NO_COMMAND);
    // A text with no CR is all one line, so all four bytes come back.
    const CommandId single = ZRComm_SendCommandText(nullptr, "NOCR", 0);
    EXPECT_EQ(ZRComm_GetCommand(single, buf, 16), 4);
    EXPECT_STREQ(buf, "NOCR");

    // The whole text, at most size-1 bytes.
    EXPECT_EQ(ZRComm_GetCommandText(id, buf, 16), 6);
    EXPECT_STREQ(buf, "AB\rCD\r");
    // All six bytes would fit in 16, but with size 4 only size-1 = 3 are copied, giving "AB\r".
    EXPECT_EQ(ZRComm_GetCommandText(id, buf, 4), 3);
    EXPECT_STREQ(buf, "AB\r");
    EXPECT_EQ(ZRComm_GetCommandText(id, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);

    // The reply: n = min(length, size) bytes, the n-th replaced by NUL.
    {
        PortLock lock(*port());
        // Stands in for the receive thread: a 4-byte reply ending in CR, with the record marked
        // completed.
        record(id)->reply.Assign("ABC\r", 4);
        record(id)->state = CMD_COMPLETED;
    }
    std::memset(buf, 'x', sizeof buf);
    // n = min(4, 16) = 4, and byte 4 (the CR) becomes the NUL, leaving "ABC" while 4 is returned.
    // With size 4 the result is the same. With size 3, n = 3, the third byte becomes NUL, and the
    // count is the 2 bytes before it.
    EXPECT_EQ(ZRComm_GetReceiveCommandText(id, buf, 16), 4);
    EXPECT_STREQ(buf, "ABC");
    EXPECT_EQ(ZRComm_GetReceiveCommandText(id, buf, 4), 4);
    EXPECT_STREQ(buf, "ABC");
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(ZRComm_GetReceiveCommandText(id, buf, 3), 2);
    EXPECT_STREQ(buf, "AB");
    EXPECT_EQ(ZRComm_GetReceiveCommandText(id, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    std::memset(buf, 'x', sizeof buf);
    // A command with no reply copies nothing, not even a NUL. The buffer keeps its 'x' and the
    // call still stores COMM_OK.
    EXPECT_EQ(ZRComm_GetReceiveCommandText(single, buf, 16), 0); // empty reply: nothing copied
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
}

// While a command is under way, the state itself is returned. Once it is CMD_COMPLETED, the
// record's result is returned instead, here a reply error code.
TEST_F(ExportsPty, StateIsTheResultOnceCompleted)
{
    const CommandId id = ZRComm_SendCommandText(nullptr, "?X\r", 0);
    setState(id, CMD_WAIT_REPLY);
    EXPECT_EQ(ZRComm_GetCommandState(id), CMD_WAIT_REPLY);
    {
        PortLock lock(*port());
        record(id)->state = CMD_COMPLETED;
        record(id)->result = COMM_REPLY_RANGE_OVER;
    }
    EXPECT_EQ(ZRComm_GetCommandState(id), COMM_REPLY_RANGE_OVER);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    // Step records carry ids of their own that no caller can reach.
    {
        PortLock lock(*port());
        // A mode-sync step is queued directly under the lock. Its own id is then tried as a caller
        // id to show that steps are not visible through the command functions.
        port()->QueueCommand(Access::Step(*port(), STEP_MODE_SYNC, 0));
    }
    EXPECT_EQ(ZRComm_GetCommandState(static_cast<CommandId>(STEP_MODE_SYNC)), COMM_ERR_NO_COMMAND);
    // ZRComm_RemoveCommand signals an unknown id with -1. For a known id it returns a count (see
    // RemoveOneWaitingOrAll).
    EXPECT_EQ(ZRComm_RemoveCommand(static_cast<CommandId>(STEP_MODE_SYNC)), -1);
}

// The search matches the given text as a prefix of each command's bytes. It starts at the head for
// id 0, and otherwise at the record after the given id.
TEST_F(ExportsPty, FindCommandFromTheHeadAndAfterAnId)
{
    const CommandId a = ZRComm_SendCommandText(nullptr, "?WL1\r", 0);
    const CommandId b = ZRComm_SendCommandText(nullptr, "?XX\r", 0);
    const CommandId c = ZRComm_SendCommandText(nullptr, "?WL2\r", 0);
    EXPECT_EQ(ZRComm_FindCommand(0, "?WL"), a);
    // Starting after a skips b ("?XX\r" does not begin with "?WL") and finds c.
    EXPECT_EQ(ZRComm_FindCommand(a, "?WL"), c);
    EXPECT_EQ(ZRComm_FindCommand(c, "?WL"), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    EXPECT_EQ(ZRComm_FindCommand(0, "?wl"), 0); // exact bytes
    // An unknown starting id is an error of its own, COMM_ERR_NO_COMMAND, not just "no match".
    EXPECT_EQ(ZRComm_FindCommand(999, "?WL"), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NO_COMMAND);
    EXPECT_EQ(ZRComm_FindCommand(0, ""), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_INVALID_ARG);
    // The search begins after b, so b itself is never compared.
    EXPECT_EQ(ZRComm_FindCommand(b, "?XX"), 0);
}

// Shows which states ZRComm_RemoveCommand(0) treats as under way, and what each removal reports to
// the monitor.
TEST_F(ExportsPty, RemoveOneWaitingOrAll)
{
    const CommandId a = ZRComm_SendCommandText(nullptr, "A\r", 0);
    const CommandId b = ZRComm_SendCommandText(nullptr, "B\r", 0);
    const CommandId c = ZRComm_SendCommandText(nullptr, "C\r", 0);
    const CommandId d = ZRComm_SendCommandText(nullptr, "D\r", 0);
    setState(a, CMD_WAIT_REPLY); // under way
    setState(b, CMD_NO_ECHO);    // ended, not under way
    setState(c, CMD_ABORTED);    // aborted counts as under way
    EXPECT_EQ(ZRComm_RemoveCommand(12345), -1);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NO_COMMAND);

    // The return value is the number of records left. b (ended) and d (waiting) go, and a and c
    // remain, so the result is 2.
    EXPECT_EQ(ZRComm_RemoveCommand(0), 2); // b and d go
    EXPECT_EQ(ZRComm_GetCommandState(a), CMD_WAIT_REPLY);
    EXPECT_EQ(ZRComm_GetCommandState(c), CMD_ABORTED);
    EXPECT_EQ(ZRComm_GetCommandState(d), COMM_ERR_NO_COMMAND);

    // a goes even though its reply is still awaited. Only c is left, so 1 is returned.
    EXPECT_EQ(ZRComm_RemoveCommand(a), 1); // one id goes whatever its state
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    ZRComm_SendCommandText(nullptr, "E\r", 0);
    ZRComm_SendCommandText(nullptr, "F\r", 0);
    // -1 removes c, E and F alike and leaves 0.
    EXPECT_EQ(ZRComm_RemoveCommand(-1), 0);
    EXPECT_EQ(ZRComm_GetCommandCount(1), 0);

    // Exactly two removal notices are expected. The removal of the single id a posts none.
    ASSERT_TRUE(monitor.pumpUntil([](const std::vector<Message>& seen) {
        int n = 0;
        for (const auto& m : seen)
            n += m.wParam == COMM_MONITOR_RECORDS_REMOVED;
        return n == 2;
    }));
    std::vector<Message> removed;
    for (const auto& m : monitor.seen())
        if (m.wParam == COMM_MONITOR_RECORDS_REMOVED)
            removed.push_back(m);
    // Each notice carries the record count before and after the removal. Removing b and d took 4
    // down to 2; removing with -1 took 3 (c, E, F) down to 0.
    EXPECT_EQ(removed[0].lParam, plat::MAKELPARAM(4, 2));
    EXPECT_EQ(removed[1].lParam, plat::MAKELPARAM(3, 0));
}

// Resuming is allowed only from the five failure states. It puts the record back to waiting and
// drops any partial reply, so the command runs again from the start.
TEST_F(ExportsPty, ResumeOnlyFailedCommands)
{
    const CommandId id = ZRComm_SendCommandText(nullptr, "?A\r", 0);
    // A command that is still waiting is not resumable; it gets the same code as an unknown id.
    EXPECT_EQ(ZRComm_ResumeCommand(id), COMM_ERR_NO_COMMAND); // waiting
    EXPECT_EQ(ZRComm_ResumeCommand(777), COMM_ERR_NO_COMMAND);
    for (CommandState s : {CMD_SEND_FAILED, CMD_NO_ECHO, CMD_ANSWER_FAILED, CMD_REPLY_TIMEOUT, CMD_INVALID_DATA}) {
        {
            PortLock lock(*port());
            record(id)->state = s;
            record(id)->reply.Assign("partial", 7);
        }
        EXPECT_EQ(ZRComm_ResumeCommand(id), COMM_OK) << std::hex << s;
        PortLock lock(*port());
        EXPECT_EQ(record(id)->state, CMD_WAITING);
        EXPECT_TRUE(record(id)->reply.IsEmpty());
    }
    for (CommandState s : {CMD_WAIT_ECHO, CMD_COMPLETED, CMD_ABORTING, CMD_ABORTED}) {
        setState(id, s);
        EXPECT_EQ(ZRComm_ResumeCommand(id), COMM_ERR_NO_COMMAND) << std::hex << s;
        // For CMD_COMPLETED, ZRComm_GetCommandState returns the record's result, not the state, so
        // only that state is exempt from the equality check.
        EXPECT_EQ(ZRComm_GetCommandState(id) == s || s == CMD_COMPLETED, true);
    }
}

// Every state that is not under way on the line goes straight to CMD_ABORTED. Exactly one ABORTED
// event is posted, to the command's own window when it has one.
TEST_F(ExportsPty, AbortEndsIdleCommandsAtOnceAndLeavesAbortedOnesAlone)
{
    RecordingWindow own;
    for (CommandState s : {CMD_WAITING, CMD_SEND_FAILED, CMD_NO_ECHO, CMD_ANSWER_FAILED, CMD_REPLY_TIMEOUT,
                           CMD_INVALID_DATA, CMD_COMPLETED}) {
        // Each command gets its own window so its event is not mixed with the fixture's notify
        // window.
        const CommandId id = ZRComm_SendCommandText(own.hwnd(), "?A\r", 0);
        setState(id, s);
        own.clear();
        EXPECT_EQ(ZRComm_AbortCommand(id), COMM_OK) << std::hex << s;
        EXPECT_EQ(ZRComm_GetCommandState(id), CMD_ABORTED) << std::hex << s;
        own.pump();
        EXPECT_EQ(own.of(WM_COMM_COMMAND), (std::vector<Message>{{WM_COMM_COMMAND, COMM_EVENT_ABORTED, id}}))
            << std::hex << s;
        // Aborting it again changes nothing and reports nothing.
        EXPECT_EQ(ZRComm_AbortCommand(id), COMM_OK);
        EXPECT_EQ(ZRComm_GetCommandState(id), CMD_ABORTED);
        own.clear();
        own.pump();
        EXPECT_TRUE(own.of(WM_COMM_COMMAND).empty());
        // Removing the aborted command leaves nothing queued, because each earlier loop pass
        // already removed its own command.
        EXPECT_EQ(ZRComm_RemoveCommand(id), 0);
    }
    // Without a window of its own the notify window hears of it.
    const CommandId plain = ZRComm_SendCommandText(nullptr, "?B\r", 0);
    EXPECT_EQ(ZRComm_AbortCommand(plain), COMM_OK);
    notify.pump();
    EXPECT_EQ(notify.of(WM_COMM_COMMAND).back(), (Message{WM_COMM_COMMAND, COMM_EVENT_ABORTED, plain}));
    EXPECT_EQ(ZRComm_AbortCommand(4444), COMM_ERR_NO_COMMAND);
}

// A command that is waiting for a reply cannot end at once. It moves to CMD_ABORTING, and its
// time-out is extended so it can wait for the driver's prompt.
TEST_F(ExportsPty, AbortCancelsACommandUnderWayOnTheLine)
{
    const CommandId id = ZRComm_SendCommandText(nullptr, "?A\r", 0);
    {
        PortLock lock(*port());
        record(id)->state = CMD_WAIT_REPLY;
        // Backdating sentTick by 500 ms shows that the new time-out is counted from sentTick, so
        // it must add the time already gone. The extra 1000 ms in the upper bound allows for
        // delays while the test runs.
        record(id)->sentTick = port()->Now() - 500;
        record(id)->ownTimeout = 0;
    }
    EXPECT_EQ(ZRComm_AbortCommand(id), COMM_OK);
    EXPECT_EQ(ZRComm_GetCommandState(id), CMD_ABORTING);
    PortLock lock(*port());
    // The prompt wait counts from now: 500 ms already gone plus the whole wait.
    EXPECT_GE(record(id)->ownTimeout, 500u + port()->PromptWait());
    EXPECT_LT(record(id)->ownTimeout, 500u + port()->PromptWait() + 1000u);
}

// The order of checks: a null text first, then the connection, and only then an empty text.
TEST_F(ExportsPty, DirectTextChecksInOrder)
{
    EXPECT_EQ(ZRComm_SendText(nullptr, nullptr), COMM_ERR_INVALID_ARG);
    EXPECT_EQ(ZRComm_SendText(nullptr, "x"), COMM_ERR_NOT_CONNECTED);
    EXPECT_EQ(ZRComm_SendText(nullptr, ""), COMM_ERR_NOT_CONNECTED); // the connection is checked first
    connect();
    EXPECT_EQ(ZRComm_SendText(nullptr, ""), COMM_ERR_INVALID_ARG);
    // The refused texts left no record behind.
    EXPECT_EQ(ZRComm_GetCommandCount(0), 0);
    // The window hears of the text once it is written; only then is it looked for on the line.
    RecordingWindow text;
    // Set by the text window's handler when it receives COMM_EVENT_WRITTEN. The wait below
    // services sent messages so that handler can run.
    plat::Event written(true, false);
    text.m_onMessage = [&](plat::UINT m, plat::WPARAM w, plat::LPARAM) {
        if (m == WM_COMM_TEXT && w == COMM_EVENT_WRITTEN)
            written.set();
    };
    EXPECT_EQ(ZRComm_SendText(text.hwnd(), "abc"), COMM_OK);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    // The bounds only keep a broken build from hanging; the waits end with their events.
    ASSERT_TRUE(plat::WaitServicingSends(written, 60000));
    // The text reaches the line as it is.
    std::string line;
    while (line.find("abc") == std::string::npos) {
        // Reads whatever has reached the master side until "abc" shows up. Each wait is bounded,
        // so a silent line ends the loop.
        pollfd readable{pty.master, POLLIN, 0};
        if (::poll(&readable, 1, 60000) != 1)
            break;
        char chunk[256];
        const ssize_t n = ::read(pty.master, chunk, sizeof chunk);
        if (n > 0)
            line.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EAGAIN)
            break;
    }
    EXPECT_NE(line.find("abc"), std::string::npos) << line;
}

// The buffer "\0\0AB\0CDEF\0" is 10 bytes. NULs are skipped rather than copied, so the text
// arrives as "ABC" and then "DEF" in 4-byte buffers.
TEST_F(ExportsPty, ReceivedTextIsTakenInPiecesAndNulBytesDoNotJamIt)
{
    {
        PortLock lock(*port());
        port()->DirectTextBuffer().Assign("\0\0AB\0CDEF\0", 10);
    }
    char buf[4];
    std::memset(buf, 'x', sizeof buf);
    // Size 4 gives up to 3 bytes plus a NUL. The two leading NULs and the one after B are skipped,
    // so the bytes copied are A, B and C.
    EXPECT_EQ(ZRComm_GetReceiveText(buf, 4), 3);
    EXPECT_STREQ(buf, "ABC");
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    EXPECT_EQ(ZRComm_GetReceiveText(buf, 4), 3);
    EXPECT_STREQ(buf, "DEF");
    {
        PortLock lock(*port());
        // A NUL left at the front would stop every later copy: the trailing one went with the copy
        // or goes now.
        EXPECT_LE(port()->DirectTextBuffer().GetLength(), 1u);
    }
    // Only the trailing NUL was left, so nothing is copied and the buffer ends up empty.
    EXPECT_EQ(ZRComm_GetReceiveText(buf, 4), 0);
    {
        PortLock lock(*port());
        EXPECT_TRUE(port()->DirectTextBuffer().IsEmpty());
        port()->DirectTextBuffer().Append("\0G", 2);
    }
    // Size 1 has room for the terminating NUL only. The leading NUL may be dropped, but G must
    // remain for the next call.
    EXPECT_EQ(ZRComm_GetReceiveText(buf, 1), 0); // room for the NUL only; the G stays
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ZRComm_GetReceiveText(buf, 4), 1);
    EXPECT_STREQ(buf, "G");
}

// Before a connection, nothing is copied and 0 is returned, still with COMM_OK. Once connected,
// each string is cut to its maximum including the NUL.
TEST_F(ExportsPty, IsConnectedCopiesOnlyWhenConnectedAndCutsToTheMaxima)
{
    char name[ZRCOMM_PORT_NAME_MAX + 8];
    char id[ZRCOMM_DRIVER_ID_MAX + 8];
    std::memset(name, 'x', sizeof name);
    std::memset(id, 'x', sizeof id);
    EXPECT_EQ(ZRComm_IsConnected(name, id), 0);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    EXPECT_EQ(name[0], 'x');
    EXPECT_EQ(id[0], 'x');

    connect();
    // An identification longer than the documented maximum.
    const std::string longId(400, 'I');
    {
        PortLock lock(*port());
        // An identify step, completed with a 400-byte reply and passed to the port as the thread
        // would pass it, sets the stored identification.
        auto step = Access::Step(*port(), STEP_IDENTIFY, 0);
        step->state = CMD_COMPLETED;
        step->reply.Assign(longId.data(), static_cast<std::uint32_t>(longId.size()));
        step->result = COMM_OK;
        port()->OnInternalCommand(step.get(), true);
    }
    ASSERT_EQ(port()->Identification(), longId);
    EXPECT_EQ(ZRComm_IsConnected(name, id), 1);
    EXPECT_EQ(std::string(name), pty.slave);
    // The 400 bytes are cut to ZRCOMM_DRIVER_ID_MAX - 1 characters plus a NUL.
    EXPECT_EQ(std::strlen(id), std::size_t(ZRCOMM_DRIVER_ID_MAX - 1));
    EXPECT_EQ(id[ZRCOMM_DRIVER_ID_MAX], 'x'); // nothing written past the maximum
    EXPECT_EQ(ZRComm_IsConnected(nullptr, nullptr), 1);
    EXPECT_EQ(ZRComm_IsConnected(nullptr, id), 1);

    char small[5];
    // Size 5 gives 4 characters of the slave path plus a NUL. A null buffer with size 0 is
    // skipped.
    EXPECT_EQ(ZRComm_IsConnectedEx(small, sizeof small, nullptr, 0), 1);
    EXPECT_EQ(std::string(small), pty.slave.substr(0, 4));
    char one[1] = {'z'};
    // Size 1 leaves room for the NUL only, so the preset 'z' is overwritten with 0.
    EXPECT_EQ(ZRComm_IsConnectedEx(nullptr, 0, one, 1), 1);
    EXPECT_EQ(one[0], 0);
    char untouched[2] = {'u', 'u'};
    // Size 0 writes nothing, even with a non-null buffer.
    EXPECT_EQ(ZRComm_IsConnectedEx(untouched, 0, nullptr, 0), 1);
    EXPECT_EQ(untouched[0], 'u');
}

// The speed is checked first, then the connection, then an empty queue. An accepted change queues
// one record and blocks a second change until it ends.
TEST_F(ExportsPty, BaudRateNeedsADriverAndAnEmptyQueue)
{
    // 19201 is not an accepted speed, so it is refused as a bad argument before the connection is
    // looked at.
    EXPECT_EQ(ZRComm_SetBaudRate(19201), COMM_ERR_INVALID_ARG);
    EXPECT_EQ(ZRComm_SetBaudRate(19200), COMM_ERR_NOT_CONNECTED);
    EXPECT_FALSE(port()->BaudChangeRunning());
    connect();
    const CommandId id = ZRComm_SendCommandText(nullptr, "A\r", 0);
    setState(id, CMD_COMPLETED);
    // The queue must be empty. A completed record that nobody has removed still counts.
    EXPECT_EQ(ZRComm_SetBaudRate(19200), COMM_ERR_BUSY); // even an ended command blocks it
    EXPECT_EQ(ZRComm_RemoveCommand(id), 0);
    EXPECT_EQ(ZRComm_SetBaudRate(57600), COMM_OK);
    EXPECT_TRUE(port()->BaudChangeRunning());
    // The accepted change shows up as one record in the count for 3.
    EXPECT_EQ(ZRComm_GetCommandCount(3), 1);
    EXPECT_EQ(ZRComm_SetBaudRate(9600), COMM_ERR_BUSY);
}

TEST_F(ExportsPty, CommandModeNeedsAnEmptyQueueExceptForModeZero)
{
    const CommandId id = ZRComm_SendCommandText(nullptr, "A\r", 0);
    // Terminal is refused while a command is queued, but going back to LineMode::Command is
    // accepted with the same queue.
    EXPECT_EQ(ZRComm_SetCommandMode(LineMode::Terminal), COMM_ERR_COMMANDS_QUEUED);
    EXPECT_EQ(ZRComm_SetCommandMode(LineMode::Command), COMM_OK);
    EXPECT_EQ(ZRComm_RemoveCommand(id), 0);
    EXPECT_EQ(ZRComm_SetCommandMode(LineMode::Terminal), COMM_OK);
    EXPECT_EQ(port()->CommandMode(), LineMode::Terminal);
    EXPECT_EQ(ZRComm_SetCommandMode(LineMode::Command), COMM_OK);
    EXPECT_EQ(port()->CommandMode(), LineMode::Command);
}

// Settings are applied only when `size` is 32. A zero time-out keeps the current one, any nonzero
// ctsCheck turns CTS checking on, and only the low 16 bits of languageId are used.
TEST_F(ExportsPty, ExternalDataOnlyWithTheRightSize)
{
    // Restores the thread language when the test ends, because the accepted calls change the
    // thread locale.
    plat::ScopedLanguage keep(plat::GetLanguage());
    const plat::LANGID libraryLanguage = CCommApp::Get().Language();
    CommExternalData d{};
    d.size = 31;
    d.replyTimeoutMs = 2000;
    d.ctsCheck = 0;
    d.languageId = 1041;
    // Leaves COMM_ERR_INVALID_ARG behind, so the later checks can show that
    // ZRComm_InitExternalData never overwrites the last error, whether it fails or succeeds.
    ZRComm_GetCommandState(0);
    EXPECT_EQ(ZRComm_InitExternalData(&d), 0);
    // The refused size left the port's starting values in place: a 30000 ms time-out with CTS
    // checking on.
    EXPECT_EQ(port()->ReplyTimeout(), 30000u);
    EXPECT_TRUE(port()->CtsCheck());
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_INVALID_ARG);

    d.size = 32;
    EXPECT_EQ(ZRComm_InitExternalData(&d), 1);
    EXPECT_EQ(port()->ReplyTimeout(), 2000u);
    EXPECT_FALSE(port()->CtsCheck());
    // 1041 is taken as the Japanese language id, and it changes both the library language and the
    // thread locale.
    EXPECT_EQ(CCommApp::Get().Language(), plat::LANG_JAPANESE);
    EXPECT_EQ(plat::GetThreadLocale(), plat::LANG_JAPANESE);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_INVALID_ARG); // stores nothing

    // A time-out of 0 would end every command at once: it keeps the current one.
    d.replyTimeoutMs = 0;
    // Any nonzero value turns CTS checking on; 7 gives the same result as 1.
    d.ctsCheck = 7;
    d.languageId = 0xFFFF0409; // only the low 16 bits count
    EXPECT_EQ(ZRComm_InitExternalData(&d), 1);
    EXPECT_EQ(port()->ReplyTimeout(), 2000u);
    EXPECT_TRUE(port()->CtsCheck());
    EXPECT_EQ(CCommApp::Get().Language(), 0x0409);
    // Puts the library language back, because ScopedLanguage restores only the thread's setting.
    CCommApp::Get().SetLanguage(libraryLanguage);
}

// The monitor window belongs to the library, not to one port. It can be changed while connected,
// and it survives a close to be used by the next port.
TEST_F(ExportsPty, MonitorWindowChangesAndIsKeptForTheNextPort)
{
    RecordingWindow other;
    EXPECT_EQ(ZRComm_SetMonitorWnd(monitor.hwnd()), 1);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    connect();
    // A new window set while connected is sent a CONNECTED notice of its own.
    EXPECT_EQ(ZRComm_SetMonitorWnd(other.hwnd()), 1); // a new window while connected hears so
    EXPECT_EQ(port()->MonitorWindow(), other.hwnd());
    // The threads go on meanwhile: activity and line notices may come before or after it.
    const Message connected{WM_COMM_MONITOR, COMM_MONITOR_CONNECTED, 0};
    // Only this exact notice is counted, because other monitor notices can arrive at any time.
    const auto connectedCount = [&] { return std::count(other.seen().begin(), other.seen().end(), connected); };
    ASSERT_TRUE(other.pumpUntil([&](const std::vector<Message>&) { return connectedCount() > 0; }));
    other.clear();
    // Setting the window already in use posts no new CONNECTED notice.
    EXPECT_EQ(ZRComm_SetMonitorWnd(other.hwnd()), 1); // the same window again: nothing
    other.pump();                                     // a notice would have been posted within the call
    EXPECT_EQ(connectedCount(), 0);

    EXPECT_EQ(ZRComm_Term(), COMM_OK);
    // With no port, the window is still stored and 1 is returned, but COMM_ERR_NOT_OPEN is stored
    // as well.
    EXPECT_EQ(ZRComm_SetMonitorWnd(monitor.hwnd()), 1);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_ERR_NOT_OPEN);
    plat::DCB dcb = Settings();
    ASSERT_EQ(ZRComm_InitFromDCB(nullptr, pty.slave.c_str(), &dcb), COMM_OK);
    EXPECT_EQ(port()->MonitorWindow(), monitor.hwnd());
    // This open passed no notify window, and the port keeps none.
    EXPECT_EQ(port()->NotifyWindow(), nullptr);
}

// The escape code is passed to the line. The result is 0 on success, or the platform error for the
// failing errno, and the same value is stored as the last error.
TEST_F(ExportsPty, EscapeFunctionsReachTheLine)
{
    EXPECT_EQ(ZRComm_EscapeCommFunction(plat::RESETDEV), 0u);
    EXPECT_EQ(ZRComm_GetLastError(), COMM_OK);
    const plat::DWORD bad = ZRComm_EscapeCommFunction(99);
    EXPECT_EQ(bad, plat::ErrorFromErrno(EINVAL));
    EXPECT_EQ(ZRComm_GetLastError(), bad);
}

TEST_F(ExportsPty, OpenAndCloseAreLogged)
{
    // The fixture's port is closed first, so the log file can be switched before an open writes
    // its first entry.
    ASSERT_EQ(ZRComm_Term(), COMM_OK);
    zrtest::TempDir dir;
    CCommLog& log = CCommLog::Get();
    const std::string saved = log.FileName();
    log.SetFile(dir.file("x.log").c_str(), CCommLog::kDefaultMask);
    plat::DCB dcb = Settings();
    ASSERT_EQ(ZRComm_InitFromDCB(nullptr, pty.slave.c_str(), &dcb), COMM_OK);
    // The log writer runs only while a port is open. It is stopped by the close, which also leaves
    // the file complete for reading.
    EXPECT_TRUE(log.WriterRunning());
    ASSERT_EQ(ZRComm_Term(), COMM_OK);
    EXPECT_FALSE(log.WriterRunning());
    const std::string text = zrtest::readFile(dir.file("x.log"));
    const auto init = text.find("Initialize communication");
    const auto term = text.find("Terminate communication");
    EXPECT_NE(init, std::string::npos);
    EXPECT_NE(term, std::string::npos);
    // Each open and close writes one entry, and the open's entry comes first in the file.
    EXPECT_LT(init, term);
    // Restores the earlier log file, so tests that run later keep logging to it.
    log.SetFile(saved.c_str(), CCommLog::kDefaultMask);
}
