/*
 * Oscilloscope screen: builds its form through OscilloDisplay, wires the buttons, combos, line
 * edits and slider events to handlers, and passes driver messages and timer ticks to
 * OscilloCapture, which runs the capture itself. OscilloSources fills the channel source combos
 * from the host's store. Set-up of controls, scope colours, sliders and channels happens in
 * firstActivation on the first entry after construction or a reset, with m_setupDone recording
 * that it ran. Later entries only refresh stale sources, re-enable the view and resync the scope.
 * RegisterOscilloScreen adds the screen to the host and hooks the connection's scope-monitor reset
 * to ClearChannelRecords.
 */
#include "screens/oscillo/CViewOscillo.h"

#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "common/ScreenSwitchGuard.h"
#include "common/WidgetHelpers.h"
#include "connection/DriverConnection.h"
#include "controlhost/FormBuilder.h"
#include "controlhost/ScreenEvents.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenRegistry.h"
#include "screens/oscillo/OscilloCapture.h"
#include "screens/oscillo/OscilloDisplay.h"
#include "screens/oscillo/OscilloForm.h"
#include "screens/oscillo/OscilloIds.h"
#include "screens/oscillo/OscilloSources.h"
#include "screens/oscillo/OscilloText.h"
#include "screens/oscillo/SettingsSummary.h"

#include <controls/ZROSCILLOMembers.h>
#include <controls/ZRSLIDERMembers.h>

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <model/NumberText.h>
#include <model/SharedData.h>
#include <model/ZRParamData.h>

#include <platform/language.h>
#include <platform/messages.h>
#include <platform/qt/colors.h>
#include <platform/qt/virtual_keys.h>
#include <platform/timers.h>

#include <zrcomm/zrcomm.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace talverin {

using namespace OscilloId;

namespace {

// Both ends are inclusive.
bool inRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

} // namespace

CViewOscillo::CViewOscillo(ScreenHost& host, QWidget* parent) : CViewBase(VIEW_OSCILLO, parent), m_host(host)
{
    // Zero margins let the display fill the whole view.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_display = new OscilloDisplay(GetSafeHwnd(), this);
    layout->addWidget(m_display);

    // Each form event subscription is routed to onEvent with the sending control's id and the
    // event id.
    m_sinks = MakeEventSinkMap(ViewOscilloEvents(),
                               [this](const EventSubscription& e, int id, std::span<const comp::Variant> args) {
                                   onEvent(id, e.eventId, args);
                               });
    // The form is built first because the sources, widget wiring, menus and commands all look up
    // its controls.
    m_display->buildForm(&m_sinks);
    m_sources = std::make_unique<OscilloSources>(*m_display);
    connectWidgets();
    buildMenus();
    addCommands();

    // Reports whether any arrow key is down at this moment, read from the high bit of the async
    // key state.
    m_arrowHeld = [] {
        using namespace plat::qt;
        for (plat::UINT vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT})
            if (GetAsyncKeyState(vk) & 0x8000)
                return true;
        return false;
    };
    // The timers are made before the capture, which is given references to them, the display, this
    // view, the port and the store.
    m_timers = std::make_unique<WindowCaptureTimers>(GetSafeHwnd());
    m_capture = std::make_unique<OscilloCapture>(*m_display, *this, m_port, *m_timers, store(), GetSafeHwnd());
    // Any change in the controls re-evaluates the screen's command states.
    connect(m_display, &OscilloDisplay::controlsChanged, this, [this] { m_commands.refresh(); });
    // The level cursor follows the scope's new height before it is painted.
    connect(m_display, &OscilloDisplay::laidOut, this, [this] {
        // A trigger channel of 0 means no trigger, so no level cursor is placed.
        if (const int trigger = m_capture->TriggerChannel())
            placeLevelCursor(trigger);
    });

    // Communication messages go to the capture. A command message returns 0, while state and baud
    // changes return the capture's own result.
    Messages().Set(WM_COMM_COMMAND, [this](plat::WPARAM w, plat::LPARAM l) {
        m_capture->OnCommCommand(w, l);
        return plat::LRESULT{0};
    });
    Messages().Set(WM_COMM_STATE_CHANGED,
                   [this](plat::WPARAM w, plat::LPARAM l) { return m_capture->OnCommStateChanged(w, l); });
    Messages().Set(WM_BAUD_CHANGE_STATE,
                   [this](plat::WPARAM w, plat::LPARAM l) { return m_capture->OnBaudChangeState(w, l); });
    Messages().Set(plat::WM_TIMER, [this](plat::WPARAM w, plat::LPARAM) {
        // The layout timer belongs to the display. Ids from Poll through FetchProgress go to the
        // capture, and any other id is ignored.
        if (w == kLayoutTimer)
            m_display->OnLayoutTimer();
        else if (w >= CaptureTimer::Poll && w <= CaptureTimer::FetchProgress)
            m_capture->OnTimer(static_cast<unsigned>(w));
        return plat::LRESULT{0};
    });
    Messages().Set(plat::WM_COMMAND, [this](plat::WPARAM w, plat::LPARAM l) {
        // Returns 1 only when the command table handled the command.
        return plat::LRESULT{m_commands.handleCommandMessage(w, l) ? 1 : 0};
    });
}

CViewOscillo::~CViewOscillo()
{
    // Every timer id from the layout timer through FetchProgress is stopped, so none fires into a
    // view being torn down.
    for (unsigned id = kLayoutTimer; id <= CaptureTimer::FetchProgress; ++id)
        plat::KillTimer(GetSafeHwnd(), id);
    // The capture reaches the widgets while it winds down; it goes first.
    m_capture.reset();
}

model::CDataFile& CViewOscillo::store() const
{
    return m_host.Store();
}

// ---- Form ----------------------------------------------------------------------------------------

void CViewOscillo::connectWidgets()
{
    // Five zoom buttons, starting at Zoom1.
    for (int id = Zoom1; id <= Zoom1 + 4; ++id)
        if (QPushButton* b = m_display->button(id))
            connect(b, &QPushButton::clicked, this, [this, id] { m_display->onZoom(id); });
    // Each of the four channels has Show, Select and Trigger buttons and a source combo. The
    // combos take drops, which eventFilter handles.
    for (int ch = 1; ch <= 4; ++ch) {
        if (QPushButton* b = m_display->button(Show1 + ch - 1))
            connect(b, &QPushButton::clicked, this, [this, ch] { onShowChannel(ch, false); });
        if (QPushButton* b = m_display->button(Select1 + ch - 1))
            connect(b, &QPushButton::clicked, this, [this, ch] { onSelectChannel(ch); });
        if (QPushButton* b = m_display->button(Trigger1 + ch - 1))
            connect(b, &QPushButton::clicked, this, [this, ch] { onTriggerSource(ch); });
        if (QComboBox* c = m_display->combo(Source1 + ch - 1)) {
            connect(c, &QComboBox::activated, this, [this, ch] { onSourceChosen(ch); });
            c->setAcceptDrops(true);
            c->installEventFilter(this);
        }
    }
    for (int id : {EdgeDown, EdgeUp})
        if (QPushButton* b = m_display->button(id))
            connect(b, &QPushButton::clicked, this, [this, id] { onSlope(id); });
    for (int id : {Cont, Sing, Auto})
        if (QPushButton* b = m_display->button(id))
            connect(b, &QPushButton::clicked, this, [this, id] { onMode(id); });
    if (QPushButton* b = m_display->button(Run))
        connect(b, &QPushButton::clicked, this, [this] { m_capture->OnRun(); });
    if (QPushButton* b = m_display->button(Stop))
        connect(b, &QPushButton::clicked, this, [this] { m_capture->OnStop(); });
    // Every line edit on the form is filtered so its focus changes reach the edit handlers.
    for (auto& [id, w] : m_display->items())
        if (qobject_cast<QLineEdit*>(w.data()))
            w->installEventFilter(this);
}

// ---- Frame ------------------------------------------------------------------------------------

void RegisterOscilloScreen(ScreenHost& host)
{
    // It alone hears that an aborted command kept the line: its capture controls follow the state
    // it gave up for the line, and would stay locked.
    host.Screens().Register({VIEW_OSCILLO,
                             QCoreApplication::translate("CTalverinApp", "Oscilloscope"),
                             ID_VIEW_OSCILLO,
                             LineMode::Capture,
                             [&host](QWidget* parent) { return new CViewOscillo(host, parent); },
                             {.notices = kLineNotices.With(ScreenNotice::AbortedKept), .noticeOrder = 10}});
    // Looked up at each call: the screen is made on its first switch and may be gone at the end.
    const auto screen = [&host] { return dynamic_cast<CViewOscillo*>(host.GetView(VIEW_OSCILLO)); };
    // Clears the channel records only if the screen exists; the hook's flag is passed through as
    // the full clear.
    host.Connection().Hooks().resetScopeMonitors = [screen](bool all) {
        if (CViewOscillo* view = screen())
            view->ClearChannelRecords(all);
    };
    // Its screen command 32775 (Ctrl+1) is the frame's.
}

CapturePhase CViewOscillo::CaptureState() const
{
    return m_capture->CaptureState();
}

bool CViewOscillo::isEditable() const
{
    // The form can be edited only while the capture is quiet.
    return IsCaptureQuiet(CaptureState());
}

QSize CViewOscillo::MinimumClientSize() const
{
    return m_display->formSize();
}

void CViewOscillo::OnNewDocumentDone()
{
    // A new document sends the screen back through set-up.
    ResetView();
}

void CViewOscillo::OnDataReloaded(bool)
{
    // Sources are refilled only when the store shows them stale.
    followWaveSources();
}

void CViewOscillo::showEvent(QShowEvent* event)
{
    // The first set-up may have run before the unit was loaded (the program opens on this screen).
    followWaveSources();
    CViewBase::showEvent(event);
}

void CViewOscillo::ResetView()
{
    // Clearing the flag forces set-up on the next entry; it runs at once only when the frame
    // reports this screen as current.
    m_setupDone = false;
    const plat::HWND frame = model::GetMainWindow();
    if (frame && plat::SendMessage(frame, WM_GET_CURRENT_VIEW, 0, 0) == VIEW_OSCILLO)
        firstActivation();
}

bool CViewOscillo::OnViewSwitch(bool entered, int)
{
    // The capture learns that the screen is current, or no longer current, before anything else
    // changes.
    m_capture->SetCurrentScreen(entered);
    const plat::HWND frame = model::GetMainWindow();
    if (!entered) {
        // On leaving, a trigger position still pending from a scroll is sent, the view is
        // disabled, and the terminal window is hidden.
        onScrollEnded();
        setEnabled(false);
        if (frame)
            plat::SendMessage(frame, WM_SHOW_TERMINAL_WINDOW, ToolWindow::Hide, 0);
        return true;
    }
    if (!m_setupDone)
        firstActivation();
    followWaveSources();
    setEnabled(true);
    // On entering while connected, the capture gets a chance to resume with the driver.
    if (m_port.isConnected())
        m_capture->OnEnteredConnected();
    plat::qt::CommandTable& commands = m_host.Commands();
    // The terminal window reappears only when its command exists and is checked.
    if (frame && commands.contains(OscilloCommand::TerminalWindow) &&
        commands.state(OscilloCommand::TerminalWindow).checked())
        plat::SendMessage(frame, WM_SHOW_TERMINAL_WINDOW, ToolWindow::Show, 0);
    m_display->syncGuideLines();
    // Painting is unlocked only after the guide lines are synced.
    m_display->scope().LockPaint(plat::FALSE);
    m_commands.refresh();
    return true;
}

void CViewOscillo::ClearChannelRecords(bool full)
{
    // Every channel's record is cleared. A full clear also drops the capture's run sources and the
    // stored samples, and empties the scope.
    for (Channel& c : m_channels)
        if (c.record)
            c.record->Clear();
    if (!full)
        return;
    m_capture->ClearSourcesAtRun();
    {
        // The samples are cleared under the oscillo mutex; the lock ends before the scope is
        // updated.
        model::SharedLock lock(store().GetOscilloMutex());
        store().m_oscillo.ClearSamples();
    }
    m_display->scope().UpdateOscilloData(nullptr, -1, 0, 0);
}

// ---- First activation -------------------------------------------------------------------------

void CViewOscillo::firstActivation()
{
    // A form with no layout yet gets its default states: CH1 as trigger, falling edge, continuous
    // mode, and Run and Stop disabled until the capture enables them.
    const bool firstTime = !m_display->hasLayout();
    if (firstTime) {
        m_display->enableControl(Run, false);
        m_display->enableControl(Stop, false);
        m_display->checkOnly(Trigger1, Trigger1 + 3, Trigger1);
        m_display->checkOnly(EdgeDown, EdgeUp, EdgeDown);
        m_display->checkOnly(Cont, Auto, Cont);
    }
    m_display->form()->setAcceptDrops(true);
    // Colours come from the "Oscillo" section of the settings file, with the given triples used
    // when a key is absent.
    const auto color = [this](const char* key, const char* fallback) {
        return static_cast<plat::LONG>(
            ParseColorTriple(store().GetProfileString("Oscillo", key, fallback, store().m_settingsPath)));
    };
    m_display->setUpScope(
        {color("NormalLineColor", "64,64,64"), color("ZoomLineColor", "32,32,64"), color("BackColor", "0,0,64")});
    m_display->setUpSliders();
    // The text of these four controls is saved after the sliders are set up and before the
    // geometry is reset.
    for (int id : {Time, Resolution, TriggerPosition, Level})
        m_savedText[id] = m_display->controlText(id);
    m_display->resetGeometry();
    m_display->setEditValue(Level, "0.00", 0.0);
    m_sources->Fill(store(), false);
    for (int ch = 1; ch <= 4; ++ch) {
        // Each channel loses its record, scale and layout key, so later passes rebuild them.
        channel(ch).record.reset();
        channel(ch).scale = {};
        channel(ch).laidOutFor.clear();
    }
    m_capture->ClearSourcesAtRun();
    for (int ch = 1; ch <= 4; ++ch) {
        disableChannel(ch);
        const std::int64_t zero = m_display->slider(ZeroSlider).GetValue(ch);
        // The zero-position edit shows (10000 - slider value) × 0.01 with two decimals; a value of
        // 5000 shows 50.00 and 10000 shows 0.00.
        m_display->setEditValue(ZeroPosition1 + ch - 1, model::FormatFixed(static_cast<double>(10000 - zero) * 0.01, 2),
                                static_cast<double>(10000 - zero) * 0.01);
        // The scale edit shows the scale slider's value for cursor 1 as is, with two decimals.
        const std::int64_t scale = m_display->slider(ScaleSlider1 + ch - 1).GetValue(1);
        m_display->setEditValue(Scale1 + ch - 1, model::FormatFixed(static_cast<double>(scale), 2),
                                static_cast<double>(scale));
        if (QPushButton* b = m_display->button(Show1 + ch - 1))
            b->setChecked(false);
        if (QPushButton* b = m_display->button(Select1 + ch - 1))
            b->setChecked(false);
        if (QPushButton* b = m_display->button(Trigger1 + ch - 1))
            b->setText(QStringLiteral("CH%1").arg(ch));
    }
    refreshReadouts();
    m_display->checkOnly(Trigger1, Trigger1 + 3, Trigger1);
    m_display->syncGuideLines();
    m_setupDone = true;
    // The layout list is built only on the first set-up; once it is built, the terminal window
    // follows its command and the form is laid out again.
    if (firstTime && m_display->buildLayoutList()) {
        plat::qt::CommandTable& commands = m_host.Commands();
        if (commands.contains(OscilloCommand::TerminalWindow) &&
            commands.state(OscilloCommand::TerminalWindow).checked())
            plat::SendMessage(model::GetMainWindow(), WM_SHOW_TERMINAL_WINDOW, ToolWindow::Show, 0);
        m_display->layOutAgain();
    }
    // The capture controls and command states are refreshed last, after every control has its
    // state.
    m_capture->UpdateCaptureControls();
    m_commands.refresh();
}

void CViewOscillo::followWaveSources()
{
    // Before set-up has run, sources are left alone.
    if (m_setupDone && m_sources->Stale(store()))
        m_sources->Fill(store(), true);
}

// ---- Events -----------------------------------------------------------------------------------

bool CViewOscillo::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* e = qobject_cast<QLineEdit*>(watched)) {
        // Line edits are named by their control id. Focus changes are forwarded and never
        // consumed.
        const int id = e->objectName().toInt();
        if (event->type() == QEvent::FocusIn)
            onEditFocusIn(id);
        else if (event->type() == QEvent::FocusOut)
            onEditFocusOut(id, static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
    if (auto* c = qobject_cast<QComboBox*>(watched)) {
        // A combo's channel is its id less Source1, plus 1: Source1 + 2 is channel 3.
        const int channel = c->objectName().toInt() - Source1 + 1;
        // Drags are taken as copies only when dropAllowed agrees, and the event is consumed either
        // way.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (dropAllowed(c, drag->mimeData())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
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
    return CViewBase::eventFilter(watched, event);
}

void CViewOscillo::onScrollEnded()
{
    // The trigger position is sent only when its slot is still pending.
    if (m_capture->Slot(CaptureTag::PositionSet) == kSlotPending)
        m_capture->SendTriggerPosition(CaptureTag::PositionSet);
}

void CViewOscillo::onEvent(int controlId, comp::DISPID eventId, std::span<const comp::Variant> args)
{
    namespace sl = ctl::zrslider;
    if (controlId == Scope) {
        // The scope's notice code is its first argument, or 0 when there is none.
        m_statusText.OnScopeNotify(args.empty() ? 0 : args[0].toI4());
        return;
    }
    if (inRange(controlId, ScaleSlider1, ScaleSlider1 + 3)) {
        // A range entry: the control id, then the event's own arguments.
        if (eventId == sl::OnChanging && args.size() >= 3)
            onScaleSlider(controlId - ScaleSlider1 + 1, args[2].toI4());
        return;
    }
    // The other sliders need a cursor and a value; the cursor is the low 16 bits of the first
    // argument.
    if (args.size() < 2)
        return;
    const int cursor = args[0].toI4() & 0xFFFF;
    const std::int64_t value = args[1].toI4();
    const bool changing = eventId == sl::OnChanging;
    const bool changed = eventId == sl::OnChanged;
    const bool doubleClick = eventId == sl::OnSliderDblClk;
    switch (controlId) {
    case TimeCursorSlider:
        // The time slider's cursors 9 and 10 are the two time cursors.
        if (changing && (cursor == 9 || cursor == 10))
            m_display->onTimeCursor(cursor, value);
        else if (doubleClick && (cursor == 9 || cursor == 10))
            m_display->onTimeCursorDoubleClick(cursor);
        break;
    case ZeroSlider:
        // Zero-slider cursors 1 to 4 are the four channels' zero marks.
        if (changing && inRange(cursor, 1, 4))
            onZeroCursor(cursor, value);
        else if (doubleClick && inRange(cursor, 1, 4))
            m_display->toggleGuideLine(ZeroSlider, cursor);
        break;
    case PositionSlider:
        // Only cursor 13, the trigger position, is handled here: dragging moves it and releasing
        // sends it.
        if (cursor != 13)
            break;
        if (changing)
            m_display->onTriggerCursor();
        else if (changed)
            m_capture->SendTriggerPosition(CaptureTag::PositionSet);
        else if (doubleClick)
            m_display->toggleGuideLine(PositionSlider, 13);
        break;
    case LevelSlider:
        // Cursor 14 is the trigger level, and cursors 5 to 8 are guide lines that only resync
        // their line and the readouts.
        if (changing && cursor == 14) {
            onLevelCursor(value);
        } else if (changing && inRange(cursor, 5, 8)) {
            m_display->syncGuideLine(LevelSlider, cursor);
            refreshReadouts();
        } else if (changed && cursor == 14) {
            onLevelCursorEnded();
        } else if (doubleClick && (cursor == 14 || inRange(cursor, 5, 8))) {
            m_display->toggleGuideLine(LevelSlider, cursor);
        }
        break;
    case ResolutionSlider:
        // Resolution, time and scroll each use cursor 1: dragging updates the display and
        // releasing sends or finishes the change.
        if (changing && cursor == 1)
            m_display->onResolutionSlider(value);
        else if (changed && cursor == 1)
            m_capture->SendRecordResolution(CaptureTag::ResolutionSet);
        break;
    case TimeSlider:
        if (changing && cursor == 1)
            m_display->onTimeSlider(value);
        else if (changed && cursor == 1)
            m_capture->SendRecordTime(CaptureTag::TimeSet);
        break;
    case PositionScroll:
        if (changing && cursor == 1)
            m_display->onScroll(value);
        else if (changed && cursor == 1)
            onScrollEnded();
        break;
    default: break;
    }
}

void CViewOscillo::ShowCaptureActivity(CaptureActivity activity, int percent)
{
    m_statusText.ShowActivity(activity, percent);
}

void CViewOscillo::changeEvent(QEvent* event)
{
    // A palette change repaints the slider faces with the button face colour, but only once the
    // form has items.
    if (event->type() == QEvent::PaletteChange && m_display && !m_display->items().empty())
        m_display->setSliderFace(static_cast<plat::LONG>(plat::GetSysColor(plat::COLOR_BTNFACE)));
    CViewBase::changeEvent(event);
}

void CViewOscillo::focusInEvent(QFocusEvent* event)
{
    // Focus passes on to the scope control when it has a site.
    if (ControlSite* site = m_display->scope().site())
        site->setFocus();
    CViewBase::focusInEvent(event);
}

// ---- Keys and help ----------------------------------------------------------------------------

bool CViewOscillo::HandleHookKey(const plat::qt::KeyInput& key)
{
    // Return is handled only for direct children of the form whose numeric id IsEnterToTabEdit
    // accepts; EnterAsTab then decides the result.
    if (key.vk != plat::qt::VK_RETURN)
        return false;
    auto* target = qobject_cast<QWidget*>(key.target);
    if (!target || target->parentWidget() != m_display->form())
        return false;
    bool numeric = false;
    const int id = target->objectName().toInt(&numeric);
    return numeric && IsEnterToTabEdit(id) && plat::qt::EnterAsTab(key);
}

void CViewOscillo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_F1) {
        CViewBase::keyPressEvent(event);
        return;
    }
    // The help page at the anchor of the form's control that holds the focus.
    int id = 0;
    // Walks up from the focused widget and takes the id of the ancestor that sits directly on the
    // form, or 0 when focus is outside it.
    for (QWidget* w = QApplication::focusWidget(); w && w != m_display->form(); w = w->parentWidget())
        if (w->parentWidget() == m_display->form())
            id = w->objectName().toInt();
    // The Japanese page is chosen when the platform language is Japanese.
    const QString page = plat::IsJapanese() ? QStringLiteral("_RESOURCE/3_6_1_Oscilloscope_screen_j.htm")
                                            : QStringLiteral("_RESOURCE/3_6_1_Oscilloscope_screen.htm");
    m_host.ShowHelp(page, QString::fromLatin1(HelpAnchorForControl(id)));
    event->accept();
}

} // namespace talverin
