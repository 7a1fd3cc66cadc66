// The capture's command builders, the timers and the enabling of the screen's controls.
#include "screens/oscillo/OscilloCapture.h"

#include "connection/DriverQueue.h"
#include "screens/oscillo/CaptureDataParser.h"
#include "screens/oscillo/CaptureScreen.h"
#include "screens/oscillo/CaptureTimers.h"

#include <model/DataFile.h>
#include <model/NumberText.h>

#include <algorithm>

namespace talverin {

namespace {

// Tags index m_lastSet, which has CaptureTag::Count entries; Slot, MarkPending and queue ignore
// any tag outside that range.
bool validTag(int tag)
{
    return tag >= 0 && tag < CaptureTag::Count;
}

constexpr unsigned kFetchProgressPeriod = 200; // ms

} // namespace

OscilloCapture::OscilloCapture(CaptureControls& controls, CaptureScreen& screen, DriverQueue& port,
                               CaptureTimers& timers, model::CDataFile& store, plat::HWND window)
    : m_controls(controls), m_screen(screen), m_port(port), m_timers(timers), m_store(store), m_window(window)
{
}

std::uint32_t OscilloCapture::Slot(int tag) const
{
    // An out-of-range tag reads as 0, the same value as "answered without error".
    return validTag(tag) ? m_lastSet[static_cast<std::size_t>(tag)] : 0;
}

void OscilloCapture::MarkPending(int tag)
{
    if (validTag(tag))
        m_lastSet[static_cast<std::size_t>(tag)] = kSlotPending;
}

int OscilloCapture::TriggerChannel() const
{
    // The first checked button wins, checking channel 1 first.
    for (int channel = 1; channel <= 4; ++channel)
        if (m_controls.isChecked(OscilloId::Trigger1 + channel - 1))
            return channel;
    return 0;
}

double OscilloCapture::editValue(int id) const
{
    return model::ParseLeadingDouble(m_controls.controlText(id));
}

bool OscilloCapture::queue(const CaptureCommand& command, int tag, bool sourceSet)
{
    // Set first and cleared again on both failure returns, so m_inFlight stays 1 only for a
    // command that the queue accepted.
    m_inFlight = 1;
    // Marked before the connection check, so a change made while disconnected keeps its pending
    // mark for the next connection.
    if (validTag(tag))
        m_lastSet[static_cast<std::size_t>(tag)] = kSlotPending;
    // Not connected: the change stays marked and goes out with the next connection.
    if (m_captureState == CapturePhase::NotConnected) {
        m_inFlight = 0;
        return false;
    }
    // An id of 0 means the queue refused the command; the reason is left in m_lastQueueError.
    const std::int32_t id = m_port.queueCommand(m_window, command.text, tag, command.title, &m_lastQueueError);
    if (id == 0) {
        m_inFlight = 0;
        return false;
    }
    m_inFlightCommand = id;
    // A source set stays "prepared" until the driver answered it.
    if (!sourceSet && validTag(tag))
        m_lastSet[static_cast<std::size_t>(tag)] = kSlotQueued;
    return true;
}

bool OscilloCapture::SendTriggerStop(int tag, bool pause)
{
    return queue(TriggerStopCommand(pause), tag);
}

bool OscilloCapture::SendTriggerStart(int tag)
{
    // Stored so that AutoFlag() reports the mode the driver was last armed with.
    m_autoFlag = m_controls.isChecked(OscilloId::Auto) ? 1 : 0;
    return queue(TriggerStartCommand(m_autoFlag != 0), tag);
}

bool OscilloCapture::SendChannelSource(int channel, int tag)
{
    if (ChannelLetter(channel) == '\0')
        return false;
    // The combo box's text is the source sent; entry 0's empty text becomes "-1" in the command.
    const std::string source = m_controls.controlText(OscilloId::Source1 + channel - 1);
    // A channel without source cannot be the trigger.
    if (source.empty())
        m_controls.enableControl(OscilloId::Trigger1 + channel - 1, false);
    // Passing true for sourceSet keeps the slot at kSlotPending until the driver's reply arrives,
    // not at kSlotQueued.
    return queue(ChannelSourceSetCommand(channel, source), tag, true);
}

bool OscilloCapture::QueryChannelSource(int channel, int tag)
{
    if (ChannelLetter(channel) == '\0')
        return false;
    return queue(ChannelSourceQueryCommand(channel), tag);
}

bool OscilloCapture::SendTriggerChannel(int tag)
{
    const int channel = TriggerChannel();
    // With no trigger channel checked, nothing is queued and the tag's slot is left as it was.
    if (channel == 0) {
        m_inFlight = 0;
        return false;
    }
    return queue(TriggerChannelSetCommand(channel), tag);
}

bool OscilloCapture::QueryTriggerChannel(int tag)
{
    return queue(TriggerChannelQueryCommand(), tag);
}

std::optional<CaptureCommand> OscilloCapture::levelCommand(int channel) const
{
    return TriggerLevelSetCommand(channel, m_controls.controlText(OscilloId::Level));
}

bool OscilloCapture::SendTriggerLevel(int tag)
{
    const int channel = TriggerChannel();
    const std::optional<CaptureCommand> command = levelCommand(channel);
    if (!command) {
        m_inFlight = 0;
        return false;
    }
    // A command exists only for channels 1-4, so the default tag is valid: channel 2 gives 44 - 1
    // + 2 = 45.
    return queue(*command, tag != 0 ? tag : CaptureTag::Level1 - 1 + channel);
}

bool OscilloCapture::QueryTriggerLevel()
{
    const int channel = TriggerChannel();
    if (channel == 0)
        return false;
    // Channel 3 gives 58 - 1 + 3 = 60.
    return queue(TriggerLevelQueryCommand(channel), CaptureTag::LevelQuery1 - 1 + channel);
}

bool OscilloCapture::SendRecordTime(int tag)
{
    return queue(RecordTimeSetCommand(editValue(OscilloId::Time)), tag);
}

bool OscilloCapture::QueryRecordTime(int tag)
{
    return queue(RecordTimeQueryCommand(), tag);
}

bool OscilloCapture::SendRecordResolution(int tag)
{
    const CaptureCommand command = RecordResolutionSetCommand(editValue(OscilloId::Resolution));
    const bool queued = queue(command, tag);
    // The text is kept only once the command is queued, for LastResolutionCommand().
    if (queued)
        m_lastResolutionCommand = command.text;
    return queued;
}

bool OscilloCapture::QueryRecordResolution(int tag)
{
    return queue(RecordResolutionQueryCommand(), tag);
}

bool OscilloCapture::SendTriggerEdge(int tag, std::optional<bool> down)
{
    // An explicit edge from the pressed button wins; otherwise the DOWN button's check decides.
    return queue(TriggerEdgeSetCommand(down.value_or(m_controls.isChecked(OscilloId::EdgeDown))), tag);
}

bool OscilloCapture::QueryTriggerEdge(int tag)
{
    return queue(TriggerEdgeQueryCommand(), tag);
}

bool OscilloCapture::SendTriggerPosition(int tag)
{
    return queue(TriggerPositionSetCommand(editValue(OscilloId::TriggerPosition)), tag);
}

bool OscilloCapture::QueryTriggerPosition(int tag)
{
    return queue(TriggerPositionQueryCommand(), tag);
}

bool OscilloCapture::QueryStatus(int tag)
{
    return queue(StatusQueryCommand(), tag);
}

bool OscilloCapture::FetchData(int tag)
{
    if (!queue(DataFetchCommand(), tag))
        return false;
    // A long record takes a minute at a slow line speed: the status pane counts it in.
    m_fetchCommand = m_inFlightCommand;
    m_fetchPercent = 0;
    publishActivity();
    // The first progress check runs 200 ms later; onFetchProgress re-arms the timer itself.
    m_timers.set(CaptureTimer::FetchProgress, kFetchProgressPeriod);
    return true;
}

void OscilloCapture::onFetchProgress()
{
    // Returning here, without setting the timer again, ends the progress cycle.
    if (m_fetchCommand == 0 || m_captureState != CapturePhase::Capturing)
        return;
    // This is the size asked of the reply so far: 200 samples give (200 + 10) x 32 = 6720, and 20
    // samples give 960, which is raised to 1024.
    const unsigned size = static_cast<unsigned>(std::max(1024, (m_sampleCount + 10) * 32));
    if (const std::optional<std::string> sofar = m_port.replyText(m_fetchCommand, size)) {
        const int percent = DataReplyPercent(*sofar, m_sampleCount);
        if (percent != m_fetchPercent) {
            m_fetchPercent = percent;
            publishActivity();
        }
    }
    // Re-armed even when no reply text is available yet, so the count continues until the fetch or
    // the capture ends.
    m_timers.set(CaptureTimer::FetchProgress, kFetchProgressPeriod);
}

void OscilloCapture::publishActivity()
{
    // Outside a capture the activity is None; during one it is ReadingData while a fetch is under
    // way, and WaitingForTrigger otherwise.
    const CaptureActivity activity = m_captureState != CapturePhase::Capturing ? CaptureActivity::None
                                     : m_fetchCommand != 0                     ? CaptureActivity::ReadingData
                                                                               : CaptureActivity::WaitingForTrigger;
    // The percent is zeroed for the other activities, so repeated waiting states compare equal and
    // are not reported again.
    const int percent = activity == CaptureActivity::ReadingData ? m_fetchPercent : 0;
    // Told only what changed: the controls are brought up to date far more often.
    if (m_shownActivity && m_shownActivity->first == activity && m_shownActivity->second == percent)
        return;
    m_shownActivity = {activity, percent};
    m_screen.ShowCaptureActivity(activity, percent);
}

void OscilloCapture::takeCaptureSettings()
{
    const double time = editValue(OscilloId::Time);
    // The poll period is the whole record time in ms: 2.5 ms per division x 20 gives 50; a
    // negative result is clamped to 0.
    m_pollPeriod = std::max(TruncateSetting(time * 20), 0);
    m_sampleCount = talverin::SampleCount(editValue(OscilloId::Resolution));
    model::OscilloHorzInfo& info = m_store.m_oscillo.m_captureInfo;
    info.m_position = editValue(OscilloId::HorizontalPosition);
    // The data store's length is time x 200: 2.5 gives 500.
    info.m_length = TruncateSetting(time * 200);
    info.m_count = m_sampleCount;
}

void OscilloCapture::OnTimer(unsigned id)
{
    // The timer is killed before dispatch so that each expiry acts only once; only the handlers
    // that want another round set it again.
    m_timers.kill(id);
    if (id >= CaptureTimer::Source1 && id < CaptureTimer::Source1 + 4) {
        // Timers 1002-1005 map to channels 1-4: 1004 gives channel 3, which is sent with tag 42.
        // These timers fire in any capture state.
        const int channel = static_cast<int>(id - CaptureTimer::Source1) + 1;
        SendChannelSource(channel, CaptureTag::Source1 - 1 + channel);
        return;
    }
    if (id == CaptureTimer::FetchProgress) {
        onFetchProgress();
        return;
    }
    // Poll, fetch and re-arm belong to a running capture only: one that fired after a Stop or an
    // end would arm the driver again behind the stop.
    if (m_captureState != CapturePhase::Capturing)
        return;
    bool queued = true;
    if (id == CaptureTimer::Poll)
        queued = QueryStatus(CaptureTag::Poll);
    else if (id == CaptureTimer::Fetch)
        queued = FetchData(CaptureTag::Fetch);
    else if (id == CaptureTimer::Restart)
        queued = SendTriggerStart(CaptureTag::Arm);
    // Any poll, fetch or re-arm that cannot be queued ends the running capture. An unknown timer
    // id leaves queued true and does nothing.
    if (!queued)
        EndCapture();
}

void OscilloCapture::UpdateCaptureControls()
{
    using namespace OscilloId;
    const CapturePhase state = m_captureState;
    bool anySource = false;
    for (int i = 0; i < 4; ++i)
        anySource = anySource || m_controls.comboSelection(Source1 + i) > 0;
    const bool edge = m_controls.isChecked(EdgeDown) || m_controls.isChecked(EdgeUp);
    const bool mode = m_controls.isChecked(Cont) || m_controls.isChecked(Sing) || m_controls.isChecked(Auto);
    // Run needs all of these: a finished synchronisation, a connected port, at least one channel
    // source, an edge and a mode chosen.
    const bool ready =
        m_synchronised == 1 && m_port.isConnected() && state != CapturePhase::NotConnected && anySource && edge && mode;
    m_controls.enableControl(Run, ready && state == CapturePhase::Idle);
    m_controls.enableControl(Stop, state == CapturePhase::Capturing);

    // Settings can be changed only outside a capture, and also while not connected, where changes
    // stay marked for the next connection.
    const bool editable =
        state == CapturePhase::Initial || state == CapturePhase::Idle || state == CapturePhase::NotConnected;
    for (const int id :
         {TimeSlider, Time, ResolutionSlider, Resolution, EdgeDown, EdgeUp, Cont, Sing, Auto, TriggerPosition})
        m_controls.enableControl(id, editable);
    m_controls.enableSlider(TimeSlider, editable);
    m_controls.enableSlider(ResolutionSlider, editable);
    m_controls.showSliderCursor(PositionSlider, 13, editable ? -9 : -2);
    // The level cursor also needs a checked trigger channel, since a level belongs to that
    // channel.
    m_controls.showSliderCursor(LevelSlider, 14, editable && TriggerChannel() != 0 ? -9 : -2);
    m_screen.RefreshChannels();
    m_controls.FocusScopeIfLost();
    // Called on every control refresh; publishActivity passes on only a change.
    publishActivity();
}

} // namespace talverin
