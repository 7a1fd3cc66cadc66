/*
 * Returns the page range to print, or the reason to stop, given the dialog's from and to values
 * and the page count.
 */
#include "PageRange.h"

namespace zrreport {

PageRange PageRange::Check(int from, int to, int pageCount)
{
    PageRange range;
    if (from <= 0 && to <= 0)
        return range; // all pages
    // One end left at 0 means that side is open: for example, with 5 pages, (0,3) becomes 1 to 3
    // and (2,0) becomes 2 to 5.
    if (from <= 0)
        from = 1;
    if (to <= 0)
        to = pageCount;
    // The order of these checks decides the message. With 5 pages, (4,2) gives StartAfterEnd,
    // (7,9) gives StartAfterCount, and (2,9) prints 2 to 5 with EndAfterCount. (7,6) gives
    // StartAfterEnd, because that check comes first, and (3,0) with 2 pages becomes 3 to 2, which
    // is also StartAfterEnd.
    if (from > to) {
        range.print = false;
        range.message = Message::StartAfterEnd;
    } else if (from > pageCount) {
        range.print = false;
        range.message = Message::StartAfterCount;
    } else if (to > pageCount) {
        range.message = Message::EndAfterCount;
        to = pageCount;
    }
    // from and to are filled in even when print is false, so callers must check print first.
    range.from = from;
    range.to = to;
    return range;
}

} // namespace zrreport
