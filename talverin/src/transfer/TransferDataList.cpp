// The send list of a download of the current data (TransferRules.h).
#include "transfer/TransferRules.h"

#include <model/CN2PinRecord.h>
#include <model/ChannelProgram.h>
#include <model/DataFile.h>
#include <model/DocumentFile.h>
#include <model/SharedData.h>
#include <model/ZRParamData.h>
#include <platform/text.h>

#include <algorithm>
#include <memory>

namespace talverin {

namespace {

// Splits the text at '\n', strips every CR left inside a line, drops lines that end up empty and
// gives each remaining line a CR. The loop runs while start <= size, so a last line with no '\n'
// is still taken. For example, "A\r\n\r\nB" yields "A\r" and "B\r", and empty text yields nothing.
void AppendTextLines(std::vector<std::string>& records, std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!line.empty())
            records.push_back(line + '\r');
        start = end + 1;
    }
}

// The first (or last) line of the text that is not empty once trimmed.
std::string_view EdgeLine(std::string_view text, bool last)
{
    // With last set, the scan goes on past a match, and each later non-empty line replaces found.
    // A text with no such line returns an empty view.
    std::string_view found;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = plat::TrimView(text.substr(start, end - start));
        if (!line.empty()) {
            found = line;
            if (!last)
                break;
        }
        start = end + 1;
    }
    return found;
}

} // namespace

// The lock records go in only where the edges lack them. For example, a header whose first
// non-blank line is "kp1 x" gets no extra KP1 because the comparison ignores case. A footer whose
// last non-blank line starts with KP0 gets no extra KP0.
void AddLockRecords(std::vector<std::string>& records, std::string_view header, std::string_view footer)
{
    if (!plat::StartsWithNoCase(EdgeLine(header, false), "KP1"))
        records.insert(records.begin(), "KP1\r");
    if (!plat::StartsWithNoCase(EdgeLine(footer, true), "KP0"))
        records.emplace_back("KP0\r");
}

// A channel is changed only when the log returns a value, so a nullopt leaves its m_currentLine as
// it was. A null slot is skipped, and a null array makes the loop do nothing.
void ApplyChannelWriteStates(model::CDataFile& store, const ChannelWriteLog& log)
{
    model::SharedLock lock(store.GetDataMutex());
    model::CDataFile::ChannelArray* channels = store.GetChannelArray();
    for (int channel = 0; channels && channel < static_cast<int>(channels->size()); ++channel) {
        model::CChannelProgram* program = (*channels)[static_cast<std::size_t>(channel)].get();
        if (!program)
            continue;
        if (const std::optional<int> state = log.WriteState(channel, !program->m_lines.empty()))
            program->m_currentLine = *state;
    }
}

// The parser is built once and shared by every copy of the returned callable. For a line the
// parser maps to a known parameter, the callable returns that record's name. Otherwise it returns
// whatever name text the parse left, which may be empty.
ParameterNameOf StoreParameterNameOf(model::CDataFile& store)
{
    auto parser = std::make_shared<const model::ReplyLineParser>(store);
    return [parser](std::string_view line) {
        std::string name;
        std::string value;
        const model::CZRParamData* record = parser->Parse(line, name, value);
        return record ? record->m_name : name;
    };
}

// The order of the list is: header lines, specials (only with withSpecials), other parameters, a
// blank record, CC/AL, one record per channel slot, a blank record, PI/CL, pins (with PO/CL before
// the outputs), footer lines, and then the lock records.
std::vector<std::string> BuildDataSendList(model::CDataFile& store, bool withSpecials)
{
    std::vector<std::string> records;
    AppendTextLines(records, store.m_definitionHeader);
    model::SharedLock lock(store.GetDataMutex());
    const std::vector<std::string>& specials = store.m_specialParameters;
    if (withSpecials) {
        for (const std::string& name : specials) {
            const model::CZRParamData* record = store.FindParameter(name);
            // A special the store does not know goes as its bare name.
            records.push_back(record ? name + record->GetValueText() + '\r' : name + '\r');
        }
    }
    if (const auto* parameters = store.GetParameterList()) {
        for (const auto& record : *parameters) {
            // A parameter is sent only if it is non-null, has the 'T' attribute and has a positive
            // sequence.
            if (!record || record->m_attributes.find('T') == std::string::npos || record->m_sequence <= 0)
                continue;
            // Specials are left out here even when withSpecials is false, so they are never sent
            // as ordinary parameters.
            if (std::any_of(specials.begin(), specials.end(),
                            [&](const std::string& s) { return plat::EqualsNoCase(s, record->m_name); }))
                continue;
            records.push_back(record->m_name + record->GetValueText() + '\r');
        }
    }
    records.emplace_back("\r");
    records.emplace_back("CC/AL\r");
    model::CDataFile::ChannelArray* channels = store.GetChannelArray();
    for (int channel = 0; channel < model::CDataFile::kChannelCount; ++channel) {
        model::CChannelProgram* program =
            channels && channel < static_cast<int>(channels->size()) ? (*channels)[channel].get() : nullptr;
        if (!program || program->m_lines.empty()) {
            // An empty or missing channel goes as one record that holds its header and a blank
            // line. Its middle holds a CR, so it is not a block header, and NextSendBlock sends it
            // on its own.
            records.push_back("CH" + std::to_string(channel) + "\r\r");
            continue;
        }
        // The slot decides the number, whatever a parse left in the record.
        program->m_channel = channel;
        records.push_back(program->BuildText());
    }
    records.emplace_back("\r");
    records.emplace_back("PI/CL\r");
    if (model::CDataFile::PinArray* pins = store.GetPinArray()) {
        bool outputsCleared = false;
        for (std::size_t slot = 0; slot < pins->size() && slot < static_cast<std::size_t>(model::CDataFile::kPinCount);
             ++slot) {
            model::CN2PinRecord* pin = (*pins)[slot].get();
            // Pins are numbered from 1, so slot 0 is pin 1. A negative bit index skips the slot.
            const int io = model::CN2PinRecord::PinToBitIndex(static_cast<int>(slot) + 1);
            if (!pin || io < 0)
                continue;
            // PO/CL goes once, just before the first pin whose slot is at or past kLastInputPin,
            // that is, whose pin number is greater than kLastInputPin.
            if (slot >= static_cast<std::size_t>(model::CN2PinRecord::kLastInputPin) && !outputsCleared) {
                records.emplace_back("PO/CL\r");
                outputsCleared = true;
            }
            pin->m_io = io;
            records.push_back(pin->BuildSetCommand());
        }
    }
    AppendTextLines(records, store.m_definitionFooter);
    // This runs after everything else because it may insert KP1 at the front of the list.
    AddLockRecords(records, store.m_definitionHeader, store.m_definitionFooter);
    return records;
}

} // namespace talverin
