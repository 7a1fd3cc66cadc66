/*
 * Changes a record's value by steps. StepToNextValue handles the step from one value to the next.
 * A single numeric range adds the fine step and wraps to the minimum when it leaves the range.
 * Slash-separated alternatives move to the item after the one holding the current value, and the
 * last item wraps to the first. PresetStep computes the value a preset button would give without
 * writing it to the record. It starts from the editor text plus the button's step, then clamps to
 * the range or moves between alternatives, stopping at the ends. Reset gives the default instead.
 * Captions labels the buttons with their signed step sizes.
 */
#include "zrparam/StepRules.h"

#include <model/NumberText.h>
#include <model/RangeList.h>
#include <model/StringSplitter.h>

#include <vector>

namespace ctl::zrparam {

namespace {

constexpr unsigned kItemFlags =
    model::StringSplitter::kRemoveSpaces | model::StringSplitter::kRemoveTabs | model::StringSplitter::kCollapseSpaces;

std::vector<std::string> rangeItems(const std::string& range)
{
    model::StringSplitter items;
    // "0-10/20-30" splits into "0-10" and "20-30" with blanks removed.
    const int count = items.Split(range, '/', kItemFlags);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(items.Token(i));
    return out;
}

model::CRangeList itemRange(const std::string& item)
{
    model::CRangeList range;
    range.Parse(item);
    return range;
}

std::string trimmed(const std::string& text)
{
    // Only spaces and tabs are trimmed; an all-blank item becomes empty.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Chooses alternative j: a number becomes the value, a text the host's to store.
StepResult choose(CZRParamData& record, const std::string& item, int j)
{
    StepResult out;
    out.stepped = 1;
    if (model::IsNumericText(item)) {
        // A numeric item's value becomes its minimum, so "20-30" gives 20, and any stored text is
        // cleared.
        record.m_currentValue = itemRange(item).Minimum();
        record.m_currentText.clear();
        record.SelectCurrentAlternative(1);
    } else {
        record.m_currentValue = model::kNoValue;
        out.textChosen = true;
        // A '*' item chooses free text: the text is empty, but the index still tells which
        // alternative was taken.
        out.text = item.starts_with('*') ? std::string() : item;
        out.index = j;
    }
    return out;
}

} // namespace

StepResult StepRules::StepToNextValue(CZRParamData& record)
{
    // Free-text records have no next value; the empty result reports nothing stepped.
    if (record.m_range.starts_with('*'))
        return {};
    const std::vector<std::string> items = rangeItems(record.m_range);
    const int n = static_cast<int>(items.size());
    // Fewer than two items means a single range, or none.
    if (n < 2) {
        // Only numeric records without default text change value; stepped is reported as 1 either
        // way.
        if (record.m_defaultText.empty() && !record.IsTextValued()) {
            double value = record.m_currentValue + record.m_stepFine;
            const model::CRangeList range = itemRange(record.m_range);
            // Past the maximum it wraps to the minimum; below the minimum it is raised to it.
            if (!range.IsEmpty() && !range.Contains(value))
                value = range.Minimum();
            // Example: 3000 in "0-3000" plus the fine step leaves the range, so the value becomes
            // 0.
            record.m_currentValue = value;
            record.SelectCurrentAlternative(1);
        }
        StepResult out;
        out.stepped = 1;
        return out;
    }
    const std::string current = record.GetValueText();
    for (int i = 0; i < n; ++i) {
        const std::string item = trimmed(items[static_cast<std::size_t>(i)]);
        // The item after the last is item 0, so "0/1" at value 1 steps to 0.
        const int j = i + 1 < n ? i + 1 : 0;
        if (model::IsNumericText(item)) {
            // A text-valued record takes the first numeric item without the containment check.
            if (!record.IsTextValued()) {
                const model::CRangeList range = itemRange(item);
                if (!range.Contains(record.m_currentValue))
                    continue;
            }
            return choose(record, trimmed(items[static_cast<std::size_t>(j)]), j);
        }
        // Text items match the shown value exactly, so "ON" in "ON/OFF" moves to "OFF" at index 1.
        // A value matching no item gives the empty result.
        if (item == current)
            return choose(record, trimmed(items[static_cast<std::size_t>(j)]), j);
    }
    return {};
}

double StepRules::StepOf(const CZRParamData& record, int button)
{
    switch (button) {
    case kMinusCoarse: return -record.m_stepCoarse;
    case kMinusMedium: return -record.m_stepMedium;
    case kMinusFine: return -record.m_stepFine;
    case kPlusFine: return record.m_stepFine;
    case kPlusMedium: return record.m_stepMedium;
    case kPlusCoarse: return record.m_stepCoarse;
    // Reset and unknown buttons add nothing.
    default: return 0.0;
    }
}

PresetResult StepRules::PresetStep(const CZRParamData& record, int button, std::string_view editorText)
{
    PresetResult out;
    out.alternative = record.m_alternative;
    // Only the first 23 bytes of the editor text are parsed.
    double v = model::ParseLeadingDouble(editorText.substr(0, 23));
    if (button == kReset) {
        v = record.m_defaultValue;
        out.alternative = 0;
    } else {
        v += StepOf(record, button);
        if (record.m_range.find('/') != std::string::npos) {
            const std::vector<std::string> items = rangeItems(record.m_range);
            const int n = static_cast<int>(items.size());
            // A negative alternative counts as the first. An alternative past the items returns
            // with changed left false.
            const int s = record.m_alternative < 0 ? 0 : record.m_alternative;
            if (s >= n)
                return out;
            std::vector<model::CRangeList> ranges;
            for (const std::string& item : items)
                ranges.push_back(itemRange(item));
            int found = -1;
            // The first alternative containing the stepped value wins, and the value is kept.
            for (int i = 0; i < n && found < 0; ++i)
                found = ranges[static_cast<std::size_t>(i)].Contains(v) ? i : -1;
            // Buttons numbered above kReset step upward. Example on "0-10/20-30" with step 1: 10 +
            // 1 = 11 is in no item. Searching from the current alternative, the first item whose
            // maximum exceeds 11 is 20-30, so the value jumps to its minimum, 20.
            if (found < 0 && button > kReset) {
                found = n - 1;
                for (int i = s; i < n; ++i) {
                    if (ranges[static_cast<std::size_t>(i)].Maximum() > v) {
                        found = i;
                        v = ranges[static_cast<std::size_t>(i)].Minimum();
                        break;
                    }
                }
                // Past the last item there is no wrap: 30 + 1 in 20-30 finds no item and is held
                // at 30.
                if (v >= ranges[static_cast<std::size_t>(found)].Maximum())
                    v = ranges[static_cast<std::size_t>(found)].Maximum();
            } else if (found < 0) {
                found = 0;
                // Mirror of the upward search: 20 - 1 = 19 finds 0-10, whose minimum is under 19,
                // and takes its maximum, 10. Below the first item, -1 is raised to 0.
                for (int i = s; i >= 0; --i) {
                    if (ranges[static_cast<std::size_t>(i)].Minimum() < v) {
                        found = i;
                        v = ranges[static_cast<std::size_t>(i)].Maximum();
                        break;
                    }
                }
                if (v <= ranges[static_cast<std::size_t>(found)].Minimum())
                    v = ranges[static_cast<std::size_t>(found)].Minimum();
            }
            out.alternative = found;
        } else {
            const model::CRangeList range = itemRange(record.m_range);
            if (!range.IsEmpty())
                v = v < range.Minimum() ? range.Minimum() : (v > range.Maximum() ? range.Maximum() : v);
        }
    }
    out.changed = true;
    out.value = v;
    // The text uses the record's own formatting, so decimals are applied.
    out.text = record.FormatValue(v);
    return out;
}

PresetCaptions StepRules::Captions(const CZRParamClass& node)
{
    PresetCaptions out;
    const std::string& letters = node.m_attributes;
    // Reset is off only for write-only letters, with W present and R absent.
    out.resetEnabled = !(letters.find('W') != std::string::npos && letters.find('R') == std::string::npos);
    const CZRParamData* record = node.m_record;
    for (int b = 0; b < kPresetButtons; ++b) {
        if (b == kReset) {
            out.captions[static_cast<std::size_t>(b)] = "Reset";
            continue;
        }
        const double step = record ? StepOf(*record, b) : 0.0;
        // Without a record every step caption reads "+0".
        std::string text = record ? record->FormatValue(step) : std::string("0");
        // Non-negative steps get a '+', so 0.01 shows as "+0.01" while minus buttons already start
        // with '-'.
        if (!text.starts_with('-'))
            text.insert(0, "+");
        out.captions[static_cast<std::size_t>(b)] = text;
    }
    return out;
}

} // namespace ctl::zrparam
