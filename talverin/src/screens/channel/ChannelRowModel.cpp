/*
 * Presents a ChannelRowList to Qt views as a flat table. The model registers itself as the list's
 * observer when constructed and withdraws when destroyed, so each insert, removal, reset or cell
 * change the list makes reaches the views through the begin/end calls and dataChanged below. The
 * number column shows the row's index, the command, data and comment columns show the stored text,
 * and RejectedRole hands the row's rejected value to the delegate.
 */
#include "screens/channel/ChannelRowModel.h"

#include "screens/channel/ChannelMessages.h"

namespace talverin {

ChannelRowModel::ChannelRowModel(ChannelRowList& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows)
{
    m_rows.setObserver(this);
}

ChannelRowModel::~ChannelRowModel()
{
    // Clearing the observer leaves the list with no pointer to a destroyed model.
    m_rows.setObserver(nullptr);
}

int ChannelRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ChannelRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ChannelRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows.valid(index.row()))
        return {};
    if (role == RejectedRole)
        return m_rows.at(index.row()).rejected;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    // The number column shows the zero-based row index, so the first row reads "0".
    case kColumnNumber: return QString::number(index.row());
    case kColumnCommand:
    case kColumnData:
    case kColumnComment: return QString::fromStdString(m_rows.cell(index.row(), index.column()));
    // Any other column, the marker column among them, has no display text.
    default: return QString();
    }
}

QVariant ChannelRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return channel_messages::ColumnTitle(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(section == kColumnMarker ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ChannelRowModel::flags(const QModelIndex& index) const
{
    // Without ItemIsEditable, Qt's own item editing never opens on a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ChannelRowModel::beginInsertRows(int first, int last)
{
    QAbstractTableModel::beginInsertRows({}, first, last);
}
void ChannelRowModel::endInsertRows()
{
    QAbstractTableModel::endInsertRows();
}
void ChannelRowModel::beginRemoveRows(int first, int last)
{
    QAbstractTableModel::beginRemoveRows({}, first, last);
}
void ChannelRowModel::endRemoveRows()
{
    QAbstractTableModel::endRemoveRows();
}
void ChannelRowModel::beginReset()
{
    beginResetModel();
}
void ChannelRowModel::endReset()
{
    endResetModel();
}

void ChannelRowModel::rowsChanged(int first, int last, int firstColumn, int lastColumn)
{
    // The list reports a rectangle of changed cells: setCell on row 3 of the data column gives the
    // single cell (3, data) to (3, data).
    emit dataChanged(index(first, firstColumn), index(last, lastColumn));
}

void ChannelRowModel::repaintRow(int row)
{
    // Rows outside the list are ignored, because index() for them would not give valid indexes.
    if (m_rows.valid(row))
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

} // namespace talverin
