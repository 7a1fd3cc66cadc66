/*
 * Shows the control I/O screen: a scrolling form of pin rows built from a template, a two-column
 * colour legend under them, a right-click menu per row, and drops of parameter text onto rows.
 * Entering the screen loads each row from its pin record in the store, copied under the store's
 * shared lock. Typed changes, logic choices, resets and drops send that pin's setting and mark the
 * document modified. m_menuFlag is set only while the screen is current and no popup menu is open;
 * row changes are sent, and Enter is turned into Tab, only while it is set. Driver messages and
 * the monitor timer reach the screen through the handlers set in the constructor.
 */
#include "screens/io/CViewIO.h"

#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "common/WidgetHelpers.h"
#include "controlhost/CZRCN2.h"
#include "controlhost/FormBuilder.h"
#include "controlhost/ScreenEvents.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenRegistry.h"
#include "screens/io/IoReplies.h"

#include <component/log.h>
#include <controls/ZRCN2Members.h>
#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <model/SharedData.h>
#include <model/ZRParamData.h>

#include <platform/clock.h>
#include <platform/language.h>
#include <platform/messages.h>
#include <platform/qt/colors.h>
#include <platform/qt/dialog_units.h>
#include <platform/qt/fonts.h>
#include <zrcomm/zrcomm_api.h>

#include <QApplication>
#include <QCursor>
#include <QDragMoveEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace talverin {

namespace {

// How long, in milliseconds, onContextMenu waits after its popup closes for an Enter key to be
// released.
constexpr int kWaitForEnterMs = 10000;

// The legend: the badge colours of "IO0" and the value-box colours of "IO1", under each column.
struct LegendEntry {
    plat::COLORREF colour;
    const char* label;
};
// Both legend columns show all four entries: column c, entry i is named kLegendFirst + c * 4 + i,
// so there are eight dots with eight names.
constexpr LegendEntry kLegend[] = {
    {io::kBadgeOff, QT_TRANSLATE_NOOP("talverin::CViewIO", "Signal OFF")},
    {io::kBadgeOn, QT_TRANSLATE_NOOP("talverin::CViewIO", "Signal ON")},
    {io::kValueOff, QT_TRANSLATE_NOOP("talverin::CViewIO", "Function OFF")},
    {io::kValueOn, QT_TRANSLATE_NOOP("talverin::CViewIO", "Function ON")},
};
// Dialog units. Column c starts at x = 7 + c * 170 and is 163 units wide, so the second column
// starts at 177.
constexpr int kColumnWidth = 170;
// 7 + 325 + 4 = 336 dialog units, the top of the legend's first line.
constexpr int kLegendTop = 7 + 25 * 13 + 4;

} // namespace

// The factory lambda holds `host` by reference, so it may only run while that ScreenHost lives.
void RegisterIoScreen(ScreenHost& host)
{
    // Its unsent pin settings may keep it current on a switch, and are stored before a save (after
    // the channel editor's, see there).
    host.Screens().Register({VIEW_IO,
                             QCoreApplication::translate("CTalverinApp", "Edit control I/O"),
                             ID_VIEW_IO,
                             LineMode::Command,
                             [&host](QWidget* parent) { return new CViewIO(host, parent); },
                             {.notices = kLineNotices, .noticeOrder = 30, .mayVeto = true, .collectOrder = 2}});
}

CViewIO::CViewIO(ScreenHost& host, QWidget* parent) : CViewBase(VIEW_IO, parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("form"));
    m_form->setFont(font());
    m_scroll->setWidget(m_form);
    layout->addWidget(m_scroll);

    // Built before buildForm, because BuildForm is given &m_sinks to route each row's events to
    // onRowEvent with the row's control id.
    m_sinks = MakeEventSinkMap(ViewIOEvents(),
                               [this](const EventSubscription& e, int id, std::span<const comp::Variant> args) {
                                   onRowEvent(id, e.eventId, args);
                               });
    buildForm();
    buildLegend();
    addCommands();

    m_form->setAcceptDrops(true);
    m_form->installEventFilter(this);
    // Remembers the last widget inside the form that had focus, so focusInEvent can give it back.
    // Focus moving outside the form leaves m_lastFocus unchanged.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_form->isAncestorOf(now))
            m_lastFocus = now;
    });

    Messages().Set(WM_COMM_COMMAND, [this](plat::WPARAM w, plat::LPARAM l) { return OnCommCommand(w, l); });
    Messages().Set(WM_COMM_STATE_CHANGED, [this](plat::WPARAM w, plat::LPARAM l) { return OnCommStateChanged(w, l); });
    Messages().Set(WM_LOCK_STATE_CHANGED, [this](plat::WPARAM w, plat::LPARAM l) { return OnLockStateChanged(w, l); });
    // Only kMonitorTimer does anything. Every timer message returns 0.
    Messages().Set(plat::WM_TIMER, [this](plat::WPARAM w, plat::LPARAM) {
        if (w == kMonitorTimer)
            OnMonitorTimer();
        return plat::LRESULT{0};
    });
}

CViewIO::~CViewIO()
{
    // The monitor timer is started again on each entry to the screen, so it is stopped here in
    // case the view goes while the timer runs.
    plat::KillTimer(GetSafeHwnd(), kMonitorTimer);
}

CZRCN2 CViewIO::Row(int pin) const
{
    // Control ids are kFirstRow + pin. Other methods reverse this with controlId - kFirstRow and
    // reject anything outside 1..kPinCount.
    return CZRCN2(m_form, kFirstRow + pin);
}

void CViewIO::buildForm()
{
    // Rows that cannot be made have told the user and left a note in their place.
    BuildForm(m_form, kTemplateId, &m_sinks);
}

void CViewIO::buildLegend()
{
    const QFont base = m_form->font();
    QFont glyphs = base;
    // Any language but Japanese draws the dot in the symbol face (its substitute here).
    if (plat::GetLanguage() != plat::LANG_JAPANESE)
        glyphs.setFamily(plat::qt::SubstituteFont(QStringLiteral("Wingdings")));
    // Each label as wide as its text, the next entry after it, on a new line when the column
    // has no room left: no language's words are cut or overlap the other column.
    const QRect dotBox = plat::qt::MapDialogRect(QRect(0, kLegendTop, 8, 10), base);
    const int gap = plat::qt::MapDialogRect(QRect(0, 0, 6, 0), base).width();
    // A line is as tall as the taller of the dot box and the text, plus 2 pixels. Labels get that
    // height minus 2.
    const int lineHeight = std::max(dotBox.height(), QFontMetrics(base).height()) + 2;
    int bottom = dotBox.bottom();
    for (int column = 0; column < 2; ++column) {
        const QRect columnBox = plat::qt::MapDialogRect(QRect(7 + column * kColumnWidth, 0, kColumnWidth - 7, 0), base);
        QPoint at(columnBox.x(), dotBox.y());
        for (int i = 0; i < 4; ++i) {
            const LegendEntry& e = kLegend[i];
            auto* dot = new QLabel(QString::fromUtf8("\xE2\x97\x8F"), m_form); // "●"
            dot->setObjectName(QString::number(kLegendFirst + column * 4 + i));
            dot->setFont(glyphs);
            QPalette pal = dot->palette();
            pal.setColor(QPalette::WindowText, plat::ColorFromColorRef(e.colour));
            dot->setPalette(pal);
            auto* label = new QLabel(tr(e.label), m_form);
            label->setFont(base);
            const int width = label->fontMetrics().horizontalAdvance(label->text()) + 2;
            // Wraps only when the entry is not already at the start of a line, so an entry too
            // wide for the column still takes its own line and the loop cannot stall. Example:
            // 163-unit column, entry at x 120, dot plus label 60 wide: 180 is past the right edge,
            // so it moves to the column's start on the next line.
            if (at.x() > columnBox.x() && at.x() + dotBox.width() + 1 + width > columnBox.right())
                at = QPoint(columnBox.x(), at.y() + lineHeight);
            dot->setGeometry(QRect(at, dotBox.size()));
            label->setGeometry(at.x() + dotBox.width() + 1, at.y(), width, lineHeight - 2);
            at.rx() += dotBox.width() + 1 + width + gap;
            bottom = std::max(bottom, label->geometry().bottom());
        }
    }
    m_extent = new QLabel(m_form);
    m_extent->setObjectName(QString::number(kExtentStatic));
    const QRect extent = plat::qt::MapDialogRect(QRect(330, kLegendTop + 12, 7, 4), base);
    // Moved down only when the legend's bottom + 2 lies below the extent's top. For example,
    // extent.y 560 and bottom 570 move it 12 px, to 572. firstActivation sizes the form from this
    // label's corner.
    m_extent->setGeometry(extent.translated(0, std::max(0, bottom + 2 - extent.y())));
}

void CViewIO::firstActivation()
{
    m_firstActivation = false;
    // The form keeps the largest extent it has seen.
    const QPoint corner = m_extent->geometry().bottomRight() + QPoint(1, 1);
    // Each dimension keeps the larger of the old and new value, so the form never shrinks.
    m_extentSeen = m_extentSeen.expandedTo(QSize(corner.x(), corner.y()));
    m_form->resize(m_extentSeen);
    // Only the even pins 2 to 24 are tried. Focus goes to the first of them whose row exists and
    // is in view mode 1.
    for (int pin = 2; pin <= 24; pin += 2) {
        if (Row(pin).isValid() && Row(pin).GetViewMode() == 1) {
            if (QWidget* w = Row(pin).site()->control()->widget())
                w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void CViewIO::focusInEvent(QFocusEvent* event)
{
    CViewBase::focusInEvent(event);
    // The screen itself holds no focus: it goes back to the row that had it.
    if (m_lastFocus && m_lastFocus->isEnabled())
        m_lastFocus->setFocus(event->reason());
}

// ---- Entering, leaving, reloading ---------------------------------------------------------------

bool CViewIO::OnViewSwitch(bool entered, int)
{
    // Clearing m_menuFlag before LeaveHandling makes a later Change event from a row send nothing.
    if (!entered) {
        m_menuFlag = false;
        LeaveHandling();
        return true;
    }
    if (m_firstActivation)
        firstActivation();
    m_menuFlag = true;
    // A locked state skips OnEnteredConnected for this entry only, because m_refresh is cleared
    // again below.
    if (IsLocked())
        m_refresh = true;
    loadRows();
    m_state = io::kStateElectrical;
    if (IsConnected() && !m_refresh)
        OnEnteredConnected();
    m_refresh = false;
    showPinError(focusedPin());
    // Started on every entry and stopped in the destructor.
    plat::SetTimer(GetSafeHwnd(), kMonitorTimer, kMonitorPeriodMs);
    return true;
}

void CViewIO::loadRows()
{
    for (int pin = 1; pin <= kPinCount; ++pin) {
        CZRCN2 row = Row(pin);
        if (!row.isValid())
            continue;
        std::string line;
        // Copied out so the lock is held only while the record is read. The rows are updated after
        // the lock is released.
        std::uint32_t mask = 0;
        int error = 0;
        bool found = false;
        {
            model::SharedLock lock(Store().GetDataMutex());
            if (const model::CN2PinRecord* r = Store().GetPinRecord(pin)) {
                found = true;
                line = r->Format(1);
                mask = r->m_disabled;
                error = r->m_reserved2;
            }
        }
        // The setting stored in m_lastSent is taken after the empty import, so it matches the
        // cleared row.
        if (!found) {
            // An unassigned pin: nothing of an earlier document or read may stay in the row, and
            // an empty row is its unchanged state.
            row.Import(",,,", plat::FALSE);
            row.SetModifyFlg(plat::FALSE);
            m_lastSent[static_cast<std::size_t>(pin)] = RowSetting(pin);
            continue;
        }
        // The text is imported only into rows in view mode 1. The disabled mask and the error
        // clearing below apply whatever the mode.
        if (row.GetViewMode() == 1) {
            row.Import(line.c_str(), plat::TRUE);
            row.SetModifyFlg(plat::FALSE);
        }
        row.DisableControl(static_cast<plat::LONG>(mask));
        // A nonzero error leaves the row's state as it is; only a zero error clears kRowError.
        if (error == 0)
            row.SetStatus(static_cast<plat::LONG>(static_cast<std::uint32_t>(row.GetState()) & ~io::kRowError));
        m_lastSent[static_cast<std::size_t>(pin)] = RowSetting(pin);
    }
}

bool CViewIO::OnCollectViewData()
{
    // Stores only rows in view mode 1, the same rows loadRows imports text into. It always reports
    // success.
    for (int pin = 1; pin <= kPinCount; ++pin) {
        if (Row(pin).isValid() && Row(pin).GetViewMode() == 1)
            StoreRow(pin);
    }
    return true;
}

void CViewIO::OnDataReloaded(bool)
{
    loadRows();
}

void CViewIO::OnNewDocumentDone()
{
    loadRows();
}

// ---- Events of the rows ---------------------------------------------------------------------------

void CViewIO::onRowEvent(int controlId, comp::DISPID eventId, std::span<const comp::Variant> args)
{
    namespace ev = ctl::zrcn2;
    const int pin = controlId - kFirstRow;
    if (pin < 1 || pin > kPinCount)
        return;
    switch (eventId) {
    case ev::RButtonDown: onContextMenu(controlId); break;
    case ev::ABGCClick: {
        // Needs the current logic (args[1]), a 64-byte reply buffer (args[2]) and an accept flag
        // (args[3]). snprintf cuts the toggled logic at 63 characters.
        if (args.size() < 4)
            return;
        const std::string logic = io::ToggleLogic(args[1].toString(), IsInputPin(pin));
        if (char* buffer = static_cast<char*>(args[2].toUnknown()))
            std::snprintf(buffer, 64, "%s", logic.c_str());
        if (std::int32_t* accept = args[3].toPtrBool())
            *accept = 1;
        break;
    }
    case ev::Change: {
        // A missing code counts as 0. A code is sent when it is 255, 1, or has bit 0x40 set: 0x41
        // sends, 2 does not.
        const std::int32_t code = args.size() > 1 ? args[1].toI4() : 0;
        // After the screen was left its rows were stored already; a late deactivation sends nothing.
        if (!m_menuFlag || !(code == 255 || code == 1 || (code & 0x40)))
            return;
        SendPinSetting(pin);
        markDocumentModified();
        break;
    }
    case ev::CtrlHelp:
        showHelp(IsInputPin(pin) ? "D_IO_INPUT" : "D_IO_OUTPUT");
        // The control's handled flag, set when present, so the control does not show help of its
        // own.
        if (args.size() > 2 && args[2].toPtrBool())
            *args[2].toPtrBool() = 1;
        break;
    case ev::ShowToolBars: showPinError(pin); break;
    default: break;
    }
}

void CViewIO::showPinError(int pin)
{
    std::uint32_t code = 0;
    // A pin out of range or without a record counts as error 0 and shows the idle status.
    if (pin >= 1 && pin <= kPinCount) {
        model::SharedLock lock(Store().GetDataMutex());
        if (const model::CN2PinRecord* r = Store().GetPinRecord(pin))
            code = static_cast<std::uint32_t>(r->m_reserved2);
    }
    if (code != 0)
        SetStatusError(this, QString::fromStdString(model::GetCommErrorText(code, plat::GetLanguage())));
    else
        ShowIdleStatus(this);
}

void CViewIO::showHelp(const char* anchor)
{
    const QString page = plat::IsJapanese() ? QStringLiteral("_RESOURCE/3_7_1_Control_I_O_edit_screen_j.htm")
                                            : QStringLiteral("_RESOURCE/3_7_1_Control_I_O_edit_screen.htm");
    m_host.ShowHelp(page, QString::fromLatin1(anchor));
}

void CViewIO::markDocumentModified()
{
    m_host.SetDocumentModified(true);
}

int CViewIO::focusedPin() const
{
    // Walks up from the focused widget to the form. The first control site found decides, and 0
    // means focus is not on a pin row.
    for (QWidget* w = QApplication::focusWidget(); w && w != m_form; w = w->parentWidget()) {
        if (auto* site = dynamic_cast<ControlSite*>(w)) {
            const int pin = site->controlId() - kFirstRow;
            return pin >= 1 && pin <= kPinCount ? pin : 0;
        }
    }
    return 0;
}

// ---- Menus -------------------------------------------------------------------------------------------

void CViewIO::addCommands()
{
    // Reads the mask of the row the menu was opened on at each update. It is 0 when m_menuRow is
    // not a pin or the pin has no record.
    auto menuMask = [this] {
        const int pin = m_menuRow - kFirstRow;
        model::SharedLock lock(Store().GetDataMutex());
        const model::CN2PinRecord* r = pin >= 1 && pin <= kPinCount ? Store().GetPinRecord(pin) : nullptr;
        return r ? r->m_disabled : 0u;
    };
    // The logic commands have no update handler. The context menu enables or disables their
    // submenu as a whole.
    m_commands.add(ID_IO_LOGIC_A, [this] { onLogicCommand("A"); });
    m_commands.add(ID_IO_LOGIC_B, [this] { onLogicCommand("B"); });
    m_commands.add(ID_IO_LOGIC_POSITIVE, [this] { onLogicCommand("P"); });
    m_commands.add(ID_IO_LOGIC_NEGATIVE, [this] { onLogicCommand("N"); });
    m_commands.add(
        ID_IO_RESET, [this] { onResetCommand(); },
        [this, menuMask](plat::qt::CommandUpdate& u) { u.Enable(io::MenuRules(menuMask(), IsConnected()).reset); });
    m_commands.add(
        ID_IO_REFRESH, [this] { onRefreshCommand(); }, [this](plat::qt::CommandUpdate& u) { u.Enable(IsConnected()); });
    m_commands.add(ID_IO_COMMAND_WINDOW, [this] { onCommandWindow(); });
}

void CViewIO::onContextMenu(int controlId)
{
    const int pin = controlId - kFirstRow;
    CZRCN2 row = Row(pin);
    if (!row.isValid())
        return;
    std::uint32_t mask = 0;
    {
        model::SharedLock lock(Store().GetDataMutex());
        if (const model::CN2PinRecord* r = Store().GetPinRecord(pin))
            mask = r->m_disabled;
    }
    const bool input = IsInputPin(pin);
    QMenu menu;
    // The menu's object name is 203 for input pins and 151 for output pins.
    menu.setObjectName(QString::number(input ? 203 : 151));
    QMenu* logic = menu.addMenu(input ? tr("Polarity") : tr("Output logic"));
    auto bindItem = [this](QMenu* m, plat::UINT id, const QString& text) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::number(id));
        m_commands.bind(id, a);
    };
    if (input) {
        bindItem(logic, ID_IO_LOGIC_A, tr("&A"));
        bindItem(logic, ID_IO_LOGIC_B, tr("&B"));
    } else {
        bindItem(logic, ID_IO_LOGIC_POSITIVE, tr("&Positive"));
        bindItem(logic, ID_IO_LOGIC_NEGATIVE, tr("&Negative"));
    }
    logic->setEnabled(io::MenuRules(mask, IsConnected()).logic);
    bindItem(&menu, ID_IO_REFRESH, tr("Refresh(&U)"));
    bindItem(&menu, ID_IO_RESET, tr("Reset(&D)"));
    menu.addSeparator();
    bindItem(&menu, ID_IO_COMMAND_WINDOW, tr("Command &Window\tCtrl+W"));

    QWidget* rowWidget = row.site()->control() ? row.site()->control()->widget() : row.site();
    rowWidget->setFocus(Qt::OtherFocusReason);
    QPoint at = QCursor::pos();
    const QRect rowRect(rowWidget->mapToGlobal(QPoint(0, 0)), rowWidget->size());
    // A cursor outside the row (a menu opened from the keyboard) puts the menu at the row's right
    // edge, halfway down.
    if (!rowRect.contains(at))
        at = QPoint(rowRect.right(), rowRect.center().y());

    // The commands read the pin from m_menuRow, so it must be set before the menu runs.
    m_menuRow = controlId;
    const bool wasArmed = m_menuFlag;
    // Disarmed while the menu is open, so row changes made meanwhile are not sent and Enter is not
    // turned into Tab.
    m_menuFlag = false;
    const QPointer<CViewIO> self(this);
    m_commands.trackPopupMenu(menu, at);
    // The menu's event loop may have destroyed the view. The QPointer is then null and nothing of
    // this object may be used.
    if (!self)
        return;
    rowWidget->update();
    // An Enter that chose the item must not reach the rows, where it would become Tabs.
    plat::qt::WaitUntilEnterReleased(kWaitForEnterMs);
    // Re-armed only when it was armed before and this is still the current view.
    m_menuFlag = wasArmed && IsCurrentView();
}

void CViewIO::onLogicCommand(const char* logic)
{
    const int pin = m_menuRow - kFirstRow;
    CZRCN2 row = Row(pin);
    if (!row.isValid())
        return;
    // Picking the logic the row already has neither sends it nor marks the document modified.
    if (row.GetSetten() != logic) {
        row.SetSetten(logic);
        SendPinSetting(pin);
        // A new logic is an edit of the document like any other.
        markDocumentModified();
    }
    if (QWidget* w = row.site()->control() ? row.site()->control()->widget() : nullptr)
        w->setFocus(Qt::OtherFocusReason);
}

void CViewIO::onResetCommand()
{
    const int pin = m_menuRow - kFirstRow;
    CZRCN2 row = Row(pin);
    if (!row.isValid())
        return;
    const auto& defaults = Store().m_pinDefaultTexts;
    // The defaults are indexed from pin 1, so pin 5 uses slot 4. Pins beyond the list get the
    // empty ",,," text.
    const std::size_t slot = static_cast<std::size_t>(pin - 1);
    const std::string line = slot < defaults.size() ? defaults[slot] : std::string(",,,");
    row.Import(line.c_str(), plat::FALSE);
    // Flagged as modified, unlike the cleared rows in loadRows, and sent with the extra flag set
    // to true.
    row.SetModifyFlg(plat::TRUE);
    SendPinSetting(pin, nullptr, true);
    markDocumentModified();
}

void CViewIO::onRefreshCommand()
{
    QueryPin(m_menuRow - kFirstRow);
    markDocumentModified();
}

void CViewIO::onCommandWindow()
{
    const int pin = m_menuRow - kFirstRow;
    CZRCN2 row = Row(pin);
    if (!row.isValid())
        return;
    // Builds the path "Control I/O\Input\<row name>", or "\Output\" for an output pin, with the
    // translated words.
    const QString path = QStringLiteral("%1\\%2\\%3")
                             .arg(tr("Control I/O"), IsInputPin(pin) ? tr("Input") : tr("Output"),
                                  QString::fromStdString(row.GetName()));
    // `text` lives until the function returns, so the pointer passed in LPARAM stays valid for the
    // whole SendMessage call.
    const std::string text = path.toStdString();
    plat::SendMessage(model::GetMainWindow(), WM_SHOW_COMMAND_WINDOW, ToolWindow::Show,
                      reinterpret_cast<plat::LPARAM>(text.c_str()));
}

// ---- Keys, mouse, drops ---------------------------------------------------------------------------

bool CViewIO::HandleHookKey(const plat::qt::KeyInput& key)
{
    if (!m_menuFlag || key.vk != plat::qt::VK_RETURN)
        return false;
    auto* target = qobject_cast<QWidget*>(key.target);
    if (!target || !m_form->isAncestorOf(target))
        return false;
    bool inRow = false;
    // True when any widget between the key's target and the form is a control site, however deep
    // the target sits inside the row.
    for (QWidget* w = target; w && w != m_form; w = w->parentWidget())
        inRow = inRow || dynamic_cast<ControlSite*>(w) != nullptr;
    return inRow && plat::qt::EnterAsTab(key);
}

void CViewIO::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        showHelp("D_IO");
        event->accept();
        return;
    }
    CViewBase::keyPressEvent(event);
}

void CViewIO::mousePressEvent(QMouseEvent* event)
{
    // A right click on the screen itself opens nothing.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    CViewBase::mousePressEvent(event);
}

int CViewIO::pinAt(const QPoint& formPos) const
{
    // Same walk as focusedPin, but starting from the widget under a position in form coordinates.
    for (QWidget* w = m_form->childAt(formPos); w && w != m_form; w = w->parentWidget()) {
        if (auto* site = dynamic_cast<ControlSite*>(w)) {
            const int pin = site->controlId() - kFirstRow;
            return pin >= 1 && pin <= kPinCount ? pin : 0;
        }
    }
    return 0;
}

bool CViewIO::dropAllowed(int pin, const QMimeData* data, bool entering) const
{
    if (pin == 0 || !data || !data->hasText())
        return false;
    std::uint32_t mask = 0;
    {
        model::SharedLock lock(Store().GetDataMutex());
        if (const model::CN2PinRecord* r = Store().GetPinRecord(pin))
            mask = r->m_disabled;
    }
    // On entering, only a pin with no disabled bits accepts, and a pin without a record counts as
    // mask 0. The text itself is not checked until the drag moves.
    if (entering)
        return mask == 0;
    // Moving and dropping need the function enabled and the row in view mode 1. After that, only
    // the key fields of the first line decide, through DropAccepts for the pin's direction.
    if ((mask & model::CN2PinRecord::kDisableFunction) || Row(pin).GetViewMode() != 1)
        return false;
    const std::string line = data->text().section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
    std::string letters, name, label;
    model::CZRParamData::ReadKeyFields(line, letters, name, label);
    return io::DropAccepts(letters, IsInputPin(pin));
}

void CViewIO::drop(int pin, const QMimeData* data)
{
    CZRCN2 row = Row(pin);
    std::uint32_t mask = 0;
    {
        model::SharedLock lock(Store().GetDataMutex());
        if (const model::CN2PinRecord* r = Store().GetPinRecord(pin))
            mask = r->m_disabled;
    }
    const std::string line = data->text().section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
    model::CZRParamData parameter(line);
    // Each part honours its own disabled bit: the name is not set when the function is disabled,
    // and the value is not set when the value is disabled. An empty value text becomes "0".
    if (!(mask & model::CN2PinRecord::kDisableFunction))
        row.SetName(parameter.m_name.c_str());
    if (!(mask & model::CN2PinRecord::kDisableValue)) {
        const std::string value = parameter.GetValueText();
        row.SetData(value.empty() ? "0" : value.c_str());
    }
    SendPinSetting(pin);
    // A drop changes the pins as typing does: the document must offer to save them.
    markDocumentModified();
}

bool CViewIO::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_form)
        return CViewBase::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // Text-less drags are left to other handlers.
        if (!e->mimeData()->hasText())
            return false;
        // Taken so that moves follow; whether a row takes it is told per position.
        e->setDropAction(dropAllowed(pinAt(e->position().toPoint()), e->mimeData(), true) ? Qt::CopyAction
                                                                                          : Qt::IgnoreAction);
        // Always accepted, even with IgnoreAction, so DragMove events keep coming and each
        // position is judged on its own.
        e->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (dropAllowed(pinAt(e->position().toPoint()), e->mimeData(), false)) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            // Ignoring a move refuses a drop at that position only; the drag goes on.
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const int pin = pinAt(e->position().toPoint());
        if (!dropAllowed(pin, e->mimeData(), false)) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        drop(pin, e->mimeData());
        return true;
    }
    case QEvent::MouseButtonPress:
        // Consumes right presses on the form's own area, so only the rows' RButtonDown events open
        // a menu.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    default: break;
    }
    return CViewBase::eventFilter(watched, event);
}

} // namespace talverin
