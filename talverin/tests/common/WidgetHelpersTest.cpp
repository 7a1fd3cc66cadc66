/*
 * Paints cells with DrawFlatCell onto an image and checks their pixels: the frame colours, the
 * fill, where the text sits, the inset's shift, when the text is greyed, and clipping to the cell.
 * drawCell fills a 120x40 image with magenta, paints a cell at (10,5) of size 100x30 and scans the
 * inside for pixels other than the fill. Further tests check FindMenuItemByText on a menu and a
 * menu bar. The last checks that SetStatusText sends WM_SET_STATUS_TEXT records only to the window
 * given to model::SetMainWindow.
 */
#include "common/WidgetHelpers.h"

#include "common/AppMessages.h"

#include "platform/qt/flat_cell.h"
#include <model/CommandSupport.h>
#include <platform/qt/window_bridge.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using plat::qt::DrawFlatCell;
using plat::qt::DrawItemInfo;
using talverin::FindMenuItemByText;
using talverin::SetStatusText;
using talverin::StatusTextRecord;
using talverin::WM_SET_STATUS_TEXT;

namespace {

// The pixels are compared to these ARGB values exactly, so the fill and both edges must be painted
// unblended.
constexpr QRgb kFill = 0xFF80FF80; // the lit button's green
constexpr QRgb kLight = 0xFFC0FFC0;
constexpr QRgb kShadow = 0xFF404040;

// textBox starts empty and grows with each scanned pixel; darkest starts at 255, the top of
// qGray's range.
struct Cell {
    QImage image;
    QRect textBox; // bounding box of the pixels that are neither fill nor frame
    int darkest = 255;
};

Cell drawCell(const QString& text, int inset, unsigned state, bool grey)
{
    Cell cell;
    cell.image = QImage(120, 40, QImage::Format_ARGB32);
    // None of the three cell colours is magenta, so any pixel painted outside the cell shows.
    cell.image.fill(Qt::magenta);
    {
        QPainter painter(&cell.image);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        DrawItemInfo item;
        item.painter = &painter;
        item.rect = QRect(10, 5, 100, 30);
        item.state = state;
        DrawFlatCell(text, item, inset, QColor::fromRgb(kFill), QColor::fromRgb(kLight), QColor::fromRgb(kShadow),
                     grey);
    }
    // Scans x 11..108 and y 6..33, just inside the one-pixel frame whose far pixels are at x 109
    // and y 34.
    for (int y = 6; y < 34; ++y) {
        for (int x = 11; x < 109; ++x) {
            const QRgb p = cell.image.pixel(x, y);
            if (p == kFill)
                continue;
            cell.textBox |= QRect(x, y, 1, 1);
            cell.darkest = std::min(cell.darkest, qGray(p));
        }
    }
    return cell;
}

} // namespace

TEST(WidgetHelpersGui, FlatCellFillAndFrame)
{
    const Cell cell = drawCell("Connect", 0, 0, true);
    const QImage& img = cell.image;
    // Outside the cell nothing is touched: the background is transparent.
    EXPECT_EQ(img.pixel(9, 20), QColor(Qt::magenta).rgba());
    EXPECT_EQ(img.pixel(111, 20), QColor(Qt::magenta).rgba());
    // Left and top edges in the first colour, right and bottom edges in the second.
    for (int y = 5; y < 34; ++y)
        EXPECT_EQ(img.pixel(10, y), kLight) << y;
    for (int x = 10; x < 109; ++x)
        EXPECT_EQ(img.pixel(x, 5), kLight) << x;
    // The shadow edges run from y 5 and x 10 through the corner (109,34), so they cover the light
    // edges at the top-right and bottom-left corners.
    for (int y = 5; y <= 34; ++y)
        EXPECT_EQ(img.pixel(109, y), kShadow) << y;
    for (int x = 10; x <= 109; ++x)
        EXPECT_EQ(img.pixel(x, 34), kShadow) << x;
    // Filled inside, text drawn roughly in the middle.
    EXPECT_EQ(img.pixel(12, 7), kFill);
    ASSERT_FALSE(cell.textBox.isEmpty());
    // The inner area's centre: x 11..108 gives 59.5, and y 6..33 gives 19.5.
    EXPECT_NEAR(cell.textBox.center().x(), 59.5, 3);
    EXPECT_NEAR(cell.textBox.center().y(), 19.5, 3);
    EXPECT_LT(cell.darkest, 80);
}

TEST(WidgetHelpersGui, FlatCellInsetMovesTheText)
{
    const Cell flat = drawCell("Disconnect", 0, 0, false);
    const Cell pressed = drawCell("Disconnect", 3, 0, false);
    ASSERT_FALSE(flat.textBox.isEmpty());
    // An inset of 3 moves the text right and down by 3, so the box is the flat box translated by
    // (3,3).
    EXPECT_EQ(pressed.textBox, flat.textBox.translated(3, 3));
}

TEST(WidgetHelpersGui, FlatCellGreyTextOnlyForDisabledItemsWithTheFlag)
{
    // Greyed text uses the palette's disabled ButtonText, which must be lighter than the 80 that
    // ordinary text stays below. The 2-level margin allows for antialiasing.
    const int greyLevel = qGray(QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText).rgb());
    ASSERT_GT(greyLevel, 80) << "the disabled text colour of this palette is too dark to tell apart";
    const Cell disabled = drawCell("Connect", 0, plat::qt::ODS_DISABLED, true);
    EXPECT_GE(disabled.darkest, greyLevel - 2);
    const Cell greyed = drawCell("Connect", 0, plat::qt::ODS_GRAYED, true);
    EXPECT_GE(greyed.darkest, greyLevel - 2);
    // The flag off, or an enabled item: ordinary text.
    EXPECT_LT(drawCell("Connect", 0, plat::qt::ODS_DISABLED, false).darkest, 80);
    // A selected item, even with the flag on, draws ordinary dark text.
    EXPECT_LT(drawCell("Connect", 0, plat::qt::ODS_SELECTED, true).darkest, 80);
}

TEST(WidgetHelpersGui, FlatCellLongTextStaysOnOneLineInsideTheCell)
{
    // 200 'W' and a second line with an inset of 3: nothing may be drawn outside the cell, the
    // right shadow edge must survive, and the text must stay dark.
    const Cell cell = drawCell(QString(200, QLatin1Char('W')) + "\nsecond line", 3, 0, false);
    const QRect cellRect(10, 5, 100, 30);
    int outside = 0;
    for (int y = 0; y < cell.image.height(); ++y) {
        for (int x = 0; x < cell.image.width(); ++x) {
            if (!cellRect.contains(x, y) && cell.image.pixel(x, y) != QColor(Qt::magenta).rgba())
                ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(cell.image.pixel(109, 20), kShadow);
    EXPECT_LT(cell.darkest, 80);
    // Nothing drawn without a painter or with an empty cell.
    DrawItemInfo none;
    // With no painter in a default DrawItemInfo, or with an empty rect, nothing is painted, so the
    // white image is unchanged.
    DrawFlatCell("x", none, 0, Qt::red, Qt::red, Qt::red, false);
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawItemInfo empty{&painter, QRect(), 0};
    DrawFlatCell("x", empty, 0, Qt::red, Qt::red, Qt::red, false);
    painter.end();
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::white).rgba());
}

TEST(WidgetHelpersGui, FindMenuItemByExactText)
{
    QMenu menu;
    menu.addAction("&File");
    menu.addSeparator();
    menu.addAction("Open");
    menu.addAction("Open");
    menu.addAction(QString::fromUtf8("開く"));
    // Positions count the separator, so "Open" is at 2, and of two equal items the first is
    // returned. Matching is exact: the ampersand, the case and a trailing space all count.
    EXPECT_EQ(FindMenuItemByText(&menu, "&File"), 0);
    EXPECT_EQ(FindMenuItemByText(&menu, "Open"), 2);
    EXPECT_EQ(FindMenuItemByText(&menu, QString::fromUtf8("開く")), 4);
    // No match is -1, never a position of a real item.
    EXPECT_EQ(FindMenuItemByText(&menu, "File"), -1);
    EXPECT_EQ(FindMenuItemByText(&menu, "open"), -1);
    EXPECT_EQ(FindMenuItemByText(&menu, "Open "), -1);
    EXPECT_EQ(FindMenuItemByText(nullptr, "Open"), -1);
    QMenu emptyMenu;
    EXPECT_EQ(FindMenuItemByText(&emptyMenu, "Open"), -1);

    QMenuBar bar;
    bar.addMenu("&Edit");
    bar.addMenu("&View");
    // A menu bar is searched by its menus' titles.
    EXPECT_EQ(FindMenuItemByText(&bar, "&View"), 1);
}

TEST(WidgetHelpersGui, StatusTextGoesToTheMainWindow)
{
    // Without a main window nothing happens; with one, pane 0 gets the record {caller, text}.
    SetStatusText(nullptr, "lost");
    QWidget caller;
    std::vector<std::pair<std::intptr_t, std::string>> got;
    // The lambda gets what is sent to frame.hwnd(). lParam is read as a StatusTextRecord pointer
    // and recorded only for WM_SET_STATUS_TEXT with wParam 0.
    plat::qt::WindowBridge frame(&caller, [&](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        const auto* record = reinterpret_cast<const StatusTextRecord*>(l);
        if (m == WM_SET_STATUS_TEXT && w == 0)
            got.emplace_back(record->value, record->text ? record->text : "(null)");
        return plat::LRESULT{1};
    });
    // The main window is set only here and cleared after, so the earlier "lost" call reaches
    // nothing. value is the caller's address or 0, a null char* text arrives as null and is stored
    // as "(null)", and a QString text arrives the same as char*.
    model::SetMainWindow(frame.hwnd());
    SetStatusText(&caller, "Command Error");
    SetStatusText(nullptr, static_cast<const char*>(nullptr));
    SetStatusText(nullptr, QString::fromUtf8("コマンドエラー"));
    model::SetMainWindow(nullptr);
    const std::vector<std::pair<std::intptr_t, std::string>> expected = {
        {reinterpret_cast<std::intptr_t>(&caller), "Command Error"}, {0, "(null)"}, {0, "コマンドエラー"}};
    EXPECT_EQ(got, expected);
}
