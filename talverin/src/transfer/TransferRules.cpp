/*
 * Text rules for the transfer dialog. They turn a file's bytes into send records, cut special
 * parameters out of the parameter part, group a channel or pin header with its lines into one
 * command, and read the driver's replies as refusal codes. In a download, NextSendBlock takes
 * records from the list, ClassifyReply judges each reply, ChannelClearCommand gives the clear sent
 * before a failed channel program goes again, and ChannelWriteLog records how each channel program
 * ended. BuildUploadText rebuilds uploaded text with the transferable specials placed right after
 * the header. The parameter part is always the text before the first PI/CL, CC/AL or CH0 line, and
 * both RemoveSpecialRecords and BuildUploadText use that same boundary.
 */
#include "transfer/TransferRules.h"

#include <model/DocumentFile.h>
#include <platform/text.h>
#include <zrcomm/zrcomm.h>

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace talverin {

namespace {

// Drops every CR, not only a trailing one.
std::string WithoutCr(std::string_view record)
{
    std::string text;
    for (const char c : record)
        if (c != '\r')
            text.push_back(c);
    return text;
}

// The first record (or line) of the channel or pin part ends the parameter part.
bool EndsParameterPart(std::string_view line)
{
    // The comparison is exact and case-sensitive, and the line is given without its CR. Of the
    // channel headers, only CH0 ends the part.
    return line == "PI/CL" || line == "CC/AL" || line == "CH0";
}

struct ReplyText {
    std::string_view text;
    std::uint32_t code;
};

// The driver's refusals as a download reads them, in the order they are tried.
constexpr ReplyText kReplyTexts[] = {
    {"UNKNOWN OPTION", COMM_REPLY_UNKNOWN_OPTION},
    {"WRITE/EXEC.INHIBIT", COMM_REPLY_WRITE_INHIBIT},
    {"READ HIBIT", COMM_REPLY_READ_INHIBIT},
    {"RANGE OVER", COMM_REPLY_RANGE_OVER},
    {"CONDITION MISMATCH", COMM_REPLY_CONDITION_MISMATCH},
    {"COND. MISMATCH", COMM_REPLY_CONDITION_MISMATCH},
    {"NOT OMISSIBLE", COMM_REPLY_NOT_OMISSIBLE},
    {"PASSWORD REQUIRED", COMM_REPLY_PASSWORD_REQUIRED},
};

bool IsDigitOrBlank(char c)
{
    return (c >= '0' && c <= '9') || c == ' ';
}

// Splits CR-ended text into its lines (a last line without CR counts too).
std::vector<std::string_view> CrLines(std::string_view text)
{
    // A trailing CR adds no empty last line, but two CRs in a row give an empty one. For example,
    // "A\r\rB" gives "A", "" and "B".
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\r', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// A CRLF counts as one line end, and a lone CR or LF each ends a line. Spaces and NULs are dropped
// anywhere, and in a document a ';' hides the rest of its line. For example, the document "A
// B;x\r\n;c\n\n" gives KP1, "AB\r", "\r" and KP0: the comment-only line is dropped, while the
// truly empty line is sent as "\r".
std::vector<std::string> BuildFileSendList(std::string_view bytes, bool document)
{
    std::vector<std::string> records;
    if (document)
        records.emplace_back("KP1\r");
    std::string line;
    bool comment = false;
    bool hadComment = false;
    auto endLine = [&] {
        if (!line.empty())
            records.push_back(line + '\r');
        else if (!hadComment)
            records.emplace_back("\r");
        line.clear();
        comment = hadComment = false;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            endLine();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        // Spaces are removed even inside values, so "P1 = 5" goes as "P1=5".
        if (comment || c == ' ' || c == '\0')
            continue;
        if (document && c == ';') {
            comment = hadComment = true;
            continue;
        }
        line.push_back(c);
    }
    if (!line.empty())
        records.push_back(line + '\r');
    if (document)
        records.emplace_back("KP0\r");
    return records;
}

// Only the records before the first part-ending record are examined. A record is removed when its
// name is non-empty and equals a special name, ignoring case.
void RemoveSpecialRecords(std::vector<std::string>& records, const std::vector<std::string>& specials,
                          const ParameterNameOf& nameOf)
{
    if (specials.empty())
        return;
    std::size_t end = 0;
    while (end < records.size() && !EndsParameterPart(WithoutCr(records[end])))
        ++end;
    const auto special = [&](const std::string& record) {
        const std::string name = nameOf(WithoutCr(record));
        return !name.empty() && std::any_of(specials.begin(), specials.end(),
                                            [&](const std::string& s) { return plat::EqualsNoCase(s, name); });
    };
    // remove_if keeps the order of the records it keeps, and the records from end on are never
    // touched.
    const auto kept = std::remove_if(records.begin(), records.begin() + static_cast<long>(end), special);
    records.erase(kept, records.begin() + static_cast<long>(end));
}

// A header needs at least one digit. For example, "ch12\r" qualifies, while "CH\r", "CH1 \r" and
// "CH3\r\r" do not.
bool IsBlockHeader(std::string_view record)
{
    if (record.size() < 4 || record.back() != '\r')
        return false;
    const std::string head = plat::ToUpperAscii(record.substr(0, 2));
    if (head != "CH" && head != "PI" && head != "PO")
        return false;
    const std::string_view number = record.substr(2, record.size() - 3);
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The position must be below records.size(). A header gathers the records after it up to the next
// header, or up to and including a blank record. For example, from 0 in
// ["CH1\r","A\r","\r","CH2\r"], the text is "CH1\rA\r\r", next is 3 and block is true.
SendBlock NextSendBlock(const std::vector<std::string>& records, std::size_t position)
{
    SendBlock block;
    block.text = records[position].empty() ? std::string("\r") : records[position];
    block.next = position + 1;
    if (!IsBlockHeader(block.text))
        return block;
    block.block = true;
    while (block.next < records.size()) {
        const std::string& record = records[block.next];
        if (IsBlockHeader(record))
            break;
        block.text += record.empty() ? std::string("\r") : record;
        ++block.next;
        if (record == "\r" || record.empty())
            break;
    }
    return block;
}

// Only the first line decides. For example, "CH5\rX\r" gives "CC5\r", while PI or PO headers and
// text with no CR give an empty string.
std::string ChannelClearCommand(std::string_view command)
{
    const std::size_t cr = command.find('\r');
    if (cr == std::string_view::npos)
        return {};
    const std::string_view header = command.substr(0, cr + 1);
    if (!IsBlockHeader(header) || plat::ToUpperAscii(header.substr(0, 2)) != "CH")
        return {};
    return "CC" + std::string(header.substr(2));
}

// The header is known to sit at the start, so the digits run from index 2 to the first CR. For
// example, "CH007\r" gives 7, and any number over 255 gives -1.
int ProgramChannel(std::string_view command)
{
    if (ChannelClearCommand(command).empty())
        return -1;
    int channel = -1;
    const std::string_view digits = command.substr(2, command.find('\r') - 2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), channel);
    return error == std::errc() && end == digits.data() + digits.size() && channel <= 255 ? channel : -1;
}

// One successful CC/AL keeps the log cleared, even if a later one fails. A channel program keeps
// its latest outcome. All other commands are ignored.
void ChannelWriteLog::Ended(std::string_view command, bool failed)
{
    if (plat::EqualsNoCase(WithoutCr(command), "CC/AL")) {
        m_cleared = m_cleared || !failed;
        return;
    }
    const int channel = ProgramChannel(command);
    if (channel >= 0)
        m_outcome[static_cast<std::size_t>(channel)] = failed ? kFailed : kWritten;
}

// A channel out of range gives nullopt. For example, with a clear, a written channel gives 0 and
// an unsent one gives -1. Without a clear, a written or failed channel gives -1 and an unsent one
// gives nullopt.
std::optional<int> ChannelWriteLog::WriteState(int channel, bool hasLines) const
{
    if (channel < 0 || channel >= static_cast<int>(m_outcome.size()))
        return std::nullopt;
    // Emptied by the clear, and nothing of an empty program can have gone in since.
    if (m_cleared && !hasLines)
        return 0;
    switch (m_outcome[static_cast<std::size_t>(channel)]) {
    // Lines go after what the channel holds: in step only in a cleared driver.
    case kWritten: return m_cleared ? 0 : -1;
    case kFailed: return -1;
    case kNotSent: break;
    }
    if (m_cleared)
        return -1;
    return std::nullopt;
}

// The first table text found in the reply sets the code. Only the first '?' is examined. Outside a
// block, any '?' means an unknown command. Inside a block, a '?' that ends a line of only digits
// and blanks, such as "12 ?\r", keeps the text's code, while "ABC?\r" gives an unknown command.
std::uint32_t ClassifyReply(std::string_view reply, bool blockFlag)
{
    std::uint32_t code = 0;
    for (const ReplyText& row : kReplyTexts) {
        if (reply.find(row.text) != std::string_view::npos) {
            code = row.code;
            break;
        }
    }
    const std::size_t mark = reply.find('?');
    if (mark == std::string_view::npos)
        return code;
    if (!blockFlag)
        return COMM_REPLY_UNKNOWN_COMMAND;
    if (mark + 1 >= reply.size() || reply[mark + 1] != '\r')
        return code;
    const std::size_t lineStart = reply.rfind('\r', mark) == std::string_view::npos ? 0 : reply.rfind('\r', mark) + 1;
    const std::string_view before = reply.substr(lineStart, mark - lineStart);
    if (std::all_of(before.begin(), before.end(), IsDigitOrBlank))
        return code;
    return COMM_REPLY_UNKNOWN_COMMAND;
}

// Transferable specials go right after the header, in the reverse of their list order. Inside the
// parameter part, a line whose parsed name matches a used special is dropped so it does not appear
// twice. Every output line ends with a CR.
std::string BuildUploadText(std::string_view data, std::size_t headerLength,
                            const std::vector<model::SpecialParameterLine>& specials,
                            const IsTransferable& transferable, const ParameterNameOf& nameOf)
{
    // The header's line ends at the first CR from the header's last byte on.
    std::size_t headerEnd = std::min(headerLength, data.size());
    // For example, with headerLength 5 and data "AB CD\rX", data[4] is 'D', so the search from 5
    // finds the CR and headerEnd becomes 6.
    if (headerEnd == 0 || data[headerEnd - 1] != '\r') {
        const std::size_t cr = data.find('\r', headerEnd);
        headerEnd = cr == std::string_view::npos ? data.size() : cr + 1;
    }
    std::vector<const model::SpecialParameterLine*> used;
    for (const model::SpecialParameterLine& special : specials)
        if (transferable(special.name))
            used.push_back(&special);

    std::string text(data.substr(0, headerEnd));
    if (!text.empty() && text.back() != '\r')
        text.push_back('\r');
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        text += WithoutCr((*it)->line) + '\r';

    bool parameterPart = true;
    for (const std::string_view line : CrLines(data.substr(headerEnd))) {
        // Once the part has ended, it stays ended for the rest of the lines.
        if (parameterPart && EndsParameterPart(line))
            parameterPart = false;
        if (parameterPart && !used.empty()) {
            const std::string name = nameOf(line);
            const bool special = !name.empty() && std::any_of(used.begin(), used.end(), [&](const auto* s) {
                return plat::EqualsNoCase(s->name, name);
            });
            if (special)
                continue;
        }
        text.append(line);
        text.push_back('\r');
    }
    return text;
}

// Everything from the last '-' is replaced. For example, "Upload - COM1" with "COM3" gives "Upload
// - COM3", and a caption with no dash keeps all its trimmed text.
QString RebuildCaption(const QString& caption, const QString& portName)
{
    const int dash = caption.lastIndexOf(QLatin1Char('-'));
    const QString text = (dash < 0 ? caption : caption.left(dash)).trimmed();
    return text + QStringLiteral(" - ") + portName;
}

FileNameCheck CheckTransferFileName(const QString& name)
{
    const QString path = name.trimmed();
    if (path.isEmpty())
        return FileNameCheck::Empty;
    // Only the part after the last '/' is checked for refused characters. A path ending in '/' is
    // Invalid because its base is empty.
    const QString base = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    static const QString kRefused = QStringLiteral(",;*?\"<>|");
    if (base.isEmpty() || std::any_of(base.begin(), base.end(), [](QChar c) { return kRefused.contains(c); }))
        return FileNameCheck::Invalid;
    return FileNameCheck::Ok;
}

QString SpecialParametersLabel(const QString& prefix, const std::vector<std::string>& names,
                               const QFontMetrics& metrics, int width)
{
    QString joined;
    for (const std::string& name : names) {
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += QString::fromStdString(name);
    }
    const QString full = prefix + QLatin1Char('(') + joined + QLatin1Char(')');
    if (metrics.horizontalAdvance(full) <= width)
        return full;
    // The trial text measures "...)WW", which is wider than the "...)" that is returned, so the
    // result keeps some spare room. If no names fit, keep reaches 0 and the label becomes
    // "prefix(...)".
    int keep = static_cast<int>(joined.size());
    while (keep > 0 &&
           metrics.horizontalAdvance(prefix + QLatin1Char('(') + joined.left(keep) + QStringLiteral("...)WW")) > width)
        --keep;
    return prefix + QLatin1Char('(') + joined.left(keep) + QStringLiteral("...)");
}

} // namespace talverin
