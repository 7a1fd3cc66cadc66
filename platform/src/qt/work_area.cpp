/*
 * Keeps top-level windows within the screens' work areas and sizes fixed dialogs.
 * KeepWithinWorkArea attaches a WorkAreaKeeper as a child and event filter of the window. On each
 * Show, the keeper adds FrameAllowance to the window's geometry, fits that outer rectangle into
 * the areas from WorkAreas with BringOntoScreen, and applies the result without the frame.
 * MakeFixedDialog uses TitleWidth so a fixed-size dialog stays wide enough for its title.
 */
#include "platform/qt/work_area.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace plat::qt {

namespace {

// Fits the window into the work area whenever it is shown.
class WorkAreaKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reacts only to Show events of the window it was made for, and never consumes an event.
        if (event->type() == QEvent::Show && watched == parent())
            fit(static_cast<QWidget&>(*watched));
        return false;
    }

private:
    static void fit(QWidget& window)
    {
        // Maximized and full-screen windows are left as they are.
        if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QMargins frame = FrameAllowance(window);
        const QRect outer = window.geometry().marginsAdded(frame);
        const QRect fitted = BringOntoScreen(outer, WorkAreas()).marginsRemoved(frame);
        // A window nobody placed yet is placed by the window manager, which keeps it on the screen
        // once it fits; a dialog centred on its owner, or a window placed before, is moved too.
        if (!window.testAttribute(Qt::WA_Moved) && !qobject_cast<QDialog*>(&window)) {
            if (fitted.size() != window.size())
                window.resize(fitted.size());
        } else if (fitted != window.geometry()) {
            window.setGeometry(fitted);
        }
    }
};

} // namespace

std::vector<QRect> WorkAreas()
{
    // The primary screen comes first, so BringOntoScreen falls back to it when the rectangle
    // overlaps no screen; the list is empty when there are no screens.
    std::vector<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.push_back(screen->availableGeometry());
    }
    return areas;
}

QRect BringOntoScreen(QRect rect, const std::vector<QRect>& workAreas, QSize minimum)
{
    // Picks the area with the largest overlap, where the first area wins ties and serves when
    // nothing overlaps. It then shrinks the rectangle to that area, never below minimum, and
    // clamps its position. For example, 800x600 at x 500 in area 0,0 1024x768 gives maxLeft 224
    // and maxTop 168, so the rectangle moves to x 224.
    rect.setSize(rect.size().expandedTo(minimum));
    if (workAreas.empty())
        return rect;
    const QRect* best = &workAreas.front();
    long long bestArea = 0;
    for (const QRect& area : workAreas) {
        const QRect overlap = area.intersected(rect);
        const long long size = overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
        if (size > bestArea) {
            bestArea = size;
            best = &area;
        }
    }
    const QRect& area = *best;
    const QSize fit = rect.size().boundedTo(area.size()).expandedTo(minimum);
    rect.setSize(fit);
    // When minimum makes the rectangle larger than the area, max pins it to the area's top-left
    // corner instead of letting clamp get an inverted range.
    const int maxLeft = std::max(area.left(), area.left() + area.width() - rect.width());
    const int maxTop = std::max(area.top(), area.top() + area.height() - rect.height());
    rect.moveTo(std::clamp(rect.left(), area.left(), maxLeft), std::clamp(rect.top(), area.top(), maxTop));
    return rect;
}

QMargins FrameAllowance(const QWidget& window)
{
    // Uses real frame margins when the native window reports them, and none for frameless windows
    // or the offscreen platform. Otherwise it estimates from style metrics: a border on every side
    // plus the title bar height on top.
    if (const QWindow* handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    if (window.windowFlags() & Qt::FramelessWindowHint || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QMargins(border, title + border, border, border);
}

void KeepWithinWorkArea(QWidget& window)
{
    // The keeper is parented to the window, so Qt deletes it with the window.
    window.installEventFilter(new WorkAreaKeeper(&window));
}

int TitleWidth(const QWidget& window)
{
    // Window managers draw titles larger than the application's text (a third larger is common)
    // and in bold, beside the window's icon and its buttons.
    QFont font = QApplication::font(&window);
    font.setBold(true);
    // A font sized in pixels reports a negative point size and keeps its size, only turning bold.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 4 / 3);
    const QFontMetrics metrics(font);
    // Five line heights are allowed for the icon and buttons beside the title text.
    return metrics.horizontalAdvance(window.windowTitle()) + 5 * metrics.height();
}

void MakeFixedDialog(QWidget& dialog)
{
    // Removes the minimize, maximize and context-help buttons and asks for a custom frame with
    // title, system menu and close button.
    dialog.setWindowFlags((dialog.windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    // Fixed at the size hint, widened to the estimated title width when the title is wider.
    dialog.setFixedSize(dialog.sizeHint().expandedTo(QSize(TitleWidth(dialog), 0)));
}

} // namespace plat::qt
