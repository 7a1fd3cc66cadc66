/*
 * Wraps a one-column QTreeWidget so the host and the rules can reach its items through integer
 * handles kept in the control's own table. insert appends each item and records its Qt item, node
 * reference, data address, parent and position among its siblings. The ItemTree walks and
 * nextItem's structural relations read that table, while the visible-order relations ask Qt. Each
 * Qt item carries its handle under Qt::UserRole, so idOf can map a widget item back to its handle.
 * Context menus and drags are handed to the owning ParamWindow.
 */
#include "ParamTree.h"

#include "CZRPARAMApp.h"
#include "ParamImages.h"
#include "ParamWindow.h"

#include <QContextMenuEvent>

namespace ctl::zrparam {

namespace {

constexpr int kIdRole = Qt::UserRole;

} // namespace

ParamTree::ParamTree(ParamWindow& owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner)
{
    // The object name is the same pane id that ParamWindow::focusedPaneId reports for the tree.
    setObjectName(QStringLiteral("1000"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Drags only start from here; startDrag below replaces Qt's own drag with the owner's.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setIconSize(QSize(16, 16));
    setFrameShape(QFrame::Box);
}

ItemId ParamTree::insert(const QString& text, ItemId parent, NodeRef node, const void* itemData)
{
    QTreeWidgetItem* parentItem = nullptr;
    // TVI_ROOT and 0 both mean the root level.
    if (parent == TVI_ROOT)
        parent = 0;
    if (parent != 0) {
        parentItem = itemOf(parent);
        // An unknown or stale parent handle creates nothing and returns 0.
        if (!parentItem)
            return 0;
    }
    auto* item = new QTreeWidgetItem(QStringList(text));
    // Handles start at 1 and keep rising, and clearItems does not reset them, so 0 always means
    // "none" and a handle from before a clear never matches a new item.
    const ItemId id = m_nextId++;
    item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(id));
    // A reference into an unordered_map element survives the rehash that emplace may cause, so
    // `siblings` is still valid for the push_back after it.
    std::vector<ItemId>& siblings = parent ? m_items.at(parent).children : m_roots;
    // The index is the sibling count before the push, which is the new item's position: the third
    // child of a parent gets index 2.
    m_items.emplace(id, Entry{item, node, itemData, static_cast<int>(siblings.size()), parent, {}});
    siblings.push_back(id);
    // The pictures are set while the item has no image data, so SetImages always stores them, even
    // before the item joins the widget.
    SetImages(id, zrparam::GroupImages(false));
    if (parentItem)
        parentItem->addChild(item);
    else
        addTopLevelItem(item);
    return id;
}

void ParamTree::clearItems()
{
    // The table is emptied before QTreeWidget::clear deletes the Qt items, so no entry is left
    // pointing at a freed item.
    m_items.clear();
    m_roots.clear();
    clear();
}

const ParamTree::Entry* ParamTree::entry(ItemId id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : &it->second;
}

const std::vector<ItemId>& ParamTree::siblingsOf(const Entry& e) const
{
    return e.parent ? m_items.at(e.parent).children : m_roots;
}

const std::vector<ItemId>& ParamTree::children(ItemId id) const
{
    // A static empty list lets an unknown handle still return a reference.
    static const std::vector<ItemId> none;
    if (id == 0)
        return m_roots;
    const Entry* e = entry(id);
    return e ? e->children : none;
}

QTreeWidgetItem* ParamTree::itemOf(ItemId id) const
{
    const Entry* e = entry(id);
    return e ? e->item : nullptr;
}

ItemId ParamTree::idOf(const QTreeWidgetItem* item) const
{
    // A null item, or an item without the handle role, gives 0.
    return item ? static_cast<ItemId>(item->data(0, kIdRole).toLongLong()) : 0;
}

NodeRef ParamTree::nodeRef(ItemId id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? NodeRef{} : it->second.node;
}

const void* ParamTree::itemData(ItemId id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.data;
}

// A null node address finds nothing, even if some entry stores a null node.
ItemId ParamTree::findNode(const void* node, std::uintptr_t storedHandle) const
{
    if (!node)
        return 0;
    const ItemId stored = static_cast<ItemId>(storedHandle);
    // The stored handle is trusted only if its entry still holds this node; after a rebuild the
    // handle may belong to another item or to none.
    if (nodeRef(stored).node == node)
        return stored;
    // The fallback scans every entry in the map's unspecified order, so if two items share a node,
    // which one is returned is not fixed.
    for (const auto& [id, entry] : m_items) {
        if (entry.node.node == node)
            return id;
    }
    return 0;
}

ItemId ParamTree::selectedId() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // In single selection the list holds at most one item.
    return selected.isEmpty() ? 0 : idOf(selected.first());
}

ItemId ParamTree::nextItem(int relation, ItemId id) const
{
    QTreeWidgetItem* item = itemOf(id);
    switch (relation) {
    case TVGN_ROOT: return FirstChild(0);
    // TVGN_CHILD of TVI_ROOT, like that of 0, is the first root item.
    case TVGN_CHILD: return FirstChild(id == TVI_ROOT ? 0 : id);
    case TVGN_NEXT: return NextSibling(id);
    case TVGN_PARENT: return Parent(id);
    case TVGN_PREVIOUS: {
        const Entry* e = entry(id);
        // The stored index gives the previous sibling directly; the first sibling (index 0) and
        // unknown handles give 0.
        return e && e->index >= 1 ? siblingsOf(*e)[static_cast<std::size_t>(e->index - 1)] : 0;
    }
    // TVGN_FIRSTVISIBLE is the item at the viewport's top-left corner, which is 0 when the tree is
    // empty.
    case TVGN_FIRSTVISIBLE: return idOf(itemAt(0, 0));
    // The visible relations follow Qt's itemBelow and itemAbove, which skip the children of
    // collapsed items.
    case TVGN_NEXTVISIBLE: return item ? idOf(itemBelow(item)) : 0;
    case TVGN_PREVIOUSVISIBLE: return item ? idOf(itemAbove(item)) : 0;
    case TVGN_CARET: return idOf(currentItem());
    case TVGN_LASTVISIBLE: {
        // The last visible item is found by descending from the last root item into the last child
        // while each level is expanded and has children.
        QTreeWidgetItem* last = topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr;
        while (last && last->isExpanded() && last->childCount())
            last = last->child(last->childCount() - 1);
        return idOf(last);
    }
    // TVGN_DROPHILITE lands here too and gives 0.
    default: return 0; // no drop target, no other relation
    }
}

ItemId ParamTree::FirstChild(ItemId id) const
{
    const std::vector<ItemId>& list = children(id);
    return list.empty() ? 0 : list.front();
}

ItemId ParamTree::NextSibling(ItemId id) const
{
    const Entry* e = entry(id);
    if (!e)
        return 0;
    const std::vector<ItemId>& siblings = siblingsOf(*e);
    const auto next = static_cast<std::size_t>(e->index) + 1;
    return next < siblings.size() ? siblings[next] : 0;
}

ItemId ParamTree::Parent(ItemId id) const
{
    const Entry* e = entry(id);
    return e ? e->parent : 0;
}

zrparam::CZRParamClass* ParamTree::Node(ItemId id) const
{
    // The node is resolved from the module's node list at each call, so it may be null once the
    // list no longer holds it.
    return zrparam::NodeResolver::Resolve(paramModule().nodeList(), nodeRef(id));
}

std::string ParamTree::Text(ItemId id) const
{
    QTreeWidgetItem* item = itemOf(id);
    return item ? item->text(0).toStdString() : std::string();
}

ImagePair ParamTree::Images(ItemId id) const
{
    QTreeWidgetItem* item = itemOf(id);
    if (!item)
        return {};
    return {static_cast<ImageRole>(item->data(0, zrparam::kNormalImageDataRole).toInt()),
            static_cast<ImageRole>(item->data(0, zrparam::kSelectedImageDataRole).toInt())};
}

void ParamTree::SetImages(ItemId id, ImagePair images)
{
    QTreeWidgetItem* item = itemOf(id);
    // The isValid test matters because Images reads missing data as role 0: without it, a first
    // call with a pair of role-0 pictures would match that empty reading and never set the icon.
    // Otherwise, an unchanged pair skips rebuilding the icon.
    if (!item || (item->data(0, zrparam::kNormalImageDataRole).isValid() && Images(id) == images))
        return;
    item->setData(0, zrparam::kNormalImageDataRole, static_cast<int>(images.normal));
    item->setData(0, zrparam::kSelectedImageDataRole, static_cast<int>(images.selected));
    item->setIcon(0, ParamImages::icon(images));
}

void ParamTree::contextMenuEvent(QContextMenuEvent* event)
{
    // The owner ignores the event until it is ready.
    m_owner.treeContextMenu(*event);
}

void ParamTree::startDrag(Qt::DropActions)
{
    // The supported actions are ignored; the owner drags the selected item's node, and the node
    // reference is empty when nothing is selected.
    m_owner.startDrag(nodeRef(selectedId()));
}

} // namespace ctl::zrparam
