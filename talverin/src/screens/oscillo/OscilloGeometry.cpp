/*
 * Converts between scope pixels, slider values and milliseconds for zoom, scroll, the time cursors
 * and the trigger cursors, with no state of its own. Results feed one another: VisibleTriggerRange
 * goes into TriggerCursorOnScreen, and VisibleTimeMs goes into TimeCursorRange and
 * RescaleTimeCursors.
 */
#include "screens/oscillo/OscilloGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talverin {

std::int64_t ClampToInt64(double value)
{
    // Casting NaN to an integer is undefined, so NaN gives 0 here.
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double; anything at or past it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    // Inside the range the cast truncates toward zero, so -2.7 gives -2.
    return static_cast<std::int64_t>(value);
}

std::optional<double> ScrollPositionMs(double timePerDivision, std::int64_t v, int zoom, int scopeWidth)
{
    if (zoom <= 0 || scopeWidth <= 0)
        return std::nullopt;
    // With TIME 0.1, v 300, zoom 2 and width 600, this gives 0.1 x 300 x 20 / 2 / 600 = 0.5 ms.
    return timePerDivision * static_cast<double>(v) * 20.0 / zoom / scopeWidth;
}

SliderSetting RerangePositionSlider(int zoom, int scopeWidth, std::int64_t oldMax, std::int64_t oldValue)
{
    if (zoom <= 1)
        return {100, 0};
    SliderSetting s;
    s.max = std::max<std::int64_t>(0, static_cast<std::int64_t>(scopeWidth) * (zoom - 1));
    // The value keeps its fraction of the range. With width 600, going from zoom 2 (max 600, value
    // 300) to zoom 4 (max 1800) gives a value of 900.
    if (oldMax > 0)
        s.value =
            ClampToInt64(static_cast<double>(oldValue) * static_cast<double>(s.max) / static_cast<double>(oldMax));
    else
        s.value = oldValue;
    // The clamp catches a negative old value, and also a kept value past the new maximum when the
    // old maximum was 0.
    s.value = std::clamp<std::int64_t>(s.value, 0, s.max);
    return s;
}

std::int64_t TriggerCursorMax(int zoom)
{
    return zoom > 0 ? kTriggerRange / zoom : kTriggerRange;
}

std::optional<CursorRange> VisibleTriggerRange(std::int64_t v, std::int64_t bitmapWidth, int zoom)
{
    if (bitmapWidth <= 0 || zoom <= 0)
        return std::nullopt;
    CursorRange r;
    // With v 600 and a bitmap 2400 wide at zoom 4, this gives min 250,000, span 250,000 and max
    // 500,000.
    r.min =
        ClampToInt64(static_cast<double>(v) * static_cast<double>(kTriggerRange) / static_cast<double>(bitmapWidth));
    r.min = std::max<std::int64_t>(r.min, 0);
    const std::int64_t span = kTriggerRange / zoom;
    r.max = r.min + span;
    // Near the record's end the window shifts left, so it keeps its full span.
    if (r.max > kTriggerRange) {
        r.max = kTriggerRange;
        r.min = kTriggerRange - span;
    }
    return r;
}

std::optional<double> TriggerPercentFromCursor(std::int64_t pixel, std::int64_t scroll, std::int64_t cursorSize,
                                               int scopeWidth, int zoom, bool aboveMinimum)
{
    const double span = static_cast<double>(scopeWidth) * zoom;
    if (span <= 0)
        return std::nullopt;
    // With pixel 310, scroll 600, cursor size 10, width 600 and zoom 2, this gives 900 x 100 /
    // 1200 = 75 %.
    double percent = static_cast<double>(pixel + scroll - cursorSize) * 100.0 / span;
    if (aboveMinimum)
        percent += 0.05;
    return std::min(percent, 100.0);
}

TriggerCursorView TriggerCursorOnScreen(double percent, std::optional<CursorRange> visible, int zoom)
{
    TriggerCursorView v;
    v.range = visible.value_or(CursorRange{0, TriggerCursorMax(zoom)});
    // 100 % maps to kTriggerRange, which is 1,000,000.
    const std::int64_t value = ClampToInt64(percent * 10000.0);
    // Taking the larger of min and max keeps clamp's lo <= hi precondition.
    v.value = std::clamp(value, v.range.min, std::max(v.range.min, v.range.max));
    // When the clamp moved the value, the position is off screen. For example, 75 % (750,000)
    // against a visible 0 ... 500,000 shows 500,000 and reports false.
    v.onScreen = v.value == value;
    return v;
}

double VisibleTimeMs(double timePerDivision, int zoom)
{
    // A zoom of 0 or less counts as 1.
    return zoom > 0 ? timePerDivision * 20.0 / zoom : timePerDivision * 20.0;
}

CursorRange TimeCursorRange(bool absolute, double positionMs, double visibleMs)
{
    // With an absolute POS of 2.0 ms and 1.0 ms visible, the range is 20 ... 30.
    if (absolute)
        return {TimeCursorValue(positionMs), TimeCursorValue(positionMs + visibleMs)};
    return {0, TimeCursorValue(visibleMs)};
}

std::optional<CursorRange> ScrolledTimeCursorRange(double visibleMs, std::int64_t v, int scopeWidth)
{
    if (scopeWidth <= 0)
        return std::nullopt;
    // With 1.0 ms visible, v 300 and width 600, the offset is 0.5 ms and the range is 5 ... 15.
    const double offset = visibleMs * static_cast<double>(v) / scopeWidth;
    return CursorRange{TimeCursorValue(offset), TimeCursorValue(visibleMs + offset)};
}

std::int64_t TimeCursorValue(double ms)
{
    // One decimal typed is a few units in the last place off: forgiven before truncating.
    const double tenths = ms * 10.0;
    // The nudge moves away from zero, so 12.999999999999998 tenths truncates to 13, not 12.
    // Negative values are treated the same way.
    return ClampToInt64(tenths + std::fabs(tenths) * 1e-12 * (tenths < 0 ? -1 : 1));
}

TimeCursorPair ShiftTimeCursors(TimeCursorPair times, double positionMs, bool toAbsolute)
{
    const double shift = toAbsolute ? positionMs : -positionMs;
    return {times.a + shift, times.b + shift};
}

TimeCursorPair RescaleTimeCursors(TimeCursorPair kept, TimeCursorPair edits, bool guideShown, double oldVisibleMs,
                                  double newVisibleMs)
{
    if (guideShown || oldVisibleMs <= 0.0)
        return kept;
    // An edit more than 0.1 ms from its kept time was typed anew, so it is used instead of the
    // kept time.
    const double a = std::fabs(edits.a - kept.a) > 0.1 ? edits.a : kept.a;
    const double b = std::fabs(edits.b - kept.b) > 0.1 ? edits.b : kept.b;
    // The times scale with the visible time. For example, A at 2.0 ms goes to 1.0 ms when the
    // visible time halves, so A stays at the same pixel.
    const double ratio = newVisibleMs / oldVisibleMs;
    return {a * ratio, b * ratio};
}

double RescalePosition(double positionMs, double oldTime, double newTime)
{
    // An old time of 0 would divide by zero, so the position is kept unchanged.
    if (oldTime == 0.0)
        return positionMs;
    // With 1.23 ms going from 0.1 to 0.2, this gives 2.46 + 0.05 = 2.51, truncated to 25 tenths,
    // which is about 2.5 ms.
    return static_cast<double>(ClampToInt64((positionMs * newTime / oldTime + 0.05) * 10.0)) * 0.1;
}

LevelCursorSetting PlaceLevelCursor(const LevelCursorInput& in)
{
    const double scale = in.scale == 0.0 ? 1.0 : in.scale;
    const double factor = in.factor > 0 ? static_cast<double>(in.factor) : 1.0;
    // A level cursor for a yes/no value gets no margin e.
    const double e = in.boolean ? 0.0 : (in.decimals > 0 ? 5.0 / factor : 1.75);
    LevelCursorSetting s;
    // With F 1, P 0, S 1 and no decimals, top is trunc(10 + 1.75) = 11 and bottom is -11.
    s.top = ClampToInt64(factor * (1.0 - in.zeroPercent / 100.0) * scale * 10.0 + e);
    s.bottom = ClampToInt64(-(factor * (1.0 + in.zeroPercent / 100.0) * scale * 10.0 + e));
    s.value = ClampToInt64(factor * in.level);
    // A higher level gives a smaller pixel. With zero pixel 200, L 1, usable 400 and S 1, the
    // pixel is 200 - 400 / 20 = 180.
    s.pixel = in.zeroPixel - ClampToInt64(in.level * static_cast<double>(in.usableHeight) / (scale * 20.0));
    return s;
}

} // namespace talverin
