// The channel screen's side of its traffic: channel and view switches, the channel commands the
// user asks for, and the driver's messages, which go to ChannelTraffic.
#include "screens/channel/CViewChannel.h"

#include "common/AppMessages.h"
#include "screens/channel/ChannelMessages.h"
#include "screens/channel/ChannelText.h"

#include <model/DataFile.h>
#include <model/SharedData.h>
#include <platform/message_box.h>
#include <platform/qt/window_timers.h>

#include <algorithm>

namespace talverin {

// ---- Reading and switching ----------------------------------------------------------------------

void CViewChannel::ShowChannel(int channel, int read)
{
    // Out-of-range channels are pinned to the ends: 300 shows channel 255 and -1 shows channel 0.
    channel = std::clamp(channel, 0, kChannelCount - 1);
    if (read == 1) {
        // A nonzero id means a driver read was sent, and the list stays empty and unmodified until
        // its reply arrives; otherwise the channel is listed from the stored data.
        if (const CommandId id = m_traffic.ReadForList(channel); id != 0) {
            // The read's channel is the current one from now on, so that its reply lists it.
            OpenCellEditor(-1, 0);
            m_store.m_editChannel = channel;
            m_core.rows().clear();
            m_core.setListModified(false);
            selectChannelInBox(channel);
            m_traffic.WaitForListRead(id);
            return;
        }
    }
    ListChannel(channel);
}

void CViewChannel::SelectChannel(int channel, int write)
{
    CommitCellEdit();
    OpenCellEditor(-1, 0);
    // The box is set back to the channel still shown, since the switch may not happen below.
    selectChannelInBox(CurrentChannel());
    if (m_core.listModified())
        StoreEdits();
    // When the traffic starts a write before the switch it returns true and finishes the switch
    // itself; otherwise the new channel is read at once.
    if (write == 1 && m_traffic.WriteBeforeSwitch(channel))
        return;
    ShowChannel(channel, 1);
    RecountRemaining();
}

// ---- Channel commands ---------------------------------------------------------------------------

void CViewChannel::startChannelCommand(int kind)
{
    QString question;
    QString title;
    if (kind == kKindInsert) {
        bool lines255 = false;
        {
            // The store's shared lock is held only while channel 255 is checked; the question
            // warns of its loss only when it holds lines.
            model::SharedLock lock(m_store.GetDataMutex());
            if (const model::CChannelProgram* program = m_store.GetChannelProgram(kChannelCount - 1))
                lines255 = !program->m_lines.empty();
        }
        question = channel_messages::InsertQuestion(lines255);
        title = channel_messages::InsertTitle();
    } else if (kind == kKindDelete) {
        question = channel_messages::DeleteQuestion();
        title = channel_messages::DeleteTitle();
    } else {
        question = channel_messages::DeleteAllQuestion();
        title = channel_messages::DeleteAllTitle();
    }
    // MB_DEFBUTTON2 makes No the default button, and any answer but Yes leaves everything as it
    // was.
    if (channel_messages::Box(question, title, plat::MB_ICONQUESTION | plat::MB_YESNO | plat::MB_DEFBUTTON2) !=
        plat::IDYES)
        return;
    OpenCellEditor(-1, 0);
    documentModified();
    // Only an insert keeps the pending list edits by storing them; delete and clear all drop them
    // by clearing the modified flag.
    if (kind == kKindInsert && m_core.listModified())
        StoreEdits();
    else
        m_core.setListModified(false);
    m_traffic.StartChannelCommand(kind);
}

// ---- View switches and messages -----------------------------------------------------------------

bool CViewChannel::OnViewSwitch(bool entered, int)
{
    if (entered) {
        m_viewCurrent = true;
        RecountRemaining();
        SelectChannel(CurrentChannel(), 0);
        if (m_core.budget().mustDeleteLines())
            channel_messages::Box(channel_messages::OverLimitText(), channel_messages::InformationTitle(),
                                  plat::MB_ICONSTOP);
        m_traffic.ReadOnEntering();
        return true;
    }
    // The screen counts as not current while its edit is committed and written back. If the
    // write-back returns false, the screen becomes current again, its reads restart, and the
    // switch is refused.
    m_viewCurrent = false;
    CommitCellEdit();
    OpenCellEditor(-1, 0);
    if (m_traffic.WriteBackOnLeaving())
        return true;
    m_viewCurrent = true;
    m_traffic.ReadOnEntering();
    return false;
}

plat::LRESULT CViewChannel::OnTimer(plat::WPARAM id)
{
    // Timer 1000 fires once: it is killed before the step panel shows, and every other id goes to
    // the traffic.
    if (id == kStepPanelTimer) {
        plat::qt::KillTimer(this, kStepPanelTimer);
        showStepPanel();
    } else {
        m_traffic.OnTimer(id);
    }
    return 0;
}

plat::LRESULT CViewChannel::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    switch (message) {
    case WM_COMM_COMMAND: m_traffic.OnCommCommand(wParam, static_cast<CommandId>(lParam)); return 0;
    case WM_COMM_STATE_CHANGED: return m_traffic.OnCommStateChanged(wParam, lParam);
    case WM_LOCK_STATE_CHANGED: return m_traffic.OnLockStateChanged(wParam);
    case plat::WM_TIMER: return OnTimer(wParam);
    default: return CViewBase::WindowProc(message, wParam, lParam);
    }
}

} // namespace talverin
