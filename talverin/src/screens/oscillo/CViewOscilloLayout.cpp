// The oscilloscope screen's geometry: the layout around the scope, the POS. slider's range
// (timer 1000), the zoom buttons, the horizontal scroll, the TIME and RES. sliders, the time
// cursors A and B and the scope's guide lines that follow the slider cursors.
#include "screens/oscillo/CViewOscillo.h"

#include "common/AppMessages.h"
#include "screens/ScreenHost.h"
#include "screens/oscillo/ChildWindows.h"
#include "screens/oscillo/OscilloCapture.h"
#include "screens/oscillo/OscilloGeometry.h"
#include "screens/oscillo/OscilloIds.h"
#include "screens/oscillo/OscilloText.h"

#include <model/CommandSupport.h>
#include <model/NumberText.h>

#include <platform/messages.h>
#include <platform/qt/window_timers.h>

#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>

namespace talverin {

using namespace OscilloId;

namespace {

// Slider ids unlocked around each layOut so their sites can be moved, then locked again.
constexpr int kLayoutSliders[] = {1126, 1127, 1128, 1129, 1038, 1036, 1033, 1021, 1022, 1023, 1024};

} // namespace

double CViewOscillo::timePerDivision() const
{
    // The time base last applied, not the edit's text: a refused TIME must not make the other
    // edits' checks fail too.
    return m_timeBase;
}

// Parsed from the edit text on each call, not cached.
double CViewOscillo::positionMs() const
{
    return model::ParseLeadingDouble(controlText(HorizontalPosition));
}

int CViewOscillo::scopeWidth() const
{
    // Gives 0 when the scope has no site, and the range helpers then get 0 as the width.
    const ControlSite* site = scope().site();
    return site ? site->width() : 0;
}

// ---- Layout -----------------------------------------------------------------------------------

void CViewOscillo::buildLayoutList()
{
    const QWidget* marker = item(Marker);
    if (!marker || marker->x() == 0 || marker->y() == 0)
        return; // a form without its corner mark is left as it is
    // The marker's position is the base passed to LayOutScreen for every rect.
    m_formOrigin = marker->pos();
    // The scope stays locked in place; layOut unlocks it only around its own moves.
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
        // Each record's key is its index in m_layoutWidgets, so layOut can find the widget of a
        // placed item.
        records.push_back({r.controlId, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                           static_cast<int>(m_layoutWidgets.size())});
        m_layoutWidgets.push_back(r.window);
    }
    // Without a valid marker the function returns before this point, and layOut does nothing while
    // m_layout is empty.
    m_layout = OrderLayoutList(std::move(records));

    // POS. starts disabled; onZoom enables it for any zoom other than 1.
    enableControl(HorizontalPosition, false);
    slider(PositionScroll).Enabled(plat::FALSE);
    plat::qt::CommandTable& commands = m_host.Commands();
    // If the terminal-window command is checked, the main window is asked to show the terminal.
    if (commands.contains(OscilloCommand::TerminalWindow) && commands.state(OscilloCommand::TerminalWindow).checked())
        plat::SendMessage(model::GetMainWindow(), WM_SHOW_TERMINAL_WINDOW, 1, 0);
    // First layout for the viewport's current size.
    onFormResized(m_scroll->viewport()->size());
}

bool CViewOscillo::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport resizes lay the form out again and are still passed on by returning false.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        onFormResized(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
    if (auto* e = qobject_cast<QLineEdit*>(watched)) {
        // An edit's objectName holds its control id as a number; a name that is not a number gives
        // 0.
        const int id = e->objectName().toInt();
        if (event->type() == QEvent::FocusIn)
            onEditFocusIn(id);
        else if (event->type() == QEvent::FocusOut)
            onEditFocusOut(id, static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
    if (auto* c = qobject_cast<QComboBox*>(watched)) {
        // Combo names map to channels: Source1 gives 1 and Source1+3 gives 4.
        const int channel = c->objectName().toInt() - Source1 + 1;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (dropAllowed(c, drag->mimeData())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Drag events on a combo are consumed whether they are accepted or not, so the combo's
            // own drag handling does not run.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* dropEvent = static_cast<QDropEvent*>(event);
            if (dropAllowed(c, dropEvent->mimeData())) {
                drop(channel, dropEvent->mimeData());
                dropEvent->setDropAction(Qt::CopyAction);
                dropEvent->accept();
            } else {
                dropEvent->ignore();
            }
            return true;
        }
    }
    // Other events, including combo events other than drag and drop, go to CViewBase.
    return CViewBase::eventFilter(watched, event);
}

void CViewOscillo::onFormResized(QSize viewport)
{
    // The form is never smaller than m_formSize. With m_formSize 1000x600, a 1200x400 viewport
    // gives 1200x600.
    const QSize size = viewport.expandedTo(m_formSize);
    if (m_form->size() != size)
        m_form->resize(size);
    layOut(size);
}

void CViewOscillo::layOut(QSize client)
{
    // m_layoutInProgress stops re-entry from resizes caused by the moves below. An empty list or
    // an empty client does nothing.
    if (m_layout.empty() || client.width() <= 0 || client.height() <= 0 || m_layoutInProgress)
        return;
    m_layoutInProgress = true;
    CZROSCILLO s = scope();
    for (int id : kLayoutSliders)
        slider(id).LockPosition(plat::FALSE);
    s.LockPosition(plat::FALSE);
    // Painting is held until all moves are done, so the scope redraws once.
    s.LockPaint(plat::TRUE);
    const LayoutResult placed = LayOutScreen(m_layout, m_formOrigin, client);
    for (const LayoutItem& i : placed.placed) {
        QWidget* w = m_layoutWidgets[static_cast<std::size_t>(i.key)];
        // ControlSite widgets are moved through place; other widgets use setGeometry.
        if (auto* site = dynamic_cast<ControlSite*>(w))
            site->place(i.rect);
        else if (w)
            w->setGeometry(i.rect);
    }
    for (int id : kLayoutSliders)
        slider(id).LockPosition(plat::TRUE);
    s.LockPosition(plat::TRUE);
    // Guide lines follow the slider cursors to their new screen positions.
    syncGuideLines();
    const SliderSetting position = [this] {
        plat::LONG low = 0, high = 0;
        CZRSLIDER pos = slider(PositionScroll);
        pos.GetRangeValue(1, &low, &high);
        // Recomputes the POS. range for the new scope width from the old maximum and value.
        return RerangePositionSlider(m_zoom, scopeWidth(), high, pos.GetValue(1));
    }();
    slider(PositionScroll)
        .ChangeRange(1, 0, static_cast<plat::LONG>(position.max), static_cast<plat::LONG>(position.value));
    // Trigger channel 0 means none, so no level cursor is placed.
    if (const int trigger = m_capture->TriggerChannel())
        placeLevelCursor(trigger);
    s.LockPaint(plat::FALSE);
    // Leaves the scroll to onLayoutTimer, because onScroll skips the trigger and cursor work while
    // m_layoutInProgress is set.
    plat::SetTimer(GetSafeHwnd(), kLayoutTimer, 10);
    m_layoutInProgress = false;
}

void CViewOscillo::onLayoutTimer()
{
    // Killed first so it fires once. It repeats layOut's re-range and then applies the value
    // through onScroll, with the layout flag now clear.
    plat::KillTimer(GetSafeHwnd(), kLayoutTimer);
    CZRSLIDER pos = slider(PositionScroll);
    plat::LONG low = 0, high = 0;
    pos.GetRangeValue(1, &low, &high);
    const SliderSetting s = RerangePositionSlider(m_zoom, scopeWidth(), high, pos.GetValue(1));
    pos.ChangeRange(1, 0, static_cast<plat::LONG>(s.max), static_cast<plat::LONG>(s.value));
    onScroll(s.value);
    m_form->update();
}

// ---- Zoom and scroll --------------------------------------------------------------------------

void CViewOscillo::onZoom(int id)
{
    // Zoom buttons are consecutive from Zoom1 and give powers of two: Zoom1 gives 1 and Zoom1+4
    // gives 16.
    const int zoom = 1 << (id - Zoom1);
    checkOnly(Zoom1, Zoom1 + 4, id);
    m_previousZoom = m_zoom;
    m_zoom = zoom;
    // Uses the previous zoom so the time cursors can be rescaled from the old visible span.
    const double oldVisible = VisibleTimeMs(timePerDivision(), m_previousZoom);
    const int width = scopeWidth();

    CZROSCILLO s = scope();
    s.LockPaint(plat::TRUE);
    const plat::LONG scaled = s.SetHorzZoom(zoom * 100, 0);
    CZRSLIDER pos = slider(PositionScroll);
    // At zoom 1 the range is 0..100 with POS. disabled. Otherwise it is the scaled width minus the
    // scope width, not below 0; for example, 2000 - 600 gives 1400.
    pos.ChangeRange(1, 0, zoom == 1 ? 100 : std::max<plat::LONG>(0, scaled - width), 0);
    setEditValue(HorizontalPosition, "0.0", 0.0);
    enableControl(HorizontalPosition, zoom != 1);
    pos.Enabled(zoom != 1 ? plat::TRUE : plat::FALSE);
    // Every zoom scrolls back to the start and sets POS. to 0.0.
    s.ScrollPosition(0, 0);
    m_scrollValue = 0;

    // A zoom changes the view, never the trigger position the driver gets.
    placeTriggerCursor(0, scaled);
    setEditValue(TriggerPosition, OneDecimal(m_triggerPosition), m_triggerPosition);
    rerangeTimeCursors(oldVisible);
    s.LockPaint(plat::FALSE);
    s.Redraw(plat::TRUE);
}

void CViewOscillo::onScroll(std::int64_t v)
{
    m_scrollValue = v;
    // The edit is set only when ScrollPositionMs gives a value.
    if (const std::optional<double> ms = ScrollPositionMs(timePerDivision(), v, m_zoom, scopeWidth()))
        setEditValue(HorizontalPosition, OneDecimal(*ms), *ms);
    CZROSCILLO s = scope();
    s.LockPaint(plat::TRUE);
    s.ScrollPosition(static_cast<plat::LONG>(v), 0);
    if (!m_layoutInProgress) {
        // The trigger cursor spans what is on the screen; the position stays the record's.
        placeTriggerCursor(v, static_cast<std::int64_t>(scopeWidth()) * m_zoom);
        // While either the A or the B guide line shows, both cursor ranges follow the scroll, each
        // keeping its current value.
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

void CViewOscillo::placeTriggerCursor(std::int64_t scroll, std::int64_t bitmapWidth)
{
    const TriggerCursorView on =
        TriggerCursorOnScreen(m_triggerPosition, VisibleTriggerRange(scroll, bitmapWidth, m_zoom), m_zoom);
    std::int64_t low = on.range.min;
    std::int64_t high = on.range.max;
    std::int64_t value = on.value;
    // Cursor 13 of PositionSlider is the trigger cursor. m_triggerOnScreen then decides in
    // syncGuideLine whether its line is drawn.
    slider(PositionSlider).ChangeRangeI64(13, &low, &high, &value);
    m_triggerOnScreen = on.onScreen;
    syncGuideLine(PositionSlider, 13);
}

void CViewOscillo::onScrollEnded()
{
    // Only a trigger position marked pending is sent when scrolling ends.
    if (m_capture->Slot(CaptureTag::PositionSet) == kSlotPending)
        m_capture->SendTriggerPosition(CaptureTag::PositionSet);
}

// ---- TIME and RES. ----------------------------------------------------------------------------

void CViewOscillo::onResolutionSlider(std::int64_t r)
{
    setControlText(Resolution, model::FormatInt(r));
    setModified(Resolution, true);
    // Both slider values go to the scope times 20, with the time read from its own slider.
    scope().SetScopeMode(static_cast<plat::LONG>(r * 20), slider(TimeSlider).GetValue(1) * 20);
}

void CViewOscillo::onTimeSlider(std::int64_t t)
{
    setModified(Time, true);
    // Read before m_timeBase changes, since timePerDivision returns m_timeBase.
    const double oldVisible = VisibleTimeMs(timePerDivision(), m_zoom);
    scope().SetScopeMode(slider(ResolutionSlider).GetValue(1) * 20, static_cast<plat::LONG>(t * 20));
    // Slider steps are tenths: 125 gives 12.5.
    const double time = static_cast<double>(t) * 0.1;
    m_timeBase = time;
    setEditValue(Time, OneDecimal(time), time);
    rescalePositionForTime(time);
    rerangeTimeCursors(oldVisible);
}

void CViewOscillo::rescalePositionForTime(double newTime)
{
    // A zero position stays 0; any other position is rescaled from m_positionTime to the new time.
    // m_positionTime is updated in both cases.
    if (newTime != m_positionTime) {
        const double p = positionMs();
        if (p != 0.0) {
            const double scaled = RescalePosition(p, m_positionTime, newTime);
            setEditValue(HorizontalPosition, OneDecimal(scaled), scaled);
        }
    }
    m_positionTime = newTime;
}

// ---- Time cursors A and B ---------------------------------------------------------------------

void CViewOscillo::onTimeCursor(int cursor, std::int64_t value)
{
    // Slider values are tenths. The moved cursor takes the slider's time and the other is read
    // from its edit. AB is B minus A, so A 2.0 and B 5.5 give 3.5.
    const double time = static_cast<double>(value) / 10.0;
    if (cursor == 9) {
        m_timeA = time;
        setEditValue(CursorA, model::FormatFixed(time, 1), time);
        m_timeB = model::ParseLeadingDouble(controlText(CursorB));
    } else {
        m_timeB = time;
        setEditValue(CursorB, model::FormatFixed(time, 1), time);
        m_timeA = model::ParseLeadingDouble(controlText(CursorA));
    }
    setEditValue(CursorAB, model::FormatFixed(m_timeB - m_timeA, 1), m_timeB - m_timeA);
    syncGuideLine(TimeCursorSlider, cursor);
}

void CViewOscillo::onTimeCursorDoubleClick(int cursor)
{
    toggleGuideLine(TimeCursorSlider, cursor);
    // At zoom 1 only the line is toggled; the ranges and the absolute mode are left as they are.
    if (m_zoom == 1)
        return;
    // Times are absolute while either guide line shows. On a switch, both times are shifted by the
    // POS. position.
    const bool absolute = m_guideShown[9] || m_guideShown[10];
    if (absolute != m_timesAbsolute) {
        const TimeCursorPair t = ShiftTimeCursors({m_timeA, m_timeB}, positionMs(), absolute);
        m_timeA = t.a;
        m_timeB = t.b;
        m_timesAbsolute = absolute;
    }
    setTimeCursorRanges();
}

void CViewOscillo::rerangeTimeCursors(double oldVisibleMs)
{
    const bool shown = m_guideShown[9] || m_guideShown[10];
    const TimeCursorPair edits{model::ParseLeadingDouble(controlText(CursorA)),
                               model::ParseLeadingDouble(controlText(CursorB))};
    // Maps the stored and edit times from the old visible span to the new one. Times are absolute
    // only when a line shows and the zoom is not 1.
    const TimeCursorPair t =
        RescaleTimeCursors({m_timeA, m_timeB}, edits, shown, oldVisibleMs, VisibleTimeMs(timePerDivision(), m_zoom));
    m_timeA = t.a;
    m_timeB = t.b;
    m_timesAbsolute = shown && m_zoom != 1;
    setTimeCursorRanges();
}

void CViewOscillo::setTimeCursorRanges()
{
    const CursorRange range = TimeCursorRange(m_timesAbsolute, positionMs(), VisibleTimeMs(timePerDivision(), m_zoom));
    CZRSLIDER times = slider(TimeCursorSlider);
    // Both cursors get the same range, and each value is TimeCursorValue of its time. The edits
    // are then written from the times, with AB as B minus A.
    for (auto [cursor, time] : {std::pair{9, m_timeA}, std::pair{10, m_timeB}}) {
        std::int64_t low = range.min;
        std::int64_t high = range.max;
        std::int64_t value = TimeCursorValue(time);
        times.ChangeRangeI64(cursor, &low, &high, &value);
    }
    setEditValue(CursorA, model::FormatFixed(m_timeA, 1), m_timeA);
    setEditValue(CursorB, model::FormatFixed(m_timeB, 1), m_timeB);
    setEditValue(CursorAB, model::FormatFixed(m_timeB - m_timeA, 1), m_timeB - m_timeA);
    syncGuideLine(TimeCursorSlider, 9);
    syncGuideLine(TimeCursorSlider, 10);
}

// ---- Guide lines ------------------------------------------------------------------------------

void CViewOscillo::syncGuideLine(int sliderId, int cursor)
{
    CZRSLIDER s = slider(sliderId);
    CZROSCILLO face = scope();
    // The trigger's line is not drawn at the screen's edge for a trigger outside the view.
    const bool shown =
        m_guideShown[static_cast<std::size_t>(cursor)] && (sliderId != PositionSlider || m_triggerOnScreen);
    // The line sits at the cursor's graph position less the cursor size.
    face.SetGuidLine(cursor, s.GetGraphPos(cursor) - s.GetCursorSize(), shown);
    if (sliderId == ZeroSlider)
        face.MoveChannelPos(static_cast<short>(cursor), 0, 10000 - s.GetValue(cursor));
}

void CViewOscillo::syncGuideLines()
{
    CZROSCILLO face = scope();
    // The previous lock state is restored afterwards, so a call made from layOut, which already
    // holds the paint lock, does not release it.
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

void CViewOscillo::toggleGuideLine(int sliderId, int cursor)
{
    int& shown = m_guideShown[static_cast<std::size_t>(cursor)];
    // m_guideShown holds 0 or 1 per cursor index; only that cursor's line is redrawn.
    shown = shown ? 0 : 1;
    syncGuideLine(sliderId, cursor);
}

} // namespace talverin
