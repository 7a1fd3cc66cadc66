/*
 * A scroll area that hosts the oscilloscope form and keeps the scope control, its sliders, the
 * edits and the guide lines in step with each other. buildForm builds the form from its template
 * and indexes the direct children by numeric object name. buildLayoutList then records the layout,
 * and only after both does layOut place anything on each viewport resize. Zoom, scroll, trigger,
 * TIME/RES and A/B cursor handlers share m_zoom, m_scrollValue, m_triggerPosition, m_timeA/m_timeB
 * and m_guideShown. Multi-step updates are wrapped in LockPaint. The CaptureControls methods read
 * and write controls by id through the same index.
 */
#include "screens/oscillo/OscilloDisplay.h"

#include "controlhost/FormBuilder.h"
#include "screens/oscillo/CaptureCommands.h"
#include "screens/oscillo/ChildWindows.h"
#include "screens/oscillo/OscilloForm.h"
#include "screens/oscillo/OscilloGeometry.h"
#include "screens/oscillo/OscilloIds.h"
#include "screens/oscillo/OscilloText.h"

#include <model/NumberText.h>

#include <platform/qt/colors.h>
#include <platform/timers.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace talverin {

using namespace OscilloId;

namespace {

constexpr plat::COLORREF kChannelColor[4] = {plat::RGB(255, 255, 0), plat::RGB(255, 128, 128), plat::RGB(128, 255, 128),
                                             plat::RGB(128, 128, 255)};
constexpr plat::COLORREF kCursorColor = plat::RGB(128, 64, 64);
constexpr plat::COLORREF kSettingColor = plat::RGB(192, 224, 192);
// Flag bits ORed into a cursor id by cursorId before it is passed to AddCursor.
constexpr std::uint32_t kHiddenCursor = 0x80000000u;
constexpr std::uint32_t kLockedCursor = 0x40000000u;

plat::LONG cursorId(std::uint32_t id, std::uint32_t flags = 0)
{
    return static_cast<plat::LONG>(id | flags);
}

} // namespace

OscilloDisplay::OscilloDisplay(plat::HWND timerWindow, QWidget* parent)
    : QScrollArea(parent), m_timerWindow(timerWindow)
{
    setFrameShape(QFrame::NoFrame);
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("form"));
    m_form->setFont(font());
    setWidget(m_form);
    // Viewport resizes reach onViewportResized through eventFilter.
    viewport()->installEventFilter(this);
}

// ---- The form -----------------------------------------------------------------------------------

void OscilloDisplay::buildForm(EventSinkMap* sinks)
{
    // A control that cannot be made has told the user and left a note in its place.
    BuildForm(m_form, kTemplateId, sinks);
    BuildOscilloForm(m_form);
    // Only direct children whose object name is a positive number are indexed. Other names, and
    // "-1", stay out of m_items.
    for (QWidget* w : m_form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        bool numeric = false;
        const int id = w->objectName().toInt(&numeric);
        if (numeric && id > 0)
            m_items[id] = w;
    }
    static constexpr std::pair<int, int> kLimits[] = {
        {HorizontalPosition, 20}, {Time, 8},  {Resolution, 5}, {CursorA, 20}, {CursorB, 20},
        {TriggerPosition, 6},     {Level, 20}};
    for (auto [id, limit] : kLimits)
        if (QLineEdit* e = edit(id))
            e->setMaxLength(limit);
    // This covers every id from ZeroPosition1 through Scale1 + 3 that turns out to be an edit. Ids
    // in that span that are not edits are skipped.
    for (int id = ZeroPosition1; id <= Scale1 + 3; ++id)
        if (QLineEdit* e = edit(id))
            e->setMaxLength(20);
    const QWidget* marker = item(Marker);
    // The form's minimum size reaches just past the marker. Without a marker it is an empty size.
    m_formSize = marker ? QSize(marker->x() + 1, marker->y() + 1) : QSize();
    m_form->setMinimumSize(m_formSize);
    m_form->resize(m_formSize);
}

QWidget* OscilloDisplay::item(int id) const
{
    auto it = m_items.find(id);
    // Returns null for an id that was not indexed. edit, button and combo also return null when
    // the widget has a different type.
    return it == m_items.end() ? nullptr : it->second.data();
}

QLineEdit* OscilloDisplay::edit(int id) const
{
    return qobject_cast<QLineEdit*>(item(id));
}

QPushButton* OscilloDisplay::button(int id) const
{
    return qobject_cast<QPushButton*>(item(id));
}

QComboBox* OscilloDisplay::combo(int id) const
{
    return qobject_cast<QComboBox*>(item(id));
}

void OscilloDisplay::setEditValue(int id, const std::string& text, double value)
{
    if (QLineEdit* e = edit(id)) {
        e->setText(QString::fromStdString(text));
        // The value x 1000 beside the text, as the edit's extra word held it.
        e->setProperty("value1000", static_cast<qlonglong>(value * 1000.0));
    }
}

void OscilloDisplay::checkOnly(int first, int last, int id)
{
    // Acts like a radio group: only the button with the matching id stays checked, and an id
    // outside the span unchecks them all.
    for (int i = first; i <= last; ++i)
        if (QPushButton* b = button(i))
            b->setChecked(i == id);
}

int OscilloDisplay::checkedAmong(int first, int last) const
{
    for (int i = first; i <= last; ++i)
        if (QPushButton* b = button(i); b && b->isChecked())
            return i;
    // 0 means no button in the span is checked.
    return 0;
}

// ---- Layout -------------------------------------------------------------------------------------

bool OscilloDisplay::buildLayoutList()
{
    const QWidget* marker = item(Marker);
    // A marker at x or y 0 counts as missing, and m_layout then stays as it was.
    if (!marker || marker->x() == 0 || marker->y() == 0)
        return false; // a form without its corner mark is left as it is
    m_formOrigin = marker->pos();
    scope().LockPosition(plat::TRUE);
    // Every child with a control id, the labels without one ("-1") too.
    std::vector<ChildWindowRecord> children;
    for (QWidget* child : m_form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EnumChildProc(child, children);
    OffsetRectsToWindow(m_form, children);
    std::vector<LayoutItem> records;
    m_layoutWidgets.clear();
    for (const ChildWindowRecord& r : children) {
        if (r.controlId == Marker)
            continue;
        // Each record is keyed by its index in m_layoutWidgets, so layOut can find the widget
        // after OrderLayoutList reorders the records.
        records.push_back({r.controlId, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                           static_cast<int>(m_layoutWidgets.size())});
        m_layoutWidgets.push_back(r.window);
    }
    m_layout = OrderLayoutList(std::move(records));

    // The layout starts at zoom 1, where the horizontal position and its scroll bar stay disabled
    // until onZoom enables them.
    enableControl(HorizontalPosition, false);
    slider(PositionScroll).Enabled(plat::FALSE);
    return true;
}

void OscilloDisplay::layOutAgain()
{
    onViewportResized(viewport()->size());
}

bool OscilloDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && event->type() == QEvent::Resize) {
        onViewportResized(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
    return QScrollArea::eventFilter(watched, event);
}

void OscilloDisplay::onViewportResized(QSize viewport)
{
    const QSize size = viewport.expandedTo(m_formSize);
    if (m_form->size() != size)
        m_form->resize(size);
    layOut(size);
}

void OscilloDisplay::layOut(QSize client)
{
    // Nothing happens before buildLayoutList, for an empty client, or while a layout is already
    // running. Placing widgets can raise further resizes that would otherwise re-enter here.
    if (m_layout.empty() || client.width() <= 0 || client.height() <= 0 || m_layoutInProgress)
        return;
    m_layoutInProgress = true;
    CZROSCILLO s = scope();
    // The sliders and scope are unlocked only while widgets are placed and are locked again
    // afterwards.
    for (const SliderLook& look : Sliders)
        slider(look.id).LockPosition(plat::FALSE);
    s.LockPosition(plat::FALSE);
    s.LockPaint(plat::TRUE);
    const LayoutResult placed = LayOutScreen(m_layout, m_formOrigin, client);
    for (const LayoutItem& i : placed.placed) {
        QWidget* w = m_layoutWidgets[static_cast<std::size_t>(i.key)];
        if (auto* site = dynamic_cast<ControlSite*>(w))
            site->place(i.rect);
        else if (w)
            w->setGeometry(i.rect);
    }
    for (const SliderLook& look : Sliders)
        slider(look.id).LockPosition(plat::TRUE);
    s.LockPosition(plat::TRUE);
    syncGuideLines();
    // The position scroll is reranged to the new scope width, keeping the maximum and value it had
    // before.
    const SliderSetting position = [this] {
        plat::LONG low = 0, high = 0;
        CZRSLIDER pos = slider(PositionScroll);
        pos.GetRangeValue(1, &low, &high);
        return RerangePositionSlider(m_zoom, scopeWidth(), high, pos.GetValue(1));
    }();
    slider(PositionScroll)
        .ChangeRange(1, 0, static_cast<plat::LONG>(position.max), static_cast<plat::LONG>(position.value));
    emit laidOut();
    s.LockPaint(plat::FALSE);
    // Schedules OnLayoutTimer for a second pass after the widgets have settled.
    plat::SetTimer(m_timerWindow, kLayoutTimer, 10);
    m_layoutInProgress = false;
}

void OscilloDisplay::OnLayoutTimer()
{
    // Killing the timer first makes each scheduled pass run once.
    plat::KillTimer(m_timerWindow, kLayoutTimer);
    CZRSLIDER pos = slider(PositionScroll);
    plat::LONG low = 0, high = 0;
    pos.GetRangeValue(1, &low, &high);
    const SliderSetting s = RerangePositionSlider(m_zoom, scopeWidth(), high, pos.GetValue(1));
    pos.ChangeRange(1, 0, static_cast<plat::LONG>(s.max), static_cast<plat::LONG>(s.value));
    // No layout is in progress here, so onScroll also places the trigger and time cursors for the
    // reranged scroll value.
    onScroll(s.value);
    m_form->update();
}

// ---- Set-up -------------------------------------------------------------------------------------

void OscilloDisplay::setUpScope(const ScopeColors& colors)
{
    CZROSCILLO s = scope();
    s.SetGraphColorNormalLine(colors.normalLine);
    s.SetZoomLineColor(colors.zoomLine);
    s.SetBackColor(colors.back);
    s.LockPaint(plat::TRUE);
    for (short ch = 1; ch <= 4; ++ch)
        s.SetChannelData(ch, 1.0f, 40 * ch, static_cast<plat::LONG>(kChannelColor[ch - 1]));
    for (int id = 1; id <= 8; ++id)
        s.AddGuideLine(id, plat::TRUE, static_cast<plat::LONG>(kChannelColor[(id - 1) % 4]), 40 * ((id - 1) % 4 + 1),
                       plat::FALSE);
    s.AddGuideLine(9, plat::FALSE, 255, 0, plat::FALSE);
    s.AddGuideLine(10, plat::FALSE, 255, 0, plat::FALSE);
    s.AddGuideLine(13, plat::FALSE, 128, 0, plat::FALSE);
    s.AddGuideLine(14, plat::TRUE, 128, 0, plat::FALSE);
    for (short ch = 1; ch <= 4; ++ch)
        s.ShowChannel(ch, plat::TRUE);
    s.SetHorzZoom(100, 0);
    s.ScrollPosition(0, 0);
    s.LockPaint(plat::FALSE);
}

void OscilloDisplay::setUpSliders()
{
    const auto face = static_cast<plat::LONG>(plat::GetSysColor(plat::COLOR_BTNFACE));
    for (const SliderLook& look : Sliders) {
        CZRSLIDER s = slider(look.id);
        s.SetRangeBar(1);
        s.SetBorderStyle(0);
        s.SetBackColor(face);
        s.LockPosition(plat::TRUE);
        s.SetArrow(look.arrow);
    }
    CZRSLIDER zero = slider(ZeroSlider);
    CZRSLIDER level = slider(LevelSlider);
    for (int ch = 1; ch <= 4; ++ch) {
        const auto color = static_cast<plat::LONG>(kChannelColor[ch - 1]);
        // Zero cursors 1 to 4 sit at 4000 x channel within 0 to 20000. The level slider uses ids 5
        // to 8 for the same channels, with the hidden flag.
        zero.AddCursor(ch, 4000 * ch, 0, 20000, color);
        level.AddCursor(cursorId(4 + ch, kHiddenCursor), 4000 * ch, 0, 20000, color);
        CZRSLIDER scale = slider(ScaleSlider1 + ch - 1);
        scale.AddCursor(1, 100, 0, 10000, color);
        scale.Enabled(plat::FALSE);
    }
    level.AddCursor(cursorId(14, kLockedCursor), 4000, 0, 20000, static_cast<plat::LONG>(kCursorColor));
    slider(PositionSlider).AddCursor(13, 500000, 0, 1000000, static_cast<plat::LONG>(kCursorColor));

    CZRSLIDER time = slider(TimeSlider);
    // The time slider's value 1 maps to 0.1 through onTimeSlider's t x 0.1, which matches the
    // "0.1" written to the Time edit.
    time.AddCursor(1, 1, 1, 5000, static_cast<plat::LONG>(kSettingColor));
    time.AddCursor(cursorId(2, kHiddenCursor | kLockedCursor), 1, 1, 5000, static_cast<plat::LONG>(kSettingColor));
    setEditValue(Time, "0.1", 0.1);
    m_positionTime = 0.1;
    m_timeBase = 0.1;
    CZRSLIDER res = slider(ResolutionSlider);
    // Resolution starts at 50 within 1 to 204, matching the "50" written to the Resolution edit.
    res.AddCursor(1, 50, 1, 204, static_cast<plat::LONG>(kSettingColor));
    res.AddCursor(cursorId(2, kHiddenCursor | kLockedCursor), 50, 1, 204, static_cast<plat::LONG>(kSettingColor));
    setControlText(Resolution, "50");
    slider(PositionScroll).AddCursor(1, 0, 0, 1000, static_cast<plat::LONG>(kSettingColor));
    setEditValue(HorizontalPosition, "0.0", 0.0);
}

void OscilloDisplay::resetGeometry()
{
    // The trigger starts at 50 percent and is marked on screen.
    m_triggerPosition = 50.0;
    m_triggerOnScreen = true;
    for (int id : {CursorA, CursorB, CursorAB, ReadoutA, ReadoutA + 1, ReadoutA + 2})
        if (QLineEdit* e = edit(id))
            e->clear();
    // Every guide line starts hidden.
    m_guideShown.fill(0);
    m_zoom = m_previousZoom = 1;
    m_scrollValue = 0;
    m_timesAbsolute = false;
    checkOnly(Zoom1, Zoom1 + 4, Zoom1);

    // A and B at a quarter and three quarters of the record, in 0.1 ms.
    const std::int64_t record = static_cast<std::int64_t>(TruncateSetting(timePerDivision() * 10)) * 20;
    m_timeA = static_cast<double>(record / 4) / 10.0;
    m_timeB = static_cast<double>(record / 4 * 3) / 10.0;
    CZRSLIDER times = slider(TimeCursorSlider);
    times.AddCursor(9, static_cast<plat::LONG>(record / 4), 0, static_cast<plat::LONG>(record), 255);
    times.AddCursor(10, static_cast<plat::LONG>(record / 4 * 3), 0, static_cast<plat::LONG>(record), 255);
    times.ShowRange(plat::TRUE, 9, 10);
    showTimeCursorEdits();
    setEditValue(TriggerPosition, "50.0", 50.0);
}

void OscilloDisplay::setSliderFace(plat::LONG color)
{
    for (const SliderLook& look : Sliders)
        slider(look.id).SetBackColor(color);
}

// ---- Zoom and scroll ----------------------------------------------------------------------------

void OscilloDisplay::onZoom(int id)
{
    // Zoom1 gives zoom 1, and each button after it doubles it, up to 16 at Zoom1 + 4.
    const int zoom = 1 << (id - Zoom1);
    checkOnly(Zoom1, Zoom1 + 4, id);
    m_previousZoom = m_zoom;
    m_zoom = zoom;
    // The old visible span is taken with the previous zoom, before the scope changes, so
    // rerangeTimeCursors can rescale from it.
    const double oldVisible = VisibleTimeMs(timePerDivision(), m_previousZoom);
    const int width = scopeWidth();

    CZROSCILLO s = scope();
    s.LockPaint(plat::TRUE);
    const plat::LONG scaled = s.SetHorzZoom(zoom * 100, 0);
    CZRSLIDER pos = slider(PositionScroll);
    // At zoom 1 the range is 0 to 100. Otherwise it is the zoomed bitmap width less the scope
    // width, and never below 0.
    pos.ChangeRange(1, 0, zoom == 1 ? 100 : std::max<plat::LONG>(0, scaled - width), 0);
    setEditValue(HorizontalPosition, "0.0", 0.0);
    enableControl(HorizontalPosition, zoom != 1);
    pos.Enabled(zoom != 1 ? plat::TRUE : plat::FALSE);
    s.ScrollPosition(0, 0);
    // Every zoom change returns the view and the horizontal position to the start.
    m_scrollValue = 0;

    // A zoom changes the view, never the trigger position the driver gets.
    placeTriggerCursor(0, scaled);
    setEditValue(TriggerPosition, OneDecimal(m_triggerPosition), m_triggerPosition);
    rerangeTimeCursors(oldVisible);
    s.LockPaint(plat::FALSE);
    s.Redraw(plat::TRUE);
}

void OscilloDisplay::onScroll(std::int64_t v)
{
    m_scrollValue = v;
    // When ScrollPositionMs gives none, the HorizontalPosition edit keeps its text.
    if (const std::optional<double> ms = ScrollPositionMs(timePerDivision(), v, m_zoom, scopeWidth()))
        setEditValue(HorizontalPosition, OneDecimal(*ms), *ms);
    CZROSCILLO s = scope();
    s.LockPaint(plat::TRUE);
    s.ScrollPosition(static_cast<plat::LONG>(v), 0);
    // During layOut only the scope scrolls. The cursors are placed by OnLayoutTimer afterwards.
    if (!m_layoutInProgress) {
        // The trigger cursor spans what is on the screen; the position stays the record's.
        placeTriggerCursor(v, static_cast<std::int64_t>(scopeWidth()) * m_zoom);
        // The A/B cursors follow the scroll only when one of their guide lines is shown. Each
        // cursor's current value is passed back with the new range.
        if (m_guideShown[9] || m_guideShown[10]) {
            const double visible = VisibleTimeMs(timePerDivision(), m_zoom);
            if (const auto range = ScrolledTimeCursorRange(visible, v, scopeWidth())) {
                CZRSLIDER times = slider(TimeCursorSlider);
                for (int c : {9, 10}) {
                    std::int64_t low = range->min;
                    std::int64_t high = range->max;
                    std::int64_t value = 0;
                    times.GetValueI64(c, &value);
                    times.ChangeRangeI64(c, &low, &high, &value);
                }
            }
        }
    }
    s.LockPaint(plat::FALSE);
    s.Redraw(plat::TRUE);
}

double OscilloDisplay::positionMs() const
{
    // The position comes from the edit's text, so a value the user typed counts as much as one set
    // here.
    return model::ParseLeadingDouble(controlText(HorizontalPosition));
}

int OscilloDisplay::scopeWidth() const
{
    const ControlSite* site = scope().site();
    // Returns 0 when the scope has no site, and the range helpers then get a zero width.
    return site ? site->width() : 0;
}

// ---- The trigger position -----------------------------------------------------------------------

void OscilloDisplay::placeTriggerCursor(std::int64_t scroll, std::int64_t bitmapWidth)
{
    const TriggerCursorView on =
        TriggerCursorOnScreen(m_triggerPosition, VisibleTriggerRange(scroll, bitmapWidth, m_zoom), m_zoom);
    std::int64_t low = on.range.min;
    std::int64_t high = on.range.max;
    std::int64_t value = on.value;
    slider(PositionSlider).ChangeRangeI64(13, &low, &high, &value);
    m_triggerOnScreen = on.onScreen;
    syncGuideLine(PositionSlider, 13);
}

void OscilloDisplay::onTriggerCursor()
{
    CZRSLIDER trigger = slider(PositionSlider);
    std::int64_t low = 0, high = 0, value = 0;
    trigger.GetRangeValueI64(13, &low, &high);
    trigger.GetValueI64(13, &value);
    // low < value is passed as the last argument. When no percentage comes back, the position and
    // the edit stay as they are.
    const std::optional<double> percent = TriggerPercentFromCursor(
        trigger.GetGraphPos(13), m_scrollValue, trigger.GetCursorSize(), scopeWidth(), m_zoom, low < value);
    if (!percent)
        return;
    m_triggerPosition = *percent;
    m_triggerOnScreen = true; // where the user put it
    setEditValue(TriggerPosition, OneDecimal(*percent), *percent);
    syncGuideLine(PositionSlider, 13);
}

// Only the stored position and the edit change. showTriggerPosition moves the cursor itself.
void OscilloDisplay::setTriggerPosition(double percent)
{
    m_triggerPosition = percent;
    setEditValue(TriggerPosition, OneDecimal(percent), percent);
}

void OscilloDisplay::showTriggerPosition()
{
    placeTriggerCursor(m_scrollValue, static_cast<std::int64_t>(scopeWidth()) * m_zoom);
}

// ---- TIME and RES. ------------------------------------------------------------------------------

void OscilloDisplay::onResolutionSlider(std::int64_t r)
{
    setControlText(Resolution, model::FormatInt(r));
    setModified(Resolution, true);
    // Both the resolution and the time slider's current value are multiplied by 20 before
    // SetScopeMode.
    scope().SetScopeMode(static_cast<plat::LONG>(r * 20), slider(TimeSlider).GetValue(1) * 20);
}

void OscilloDisplay::onTimeSlider(std::int64_t t)
{
    setModified(Time, true);
    // The old span is taken before m_timeBase and the Time edit change, so the cursors are
    // rescaled from the previous time.
    const double oldVisible = VisibleTimeMs(timePerDivision(), m_zoom);
    scope().SetScopeMode(slider(ResolutionSlider).GetValue(1) * 20, static_cast<plat::LONG>(t * 20));
    // The slider's 1 to 5000 maps to 0.1 to 500.
    const double time = static_cast<double>(t) * 0.1;
    m_timeBase = time;
    setEditValue(Time, OneDecimal(time), time);
    rescalePositionForTime(time);
    rerangeTimeCursors(oldVisible);
}

void OscilloDisplay::rescalePositionForTime(double newTime)
{
    if (newTime != m_positionTime) {
        const double p = positionMs();
        // A position of 0 stays 0. m_positionTime is updated either way, so the next rescale
        // starts from this time.
        if (p != 0.0) {
            const double scaled = RescalePosition(p, m_positionTime, newTime);
            setEditValue(HorizontalPosition, OneDecimal(scaled), scaled);
        }
    }
    m_positionTime = newTime;
}

// ---- Time cursors A and B -----------------------------------------------------------------------

void OscilloDisplay::onTimeCursor(int cursor, std::int64_t value)
{
    // Slider values are in 0.1 ms, so 125 becomes 12.5.
    const double time = static_cast<double>(value) / 10.0;
    if (cursor == 9) {
        m_timeA = time;
        setEditValue(CursorA, model::FormatFixed(time, 1), time);
        // The other cursor's time is read back from its edit, so A-B uses whatever the edit shows.
        m_timeB = model::ParseLeadingDouble(controlText(CursorB));
    } else {
        m_timeB = time;
        setEditValue(CursorB, model::FormatFixed(time, 1), time);
        m_timeA = model::ParseLeadingDouble(controlText(CursorA));
    }
    setEditValue(CursorAB, model::FormatFixed(m_timeB - m_timeA, 1), m_timeB - m_timeA);
    syncGuideLine(TimeCursorSlider, cursor);
}

void OscilloDisplay::onTimeCursorDoubleClick(int cursor)
{
    toggleGuideLine(TimeCursorSlider, cursor);
    // At zoom 1 only the line toggles. The absolute/relative switch and the range update happen
    // only when zoomed.
    if (m_zoom == 1)
        return;
    const bool absolute = m_guideShown[9] || m_guideShown[10];
    if (absolute != m_timesAbsolute) {
        // A change of mode shifts both times by the current position, in the direction set by
        // absolute.
        const TimeCursorPair t = ShiftTimeCursors({m_timeA, m_timeB}, positionMs(), absolute);
        m_timeA = t.a;
        m_timeB = t.b;
        m_timesAbsolute = absolute;
    }
    setTimeCursorRanges();
}

void OscilloDisplay::setTimeCursor(int cursor, double ms)
{
    (cursor == 9 ? m_timeA : m_timeB) = ms;
    slider(TimeCursorSlider).SetValue(cursor, static_cast<plat::LONG>(TimeCursorValue(ms)));
    setEditValue(cursor == 9 ? CursorA : CursorB, model::FormatFixed(ms, 1), ms);
    // The difference uses the edits' texts, so it matches the one-decimal values shown rather than
    // the unrounded times.
    const double difference =
        model::ParseLeadingDouble(controlText(CursorB)) - model::ParseLeadingDouble(controlText(CursorA));
    setEditValue(CursorAB, model::FormatFixed(difference, 1), difference);
    syncGuideLine(TimeCursorSlider, cursor);
    scope().Redraw(plat::TRUE);
}

void OscilloDisplay::rerangeTimeCursors(double oldVisibleMs)
{
    const bool shown = m_guideShown[9] || m_guideShown[10];
    const TimeCursorPair edits{model::ParseLeadingDouble(controlText(CursorA)),
                               model::ParseLeadingDouble(controlText(CursorB))};
    const TimeCursorPair t =
        RescaleTimeCursors({m_timeA, m_timeB}, edits, shown, oldVisibleMs, VisibleTimeMs(timePerDivision(), m_zoom));
    m_timeA = t.a;
    m_timeB = t.b;
    // Times are absolute only while a line is shown and the view is zoomed. At zoom 1 they always
    // stay relative.
    m_timesAbsolute = shown && m_zoom != 1;
    setTimeCursorRanges();
}

void OscilloDisplay::setTimeCursorRanges()
{
    const CursorRange range = TimeCursorRange(m_timesAbsolute, positionMs(), VisibleTimeMs(timePerDivision(), m_zoom));
    CZRSLIDER times = slider(TimeCursorSlider);
    // Both cursors get the same range, and each keeps its own time converted to a slider value.
    for (auto [cursor, time] : {std::pair{9, m_timeA}, std::pair{10, m_timeB}}) {
        std::int64_t low = range.min;
        std::int64_t high = range.max;
        std::int64_t value = TimeCursorValue(time);
        times.ChangeRangeI64(cursor, &low, &high, &value);
    }
    showTimeCursorEdits();
    syncGuideLine(TimeCursorSlider, 9);
    syncGuideLine(TimeCursorSlider, 10);
}

void OscilloDisplay::showTimeCursorEdits()
{
    setEditValue(CursorA, model::FormatFixed(m_timeA, 1), m_timeA);
    setEditValue(CursorB, model::FormatFixed(m_timeB, 1), m_timeB);
    setEditValue(CursorAB, model::FormatFixed(m_timeB - m_timeA, 1), m_timeB - m_timeA);
}

// ---- Guide lines --------------------------------------------------------------------------------

void OscilloDisplay::syncGuideLine(int sliderId, int cursor)
{
    CZRSLIDER s = slider(sliderId);
    CZROSCILLO face = scope();
    // The trigger's line is not drawn at the screen's edge for a trigger outside the view.
    const bool shown =
        m_guideShown[static_cast<std::size_t>(cursor)] && (sliderId != PositionSlider || m_triggerOnScreen);
    // The line is drawn at the cursor's graph position less the cursor size.
    face.SetGuidLine(cursor, s.GetGraphPos(cursor) - s.GetCursorSize(), shown);
    if (sliderId == ZeroSlider)
        face.MoveChannelPos(static_cast<short>(cursor), 0, 10000 - s.GetValue(cursor));
}

void OscilloDisplay::syncGuideLines()
{
    CZROSCILLO face = scope();
    // The previous lock state is restored rather than cleared, so calling this inside layOut
    // leaves the paint lock that layOut holds.
    const plat::BOOL locked = face.LockPaint(plat::TRUE);
    for (int c : {9, 10})
        syncGuideLine(TimeCursorSlider, c);
    for (int c = 1; c <= 4; ++c)
        syncGuideLine(ZeroSlider, c);
    for (int c : {5, 6, 7, 8, 14})
        syncGuideLine(LevelSlider, c);
    syncGuideLine(PositionSlider, 13);
    face.LockPaint(locked);
}

void OscilloDisplay::toggleGuideLine(int sliderId, int cursor)
{
    int& shown = m_guideShown[static_cast<std::size_t>(cursor)];
    // Flips the shown state between 0 and 1 and redraws the line.
    shown = shown ? 0 : 1;
    syncGuideLine(sliderId, cursor);
}

void OscilloDisplay::setGuideLine(int sliderId, int cursor, bool shown)
{
    m_guideShown[static_cast<std::size_t>(cursor)] = shown ? 1 : 0;
    syncGuideLine(sliderId, cursor);
}

// ---- CaptureControls ----------------------------------------------------------------------------

std::string OscilloDisplay::controlText(int id) const
{
    const QWidget* w = item(id);
    // Edits, combos, labels and buttons are tried in turn. Any other widget, or an unknown id,
    // gives an empty string.
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().toStdString();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText().toStdString();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text().toStdString();
    if (const auto* b = qobject_cast<const QPushButton*>(w))
        return b->text().toStdString();
    return {};
}

void OscilloDisplay::setControlText(int id, const std::string& text)
{
    QWidget* w = item(id);
    const QString t = QString::fromStdString(text);
    // Only edits, labels and buttons take text here. A combo, or any other widget, is left as it
    // is.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(t);
    else if (auto* b = qobject_cast<QPushButton*>(w))
        b->setText(t);
}

int OscilloDisplay::comboSelection(int id) const
{
    const QComboBox* c = combo(id);
    // -1 both for an unknown id and for a widget that is not a combo.
    return c ? c->currentIndex() : -1;
}

bool OscilloDisplay::isChecked(int id) const
{
    const QPushButton* b = button(id);
    return b && b->isChecked();
}

void OscilloDisplay::setChecked(int id, bool checked)
{
    if (QPushButton* b = button(id))
        b->setChecked(checked);
    // controlsChanged is emitted even when no button has this id.
    emit controlsChanged();
}

bool OscilloDisplay::isControlEnabled(int id) const
{
    const QWidget* w = item(id);
    return w && w->isEnabled();
}

void OscilloDisplay::enableControl(int id, bool enabled)
{
    if (QWidget* w = item(id))
        w->setEnabled(enabled);
}

void OscilloDisplay::setModified(int id, bool modified)
{
    if (QLineEdit* e = edit(id))
        e->setModified(modified);
}

void OscilloDisplay::FocusScopeIfLost()
{
    const QWidget* focus = QApplication::focusWidget();
    // Focus moves to the scope only when no widget has focus or the focused one is disabled or
    // hidden, and only while this display is visible.
    if (focus && focus->isEnabled() && focus->isVisible())
        return;
    if (ControlSite* site = scope().site(); site && isVisible())
        site->setFocus();
}

plat::LONG OscilloDisplay::sliderValue(int id, plat::LONG cursor)
{
    return slider(id).GetValue(cursor);
}

void OscilloDisplay::setSliderValue(int id, plat::LONG cursor, plat::LONG value)
{
    slider(id).SetValue(cursor, value);
}

void OscilloDisplay::showSliderCursor(int id, plat::LONG cursor, plat::LONG mode)
{
    slider(id).ShowCursor(cursor, mode);
}

void OscilloDisplay::enableSlider(int id, bool enabled)
{
    slider(id).Enabled(enabled ? plat::TRUE : plat::FALSE);
}

void OscilloDisplay::scopeLockPaint(bool locked)
{
    scope().LockPaint(locked ? plat::TRUE : plat::FALSE);
}

void OscilloDisplay::scopeSetZoom(int ch, float zoom)
{
    scope().SetZoom(ch, zoom);
}

void OscilloDisplay::scopeDrawMode(plat::LONG mode)
{
    scope().DrawMode(mode);
}

void OscilloDisplay::scopeUpdateData(plat::LONG count, plat::LONG recordLength, plat::LONG resolution)
{
    // No data pointer is passed. Only the count, record length and resolution go to the scope, and
    // controlsChanged follows.
    scope().UpdateOscilloData(nullptr, count, recordLength, resolution);
    emit controlsChanged();
}

} // namespace talverin
