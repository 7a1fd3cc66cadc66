/*
 * Walks the three parts in index order, skipping disabled ones.
 */
#include "zrcn2/TabWalk.h"

namespace ctl::zrcn2 {

RowPart NextTabStop(RowPart from, bool backward, const EnabledParts& enabled)
{
    const int step = backward ? -1 : 1;
    // The walk starts one step past from. Forward from the value box gives 3, which ends the loop
    // at once with None. With only the button enabled, Shift+Tab from outside tries 2, then 1,
    // then 0.
    int i = from == RowPart::None ? (backward ? 2 : 0) : static_cast<int>(from) + step;
    for (; i >= 0 && i <= 2; i += step) {
        if (enabled[static_cast<std::size_t>(i)])
            return static_cast<RowPart>(i);
    }
    return RowPart::None;
}

RowPart FocusTarget(const EnabledParts& enabled)
{
    return NextTabStop(RowPart::None, false, enabled);
}

} // namespace ctl::zrcn2
