/*
 * Connects the host's properties and method calls, the window's callbacks and the slider model.
 * The window forwards input here, and press, move, release and escape drive m_model. The model's
 * events come back through onModelEvent and are fired to the host in 32-bit or 64-bit form,
 * depending on m_eventType. Paint pushes the client size into the model and refreshes its pixel
 * positions and the window mask. It then hands PaintSlider a SliderLook built from the properties
 * and the ShowRange state. callMethod dispatches by member id, and its I64 variants exchange
 * values through pointers to the caller's 64-bit variables.
 */
#include "CZRSLIDERCtrl.h"

#include "CZRSLIDERApp.h"
#include "SliderPainter.h"
#include "SliderWidget.h"

#include <controls/ZRSLIDERMembers.h>
#include <zrslider/SliderLayout.h>

#include <platform/qt/colors.h>
#include <platform/qt/keyboard_hook.h>
#include <platform/qt/virtual_keys.h>

#include <QPainter>
#include <QRegion>

#include <cstring>

namespace ctl::zrslider {

namespace {

using comp::Result;
using comp::Variant;

// BackColor's default has its high bit set, so paint passes it through ResolveColorRef before
// drawing.
constexpr ctl::PropertySpec kProperties[] = {
    {ViewMode, true, 0},
    {Arrow, true, 32},
    {BorderStyle, true, 1},
    {RangeBar, true, 0},
    {BackColor, false, static_cast<std::int32_t>(0x8000000Fu)}, // system colour: button face
};

// Narrows through an int32 cast, keeping the low 32 bits: 0x1'0000'0005 becomes 5.
Result i4(std::int64_t v)
{
    return Result::of(Variant::fromI4(static_cast<std::int32_t>(v)));
}

std::int32_t low32(std::int64_t v)
{
    // Going through the unsigned types makes the narrowing a plain wrap of the low 32 bits:
    // 0x1'FFFF'FFFF gives -1, and 0x8000'0000 gives INT32_MIN.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// The caller's 64-bit variable (it need not be aligned).
std::int64_t read64(const Variant& v)
{
    std::int64_t out;
    // memcpy lets the caller's variable be unaligned. Every caller rejects null pointers first,
    // either through nullAmong or a toUnknown test.
    std::memcpy(&out, v.toUnknown(), sizeof out);
    return out;
}

void write64(const Variant& v, std::int64_t value)
{
    std::memcpy(v.toUnknown(), &value, sizeof value);
}

} // namespace

CZRSLIDERCtrl::CZRSLIDERCtrl(ctl::ControlModule& module) : SkeletonControl(module, kClass, kProperties)
{
    // The thumbs are rectangles until the persisted properties are loaded or reset.
    m_model.setSink([this](const zrslider::SliderEvent& e) { onModelEvent(e); });
}

CZRSLIDERCtrl::~CZRSLIDERCtrl()
{
    // The window calls back into this object: it goes first.
    delete widget();
}

QWidget* CZRSLIDERCtrl::makeWidget(QWidget* parent)
{
    auto* w = new SliderWidget(*this, parent);
    // Seeds the model with the new window's size before any resize or paint reaches it.
    m_model.setClientSize(w->width(), w->height());
    return w;
}

void CZRSLIDERCtrl::takeProperties()
{
    // Any non-zero ViewMode counts as vertical.
    m_model.setVertical(propertyI4(ViewMode) != 0);
    m_model.setArrow(propertyI4(Arrow));
}

void CZRSLIDERCtrl::propertiesChanged()
{
    takeProperties();
    // After a bulk load the mask follows the new orientation and arrow. Without a window,
    // updateRegion simply returns.
    updateRegion();
}

void CZRSLIDERCtrl::propertyChanged(comp::DISPID id)
{
    takeProperties();
    // These three change the outline or what paint draws, so the mask is rebuilt and the window
    // redrawn at once. Every other property only schedules a redraw.
    switch (id) {
    case ViewMode:
    case BorderStyle:
    case RangeBar:
        updateRegion();
        repaint();
        break;
    default: invalidate(); break; // Arrow (the outline follows at the next paint), BackColor
    }
}

void CZRSLIDERCtrl::updateRegion()
{
    QWidget* w = widget();
    if (!w)
        return;
    // An empty result clears the mask, so the whole rectangle shows.
    auto polygon = zrslider::RegionPolygon(w->width(), w->height(), m_model.vertical(), m_model.arrow());
    // Skips setMask when the outline is unchanged. m_regionSet separates "never applied" from a
    // stored empty optional, so the first call always applies, even when it only clears.
    if (m_regionSet && polygon == m_region)
        return;
    m_region = polygon;
    m_regionSet = true;
    if (polygon)
        w->setMask(QRegion(*polygon, Qt::WindingFill));
    else
        w->clearMask();
}

void CZRSLIDERCtrl::repaint()
{
    if (QWidget* w = widget())
        w->repaint();
}

void CZRSLIDERCtrl::invalidate()
{
    invalidateControl();
}

QRect CZRSLIDERCtrl::filterGeometry(const QRect& requested, const QRect& current)
{
    // While the model holds the capture or LockPosition is on, the host's requested geometry is
    // ignored and the current one kept.
    return m_model.captured() || m_lockPosition != 0 ? current : requested;
}

void CZRSLIDERCtrl::paint(QWidget& window)
{
    // Size, pixel positions and mask are refreshed before every paint, so the drawing matches the
    // window as it is now.
    m_model.setClientSize(window.width(), window.height());
    m_model.refreshPixels();
    updateRegion();
    SliderLook look;
    look.backColor = plat::ResolveColorRef(static_cast<std::uint32_t>(propertyI4(BackColor)));
    look.rangeBar = propertyI4(RangeBar) != 0;
    // BorderStyle is read as a 16-bit value; any non-zero value draws the border.
    look.border = property(BorderStyle).toI2() != 0;
    look.rangeShown = m_rangeShown;
    look.rangeFirst = m_rangeFirst;
    look.rangeSecond = m_rangeSecond;
    // The module is the CZRSLIDERApp whose factory created this control, so the downcast holds.
    const auto& app = static_cast<const CZRSLIDERApp&>(module());
    look.japanese = app.languageId() == plat::LANG_JAPANESE;
    look.fontName = app.textFontName();
    QPainter p(&window);
    PaintSlider(p, m_model, look);
}

void CZRSLIDERCtrl::resized(const QSize& size)
{
    m_model.setClientSize(size.width(), size.height());
    // A zero width or height leaves positions and mask alone. Any other size drops the pixels set
    // through SetGraphPos, so the thumbs follow their values in the new size.
    if (size.width() != 0 && size.height() != 0) {
        m_model.clearExplicitPositions();
        updateRegion();
        if (QWidget* w = widget())
            w->update();
    }
}

void CZRSLIDERCtrl::press(const QPoint& at)
{
    // Only a press the model accepts grabs the keyboard. The invalidate runs either way, so a
    // thumb moved by the click is redrawn.
    if (m_model.press(at.x(), at.y())) {
        if (QWidget* w = widget())
            w->grabKeyboard(); // Escape reaches the slider even when it has no focus
    }
    invalidate();
}

void CZRSLIDERCtrl::move(const QPoint& at)
{
    if (!m_model.dragging())
        return;
    // Escape held down while the mouse moves ends the drag too (a press of it does at once).
    if (plat::qt::GetAsyncKeyState(plat::qt::VK_ESCAPE) < 0 && escape())
        return;
    m_model.move(at.x(), at.y());
    repaint();
}

void CZRSLIDERCtrl::release(const QPoint& at)
{
    // Read before release clears it, so the keyboard is released only when a capture existed.
    const bool captured = m_model.captured();
    m_model.release(at.x(), at.y());
    if (captured) {
        if (QWidget* w = widget())
            w->releaseKeyboard();
        invalidate();
    }
}

bool CZRSLIDERCtrl::doubleClick(const QPoint& at, int flags)
{
    return m_model.doubleClick(at.x(), at.y(), flags);
}

bool CZRSLIDERCtrl::escape()
{
    // Returns false when no drag was under way, which lets the widget pass Escape on to QWidget.
    if (!m_model.escape())
        return false;
    repaint();
    return true;
}

void CZRSLIDERCtrl::onModelEvent(const zrslider::SliderEvent& e)
{
    // The cursor id travels as a 32-bit variant made from the event's id word.
    const auto id = Variant::fromI4(static_cast<std::int32_t>(e.idWord));
    if (e.kind == zrslider::EventKind::DoubleClick) {
        fireEvent(OnSliderDblClk, {id, Variant::fromI4(e.flags), Variant::fromI4(e.x), Variant::fromI4(e.y)});
        return;
    }
    const bool changing = e.kind == zrslider::EventKind::Changing;
    // With m_eventType 0, the 32-bit events carry the low 32 bits of the value. With 1, the I64
    // events carry a pointer to a local copy. Any other value fires nothing for changes, while
    // double-clicks are fired whatever the type.
    if (m_eventType == 0) {
        fireEvent(changing ? OnChanging : OnChanged, {id, Variant::fromI4(low32(e.value))});
    } else if (m_eventType == 1) {
        std::int64_t value = e.value; // valid for the duration of the event
        fireEvent(changing ? OnChangingI64 : OnChangedI64, {id, Variant::fromUnknown(&value)});
    }
}

Result CZRSLIDERCtrl::setValue(const Variant& id, std::int64_t value, std::optional<std::int32_t> pixel,
                               bool previousResult)
{
    // An unknown id returns -1 and changes nothing.
    zrslider::CursorRecord* c = m_model.find(id.toI4());
    if (!c)
        return i4(-1);
    // Taken before placeByValue changes the value. SetValueI64 passes previousResult false and
    // gets 0 instead.
    const std::int32_t previous = low32(c->value);
    // twoArgument records whether a pixel was supplied. That pixel is written after placeByValue,
    // so it replaces the computed position, and explicitPosition is cleared so a later SetGraphPos
    // pixel does not stick.
    c->twoArgument = pixel ? 1 : 0;
    m_model.placeByValue(*c, value);
    c->explicitPosition = 0;
    if (pixel)
        c->pixel = *pixel;
    invalidate();
    return i4(previousResult ? previous : 0);
}

Result CZRSLIDERCtrl::changeRange(const Variant& id, std::int64_t minimum, std::int64_t maximum, std::int64_t value,
                                  std::optional<std::int32_t> pixel)
{
    zrslider::CursorRecord* c = m_model.find(id.toI4());
    // An unknown id returns 0; success returns 1.
    if (!c)
        return i4(0);
    // twoArgument is cleared before changeRange and set afterwards, together with the pixel, only
    // when a pixel was given.
    c->twoArgument = 0;
    m_model.changeRange(*c, minimum, maximum, value);
    if (pixel) {
        c->twoArgument = 1;
        c->pixel = *pixel;
    }
    repaint();
    return i4(1);
}

Result CZRSLIDERCtrl::callMethod(const comp::MemberInfo& member, std::span<const Variant> args)
{
    // arg reads argument i as a 32-bit integer. cursor looks up the cursor named by argument 0
    // each time it is called. nullAmong checks the inclusive range from..to for null pointers, so
    // (1, 3) covers the minimum, maximum and value pointers.
    auto arg = [&](std::size_t i) { return args[i].toI4(); };
    auto cursor = [&]() { return m_model.find(arg(0)); };
    auto nullAmong = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i)
            if (!args[i].toUnknown())
                return true;
        return false;
    };
    switch (member.id) {
    case AddCursor:
        m_model.addCursor(static_cast<std::uint32_t>(arg(0)), arg(1), arg(2), arg(3),
                          static_cast<std::uint32_t>(arg(4)));
        invalidate();
        return i4(0);
    // An unknown cursor returns -1, and a known one the low 32 bits of its value.
    case GetValue: return i4(cursor() ? low32(cursor()->value) : -1);
    case ShowCursor: {
        // The model's word is returned unchanged. A redraw follows only when argument 0 names an
        // existing cursor.
        const std::uint32_t word = m_model.showCursor(arg(0), arg(1));
        if (cursor())
            invalidate();
        return i4(static_cast<std::int32_t>(word));
    }
    case SetValue: return setValue(args[0], arg(1), std::nullopt, true);
    case LockPosition: {
        const std::int32_t previous = m_lockPosition;
        // Any true argument stores 1, and the previous state is returned.
        m_lockPosition = args[0].toBool() ? 1 : 0;
        return i4(previous);
    }
    case ShowRange:
        m_rangeShown = args[0].toBool();
        // Only stored here; the next paint picks up these ids and compares them on their low 16
        // bits.
        m_rangeFirst = arg(1);
        m_rangeSecond = arg(2);
        return i4(0);
    case ChangeRange: return changeRange(args[0], arg(1), arg(2), arg(3), std::nullopt);
    case GetCursorData: return Result::of(Variant::fromUnknown(cursor()));
    case GetCursorSize: return i4(m_model.halfSize());
    case GetGraphPos: return i4(cursor() ? cursor()->pixel : 0);
    case Enabled:
        m_model.setEnabled(args[0].toBool());
        if (QWidget* w = widget())
            w->setEnabled(args[0].toBool());
        repaint();
        return i4(0);
    case GetRangeValue: {
        zrslider::CursorRecord* c = cursor();
        // Writes the low 32 bits of the minimum and maximum through the caller's pointers and
        // returns the cursor id. A missing cursor or pointer returns 0.
        if (!c || !args[1].toPtrI4() || !args[2].toPtrI4())
            return i4(0);
        *args[1].toPtrI4() = low32(c->minimum);
        *args[2].toPtrI4() = low32(c->maximum);
        return i4(arg(0));
    }
    case SetOffset:
    case SetZoom:
        if (zrslider::CursorRecord* c = cursor()) {
            (member.id == SetOffset ? c->offset : c->zoom) = arg(1);
            repaint();
        }
        return i4(0);
    case GetOffset: return i4(cursor() ? cursor()->offset : 0);
    case SetGraphPos: {
        // Reads the cursor id as a 16-bit value. explicitPosition keeps this pixel until a
        // non-empty resize or a SetValue clears it, and the old pixel is returned.
        zrslider::CursorRecord* c = m_model.find(args[0].toI2());
        if (!c)
            return i4(0);
        const std::int32_t previous = c->pixel;
        c->pixel = arg(1);
        c->explicitPosition = 1;
        repaint();
        return i4(previous);
    }
    case ChangeRange2: return changeRange(args[0], arg(1), arg(2), arg(3), arg(4));
    case SetValue2: return setValue(args[0], arg(1), arg(2), true);
    case ChangeRangeI64:
        if (nullAmong(1, 3))
            return i4(0);
        return changeRange(args[0], read64(args[1]), read64(args[2]), read64(args[3]), std::nullopt);
    case GetRangeValueI64: {
        zrslider::CursorRecord* c = cursor();
        if (!c || nullAmong(1, 2))
            return i4(0);
        write64(args[1], c->minimum);
        write64(args[2], c->maximum);
        return i4(arg(0));
    }
    case SetValueI64:
        // A null value pointer returns -1, the same as an unknown cursor.
        if (nullAmong(1, 1))
            return i4(-1);
        return setValue(args[0], read64(args[1]), std::nullopt, false);
    case GetValueI64: {
        zrslider::CursorRecord* c = cursor();
        if (!c)
            return i4(-1);
        // The pointer is optional here; without it, only the low 32 bits come back as the result.
        if (args[1].toUnknown())
            write64(args[1], c->value);
        return i4(low32(c->value));
    }
    case ChangeRange2I64:
        if (nullAmong(1, 3))
            return i4(0);
        return changeRange(args[0], read64(args[1]), read64(args[2]), read64(args[3]), arg(4));
    case SetValue2I64:
        if (nullAmong(1, 1))
            return i4(-1);
        return setValue(args[0], read64(args[1]), arg(2), true);
    // Returns an empty variant. The stored number selects the event form used in onModelEvent.
    case EventType: m_eventType = arg(0); return Result::of({});
    // Every other member id is left to SkeletonControl.
    default: return SkeletonControl::callMethod(member, args);
    }
}

} // namespace ctl::zrslider
