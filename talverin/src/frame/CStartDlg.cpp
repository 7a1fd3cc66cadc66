/*
 * A start dialog draws a start bitmap, or a default-sized white area, with one radio-button row
 * per start-menu item of the data file. Heading items and empty items have their buttons hidden
 * and disabled, but headings still have their captions painted, with a layered outline under each
 * caption. Mouse moves over the dialog and, through the event filter, over the buttons set a hot
 * row, and clicks or presses check a row; both repaint only the affected row bands. Open disables
 * the frame and sets the application's running flag. Dismiss undoes this, and the destructor calls
 * it too. OK and Cancel post WM_START_CHOICE to the frame, with the checked item's index and
 * number or with 0 and 0.
 */
#include "frame/CStartDlg.h"

#include "common/AppMessages.h"
#include "frame/FrameProgram.h"
#include "frame/StartScreenRules.h"

#include <platform/language.h>
#include <platform/messages.h>
#include <platform/qt/colors.h>
#include <platform/qt/dialog_units.h>
#include <platform/qt/fonts.h>
#include <platform/qt/window_bridge.h>

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

namespace talverin {

namespace {

// Dialog units of the template: the first row's button, the step between rows, the buttons.
constexpr QRect kFirstRowButton(20, 24, 10, 10);
// Row i's button starts at 24 + 14·i dialog units down, so row 2 is at 52.
constexpr int kRowStep = 14;
constexpr QSize kButton(50, 14);
constexpr int kButtonGap = 4;
constexpr int kMargin = 7;
constexpr int kOutlineSpread = 4; // the outline is drawn at 0-4 pixels in both directions
constexpr int kTextIn = 2;

// The help page is chosen by the platform language; the Japanese page name is given as UTF-8
// bytes.
QString helpPage()
{
    return plat::IsJapanese() ? QString::fromUtf8("_RESOURCE/3_3_1_\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\x88"
                                                  "\xE7\x94\xBB\xE9\x9D\xA2.htm")
                              : QStringLiteral("_RESOURCE/3_3_1_Start_screen.htm");
}

} // namespace

// The dialog has no parent widget: Open ties it to the frame as a transient window. It is not
// deleted on close, so its owner keeps it.
CStartDlg::CStartDlg(FrameProgram& app, QWidget& frame, ShowHelp showHelp)
    : QDialog(nullptr), m_app(app), m_frame(frame), m_showHelp(std::move(showHelp))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(m_app.BaseCaption());
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Tracking delivers mouse moves with no button held, which the hot row needs.
    setMouseTracking(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_bitmap = LoadStartBitmap(QString::fromStdString(m_app.m_dataFile.m_startBitmap));
    // The fixed size must be set before layoutControls, since the buttons are placed from width()
    // and height().
    setFixedSize(m_bitmap.isNull() ? QSize(kDefaultWidth, kDefaultHeight) : m_bitmap.size());
    m_rowFont = plat::qt::MakeFont(QStringLiteral("Microsoft Sans Serif"), kFontHeight, 400);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // Each button's id in the group is its row index, so checkedId() returns the row, or -1 when
    // none is checked.
    for (int i = 0; i < kRowCount; ++i) {
        auto* row = new QRadioButton(this);
        row->setObjectName(QString::number(IDC_FIRST_ROW + i));
        row->setAutoFillBackground(false);
        row->setMouseTracking(true);
        row->installEventFilter(this);
        m_group->addButton(row, i);
        m_rows[i] = row;
        connect(row, &QRadioButton::clicked, this, [this, i] {
            setHot(i);
            check(i);
        });
    }
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    connect(m_ok, &QPushButton::clicked, this, &CStartDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CStartDlg::reject);
    layoutControls();
    classifyRows();
}

CStartDlg::~CStartDlg()
{
    Dismiss();
}

void CStartDlg::layoutControls()
{
    const QFont dialogFont = font();
    for (int i = 0; i < kRowCount; ++i)
        m_rows[i]->setGeometry(plat::qt::MapDialogRect(kFirstRowButton.translated(0, i * kRowStep), dialogFont));
    // Cancel in the bottom-right corner, OK to its left.
    const QSize button = plat::qt::MapDialogRect(QRect(QPoint(0, 0), kButton), dialogFont).size();
    const QSize margin = plat::qt::MapDialogRect(QRect(0, 0, kMargin, kMargin), dialogFont).size();
    const int gap = plat::qt::MapDialogRect(QRect(0, 0, kButtonGap, 0), dialogFont).width();
    // Cancel sits one margin in from the right and bottom edges; OK is one gap plus one button
    // width to its left.
    const QPoint cancel(width() - margin.width() - button.width(), height() - margin.height() - button.height());
    m_cancel->setGeometry(QRect(cancel, button));
    m_ok->setGeometry(QRect(cancel - QPoint(gap + button.width(), 0), button));
}

QString CStartDlg::rowText(int row) const
{
    // Rows past the end of the menu get empty text and are never painted.
    const auto& items = m_app.m_dataFile.m_startMenu;
    return row < static_cast<int>(items.size()) ? QString::fromStdString(items[row].m_caption) : QString();
}

void CStartDlg::classifyRows()
{
    const auto& items = m_app.m_dataFile.m_startMenu;
    bool first = true;
    for (int i = 0; i < kRowCount; ++i) {
        const bool entry = i < static_cast<int>(items.size()) && !items[i].m_caption.empty();
        m_heading[i] = entry && IsStartMenuHeading(items[i].m_caption);
        // If every row is empty or a heading, nothing is checked, and OK then does nothing.
        if (!entry || m_heading[i]) {
            m_rows[i]->hide();
            m_rows[i]->setEnabled(false);
        } else if (first) {
            first = false;
            m_rows[i]->setChecked(true);
            m_hot = i;
        }
    }
}

void CStartDlg::Open()
{
    // Only the first Open disables the frame; each call centres the dialog on the frame again.
    if (!m_open) {
        m_open = true;
        m_app.m_transferRunning = true;
        m_frame.setEnabled(false);
    }
    const QRect frame = m_frame.frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
    // winId() creates the native window, so windowHandle() exists for the transient parent.
    winId();
    if (QWindow* window = windowHandle(); window && m_frame.windowHandle())
        window->setTransientParent(m_frame.windowHandle());
    show();
    raise();
    activateWindow();
}

void CStartDlg::Dismiss()
{
    // A second Dismiss does nothing, so the destructor is harmless after end(). Dropping the
    // bitmap leaves later paints without an image.
    if (!m_open)
        return;
    m_open = false;
    m_app.m_transferRunning = false;
    m_bitmap = QImage();
    m_frame.setEnabled(true);
}

int CStartDlg::CheckedRow() const
{
    return m_group->checkedId();
}

QRect CStartDlg::RowRect(int row) const
{
    if (row < 0 || row >= kRowCount)
        return {};
    const QRect button = m_rows[row]->geometry();
    // The band covers both the button and the outlined text, centred on the button. Example:
    // button 40–51 (centre 45) and a text height of 16 + 4 give top = min(40, 35) = 35 and bottom
    // = max(51, 54) = 54.
    const int textHeight = QFontMetrics(m_rowFont).height() + kOutlineSpread;
    const int top = std::min(button.top(), button.center().y() - textHeight / 2);
    const int bottom = std::max(button.bottom(), top + textHeight - 1);
    return QRect(0, top, width(), bottom - top + 1);
}

int CStartDlg::rowAt(int y) const
{
    for (int i = 0; i < kRowCount; ++i) {
        // Hidden rows, headings included, are never hit, so they cannot become hot or checked.
        if (!m_rows[i]->isHidden() && y >= RowRect(i).top() && y <= RowRect(i).bottom())
            return i;
    }
    return -1;
}

void CStartDlg::updateRow(int row)
{
    // A row of -1 (no row) repaints nothing.
    if (row >= 0)
        update(RowRect(row));
}

void CStartDlg::setHot(int row)
{
    if (row == m_hot)
        return;
    const int old = m_hot;
    m_hot = row;
    updateRow(old);
    updateRow(row);
}

void CStartDlg::check(int row)
{
    const int old = CheckedRow();
    m_rows[row]->setChecked(true);
    // Both the old and the new band are repainted, since their colours change with the check.
    if (old != row) {
        updateRow(old);
        updateRow(row);
    }
}

void CStartDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_bitmap.isNull())
        painter.drawImage(QPoint(0, 0), m_bitmap);
    painter.setFont(m_rowFont);
    const int textHeight = QFontMetrics(m_rowFont).height();
    const int checked = CheckedRow();
    for (int i = 0; i < kRowCount; ++i) {
        const QString text = rowText(i);
        const QRect band = RowRect(i);
        // Headings are drawn even though their buttons are hidden; empty rows and bands outside
        // the dirty region are skipped.
        if (text.isEmpty() || (m_rows[i]->isHidden() && !m_heading[i]) || !event->region().intersects(band))
            continue;
        ++m_rowsDrawn;
        const QRect button = m_rows[i]->geometry();
        // Heading text starts a quarter of a button width in from the button's left edge. Entry
        // text starts kTextIn pixels right of the button.
        const int left = m_heading[i] ? button.left() + button.width() / 4 : button.right() + 1 + kTextIn;
        const QRect cell(left, band.top(), width() - left, textHeight);
        const StartRowColors colors = StartRowColorsFor(i == checked, i == m_hot);
        constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        painter.setPen(plat::ColorFromColorRef(colors.outline));
        // The outline is the text drawn 25 times at offsets 0–4; the text itself then goes at
        // offset 2, which centres it on the outline.
        for (int dx = 0; dx <= kOutlineSpread; ++dx) {
            for (int dy = 0; dy <= kOutlineSpread; ++dy)
                painter.drawText(cell.translated(dx, dy), flags, text);
        }
        painter.setPen(plat::ColorFromColorRef(colors.text));
        painter.drawText(cell.translated(kTextIn, kTextIn), flags, text);
    }
}

void CStartDlg::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the area between rows makes no row hot (-1).
    setHot(rowAt(event->position().toPoint().y()));
    QDialog::mouseMoveEvent(event);
}

void CStartDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int row = rowAt(event->position().toPoint().y());
        if (row >= 0)
            check(row);
    }
    QDialog::mousePressEvent(event);
}

bool CStartDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Moves over a button go to that button and not to the dialog, so the filter makes the row hot
    // here.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        for (int i = 0; i < kRowCount; ++i) {
            if (watched == m_rows[i])
                setHot(i);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CStartDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        m_showHelp(helpPage(), QStringLiteral("D_DLG_START"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void CStartDlg::end(plat::WPARAM index, plat::LPARAM number)
{
    // The frame's handle is taken before Dismiss, and the choice is posted, so the frame handles
    // it after the dialog has let go of it.
    const plat::HWND main = plat::qt::HandleFromObject(&m_frame);
    Dismiss();
    plat::PostMessage(main, WM_START_CHOICE, index, number);
}

void CStartDlg::accept()
{
    const int row = CheckedRow();
    const auto& items = m_app.m_dataFile.m_startMenu;
    // With no valid checked row, OK leaves the dialog open.
    if (row < 0 || row >= static_cast<int>(items.size()))
        return;
    end(static_cast<plat::WPARAM>(items[row].m_index), items[row].m_number);
    QDialog::accept();
}

void CStartDlg::reject()
{
    end(0, 0);
    QDialog::reject();
}

} // namespace talverin
