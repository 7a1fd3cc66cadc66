// CViewIO: everything sent to and answered by the driver. Settings go as PI/PO blocks (tag pin +
// 200), queries as TPI/TPO (pin + 300), state requests as IO0/IO1 (400/500); the replies come
// back as WM_COMM_COMMAND and are told apart by tag and content.
#include "screens/io/CViewIO.h"

#include "common/AppMessageBox.h"
#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "common/WidgetHelpers.h"
#include "connection/ConnectionRules.h"
#include "connection/DriverQueue.h"
#include "controlhost/CZRCN2.h"
#include "screens/ScreenHost.h"
#include "screens/io/IoReplies.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <model/ReplyErrorText.h>
#include <model/SharedData.h>

#include <platform/language.h>
#include <platform/message_box.h>
#include <platform/messages.h>
#include <zrcomm/zrcomm_api.h>

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace talverin {

namespace {

// The I/O screen's traffic with the driver: edits of the pin rows become setting commands, pins
// are read back, and a one-shot timer alternates the two state requests while monitoring is on.
// Every completion arrives in OnCommCommand, which takes the command off the queue and hands the
// reply, by its tag, to the setting, state or query handler or to OnDriverError. Rows and the
// store's pin records are kept in step through Export/Parse and Format/Import, with record access
// under the store's data mutex. m_lastSent holds, per pin, what the driver last got or reported,
// so leaving or disconnecting resends only rows whose texts really differ, and refusals met while
// the connection ends are gathered into one box.
constexpr int kExportBuffer = 1024;

// Command titles are translated in the CViewIO context and handed to the queue with each command.
std::string Title(const char* text)
{
    return QCoreApplication::translate("talverin::CViewIO", text).toStdString();
}

// Gives 0 for any tag outside base + 1 to base + 50, which callers read as "not this kind": tag
// 205 with base 200 gives pin 5, while state tag 400 gives 200 and so 0.
int PinOfTag(std::intptr_t tag, std::intptr_t base)
{
    const std::intptr_t pin = tag - base;
    return pin >= 1 && pin <= CViewIO::kPinCount ? static_cast<int>(pin) : 0;
}

// The record keeps what only the store knows: the unit's disabled fields and the last error.
void ParseKeeping(model::CN2PinRecord& record, std::string_view line, int withNumbers)
{
    const std::uint32_t mask = record.m_disabled;
    const int error = record.m_reserved2;
    // Parse overwrites the whole record, so mask and error are saved first and put back; otherwise
    // every export of a row would clear the last error that OnLockStateChanged resends on.
    record.Parse(line, withNumbers);
    record.m_disabled = mask;
    record.m_reserved2 = error;
}

} // namespace

model::CDataFile& CViewIO::Store() const
{
    return m_host.Store();
}

// Null when the store has no pin array, the pin lies outside it, or the slot is empty and make is
// false; with make an empty slot gets a record carrying its pin and bit index. Callers here hold
// the data mutex around it.
model::CN2PinRecord* CViewIO::PinRecord(int pin, bool make)
{
    model::CDataFile::PinArray* pins = Store().GetPinArray();
    if (!pins || pin < 1 || pin > static_cast<int>(pins->size()))
        return nullptr;
    auto& slot = (*pins)[static_cast<std::size_t>(pin - 1)];
    if (!slot && make) {
        slot = std::make_unique<model::CN2PinRecord>();
        slot->m_pin = pin;
        slot->m_io = model::CN2PinRecord::PinToBitIndex(pin);
    }
    return slot.get();
}

bool CViewIO::IsCurrentView() const
{
    // The current view is asked of the main window, so without a main window the screen never
    // counts as current.
    const plat::HWND frame = model::GetMainWindow();
    return frame && plat::SendMessage(frame, WM_GET_CURRENT_VIEW, 0, 0) == VIEW_IO;
}

bool CViewIO::IsConnected() const
{
    return CurrentDriverQueue().isConnected();
}

bool CViewIO::IsLocked() const
{
    // A lock state of 0 is what counts as locked.
    return m_host.LockState() == 0;
}

std::int32_t CViewIO::Send(const std::string& text, std::intptr_t tag, const char* title)
{
    std::uint32_t error = 0;
    // Returns the queue's id, 0 when the text could not be queued.
    const std::int32_t id = CurrentDriverQueue().queueCommand(GetSafeHwnd(), text, tag, Title(title).c_str(), &error);
    if (id != 0) {
        m_lastCommand = id;
        // Only queued settings update m_lastSent, so ChangedSinceSent compares the row with what
        // really went out.
        if (const int pin = PinOfTag(tag, io::kSettingTag))
            m_lastSent[static_cast<std::size_t>(pin)] = text;
    } else if (tag >= io::kSettingTag && tag < io::kQueryTag) {
        // A setting that could not be queued keeps the reason in its record.
        model::SharedLock lock(Store().GetDataMutex());
        if (model::CN2PinRecord* r = PinRecord(PinOfTag(tag, io::kSettingTag), false))
            r->m_status = error;
    }
    return id;
}

bool CViewIO::IsQueued(const std::string& text)
{
    // True only when a queued command has exactly this text.
    DriverQueue& queue = CurrentDriverQueue();
    CommandId id = queue.findCommand(text);
    // The guard and the next == id check end the walk if the queue keeps yielding ids.
    for (int guard = 0; id > 0 && guard < 100000; ++guard) {
        // The search matches a prefix: only the same whole text counts.
        if (queue.commandText(id) == text)
            return true;
        const CommandId next = queue.findCommandAfter(id, text);
        if (next == id)
            break;
        id = next;
    }
    return false;
}

// ---- Sending -------------------------------------------------------------------------------------

bool CViewIO::SendPinSetting(int pin, const char* title, bool reset)
{
    // Returns false only when Send fails to queue; a row that can't be exported, builds no
    // command, is held back, left pending or already queued counts as done and returns true, which
    // the connect loop in OnCommStateChanged relies on.
    CZRCN2 row = Row(pin);
    if (!row.isValid())
        return true;
    char line[kExportBuffer] = {};
    if (row.Export(line, kExportBuffer, plat::TRUE) != 0)
        return true;
    std::string command;
    unsigned missing = io::kMissingNone;
    std::string fields;
    {
        model::SharedLock lock(Store().GetDataMutex());
        model::CN2PinRecord* r = PinRecord(pin, true);
        if (!r)
            return true;
        // The row is exported with numbers and parsed into its record, keeping mask and error.
        ParseKeeping(*r, line, 1);
        command = r->BuildSetCommand();
        if (command.empty())
            return true;
        // The driver would reset the pin and the typed function would be lost: it waits.
        missing = reset ? io::kMissingNone : io::MissingFields(*r);
        fields = r->m_logic + '\t' + r->m_function + '\t' + r->m_value;
        // Status 1 marks the record pending; a complete setting while disconnected returns here
        // and goes out from OnCommStateChanged on the next connection.
        if (missing != io::kMissingNone || !IsConnected()) {
            r->m_status = 1; // pending: sent on the next connection
            if (missing == io::kMissingNone)
                return true;
        }
    }
    if (missing != io::kMissingNone) {
        row.SetStatus(1);
        tellIncomplete(pin, missing, fields);
        return true;
    }
    // Cleared once the row is complete, so a later incomplete state of the same texts is told
    // again.
    m_toldIncomplete[static_cast<std::size_t>(pin)].clear();
    // A command with the same text already waiting is not queued a second time.
    if (IsQueued(command))
        return true;
    const std::size_t slot = static_cast<std::size_t>(pin - 1);
    const auto& defaults = Store().m_pinDefaultTexts;
    // A reset command ("/RS") is replaced by the unit's default line for the pin unless that line
    // is ",,,": the line is parsed without numbers into the record, its command is sent instead,
    // and the row shows it.
    if (command.find("/RS") != std::string::npos && slot < defaults.size() && defaults[slot] != ",,,") {
        // The unit's own line for the pin instead of the driver's reset.
        const std::string fallback = defaults[slot];
        {
            model::SharedLock lock(Store().GetDataMutex());
            model::CN2PinRecord* r = PinRecord(pin, true);
            ParseKeeping(*r, fallback, 0);
            command = r->BuildSetCommand();
        }
        row.Import(fallback.c_str(), plat::FALSE);
    }
    // Without a title the generic setting title is used.
    return Send(command, io::kSettingTag + pin, title ? title : "Send I/O setting command") != 0;
}

void CViewIO::tellIncomplete(int pin, unsigned missing, const std::string& setting)
{
    // Once per row as it stands, and only where the user sees the row.
    std::string& told = m_toldIncomplete[static_cast<std::size_t>(pin)];
    // The same logic, function and value texts as last told give no second box; tellIncomplete is
    // not shown off-screen.
    if (told == setting || !IsCurrentView())
        return;
    told = setting;
    // Both bits give "logic and value", the logic bit alone "logic", and any other mask "value".
    const QString fields = missing == (io::kMissingLogic | io::kMissingValue) ? tr("logic and value")
                           : missing == io::kMissingLogic                     ? tr("logic")
                                                                              : tr("value");
    AppMessageBox(model::GetMainWindow(),
                  tr("The setting of %1 is not complete: %2 is empty.\nIt is sent to the driver unit when "
                     "function, logic and value are all set.")
                      .arg(QString::number(pin), fields), // the number the row's badge shows
                  tr("Error during I/O setting"), plat::MB_OK | plat::MB_ICONWARNING);
}

// Built on a throwaway record, so the store is left untouched.
std::string CViewIO::RowSetting(int pin)
{
    CZRCN2 row = Row(pin);
    char line[kExportBuffer] = {};
    if (!row.isValid() || row.Export(line, kExportBuffer, plat::TRUE) != 0)
        return {};
    model::CN2PinRecord record;
    record.Parse(line, 1);
    return record.BuildSetCommand();
}

bool CViewIO::ChangedSinceSent(int pin)
{
    CZRCN2 row = Row(pin);
    // Typing and then undoing leaves the modify flag set but RowSetting equal to m_lastSent, so
    // the row does not count as changed.
    return row.isValid() && row.GetModifyFlg() && RowSetting(pin) != m_lastSent[static_cast<std::size_t>(pin)];
}

bool CViewIO::QueryPin(int pin)
{
    // A pin without an I/O number (bit index below 0) needs no read and counts as done.
    const int io = model::CN2PinRecord::PinToBitIndex(pin);
    if (io < 0)
        return true;
    // For example an input pin with bit index 3 sends "TPI3\r".
    const std::string text = (IsInputPin(pin) ? "TPI" : "TPO") + std::to_string(io) + "\r";
    return Send(text, io::kQueryTag + pin, "Send I/O info monitoring command") != 0;
}

bool CViewIO::IsInputPin(int pin)
{
    return pin <= model::CN2PinRecord::kLastInputPin;
}

void CViewIO::StoreRow(int pin)
{
    // Only the record is updated here; nothing is sent.
    CZRCN2 row = Row(pin);
    char line[kExportBuffer] = {};
    if (!row.isValid() || row.Export(line, kExportBuffer, plat::TRUE) != 0)
        return;
    model::SharedLock lock(Store().GetDataMutex());
    if (model::CN2PinRecord* r = PinRecord(pin, true))
        ParseKeeping(*r, line, 1);
}

// ---- Monitoring -----------------------------------------------------------------------------------

void CViewIO::OnMonitorTimer()
{
    // The timer is one-shot in effect: killed at each tick and set again by RestartMonitoring only
    // after the state request ended, so at most one state request from it is out at a time.
    plat::KillTimer(GetSafeHwnd(), kMonitorTimer);
    if (m_state == 0 || !IsCurrentView() || !IsConnected())
        return;
    // From the electrical state the next request is logical, from any other the electrical one.
    m_state = m_state == io::kStateElectrical ? io::kStateLogical : io::kStateElectrical;
    const char* text = m_state == io::kStateLogical ? "IO1\r" : "IO0\r";
    // A request that can't be queued stops monitoring until a connection change sets m_state
    // again.
    if (Send(text, m_state, "Send I/O status") == 0)
        m_state = 0;
}

void CViewIO::RestartMonitoring()
{
    if (m_state != 0 && IsCurrentView() && IsConnected())
        plat::SetTimer(GetSafeHwnd(), kMonitorTimer, kMonitorPeriodMs);
}

// ---- Replies --------------------------------------------------------------------------------------

plat::LRESULT CViewIO::OnCommCommand(plat::WPARAM event, plat::LPARAM commandId)
{
    DriverQueue& queue = CurrentDriverQueue();
    const Completion done = queue.completion(event, static_cast<CommandId>(commandId));
    const CommandId id = done.id;
    const std::intptr_t tag = done.tag;
    const bool stateRequest = tag == io::kStateElectrical || tag == io::kStateLogical;
    // An aborted command is dropped; for a state request monitoring resumes.
    if (done.aborted()) {
        queue.removeCommand(id);
        if (stateRequest)
            RestartMonitoring();
        return 0;
    }
    // A transport failure is retried first; if the queue refuses, removeCommand(0) is called,
    // monitoring stops and the frame is told of a disconnect.
    if (done.transportFailed()) {
        if (queue.retry(id))
            return 0;
        queue.removeCommand(0);
        plat::KillTimer(GetSafeHwnd(), kMonitorTimer);
        m_state = 0;
        plat::PostMessage(model::GetMainWindow(), WM_COMM_ERROR, event, comm_error::kDisconnect);
        return 0;
    }
    // Events that are neither abort, failure nor completion are ignored.
    if (!done.completed())
        return 0;

    const std::uint32_t result = done.state;
    if (IsDriverErrorResult(result)) {
        const std::string reply = queue.reply(id);
        // Removed before any box, so the queue behind it goes on meanwhile.
        queue.removeCommand(id);
        OnDriverError(tag, result, reply);
        if (stateRequest)
            RestartMonitoring();
        return 0;
    }
    const std::string reply = queue.reply(id);
    queue.removeCommand(id);
    // Dispatch by tag; state and query replies that don't have the expected form are dropped,
    // though a state request still restarts monitoring.
    if (const int pin = PinOfTag(tag, io::kSettingTag))
        OnSettingReply(pin, reply);
    else if (stateRequest) {
        if (io::IsStateReply(reply))
            OnStateReply(tag, reply);
        RestartMonitoring();
    } else if (const int queried = PinOfTag(tag, io::kQueryTag)) {
        if (io::IsQueryReply(reply))
            OnQueryReply(queried, reply);
    }
    return 0;
}

void CViewIO::OnDriverError(std::intptr_t tag, std::uint32_t code, const std::string& reply)
{
    // State requests name no pin.
    int pin = PinOfTag(tag, io::kSettingTag);
    // A query tag is tried when the tag is no setting.
    if (!pin)
        pin = PinOfTag(tag, io::kQueryTag);
    if (!pin)
        return;
    bool changed = false;
    {
        model::SharedLock lock(Store().GetDataMutex());
        model::CN2PinRecord* r = PinRecord(pin, true);
        if (!r)
            return;
        // The box below is shown only when the code differs from the stored one, so a repeated
        // identical error only updates the row and status bar.
        changed = r->m_reserved2 != static_cast<int>(code);
        r->m_reserved2 = static_cast<int>(code);
    }
    Row(pin).SetStatus(static_cast<plat::LONG>(io::kRowError));
    const QString text = QString::fromStdString(model::GetCommErrorText(code, plat::GetLanguage()));
    SetStatusError(this, text);
    // While the connection ends, setting errors are gathered for ShowRefusedOnLeave instead of a
    // box.
    if (m_collectRefusals && PinOfTag(tag, io::kSettingTag)) {
        NoteRefusal(pin, model::DriverReplyForUser(reply, code, plat::GetLanguage()));
        return;
    }
    if (!changed || m_errorBoxOpen || !IsCurrentView())
        return;
    m_errorBoxOpen = true;
    // The modal box runs events and the screen may be destroyed meanwhile, so the flag that keeps
    // boxes from stacking is reset only if it still exists.
    const QPointer<CViewIO> self(this);
    AppMessageBox(model::GetMainWindow(),
                  tr("Error during I/O setting.\nPlease check driver unit") + tr("\nError:") + text,
                  tr("Error during I/O setting"), plat::MB_OK | plat::MB_ICONWARNING);
    if (self)
        m_errorBoxOpen = false;
}

void CViewIO::OnSettingReply(int pin, const std::string& reply)
{
    CZRCN2 row = Row(pin);
    // A '?' anywhere in the reply marks a refusal; DecodeRefusal is told whether an error was
    // already stored.
    if (reply.find('?') != std::string::npos) {
        io::Refusal refusal;
        {
            model::SharedLock lock(Store().GetDataMutex());
            model::CN2PinRecord* r = PinRecord(pin, true);
            if (!r)
                return;
            refusal = io::DecodeRefusal(reply, r->m_reserved2 != 0);
            r->m_reserved2 = static_cast<int>(refusal.error);
        }
        // Clearing the modify flag means ChangedSinceSent no longer counts the refused row, so it
        // is not resent on leaving.
        row.SetModifyFlg(plat::FALSE);
        row.SetStatus(static_cast<plat::LONG>(refusal.status));
        SetStatusError(this, QString::fromStdString(model::GetCommErrorText(refusal.error, plat::GetLanguage())));
        if (m_collectRefusals)
            NoteRefusal(pin, model::DriverReplyForUser(reply, refusal.error, plat::GetLanguage()));
    } else {
        // An accepted setting is read back so the row shows what the driver now holds, and the
        // stored error is cleared.
        QueryPin(pin);
        model::SharedLock lock(Store().GetDataMutex());
        if (model::CN2PinRecord* r = PinRecord(pin, false))
            r->m_reserved2 = 0;
    }
    // Rows in view mode 1 also keep their texts in the record.
    if (row.isValid() && row.GetViewMode() == 1)
        StoreRow(pin);
}

void CViewIO::OnStateReply(std::intptr_t tag, const std::string& reply)
{
    if (m_state == 0)
        return; // the screen was left meanwhile
    for (const io::PinBit& bit : io::DecodeStateReply(reply)) {
        CZRCN2 row = Row(bit.pin);
        if (!row.isValid())
            continue;
        // The electrical request colours the number badge, the logical one the value field;
        // colours are set only when they differ.
        if (tag == io::kStateElectrical) {
            const plat::LONG colour = static_cast<plat::LONG>(bit.on ? io::kBadgeOn : io::kBadgeOff);
            if (row.GetNumberBackColor() != colour)
                row.SetNumberBackColor(colour);
        } else {
            const plat::LONG colour = static_cast<plat::LONG>(bit.on ? io::kValueOn : io::kValueOff);
            if (row.GetDataBackColor() != colour)
                row.SetDataBackColor(colour);
        }
    }
}

void CViewIO::OnQueryReply(int pin, const std::string& reply)
{
    std::string line;
    {
        model::SharedLock lock(Store().GetDataMutex());
        model::CN2PinRecord* r = PinRecord(pin, true);
        if (!r)
            return;
        // The reply is applied to the record, which is formatted with numbers and imported into
        // the row, leaving it unmodified and with status 0.
        io::ApplyQueryReply(reply, pin, *r);
        line = r->Format(1);
    }
    CZRCN2 row = Row(pin);
    row.Import(line.c_str(), plat::TRUE);
    row.SetModifyFlg(plat::FALSE);
    row.SetStatus(0);
    // What the driver holds now is the row's new starting point.
    m_lastSent[static_cast<std::size_t>(pin)] = RowSetting(pin);
}

void CViewIO::NoteRefusal(int pin, const std::string& reply)
{
    // Duplicates are skipped, so each pin and each distinct reply text appears once in the box.
    if (std::find(m_refusedPins.begin(), m_refusedPins.end(), pin) == m_refusedPins.end())
        m_refusedPins.push_back(pin);
    if (std::find(m_refusedReplies.begin(), m_refusedReplies.end(), reply) == m_refusedReplies.end())
        m_refusedReplies.push_back(reply);
}

void CViewIO::ShowRefusedOnLeave()
{
    // Collecting ends here even when nothing was refused.
    m_collectRefusals = false;
    if (m_refusedPins.empty())
        return;
    // Pins are listed in ascending order (refusals of 12 then 3 read "3, 12"); replies stay in
    // arrival order.
    std::sort(m_refusedPins.begin(), m_refusedPins.end());
    QStringList pins;
    for (const int pin : m_refusedPins)
        pins << QString::number(pin);
    QStringList replies;
    for (const std::string& reply : m_refusedReplies)
        replies << QString::fromStdString(reply);
    m_refusedPins.clear();
    m_refusedReplies.clear();
    // Over the please-wait dialog while the program closes.
    const plat::LRESULT dialog = plat::SendMessage(model::GetMainWindow(), WM_WAIT_DIALOG, WaitDialog::Query, 0);
    // The please-wait dialog's handle is used as owner when the frame returns one, else the main
    // window.
    AppMessageBox(dialog ? reinterpret_cast<plat::HWND>(dialog) : model::GetMainWindow(),
                  tr("Error during I/O setting.\nThe settings of these pins were not written to the driver unit: "
                     "%1\nError: %2")
                      .arg(pins.join(QStringLiteral(", ")), replies.join(QStringLiteral(", "))),
                  tr("Error during I/O setting"), plat::MB_OK | plat::MB_ICONWARNING);
}

// ---- Connection and lock ------------------------------------------------------------------------

plat::LRESULT CViewIO::OnCommStateChanged(plat::WPARAM connected, plat::LPARAM reason)
{
    const bool current = IsCurrentView();
    // A restored connection only restarts the timer; m_state is left as it was.
    if (connected == 1 && reason == CommState::Restored) {
        if (current)
            plat::SetTimer(GetSafeHwnd(), kMonitorTimer, kMonitorPeriodMs);
    } else if (connected == 1) {
        if (Store().GetPinArray()) {
            for (int pin = 1; pin <= kPinCount; ++pin) {
                bool pending = false;
                {
                    model::SharedLock lock(Store().GetDataMutex());
                    const model::CN2PinRecord* r = PinRecord(pin, false);
                    if (!r)
                        continue;
                    pending = r->m_status == 1;
                }
                CZRCN2 row = Row(pin);
                // Except on entering the screen, a modified row that was not pending is stored and
                // made pending too.
                if (reason != CommState::Entered && !pending && row.isValid() && row.GetModifyFlg()) {
                    StoreRow(pin);
                    model::SharedLock lock(Store().GetDataMutex());
                    if (model::CN2PinRecord* r = PinRecord(pin, false))
                        r->m_status = 1;
                    pending = true;
                }
                bool queued = true;
                if (pending)
                    queued = SendPinSetting(pin, "Send I/O info setting command");
                else if (current && !IsLocked())
                    queued = QueryPin(pin);
                // The first command that can't be queued ends the loop, returning 0 with
                // monitoring left off.
                if (!queued) {
                    m_refresh = false;
                    return 0;
                }
            }
        }
        // Starting from the electrical state, the first timer tick sends "IO1".
        m_state = io::kStateElectrical;
        if (current)
            plat::SetTimer(GetSafeHwnd(), kMonitorTimer, kMonitorPeriodMs);
    } else {
        plat::KillTimer(GetSafeHwnd(), kMonitorTimer);
        // Only what the user changed goes out with the line, and a refusal of it is told once.
        m_collectRefusals = true;
        LeaveHandling();
        m_state = 0;
        // Only while still connected and with reason 0 are the changed rows sent, and the queue is
        // waited on so their replies arrive before the box.
        if (IsConnected() && reason == 0) {
            for (int pin = 1; pin <= kPinCount; ++pin) {
                if (ChangedSinceSent(pin))
                    SendPinSetting(pin);
            }
            model::WaitCommandQueue(GetSafeHwnd());
        }
        ShowRefusedOnLeave();
    }
    // m_refresh is cleared on each path that returns 1.
    m_refresh = false;
    return 1;
}

void CViewIO::LeaveHandling()
{
    m_state = 0;
    plat::KillTimer(GetSafeHwnd(), kMonitorTimer);
    if (IsConnected()) {
        // The focused row is the one whose change is sent here before the queue is waited on.
        const int pin = focusedPin();
        if (pin && ChangedSinceSent(pin))
            SendPinSetting(pin);
    }
    model::WaitCommandQueue(GetSafeHwnd());
    // Rows in view mode 1 are stored; the records of all other rows are removed from the store.
    for (int pin = 1; pin <= kPinCount; ++pin) {
        CZRCN2 row = Row(pin);
        if (!row.isValid())
            continue;
        if (row.GetViewMode() == 1) {
            StoreRow(pin);
            continue;
        }
        model::SharedLock lock(Store().GetDataMutex());
        if (model::CDataFile::PinArray* pins = Store().GetPinArray(); pins && pin <= static_cast<int>(pins->size()))
            (*pins)[static_cast<std::size_t>(pin - 1)].reset();
    }
}

plat::LRESULT CViewIO::OnLockStateChanged(plat::WPARAM disabled, plat::LPARAM resumed)
{
    // Only a lock turning disabled, and not a resume, resends; pins whose records are pending or
    // carry an error are sent again.
    if (disabled != 1 || resumed == 1)
        return 1;
    for (int pin = 1; pin <= kPinCount; ++pin) {
        bool resend = false;
        {
            model::SharedLock lock(Store().GetDataMutex());
            const model::CN2PinRecord* r = PinRecord(pin, false);
            resend = r && (r->m_status == 1 || r->m_reserved2 != 0);
        }
        if (resend)
            SendPinSetting(pin);
    }
    return 1;
}

} // namespace talverin
