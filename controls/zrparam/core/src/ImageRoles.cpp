/*
 * Chooses the pair of tree pictures, for normal and selected state, from an item's attribute
 * letters. ImagesByLetters tests letters in a fixed priority and returns nothing when none
 * applies, so callers keep the current pictures. GroupImages gives the plain or the changed group
 * pair.
 */
#include "zrparam/ImageRoles.h"

namespace ctl::zrparam {

namespace {

bool has(std::string_view letters, char c)
{
    return letters.find(c) != std::string_view::npos;
}

ImagePair both(ImageRole role)
{
    return {role, role};
}

} // namespace

std::optional<ImagePair> ImagesByLetters(std::string_view letters)
{
    // Group markers win over every other letter, so "*R" gets group pictures.
    if (has(letters, '*') || has(letters, '#'))
        return GroupImages(false);
    if (has(letters, 'I'))
        return both(ImageRole::Input);
    if (has(letters, 'O'))
        return both(ImageRole::Output);
    const bool read = has(letters, 'R');
    const bool write = has(letters, 'W');
    if (read && write)
        return both(ImageRole::ReadWrite);
    if (read)
        return both(ImageRole::ReadOnly);
    if (write)
        return both(ImageRole::WriteOnly);
    // "F" counts only as the whole string; "FR" is decided by its R.
    if (letters == "F")
        return both(ImageRole::ReadOnly);
    return std::nullopt;
}

ImagePair GroupImages(bool holdsChanges)
{
    // The second role of each pair is the one for the selected state.
    return holdsChanges ? ImagePair{ImageRole::GroupChanged, ImageRole::GroupChangedSelected}
                        : ImagePair{ImageRole::Group, ImageRole::GroupSelected};
}

} // namespace ctl::zrparam
