/*
 * The terminal window: a modeless dialog whose form holds a terminal box. Characters typed in the
 * box arrive as control events and go to the driver through the link. Driver traffic comes back as
 * posted WM_COMM_TEXT messages, which a window bridge hands to WindowProc. Paste, Copy and Cut
 * live in one command table that both WM_COMMAND and the keyboard hook reach.
 * RegisterTerminalScreen builds a single factory of host callbacks that the terminal screen and
 * this window share.
 */
#include "screens/terminal/CTerminalDlg.h"

#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "connection/DriverQueue.h"
#include "controlhost/ControlSite.h"
#include "controlhost/FormBuilder.h"
#include "controlhost/ScreenEvents.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenRegistry.h"

#include <controls/ZRTERMEDMembers.h>
#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <platform/language.h>
#include <platform/messages.h>
#include <platform/qt/window_bridge.h>
#include <zrcomm/zrcomm_api.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace talverin {

namespace {

bool Connected()
{
    // Asked anew on each call, so every command update follows the line as it changes.
    return CurrentDriverQueue().isConnected();
}

} // namespace

CTerminalDlg::CTerminalDlg(TerminalHost host, QWidget* parent)
    : TerminalWindowBase(parent), m_host(std::move(host)), m_link([this](int ch) {
          // Called for each character the link sends: '\r' marks the host's line clean, and any
          // other character marks it not clean. The answer is true for every character.
          if (m_host.setLineClean)
              m_host.setLineClean(ch == '\r');
          return true;
      })
{
    setObjectName(QString::number(IDD));
    setModal(false);
    setWindowTitle(tr("Terminal window"));
    setMinimumSize(kMinimumTrackSize, kMinimumTrackSize);
    // GetSafeHwnd dereferences this bridge, so it must exist before the Attach below. Every
    // message sent to the bridge's handle goes to WindowProc.
    m_bridge = std::make_unique<plat::qt::WindowBridge>(
        this, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return WindowProc(m, w, l); });
    // Enter in the box arrives as KeyEnter and is sent as a carriage return. OnChar carries the
    // character code in its first argument. Other events of the box are ignored.
    m_sinks = MakeEventSinkMap(TerminalDlgEvents(),
                               [this](const EventSubscription& e, int, std::span<const comp::Variant> args) {
                                   if (e.eventId == ctl::zrtermed::KeyEnter)
                                       m_link.SendChar('\r');
                                   else if (e.eventId == ctl::zrtermed::OnChar && !args.empty())
                                       m_link.SendChar(args[0].toI4());
                               });
    // The sink map is filled before the form is built, because the form receives it by address.
    BuildForm(this, IDD, &m_sinks);
    // Attach needs both the bridge's handle and the built box, so the warning below can be shown
    // only after it.
    m_link.Attach(GetSafeHwnd(), ControlSite::find(this, IDC_TERMINAL));
    m_link.Show(tr("Warning: Cannot measure when using terminal window.").toStdString() + "\r\n");
    buildCommands();
    // Taken before the box sees them, which would send them as characters 3 and 22.
    m_keyHook = plat::qt::KeyboardHookChain::instance().install(
        this, [this](const plat::qt::KeyInput& key) { return HandleHookKey(key); });
}

CTerminalDlg::~CTerminalDlg() = default;

plat::HWND CTerminalDlg::GetSafeHwnd() const
{
    return m_bridge->hwnd();
}

QPlainTextEdit* CTerminalDlg::TerminalEdit() const
{
    ControlSite* site = m_link.BoxSite();
    // Null when there is no box site or control, or when the control's widget is not a
    // QPlainTextEdit. Every caller checks for null.
    return site && site->control() ? qobject_cast<QPlainTextEdit*>(site->control()->widget()) : nullptr;
}

void CTerminalDlg::buildCommands()
{
    // Copy and Cut share this rule: they are enabled only while the driver line is connected.
    const auto connected = [](plat::qt::CommandUpdate& u) { u.Enable(Connected()); };
    // Paste stays disabled while a paste runs, so a second paste cannot start over the first.
    m_commands.add(
        CViewTerminal::ID_EDIT_PASTE, [this] { m_link.StartPaste(); },
        [this](plat::qt::CommandUpdate& u) { u.Enable(!m_link.IsPasting() && Connected()); });
    m_commands.add(
        CViewTerminal::ID_EDIT_COPY,
        [this] {
            if (QPlainTextEdit* e = TerminalEdit())
                e->copy();
        },
        connected);
    m_commands.add(
        CViewTerminal::ID_EDIT_CUT,
        [this] {
            if (QPlainTextEdit* e = TerminalEdit())
                e->cut();
        },
        connected);
}

plat::LRESULT CTerminalDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (message == WM_COMM_TEXT) {
        // A failed write also stops any paste, because the echo that paces it will not come.
        if (wParam == COMM_EVENT_WRITE_FAILED) {
            m_link.Show(tr("Talverin:Send Timeout.").toStdString() + "\r\n");
            m_link.StopPaste();
            // The frame reports the failure and disconnects.
            plat::PostMessage(model::GetMainWindow(), WM_COMM_ERROR, COMM_EVENT_WRITE_FAILED, comm_error::kDisconnect);
        } else if (wParam == COMM_EVENT_TEXT_RECEIVED) {
            // The received text is shown first, and then the paste is given its next step.
            m_link.ShowReceived();
            m_link.PasteStep();
        }
        return 0;
    }
    // 1 tells the bridge that the table handled the command.
    if (message == plat::WM_COMMAND)
        return m_commands.handleCommandMessage(wParam, lParam) ? 1 : 0;
    return 0;
}

bool CTerminalDlg::HandleHookKey(const plat::qt::KeyInput& key)
{
    // If Shift, Alt or Meta is held with the key, the hook leaves the key to the box.
    constexpr Qt::KeyboardModifiers others = Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key.down && key.vk == plat::qt::VK_ESCAPE && !(key.modifiers & (others | Qt::ControlModifier))) {
        // Escape closes the window, as Cancel does; the box would send it as character 27.
        const auto* widget = qobject_cast<const QWidget*>(key.target);
        // Keys aimed at another window go on down the hook chain.
        if (!widget || widget->window() != this)
            return false;
        reject();
        return true;
    }
    // Only a press of plain Ctrl+C or Ctrl+V goes further. Releases and other combinations return
    // false and reach the box.
    if (!key.down || !(key.modifiers & Qt::ControlModifier) || (key.modifiers & others) ||
        (key.vk != 'C' && key.vk != 'V'))
        return false;
    const auto* widget = qobject_cast<const QWidget*>(key.target);
    if (!widget || widget->window() != this)
        return false;
    // A disabled command is dropped, as the frame drops a disabled menu command.
    m_commands.execute(key.vk == 'C' ? CViewTerminal::ID_EDIT_COPY : CViewTerminal::ID_EDIT_PASTE);
    // The key is consumed even when the command was disabled, so the control character never
    // reaches the driver.
    return true;
}

void CTerminalDlg::reject()
{
    // The window is only hidden, never destroyed. windowHidden lets the host update its bars.
    hide();
    if (m_host.windowHidden)
        m_host.windowHidden();
}

void CTerminalDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (ControlSite* box = m_link.BoxSite()) {
        // The box keeps its top-left corner and reaches the right and bottom edges.
        box->place(QRect(box->pos(), QPoint(width() - 1, height() - 1)));
        // Focus goes back to the box after every resize.
        FocusTerminal();
    }
}

void CTerminalDlg::changeEvent(QEvent* event)
{
    // Each time the window becomes active, focus goes to the box, so typing reaches the driver
    // without a click.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FocusTerminal();
    QDialog::changeEvent(event);
}

void CTerminalDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 opens this window's help page in the language in use and is not passed on.
    if (event->key() == Qt::Key_F1) {
        if (m_host.showHelp)
            m_host.showHelp(plat::IsJapanese() ? QStringLiteral("_RESOURCE/3_C_1_Terminal_window_screen_j.htm")
                                               : QStringLiteral("_RESOURCE/3_C_1_Terminal_window_screen.htm"),
                            QStringLiteral("D_TERMINA_DLG"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTerminalDlg::FocusTerminal()
{
    if (QPlainTextEdit* e = TerminalEdit())
        e->setFocus(Qt::OtherFocusReason);
}

void CTerminalDlg::SetTerminalReadOnly(bool readOnly)
{
    // The frame makes the box read-only when the line goes: no echo will pace a paste any more,
    // and the window hears of the connection from nothing else.
    if (readOnly)
        m_link.StopPaste();
    Terminal().SetReadOnly(readOnly ? plat::TRUE : plat::FALSE);
}

void RegisterTerminalScreen(ScreenHost& host)
{
    // Each call makes a fresh set of callbacks that hold the host by reference, so the host must
    // outlive every screen and window made from them.
    auto terminalHost = [&host] {
        TerminalHost terminal;
        terminal.showHelp = [&host](const QString& page, const QString& anchor) { host.ShowHelp(page, anchor); };
        // The store keeps the line-clean state as 1 or 0.
        terminal.setLineClean = [&host](bool clean) { host.Store().m_lineClean = clean ? 1 : 0; };
        terminal.windowHidden = [&host] { host.UpdateBars(); };
        return terminal;
    };
    // A dropped text file is sent to the driver line by line.
    host.Screens().Register({VIEW_TERMINAL,
                             QCoreApplication::translate("talverin::CMainFrame", "Terminal"),
                             ID_VIEW_TERMINAL,
                             LineMode::Terminal,
                             [terminalHost](QWidget* parent) { return new CViewTerminal(terminalHost(), parent); },
                             {.notices = kLineNotices, .noticeOrder = 50, .takesDrops = true}});
    // The terminal window, made with the frame.
    host.Screens().SetTerminalWindow(
        [terminalHost](QWidget* parent) { return new CTerminalDlg(terminalHost(), parent); });
}

} // namespace talverin
