/*
 * Holds the channel editor's rows as command, data and comment strings, and converts them to and
 * from tab-separated lines. ChannelRowList changes its vector only between the matching begin and
 * end calls of its observer, when one is set, so an attached model sees every insertion, removal,
 * reset and cell change in order. Rows or columns out of range are ignored when written and read
 * back as an empty string.
 */
#include "screens/channel/ChannelRows.h"

#include <model/ChannelProgram.h>
#include <platform/text.h>

#include <algorithm>
#include <utility>

namespace talverin {

// Returned by reference for a missing row or column, so cell() always has a reference to return.
const std::string ChannelRowList::s_empty;

ChannelRow LineToRow(std::string_view line)
{
    ChannelRow row;
    // The line is split at its first two tabs, and any later tabs stay in the comment:
    // "MOV\t5\tgo\tx" gives the comment "go\tx". A line without a tab is all command.
    const auto first = line.find('\t');
    row.command = std::string(line.substr(0, first));
    if (first == std::string_view::npos)
        return row;
    const std::string_view rest = line.substr(first + 1);
    const auto second = rest.find('\t');
    row.data = std::string(rest.substr(0, second));
    if (second != std::string_view::npos)
        row.comment = std::string(rest.substr(second + 1));
    return row;
}

std::string RowToLine(const ChannelRow& row)
{
    // Only the command is trimmed. Data and comment go as they are, each behind a tab even when
    // empty, so an empty row becomes "\t\t".
    std::string line = plat::Trim(row.command);
    line.push_back('\t');
    line += row.data;
    line.push_back('\t');
    line += row.comment;
    return line;
}

std::string RowToClipboardLine(int number, const ChannelRow& row)
{
    // Clipboard form is the row number, a tab, the line and CR LF. ParsePasteText drops the number
    // again on paste.
    return std::to_string(number) + "\t" + RowToLine(row) + "\r\n";
}

bool RowReadsAsChannelHeader(const ChannelRow& row)
{
    return model::ReadsAsChannelHeader(model::CChannelProgram::DriverLine(RowToLine(row)));
}

int ChannelRowList::usedCount() const
{
    return hasTrailingBlank() ? size() - 1 : size();
}

const std::string& ChannelRowList::cell(int row, int column) const
{
    if (!valid(row))
        return s_empty;
    const ChannelRow& r = at(row);
    switch (column) {
    case kColumnCommand: return r.command;
    case kColumnData: return r.data;
    case kColumnComment: return r.comment;
    default: return s_empty;
    }
}

void ChannelRowList::assign(std::vector<ChannelRow> rows)
{
    if (m_observer)
        m_observer->beginReset();
    m_rows = std::move(rows);
    if (m_observer)
        m_observer->endReset();
}

void ChannelRowList::insert(int at, std::vector<ChannelRow> rows)
{
    if (rows.empty())
        return;
    // An out-of-range position becomes a prepend or an append: inserting at 99 into 10 rows
    // inserts at 10.
    at = std::clamp(at, 0, size());
    const int count = static_cast<int>(rows.size());
    if (m_observer)
        m_observer->beginInsertRows(at, at + count - 1);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (m_observer)
        m_observer->endInsertRows();
}

void ChannelRowList::insert(int at, ChannelRow row)
{
    std::vector<ChannelRow> one;
    one.push_back(std::move(row));
    insert(at, std::move(one));
}

void ChannelRowList::remove(int first, int count)
{
    if (first < 0 || count <= 0 || first >= size())
        return;
    // The count is cut to the rows that exist: removing 5 from row 8 of 10 removes rows 8 and 9.
    count = std::min(count, size() - first);
    if (m_observer)
        m_observer->beginRemoveRows(first, first + count - 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    if (m_observer)
        m_observer->endRemoveRows();
}

void ChannelRowList::ensureTrailingBlank()
{
    if (!hasTrailingBlank())
        append(ChannelRow{});
}

void ChannelRowList::dropTrailingBlank()
{
    if (hasTrailingBlank())
        remove(size() - 1);
}

void ChannelRowList::setCell(int row, int column, std::string text)
{
    if (!valid(row))
        return;
    ChannelRow& r = m_rows[static_cast<std::size_t>(row)];
    std::string* target = column == kColumnCommand   ? &r.command
                          : column == kColumnData    ? &r.data
                          : column == kColumnComment ? &r.comment
                                                     : nullptr;
    // Writing the text a cell already holds sends no notification, so it causes no repaint.
    if (!target || *target == text)
        return;
    *target = std::move(text);
    if (m_observer)
        m_observer->rowsChanged(row, row, column, column);
}

void ChannelRowList::setRejected(int row, int rejected)
{
    if (!valid(row) || m_rows[static_cast<std::size_t>(row)].rejected == rejected)
        return;
    m_rows[static_cast<std::size_t>(row)].rejected = rejected;
    // The whole row is reported because the rejected mark changes how every cell in it is painted.
    if (m_observer)
        m_observer->rowsChanged(row, row, 0, kColumnCount - 1);
}

} // namespace talverin
