/*
 * Builds a tool bar of kButtonCount owner-drawn buttons from the ExtBar entries, one QAction each,
 * and paints each button from a per-button state. States arrive through SetState, either directly
 * or as WM_COMMAND_TOOL_REPLY messages to the bar's window handle, where the tag picks the button.
 * A running state draws the cell pressed in the running fill unless the button is disabled; any
 * other state draws it raised.
 */
#include "frame/CCommandBar.h"

#include "common/AppMessages.h"

#include <platform/qt/dialog_units.h>
#include <platform/qt/window_bridge.h>

#include <QAction>

#include <algorithm>

namespace talverin {

namespace {

constexpr plat::COLORREF kRunningFill = 0xFFFF00; // cyan
constexpr int kCaptionMargin = 8;                 // pixels beside a caption, both sides together

} // namespace

CCommandBar::CCommandBar(const std::array<ExtBarEntry, kButtonCount>& entries, QWidget* parent)
    : QToolBar(tr("Command tool"), parent), m_entries(entries)
{
    setObjectName(QString::number(IDD));
    // Only WM_COMMAND_TOOL_REPLY is handled; every other message to the bar's handle answers 0.
    m_bridge = std::make_unique<plat::qt::WindowBridge>(
        this, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            return m == WM_COMMAND_TOOL_REPLY ? OnToolReply(w, l) : plat::LRESULT{0};
        });
    const QSize size = plat::qt::MapDialogRect(QRect(0, 0, 40, 14), font()).size();
    for (int i = 0; i < kButtonCount; ++i) {
        QString caption = QString::fromStdString(m_entries[i].caption);
        // The caption is the user's text: an '&' in it is a character, not a mnemonic.
        m_actions[i] = new QAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")), this);
        // At least the template's size, wider when the user's caption needs it.
        const int captionWidth = fontMetrics().horizontalAdvance(caption) + kCaptionMargin;
        // Button ids run up from IDC_FIRST, so drawButton gets the entry index back as id minus
        // IDC_FIRST.
        m_buttons[i] = new OwnerDrawButton(
            IDC_FIRST + i, QSize(std::max(size.width(), captionWidth), size.height()),
            [this](OwnerDrawButton& b, const plat::qt::DrawItemInfo& item) { drawButton(b, item); }, this);
        m_buttons[i]->setDefaultAction(m_actions[i]);
        // An entry without a command gets a disabled action, so its button is always drawn raised.
        m_actions[i]->setEnabled(m_entries[i].hasCommand);
        addWidget(m_buttons[i]);
    }
}

CCommandBar::~CCommandBar() = default;

plat::HWND CCommandBar::GetSafeHwnd() const
{
    return m_bridge->hwnd();
}

void CCommandBar::SetState(int index, int state)
{
    if (index < 0 || index >= kButtonCount)
        return;
    m_states[index] = state;
    // repaint paints at once instead of queueing an update, so the new state shows before this
    // returns.
    m_buttons[index]->repaint();
}

void CCommandBar::ClearStates()
{
    for (int i = 0; i < kButtonCount; ++i)
        SetState(i, 0);
}

plat::LRESULT CCommandBar::OnToolReply(plat::WPARAM tag, plat::LPARAM state)
{
    // Tags kFirstTag to kFirstTag + kButtonCount - 1 map to buttons 0 onward; for example,
    // kFirstTag + 2 sets button 2, and any tag outside is dropped.
    if (tag < kFirstTag || tag >= kFirstTag + kButtonCount)
        return 0;
    SetState(static_cast<int>(tag - kFirstTag), static_cast<int>(state));
    return 0;
}

void CCommandBar::drawButton(OwnerDrawButton& button, const plat::qt::DrawItemInfo& item)
{
    const int index = button.id() - IDC_FIRST;
    const QString caption = QString::fromStdString(m_entries[index].caption);
    if (IsRunningState(m_states[index]) && !(item.state & plat::qt::ODS_DISABLED))
        DrawPressedCell(caption, item, plat::ColorFromColorRef(kRunningFill));
    else
        DrawRaisedCell(caption, item);
}

} // namespace talverin
