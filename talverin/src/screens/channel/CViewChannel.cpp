/*
 * The channel editing screen. A bar at the top holds the channel label, the step buttons, an
 * editable channel box and a remaining-lines label. Below it is a list of the current channel's
 * rows, kept in m_core. ListChannel loads the rows from the store's channel program under the data
 * lock, and StoreEdits writes them back. One QLineEdit is moved over the cell being edited, and a
 * CPresetStepDlg beside it steps parameter data. Keys arrive through HandleHookKey, and menu
 * commands through m_commands. m_viewCurrent gates both key handling and how a reset is applied.
 */
#include "screens/channel/CViewChannel.h"

#include "common/AppMessages.h"
#include "common/ClipboardHelpers.h"
#include "common/CommandIds.h"
#include "screens/channel/CPresetStepDlg.h"
#include "screens/channel/ChannelListView.h"
#include "screens/channel/ChannelMessages.h"
#include "screens/channel/ChannelRowDelegate.h"
#include "screens/channel/ChannelRowModel.h"
#include "screens/channel/ChannelStep.h"
#include "screens/channel/ChannelText.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <model/SharedData.h>
#include <platform/language.h>
#include <platform/message_box.h>
#include <platform/qt/dialog_units.h>
#include <platform/qt/window_timers.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace talverin {

namespace {

using namespace plat::qt;

// Dialog 174 in dialog units.
constexpr int kMargin = 7;
constexpr int kBarTop = 6;
constexpr int kBarHeight = 13;
constexpr int kListTop = 24;
// List column widths in pixels (the marker, the row number, command, data; the comment takes
// the rest).
constexpr int kColumnWidths[] = {16, 64, 100, 100};
// Maximum characters the cell editor accepts; QLineEdit cuts anything longer.
constexpr int kEditorLimit = 16;

// Uses the "CViewChannel" context, so it finds the QT_TRANSLATE_NOOP captions marked with that
// context below.
QString trc(const char* text)
{
    return QCoreApplication::translate("CViewChannel", text);
}

} // namespace

CViewChannel::CViewChannel(model::CDataFile& store, ChannelViewHost host, QWidget* parent)
    : CViewBase(VIEW_CHANNEL, parent), m_store(store), m_host(std::move(host)),
      m_traffic(*this, *this, store, m_core, m_host)
{
    // Returns the label of the parameter a command names, or an empty string when the store has no
    // such parameter.
    m_core.setLabelLookup([this](std::string_view command) {
        model::SharedLock lock(m_store.GetDataMutex());
        const model::CZRParamData* record = m_store.FindParameter(command);
        return record ? record->m_label : std::string();
    });
    // Counts against the whole channel array, given how many rows the listed channel uses.
    m_core.setTallySource([this](int usedRows) {
        model::SharedLock lock(m_store.GetDataMutex());
        return ChannelLineBudget::Tally(m_store.GetChannelArray(), CurrentChannel(), usedRows);
    });
    m_core.setDocumentModified([this] { documentModified(); });
    buildBar();
    buildList();
    buildCommands();
    buildMenuActions();
    setAcceptDrops(true);
    // Receives the step panel's messages; the LPARAM is turned back into the record pointer that
    // OnPresetStep checks.
    Messages().Set(WM_PRESET_STEP, [this](plat::WPARAM w, plat::LPARAM l) {
        OnPresetStep(static_cast<int>(w), reinterpret_cast<model::CZRParamData*>(l));
        return plat::LRESULT{0};
    });
    // Runs last because it uses the list, model, editor, panel and channel box that the build
    // steps create.
    ListChannel(CurrentChannel());
}

CViewChannel::~CViewChannel()
{
    // Detaches the model so the list no longer refers to it while the children are destroyed.
    m_list->setModel(nullptr);
}

int CViewChannel::CurrentChannel() const
{
    // Out-of-range stored values are pinned to the nearest channel; for example -3 reads as 0.
    return std::clamp(m_store.m_editChannel, 0, kChannelCount - 1);
}

// ---- Form ---------------------------------------------------------------------------------------

// The bar above the list: the channel label, the navigation buttons, the channel box, the counter.
void CViewChannel::buildBar()
{
    const QFont f = font();
    m_channelLabel = new QLabel(QCoreApplication::translate("CViewChannel", "Channel"), this);
    m_channelLabel->setGeometry(MapDialogRect(QRect(kMargin, kBarTop + 2, 30, 10), f));
    // The bar moves right as far as a longer label (the Japanese one) needs.
    const int labelEnd = m_channelLabel->x() + QFontMetrics(f).horizontalAdvance(m_channelLabel->text()) + 4;
    m_channelLabel->resize(std::max(m_channelLabel->width(), labelEnd - m_channelLabel->x()), m_channelLabel->height());
    // How far the label end passes the first button's dialog x of 38; zero when the label fits.
    // For example, if 38 units map to 57 px and labelEnd is 70, every later control moves 13 px
    // right.
    const QPoint shift(std::max(0, labelEnd - MapDialogRect(QRect(38, 0, 0, 0), f).x()), 0);
    struct Nav {
        int id;
        const char* caption;
        int x;
        int delta;
    };
    // x is in dialog units; delta is the channel step each button applies.
    const Nav navs[] = {
        {IDC_PREV10, "<<", 38, -10}, {IDC_PREV, "<", 58, -1}, {IDC_NEXT, ">", 118, 1}, {IDC_NEXT10, ">>", 138, 10}};
    for (std::size_t i = 0; i < std::size(navs); ++i) {
        auto* b = new QPushButton(QString::fromLatin1(navs[i].caption), this);
        b->setObjectName(QString::number(navs[i].id));
        b->setAutoDefault(false);
        b->setGeometry(MapDialogRect(QRect(navs[i].x, kBarTop, 18, kBarHeight), f).translated(shift));
        const int delta = navs[i].delta;
        // Each button steps by its own captured delta, counted from the typed number if there is
        // one.
        connect(b, &QPushButton::clicked, this, [this, delta] { onChannelStep(delta); });
        m_navButtons[i] = b;
    }
    m_channelBox = new QComboBox(this);
    m_channelBox->setObjectName(QString::number(IDC_CHANNEL));
    m_channelBox->setEditable(true);
    // Typed text never becomes a new item, so item index n always stays channel n, which
    // selectChannelInBox relies on.
    m_channelBox->setInsertPolicy(QComboBox::NoInsert);
    m_channelBox->setMaxVisibleItems(20);
    for (int ch = 0; ch < kChannelCount; ++ch)
        m_channelBox->addItem(QString::number(ch));
    // Three digits at most.
    m_channelBox->lineEdit()->setMaxLength(3);
    m_channelBox->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_channelBox->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_channelBox->setGeometry(MapDialogRect(QRect(78, kBarTop, 38, kBarHeight), f).translated(shift));
    // Only a choice from the popup arrives here; Return on typed text is handled in HandleHookKey.
    connect(m_channelBox, &QComboBox::activated, this, [this](int) { onChannelBoxChosen(); });
    // Both the box and its line edit are filtered, so that losing focus can restore the listed
    // channel number.
    m_channelBox->installEventFilter(this);
    m_channelBox->lineEdit()->installEventFilter(this);

    m_remains = new QLabel(QCoreApplication::translate("CViewChannel", "Remains:"), this);
    m_remains->setObjectName(QString::number(IDC_REMAINS));
    m_remains->setGeometry(MapDialogRect(QRect(164, kBarTop + 2, 90, 10), f).translated(shift));
}

// The list with its cell editor and step panel.
void CViewChannel::buildList()
{
    m_list = new ChannelListView(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    m_model = new ChannelRowModel(m_core.rows(), this);
    m_list->setModel(m_model);
    ChannelRowDelegate::ViewState state;
    // The delegate paints focus marks when either the list or the open editor holds focus.
    state.focusInside = [this] { return m_list->hasFocus() || (m_editorOpen && m_editor->hasFocus()); };
    state.currentRow = [this] { return m_core.currentRow(); };
    state.editColumn = [this] { return m_core.editColumn(); };
    m_list->setItemDelegate(new ChannelRowDelegate(std::move(state), m_list));
    // Only the first four columns get fixed widths; fitLastColumn gives the comment column the
    // rest.
    for (int c = 0; c < 4; ++c)
        m_list->horizontalHeader()->resizeSection(c, kColumnWidths[c]);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &ChannelListView::cellPressed, this, &CViewChannel::onCellClicked);
    connect(m_list, &ChannelListView::contextMenuAt, this, &CViewChannel::onContextMenu);
    // Focus coming back to the list while a cell is being edited is handed on to the editor.
    connect(m_list, &ChannelListView::focusEntered, this, [this] {
        if (m_editorOpen) {
            m_editor->selectAll();
            m_editor->setFocus();
        }
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentRowChanged(current.row()); });
    // The editor and panel follow their cell whenever columns resize or the list scrolls.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    m_list->acceptDrag = [this](const QMimeData* data, const QPoint& pos) { return acceptsParameterDrag(data, pos); };
    m_list->drop = [this](const QMimeData* data) { dropParameter(data); };

    // A child of the viewport, so visualRect coordinates place it directly.
    m_editor = new QLineEdit(m_list->viewport());
    m_editor->setObjectName(QString::number(IDC_CELL_EDIT));
    m_editor->setMaxLength(kEditorLimit);
    m_editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_editor->setFrame(true);
    m_editor->hide();
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textEdited, this, &CViewChannel::onEditorEdited);

    // Owned by this view's window handle, so its WM_PRESET_STEP reaches the handler set in the
    // constructor.
    m_panel = new CPresetStepDlg(GetSafeHwnd(), m_list->viewport());
    layoutList();
}

void CViewChannel::layoutList()
{
    const QRect margins = MapDialogRect(QRect(0, kListTop, kMargin, kMargin), font());
    const int m = margins.width();
    // Fills the area below kListTop, with a margin on each side and at the bottom; clamped to zero
    // when the view is too small.
    m_list->setGeometry(m, margins.top(), std::max(0, width() - 2 * m), std::max(0, height() - margins.top() - m));
    fitLastColumn();
}

void CViewChannel::fitLastColumn()
{
    int others = 0;
    // For example, with the widths set in buildList (16+64+100+100=280) and a 500 px viewport, the
    // comment column gets 220; it gets 0 if the viewport is narrower.
    for (int c = 0; c < kColumnComment; ++c)
        others += m_list->horizontalHeader()->sectionSize(c);
    m_list->horizontalHeader()->resizeSection(kColumnComment, std::max(0, m_list->viewport()->width() - others));
    placeEditor();
}

void CViewChannel::resizeEvent(QResizeEvent* event)
{
    CViewBase::resizeEvent(event);
    layoutList();
}

void CViewChannel::showRemaining()
{
    m_remains->setText(channel_messages::RemainsText(m_core.remaining(), m_core.budget().unread()));
}

void CViewChannel::selectChannelInBox(int channel)
{
    // The item index equals the channel number; the edit text is set too because the editable box
    // may still hold typed text.
    m_channelBox->setCurrentIndex(channel);
    m_channelBox->setEditText(QString::number(channel));
}

void CViewChannel::RecountRemaining()
{
    m_core.RecountRemaining();
    showRemaining();
}

void CViewChannel::RepaintList()
{
    m_list->viewport()->update();
}

void CViewChannel::documentModified()
{
    if (m_host.setDocumentModified)
        m_host.setDocumentModified(true);
}

// Lists the channel from its record (the list side of ShowChannel).
void CViewChannel::ListChannel(int channel)
{
    // Closes the editor and the panel without committing their text.
    OpenCellEditor(-1, 0);
    m_store.m_editChannel = std::clamp(channel, 0, kChannelCount - 1);
    {
        model::SharedLock lock(m_store.GetDataMutex());
        // With no program for the channel, m_core keeps the rows it had.
        if (model::CChannelProgram* program = m_store.GetChannelProgram(CurrentChannel()))
            m_core.List(*program);
    }
    selectChannelInBox(CurrentChannel());
    showRemaining();
    if (!m_core.rows().empty())
        m_list->selectionModel()->setCurrentIndex(m_model->index(0, kColumnCommand), QItemSelectionModel::NoUpdate);
    m_list->viewport()->update();
}

void CViewChannel::StoreEdits()
{
    {
        model::SharedLock lock(m_store.GetDataMutex());
        if (model::CChannelProgram* program = m_store.GetChannelProgram(CurrentChannel()))
            m_core.Store(*program);
    }
    // Cleared even when the channel has no program.
    m_core.setListModified(false);
}

int CViewChannel::FlushEdit()
{
    if (m_core.listModified())
        StoreEdits();
    // Always reports success.
    return 1;
}

bool CViewChannel::OnCollectViewData()
{
    return FlushEdit() != 0;
}

void CViewChannel::OnDataReloaded(bool)
{
    // A reload keeps the current channel; only a new document goes back to channel 0.
    ResetChannelView(0);
}

void CViewChannel::OnNewDocumentStarting()
{
    // The records of the old document go: nothing of them may be stored or stepped any more.
    OpenCellEditor(-1, 0);
    m_core.setListModified(false);
}

void CViewChannel::OnNewDocumentDone()
{
    ResetChannelView(1);
}

void CViewChannel::ResetChannelView(int newDocument)
{
    const int channel = newDocument ? 0 : CurrentChannel();
    // A view that is not current only records the channel; the list is not touched.
    if (m_viewCurrent) {
        // Cleared before ShowChannel so the rows listed before the reset count as unchanged.
        m_core.setListModified(false);
        ShowChannel(channel, 1);
        RecountRemaining();
    } else {
        m_store.m_editChannel = channel;
    }
}

// ---- The cell editor ----------------------------------------------------------------------------

void CViewChannel::OpenCellEditor(int row, int column)
{
    // Any negative or invalid row closes the editor and the panel and stops the panel timer;
    // callers use (-1, 0) to close.
    if (row < 0 || !m_core.rows().valid(row)) {
        m_editorOpen = false;
        m_panelDue = false;
        m_editor->hide();
        m_panel->hide();
        KillTimer(this, kStepPanelTimer);
        return;
    }
    m_core.setEditColumn(column);
    // Re-read in case the core did not accept the requested column.
    column = m_core.editColumn();
    m_core.setCurrentRow(row);
    m_editor->setText(QString::fromStdString(m_core.rows().cell(row, column)));
    m_editor->selectAll();
    m_topRowAtOpen = m_list->topRow();
    // Runs after setCurrentRow, so the currentRowChanged it triggers finds the same row and
    // returns early.
    selectOnlyRow(row);
    m_editorOpen = true;
    m_editor->show();
    placeEditor();
    m_editor->setFocus();

    model::CZRParamData* record = nullptr;
    // The panel is considered only for the data column, and only when the row's command names a
    // parameter that has a step panel.
    if (column == kColumnData) {
        model::SharedLock lock(m_store.GetDataMutex());
        record = m_store.FindParameter(m_core.rows().cell(row, kColumnCommand));
    }
    if (record && HasStepPanel(*record)) {
        m_panel->SetParam(record);
        m_panelDue = true;
        // The panel appears 200 ms later through showStepPanel, which still requires the editor
        // open and m_panelDue set.
        SetTimer(this, kStepPanelTimer, 200);
    } else {
        m_panelDue = false;
        m_panel->hide();
        KillTimer(this, kStepPanelTimer);
    }
    repaintRow(row);
}

void CViewChannel::showStepPanel()
{
    if (!m_editorOpen || !m_panelDue)
        return;
    m_panel->show();
    placeEditor();
}

void CViewChannel::placeEditor()
{
    if (!m_editorOpen)
        return;
    QWidget* viewport = m_list->viewport();
    const QRect cell = m_list->visualRect(m_model->index(m_core.currentRow(), m_core.editColumn()));
    // Scrolled out of view: both are moved to the viewport's bottom-right corner rather than
    // hidden.
    if (!cell.isValid() || !viewport->rect().intersects(cell)) {
        // Scrolled out of view: parked at the bottom-right corner, still holding the focus.
        m_editor->move(viewport->width(), viewport->height());
        m_panel->move(viewport->width(), viewport->height());
        return;
    }
    // One pixel larger on each side so the editor covers the cell's grid lines.
    m_editor->setGeometry(cell.adjusted(-1, -1, 1, 1));
    if (m_panel->isVisible()) {
        // Centred on the cell and clamped inside the viewport. For example, viewport 300, panel
        // 77, cell centre 290: 290-38=252 is clamped to 223.
        const int y = std::clamp(cell.center().y() - m_panel->height() / 2, 0,
                                 std::max(0, viewport->height() - m_panel->height()));
        // The panel sits to the left of the edited cell.
        m_panel->move(cell.left() - m_panel->width(), y);
    }
}

bool CViewChannel::CommitCellEdit()
{
    if (!m_editorOpen)
        return true;
    const auto result = m_core.Commit(m_core.currentRow(), m_core.editColumn(), m_editor->text().toStdString());
    if (result.changed)
        showRemaining();
    // A refused commit shows the header-line warning for that row.
    if (result.refused)
        refuseHeaderLine(m_core.currentRow());
    return !result.refused;
}

void CViewChannel::refuseHeaderLine(int row)
{
    channel_messages::Box(channel_messages::HeaderLineText(row, CurrentChannel()), channel_messages::InformationTitle(),
                          plat::MB_ICONWARNING);
}

bool CViewChannel::commitOrKeep()
{
    // Saved first, because reopening the editor resets its text to the stored cell.
    const QString typed = m_editor->text();
    if (CommitCellEdit())
        return true;
    // Refused: the editor stays on the cell with the text to be changed.
    OpenCellEditor(m_core.currentRow(), m_core.editColumn());
    m_editor->setText(typed);
    m_editor->selectAll();
    return false;
}

void CViewChannel::onEditorEdited(const QString& text)
{
    QString kept = text;
    int cursor = m_editor->cursorPosition();
    // StripBlanks reports how many blanks it removed; with none, the typed text stands untouched.
    if (StripBlanks(kept, &cursor) == 0)
        return;
    m_editor->setText(kept);
    m_editor->setCursorPosition(cursor);
    // Removed blanks are signalled with a beep, and the cursor keeps its place in the shortened
    // text.
    plat::MessageBeep(plat::MB_OK);
}

void CViewChannel::OnPresetStep(int button, model::CZRParamData* record)
{
    // Steps apply only while a data cell is being edited.
    if (!m_editorOpen || m_core.editColumn() != kColumnData)
        return;
    model::SharedLock lock(m_store.GetDataMutex());
    // The panel's record must still be the row's parameter (a reloaded unit frees the old ones).
    if (!record || record != m_store.FindParameter(m_core.rows().cell(m_core.currentRow(), kColumnCommand)))
        return;
    // Only the editor text changes; the cell is updated when the edit is committed.
    m_editor->setText(QString::fromStdString(StepText(*record, m_editor->text().toStdString(), button)));
    m_editor->selectAll();
    m_editor->setFocus();
}

void CViewChannel::selectOnlyRow(int row)
{
    QItemSelectionModel* selection = m_list->selectionModel();
    const QModelIndex index = m_model->index(row, m_core.editColumn());
    // Makes the row current and the only selected row.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CViewChannel::repaintRow(int row)
{
    m_model->repaintRow(row);
}

std::vector<int> CViewChannel::selectedRows() const
{
    std::vector<int> rows;
    // Only rows that are selected whole are listed.
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

bool CViewChannel::focusInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void CViewChannel::onCurrentRowChanged(int row)
{
    // Ignores "no row" and the echo that OpenCellEditor's own selection change produces.
    if (row < 0 || row == m_core.currentRow())
        return;
    const int old = m_core.currentRow();
    if (m_editorOpen) {
        // Moves on whether or not the commit was refused.
        CommitCellEdit();
        OpenCellEditor(row, m_core.editColumn());
    } else {
        m_core.setCurrentRow(row);
    }
    repaintRow(old);
    repaintRow(row);
}

void CViewChannel::onCellClicked(int row, int column, bool doubleClick)
{
    // Clicks in other columns keep the present edit column.
    if (column == kColumnCommand || column == kColumnData)
        m_core.setEditColumn(column);
    m_list->scrollTo(m_model->index(row, m_core.editColumn()));
    // A single click only moves the current row unless a cell is already being edited.
    if (m_editorOpen || doubleClick) {
        CommitCellEdit();
        OpenCellEditor(row, m_core.editColumn());
    } else {
        const int old = m_core.currentRow();
        m_core.setCurrentRow(row);
        repaintRow(old);
        repaintRow(row);
    }
}

// ---- Focus and keys -----------------------------------------------------------------------------

bool CViewChannel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::FocusIn && !m_editorOpen) {
        // The hidden editor passes stray focus to the list.
        m_list->setFocus();
    } else if ((watched == m_channelBox || watched == m_channelBox->lineEdit()) && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the box for another widget restores the listed number; opening its popup or
        // switching windows keeps the typed text.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_channelBox->hasFocus())
            selectChannelInBox(CurrentChannel());
    } else if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        fitLastColumn(); // the scroll bar came or went
    }
    return CViewBase::eventFilter(watched, event);
}

bool CViewChannel::HandleHookKey(const plat::qt::KeyInput& key)
{
    // Armed only while the screen is current, and not while its context menu is open; only keys
    // aimed inside it.
    const auto* targetWidget = qobject_cast<const QWidget*>(key.target);
    // Key-up events, keys while the context menu is open, and keys aimed outside the view are all
    // left to others.
    if (!key.down || !m_viewCurrent || !targetWidget || !isAncestorOf(targetWidget))
        return false;
    QObject* target = key.target;
    const bool inEditor = target == m_editor;
    const bool inBox = target == m_channelBox || target == m_channelBox->lineEdit();
    const bool inList = target == m_list || target == m_list->viewport();
    if (key.vk == VK_F(2) && focusInside()) {
        onEditCommand();
        return true;
    }
    if (key.vk == VK_F1 && focusInside()) {
        onHelp();
        return true;
    }
    // Ctrl with PgUp, PgDn, Home, Up or Down drives the visible panel; press() skips a disabled
    // Reset.
    if (m_panel->isVisible() && (key.modifiers & Qt::ControlModifier)) {
        int button = -1;
        switch (key.vk) {
        case VK_PRIOR: button = kStepMediumUp; break;
        case VK_NEXT: button = kStepMediumDown; break;
        case VK_HOME: button = kStepReset; break;
        case VK_UP: button = kStepFineUp; break;
        case VK_DOWN: button = kStepFineDown; break;
        default: break;
        }
        if (button >= 0) {
            m_panel->press(button);
            return true;
        }
    }
    if (inBox) {
        if (key.vk == VK_RETURN) {
            onChannelBoxChosen();
            return true;
        }
        if (key.vk == VK_ESCAPE) {
            // A typed number, valid or not, is dropped: the box shows what is listed.
            selectChannelInBox(CurrentChannel());
            return true;
        }
        // Other keys in the box are left to the box.
        return false;
    }
    if (inEditor && m_editorOpen)
        return editorKey(key);
    // In the list, Left and Right only switch the edit column; no editor opens.
    if (inList && (key.vk == VK_LEFT || key.vk == VK_RIGHT)) {
        if (key.vk == VK_LEFT && m_core.editColumn() == kColumnData)
            m_core.setEditColumn(kColumnCommand);
        else if (key.vk == VK_RIGHT && m_core.editColumn() == kColumnCommand)
            m_core.setEditColumn(kColumnData);
        repaintRow(m_core.currentRow());
        return true;
    }
    return false;
}

bool CViewChannel::editorKey(const plat::qt::KeyInput& key)
{
    const int row = m_core.currentRow();
    const int column = m_core.editColumn();
    switch (key.vk) {
    case VK_RETURN:
        // A refused commit leaves the editor where it is.
        if (!commitOrKeep())
            return true;
        // Return moves from command to data in the same row, then to the next row's command. On
        // the last row's data cell the editor stays after committing.
        if (column == kColumnCommand)
            OpenCellEditor(row, kColumnData);
        else if (row < m_core.rows().size() - 1)
            OpenCellEditor(row + 1, kColumnCommand);
        return true;
    case VK_ESCAPE:
        OpenCellEditor(-1, 0);
        m_list->setFocus();
        return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: {
        // The list moves its current row; its change moves the editor.
        const Qt::Key qtKey = key.vk == VK_PRIOR  ? Qt::Key_PageUp
                              : key.vk == VK_NEXT ? Qt::Key_PageDown
                              : key.vk == VK_UP   ? Qt::Key_Up
                                                  : Qt::Key_Down;
        // Pressed and released: the program's key-state table must not keep the key held.
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        // The list's row change reaches onCurrentRowChanged, which commits and reopens the editor
        // on the new row.
        QCoreApplication::sendEvent(m_list, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list, &release);
        return true;
    }
    case VK_LEFT: {
        const int start = m_editor->hasSelectedText() ? m_editor->selectionStart() : m_editor->cursorPosition();
        // Left at the start of a data cell jumps to the command column; otherwise the key edits
        // normally.
        if (column == kColumnData && start == 0) {
            if (commitOrKeep())
                OpenCellEditor(row, kColumnCommand);
            return true;
        }
        return false;
    }
    case VK_RIGHT: {
        const int end = m_editor->hasSelectedText() ? m_editor->selectionEnd() : m_editor->cursorPosition();
        // Right at the end of a command cell jumps to the data column.
        if (column == kColumnCommand && end == m_editor->text().size()) {
            if (commitOrKeep())
                OpenCellEditor(row, kColumnData);
            return true;
        }
        return false;
    }
    default: return false;
    }
}

void CViewChannel::onHelp()
{
    if (!m_host.showHelp)
        return;
    if (plat::IsJapanese())
        m_host.showHelp(QStringLiteral("_RESOURCE/3_9_1_channel_edit_screen_j.htm"), QStringLiteral("D_CHANNEL"));
    else
        m_host.showHelp(QStringLiteral("_RESOURCE/3_9_1_channel_edit_screen.htm"), QStringLiteral("D_CHANNEL"));
}

// ---- Navigation ---------------------------------------------------------------------------------

void CViewChannel::onChannelStep(int delta)
{
    // The typed number counts if it parses; for example, typed "12" with ">>" goes to 22, clamped
    // to the last channel.
    const int typed = ParseChannelNumber(m_channelBox->currentText().toStdString(), m_channelBox->count());
    const int from = typed >= 0 ? typed : CurrentChannel();
    const int target = std::clamp(from + delta, 0, kChannelCount - 1);
    if (target != CurrentChannel())
        SelectChannel(target, 1);
    else
        selectChannelInBox(CurrentChannel());
}

void CViewChannel::onChannelBoxChosen()
{
    const int channel = ParseChannelNumber(m_channelBox->currentText().toStdString(), m_channelBox->count());
    if (channel < 0) {
        m_channelBox->setFocus();
        // An unparsable number brings up a warning and leaves focus and the selection in the box.
        channel_messages::Box(channel_messages::ChannelNumberText(), channel_messages::ChannelNumberTitle(),
                              plat::MB_ICONWARNING);
        // The refused number must not stand beside a list of another channel.
        selectChannelInBox(CurrentChannel());
        m_channelBox->lineEdit()->selectAll();
        return;
    }
    if (channel == CurrentChannel())
        return;
    // RedirectSwitch may take over the switch; only when it returns false does this view select
    // the channel.
    if (!m_traffic.RedirectSwitch(channel))
        SelectChannel(channel, 1);
}

// ---- Line commands ------------------------------------------------------------------------------

void CViewChannel::onEditCommand()
{
    // Text that is not exactly one of the channel items is replaced by the listed channel.
    if (m_channelBox->findText(m_channelBox->currentText(), Qt::MatchExactly) < 0)
        selectChannelInBox(CurrentChannel());
    if (!m_core.rows().empty() && !m_editorOpen)
        OpenCellEditor(m_core.currentRow(), m_core.editColumn());
}

void CViewChannel::onInsertLine()
{
    // The pending edit is committed and the editor closed before the core inserts; a failed insert
    // leaves the editor closed.
    CommitCellEdit();
    OpenCellEditor(-1, 0);
    if (!m_core.InsertLine())
        return;
    showRemaining();
    OpenCellEditor(m_core.currentRow(), kColumnCommand);
}

void CViewChannel::onDeleteLine()
{
    const bool wasOpen = m_editorOpen;
    // The selection is read before the editor is closed and the lines are deleted.
    const std::vector<int> rows = selectedRows();
    OpenCellEditor(-1, 0);
    m_core.DeleteLines(rows);
    // An open editor reopens on the core's current row after the deletion.
    if (wasOpen)
        OpenCellEditor(m_core.currentRow(), m_core.editColumn());
    else if (m_core.rows().valid(m_core.currentRow()))
        selectOnlyRow(m_core.currentRow());
    showRemaining();
}

// ---- Commands and the context menu --------------------------------------------------------------

void CViewChannel::buildCommands()
{
    CommandTable& t = m_commands;
    // Each entry pairs a command with its action and, where given, an enable rule.
    t.add(
        ID_INSERT_LINE, [this] { onInsertLine(); }, [this](CommandUpdate& u) { u.Enable(m_core.CanInsertLine()); });
    t.add(
        ID_DELETE_LINE, [this] { onDeleteLine(); },
        [this](CommandUpdate& u) { u.Enable(m_core.CanDelete(selectedRows())); });
    t.add(ID_INSERT_CHANNEL, [this] { startChannelCommand(kKindInsert); });
    t.add(ID_DELETE_CHANNEL, [this] { startChannelCommand(kKindDelete); });
    t.add(ID_DELETE_ALL_CHANNELS, [this] { startChannelCommand(kKindClearAll); });
    t.add(
        ID_EDIT_CELL, [this] { onEditCommand(); },
        [this](CommandUpdate& u) { u.Enable(!m_core.rows().empty() && !m_editorOpen); });
    t.add(
        ID_COPY_CHANNEL, [this] { onCopyChannel(); },
        [this](CommandUpdate& u) { u.Enable(m_core.rows().usedCount() > 0); });
    t.add(
        ID_EDIT_CUT, [this] { onCut(); },
        [this](CommandUpdate& u) {
            // With the editor open, cut and copy act on the selected text; otherwise they act on
            // the selected rows.
            u.Enable(m_editorOpen ? m_editor->hasSelectedText() : m_core.CanDelete(selectedRows()));
        });
    t.add(
        ID_EDIT_COPY, [this] { onCopy(); },
        [this](CommandUpdate& u) {
            u.Enable(m_editorOpen ? m_editor->hasSelectedText() : m_core.CanDelete(selectedRows()));
        });
    t.add(
        ID_EDIT_PASTE, [this] { onPaste(); },
        [this](CommandUpdate& u) {
            // Pasting rows needs remaining room and a clipboard text that holds at least one line
            // to paste.
            u.Enable(m_editorOpen ? !GetClipboardText().empty()
                                  : m_core.remaining() > 0 && HasPasteLine(GetClipboardText()));
        });
}

// Menu 149's items, and the keys that run them while the focus is inside the screen.
void CViewChannel::buildMenuActions()
{
    struct Item {
        plat::UINT id;
        const char* caption;
        QList<QKeySequence> keys;
    };
    const Item items[] = {
        {ID_INSERT_LINE,
         QT_TRANSLATE_NOOP("CViewChannel", "Insert line\tCtrl+I"),
         {QKeySequence(Qt::CTRL | Qt::Key_I)}},
        {ID_DELETE_LINE,
         QT_TRANSLATE_NOOP("CViewChannel", "Delete line\tCtrl+D"),
         {QKeySequence(Qt::CTRL | Qt::Key_D)}},
        {0, nullptr, {}},
        // Ctrl+Shift+C is the key the help names; Ctrl+Alt+C the one the menu shows.
        {ID_COPY_CHANNEL,
         QT_TRANSLATE_NOOP("CViewChannel", "Copy other channel\tCtrl+Alt+C"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)}},
        {0, nullptr, {}},
        {ID_INSERT_CHANNEL,
         QT_TRANSLATE_NOOP("CViewChannel", "Insert other channel\tCtrl+Alt+I"),
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)}},
        {ID_DELETE_CHANNEL,
         QT_TRANSLATE_NOOP("CViewChannel", "Delete current channel\tCtrl+Alt+D"),
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)}},
        {ID_DELETE_ALL_CHANNELS,
         QT_TRANSLATE_NOOP("CViewChannel", "Delete all channels\tCtrl+Alt+A"),
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)}},
        {0, nullptr, {}},
        {ID_EDIT_CELL, QT_TRANSLATE_NOOP("CViewChannel", "Edit\tF2"), {}},
    };
    for (const Item& item : items) {
        auto* action = new QAction(this);
        // A null caption marks a separator, which is not bound to any command.
        if (!item.caption) {
            action->setSeparator(true);
        } else {
            action->setText(trc(item.caption));
            m_commands.bind(item.id, action);
        }
        m_menuActions.append(action);
        if (item.keys.isEmpty())
            continue;
        // The keys run the command while the focus is inside the screen; the rule decides then.
        auto* key = new QAction(this);
        key->setShortcuts(item.keys);
        // The shortcut works only while focus is in this view or one of its children.
        key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const plat::UINT id = item.id;
        connect(key, &QAction::triggered, this, [this, id] { m_commands.execute(id); });
        addAction(key);
    }
}

void CViewChannel::onContextMenu(const QPoint& globalPos, bool)
{
    // The menu is rebuilt on each call: the clipboard items are bound fresh, and copies of
    // m_menuActions are bound to their actions' commands.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("149"));
    const std::pair<plat::UINT, const char*> clipboard[] = {
        {ID_EDIT_CUT, QT_TRANSLATE_NOOP("CViewChannel", "Cu&t\tCtrl+X")},
        {ID_EDIT_COPY, QT_TRANSLATE_NOOP("CViewChannel", "&Copy\tCtrl+C")},
        {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("CViewChannel", "&Paste\tCtrl+V")}};
    for (const auto& [id, caption] : clipboard) {
        QAction* action = menu.addAction(trc(caption));
        m_commands.bind(id, action);
    }
    menu.addSeparator();
    for (QAction* action : m_menuActions) {
        if (action->isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* copy = menu.addAction(action->text());
        m_commands.bind(CommandTable::commandOf(action), copy);
    }
    const bool wasCurrent = m_viewCurrent;
    // While the popup runs, HandleHookKey ignores keys; the previous state is restored when
    // trackPopupMenu returns.
    m_viewCurrent = false;
    m_commands.trackPopupMenu(menu, globalPos);
    m_viewCurrent = wasCurrent;
}

} // namespace talverin
