// The small dialogs and helpers on their own: the unit list, the comment's limits, the About
// text, the clipboard, the child-window rectangles and the help window.
#include "AppFixture.h"

#include "app/CAboutDlg.h"
#include "app/CNewDlg.h"
#include "common/ClipboardHelpers.h"
#include "common/CommandIds.h"
#include "frame/HelpWindow.h"
#include "screens/oscillo/ChildWindows.h"

#include <platform/qt/work_area.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace talverin;

namespace {

class SmallDialogsGui : public apptest::AppFixture {};

} // namespace

TEST_F(SmallDialogsGui, NewOffersNamedUnitsWithAPath)
{
    // The [Unit] section holds four CRLF-ended entries, with spaces and a tab around names and
    // paths. Only "A" and "C" have both a name and a path, so the entry with an empty name and
    // "B=" with an empty path are not offered, and the names shown are trimmed.
    ASSERT_TRUE(plat::WriteFileAtomic(Settings(), "[Unit]\r\nA = .\\a.ini \r\n=x.ini\r\nB=\r\n\tC=c.ini\r\n"));
    CNewDlg dialog(Settings());
    ASSERT_EQ(dialog.Units()->count(), 2);
    EXPECT_EQ(dialog.Units()->itemText(0), "A");
    EXPECT_EQ(dialog.Units()->itemText(1), "C");
    // Choosing index 1 and accepting copies the chosen name and its path into m_unitName and
    // m_unitPath. The path comes back as "c.ini", exactly as listed.
    dialog.Units()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_unitName, "C");
    EXPECT_EQ(dialog.m_unitPath, "c.ini");

    // With an empty [Unit] section the list is empty and the button whose object name is "1" is
    // disabled. accept() still does not give Accepted, so no unit can be chosen from nothing.
    ASSERT_TRUE(plat::WriteFileAtomic(Settings(), "[Unit]\r\n"));
    CNewDlg empty(Settings());
    EXPECT_FALSE(empty.findChild<QPushButton*>("1")->isEnabled());
    empty.accept();
    EXPECT_NE(empty.result(), QDialog::Accepted);
}

TEST_F(SmallDialogsGui, CommentLimitsAndSemicolon)
{
    model::CDataFile store;
    store.m_documentModelInfo = "KVX100A1.00/SYS1.00";
    store.m_alarmText = "AL1\n;AL2";
    // The comment's CR LF is removed, so "line1\r\nline2" shows as "line1line2". The model info is
    // split at "/" into one line per part, the ";" is dropped from the alarm text, and the
    // identification box starts hidden.
    CCommentDlg dialog(store, QStringLiteral("line1\r\nline2"));
    EXPECT_EQ(dialog.CommentEdit()->text(), "line1line2");
    EXPECT_EQ(dialog.IdentificationEdit()->toPlainText(), "KVX100A1.00\nSYS1.00");
    EXPECT_EQ(dialog.AlarmEdit()->toPlainText(), "AL1\nAL2");
    EXPECT_TRUE(dialog.IdentificationEdit()->isHidden());

    dialog.CommentEdit()->clear();
    // Typing 81 characters into the cleared edit stops at 80, the limit for typed text.
    QTest::keyClicks(dialog.CommentEdit(), QString(81, QLatin1Char('x')));
    EXPECT_EQ(dialog.CommentEdit()->text().size(), 80);

    // A longer comment from the file is kept whole; it can be shortened but not lengthened.
    CCommentDlg longer(store, QString(100, QLatin1Char('y')));
    EXPECT_EQ(longer.CommentEdit()->text().size(), 100);
    // The cursor goes to the end with no selection. Backspace takes the 100 characters to 99, and
    // both typed 'z' are refused, since 99 is still above the limit.
    longer.CommentEdit()->end(false);
    QTest::keyClick(longer.CommentEdit(), Qt::Key_Backspace);
    QTest::keyClicks(longer.CommentEdit(), QStringLiteral("zz"));
    EXPECT_EQ(longer.CommentEdit()->text().size(), 99);

    dialog.CommentEdit()->setText(QStringLiteral("a;b"));
    // The next box is answered OK. A ';' in the comment makes accept() show the error box and keep
    // the dialog open, and m_boxes records that box's text and caption.
    m_boxes.answer(plat::IDOK);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_boxes.last().text, "Comments cannot include characters \";\"");
    EXPECT_EQ(m_boxes.last().caption, "Comments error");
    dialog.CommentEdit()->setText(QStringLiteral("fine"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_comment, "fine");
}

TEST_F(SmallDialogsGui, AboutAndClipboard)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About KVX Talverin");
    EXPECT_EQ(about.VersionText()->text(), "KVX Talverin Ver 3.1.1");
    // The small dialogs cannot be resized, so their frames offer no minimise or maximise button,
    // and they are wide enough for their whole title.
    CNewDlg unit(Settings());
    // Both dialogs get the same checks: a fixed size (minimum equals maximum), no minimise or
    // maximise hint, a close hint, and a width of at least plat::qt::TitleWidth.
    for (QDialog* dialog : {static_cast<QDialog*>(&about), static_cast<QDialog*>(&unit)}) {
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << dialog->windowTitle().toStdString();
        EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_GE(dialog->width(), plat::qt::TitleWidth(*dialog));
    }

    // CopyTextToClipboard returns 1 when it sets the clipboard. "x" is copied; an empty string
    // returns 0 and leaves "x" there; nullptr returns 1 and leaves the clipboard empty.
    EXPECT_EQ(CopyTextToClipboard("x"), 1);
    EXPECT_EQ(GetClipboardText(), "x");
    EXPECT_EQ(CopyTextToClipboard(""), 0);
    EXPECT_EQ(GetClipboardText(), "x");
    EXPECT_EQ(CopyTextToClipboard(nullptr), 1);
    EXPECT_EQ(GetClipboardText(), "");
}

TEST_F(SmallDialogsGui, ChildRectanglesRelativeToTheWindow)
{
    QWidget window;
    // Geometry is in parent coordinates. The window is at (100,50); child "1001" is at (10,20)
    // with size 30x40, and its own child "1002" is at (1,2) with size 3x4 inside it.
    window.setGeometry(100, 50, 300, 200);
    auto* a = new QWidget(&window);
    a->setObjectName("1001");
    a->setGeometry(10, 20, 30, 40);
    auto* inner = new QWidget(a);
    inner->setObjectName("1002");
    inner->setGeometry(1, 2, 3, 4);
    (new QWidget(&window))->setObjectName("label"); // no control id: left out
    std::vector<ChildWindowRecord> list;
    // Nested children are listed too, but a child whose object name is not a control id, such as
    // "label", is not, which leaves two records.
    EnumChildWindows(&window, list);
    ASSERT_EQ(list.size(), 2u);
    // After OffsetRectsToWindow returns 1, each record is left/top/right/bottom relative to the
    // window. 1001 runs from 10,20 to 10+30,20+40 = 40,60. 1002 adds its parent's origin:
    // 10+1,20+2 = 11,22, and right/bottom are 11+3,22+4 = 14,26.
    EXPECT_EQ(OffsetRectsToWindow(&window, list), 1);
    EXPECT_EQ(list[0].controlId, 1001);
    EXPECT_EQ((std::vector<int>{list[0].left, list[0].top, list[0].right, list[0].bottom}),
              (std::vector<int>{10, 20, 40, 60}));
    EXPECT_EQ((std::vector<int>{list[1].left, list[1].top, list[1].right, list[1].bottom}),
              (std::vector<int>{11, 22, 14, 26}));
}

TEST_F(SmallDialogsGui, HelpWindowPagesAnchorsAndFind)
{
    ASSERT_TRUE(Start());
    // The introduction page is not in the help folder, so PageMissing is set. CurrentPage still
    // names the expected path, and the browser shows a text that contains that path.
    frame().ShowHelp(CMainFrame::HelpTopicPage());
    HelpWindow* help = frame().GetHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->PageMissing());
    EXPECT_EQ(help->CurrentPage().toStdString(), store().m_helpFolder + "/_RESOURCE/1_1_1_introduction.htm");
    EXPECT_TRUE(help->Browser()->toPlainText().contains(help->CurrentPage()));

    const std::string page = m_folder.file("page.htm");
    ASSERT_TRUE(
        plat::WriteFileAtomic(page, "<html><body><p>alpha</p><a name=\"b\"></a><p>beta gamma</p></body></html>"));
    // The page has an anchor named "b". Showing it with that fragment clears PageMissing and puts
    // "b" in the browser source's fragment.
    frame().ShowHelp(QString::fromStdString(page), QStringLiteral("b"));
    EXPECT_FALSE(help->PageMissing());
    EXPECT_EQ(help->Browser()->source().fragment(), "b");
    EXPECT_TRUE(frame().Commands().execute(ID_HELP_FINDER));
    EXPECT_TRUE(help->FindField()->isVisible());
    help->FindField()->setText(QStringLiteral("gamma"));
    // "gamma" occurs once: the first FindNext finds it, and the second wraps to the top and finds
    // it again. "delta" is absent, so FindNext returns false.
    EXPECT_TRUE(help->FindNext());
    EXPECT_TRUE(help->FindNext()); // wraps to the top
    help->FindField()->setText(QStringLiteral("delta"));
    EXPECT_FALSE(help->FindNext());

    // Shown again after the user made it larger than the screen, it fits the work area.
    help->hide();
    // The window is made 5000x5000 while hidden. Showing it again must bring its whole frame
    // inside the screen's available geometry.
    help->resize(5000, 5000);
    frame().ShowHelp(QString::fromStdString(page));
    EXPECT_TRUE(help->screen()->availableGeometry().contains(help->frameGeometry()));
}
