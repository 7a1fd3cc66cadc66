/*
 * Builds the text of each driver command that the oscilloscope capture queues, paired with the
 * title the queue reports errors under, from channel numbers and values read off the screen.
 * Channel-addressed commands put the channel's letter 'A'-'D' after their prefix, and every text
 * ends with a carriage return. The numeric helpers truncate edit values and derive the sample
 * count that both the resolution command and the capture settings use. Nothing is kept between
 * calls.
 */
#include "screens/oscillo/CaptureCommands.h"

#include <model/NumberText.h>

#include <platform/text.h>

#include <cmath>

namespace talverin {

namespace {

// Prefix followed by ChannelLetter's result; for a channel outside 1-4 that result is '\0', and
// std::string appends it as a NUL character.
std::string withLetter(const char* prefix, int channel)
{
    std::string text(prefix);
    text += ChannelLetter(channel);
    return text;
}

} // namespace

char ChannelLetter(int channel)
{
    // Channel 3 gives 'A' + 2 = 'C'; 0, 5 or a negative channel give '\0'.
    return channel >= 1 && channel <= 4 ? static_cast<char>('A' + channel - 1) : '\0';
}

int ChannelFromLetter(char letter)
{
    // Inverse of ChannelLetter: 'C' gives 3; lowercase letters and anything outside 'A'-'D' give
    // 0.
    return letter >= 'A' && letter <= 'D' ? letter - 'A' + 1 : 0;
}

CaptureCommand TriggerStopCommand(bool pause)
{
    return {"WTA\r", pause ? "Send trigger pause command" : "Send trigger stop command"};
}

CaptureCommand TriggerStartCommand(bool autoMode)
{
    return {autoMode ? "WTR1\r" : "WTR0\r", "Send trigger start comand"};
}

CaptureCommand ChannelSourceSetCommand(int channel, std::string_view source)
{
    std::string text = withLetter("WV", channel);
    // Channel 2 with no source gives "WVB-1\r".
    text += source.empty() ? std::string_view("-1") : source;
    return {text + "\r", "Send channel source setting command"};
}

CaptureCommand ChannelSourceQueryCommand(int channel)
{
    return {withLetter("?WV", channel) + "\r", "Send channel source monitoring command"};
}

CaptureCommand TriggerChannelSetCommand(int channel)
{
    return {withLetter("WTC", channel) + "\r", "Send trigger setting command"};
}

CaptureCommand TriggerChannelQueryCommand()
{
    return {"?WTC\r", "Send trigger monitoring command"};
}

std::optional<CaptureCommand> TriggerLevelSetCommand(int channel, std::string_view level)
{
    // Trimmed before the emptiness check, so an edit holding only blanks yields no command rather
    // than "WL<letter>\r".
    const std::string_view trimmed = plat::TrimView(level);
    if (trimmed.empty() || ChannelLetter(channel) == '\0')
        return std::nullopt;
    return CaptureCommand{withLetter("WL", channel) + std::string(trimmed) + "\r",
                          "Send trigger level setting command"};
}

CaptureCommand TriggerLevelQueryCommand(int channel)
{
    return {withLetter("?WL", channel) + "\r", "Send trigger level monitoring command"};
}

CaptureCommand RecordTimeSetCommand(double timePerDivision)
{
    // The record time is 20 divisions at one decimal: 2.5 ms per division gives "WHL50.0\r".
    return {"WHL" + model::FormatFixed(timePerDivision * 20, 1) + "\r", "Send record time setting command"};
}

CaptureCommand RecordTimeQueryCommand()
{
    return {"?WHL\r", "Send record time monitoring command"};
}

CaptureCommand RecordResolutionSetCommand(double resolution)
{
    // Resolution 10.7 truncates to 10, giving 10 x 20 = 200 samples, plus one, so "WHR201\r". A
    // resolution that SampleCount rejects gives 0 samples and "WHR1\r".
    return {"WHR" + model::FormatInt(static_cast<long long>(SampleCount(resolution)) + 1) + "\r",
            "Send record resolution setting command"};
}

CaptureCommand RecordResolutionQueryCommand()
{
    return {"?WHR\r", "Send record resolution monitoring command"};
}

CaptureCommand TriggerEdgeSetCommand(bool down)
{
    return {down ? "WTV1\r" : "WTV0\r", "Send trigger edge setting command"};
}

CaptureCommand TriggerEdgeQueryCommand()
{
    return {"?WTV\r", "Send trigger edge monitoring command"};
}

CaptureCommand TriggerPositionSetCommand(double percent)
{
    return {"WTH" + model::FormatFixed(percent, 1) + "\r", "Send trigger position setting command"};
}

CaptureCommand TriggerPositionQueryCommand()
{
    return {"?WTH\r", "Send trigger position monitoring command"};
}

CaptureCommand StatusQueryCommand()
{
    return {"?WTS\r", "Send capture status verify command"};
}

CaptureCommand DataFetchCommand()
{
    return {"WCD\r", "Send capture results monitor command"};
}

char CaptureStatus(std::string_view reply)
{
    // "WTS3" gives '3'; "WTS" or an empty reply gives '\0'.
    return reply.size() >= 4 ? reply[3] : '\0';
}

int TruncateSetting(double value)
{
    // A value typed with one decimal is at most a few units in the last place off its decimal
    // meaning; that much is given back before truncating.
    const double nudge = std::fabs(value) * 1e-12;
    // The nudge grows with the magnitude and carries the value's sign, so a negative value is
    // pushed further below zero before truncating toward zero.
    return model::TruncateToInt(value < 0 ? value - nudge : value + nudge);
}

int SampleCount(double resolution)
{
    const int res = model::TruncateToInt(resolution);
    // The upper bound keeps res x 20 within int, since 2^24 x 20 is about 335 million. Zero,
    // negative or larger values give 0 samples.
    return res > 0 && res < (1 << 24) ? res * 20 : 0;
}

} // namespace talverin
