/*
 * Lays out the oscilloscope screen from the form's rectangles. OrderLayoutList moves the scope,
 * its four sliders, the zoom buttons and the ZOOM label to the head of the list. LayOutScreen then
 * walks that order, sizing the scope to the client with SnapScopeSize and placing each other
 * record against the scope's new edges or by how much it grew. The first zoom button's rectangle
 * is the only state carried across the walk, so the label has to come after that button.
 */
#include "screens/oscillo/OscilloLayout.h"

#include "screens/oscillo/OscilloIds.h"

#include <algorithm>

namespace talverin {

using namespace OscilloId;

namespace {

// The five zoom buttons take the ids Zoom1 to Zoom1 + 4.
constexpr int kZoomLast = Zoom1 + 4;

bool isIn(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

int SnapScopeSize(int size)
{
    size = std::max(size, 1);
    // Rounds down to a multiple of 20 and adds 1: 250 gives 250 + 1 - 10 = 241, 20 gives 21, and
    // 19 gives 1.
    return size + 1 - size % 20;
}

std::vector<LayoutItem> OrderLayoutList(std::vector<LayoutItem> list)
{
    // Each id found is rotated to the head while the rest keep their order, so the last one moved
    // ends up first: Scope, LevelSlider, PositionSlider, ZeroSlider, TimeCursorSlider, Zoom1 + 4
    // down to Zoom1, ZoomLabel, then the others. Only the first record of an id moves.
    for (int id : {ZoomLabel, Zoom1, Zoom1 + 1, Zoom1 + 2, Zoom1 + 3, Zoom1 + 4, TimeCursorSlider, ZeroSlider,
                   PositionSlider, LevelSlider, Scope}) {
        auto it = std::find_if(list.begin(), list.end(), [id](const LayoutItem& i) { return i.id == id; });
        if (it != list.end())
            std::rotate(list.begin(), it, it + 1);
    }
    return list;
}

LayoutResult LayOutScreen(const std::vector<LayoutItem>& list, QPoint origin, QSize client)
{
    LayoutResult result;
    auto scopeRecord = std::find_if(list.begin(), list.end(), [](const LayoutItem& i) { return i.id == Scope; });
    if (scopeRecord == list.end())
        return result;
    const QRect initial = scopeRecord->rect;
    // The scope grows by the room to the right of the form's corner. A 401-wide scope with client
    // width 910 and origin x 700 gives 401 + 210 = 611, snapped to 601, so dx is 200. A narrower
    // client adds nothing.
    const int width = SnapScopeSize(initial.width() + std::max(0, client.width() - origin.x()));
    const int height = SnapScopeSize(initial.height() + std::max(0, client.height() - origin.y()));
    result.scope = QRect(initial.topLeft(), QSize(width, height));
    result.dx = width - initial.width();
    result.dy = height - initial.height();
    result.ok = true;

    const int left = result.scope.left();
    const int top = result.scope.top();
    const int right = left + width;
    const int bottom = top + height;
    const int dx = result.dx;
    const int dy = result.dy;
    QRect firstZoomButton;

    result.placed.reserve(list.size());
    for (const LayoutItem& item : list) {
        const QRect r = item.rect;
        QRect placed;
        if (item.id == Scope) {
            placed = result.scope;
        } else if (isIn(item.id, {ResolutionSlider, TimeSlider, PositionScroll, GroupHorizontal})) {
            // The horizontal group's bars follow the scope's bottom edge and stretch with its
            // width.
            placed = QRect(r.left(), r.top() + dy, r.width() + dx, r.height());
        } else if (isIn(item.id, {Resolution, Time, HorizontalPosition})) {
            placed = r.translated(dx, dy);
        } else if (item.id == ZoomLabel) {
            // Sits left of the first zoom button on the same row; if no Zoom1 record was placed
            // before it, it only moves right with the scope.
            placed = firstZoomButton.isNull()
                         ? r.translated(dx, 0)
                         : QRect(QPoint(firstZoomButton.left() - r.width(), firstZoomButton.top()), r.size());
        } else if (item.id >= Zoom1 && item.id <= kZoomLast) {
            // Right-aligned 18 pixels below the scope by counting button widths: Zoom1 + 4 ends at
            // the right edge, and Zoom1 starts five of its own widths left of it.
            placed = QRect(QPoint(right - r.width() * (kZoomLast + 1 - item.id), bottom + 18), r.size());
            if (item.id == Zoom1)
                firstZoomButton = placed;
        } else if (item.id == TimeCursorSlider) {
            // The four sliders are 12-pixel strips glued to the scope's sides, each reaching 6
            // pixels past either end.
            placed = QRect(left - 6, top - 12, width + 12, 12);
        } else if (item.id == ZeroSlider) {
            placed = QRect(left - 12, top - 6, 12, height + 12);
        } else if (item.id == PositionSlider) {
            placed = QRect(left - 6, bottom, width + 12, 12);
        } else if (item.id == LevelSlider) {
            placed = QRect(right, top - 6, 12, height + 12);
        } else if (isIn(item.id, {ResolutionLabel, TimeLabel, PositionLabel})) {
            placed = r.translated(0, dy);
        } else {
            placed = r.translated(dx, 0);
        }
        result.placed.push_back({item.id, placed, item.key});
    }
    return result;
}

} // namespace talverin
