// The exported functions: thin layers over the library state and the open port. Each checks its
// arguments, then that a port is open, then the record; holds the port's lock for its whole run;
// and stores its result as the library's last error.
#include "comm_app.h"
#include "comm_log.h"
#include "comm_strings.h"
#include "port_settings.h"

#include <zrcomm/zrcomm_api.h>

#include <platform/language.h>
#include <platform/messages.h>

#include <algorithm>
#include <cstring>

using namespace zrcomm;
using plat::DWORD;
using plat::HWND;

namespace {

CCommApp& App()
{
    return CCommApp::Get();
}
// Null while no port is open; every exported function that needs a port checks this first and
// fails with COMM_ERR_NOT_OPEN.
CCommPort* Port()
{
    return App().Port();
}

// Records r as the library's last error and hands it back, so a function can return Store(code) in
// one step; functions whose return value is a count or an id call it beside their own result.
CommResult Store(CommResult r)
{
    return App().SetLastError(r);
}

// Fails with value after storing the code.
template <typename T>
T Fail(T value, CommResult code)
{
    Store(code);
    return value;
}

// Commands only: the records of other kinds have no id a caller may use.
CCommCommand* FindCommandRecord(CCommPort& port, CommandId id)
{
    CCommCommand* r = port.GetRecord(id);
    // A record that exists but is not a command sets the port error to COMM_ERR_NO_COMMAND and is
    // treated as not found; a null from GetRecord is passed on as it is.
    if (r && !r->IsCommand()) {
        port.SetPortError(COMM_ERR_NO_COMMAND);
        return nullptr;
    }
    return r;
}

// Copies text cut to size-1 bytes and a NUL; nothing for a NULL buffer or size 0.
void CopyCut(char* buffer, unsigned size, const std::string& text)
{
    if (!buffer || size == 0)
        return;
    // size is at least 1 here, so size - 1 cannot wrap; e.g. a 10-char text into size 8 copies 7
    // bytes and puts the NUL at index 7.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// The last steps of a close, run either directly by ZRComm_Term or later by the deferred close;
// the flush writes out the log entries held since StopWriter.
void FinishTerm()
{
    LogInfo(IDS_TERM_COMM);
    CCommLog::Get().Flush();
}

// Shared body of the two command-sending exports: returns the new command id, or 0 with the last
// error set.
CommandId Queue(HWND replyWnd, const char* text, intptr_t param, bool topLevel)
{
    if (!text)
        return Fail(0, COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Fail(0, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    // NewCommand also refuses an empty text, which surfaces here as COMM_ERR_INVALID_ARG.
    CCommPort::Record r = port->NewCommand(CCommCommand::KIND_COMMAND, text, replyWnd, param);
    if (!r)
        return Fail(0, COMM_ERR_INVALID_ARG);
    // The record not yet queued is freed by its unique_ptr on this return.
    if (port->DeviceGone())
        return Fail(0, COMM_ERR_NOT_CONNECTED); // it would wait for ever
    CCommCommand* queued = topLevel ? port->QueueTopLevelCommand(std::move(r)) : port->QueueCommand(std::move(r));
    // Wakes the send thread so it looks at the queue again.
    port->WakeSender();
    Store(COMM_OK);
    // The id is read while the lock is still held; the queue owns the record, so the pointer is
    // not kept past this point.
    return queued->commandId();
}

} // namespace

extern "C" {

CommResult ZRComm_InitFromDCB(HWND notifyWnd, const char* portName, const plat::DCB* settings)
{
    if (!portName || !settings)
        return Store(COMM_ERR_INVALID_ARG);
    App().FinishPendingCloses(); // a port closed from a text handler lets go of its device first
    if (Port())
        return Store(COMM_ERR_ALREADY_OPEN);
    // Clears the line error kept from an earlier port, so ZRComm_GetLineError does not report it
    // against this attempt.
    App().KeepLineError(COMM_OK, {});
    auto port = std::make_unique<CCommPort>();
    const CommResult opened = port->Open(portName);
    // The open error text is taken even when Open succeeds, so ZRComm_GetOpenErrorText reflects
    // the latest attempt that got as far as Open.
    App().SetOpenErrorText(port->OpenErrorText());
    // A nonzero result is Open's own failure code; the unique_ptr destroys the unopened port on
    // return.
    if (opened)
        return Store(opened);
    // Any failure in Configure is reported as COMM_ERR_SETUP_FAILED, not as its own code.
    if (port->Configure(*settings) != COMM_OK)
        return Store(COMM_ERR_SETUP_FAILED);
    port->SetNotifyWindow(notifyWnd);
    port->SetMonitorWindow(App().MonitorWindow());
    if (const DWORD err = port->StartThreads())
        return Store(err); // the port closes as it goes
    // The port is handed to the library only once its threads run, so Port() never yields a port
    // that is still being set up.
    App().SetPort(std::move(port));
    CCommLog::Get().StartWriter();
    LogInfo(IDS_INIT_COMM);
    return Store(COMM_OK);
}

// Returns the line error itself, while the stored last error becomes COMM_OK; with no port open it
// reports what ZRComm_Term kept, or what the last init cleared.
CommResult ZRComm_GetLineError(char* buffer, unsigned size)
{
    std::string text;
    CommResult code;
    if (CCommPort* port = Port()) {
        code = port->LineError(&text);
    } else {
        code = App().LineError();
        text = App().LineErrorText();
    }
    CopyCut(buffer, size, text);
    Store(COMM_OK);
    return code;
}

int ZRComm_GetOpenErrorText(char* buffer, unsigned size)
{
    if (!buffer || size == 0)
        return Fail(0, COMM_ERR_INVALID_ARG);
    const std::string& text = App().OpenErrorText();
    CopyCut(buffer, size, text);
    Store(COMM_OK);
    // Returns the count copied, without the NUL: a 20-char text into size 8 gives 7.
    return static_cast<int>(std::min<std::size_t>(text.size(), size - 1));
}

CommResult ZRComm_Term(void)
{
    // From here on log entries are written at once or at the flush.
    CCommLog::Get().StopWriter();
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    std::string lineErrorText;
    const CommResult lineError = port->LineError(&lineErrorText);
    App().KeepLineError(lineError, lineErrorText); // the caller may ask after the close
    if (port->DeliversTextToCurrentThread()) {
        // Called from the text handler the receive thread is waiting for: the threads can only end
        // after it returns, so the close goes on without the caller.
        App().CloseLater(App().TakePort(), FinishTerm);
        return Store(COMM_OK);
    }
    // When the close fails, the port stays with the library and remains reachable through Port().
    if (const CommResult r = port->Close())
        return Store(r);
    App().TakePort().reset();
    FinishTerm();
    return Store(COMM_OK);
}

DWORD ZRComm_EscapeCommFunction(DWORD function)
{
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    // The escape's result (0, a system error or COMM_ERR_NOT_OPEN) is also stored as the last
    // error.
    return Store(port->Escape(function));
}

CommResult ZRComm_SetCommandMode(int mode)
{
    // Values outside 0-2 are refused before the cast, so only those three LineMode values reach
    // the port.
    if (mode < 0 || mode > 2)
        return Store(COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    return Store(port->SetCommandMode(static_cast<LineMode>(mode)));
}

CommResult ZRComm_SendText(HWND textWnd, const char* text)
{
    if (!text)
        return Store(COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    // Direct text is refused until the driver is connected; the check and the queueing happen
    // under one lock hold, so the state cannot change between them.
    if (!port->IsConnected())
        return Store(COMM_ERR_NOT_CONNECTED);
    if (const CommResult r = port->QueueText(textWnd, text))
        return Store(r);
    port->WakeSender();
    return Store(COMM_OK);
}

int ZRComm_GetReceiveText(char* buffer, int size)
{
    if (!buffer || size < 1)
        return Fail(0, COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Fail(0, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    CByteBuffer& text = port->DirectTextBuffer();
    const std::uint8_t* bytes = text.GetData();
    const std::uint32_t length = text.GetLength();
    // NUL bytes from the line are taken out as they come: one left at the front would end every
    // later copy before it began.
    std::uint32_t taken = 0;
    int copied = 0;
    while (taken < length) {
        const std::uint8_t b = bytes[taken];
        if (b != 0) {
            // One byte is kept for the NUL; the loop stops before a byte that would not fit,
            // leaving it for the next call.
            if (copied >= size - 1)
                break;
            buffer[copied++] = static_cast<char>(b);
        }
        ++taken;
    }
    buffer[copied] = 0;
    // Removes exactly the bytes examined, skipped NULs included: "ab\0cd" with size 3 copies "ab",
    // takes 3 bytes and leaves "cd".
    text.Mid(taken);
    Store(COMM_OK);
    return copied;
}

CommandId ZRComm_SendCommandText(HWND replyWnd, const char* text, intptr_t param)
{
    return Queue(replyWnd, text, param, false);
}

CommandId ZRComm_SendTopLevelCommandText(HWND replyWnd, const char* text, intptr_t param)
{
    return Queue(replyWnd, text, param, true);
}

CommandStatus ZRComm_GetCommandState(CommandId id)
{
    if (id == 0)
        return Store(COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    const CCommCommand* r = FindCommandRecord(*port, id);
    if (!r)
        return Store(COMM_ERR_NO_COMMAND);
    Store(COMM_OK);
    // A completed command reports its result instead of CMD_COMPLETED; any other state is returned
    // as it stands.
    return r->state == CMD_COMPLETED ? r->result : r->state;
}

int ZRComm_GetReceiveCommandText(CommandId id, char* buffer, unsigned size)
{
    if (id == 0 || !buffer || size == 0)
        return Fail(0, COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Fail(0, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    const CCommCommand* r = FindCommandRecord(*port, id);
    if (!r)
        return Fail(0, COMM_ERR_NO_COMMAND);
    const std::uint32_t length = r->reply.GetLength();
    r->reply.CopyOutReply(buffer, size);
    Store(COMM_OK);
    // A reply longer than the buffer counts as size - 1, e.g. 15 bytes into size 10 gives 9; a
    // shorter one counts its full length.
    return static_cast<int>(length <= size ? length : size - 1);
}

int ZRComm_RemoveCommand(CommandId id)
{
    CCommPort* port = Port();
    if (!port)
        return static_cast<int>(Store(COMM_ERR_NOT_OPEN));
    PortLock lock(*port);
    // Id -1 removes every record and id 0 only those not engaged; the monitor gets the command
    // counts before and after, packed as the low and high words.
    if (id == -1 || id == 0) {
        const int before = port->CountRecords(CCommCommand::KIND_COMMAND);
        port->RemoveRecords(id == -1);
        const int after = port->CountRecords(CCommCommand::KIND_COMMAND);
        port->NotifyMonitor(COMM_MONITOR_RECORDS_REMOVED,
                            plat::MAKELPARAM(static_cast<plat::WORD>(before), static_cast<plat::WORD>(after)));
    } else {
        CCommCommand* r = FindCommandRecord(*port, id);
        if (!r)
            return Fail(-1, COMM_ERR_NO_COMMAND);
        port->RemoveRecord(r);
    }
    // The number of commands still queued is what the function returns.
    const int left = port->CountRecords(CCommCommand::KIND_COMMAND);
    // Any record left may now be at the head: a step or direct text behind the removed command
    // would otherwise wait for whatever wakes the sender next.
    if (port->CountRecords(-1) > 0)
        port->WakeSender();
    // The stored result is the port's error as the calls above left it, not COMM_OK.
    Store(port->GetPortError());
    return left;
}

int ZRComm_GetCommandCount(int kind)
{
    CCommPort* port = Port();
    if (!port)
        return Fail(-1, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    // A kind of -1 counts every record; whatever CountRecords sets in the port error is stored
    // next.
    const int n = port->CountRecords(kind);
    Store(port->GetPortError());
    return n;
}

int ZRComm_GetCommand(CommandId id, char* buffer, unsigned size)
{
    if (id == 0 || !buffer || size == 0)
        return static_cast<int>(Store(COMM_ERR_INVALID_ARG));
    CCommPort* port = Port();
    if (!port)
        return static_cast<int>(Store(COMM_ERR_NOT_OPEN));
    PortLock lock(*port);
    const CCommCommand* r = FindCommandRecord(*port, id);
    if (!r)
        return Fail(0, COMM_ERR_NO_COMMAND);
    // Only the first line is copied, up to and including its carriage return: "AB\rCD" gives
    // "AB\r" and 3. Without a CR the whole text is taken.
    const std::int32_t cr = r->text.Find(0, "\r", 1);
    std::uint32_t n = cr >= 0 ? static_cast<std::uint32_t>(cr) + 1 : r->text.GetLength();
    // Cut so the NUL still fits within size.
    if (n >= size)
        n = size - 1;
    if (n)
        std::memcpy(buffer, r->text.GetData(), n);
    buffer[n] = 0;
    Store(COMM_OK);
    return static_cast<int>(n);
}

int ZRComm_GetCommandText(CommandId id, char* buffer, int size)
{
    if (id == 0 || !buffer || size < 1)
        return Fail(0, COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Fail(0, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    const CCommCommand* r = FindCommandRecord(*port, id);
    if (!r)
        return Fail(0, COMM_ERR_NO_COMMAND);
    // Unlike ZRComm_GetCommand, this copies the whole text, every line included, cut to size - 1.
    const std::uint32_t n = std::min(r->text.GetLength(), static_cast<std::uint32_t>(size - 1));
    if (n)
        std::memcpy(buffer, r->text.GetData(), n);
    buffer[n] = 0;
    Store(COMM_OK);
    return static_cast<int>(n);
}

intptr_t ZRComm_GetCommandParam(CommandId id)
{
    if (id == 0)
        return Fail<intptr_t>(0, COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Fail<intptr_t>(0, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    const CCommCommand* r = FindCommandRecord(*port, id);
    if (!r)
        return Fail<intptr_t>(0, COMM_ERR_NO_COMMAND);
    Store(COMM_OK);
    // 0 is both a possible param and the failure value; only the last error tells them apart.
    return r->param;
}

CommResult ZRComm_ResumeCommand(CommandId id)
{
    if (id == 0)
        return Store(COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    CCommCommand* r = FindCommandRecord(*port, id);
    if (!r)
        return Store(COMM_ERR_NO_COMMAND);
    return Store(port->ResumeRecord(r));
}

CommResult ZRComm_AbortCommand(CommandId id)
{
    if (id == 0)
        return Store(COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    CCommCommand* r = FindCommandRecord(*port, id);
    if (!r)
        return Store(COMM_ERR_NO_COMMAND);
    return Store(port->AbortRecord(r));
}

CommandId ZRComm_FindCommand(CommandId after, const char* prefix)
{
    if (!prefix)
        return Fail(0, COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Fail(0, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    const CommandId id = port->FindCommand(after, prefix); // an empty prefix or unknown id fails there
    Store(port->GetPortError());
    return id;
}

int ZRComm_EnumCommand(CommandId* ids)
{
    if (!ids)
        return Fail(0, COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Fail(0, COMM_ERR_NOT_OPEN);
    // No PortLock here; EnumCommands takes the lock itself. No size is passed, so the caller's
    // array must have room for every id.
    const std::vector<CommandId> all = port->EnumCommands();
    std::copy(all.begin(), all.end(), ids);
    Store(COMM_OK);
    return static_cast<int>(all.size());
}

int ZRComm_IsConnectedEx(char* portName, unsigned portNameSize, char* driverId, unsigned driverIdSize)
{
    CCommPort* port = Port();
    if (!port)
        return Fail(0, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    const bool connected = port->IsConnected();
    // The names are copied only while connected; otherwise the buffers are left as they were.
    if (connected) {
        CopyCut(portName, portNameSize, port->PortName());
        CopyCut(driverId, driverIdSize, port->Identification());
    }
    Store(COMM_OK);
    return connected ? 1 : 0;
}

int ZRComm_IsConnected(char* portName, char* driverId)
{
    // The buffers are assumed to have the library's fixed maximum sizes.
    return ZRComm_IsConnectedEx(portName, ZRCOMM_PORT_NAME_MAX, driverId, ZRCOMM_DRIVER_ID_MAX);
}

int ZRComm_SetMonitorWnd(HWND monitorWnd)
{
    // The library keeps the window even with no port open, and ZRComm_InitFromDCB passes it to the
    // next port. The function returns 1 in every case, with COMM_ERR_NOT_OPEN stored when there is
    // no port.
    App().SetMonitorWindow(monitorWnd);
    CCommPort* port = Port();
    if (!port)
        return Fail(1, COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    if (port->MonitorWindow() != monitorWnd) {
        port->SetMonitorWindow(monitorWnd);
        // A window newly set on a connected port is told at once, so it learns of a connection
        // made before it was set.
        if (port->IsConnected())
            port->NotifyMonitor(COMM_MONITOR_CONNECTED, 0);
    }
    Store(COMM_OK);
    return 1;
}

CommResult ZRComm_GetLastError(void)
{
    // Reads the last error without storing anything, so asking does not change it.
    return App().LastError();
}

CommResult ZRComm_SetBaudRate(DWORD rate)
{
    // Only these four rates are accepted; any other is refused before the port is looked at.
    if (rate != 9600 && rate != 19200 && rate != 38400 && rate != 57600)
        return Store(COMM_ERR_INVALID_ARG);
    CCommPort* port = Port();
    if (!port)
        return Store(COMM_ERR_NOT_OPEN);
    PortLock lock(*port);
    // Without a driver the change would wait in the queue for a connection that a lost line never
    // makes again, and every later change would be refused as busy.
    if (!port->IsConnected())
        return Store(COMM_ERR_NOT_CONNECTED);
    return Store(port->StartBaudChange(rate));
}

plat::BOOL ZRComm_GetDefaultCommConfig(const char* portName, plat::DCB* settings)
{
    if (!portName || !settings)
        return Fail(plat::FALSE, COMM_ERR_INVALID_ARG);
    plat::DCB dcb;
    // Needs no open port; a port whose defaults cannot be read reports COMM_ERR_OPEN_FAILED.
    if (!DefaultPortSettings(portName, dcb))
        return Fail(plat::FALSE, COMM_ERR_OPEN_FAILED);
    *settings = dcb;
    Store(COMM_OK);
    return plat::TRUE;
}

plat::BOOL ZRComm_CommConfigDialog(const char* portName, HWND parent, plat::DCB* settings)
{
    if (!portName || !settings)
        return Fail(plat::FALSE, COMM_ERR_INVALID_ARG);
    DWORD error = 0;
    const bool ok = RunPortSettingsDialog(portName, parent, *settings, plat::GetThreadLocale(), error);
    // Whatever error the dialog left is stored as the last error, whether or not it succeeded.
    Store(error);
    return ok ? plat::TRUE : plat::FALSE;
}

int ZRComm_InitExternalData(const CommExternalData* data)
{
    CCommPort* port = Port();
    // Returns 0 without touching the last error when there is no port, no data, or a size field
    // that does not match this struct.
    if (!port || !data || data->size != sizeof(CommExternalData))
        return 0;
    // A time-out of 0 would end every command at its first check: it keeps the current one.
    const std::uint32_t timeout = data->replyTimeoutMs ? data->replyTimeoutMs : port->ReplyTimeout();
    port->SetExternalData(timeout, data->ctsCheck != 0);
    // Only the low 16 bits are the language id; it is set for the library and for the calling
    // thread's locale.
    const auto language = static_cast<plat::LANGID>(data->languageId & 0xFFFF);
    App().SetLanguage(language);
    plat::SetThreadLocale(language);
    return 1;
}

} // extern "C"
