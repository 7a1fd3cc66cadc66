/*
 * Sets up a QTreeView as a flat, non-editable list that selects whole rows over its own model. Its
 * row queries turn Qt indexes into plain row numbers, with -1 for none. Painting, keys, double
 * clicks, focus, the context menu, dragging, scrolling and selection changes are handed to the
 * owning ParamWindow, in most cases after the base class has done its part.
 */
#include "ParamList.h"

#include "ParamWindow.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace ctl::zrparam {

// The model is a member parented to the view. With no edit triggers, values change only through
// the window's own editor. DragOnly lets rows be dragged out but never dropped in.
ParamList::ParamList(ParamWindow& owner, QWidget* parent) : QTreeView(parent), m_owner(owner), m_model(this)
{
    setObjectName(QStringLiteral("1001"));
    setModel(&m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setFrameShape(QFrame::Box);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
}

int ParamList::selectedRow() const
{
    // selectedRows() is sorted, so this gives the lowest selected row: a selection of {5, 2} gives
    // 2.
    const std::vector<int> all = selectedRows();
    return all.empty() ? -1 : all.front();
}

int ParamList::focusedRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool ParamList::isSelected(int row) const
{
    // The range check comes first, so -1 or a row past the end is false without asking the
    // selection model.
    return row >= 0 && row < m_model.rows() && selectionModel()->isRowSelected(row, {});
}

std::vector<int> ParamList::selectedRows() const
{
    std::vector<int> out;
    // Selection ranges may come in any order and may share rows, hence the sort and unique below.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            out.push_back(r);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void ParamList::selectOnly(int row)
{
    if (row < 0 || row >= m_model.rows())
        return;
    // Replaces the whole selection with this full row and moves the current index to it. A row
    // outside the list changes nothing.
    selectionModel()->setCurrentIndex(m_model.index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ParamList::rowOfNode(const void* node) const
{
    // A null node gives -1 without building the model's address lookup.
    return node ? m_model.rowOfData(node) : -1;
}

// The flags combine: with LVNI_FOCUSED | LVNI_SELECTED a row must be both current and selected.
// With ten rows, 1 and 6 selected, nextItem(4, LVNI_SELECTED | LVNI_ABOVE) returns 1, and without
// ABOVE it returns 6.
int ParamList::nextItem(int row, int flags) const
{
    const int count = m_model.rows();
    auto matches = [&](int r) {
        if ((flags & LVNI_FOCUSED) && r != focusedRow())
            return false;
        if ((flags & LVNI_SELECTED) && !isSelected(r))
            return false;
        return true;
    };
    if (flags & (LVNI_TOLEFT | LVNI_TORIGHT))
        return -1; // the rows form one column
    if (flags & LVNI_ABOVE) {
        for (int r = std::min(row, count) - 1; r >= 0; --r) {
            if (matches(r))
                return r;
        }
        return -1;
    }
    // Searching below, a negative row starts the search at row 0; otherwise it starts just after
    // row.
    for (int r = row < 0 ? 0 : row + 1; r < count; ++r) {
        if (matches(r))
            return r;
    }
    return -1;
}

int ParamList::rowHeight() const
{
    // Uses the first row's size hint, and falls back to the font height plus 4 when the list is
    // empty or the hint is not positive.
    if (m_model.rows() > 0) {
        const int h = sizeHintForRow(0);
        if (h > 0)
            return h;
    }
    return fontMetrics().height() + 4;
}

int ParamList::rowsPerPage() const
{
    // A 200 px viewport with 18 px rows gives 11. Both divisor and result are at least 1.
    return std::max(1, viewport()->height() / std::max(1, rowHeight()));
}

QRect ParamList::rowRect(int row) const
{
    // The rectangle spans the whole viewport width, not only column 0. An invalid row gives an
    // empty rect, which callers test.
    const QRect first = visualRect(m_model.index(row, 0));
    if (!first.isValid())
        return {};
    return QRect(0, first.top(), viewport()->width(), first.height());
}

void ParamList::repaintRow(int row)
{
    const QRect r = rowRect(row);
    if (r.isValid())
        viewport()->update(r);
}

void ParamList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base row painting is replaced entirely: the window draws every cell of the row.
    m_owner.drawListRow(*painter, option.rect, index.row());
}

void ParamList::keyPressEvent(QKeyEvent* event)
{
    // The window gets the key first. When listKey returns true, the view's default navigation is
    // skipped.
    if (m_owner.listKey(*event))
        return;
    QTreeView::keyPressEvent(event);
}

void ParamList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class runs first, so the selection is updated before the window handles the row. A
    // double click off any row is ignored.
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        m_owner.listDoubleClick(index.row());
}

void ParamList::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    m_owner.listFocusIn();
}

void ParamList::contextMenuEvent(QContextMenuEvent* event)
{
    // The base handler is not called; the window decides whether a menu appears.
    m_owner.listContextMenu(*event);
}

void ParamList::startDrag(Qt::DropActions)
{
    // Only the focused row is dragged, not the whole selection. The window gets an empty NodeRef
    // when there is no current row, and the supported actions go unused.
    const ListRow* row = m_model.row(focusedRow());
    m_owner.startDrag(row ? row->node : zrparam::NodeRef{});
}

void ParamList::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // The base class scrolls first, so the window sees the new row positions.
    m_owner.listScrolled();
}

void ParamList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    m_owner.listSelectionChanged(selected, deselected);
}

} // namespace ctl::zrparam
