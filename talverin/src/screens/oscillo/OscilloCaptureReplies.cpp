// The driver's replies applied: the capture data into the data store's rows, the settings
// replies onto the screen.
#include "screens/oscillo/OscilloCapture.h"

#include "connection/DriverQueue.h"
#include "screens/oscillo/CaptureDataParser.h"
#include "screens/oscillo/CaptureScreen.h"
#include "screens/oscillo/SettingReply.h"

#include <model/DataFile.h>
#include <model/NumberText.h>
#include <model/SharedData.h>

#include <zrcomm/zrcomm.h>

#include <algorithm>
#include <charconv>

namespace talverin {

namespace {

bool inRange(int tag, int first, int last)
{
    return tag >= first && tag <= last;
}

// "0" or "1" exactly; -1 for anything else.
int edgeValue(std::string_view text)
{
    // from_chars must consume the whole text, so "01" gives 1 but "1 " or an empty value gives -1,
    // and any other number also gives -1.
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && (value == 0 || value == 1) ? value : -1;
}

} // namespace

// Under the oscillo mutex the raw reply is kept and the rows are rebuilt from it. A reply without
// a header returns early, after the lock is released, and skips every scope call below.
void OscilloCapture::ParseCaptureData(const std::string& reply)
{
    model::OscilloDataBlock& block = m_store.m_oscillo;
    const int count = m_sampleCount;
    {
        model::SharedLock lock(m_store.GetOscilloMutex());
        m_store.m_lastCaptureReply = reply;
        block.ClearSamples();
        const CaptureRows parsed = ParseCaptureRows(reply, count, block.m_samples);
        if (!parsed.hasHeader)
            return;
        block.m_headerLine = parsed.header;
        if (m_autoFlag == 0) {
            // Outside auto mode the parsed rows are cut to the count KeptCaptureRows derives from
            // the rows parsed, the sample count and the store's draw mode.
            const int kept = KeptCaptureRows(static_cast<int>(block.m_samples.size()), count, m_store.m_drawMode);
            block.m_samples.resize(static_cast<std::size_t>(kept));
        }
    }
    // Auto mode and store draw modes 1 and 2 all put the scope in draw mode 1. Other modes leave
    // it as it is.
    if (m_autoFlag != 0 || m_store.m_drawMode == 1 || m_store.m_drawMode == 2)
        m_controls.scopeDrawMode(1);
    m_controls.scopeLockPaint(false);
    m_controls.scopeUpdateData(count, block.m_captureInfo.m_length, count);
}

std::uint32_t OscilloCapture::ApplySettingReply(std::int32_t commandId, int tag, const std::string* reply)
{
    using Kind = SettingReplyLine::Kind;
    // What each kind of line does to the screen; a non-zero result is the one to report.
    static const std::pair<Kind, SettingLineHandler> handlers[] = {
        {Kind::Source, &OscilloCapture::applySourceLine},
        {Kind::Level, &OscilloCapture::applyLevelLine},
        {Kind::Resolution, &OscilloCapture::applyResolutionLine},
        {Kind::Time, &OscilloCapture::applyTimeLine},
        {Kind::Trigger, &OscilloCapture::applyTriggerLine},
        {Kind::Position, &OscilloCapture::applyPositionLine},
        {Kind::Edge, &OscilloCapture::applyEdgeLine},
    };
    // A missing reply is reported by the caller as an unknown command.
    if (!reply)
        return COMM_REPLY_UNKNOWN_COMMAND;
    const std::vector<std::string_view> lines = SplitReplyLines(*reply);
    // An empty reply to a level set is the prompt alone, so the level comes from the command that
    // was sent.
    if (inRange(tag, CaptureTag::Level1, CaptureTag::Level1 + 3) && lines.empty()) {
        applyLevelSetPrompt(commandId, tag);
        return 0;
    }
    std::uint32_t result = 0;
    // Each line goes to the first handler of its kind, and lines of other kinds are skipped. When
    // several lines fail, the last non-zero result is the one returned.
    for (const std::string_view text : lines) {
        const SettingReplyLine line = ParseSettingReplyLine(text);
        for (const auto& [kind, handler] : handlers) {
            if (kind != line.kind)
                continue;
            if (const std::uint32_t failed = (this->*handler)(line, tag))
                result = failed;
            break;
        }
    }
    return result;
}

// A level set answered by the prompt alone: the level is the one the command carried.
void OscilloCapture::applyLevelSetPrompt(std::int32_t commandId, int tag)
{
    // The value is whatever follows the first three characters, cut at the first CR or LF. For
    // example "WL" plus one character plus "2.5\r" shows "2.5".
    const std::string command = m_port.commandLine(commandId, 32);
    if (command.size() < 3 || !command.starts_with("WL"))
        return;
    std::string value = command.substr(3);
    value.erase(std::find_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }), value.end());
    m_controls.setControlText(OscilloId::Level, value);
    // Level1 maps to channel 1, and the next three tags to channels 2 to 4.
    m_screen.ReapplyZeroPosition(tag - CaptureTag::Level1 + 1);
}

std::uint32_t OscilloCapture::applySourceLine(const SettingReplyLine& line, int)
{
    const int channel = line.channel;
    // A line that names no channel changes nothing.
    if (channel == 0)
        return 0;
    // A '?' in the value is the driver's way of saying it does not know the source.
    if (line.value.find('?') != std::string::npos) {
        m_screen.ShowChannelWithoutSource(channel);
        return COMM_REPLY_UNKNOWN_OPTION;
    }
    // When the screen asks for it, the source is sent again. Channel 2, for example, goes out
    // under Source1 + 1.
    if (m_screen.ApplyChannelSource(channel, line.value))
        SendChannelSource(channel, CaptureTag::Source1 - 1 + channel);
    return 0;
}

std::uint32_t OscilloCapture::applyLevelLine(const SettingReplyLine& line, int tag)
{
    // A channel level inside a source command's reply belongs to that channel's source.
    if (line.channel != 0 && inRange(tag, CaptureTag::Source1, CaptureTag::Source1 + 3)) {
        m_screen.ApplySourceLevelReply(line.channel, line.value);
    } else if (inRange(tag, CaptureTag::LevelQuery1, CaptureTag::LevelQuery1 + 3)) {
        const int trigger = TriggerChannel();
        // Only the query for the checked trigger channel updates the Level control. Trigger 3, for
        // example, matches LevelQuery1 + 2.
        if (trigger != 0 && tag == CaptureTag::LevelQuery1 - 1 + trigger) {
            m_controls.setControlText(OscilloId::Level, line.value);
            m_screen.RunRangeCheck(OscilloId::Level);
        }
    }
    return 0;
}

std::uint32_t OscilloCapture::applyResolutionLine(const SettingReplyLine& line, int tag)
{
    using namespace OscilloId;
    // A newer resolution set is still on its way: this answer is already out of date.
    if ((tag == CaptureTag::TimeSet || tag == CaptureTag::ResolutionQuery) && !m_lastResolutionCommand.empty() &&
        m_port.findCommand(m_lastResolutionCommand) != 0)
        return 0;
    // The driver's figure is scaled by 0.05, so "200" becomes 10 before TruncateSetting, and
    // cursor 1 of the slider follows it.
    const int res = TruncateSetting(model::ParseLeadingDouble(line.value) * 0.05);
    m_controls.setControlText(Resolution, model::FormatInt(res));
    m_controls.setSliderValue(ResolutionSlider, 1, res);
    m_controls.setModified(Resolution, false);
    return 0;
}

std::uint32_t OscilloCapture::applyTimeLine(const SettingReplyLine& line, int tag)
{
    using namespace OscilloId;
    // Time lines from anything but a time query, such as the echo of a set, are ignored.
    if (tag != CaptureTag::TimeQuery)
        return 0;
    // The scaled time has a floor of 0.1 and keeps one decimal: "30" shows "1.5" and "1" shows
    // "0.1". The slider is taken from the shown text, so the two always agree (15 and 1 here).
    const std::string shown = model::FormatFixed(std::max(model::ParseLeadingDouble(line.value) * 0.05, 0.1), 1);
    m_controls.setControlText(Time, shown);
    m_controls.setSliderValue(TimeSlider, 1, TruncateSetting(model::ParseLeadingDouble(shown) * 10));
    m_controls.setModified(Time, false);
    return 0;
}

std::uint32_t OscilloCapture::applyTriggerLine(const SettingReplyLine& line, int)
{
    using namespace OscilloId;
    const int channel = line.channel;
    // The trigger moves only to a channel whose source combo selection is above 0, and then
    // exactly that channel's button is checked. The level is queried again in every case, even for
    // channel 0.
    if (channel != 0 && m_controls.comboSelection(Source1 + channel - 1) > 0) {
        for (int c = 1; c <= 4; ++c)
            m_controls.setChecked(Trigger1 + c - 1, c == channel);
        m_controls.enableControl(Level, true);
        m_screen.ReapplyChannelScale(channel);
    }
    QueryTriggerLevel();
    return 0;
}

std::uint32_t OscilloCapture::applyPositionLine(const SettingReplyLine& line, int)
{
    using namespace OscilloId;
    m_controls.setControlText(TriggerPosition, model::FormatFixed(model::ParseLeadingDouble(line.value), 1));
    m_screen.RunRangeCheck(TriggerPosition);
    m_controls.setModified(TriggerPosition, false);
    return 0;
}

std::uint32_t OscilloCapture::applyEdgeLine(const SettingReplyLine& line, int)
{
    // A value of 1 means the falling edge and 0 the rising one. Anything else leaves both buttons
    // as they were.
    const int down = edgeValue(line.value);
    if (down >= 0) {
        m_controls.setChecked(OscilloId::EdgeDown, down == 1);
        m_controls.setChecked(OscilloId::EdgeUp, down == 0);
    }
    return 0;
}

} // namespace talverin
