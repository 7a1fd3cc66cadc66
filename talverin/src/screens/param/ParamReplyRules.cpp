/*
 * Applies the reply rules using only string views and record fields: ChooseReadValue takes a value
 * from a read's reply, StoreReadValue and StoreWrittenValue set the current and reference fields,
 * and ChooseDependents picks the nodes to read again after a write. No function here locks;
 * ParamTraffic calls the store functions and ChooseDependents while it holds the store's data
 * mutex. Driver texts are converted to UTF-8 and capped before they reach a record.
 */
#include "screens/param/ParamReplyRules.h"

#include <model/DriverText.h>
#include <model/NumberText.h>
#include <model/StringSplitter.h>

#include <zrcomm/zrcomm_api.h>

#include <strings.h>

namespace talverin {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool beginsNumber(std::string_view value)
{
    // Only the first character decides: "-5", "+3" and "7abc" begin a number, while "", ".5" and
    // "abc" do not.
    return !value.empty() && (isDigit(value[0]) || value[0] == '-' || value[0] == '+');
}

std::string_view cutAt(std::string_view text, char c)
{
    const auto at = text.find(c);
    // Without c the whole text is kept: cutAt("12;x", ';') gives "12", and cutAt("12", ';') also
    // gives "12".
    return at == std::string_view::npos ? text : text.substr(0, at);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first, so strncasecmp over a.size() compares the whole strings.
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// A value the driver sent, as a record keeps texts (UTF-8, at most kMaxTextValue characters).
std::string valueText(std::string_view value)
{
    return model::CapValueText(model::DriverTextToUtf8(value));
}

} // namespace

bool IsLibraryError(std::uint32_t state)
{
    // Any state in the inclusive range from COMM_ERR_ALREADY_OPEN to COMM_ERR_INVALID_ARG counts.
    return state >= COMM_ERR_ALREADY_OPEN && state <= COMM_ERR_INVALID_ARG;
}

bool CommandNamesParameter(std::string_view command, std::string_view name)
{
    // An empty name would be a prefix of every command, so it names none.
    if (name.empty())
        return false;
    // A read compares the whole name up to the CR: "?SPD\r" names SPD but not SP. Any other
    // command needs only the name as its prefix, so "SPD100" names both SP and SPD.
    if (!command.empty() && command[0] == '?')
        return cutAt(command.substr(1), '\r') == name;
    return command.substr(0, name.size()) == name;
}

std::string ChooseReadValue(std::string_view name, std::string_view reply)
{
    const std::size_t n = name.size();
    // A reply shorter than the name cannot hold a value for it.
    if (reply.size() < n)
        return {};
    std::string_view value = reply.substr(n);
    // With CR-separated lines, the value comes from the single line that continues the name with a
    // digit or '-': for "SP", the lines "SPD10" and "SP-3;ok" leave only "SP-3;ok", which gives
    // "-3". With no match or several matches, the single-line rule below applies.
    if (!value.empty() && value.find('\r') != std::string_view::npos) {
        model::StringSplitter lines;
        if (lines.Split(reply, '\r', model::StringSplitter::kAll) >= 2) {
            const std::string* match = nullptr;
            int matches = 0;
            for (const std::string& line : lines.Tokens()) {
                if (line.size() > n && line.compare(0, n, name) == 0 && (isDigit(line[n]) || line[n] == '-')) {
                    match = &line;
                    ++matches;
                }
            }
            if (matches == 1)
                return std::string(cutAt(*match, ';').substr(n));
        }
    }
    // A reply that does not give the name gives no value: its text after n characters could be
    // anything (an error text, several lines) and would land in the record.
    if (reply.substr(0, n) != name)
        return {};
    // Only the first line counts, cut at ';': for "SP", the reply "SP12;x\rmore" gives "12".
    return std::string(cutAt(cutAt(value, '\r'), ';'));
}

void StoreReadValue(model::CZRParamData& record, std::string_view value, ParamWindowKind kind)
{
    // The status is cleared even when the reply had no value, so a row left queued or failed
    // returns to normal.
    record.m_status = 0;
    if (kind == ParamWindowKind::Screen)
        record.m_dependencyMark = 0;
    // No value for the name (an empty or cut reply): the record keeps what it has.
    if (value.empty())
        return;

    // The command window stores text when the record has a default text or the value is not
    // numeric, otherwise the leading number. In both cases the reference follows, so the read does
    // not count as a change.
    if (kind == ParamWindowKind::CommandWindow) {
        if (!record.m_defaultText.empty() || !beginsNumber(value)) {
            record.m_currentText = record.m_referenceText = valueText(value);
        } else {
            record.m_currentValue = model::ParseLeadingDouble(value);
            record.m_referenceValue = record.m_currentValue;
        }
        return;
    }

    // The screen goes by the record's type: a text-valued record takes the text and a numeric one
    // takes a numeric answer. A non-numeric answer to a numeric record is stored only when the
    // range begins with '*', and is dropped otherwise.
    if (record.IsTextValued()) {
        record.m_currentText = record.m_referenceText = valueText(value);
    } else if (beginsNumber(value)) {
        record.m_currentValue = record.m_referenceValue = model::ParseLeadingDouble(value);
    } else if (!record.m_range.empty() && record.m_range[0] == '*') {
        // A free-text answer turns the parameter text-valued; the reference follows, so the
        // value just read does not count as changed and is not written back.
        record.m_currentText = record.m_referenceText = valueText(value);
        record.m_currentValue = record.m_referenceValue = model::kNoValue;
    }
}

void StoreWrittenValue(model::CZRParamData& record, ParamWindowKind kind)
{
    record.m_treeUseCount = 0;
    // The current value always becomes the reference. The text follows only for text records: by
    // IsTextValued on the screen, or by a non-empty default text in the command window.
    record.m_referenceValue = record.m_currentValue;
    const bool texts = kind == ParamWindowKind::Screen ? record.IsTextValued() : !record.m_defaultText.empty();
    if (texts)
        record.m_referenceText = record.m_currentText;
    record.m_status = 0;
}

bool ShowsCommandError(int status, ParamWindowKind kind)
{
    const auto s = static_cast<std::uint32_t>(status);
    if (kind == ParamWindowKind::CommandWindow)
        return s != 0 && s != 1; // 1: still queued, not an error
    // On the screen, only a status with bit 0x40000000 set or one of the three send and reply
    // failures is shown; any other status, 0 included, leaves the idle text.
    return (s & 0x40000000u) != 0 || s == CMD_SEND_FAILED || s == CMD_NO_ECHO || s == CMD_REPLY_TIMEOUT;
}

DependentReads ChooseDependents(const model::CZRParamData& written, const model::CDataFile::ParamTreeList* tree,
                                ParamWindowKind kind)
{
    DependentReads reads;
    // An explicit dependent list takes precedence over m_allDependents.
    if (written.m_dependents) {
        // On the screen, a written record that still carries a dependency mark only has the mark
        // ended, and none of its dependents is read.
        if (kind == ParamWindowKind::Screen && written.m_dependencyMark != 0) {
            reads.clearMarkOnly = true;
            return reads;
        }
        for (model::CZRParamClass* node : *written.m_dependents) {
            if (node)
                reads.nodes.push_back(node);
        }
        return reads;
    }
    // Without a list, only m_allDependents 1 together with a tree reads anything: every other
    // named record with an 'R' attribute. Names are compared ignoring case, so "spd" counts as the
    // written "SPD" and is skipped.
    if (written.m_allDependents != 1 || !tree)
        return reads;
    reads.everyParameter = true;
    for (const auto& node : *tree) {
        const model::CZRParamData* record = node ? node->m_record : nullptr;
        if (record && !record->m_name.empty() && !equalsIgnoringCase(record->m_name, written.m_name) &&
            record->m_attributes.find('R') != std::string::npos)
            reads.nodes.push_back(node.get());
    }
    return reads;
}

} // namespace talverin
