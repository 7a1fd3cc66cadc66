/*
 * Computes the rectangles of the tree, list and help panes inside a cx by cy client area. The
 * style decides whether the tree and list sit side by side or are stacked. Every function is pure:
 * it takes the current Panes and returns new ones. kGap separates neighbours, and atLeast0 keeps
 * sizes from going negative in tiny windows. Create splits the area in halves, and Relayout keeps
 * the tree width or list height across a resize. KeepListWidth narrows the tree for a wider list.
 * DragAt and Drag follow a splitter drag, and SetSizes applies stored sizes.
 */
#include "zrparam/PaneLayout.h"

#include <algorithm>

namespace ctl::zrparam {

namespace {

int atLeast0(int v)
{
    return std::max(v, 0);
}

// The help pane under the list, filling the height below it.
PaneRect helpUnder(const PaneRect& list, int cy)
{
    // Example: a list at y 0 with height 200 in a 500-high area gives help from 200 + kGap down,
    // 300 - kGap high.
    return {list.x, list.bottom() + PaneLayout::kGap, list.w, atLeast0(cy - list.bottom() - PaneLayout::kGap)};
}

} // namespace

Panes PaneLayout::Create(int cx, int cy, int style)
{
    Panes p;
    if (Stacked(style)) {
        // The odd pixel of an odd height goes to the list: cy 301 gives the tree 150 rows and the
        // list 151 - kGap.
        p.tree = {0, 0, cx, cy / 2};
        p.list = {0, cy / 2 + kGap, cx, atLeast0(cy - cy / 2 - kGap)};
    } else {
        p.tree = {0, 0, cx / 2, cy};
        p.list = {cx / 2 + kGap, 0, atLeast0(cx / 2 - kGap), cy};
    }
    // The first help rectangle is the upper half of the list rectangle; later layouts move it
    // below the list.
    p.help = {p.list.x, p.list.y, p.list.w, p.list.h / 2};
    return p;
}

Panes PaneLayout::Relayout(int cx, int cy, int style, const Panes& current)
{
    Panes p = current;
    if (Stacked(style)) {
        // The list keeps its height; the tree takes the rest above the gap.
        const int listHeight = std::clamp(current.list.h, 0, atLeast0(cy - kGap));
        // Because the clamp keeps the list height at most cy - kGap, the tree height never goes
        // below zero.
        p.tree = {0, 0, cx, cy - listHeight - kGap};
        p.list = {0, cy - listHeight, cx, listHeight};
        return p;
    }
    const int treeWidth = std::clamp(current.tree.w, 0, atLeast0(cx - kGap));
    p.tree = {0, 0, treeWidth, cy};
    p.list = {treeWidth + kGap, 0, atLeast0(cx - treeWidth - kGap), cy};
    if (HelpShown(style)) {
        int help = current.help.h;
        // A help height under 2 or filling the whole height counts as unset and is reset to half,
        // so cy 600 gives 300.
        if (help < 2 || help >= cy)
            help = cy / 2;
        // The list is shortened so the help pane fits at the bottom below the gap.
        p.list.h = atLeast0(cy - help - kGap);
        p.help = {p.list.x, cy - help, p.list.w, help};
    }
    return p;
}

Panes PaneLayout::KeepListWidth(int listNeeds, int cx, int cy, int style, const Panes& current)
{
    // Nothing changes when stacked, when the list is already wide enough, or when the tree is no
    // wider than the edge margin.
    if (Stacked(style) || current.list.w >= listNeeds || current.tree.w <= kEdgeMargin)
        return current;
    // Example: cx 800 and listNeeds 500 give a tree of 800 - kGap - 500, but never under
    // kEdgeMargin.
    const int treeWidth = std::max(kEdgeMargin, cx - kGap - listNeeds);
    // This only ever narrows the tree, never widens it.
    if (treeWidth >= current.tree.w)
        return current;
    Panes p = current;
    p.tree.w = treeWidth;
    p.list.x = treeWidth + kGap;
    p.list.w = atLeast0(cx - p.list.x);
    if (HelpShown(style))
        p.help = helpUnder(p.list, cy);
    return p;
}

SplitterDrag PaneLayout::DragAt(int style, int x, const Panes& current)
{
    // Side by side, a point left of the tree's right edge plus the gap grabs the tree/list
    // splitter; anything further right grabs the list/help one.
    return Stacked(style) || x - kGap < current.tree.right() ? kTreeListDrag : kListHelpDrag;
}

std::optional<Panes> PaneLayout::Drag(SplitterDrag drag, int style, int x, int y, int cx, int cy, const Panes& current)
{
    const bool alongX = drag == kTreeListDrag && !Stacked(style);
    const int pos = alongX ? x : y;
    const int extent = alongX ? cx : cy;
    // Drags within kEdgeMargin of either end are refused, so no pane can be dragged away entirely.
    if (drag == kNoDrag || pos <= kEdgeMargin || extent - pos <= kEdgeMargin)
        return std::nullopt;
    Panes p = current;
    if (Stacked(style)) {
        // Stacked panes use only y; the list takes what is left below the gap.
        p.tree = {0, 0, cx, y};
        p.list = {0, y + kGap, cx, cy - y - kGap};
    } else if (drag == kTreeListDrag) {
        p.tree = {0, 0, x, cy};
        p.list = {x + kGap, current.list.y, cx - x - kGap, current.list.h};
        if (HelpShown(style))
            p.help = helpUnder(p.list, cy);
    } else {
        // The list ends at the drag point and the help pane fills the rest below.
        p.list.h = y - p.list.y;
        if (HelpShown(style))
            p.help = helpUnder(p.list, cy);
    }
    return p;
}

bool PaneLayout::ClosesHelp(int style, const Panes& current)
{
    // The caller can treat a help pane dragged down to kSmallestHelp or less as closed.
    return HelpShown(style) && current.help.h <= kSmallestHelp;
}

bool PaneLayout::NorthSouthCursor(int style, int x, const Panes& current)
{
    if (Stacked(style))
        return true; // the one splitter lies across
    // Side by side, the only horizontal splitter is the list/help one, so the cursor points
    // north-south only right of the tree when help shows.
    return HelpShown(style) && x >= current.tree.right() + kGap;
}

Panes PaneLayout::SetSizes(int treeWidth, int listHeight, int cx, int cy, int style, const Panes& current)
{
    Panes p = current;
    treeWidth = std::clamp(treeWidth, 0, atLeast0(cx - kGap));
    p.tree = {0, current.tree.y, treeWidth, current.tree.h};
    p.list = {treeWidth + kGap, current.list.y, atLeast0(cx - treeWidth - kGap), current.list.h};
    if (HelpShown(style)) {
        // The list height applies only when help is shown; otherwise the list keeps its current
        // height.
        p.list.h = std::clamp(listHeight, 0, atLeast0(cy - p.list.y - kGap));
        p.help = helpUnder(p.list, cy);
    }
    return p;
}

} // namespace ctl::zrparam
