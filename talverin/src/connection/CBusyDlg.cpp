/*
 * Builds a modeless wait dialog with a centred label above a centred Cancel button, and routes
 * native messages to it through a window bridge. SetInfo loads the text and the cancel route and
 * resets the result to 1. reject then either sets the cancel event and ends the dialog at once, or
 * sends the cancel message to the notify window and ends only when that window answers 1. The
 * destructor posts WM_WAIT_CANCEL to the main window unless a Cancel went through the notify path.
 */
#include "connection/CBusyDlg.h"

#include <platform/messages.h>
#include <platform/qt/window_bridge.h>
#include <platform/sync.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talverin {

CBusyDlg::CBusyDlg(plat::HWND mainWindow, QWidget* parent) : QDialog(parent), m_mainWindow(mainWindow)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Operating data"));
    setModal(false);

    m_text = new QLabel(this);
    m_text->setObjectName(QString::number(IDC_MESSAGE));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setMinimumWidth(220);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QString::number(IDC_CANCEL));
    // With auto-default off, pressing Return in the dialog does not trigger Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CBusyDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);

    // Every native message the bridge receives goes to windowProc; the handle argument is dropped
    // because it is always this dialog's own.
    m_bridge = std::make_unique<plat::qt::WindowBridge>(
        this, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return windowProc(m, w, l); });
}

CBusyDlg::~CBusyDlg()
{
    // Whoever waits for the dialog learns that it went without a Cancel.
    if (!m_cancelled && m_mainWindow)
        plat::PostMessage(m_mainWindow, WM_WAIT_CANCEL, IDC_CANCEL, WaitCancel::NoStep);
}

plat::HWND CBusyDlg::GetSafeHwnd() const
{
    return m_bridge->hwnd();
}

void CBusyDlg::SetInfo(const WaitDialogInfo& info)
{
    m_info = info;
    m_text->setText(info.text ? QString::fromUtf8(info.text) : QString());
    m_info.text = nullptr; // the caller's text lives only for its send
    // Resets the dialog for reuse: the result goes back to open (1) and no Cancel is recorded, so
    // a later destroy posts the notice again.
    m_result = 1;
    m_cancelled = false;
}

QString CBusyDlg::Text() const
{
    return m_text->text();
}

void CBusyDlg::reject()
{
    // With an event, Cancel ends the dialog at once without asking any window, and m_cancelled
    // stays false.
    if (m_info.cancelEvent) {
        m_info.cancelEvent->set();
        m_result = kResultCancelled;
        QDialog::done(kResultCancelled);
        return;
    }
    // With neither an event nor a notify window, Cancel does nothing and the dialog stays open.
    if (!m_info.notify)
        return;
    m_cancelled = true;
    // The owner undoes its step; only its 1 lets the dialog go.
    if (plat::SendMessage(m_info.notify, m_info.cancelMessage, IDC_CANCEL, m_info.cancelTag) == 1) {
        m_result = kResultCancelled;
        QDialog::done(kResultCancelled);
    }
}

plat::LRESULT CBusyDlg::windowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM)
{
    // Only the low 16 bits of wParam hold the command id, so a wParam of 0x00010002 still matches
    // IDC_CANCEL (2).
    if (message == plat::WM_COMMAND && (wParam & 0xFFFF) == IDC_CANCEL)
        reject();
    return 0;
}

} // namespace talverin
