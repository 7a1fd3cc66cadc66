/*
 * Turns text typed into a value editor into a committed record value, or into a refusal the caller
 * can show. TakeTyped first cuts the editor text to a character limit and trims it. CommitTyped
 * then takes one of two paths. Text records accept the text as it is. Numeric records must contain
 * a digit and stay inside a numeric range. They must also have no more fraction digits than the
 * record's decimals and fall in some alternative. A refusal sets the record's status to
 * kStatusInvalidValue and keeps the typed text for the cell. A later valid commit, or
 * CommitStored, clears that flag. Only the invalid-value status is ever cleared.
 */
#include "zrparam/CommitRules.h"

#include <model/NumberText.h>
#include <model/RangeList.h>
#include <model/StringSplitter.h>

#include <algorithm>

namespace ctl::zrparam {

namespace {

bool isSpace(char c)
{
    // Only these four ASCII blanks are trimmed; other whitespace bytes stay in the text.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    // Used by IsNumber so that texts like "-" or "." are refused even if the numeric-text test
    // accepts them.
    return c >= '0' && c <= '9';
}

// Trailing zeros of the fraction at or beyond the record's decimals are dropped; then the text is
// valid when it holds one '.' at most and no more fraction digits than the decimals.
bool fitsDecimals(std::string text, int decimals)
{
    // Text with no point fits any decimals, so "5" fits a record with zero decimals.
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return true;
    // A second point makes the text invalid, as with "1.2.3".
    if (text.find('.', point + 1) != std::string::npos)
        return false;
    std::size_t fraction = text.size() - point - 1;
    // Negative decimals count as zero.
    const std::size_t keep = static_cast<std::size_t>(std::max(decimals, 0));
    // Example with 2 decimals: "1.500" loses one zero and fits as "1.50". "1.505" ends in 5, keeps
    // 3 fraction digits and fails. Zeros inside the allowed digits are never stripped.
    while (fraction > keep && text.back() == '0') {
        text.pop_back();
        --fraction;
    }
    return fraction <= keep;
}

double numberOf(std::string_view text)
{
    // Parentheses are removed so a bracketed negative such as "(-1000)" reads as -1000. The parse
    // takes the leading number, so "1.2.3" gives 1.2.
    std::string bare;
    for (char c : text) {
        if (c != '(' && c != ')')
            bare += c;
    }
    return model::ParseLeadingDouble(bare);
}

// A range of numbers only: word items ("ON/OFF") have no bounds to refuse against.
bool numericRange(std::string_view range)
{
    model::StringSplitter items;
    // A range that classifies as holding text skips the bounds check in CommitTyped.
    return (items.ClassifyItems(range) & model::StringSplitter::kItemsText) == 0;
}

} // namespace

std::string CommitRules::TakeTyped(std::string_view editorText)
{
    // Counts characters, not bytes. Each step advances one byte plus any UTF-8 continuation bytes
    // (10xxxxxx), so a multibyte character counts once and is never split. The cut comes before
    // trimming, so leading blanks use up part of the limit.
    std::size_t end = 0;
    for (std::size_t chars = 0; end < editorText.size() && chars < kTypedCharacters; ++chars) {
        ++end;
        while (end < editorText.size() && (static_cast<unsigned char>(editorText[end]) & 0xC0) == 0x80)
            ++end;
    }
    std::string_view taken = editorText.substr(0, end);
    while (!taken.empty() && isSpace(taken.front()))
        taken.remove_prefix(1);
    while (!taken.empty() && isSpace(taken.back()))
        taken.remove_suffix(1);
    return std::string(taken);
}

bool CommitRules::IsTextRecord(const CZRParamData& record)
{
    // A range starting with '*' marks free text. A record that already holds text is also treated
    // as text.
    return record.m_range.starts_with('*') || record.IsTextValued();
}

bool CommitRules::IsNumber(std::string_view text)
{
    return model::IsNumericText(text) && std::any_of(text.begin(), text.end(), isDigit);
}

TypedCommit CommitRules::CommitTyped(CZRParamData& record, std::string_view typed)
{
    TypedCommit out;
    // Text records skip every numeric check: the typed text goes back as cellText for the caller
    // to store, and the numeric value is set to kNoValue.
    if (IsTextRecord(record)) {
        out.textValue = true;
        out.cellText = std::string(typed);
        record.m_currentValue = model::kNoValue;
        return out;
    }
    // The status before the commit is kept so the result can report whether a valid commit changed
    // it.
    const int before = record.m_status;
    bool valid = IsNumber(typed);
    if (valid) {
        model::CRangeList range;
        range.Parse(record.m_range);
        const double value = numberOf(typed);
        // Refused only for a numeric, non-empty range. This returns before the record is touched,
        // so its value and status stay as they were and the cell shows the stored value. For
        // "0-10/20-30", Minimum and Maximum span 0 to 30, so 15 passes here and fails later at the
        // alternative check.
        if (numericRange(record.m_range) && !range.IsEmpty() && (value < range.Minimum() || value > range.Maximum())) {
            out.valid = false;
            out.outOfRange = true;
            out.minimum = range.Minimum();
            out.maximum = range.Maximum();
            out.cellText = record.GetValueText();
            return out;
        }
    }
    if (valid) {
        valid = fitsDecimals(std::string(typed), record.m_decimals);
        // The value is stored even when the decimals check fails. The record then holds 1.505
        // while it is flagged invalid.
        record.m_currentValue = numberOf(typed);
    }
    if (valid) {
        // A negative result means the value lies in no alternative, as 15 does for "0-10/20-30".
        const int alternative = record.SelectAlternative(1, record.m_currentValue);
        if (alternative < 0) {
            valid = false;
        }
    }
    out.valid = valid;
    if (!valid) {
        record.m_status = kStatusInvalidValue;
        // The refused text stays in the cell so the user sees what was typed.
        out.cellText = std::string(typed);
        return out;
    }
    if (record.m_status == kStatusInvalidValue)
        record.m_status = 0;
    // True only when this commit cleared an earlier invalid flag.
    out.statusChanged = record.m_status != before;
    out.cellText = record.GetValueText();
    return out;
}

std::string CommitRules::CommitStored(CZRParamData& record)
{
    // Lets the caller re-commit the stored value, dropping an earlier refusal without checking
    // anything again.
    if (record.m_status == kStatusInvalidValue)
        record.m_status = 0;
    return record.GetValueText();
}

} // namespace ctl::zrparam
