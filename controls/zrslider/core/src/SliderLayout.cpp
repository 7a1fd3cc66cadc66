/*
 * Turns the model's size, direction and thumb shape into Qt geometry for painting. ShadesOf
 * derives the whole palette from one back colour by per-component arithmetic, and RegionPolygon
 * gives the window outline when arrow thumbs are used. LayoutThumb builds each thumb from its
 * cursor's drawn point and, as a side effect, writes the cursor's clipSide, which SliderModel's
 * hit test reads afterwards. GrooveOf, RangeFill and RangeTextRect place the groove and the band
 * between two thumbs, and RangeDistanceText formats the value difference shown in that band.
 */
#include "zrslider/SliderLayout.h"

#include <algorithm>
#include <cstdio>

namespace ctl::zrslider {

namespace {

// Drawing coordinates stay far inside what the painter takes.
int clampCoordinate(std::int64_t v)
{
    // The limit is ±2^24 = ±16777216, so zoom 1000 × pixel 40000 = 40,000,000 is drawn at
    // 16,777,216.
    return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24));
}

// Applies f to the low three bytes (shifts 0, 8 and 16) and caps each result at 255; the top byte
// is dropped. For example, f = c + c/4 on 0xF0 gives 300, which is stored as 255.
std::uint32_t perComponent(std::uint32_t color, int (*f)(int))
{
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= static_cast<std::uint32_t>(std::min(255, f(static_cast<int>((color >> shift) & 0xFF)))) << shift;
    return out;
}

// Only the two triangles of the bar's own direction count. Any other arrow, including 255 and the
// other direction's shapes, is laid out as a rectangle by LayoutThumb.
bool fitsDirection(bool vertical, int arrow)
{
    return vertical ? (arrow == kArrowRight || arrow == kArrowLeft) : (arrow == kArrowDown || arrow == kArrowUp);
}

} // namespace

Shades ShadesOf(std::uint32_t backColor)
{
    Shades s{};
    s.dark = perComponent(backColor, [](int c) { return c - c / 4; });
    s.darkest = perComponent(backColor, [](int c) { return c / 3; });
    s.light = perComponent(backColor, [](int c) { return c + c / 4; });
    // Only the low byte feeds grey, so a red of 0xF0 gives 0xFF in every component (240 + 32 =
    // 272, capped).
    const auto grey = static_cast<std::uint32_t>(std::min(255, static_cast<int>(backColor & 0xFF) + 32));
    s.grey = grey | (grey << 8) | (grey << 16);
    return s;
}

std::optional<QPolygon> RegionPolygon(int w, int h, bool vertical, int arrow)
{
    if (arrow == kArrowRectangle || !fitsDirection(vertical, arrow))
        return std::nullopt;
    // This is the same formula as SliderModel::halfSize. For a 200×20 bar pointing down, half is
    // 10, the top edge spans the full width and the bottom edge runs from 9 to 191.
    const int half = (vertical ? w : h) / 2;
    QPolygon p;
    if (!vertical && arrow == kArrowDown)
        p << QPoint(0, 0) << QPoint(w - 1, 0) << QPoint(w - half + 1, h) << QPoint(half - 1, h);
    else if (!vertical)
        p << QPoint(half - 1, 0) << QPoint(w - half + 1, 0) << QPoint(w - 1, h) << QPoint(0, h);
    else if (arrow == kArrowLeft)
        p << QPoint(w, 0) << QPoint(w, h) << QPoint(0, h - half) << QPoint(0, half / 2);
    else
        p << QPoint(0, 0) << QPoint(w, half) << QPoint(w, h - half) << QPoint(0, h);
    return p;
}

ThumbShape LayoutThumb(const SliderModel& model, CursorRecord& c)
{
    const int w = model.width();
    const int h = model.height();
    const int half = model.halfSize();
    const bool vertical = model.vertical();
    const int arrow = model.arrow();
    // A triangle keeps this clamped point as its own; a rectangle's point is recomputed below.
    const int a = clampCoordinate(c.drawnPoint());
    ThumbShape s;
    s.point = a;
    // This is reset on every layout, so a thumb that fits again is no longer hit-tested as pushed
    // in.
    c.clipSide = 0;
    if (fitsDirection(vertical, arrow)) {
        switch (arrow) {
        case kArrowDown: s.triangle << QPoint(a, h - 1) << QPoint(a - half, 0) << QPoint(a + half, 0); break;
        case kArrowUp: s.triangle << QPoint(a, 0) << QPoint(a - half, h - 1) << QPoint(a + half, h - 1); break;
        case kArrowRight: s.triangle << QPoint(0, a - half) << QPoint(w - 1, a) << QPoint(0, a + half); break;
        default: s.triangle << QPoint(w - 1, a - half) << QPoint(0, a) << QPoint(w - 1, a + half); break;
        }
        return s;
    }
    s.rectangle = true;
    // For example, with width 200, half 10 and a = 198, from is 193 and to is 203. Since 203 >
    // 199, to becomes 199, from becomes 189, clipSide becomes 1 and the point is 194.
    int from = a - half / 2;
    int to = a + half / 2;
    // Locked thumbs, disabled controls and vertical bars are not pushed back, so their rectangles
    // may extend past the window.
    if (!vertical && model.enabled() && !c.locked()) {
        const int size = to - from;
        if (from < 0) {
            from = 0;
            to = size;
            c.clipSide = -1;
        } else if (to > w - 1) {
            to = w - 1;
            from = to - size;
            c.clipSide = 1;
        }
    }
    // After a push the point follows the drawn rectangle rather than the value's pixel, so the
    // range fill and the text match what is seen.
    s.point = (from + to) / 2;
    // QRect's right and bottom are inclusive; the far edge - 1 is the last pixel.
    s.rect = vertical ? QRect(QPoint(0, from), QPoint(w - 1, to)) : QRect(QPoint(from, 0), QPoint(to, h - 1));
    return s;
}

Groove GrooveOf(int w, int h, bool vertical, int half)
{
    if (!vertical) {
        // The middle two-fifths band: height 20 gives rows 6 to 14. It runs from half to w - half
        // - 1, the same limits that SliderModel::placeByPixel keeps pixels within.
        const int top = h / 2 - h / 5;
        const int bottom = h / 2 + h / 5;
        return {QPoint(half, bottom), QPoint(half, top), QPoint(w - half - 1, top), QPoint(w - half - 1, bottom)};
    }
    const int left = w / 2 - w / 5;
    const int right = w / 2 + w / 5;
    return {QPoint(left, h - half - 1), QPoint(left, half), QPoint(right, half), QPoint(right, h - half - 1)};
}

QRect RangeFill(const ThumbShape& first, const ThumbShape& second, int h)
{
    // Negative points become 0. With height 20 the fill covers rows 7 to 13, one pixel inside the
    // groove's edges.
    const int x1 = std::max(0, static_cast<int>(first.point));
    const int x2 = std::max(0, static_cast<int>(second.point));
    return QRect(QPoint(std::min(x1, x2), h / 2 - h / 5 + 1), QPoint(std::max(x1, x2), h / 2 + h / 5 - 1));
}

QRect RangeTextRect(const ThumbShape& first, const ThumbShape& second, int h, int half)
{
    const int x1 = static_cast<int>(first.point) + (first.rectangle ? half / 2 : 0);
    const int x2 = static_cast<int>(second.point) + (second.rectangle ? half / 2 : 0);
    return QRect(QPoint(std::min(x1, x2), 0), QPoint(std::max(x1, x2), h - 1));
}

std::string RangeDistanceText(std::int64_t first, std::int64_t second)
{
    // The subtraction is done in 128 bits so that extremes such as INT64_MAX - INT64_MIN cannot
    // overflow before the conversion. Values 10 and 35 give "2.5".
    const auto difference = static_cast<double>(static_cast<__int128>(second) - first);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", difference * 0.1);
    return text;
}

} // namespace ctl::zrslider
