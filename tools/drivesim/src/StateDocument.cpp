/*
 * Loads a text document of driver command lines into a ModelState by running each record through
 * the state's own command handling, as if it had been typed on the line. records() cuts the text
 * into numbered records, dropping comment lines but keeping empty ones, because an empty record
 * ends a block. apply() executes each record; when the reply opens a block, it takes the following
 * records up to an empty one. Channel lines are checked and appended one at a time, while pin
 * fields are gathered and applied together. The first refused reply stops the load with an error
 * naming the record's physical line. The state's lock flag is cleared during the load and put back
 * afterwards, whether or not the load succeeds.
 */
#include "StateDocument.h"

#include "ErrorTexts.h"
#include "ModelState.h"
#include "ScaledNumber.h"

#include <vector>

namespace drivesim {

namespace {
// A record keeps its physical line number so that errors can point into the source text.
struct Record {
    int line;
    std::string text;
};

// Lines end with CR LF, LF or CR; comments and blanks go, empty lines stay (they end blocks).
std::vector<Record> records(const std::string& text)
{
    std::vector<Record> out;
    std::string current;
    int line = 1;
    auto flush = [&] {
        std::string record = normalised(current);
        if (record.empty() || record[0] != ';')
            out.push_back({line, std::move(record)});
        current.clear();
        ++line;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR directly followed by LF is one line end, not two. Without this, each CR LF line
            // would add an empty record, and that record would end a block early.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            flush();
        } else {
            current += c;
        }
    }
    // A last line with no line end still becomes a record. Text that ends with a line end adds
    // nothing more here.
    if (!current.empty())
        flush();
    return out;
}

// Any text of the driver's error table, or a '?' at the end of a line, is a refusal.
bool refused(const std::vector<std::string>& lines, std::string& why)
{
    static const char* const kErrors[] = {errors::kUnknownOption,     errors::kReadHibit,    errors::kRangeOver,
                                          errors::kConditionMismatch, errors::kNotOmissible, errors::kPasswordRequired,
                                          errors::kReadOnly};
    for (const std::string& l : lines) {
        // rfind(e, 0) == 0 is a prefix test: a reply line that begins with an error text counts as
        // refused, even with more text after it.
        for (const char* e : kErrors)
            if (l.rfind(e, 0) == 0) {
                why = l;
                return true;
            }
        if (!l.empty() && l.back() == '?') {
            why = l;
            return true;
        }
    }
    return false;
}
} // namespace

bool StateDocument::apply(ModelState& state, const std::string& text, std::string& error)
{
    // The lock is lifted while the document runs, so its settings are taken even from a locked
    // state. The caller's lock value is restored at the end.
    const bool wasLocked = state.locked;
    state.locked = false;
    const std::vector<Record> all = records(text);
    bool ok = true;
    for (std::size_t i = 0; ok && i < all.size(); ++i) {
        Record r = all[i];
        if (r.text.empty())
            continue;
        const ModelState::Reply reply = state.execute(r.text, r.text);
        std::vector<std::string> answer = reply.lines;
        std::string why;
        if (reply.block != ModelState::Reply::Block::None) {
            // The block's records, up to an empty one (or the end of the document).
            std::vector<std::string> fields;
            // The block's records are consumed by advancing i here, so the outer loop resumes
            // after them. The empty record that ends the block is then skipped by the outer
            // continue.
            while (ok && i + 1 < all.size() && !all[i + 1].text.empty()) {
                const Record& l = all[++i];
                if (reply.block != ModelState::Reply::Block::Channel) {
                    fields.push_back(l.text);
                } else {
                    why = state.checkChannelLine(l.text);
                    if (why.empty() && !state.channels.append(reply.index, l.text))
                        why = "more than " + std::to_string(ChannelStore::kMaxLines) + " channel lines";
                    if (!why.empty()) {
                        // The error is reported against the channel line that failed, not the
                        // record that opened the block.
                        r = l;
                        break;
                    }
                }
            }
            // Pin blocks are applied only once all their fields are in. For channel blocks, answer
            // keeps the reply to the opening record.
            if (reply.block != ModelState::Reply::Block::Channel) {
                const PinSide side = reply.block == ModelState::Reply::Block::Input ? PinSide::Input : PinSide::Output;
                answer = state.applyPinFields(side, reply.index, fields);
            }
        }
        if (!why.empty() || refused(answer, why)) {
            error = "line " + std::to_string(r.line) + ": " + r.text + ": " + why;
            ok = false;
        }
    }
    state.locked = wasLocked;
    return ok;
}

} // namespace drivesim
