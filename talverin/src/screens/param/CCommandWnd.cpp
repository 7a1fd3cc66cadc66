/*
 * Hosts the command window, a tool dialog whose single form site carries the parameter tree
 * control. The parameter traffic object receives native WM_COMM_COMMAND messages through a window
 * bridge and routes data changes back to SetDataChange. The forwarders pass calls straight to that
 * control. Closing only hides the window and tells the host, and resizing lets the site fill the
 * rest of the client.
 */
#include "screens/param/CCommandWnd.h"

#include "controlhost/FormBuilder.h"
#include "controlhost/ScreenEvents.h"

#include <platform/language.h>
#include <platform/qt/dialog_units.h>
#include <platform/qt/window_bridge.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

namespace talverin {

CCommandWnd::CCommandWnd(model::CDataFile& store, CommandWndHost host, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_store(store), m_host(std::move(host)),
      m_traffic(store, ParamWindowKind::CommandWindow,
                ParamTrafficHost{[this](model::CZRParamClass* node) { SetDataChange(node); }, {}, this})
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Command Window"));
    setSizeGripEnabled(false);
    m_bridge = std::make_unique<plat::qt::WindowBridge>(
        this, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            // Only this message is handled, and every message answers 0.
            if (m == WM_COMM_COMMAND)
                m_traffic.OnCommCommand(w, static_cast<CommandId>(l));
            return plat::LRESULT{0};
        });
    m_traffic.SetWindow(m_bridge->hwnd());
    // Built before the form because the form is given a pointer to it. The help event opens the
    // help page.
    m_sinks = m_traffic.MakeSinkMap(CommandWndEvents(), [this](const ctl::HelpInfo*, std::int32_t*) { OnHelp(); });

    FormBuildResult form = BuildForm(this, IDD, &m_sinks);
    // The first site holds the control. On failure the error is kept and m_site stays unset.
    if (form.ok() && !form.sites.empty())
        m_site = form.sites.front();
    else
        m_buildError = form.error;

    const struct {
        int id;
        bool isDefault;
    } buttons[] = {{IDC_DEFAULT, true}, {IDC_RELOAD, false}, {IDC_CANCEL, false}};
    for (const auto& b : buttons) {
        // Hidden buttons named by their ids; each click comes back through OnCommand.
        auto* button = new QPushButton(this);
        button->setObjectName(QString::number(b.id));
        button->setDefault(b.isDefault);
        button->hide();
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // 165 by 238 dialog units, converted with the dialog's font and never below the minimum size.
    resize(plat::qt::MapDialogRect(QRect(0, 0, 165, 238), font()).size().expandedTo(minimumSize()));
    // Loads the control once everything above exists.
    OnCommand(IDC_RELOAD);
}

CCommandWnd::~CCommandWnd()
{
    // Detaches the sink map so the site calls nothing in this window after it is gone.
    if (m_site)
        m_site->setEventSinkMap(nullptr);
}

plat::HWND CCommandWnd::GetSafeHwnd() const
{
    return m_bridge->hwnd();
}

bool CCommandWnd::OnCommand(int id)
{
    switch (id) {
    // The default button does nothing.
    case IDC_DEFAULT: return true;
    case IDC_RELOAD: ReloadControl(); return true;
    case IDC_CANCEL: hideAsClosed(); return true;
    default: return false;
    }
}

void CCommandWnd::ReloadControl()
{
    const CZRPARAM control = Control();
    control.SetShowStyle(64);
    // Loads a file only when the control is not a common-memory parent.
    if (!control.IsCommomMemoryParent())
        control.LoadFile(nullptr, nullptr);
    control.SetStrHelpFolder(m_store.m_helpFolder.c_str());
    control.UpdateTreeIcon(0);
}

// ---- Forwarders ---------------------------------------------------------------------------------

void CCommandWnd::ShowTreeItem(const char* text)
{
    // Shown whether or not the path was found: the tree is the user's to look through.
    Control().ShowTreeItem(0, text);
    if (m_site)
        m_site->show();
}

void CCommandWnd::SetReadOnly(plat::LONG mode)
{
    Control().SetReadOnly(mode);
}

void CCommandWnd::AddEnableCmdType(const char* type)
{
    Control().AddEnableCmdType(type);
}

void CCommandWnd::UpdateTreeIcon()
{
    Control().UpdateTreeIcon(0);
}

void CCommandWnd::SetDataChange(model::CZRParamClass* node)
{
    Control().SetDataChange(node);
}

void CCommandWnd::InitControl()
{
    Control().InitControl(0);
}

void CCommandWnd::OnHelp()
{
    // Without a help callback, F1 and the help event do nothing.
    if (!m_host.showHelp)
        return;
    // Opens the Japanese page when the language is Japanese, else the English one.
    m_host.showHelp(plat::IsJapanese() ? QStringLiteral("_RESOURCE/3_B_1_Command_window_screen_j.htm")
                                       : QStringLiteral("_RESOURCE/3_B_1_Command_window_screen.htm"),
                    QStringLiteral("D_PARAM_BAR"));
}

// ---- Window -------------------------------------------------------------------------------------

void CCommandWnd::hideAsClosed()
{
    // Hides first, then tells the host.
    hide();
    if (m_host.closed)
        m_host.closed();
}

void CCommandWnd::reject()
{
    // Escape and the cancel path hide the window instead of ending the dialog.
    hideAsClosed();
}

void CCommandWnd::closeEvent(QCloseEvent* event)
{
    // The window lives as long as the program: closing only hides it.
    event->ignore();
    hideAsClosed();
}

void CCommandWnd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_site)
        return;
    const QPoint at = m_site->pos();
    const QSize size = event->size();
    // The site keeps its position and takes the rest of the client. A window smaller than the
    // site's offset gives a size of 0, not a negative one.
    m_site->place(QRect(at, QSize(std::max(0, size.width() - at.x()), std::max(0, size.height() - at.y()))));
}

void CCommandWnd::keyPressEvent(QKeyEvent* event)
{
    // F1 opens help; any other key, Escape included, goes to QDialog.
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace talverin
