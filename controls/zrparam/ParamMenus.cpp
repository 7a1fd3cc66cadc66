/*
 * Builds the command table for the two context menus. Each command pairs an action with an update
 * lambda, and the lambda enables it through AccessRules from the row or tree item involved. show()
 * builds a QMenu from ParamTexts' item list in the module's language and binds each action to the
 * table. The context-menu handlers close the editor, find the row or item from the mouse or the
 * keyboard focus, and open no menu unless it has a live node. They then record it as the window's
 * context before showing the menu.
 */
#include "ParamMenus.h"

#include "CZRPARAMApp.h"
#include "ParamCommands.h"
#include "ParamEditor.h"
#include "ParamList.h"
#include "ParamTexts.h"
#include "ParamTree.h"
#include "ParamWindow.h"

#include <zrparam/AccessRules.h>

#include <QContextMenuEvent>
#include <QMenu>

namespace ctl::zrparam {

using plat::qt::CommandUpdate;

ParamMenus::ParamMenus(ParamWindow& w, CZRPARAMApp& module) : m_window(w), m_module(module)
{
    // The rules look at the selected row (item), else at the one the menu was opened on.
    auto rowNode = [this](int row) -> const zrparam::CZRParamClass* {
        // A row outside the list, or a row whose node DataAccess cannot resolve, gives null.
        const ListRow* r = m_window.list().rows().row(row);
        return r ? DataAccess(m_module).node(r->node) : nullptr;
    };
    auto itemNode = [this](ItemId item) { return DataAccess(m_module).node(m_window.tree().nodeRef(item)); };
    // Gives -1 when nothing is selected and no context row is recorded.
    auto listRow = [this] {
        const int selected = m_window.list().selectedRow();
        return selected >= 0 ? selected : m_window.contextRow();
    };
    auto treeItem = [this] {
        const ItemId selected = m_window.tree().selectedId();
        return selected ? selected : m_window.contextItem();
    };
    // The lambda itself is passed to the rules, not its result.
    auto connected = [this] { return m_window.host().fireIsConnected(); };
    // Several lambdas below refer to the window's access object, which must therefore outlive this
    // table.
    zrparam::EditAccess& access = m_window.access();

    m_table.add(
        ID_EDIT_VALUE, [this] { m_window.editor().editCommand(); },
        [this, &access, rowNode](CommandUpdate& u) {
            // Editing looks only at the selected row, whereas set-default and refresh fall back to
            // the context row.
            const int row = m_window.list().selectedRow();
            u.Enable(AccessRules::EditEnabled(access, rowNode(row), row >= 0));
        });
    m_table.add(
        ID_SET_DEFAULT, [this] { m_window.commands().setToDefault(); },
        [&access, rowNode, listRow](CommandUpdate& u) {
            u.Enable(AccessRules::SetToDefaultEnabled(access, rowNode(listRow())));
        });
    m_table.add(
        ID_REFRESH_ITEMS, [this] { m_window.commands().refreshItems(); },
        [&access, rowNode, listRow, connected](CommandUpdate& u) {
            const int row = listRow();
            u.Enable(AccessRules::RefreshItemsEnabled(access, rowNode(row), row >= 0, connected));
        });
    m_table.add(
        ID_SET_GROUP_DEFAULT, [this] { m_window.commands().setGroupToDefault(); },
        [this, &access, itemNode](CommandUpdate& u) {
            // Group defaulting looks only at the selected item; refresh-group falls back to the
            // context item.
            const ItemId item = m_window.tree().selectedId();
            u.Enable(AccessRules::SetGroupToDefaultEnabled(access, itemNode(item), item != 0));
        });
    m_table.add(
        ID_REFRESH_GROUP, [this] { m_window.commands().refreshGroup(); },
        [&access, itemNode, treeItem, connected](CommandUpdate& u) {
            const ItemId item = treeItem();
            u.Enable(AccessRules::RefreshGroupEnabled(access, itemNode(item), item != 0, connected));
        });
    // Help is added without an update rule.
    m_table.add(ID_COMMAND_HELP, [this] { m_window.commandHelp(); });
}

void ParamMenus::show(int menu, const QPoint& globalPos)
{
    QMenu popup(&m_window);
    popup.setObjectName(QString::number(menu));
    for (plat::UINT id : ParamTexts::menuItems(menu)) {
        // A 0 in the item list becomes a separator.
        if (id == 0) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(ParamTexts::menuText(id, m_module.language()));
        m_table.bind(id, action);
    }
    // The menu is a local object, so it lives only until this call returns.
    m_table.trackPopupMenu(popup, globalPos);
}

void ParamMenus::treeContextMenu(QContextMenuEvent& event)
{
    ParamTree& tree = m_window.tree();
    // The editor is closed before any check, even when no menu opens.
    m_window.editor().hide();
    tree.setFocus(Qt::PopupFocusReason);
    QTreeWidgetItem* item = nullptr;
    QPoint at;
    // Opened from the keyboard, the menu uses the current item and appears at its top edge, a
    // third of the tree's width in.
    if (event.reason() == QContextMenuEvent::Keyboard) {
        item = tree.currentItem();
        if (!item)
            return;
        const QRect r = tree.visualItemRect(item);
        at = tree.viewport()->mapToGlobal(QPoint(r.left() + tree.width() / 3, r.top()));
    } else {
        // Only on an item: it becomes the selected one.
        item = tree.itemAt(tree.viewport()->mapFromGlobal(event.globalPos()));
        if (!item)
            return;
        tree.setCurrentItem(item);
        at = event.globalPos();
    }
    const ItemId id = tree.idOf(item);
    // Items whose node DataAccess cannot resolve get no menu.
    if (!DataAccess(m_module).node(tree.nodeRef(id)))
        return;
    // Tree menus record no row (-1), and list menus record item 0.
    m_window.setContext(-1, id);
    show(IDR_TREE_MENU, at);
}

void ParamMenus::listContextMenu(QContextMenuEvent& event)
{
    ParamList& list = m_window.list();
    m_window.editor().hide();
    int row = -1;
    QPoint at;
    if (event.reason() == QContextMenuEvent::Keyboard) {
        // With no focused row, rowRect is empty and no menu opens.
        row = list.focusedRow();
        const QRect r = list.rowRect(row);
        if (!r.isValid())
            return;
        at = list.viewport()->mapToGlobal(QPoint(r.left() + list.width() / 3, r.top()));
    } else {
        const QModelIndex index = list.indexAt(list.viewport()->mapFromGlobal(event.globalPos()));
        if (!index.isValid())
            return;
        row = index.row();
        at = event.globalPos();
    }
    // A row without a live node gets no menu, although the editor has already been closed.
    const ListRow* r = list.rows().row(row);
    if (!r || !DataAccess(m_module).node(r->node))
        return;
    m_window.setContext(row, 0);
    show(IDR_LIST_MENU, at);
}

} // namespace ctl::zrparam
