/*
 * Writes the records of a tree branch into a caller's buffer as NUL-terminated lines. Each record
 * gives its export text, and its children follow recursively between "{" and "}" lines. Write
 * returns the bytes used, not counting the final NUL, or -1 when the buffer is missing or too
 * small.
 */
#include "zrparam/TreeExport.h"

#include <cstring>

namespace ctl::zrparam {

bool TreeExport::line(const std::string& text)
{
    const long length = static_cast<long>(text.size());
    // The line needs its text, its NUL and one spare byte for the final NUL, so text of free - 1
    // bytes is refused.
    if (length + 2 > m_free)
        return false;
    std::memcpy(m_buffer + m_used, text.data(), text.size());
    m_buffer[m_used + length] = '\0';
    m_used += length + 1;
    m_free -= length + 1;
    return true;
}

bool TreeExport::items(const ItemTree& tree, ItemId first)
{
    for (ItemId item = first; item; item = tree.NextSibling(item)) {
        const CZRParamClass* node = tree.Node(item);
        // An item without a record is skipped together with all its children.
        if (!node || !node->m_record)
            continue;
        if (!line(node->GetExportText()))
            return false;
        if (ItemId child = tree.FirstChild(item)) {
            if (!line("{") || !items(tree, child) || !line("}"))
                return false;
        }
    }
    return true;
}

long TreeExport::Write(const ItemTree& tree, ItemId first, char* buffer, long size)
{
    if (!buffer || size < 1)
        return -1;
    TreeExport out(buffer, size);
    // With no first item nothing is written and Write returns 0.
    if (first && !out.items(tree, first))
        return -1;
    // The free space always keeps one byte for this NUL (each line needed one more than it took).
    buffer[out.m_used] = '\0';
    return out.m_used;
}

} // namespace ctl::zrparam
