/*
 * Runs the in-place value editor: a QLineEdit laid over one row's value cell, with the preset step
 * popup beside it when the record has a step mode. show opens the editor, often through the
 * kTimerOpenEditor timer, and the popup appears later through kTimerShowPopup. A keyboard hook
 * installed on each show catches the keys. Tab, Return and the arrow and page keys commit through
 * ParamCommands before the list moves on, and Ctrl with those keys sends WM_PRESET_STEP to the
 * window. A refused commit keeps the typed text for correction.
 */
#include "ParamEditor.h"

#include "CPresetStepDlg.h"
#include "CZRPARAMApp.h"
#include "ParamCommands.h"
#include "ParamList.h"
#include "ParamTexts.h"
#include "ParamWindow.h"

#include <platform/messages.h>
#include <platform/qt/fonts.h>
#include <platform/qt/window_timers.h>
#include <zrparam/AccessRules.h>
#include <zrparam/StepRules.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace ctl::zrparam {

using namespace plat::qt;

namespace {

// A text the preset popup can step: digits, signs and points only (an empty text too).
bool steppable(const QString& text)
{
    for (QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// Any other key gives -1, which presetStep refuses.
int presetButtonFor(plat::UINT vk)
{
    switch (vk) {
    case VK_PRIOR: return zrparam::kPlusMedium;
    case VK_NEXT: return zrparam::kMinusMedium;
    case VK_HOME: return zrparam::kReset;
    case VK_UP: return zrparam::kPlusFine;
    case VK_DOWN: return zrparam::kMinusFine;
    default: return -1;
    }
}

} // namespace

// Both widgets are children of the list's viewport, so they use the same coordinates as rowRect
// and sectionViewportPosition.
ParamEditor::ParamEditor(ParamWindow& window)
    : m_window(window), m_edit(new QLineEdit(window.list().viewport())),
      m_popup(new CPresetStepDlg(window.list().viewport()))
{
    m_edit->setObjectName(QStringLiteral("1002"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->hide();
    // The focus leaving the control closes the editor without a commit; moving inside it does not.
    m_focusWatch =
        QObject::connect(qApp, &QApplication::focusChanged, m_edit, [this](QWidget*, QWidget* now) { focusLeft(now); });
}

ParamEditor::~ParamEditor()
{
    QObject::disconnect(m_focusWatch);
    m_hook.reset();
}

bool ParamEditor::isOpen() const
{
    return m_edit->isVisible();
}

std::string ParamEditor::typedText() const
{
    return m_edit->text().toStdString();
}

void ParamEditor::setText(const QString& text)
{
    m_edit->setText(text);
}

void ParamEditor::show(int row)
{
    // Each show drops the previous hook and hides the popup, so opening on another row starts
    // fresh.
    m_hook.reset();
    m_popup->hide();
    m_row = row;
    ParamList& list = m_window.list();
    // A negative row closes the editor: both timers are stopped, the edit is hidden, and focus
    // goes back to the list only if the edit had it.
    if (row < 0) {
        KillTimer(&m_window, kTimerShowPopup);
        KillTimer(&m_window, kTimerOpenEditor);
        const bool hadFocus = m_edit->hasFocus();
        m_edit->hide();
        if (hadFocus)
            list.setFocus(Qt::OtherFocusReason);
        return;
    }
    // A direct open stops following scrolls until the next scroll hide.
    m_follow = false;
    const ListRow* listRow = list.rows().row(row);
    bool popupWanted = false;
    {
        DataAccess data;
        const zrparam::CZRParamClass* node = listRow ? data.node(listRow->node) : nullptr;
        // With m_row at -1, a pending popup timer does nothing.
        if (!node || !node->m_record) {
            m_row = -1;
            m_edit->hide();
            return;
        }
        popupWanted = node->m_record->m_stepMode != 0;
    }
    m_hook = KeyboardHookChain::instance().install(m_edit, [this](const KeyInput& key) { return onKey(key); });

    const QRect rowRect = list.rowRect(row);
    // The edited text is in column 2 when the list has more than four columns, and in column 1
    // otherwise.
    const int column = list.rows().columns().size() > 4 ? 2 : 1;
    const QHeaderView* header = list.header();
    const QRect cell(header->sectionViewportPosition(column), rowRect.top(), header->sectionSize(column),
                     std::max(1, rowRect.height() - 1));
    // At most 1024 characters are copied into the edit.
    const QString text = list.rows().cell(row, column).left(1024);
    if (!steppable(text))
        popupWanted = false;

    m_edit->setFont(MakeFont(QString(), cell.height(), 400, false, true));
    // The length limit only stops typing: a longer text already there is never cut.
    m_edit->setMaxLength(
        std::max<int>(static_cast<int>(text.size()), std::clamp<int>(static_cast<int>(text.size()), 15, 20)));
    m_edit->setText(text);
    m_edit->setGeometry(cell);
    m_edit->show();
    m_edit->raise();
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
    if (popupWanted)
        placePopup(cell);
}

void ParamEditor::placePopup(const QRect& cell)
{
    ParamList& list = m_window.list();
    const int h = cell.height();
    const int popupHeight = m_popup->height();
    // The popup is centred on the cell and kept one row height inside the viewport. For example,
    // with cell top 100, h 20 and popup height 80, top is 70; a viewport 120 high pushes it to
    // 120-80-20 = 20.
    int top = cell.top() + h / 2 - popupHeight / 2;
    top = std::max(top, h);
    const int listHeight = list.viewport()->height();
    if (top + popupHeight > listHeight - h)
        top = listHeight - popupHeight - h;
    {
        DataAccess data;
        const ListRow* row = list.rows().row(m_row);
        m_popup->SetParam(row ? data.node(row->node) : nullptr, m_window.module().language());
    }
    m_popup->setTarget(m_window.hwnd());
    // The popup sits just left of the cell.
    m_popup->move(cell.left() - m_popup->width(), top);
    // Shown 200 ms later in onTimer; if the editor closed meanwhile, m_row is -1 and nothing
    // appears.
    SetTimer(&m_window, kTimerShowPopup, 200);
}

void ParamEditor::onTimer(plat::UINT_PTR id)
{
    if (id == kTimerShowPopup) {
        if (m_row < 0)
            return;
        m_popup->show();
        m_popup->raise();
        m_edit->show();
        m_edit->setFocus(Qt::OtherFocusReason);
    } else if (id == kTimerOpenEditor) {
        // Opens on the row selected now, which may differ from m_row.
        show(m_window.list().selectedRow());
    }
}

void ParamEditor::editCommand()
{
    ParamList& list = m_window.list();
    const ListRow* row = list.rows().row(list.selectedRow());
    if (!row)
        return;
    bool editable = false;
    {
        DataAccess data;
        const zrparam::CZRParamClass* node = data.node(row->node);
        editable = node && zrparam::AccessRules::IsEditableType(m_window.access(), *node);
    }
    // The editor opens on the next timer tick, not inside this command.
    if (editable)
        SetTimer(&m_window, kTimerOpenEditor, 1);
}

void ParamEditor::returnPressed()
{
    KillTimer(&m_window, kTimerShowPopup);
    KillTimer(&m_window, kTimerOpenEditor);
    // A posted Down moves the list's selection to the next row.
    PostKeyEvent(&m_window.list(), VK_DOWN, true);
}

bool ParamEditor::onKey(const KeyInput& key)
{
    // Only keys aimed at the visible, focused edit are handled; all others pass on.
    if (!m_edit->isVisible() || !m_edit->hasFocus() || key.target != m_edit)
        return false;
    ParamList& list = m_window.list();
    switch (key.vk) {
    case VK_TAB:
    case VK_RETURN:
        // Tab and Return act on the press only. A refused commit swallows the key and keeps the
        // editor open.
        if (key.released())
            return false;
        if (!commitOrKeep())
            return true;
        hide();
        return true;
    // Escape closes without a commit and lets the key go on.
    case VK_ESCAPE: hide(); return false;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        // With Ctrl the key never reaches the list. The preset message is sent only on a press
        // while the popup is visible, carrying the row's data address for presetStep to resolve.
        if (key.modifiers & Qt::ControlModifier) {
            if (key.down && m_popup->isVisible()) {
                const ListRow* row = list.rows().row(m_row);
                plat::SendMessage(m_window.hwnd(), WM_PRESET_STEP, static_cast<plat::WPARAM>(presetButtonFor(key.vk)),
                                  reinterpret_cast<plat::LPARAM>(row ? row->data : nullptr));
            }
            return true;
        }
        // A plain press commits first, then posts the same key to the list so its selection moves.
        // A refused commit swallows the key and the selection stays. Releases go straight to the
        // list.
        if (key.down) {
            if (!commitOrKeep())
                return true;
            PostKeyEvent(&list, key.vk, true);
        } else {
            SendKeyEvent(&list, key.vk, false);
        }
        return true;
    default: return false;
    }
}

bool ParamEditor::commitOrKeep()
{
    const QString typed = m_edit->text();
    const int row = m_row;
    // The selected row is committed, which is the row the editor was opened on.
    if (m_window.commands().commit(m_window.list().selectedRow(), true, true) != ParamCommands::kRefused)
        return true;
    // Refused: the typed text stays in the editor (the box may have closed it) to be corrected.
    if (!isOpen())
        show(row);
    m_edit->setText(typed);
    m_edit->selectAll();
    m_edit->setFocus(Qt::OtherFocusReason);
    return false;
}

void ParamEditor::focusLeft(QWidget* now)
{
    // Closes only when focus moves to a widget outside the window; losing focus to no widget
    // leaves it open.
    if (now && isOpen() && !m_window.isAncestorOf(now) && now != &m_window)
        hide();
}

void ParamEditor::listScrolled()
{
    ParamList& list = m_window.list();
    // Row 0's offset reveals a scroll: an unchanged position means nothing moved.
    const QPoint row0(-list.horizontalScrollBar()->value(), -list.verticalScrollBar()->value());
    // After a scroll has closed the editor, m_follow keeps later scrolls reopening it, even though
    // it is no longer open.
    if (row0 == m_lastRow0 || (!isOpen() && !m_follow))
        return;
    m_lastRow0 = row0;
    const int selected = list.selectedRow();
    hide();
    m_follow = true;
    const QRect r = list.rowRect(selected);
    // Reopens only when the selected row lies fully inside the viewport.
    if (r.isValid() && r.top() >= 0 && r.top() <= list.viewport()->height() - r.height())
        SetTimer(&m_window, kTimerOpenEditor, 1);
}

void ParamEditor::columnResized()
{
    if (isOpen() || m_follow)
        SetTimer(&m_window, kTimerOpenEditor, 1);
}

void ParamEditor::dropNodes()
{
    // Called before node references go away, so the editor and popup no longer point at a node.
    hide();
    m_follow = false;
    m_popup->dropNode();
}

} // namespace ctl::zrparam
