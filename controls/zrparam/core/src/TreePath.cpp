/*
 * Finds a tree item by a backslash-separated path of labels. Each label is matched at one level
 * against the items' texts, cut to kComparedLength bytes. The first sibling whose text starts with
 * the label wins, and the search continues among its children. The optional found vector collects
 * the item matched at each level.
 */
#include "zrparam/TreePath.h"

#include <string>

namespace ctl::zrparam {

namespace {

std::vector<std::string_view> splitLabels(std::string_view path)
{
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    while (true) {
        const std::size_t cut = path.find('\\', start);
        // Empty labels are kept, and an empty label matches the first item of its level.
        labels.push_back(path.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos)
            break;
        start = cut + 1;
    }
    std::string_view& last = labels.back();
    // The last label is cut at its first ':', so "SPD:Speed" is searched as "SPD".
    last = last.substr(0, last.find(':'));
    return labels;
}

// The first `length` bytes, not splitting a UTF-8 sequence.
std::string_view head(const std::string& text, std::size_t length)
{
    if (text.size() <= length)
        return text;
    // Moves back over continuation bytes so the cut falls at the start of a character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return std::string_view(text).substr(0, length);
}

} // namespace

ItemId TreePath::Find(const ItemTree& tree, std::string_view path, std::vector<ItemId>* found)
{
    if (path.empty())
        return 0;
    ItemId level = tree.FirstChild(0);
    ItemId item = 0;
    for (std::string_view label : splitLabels(path)) {
        item = 0;
        for (ItemId candidate = level; candidate; candidate = tree.NextSibling(candidate)) {
            const std::string text = tree.Text(candidate);
            // This is a prefix match, so the label "SP" also matches "SPD:Speed".
            if (head(text, kComparedLength).starts_with(label)) {
                item = candidate;
                break;
            }
        }
        if (!item)
            return 0;
        // Items from levels already matched stay in found even when a later level fails and 0 is
        // returned.
        if (found)
            found->push_back(item);
        level = tree.FirstChild(item);
    }
    return item;
}

} // namespace ctl::zrparam
