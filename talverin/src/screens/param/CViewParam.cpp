/*
 * Implements the parameter edit screen: a view that hosts the parameter control built from a form
 * and passes the control's events and the driver's completions to a ParamTraffic it owns. The
 * constructor ties the traffic object to this control's SetDataChange and to the host's modified
 * mark, builds the form, and maps the completion, lock and communication-state messages. The
 * control is filled on first show, after a new document and after a reload, and reset when a new
 * document begins. Leaving the screen commits an open edit and waits on the command queue before
 * the view is disabled; entering and leaving also hide or show the command window when it is
 * checked.
 */
#include "screens/param/CViewParam.h"

#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "controlhost/FormBuilder.h"

#include <controls/HelpInfo.h>
#include <model/CommandSupport.h>
#include <platform/language.h>
#include <platform/messages.h>
#include <platform/qt/virtual_keys.h>

#include <QKeyEvent>
#include <QResizeEvent>

namespace talverin {

namespace {

// The help page for the whole screen, chosen by the UI language; each topic is an anchor in it.
QString screenPage()
{
    return plat::IsJapanese() ? QStringLiteral("_RESOURCE/3_8_1_Parameter_edit_screen_j.htm")
                              : QStringLiteral("_RESOURCE/3_8_1_Parameter_edit_screen.htm");
}

} // namespace

// The traffic object runs as the screen kind. Its setDataChange redraws through this screen's
// control, its modified mark calls the host only when the host gave one, and this widget is its
// status window.
CViewParam::CViewParam(model::CDataFile& store, ParamScreenHost host, QWidget* parent)
    : CViewBase(VIEW_PARAM, parent), m_store(store), m_host(std::move(host)),
      m_traffic(store, ParamWindowKind::Screen,
                ParamTrafficHost{[this](model::CZRParamClass* node) { Control().SetDataChange(node); },
                                 [this] {
                                     if (m_host.markDocumentModified)
                                         m_host.markDocumentModified();
                                 },
                                 this})
{
    // Commands queued by the traffic object report back to this handle, so it is set before
    // anything can be sent.
    m_traffic.SetWindow(GetSafeHwnd());
    // The map is kept in m_sinks because the form gets its address; the destructor detaches it
    // from the site again.
    m_sinks = m_traffic.MakeSinkMap(
        ViewParamEvents(), [this](const ctl::HelpInfo* info, std::int32_t* handled) { OnCtrlHelp(info, handled); });
    // Only the form's first site is used; on failure or an empty form, m_site is left unset and
    // the error is kept, so loading and resizing then do nothing.
    FormBuildResult form = BuildForm(this, 131, &m_sinks);
    if (form.ok() && !form.sites.empty())
        m_site = form.sites.front();
    else
        m_buildError = form.error;

    // A completion's LPARAM carries the command id; the traffic object decides whether it
    // completed, failed or was aborted, and the message always answers 0.
    Messages().Set(WM_COMM_COMMAND, [this](plat::WPARAM w, plat::LPARAM l) {
        m_traffic.OnCommCommand(w, static_cast<CommandId>(l));
        return plat::LRESULT{0};
    });
    Messages().Set(WM_LOCK_STATE_CHANGED, [this](plat::WPARAM w, plat::LPARAM l) { return OnLockStateChanged(w, l); });
    Messages().Set(WM_COMM_STATE_CHANGED, [this](plat::WPARAM w, plat::LPARAM l) { return OnCommStateChanged(w, l); });
}

CViewParam::~CViewParam()
{
    // The control's last events must not reach a screen that is half gone.
    if (m_site)
        m_site->setEventSinkMap(nullptr);
}

// ---- Loading ------------------------------------------------------------------------------------

void CViewParam::LoadParamControl()
{
    // Set before the site check, so a screen without a site does not retry the load on every show.
    m_initialised = true;
    if (!m_site)
        return;
    const CZRPARAM control = Control();
    // Input is held off while the file loads.
    m_site->setEnabled(false);
    control.SetStrHelpFolder(m_store.m_helpFolder.c_str());
    control.SetShowStyle(kShowStyle);
    // A control with the common memory parent loads the store's unit file with the tag
    // "Parameter"; any other control gets no file at all.
    if (control.IsCommomMemoryParent())
        control.LoadFile(m_store.m_unitFilePath.c_str(), "Parameter");
    else
        control.LoadFile(nullptr, nullptr);
    control.UpdateTreeIcon(0);
    // Disabled, the control's panes would take no input ever after.
    m_site->setEnabled(true);
}

void CViewParam::ResetParamControl()
{
    // Called when a new document starts and before the store loads, so the control shows no rows
    // of the old data.
    Control().InitControl(0);
}

void CViewParam::OnNewDocumentStarting()
{
    ResetParamControl();
}

void CViewParam::OnNewDocumentDone()
{
    LoadParamControl();
}

void CViewParam::OnDataReloaded(bool)
{
    LoadParamControl();
}

void CViewParam::showEvent(QShowEvent* event)
{
    CViewBase::showEvent(event);
    // Only the first show loads; after that, new documents and reloads load through their own
    // hooks, so a show only repaints.
    if (!m_initialised)
        LoadParamControl();
    else
        update();
}

void CViewParam::resizeEvent(QResizeEvent* event)
{
    CViewBase::resizeEvent(event);
    const QSize size = event->size();
    // An empty or negative size would give the site no room, so the old placement is kept.
    if (!m_site || size.width() <= 0 || size.height() <= 0)
        return;
    const QPoint at = m_site->pos();
    // The site's offset becomes an equal margin on every side: at (4, 6) in an 800×600 view it
    // gets 792×588, clamped at 0 when the view is smaller than twice the offset.
    m_site->place(QRect(at, QSize(std::max(0, size.width() - 2 * at.x()), std::max(0, size.height() - 2 * at.y()))));
    m_site->update();
}

// ---- Keys and help ------------------------------------------------------------------------------

bool CViewParam::HandleHookKey(const plat::qt::KeyInput& key)
{
    // Only a Tab release whose previous state was down counts, so one press moves the focus once.
    const bool tabReleased = key.vk == plat::qt::VK_TAB && (key.keyData & plat::qt::KEYDATA_RELEASED) &&
                             (key.keyData & plat::qt::KEYDATA_PREVIOUS_DOWN);
    if (!tabReleased)
        return false;
    // A negative Shift state (held) moves back one pane, otherwise forward; returning true keeps
    // the key from further handling.
    Control().SetNextFocus(plat::qt::GetKeyState(plat::qt::VK_SHIFT) < 0 ? -1 : 1);
    return true;
}

bool CViewParam::focusNextPrevChild(bool)
{
    // Qt's own focus chain never moves the focus out of the view; the hooked Tab above moves it
    // between the control's panes.
    return true;
}

void CViewParam::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    CViewBase::keyPressEvent(event);
}

void CViewParam::showTopic(const QString& anchor)
{
    if (m_host.showHelp)
        m_host.showHelp(screenPage(), anchor);
}

void CViewParam::OnHelp()
{
    showTopic(QStringLiteral("D_PARAM"));
}

void CViewParam::OnCtrlHelp(const ctl::HelpInfo* info, std::int32_t* handled)
{
    // A null info counts as id 0, which has no anchor and so gets the screen's general topic.
    const int id = info ? info->iCtrlId : 0;
    QString anchor;
    if (id == 101 || id == 1003)
        anchor = QStringLiteral("D_PRM_HELP");
    else if (id == 1000)
        anchor = QStringLiteral("D_PRM_TREE");
    else if (id == 1001 || id == 1002)
        anchor = QStringLiteral("D_PRM_LIST");
    // An id with no anchor falls back to the general topic and leaves the handled flag as it was.
    if (anchor.isEmpty()) {
        OnHelp();
        return;
    }
    showTopic(anchor);
    if (handled)
        *handled = 1;
}

// ---- Frame messages -----------------------------------------------------------------------------

bool CViewParam::commandWindowChecked() const
{
    // A host without the callback counts as unchecked.
    return m_host.isCommandWindowChecked && m_host.isCommandWindowChecked();
}

bool CViewParam::OnViewSwitch(bool entered, int)
{
    const plat::HWND frame = model::GetMainWindow();
    if (entered) {
        // Entering refreshes the tree icons and enables the view again, which was disabled when it
        // was last left.
        Control().UpdateTreeIcon(0);
        setEnabled(true);
        // The command window shows the same tree: it is hidden while this screen is current.
        if (commandWindowChecked())
            plat::SendMessage(frame, WM_SHOW_COMMAND_WINDOW, ToolWindow::Hide, 0);
        return true;
    }
    // An open edit is committed (and written) before the screen goes.
    if (Control().SetDataChange(nullptr) >= 0)
        model::WaitCommandQueue(GetSafeHwnd(), true);
    // A command that never ends must not hold the switch for ever: this wait keeps the limit too.
    model::WaitCommandQueue(GetSafeHwnd(), true);
    // Disabled while another screen is current.
    setEnabled(false);
    if (commandWindowChecked())
        plat::SendMessage(frame, WM_SHOW_COMMAND_WINDOW, ToolWindow::Show, 0);
    return true;
}

plat::LRESULT CViewParam::OnLockStateChanged(plat::WPARAM lockState, plat::LPARAM resumed)
{
    // Only lockState 1 without resumed 1 sends anything: no node, in mode 1, the mode
    // OnParamChange writes with. The answer is 0 only when the send returns 0; every other case
    // answers 1.
    if (lockState != 1 || resumed == 1)
        return 1;
    return m_store.SendParameterData(GetSafeHwnd(), nullptr, 1) == 0 ? 0 : 1;
}

plat::LRESULT CViewParam::OnCommStateChanged(plat::WPARAM wParam, plat::LPARAM lParam)
{
    // With both parameters 0, an open edit is committed and the queue waited on, as when the
    // screen is left; the answer is always 1.
    if (wParam == 0 && lParam == 0 && Control().SetDataChange(nullptr) >= 0)
        model::WaitCommandQueue(GetSafeHwnd(), true);
    return 1;
}

} // namespace talverin
