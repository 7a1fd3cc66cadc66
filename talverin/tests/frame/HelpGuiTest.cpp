// Help as the user meets it: F1 on the start screen, on every screen and in both tool windows, and
// Help > Topic, open a shipped page at an anchor it has, in English and Japanese; Help > Search
// finds a word on the pages the contents page leads to, not only on the page shown.
#include "FrameFixture.h"

#include "common/CommandIds.h"
#include "frame/CStartDlg.h"
#include "frame/HelpPages.h"
#include "frame/HelpWindow.h"
#include "screens/CViewBase.h"
#include "screens/param/CCommandWnd.h"
#include "screens/terminal/CTerminalDlg.h"

#include <platform/language.h>
#include <platform/qt/keyboard_hook.h>
#include <platform/qt/virtual_keys.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>

#include <set>

using namespace talverin;

namespace {

class HelpGui : public apptest::FrameFixture {
protected:
    // Set before the fixture starts so the frame shows its start dialog, which the F1 test
    // expects; the search test clears the flag before starting.
    HelpGui() { m_showStartScreen = true; }

    // The key goes to the focused child when there is one, because that is the widget a real F1
    // press reaches; pumping lets the help window open before the caller checks it.
    void PressF1(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
        plat::qt::SendKeyEvent(target, plat::qt::VK_F1, true);
        plat::qt::SendKeyEvent(target, plat::qt::VK_F1, false);
        plat::qt::PumpAllPending();
    }
    // The page shown must be one of the language's pages, at an anchor it has (none: the contents).
    void ExpectShown(const std::string& where, const QString& contents)
    {
        HelpWindow* help = frame().GetHelpWindow();
        // A missing page fails here and prints the page that was asked for.
        ASSERT_TRUE(help && !help->PageMissing()) << where << (help ? help->CurrentPage().toStdString() : "");
        const QString page = QFileInfo(help->CurrentPage()).absoluteFilePath();
        const QString anchor = help->Browser()->source().fragment();
        // The page must be one reached by links from the contents page. An empty anchor is
        // accepted only on the contents page itself; any other anchor must be one that
        // HelpPages::Read finds on the page.
        EXPECT_TRUE(HelpPages::Reachable(contents).contains(page)) << where << " " << page.toStdString();
        EXPECT_TRUE(anchor.isEmpty() ? page == contents : HelpPages::Read(page).anchors.contains(anchor))
            << where << " " << page.toStdString() << "#" << anchor.toStdString();
        // Pages are gathered in a set, so the final count holds distinct pages only.
        m_opened.insert(page);
    }
    std::set<QString> m_opened;
};

} // namespace

TEST_F(HelpGui, F1OpensAShippedTopicEverywhereInBothLanguages)
{
    // The LANG setting below changes the language, so the current one is restored when the test
    // ends.
    const plat::ScopedLanguage restore(plat::GetLanguage());
    for (const auto& [language, folder] : {std::pair{"1033", "Help_en"}, std::pair{"1041", "Help"}}) {
        SCOPED_TRACE(language);
        const std::string help = std::string(TALVERIN_BIN_DIR "/") + folder;
        SetSetting("Setting", "LANG", language);
        SetSetting("Setting", "HelpFolder", help.c_str());
        ASSERT_TRUE(Restart());
        // The contents path is made absolute so it compares equal to the absolute page paths built
        // in ExpectShown.
        const QString contents =
            QFileInfo(QDir(QString::fromStdString(help)).filePath(CMainFrame::HelpTopicPage())).absoluteFilePath();
        m_opened.clear();
        plat::qt::PumpAllPending();
        ASSERT_NE(frame().StartDialog(), nullptr);
        PressF1(frame().StartDialog());
        ExpectShown("start screen", contents);
        // The start dialog is closed before the screens are tried, so its page is checked only
        // once per language.
        frame().StartDialog()->reject();
        plat::qt::PumpAllPending();

        QApplication::setActiveWindow(&frame());
        // The frame's hook is the only route of keys to a screen: making one installs no hook.
        const int hooks = plat::qt::KeyboardHookChain::instance().hookCount();
        for (const auto& [command, view] : {std::pair{ID_VIEW_OSCILLO, VIEW_OSCILLO},
                                            {ID_VIEW_IO, VIEW_IO},
                                            {ID_VIEW_PARAM, VIEW_PARAM},
                                            {ID_VIEW_CHANNEL, VIEW_CHANNEL},
                                            {ID_VIEW_TERMINAL, VIEW_TERMINAL}}) {
            ASSERT_TRUE(frame().Commands().execute(command));
            plat::qt::PumpAllPending();
            CViewBase* screen = frame().GetView(view);
            ASSERT_TRUE(screen && screen->isVisible()) << view;
            QApplication::setActiveWindow(&frame());
            // Focus is moved into the screen only when it lies elsewhere, so PressF1 aims at a
            // widget inside the current screen.
            if (!screen->isAncestorOf(QApplication::focusWidget()))
                screen->setFocus();
            PressF1(screen);
            ExpectShown("screen " + std::to_string(view), contents);
        }
        EXPECT_EQ(plat::qt::KeyboardHookChain::instance().hookCount(), hooks);
        ASSERT_TRUE(frame().Commands().execute(ID_VIEW_OSCILLO));
        // The command window is opened with the oscilloscope screen current.
        ASSERT_TRUE(frame().Commands().execute(ID_COMMAND_WINDOW));
        PressF1(frame().findChild<talverin::CCommandWnd*>());
        ExpectShown("command window", contents);
        frame().ShowTerminalWindow(true);
        PressF1(frame().TerminalWindow());
        ExpectShown("terminal window", contents);
        ASSERT_TRUE(frame().Commands().execute(ID_HELP_INDEX));
        ExpectShown("Help > Topic", contents);
        // Nine comes from the start screen, five screens, the command window, the terminal window
        // and Help > Topic, each landing on a different page.
        EXPECT_EQ(m_opened.size(), 9u) << "each screen and window has its own page";
    }
}

TEST_F(HelpGui, SearchFindsAWordOnAnotherPage)
{
    m_showStartScreen = false;
    // A private help folder is used, so the search results depend only on the three pages written
    // below.
    const apptest::fs::path resource = m_folder.path / "help/_RESOURCE";
    apptest::fs::create_directories(resource);
    const auto write = [&resource](const char* name, const std::string& body) {
        ASSERT_TRUE(plat::WriteFileAtomic((resource / name).string(), "<html><head><title>" + std::string(name) +
                                                                          "</title></head><body>" + body +
                                                                          "</body></html>"));
    };
    // The contents page links to a and b; "shared" appears on the contents page and on a, and
    // "zeppelin" appears only on b, twice, in different letter case.
    write("1_1_1_introduction.htm", "<a href=\"a.htm\">A</a> <a href=\"b.htm\">B</a> shared");
    write("a.htm", "<p>Alpha shared</p>");
    write("b.htm", "<p>Zeppelin one</p><p>and zeppelin two</p>");
    SetSetting("Setting", "HelpFolder", (m_folder.path / "help").c_str());
    ASSERT_TRUE(Start());

    // The search command opens the help window on the contents page with its find field visible.
    ASSERT_TRUE(frame().Commands().execute(ID_HELP_FINDER));
    HelpWindow* help = frame().GetHelpWindow();
    ASSERT_TRUE(help && help->FindField()->isVisible());
    EXPECT_TRUE(help->CurrentPage().endsWith("1_1_1_introduction.htm"));
    const auto shownPage = [help] { return QFileInfo(help->CurrentPage()).fileName().toStdString(); };
    const auto selected = [help] { return help->Browser()->textCursor().selectedText().toStdString(); };

    // Only on b: found there, listed alone, and found again further down b, then from b's top.
    help->FindField()->setText(QStringLiteral("ZEPPELIN"));
    // The upper-case query still finds "Zeppelin", so matching ignores case; the search leaves the
    // contents page for b, the only page listed.
    EXPECT_TRUE(help->FindNext());
    EXPECT_EQ(shownPage(), "b.htm");
    EXPECT_EQ(selected(), "Zeppelin");
    ASSERT_EQ(help->Results()->count(), 1);
    EXPECT_EQ(help->Results()->item(0)->text(), "b.htm");
    EXPECT_TRUE(help->FindNext());
    EXPECT_EQ(selected(), "zeppelin");
    EXPECT_TRUE(help->FindNext());
    // A third search wraps back to the first match on b rather than moving to another page.
    EXPECT_EQ(selected(), "Zeppelin") << "round to the first place";

    // On two pages: Find Next goes on from the page shown to the next one that holds it.
    help->FindField()->setText(QStringLiteral("shared"));
    // With two pages holding the word, the contents page comes first in the results, and the next
    // search moves on to a.
    EXPECT_TRUE(help->FindNext());
    EXPECT_EQ(shownPage(), "1_1_1_introduction.htm") << "the contents page comes first";
    EXPECT_EQ(help->Results()->count(), 2);
    EXPECT_TRUE(help->FindNext());
    EXPECT_EQ(shownPage(), "a.htm");
    help->Results()->setCurrentRow(0);
    // Activating a result row shows that row's page; row 0 is the contents page.
    emit help->Results()->itemActivated(help->Results()->item(0));
    EXPECT_EQ(shownPage(), "1_1_1_introduction.htm");

    help->FindField()->setText(QStringLiteral("nowhere"));
    // A word found nowhere returns false and empties and hides the result list.
    EXPECT_FALSE(help->FindNext());
    EXPECT_EQ(help->Results()->count(), 0);
    EXPECT_FALSE(help->Results()->isVisible());
}
