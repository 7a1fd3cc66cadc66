/*
 * Derives a channel's scale settings, smallest value step and default scale text from a driver
 * parameter record's range text and decimals. It also clamps and reformats a typed scale value,
 * and finds a reported or dropped source name in a source list. ChannelScaleFor and GetChannelStep
 * each parse the record's range on their own, and DefaultScaleFromStep builds its text on
 * GetChannelStep. No function keeps state between calls, and every source lookup starts at entry
 * 1, so entry 0 is never returned by a lookup.
 */
#include "screens/oscillo/OscilloChannelRules.h"

#include "screens/oscillo/OscilloGeometry.h"
#include "screens/oscillo/OscilloText.h"

#include <model/NumberChecks.h>
#include <model/NumberText.h>
#include <model/RangeList.h>
#include <model/ZRParamData.h>

#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace talverin {

namespace {

// GetChannelStep looks only at the first seven parsed alternatives and ignores any after them.
constexpr std::size_t kMaxAlternatives = 7;

// Decimals kept to what a definition can sensibly carry; 10^d must stay far from overflow.
int decimalsOf(const model::CZRParamData& record)
{
    // A negative decimals value becomes 0, so PowerOfTen and pow always get an exponent from 0 to
    // 9.
    return std::clamp(record.GetDecimals(), 0, 9);
}

} // namespace

ChannelScale ChannelScaleFor(const model::CZRParamData& record)
{
    ChannelScale scale;
    const int decimals = decimalsOf(record);
    scale.boolean = record.IsBoolean() != 0;
    // This stays the unbounded magnitude for "*" and also for a range text that parses to no
    // entries.
    std::int64_t magnitude = kUnboundedScale;
    model::CRangeList range;
    range.Parse(record.m_range);
    if (record.m_range != "*" && !range.IsEmpty()) {
        const double larger = std::max(std::fabs(range.Minimum()), std::fabs(range.Maximum()));
        // Example: a range of -5 to 12 with 2 decimals gives a larger magnitude of 12 and a
        // magnitude of 12 x 100 = 1200.
        magnitude = ClampToInt64(larger * static_cast<double>(model::PowerOfTen(decimals)));
    }
    // This is integer division, so 1200 gives 300 and any magnitude under 4 gives 0.
    const std::int64_t quarter = magnitude / 4;
    // For a yes/no parameter the default text is the quarter itself with two decimals, not divided
    // by the factor. A magnitude of 1 (range 0 to 1, no decimals) gives a slider range of -100 to
    // 100 and, since its quarter is 0, the text "1.00".
    if (scale.boolean) {
        scale.factor = 100;
        scale.decimals = 2;
        scale.min = -magnitude * 100;
        scale.max = magnitude * 100;
        scale.defaultText = quarter == 0 ? "1.00" : model::FormatFixed(static_cast<double>(quarter), 2);
    } else if (decimals > 0) {
        scale.factor = model::PowerOfTen(decimals);
        scale.decimals = decimals;
        scale.min = -magnitude;
        scale.max = magnitude;
        // With 2 decimals and a magnitude of 1200, the quarter 300 over the factor 100 gives
        // "3.00".
        scale.defaultText =
            model::FormatFixed(static_cast<double>(quarter) / static_cast<double>(scale.factor), decimals);
    } else {
        scale.min = -magnitude;
        scale.max = magnitude;
        // The factor stays 1 and decimals 0, and the default never falls below "1", even when the
        // quarter is 0.
        scale.defaultText = model::FormatInt(std::max<std::int64_t>(quarter, 1));
    }
    return scale;
}

std::optional<double> GetChannelStep(const model::CZRParamData& record)
{
    if (record.m_range == "*")
        return std::nullopt;
    model::CRangeList range;
    range.Parse(record.m_range);
    std::vector<model::CRangeList::Entry> alternatives = range.Entries();
    if (alternatives.size() > kMaxAlternatives)
        alternatives.resize(kMaxAlternatives);
    if (alternatives.empty())
        return std::nullopt;

    const int decimals = decimalsOf(record);
    // The largest bound over all alternatives decides the two quick answers below.
    double maximum = std::numeric_limits<double>::lowest();
    for (const auto& alternative : alternatives)
        maximum = std::max({maximum, alternative.low, alternative.high});
    const double unit = std::pow(10.0, -decimals);
    if (decimals == 0 && maximum >= 1)
        return 1.0;
    // With decimals, any bound at or above 0 gives 10^-decimals (3 decimals give 0.001). The loop
    // below is reached only when every bound is negative here, so it finds nothing and returns
    // none.
    if (decimals > 0 && maximum >= 0)
        return unit;

    // Only reached when decimals are 0 and every bound is below 1. Only bounds at or above 0
    // count, and an alternative with no such bound keeps bound at max and is skipped.
    double step = std::numeric_limits<double>::max();
    bool found = false;
    for (const auto& alternative : alternatives) {
        double bound = std::numeric_limits<double>::max();
        for (double b : {alternative.low, alternative.high})
            if (b >= 0 && b < bound)
                bound = b;
        // The check is against the step chosen so far, which may already include the added unit.
        // So a first bound of 0.5 with a nonzero interval gives 1.5, and a later bound of 0.8 with
        // interval 0 still replaces it with 0.8.
        if (bound >= step)
            continue;
        step = alternative.interval != 0 ? bound + unit : bound;
        found = true;
    }
    return found ? std::optional<double>(step) : std::nullopt;
}

std::string DefaultScaleFromStep(const model::CZRParamData& record)
{
    const std::optional<double> step = GetChannelStep(record);
    const int decimals = decimalsOf(record);
    if (decimals == 0) {
        // Without decimals the step is written by FormatTruncated, and "1" is used when there is
        // no step.
        std::string text = step ? model::FormatTruncated(*step) : std::string("1");
        if (record.IsBoolean())
            text += ".00";
        return text;
    }
    if (step)
        return record.FormatValue(*step);
    // decimals is at least 1 here, so 3 decimals give "0." + "00" + "1" = "0.001".
    return "0." + std::string(static_cast<std::size_t>(decimals - 1), '0') + "1";
}

ScaleValue FitScaleValue(double value, const ChannelScale& scale)
{
    // A factor of 0 or less is treated as 1, so the divisions below never divide by zero.
    const double factor = scale.factor > 0 ? static_cast<double>(scale.factor) : 1.0;
    const double low = static_cast<double>(scale.min) / factor;
    const double high = static_cast<double>(scale.max) / factor;
    ScaleValue fitted;
    // NaN becomes 0. The min and max are ordered before clamping, so a reversed range still
    // clamps. Example: factor 100 and min/max of -1200/1200 limit 15.678 to 12.
    fitted.value = std::isnan(value) ? 0.0 : std::clamp(value, std::min(low, high), std::max(low, high));
    std::string text = CutDecimals(model::FormatFixed(fitted.value, scale.decimals + 2), scale.decimals);
    if (scale.decimals == 0 && !text.empty() && text.back() == '.')
        text.pop_back();
    fitted.text = text;
    // The value is parsed back from the final text so that it equals exactly what the edit will
    // show.
    fitted.value = model::ParseLeadingDouble(fitted.text);
    return fitted;
}

SourceMatch MatchSourceReply(const std::vector<std::string>& items, std::string_view reply)
{
    std::string text;
    for (char c : reply)
        if (c != '\r')
            text += c;
    // Both an empty reply and a reply holding "-1" anywhere in it give the default None result.
    if (text.empty() || text.find("-1") != std::string::npos)
        return {};
    // This returns -1 when no entry from 1 on matches. The match is exact and case-sensitive.
    const auto indexOf = [&items](std::string_view name) -> int {
        for (std::size_t i = 1; i < items.size(); ++i)
            if (items[i] == name)
                return static_cast<int>(i);
        return -1;
    };
    if (const int i = indexOf(text); i > 0)
        return {SourceMatch::Select, i, {}};
    // Example: "CH12" cuts at 2 and looks up "CH". A cut at 0 is refused, so an empty prefix is
    // never searched.
    const std::size_t cut = text.find_first_of("0123456789-");
    if (cut != std::string::npos && cut > 0) {
        if (const int i = indexOf(std::string_view(text).substr(0, cut)); i > 0)
            return {SourceMatch::Select, i, {}};
    }
    // A text that matches nothing, either whole or by its prefix, is returned whole to be added.
    return {SourceMatch::Add, 0, text};
}

std::optional<int> MatchDroppedSource(const std::vector<std::string>& items, std::string_view dropped)
{
    const std::size_t first = dropped.find(',');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = dropped.find(',', first + 1);
    // For "a,Name,b" the name is "Name". With no second comma the field runs to the end, so
    // "a,Name" also gives "Name".
    const std::string_view name =
        dropped.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (name.empty())
        return std::nullopt;
    for (std::size_t i = 1; i < items.size(); ++i)
        if (plat::EqualsNoCase(items[i], name))
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace talverin
