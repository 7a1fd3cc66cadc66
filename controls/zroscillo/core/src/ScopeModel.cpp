/*
 * Renders the oscilloscope face into a QImage and can save it, with an optional panel beside it,
 * to a bitmap file. The face is drawn as background, zoom lines, grid, centre cross, each visible
 * channel's trace, then shown guide lines. Each channel keeps its trace in a MonoBitmap that is
 * rebuilt only after invalidateTraces clears cacheValid; setScopeMode and saveBitmapFile both
 * invalidate. saveBitmapFile swaps in the file's width, no scroll and 100% zoom, and keeps the
 * on-screen values in m_saving so guideX and guideY can rescale guide positions. A local Restore
 * object puts the screen state back on every path.
 */
#include "zroscillo/ScopeModel.h"

#include "zroscillo/BitmapFile.h"
#include "zroscillo/TraceDecimator.h"

#include <platform/qt/colors.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ctl::zroscillo {

namespace {

constexpr std::uint32_t kCrossColor = 0xFFFF00; // COLORREF: cyan

// COLORREF (or a system colour) -> 0xRRGGBB as the image stores it.
std::uint32_t rgbOf(std::uint32_t colorRef)
{
    // System colours are resolved first. Then the low and high bytes swap and the middle byte
    // stays, so 0x0000FF becomes 0xFF0000.
    const std::uint32_t c = plat::ResolveColorRef(colorRef);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Lines as the system draws them: from the first point up to, not including, the second, each
// clipped to the face's width x height.
class Canvas {
public:
    // Clipping to the smaller of the requested size and the image's own keeps every write inside
    // the image, even when w or h is larger than it.
    Canvas(QImage& image, int width, int height)
        : m_image(image), m_width(std::min(width, image.width())), m_height(std::min(height, image.height()))
    {
    }

    void fill(std::uint32_t colorRef)
    {
        // Alpha is forced opaque so the result is a full QRgb.
        const QRgb v = 0xFF000000u | rgbOf(colorRef);
        for (int y = 0; y < m_height; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(m_image.scanLine(y)), m_width, v);
    }
    void horizontal(std::int64_t x0, std::int64_t x1, std::int64_t y, std::uint32_t colorRef)
    {
        if (y < 0 || y >= m_height)
            return;
        // The run is half-open, from x0 up to x1, clipped to the face: x0 -5 and x1 10 on width 8
        // fill columns 0 to 7.
        const auto from = static_cast<int>(std::max<std::int64_t>(x0, 0));
        const auto to = static_cast<int>(std::min<std::int64_t>(x1, m_width));
        if (from < to)
            std::fill(reinterpret_cast<QRgb*>(m_image.scanLine(static_cast<int>(y))) + from,
                      reinterpret_cast<QRgb*>(m_image.scanLine(static_cast<int>(y))) + to,
                      0xFF000000u | rgbOf(colorRef));
    }
    // Dot parity counts from y0, not from the clipped start, so the pattern stays anchored: y0 -3
    // puts dots on -3, -1, 1, 3, and the visible rows are 1, 3, 5 and so on.
    void vertical(std::int64_t x, std::int64_t y0, std::int64_t y1, std::uint32_t colorRef, bool dotted = false)
    {
        if (x < 0 || x >= m_width)
            return;
        const QRgb v = 0xFF000000u | rgbOf(colorRef);
        const auto from = static_cast<int>(std::max<std::int64_t>(y0, 0));
        const auto to = static_cast<int>(std::min<std::int64_t>(y1, m_height));
        for (int y = from; y < to; ++y)
            if (!dotted || (y - y0) % 2 == 0)
                reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = v;
    }

private:
    // A reference, so a Canvas must not outlive the image it was made on.
    QImage& m_image;
    int m_width;
    int m_height;
};

// The first k >= 0 whose line k x width / step - scroll may lie right of 0.
std::int64_t firstStep(std::int64_t scroll, std::int64_t step, std::int64_t width)
{
    if (scroll <= 0)
        return 0;
    // The wide type keeps scroll x step from overflowing 64 bits.
    const __int128 k = static_cast<__int128>(scroll) * step / width - 1;
    return static_cast<std::int64_t>(std::max<__int128>(k, 0));
}

// Clamps to the 32-bit range, then truncates toward zero. Callers add 0.5 first, so positive
// values round to nearest.
std::int64_t roundedCoordinate(double v)
{
    return static_cast<std::int64_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

} // namespace

// Marks channels from to to inclusive as stale, so each one's next drawChannel rebuilds its
// bitmap; the indices must lie within channels.
void ScopeModel::invalidateTraces(int from, int to)
{
    for (int c = from; c <= to; ++c)
        channels[static_cast<std::size_t>(c)].cacheValid = false;
}

// Cached traces depend on bitmapWidth, so they are always dropped. timeFactor becomes
// lastRecordTime / recordTime (1000 / 500 gives 2.0) and is left unchanged when recordTime is 0.
void ScopeModel::setScopeMode(std::int32_t recordTime, int clientWidth)
{
    invalidateTraces();
    bitmapWidth = zoomedWidth(clientWidth, zoomHorz);
    if (recordTime != 0)
        timeFactor = static_cast<double>(lastRecordTime) / recordTime;
}

void ScopeModel::addGuideLine(std::int32_t id, bool horizontal, std::uint32_t color, std::int32_t position, bool shown)
{
    // Guides are indexed by id. The slot is created once and overwritten by later calls with the
    // same id, which must be in range.
    auto& slot = guides[static_cast<std::size_t>(id)];
    if (!slot)
        slot = std::make_unique<GuideLineRecord>();
    *slot = GuideLineRecord{id, color, shown, horizontal, position};
}

std::int64_t ScopeModel::guideY(std::int32_t position, int height) const
{
    // While a file is written the position is taken from the window to the picture's height.
    if (!m_saving.active || m_saving.windowHeight <= 0)
        return position;
    // Position 150 in a 300-high window, saved at height 600: 150 / 300 x 600 + 0.5 gives 300.
    return roundedCoordinate(static_cast<double>(position) / m_saving.windowHeight * height + 0.5);
}

std::int64_t ScopeModel::guideX(std::int32_t position, int width) const
{
    // The file is drawn unscrolled, so the on-screen scroll is added back before scaling. Scroll
    // 100 and position 50 on a 1000-wide bitmap, saved 500 wide: 150 / 1000 x 500 + 0.5 gives 75.
    if (!m_saving.active || m_saving.bitmapWidth <= 0)
        return position;
    return roundedCoordinate(
        static_cast<double>(m_saving.scroll + position) / static_cast<double>(m_saving.bitmapWidth) * width + 0.5);
}

// A face of 20 pixels or less on either side is not drawn and reports success. Otherwise the
// result is false if any visible channel's trace bitmap could not be made.
bool ScopeModel::drawFace(QImage& target, int w, int h, SampleSource& source)
{
    if (h <= 20 || w <= 20)
        return true;
    Canvas canvas(target, w, h);
    canvas.fill(backColor);

    // Zoom lines appear only away from 100%. At zoom 200, step is 40 lines across bitmapWidth, one
    // every bitmapWidth / 40 pixels from the unscrolled origin.
    if (zoomHorz != 100) {
        const std::int64_t step = static_cast<std::int64_t>(zoomHorz) * 20 / 100;
        if (step > 0 && bitmapWidth > 0) {
            for (std::int64_t k = firstStep(scrollX, step, bitmapWidth);; ++k) {
                const auto x = static_cast<std::int64_t>(static_cast<__int128>(k) * bitmapWidth / step) - scrollX;
                // Stops at the first line at or beyond the right edge.
                if (x >= w)
                    break;
                canvas.vertical(x, 0, h, zoomLineColor, zoomLineDotted);
            }
        }
    }
    // Since h > 20, rowStep is at least 1 and the loop advances. For h 201 it is 10, giving rows 0
    // to 200; row h itself is clipped by the canvas.
    const int rowStep = (h - 1) / 20;
    for (int y = 0; y <= h; y += rowStep)
        canvas.horizontal(0, w, y, gridColor);
    if (bitmapWidth > 0) {
        // Twenty divisions span the whole bitmap, shifted by the scroll. The x > w test lets a
        // line at exactly w be tried, and the canvas then drops it.
        for (std::int64_t k = firstStep(scrollX, 20, bitmapWidth);; ++k) {
            const auto x = static_cast<std::int64_t>(static_cast<__int128>(k) * bitmapWidth / 20) - scrollX;
            if (x > w)
                break;
            canvas.vertical(x, 0, h, gridColor);
        }
    } else {
        // With no bitmap width, only the bitmap's left edge, shifted by the scroll, is drawn.
        canvas.vertical(-static_cast<std::int64_t>(scrollX), 0, h, gridColor);
    }
    // The bitmap's right edge, one pixel inside bitmapWidth.
    canvas.vertical(bitmapWidth - scrollX - 1, 0, h, gridColor);
    // The centre cross is inset by one pixel at each end of both strokes.
    canvas.horizontal(1, w - 1, h / 2, kCrossColor);
    canvas.vertical(w / 2, 1, h - 1, kCrossColor);

    bool ok = true;
    // At most channels 1 to 4 are drawn, even if channelCount is larger; index 0 is never drawn
    // here.
    const int last = std::min(channelCount, 4);
    // Every channel draws from the same span of samples inside one withRows callback.
    source.withRows([&](std::span<const model::CaptureSample> rows) {
        for (int c = 1; c <= last; ++c)
            if (channels[static_cast<std::size_t>(c)].visible && !drawChannel(c, target, w, h, rows))
                ok = false;
    });

    // Guides come after the traces so they sit on top, rescaled through guideX and guideY while a
    // file is being saved.
    for (const auto& g : guides) {
        if (!g || !g->shown)
            continue;
        if (g->horizontal)
            canvas.horizontal(0, w, guideY(g->position, h), g->color);
        else
            canvas.vertical(guideX(g->position, w), 0, h, g->color);
    }
    return ok;
}

bool ScopeModel::drawChannel(int c, QImage& target, int w, int h, std::span<const model::CaptureSample> rows)
{
    ChannelRecord& ch = channels[static_cast<std::size_t>(c)];
    // A rebuilt bitmap is bitmapWidth x h, unscrolled. If allocation fails, false is returned and
    // cacheValid stays false, so the next draw tries again.
    if (!ch.cacheValid) {
        ch.trace.reset();
        ch.trace = MonoBitmap::make(bitmapWidth, h);
        if (!ch.trace)
            return false;
        ch.cacheValid = true;
        TraceSettings s;
        s.bitmapWidth = bitmapWidth;
        s.height = h;
        s.timeFactor = timeFactor;
        s.samplesPerScreen = samplesPerScreen;
        s.scale = ch.scale;
        s.zeroPosition = ch.zeroPosition;
        // Any non-zero drawMode selects roll mode.
        s.roll = drawMode != 0;
        RenderTrace(*ch.trace, TraceMapper(s), rows, c);
    }
    // The unscrolled trace is laid onto the face at scrollX, in the channel colour converted by
    // rgbOf.
    ch.trace->overlay(target, w, h, scrollX, rgbOf(ch.color));
    // The guide at the channel's own index is drawn over the trace as its level line, in the
    // channel colour rather than the guide's.
    if (const auto& g = guides[static_cast<std::size_t>(c)]; g && g->shown)
        Canvas(target, w, h).horizontal(0, w, guideY(g->position, h), ch.color);
    return true;
}

// Returns the byte count written, or 0 for a bad size, an unreadable panel, an oversize total, a
// failed image or a failed write.
std::int64_t ScopeModel::saveBitmapFile(const std::string& path, int w, int h, std::uintptr_t panelAddress,
                                        int windowHeight, SampleSource& source)
{
    if (w <= 0 || h <= 0 || w > kMaxFileSide || h > kMaxFileSide)
        return 0;
    std::optional<Panel> panel;
    if (panelAddress) {
        panel = ReadPanel(panelAddress, kMaxFileSide);
        if (!panel)
            return 0;
    }
    // The panel sits right of the face, so the file is w plus the panel width wide: 800 + 200
    // gives 1000, checked against both limits.
    const std::int64_t total = static_cast<std::int64_t>(w) + (panel ? panel->width : 0);
    if (total > kMaxFileSide || total * h > kMaxFilePixels)
        return 0;

    // Whatever happens below, the face goes back to what it showed.
    struct Restore {
        ScopeModel& m;
        std::int64_t bitmapWidth;
        std::int32_t scrollX, scrollY, zoom;
        bool done = false;
        void now()
        {
            if (done)
                return;
            done = true;
            m.bitmapWidth = bitmapWidth;
            m.scrollX = scrollX;
            m.scrollY = scrollY;
            m.zoomHorz = zoom;
            // Caches built at file size are dropped so the screen rebuilds its own.
            m.invalidateTraces();
            m.m_saving = {};
        }
        ~Restore() { now(); }
    } restore{*this, bitmapWidth, scrollX, scrollY, zoomHorz};

    // Set before the swap, so m_saving records the on-screen scroll and width that guideX and
    // guideY scale from.
    m_saving = {true, windowHeight, scrollX, bitmapWidth};
    bitmapWidth = w;
    scrollX = 0;
    scrollY = 0;
    zoomHorz = 100;
    // Cached traces match the screen width, so they must be rebuilt at w.
    invalidateTraces();
    QImage image(static_cast<int>(total), h, QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    // Opaque black covers whatever the face and panel leave undrawn.
    image.fill(0xFF000000u);
    drawFace(image, w, h, source);
    if (panel)
        DrawPanel(image, w, *panel);
    // Screen state comes back as soon as drawing ends, before encoding and writing.
    restore.now();

    const std::string bytes = EncodeBitmapFile(image);
    if (!plat::WriteFileAtomic(path, bytes))
        return 0;
    return static_cast<std::int64_t>(bytes.size());
}

// When locked, or when the size is unchanged, the current geometry is kept, position included.
// Otherwise each positive side is cut to a multiple of 20 plus one, so 437 becomes 421 and h - 1
// splits into 20 grid rows. Non-positive sides pass through unchanged.
QRect ScopeModel::filterGeometry(const QRect& requested, const QRect& current, bool locked)
{
    if (locked || requested.size() == current.size())
        return current;
    int w = requested.width();
    int h = requested.height();
    if (w > 0 && h > 0) {
        w = w - w % 20 + 1;
        h = h - h % 20 + 1;
    }
    return QRect(requested.topLeft(), QSize(w, h));
}

} // namespace ctl::zroscillo
