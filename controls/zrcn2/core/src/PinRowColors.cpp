/*
 * Does colour arithmetic on COLORREF values, one byte per component with red lowest. Pack
 * saturates each component at 255, so lightening and the frame shades never spill into the next
 * byte.
 */
#include "zrcn2/PinRowColors.h"

#include "zrcn2/PinRowModel.h"

#include <algorithm>

namespace ctl::zrcn2 {

namespace {

ColorRef Pack(unsigned r, unsigned g, unsigned b)
{
    return std::min(r, 255u) | (std::min(g, 255u) << 8) | (std::min(b, 255u) << 16);
}

unsigned Red(ColorRef c)
{
    return c & 0xFF;
}
unsigned Green(ColorRef c)
{
    return (c >> 8) & 0xFF;
}
unsigned Blue(ColorRef c)
{
    return (c >> 16) & 0xFF;
}

} // namespace

ColorRef Lighter(ColorRef c, int amount)
{
    // A negative amount counts as 0. For example, red 0xF0 plus 32 gives 0x110, which Pack cuts to
    // 0xFF.
    const unsigned a = static_cast<unsigned>(std::max(amount, 0));
    return Pack(Red(c) + a, Green(c) + a, Blue(c) + a);
}

ColorRef BadgeColor(ColorRef numberBack, std::uint32_t status, bool changed, bool pressed)
{
    // Only a status of exactly 1 picks the blue, not any status word with bit 0 set. The high byte
    // of NumberBackColor is dropped.
    const ColorRef base = (status == kStatusChanged || changed) ? kChangedBadgeColor : (numberBack & 0xFFFFFF);
    return pressed ? Lighter(base, kPressedLighter) : base;
}

ColorRef NumberColor(std::uint32_t status)
{
    return (status & kStatusError) ? kErrorTextColor : kNumberColor;
}

ColorRef BoxTextColor(bool functionBox, std::uint32_t status, ColorRef normal)
{
    const std::uint32_t bit = functionBox ? kStatusFunctionWrong : kStatusValueWrong;
    return ((status & kStatusError) && (status & bit)) ? kErrorTextColor : normal;
}

SunkenShades SunkenFrameShades(ColorRef c)
{
    // Each shade from its own component (red from red).
    const unsigned r = Red(c) / 4, g = Green(c) / 4, b = Blue(c) / 4;
    // A component of 0xC0 gives 48, so dark is 96 and light is 240. For 0xFF, 63 gives a dark of
    // 126 and a light of 315, cut to 255.
    return {Pack(2 * r, 2 * g, 2 * b), Pack(5 * r, 5 * g, 5 * b)};
}

} // namespace ctl::zrcn2
