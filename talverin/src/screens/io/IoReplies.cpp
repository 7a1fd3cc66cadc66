/*
 * Parses the driver's text replies for the I/O screen and holds the small rules its pin rows and
 * menus follow. A reply is split on carriage returns. A state reply becomes a list of pin/level
 * pairs, and a query reply's keyword lines are folded into one CN2PinRecord. A refused reply
 * becomes status bits plus an error code. Every function is free and keeps no state: callers pass
 * in the reply text and the record to change.
 */
#include "screens/io/IoReplies.h"

#include <model/NumberText.h>
#include <model/ReplyErrorText.h>

#include <array>
#include <cctype>

namespace talverin::io {

namespace {

// Caps how many lines are read from a state or query reply.
constexpr std::size_t kReplyLines = 7;
// Outputs fill the first eight positions of the decoded level text and inputs the next seventeen;
// each group is numbered from its high bit down.
constexpr int kOutputBits = 8;
constexpr int kInputBits = 17;

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

bool AllDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Splits on '\r' only and stops after maxLines lines. Empty middle lines are kept, a trailing '\r'
// adds no empty line, and an empty reply yields none: "A\rB\r" gives {"A","B"}, while "A\r\rB"
// gives {"A","","B"}.
std::vector<std::string_view> SplitReplyLines(std::string_view reply, std::size_t maxLines)
{
    std::vector<std::string_view> lines;
    while (!reply.empty() && lines.size() < maxLines) {
        const std::size_t cr = reply.find('\r');
        lines.push_back(reply.substr(0, cr));
        if (cr == std::string_view::npos)
            break;
        reply.remove_prefix(cr + 1);
    }
    return lines;
}

bool IsStateReply(std::string_view reply)
{
    // A state reply is recognised by its bit-header label anywhere in the text.
    return reply.find("GFEDCBA") != std::string_view::npos;
}

std::vector<PinBit> DecodeStateReply(std::string_view reply)
{
    std::vector<PinBit> bits;
    if (!IsStateReply(reply))
        return bits;
    const auto lines = SplitReplyLines(reply, kReplyLines);
    if (lines.size() <= 3)
        return bits;
    std::string_view outputs = Trim(lines[3]);
    // Only the last eight output characters are kept, so the inputs always start at position 8.
    if (outputs.size() > static_cast<std::size_t>(kOutputBits))
        outputs = outputs.substr(outputs.size() - kOutputBits);
    const std::string text = std::string(outputs) + std::string(Trim(lines[2]));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int position = static_cast<int>(i);
        const bool input = position >= kOutputBits;
        // Position 0 maps to output bit 7 and position 7 to bit 0; position 8 maps to input bit 16
        // and position 24 to input bit 0.
        const int io = input ? kInputBits - 1 - (position - kOutputBits) : kOutputBits - 1 - position;
        const int pin = model::CN2PinRecord::BitIndexToPin(input ? 1 : 0, io);
        // Positions that map to no pin are skipped; any character other than '0' reads as on.
        if (pin > 0)
            bits.push_back({pin, text[i] != '0'});
    }
    return bits;
}

bool IsQueryReply(std::string_view reply)
{
    return reply.find("FN") != std::string_view::npos;
}

void ApplyQueryReply(std::string_view reply, int pin, model::CN2PinRecord& record)
{
    // Both keyword sets share their slots: 0 is the bit number, 1 the function, 2 the logic and 3
    // the value.
    const bool input = pin <= model::CN2PinRecord::kLastInputPin;
    const std::array<std::string_view, 4> keywords = input ? std::array<std::string_view, 4>{"PI", "FN", "AB", "NW"}
                                                           : std::array<std::string_view, 4>{"PO", "FN", "GC", "ST"};
    // A record moved to another pin first takes that pin's default bit index, which a matching
    // number line below may replace.
    if (record.m_pin != pin) {
        record.m_pin = pin;
        record.m_io = model::CN2PinRecord::PinToBitIndex(pin);
    }
    for (std::string_view line : SplitReplyLines(reply, kReplyLines)) {
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            if (!StartsWith(line, keywords[k]))
                continue;
            std::string_view text = line.substr(keywords[k].size());
            // Text from the last ';' onward is dropped from the field.
            if (const std::size_t semicolon = text.rfind(';'); semicolon != std::string_view::npos)
                text = text.substr(0, semicolon);
            switch (k) {
            case 0: {
                // A number that is not this pin's keeps the record's, so no row shows pin -1.
                const std::string_view digits = Trim(text);
                // Anything other than one to three digits becomes -1, which maps to no pin and so
                // fails the check.
                const int io = AllDigits(digits) && digits.size() < 4 ? model::ParseLeadingInt(digits) : -1;
                if (model::CN2PinRecord::BitIndexToPin(input ? 1 : 0, io) == pin)
                    record.m_io = io;
                break;
            }
            case 1: record.m_function = text; break;
            // "0" means A for inputs and P for outputs; any other text means B or N.
            case 2: record.m_logic = text == "0" ? (input ? "A" : "P") : (input ? "B" : "N"); break;
            default: record.m_value = record.m_readValue = text; break;
            }
            // Only the first keyword that matches a line is applied.
            break;
        }
    }
    record.m_status = 0;
    record.m_reserved2 = 0;
}

Refusal DecodeRefusal(std::string_view reply, bool hadError)
{
    Refusal r;
    // Refusals read every line, with no cap.
    const auto lines = SplitReplyLines(reply, std::string_view::npos);
    // The first three lines are skipped. From there, each line holding '?' marks a refusal: a line
    // starting with "FN" refuses the function, and any other line refuses the value.
    for (std::size_t i = 3; i < lines.size(); ++i) {
        if (lines[i].find('?') == std::string_view::npos)
            continue;
        r.status |= StartsWith(lines[i], "FN") ? kFunctionRefused : kValueRefused;
    }
    if (hadError)
        r.status |= kRowError;
    // The whole reply is searched for a driver error text; 0 means none was found.
    r.error = model::FindDriverErrorText(reply);
    // A refusal the driver gives no text for is still an error the user sees and a resend retries.
    if (r.error == 0)
        r.error = kUnknownCommand;
    return r;
}

unsigned MissingFields(const model::CN2PinRecord& record)
{
    if (record.m_function.empty())
        return kMissingNone; // an unassigned pin: its reset goes
    // For an assigned pin, one bit is set for an empty logic field and one for an empty value.
    return (record.m_logic.empty() ? kMissingLogic : 0u) | (record.m_value.empty() ? kMissingValue : 0u);
}

std::string ToggleLogic(std::string_view current, bool input)
{
    // "A" toggles to "B" and anything else, including empty, to "A"; outputs follow the same rule
    // with P and N.
    if (input)
        return current == "A" ? "B" : "A";
    return current == "P" ? "N" : "P";
}

bool DropAccepts(std::string_view letters, bool inputPin)
{
    // An input pin accepts letters containing 'I', an output pin letters containing 'O'.
    return letters.find(inputPin ? 'I' : 'O') != std::string_view::npos;
}

PinMenuRules MenuRules(std::uint32_t mask, bool connected)
{
    using R = model::CN2PinRecord;
    const std::uint32_t all = R::kDisableLogic | R::kDisableFunction | R::kDisableValue;
    // The flags are: logic not disabled; at least one of logic, function or value not disabled;
    // and the connection state. A mask disabling all three clears the first two.
    return {!(mask & R::kDisableLogic), (mask & all) != all, connected};
}

} // namespace talverin::io
