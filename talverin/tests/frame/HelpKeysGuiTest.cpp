// Every key a shipped help page names (Ctrl+..., Alt+..., F<n>), in English and Japanese, typed
// as the user types it on the screen or window the page describes, runs what the page says.
#include "FrameFixture.h"

#include "../connection/FakeDriverQueue.h"
#include "app/CNewDlg.h"
#include "common/ClipboardHelpers.h"
#include "common/CommandIds.h"
#include "frame/HelpPages.h"
#include "frame/HelpWindow.h"
#include "report/ReportPrinting.h"
#include "screens/channel/CPresetStepDlg.h"
#include "screens/channel/CViewChannel.h"
#include "screens/channel/ChannelListView.h"
#include "screens/param/CCommandWnd.h"
#include "screens/param/CViewParam.h"
#include "screens/terminal/CTerminalDlg.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <set>

using namespace talverin;
namespace fs = std::filesystem;

namespace {

// Fixture for the help-key test: it starts the frame with its help folder set to Help_en. It
// records in m_ran each key it types, under every topic named with it, so the end of the test can
// compare that record with the keys the shipped pages name.
class HelpKeysGui : public apptest::FrameFixture {
protected:
    void SetUp() override
    {
        // The last argument of setenv is 0, so a TALVERIN_COMPONENTS value already in the
        // environment is kept.
        FrameFixture::SetUp();
        ::setenv("TALVERIN_COMPONENTS", TALVERIN_BIN_DIR "/components.ini", 0);
        // Print starts a viewer that only notes how it was started.
        fs::copy(fs::path(TALVERIN_SAMPLE_DATA_DIR) / "report_en", m_folder.path / "report_en");
        // The script is only a shebang line, so it exits at once; owner_all on the next line makes
        // it executable, and Ctrl+P later starts it as the report viewer.
        ASSERT_TRUE(plat::WriteFileAtomic(m_folder.file("zrreport"), "#!/bin/sh\n"));
        fs::permissions(m_folder.path / "zrreport", fs::perms::owner_all);
        // Help opens from Help_en, so the F1 check later expects the English channel page's file
        // name.
        SetSetting("Setting", "HelpFolder", TALVERIN_BIN_DIR "/Help_en");
        // A fatal failure here ends SetUp, and the test body does not run.
        ASSERT_TRUE(Start());
        frame().show();
        Activate(&frame());
    }
    void Activate(QWidget* window)
    {
        // The window is made active and the events are pumped before any key is typed, so focus
        // and shortcuts go to that window.
        QApplication::setActiveWindow(window);
        plat::qt::PumpAllPending();
    }
    // The key, typed into the widget with the focus (or `to`), for the topics whose pages name it.
    void Press(std::initializer_list<const char*> topics, QString name, QWidget* to = nullptr)
    {
        // The key is recorded before it is sent, under each listed topic, so the final check only
        // proves it was typed; the EXPECTs after each Press check what it did.
        for (const char* topic : topics)
            m_ran[topic].insert(name);
        // The target is `to` if given, else the widget with focus, else the frame.
        to = to ? to : QApplication::focusWidget() ? QApplication::focusWidget() : &frame();
        // QKeySequence spells the page keys "PgUp" and "PgDown", so "Ctrl+Page Up" is typed as
        // "Ctrl+PgUp", while m_ran keeps the name as the pages write it.
        QTest::keySequence(to, QKeySequence::fromString(QString(name).replace("Page ", "Pg")));
        plat::qt::PumpAllPending();
    }
    // Ctrl+1-5, the keyboard hook's: the screen it shows.
    bool Screen(const char* key, int view)
    {
        // The screen keys are counted for both the introduction topic and the start screen topic.
        Press({"1_1_1", "3_3_1"}, key);
        return frame().GetCurrentViewId() == view;
    }
    // Topic (five characters, e.g. "3_9_1") to the key names typed for it.
    std::map<QString, std::set<QString>> m_ran;
};

// The keys each shipped page names, by topic (the first five characters of its file name).
std::map<QString, std::set<QString>> NamedKeys()
{
    // One or more modifier prefixes plus a key, or a bare F<n> word. The lookahead rejects a
    // letter that is followed by more letters, so "Ctrl+Delete" yields no "Ctrl+D". "Ctrl+Down"
    // matches as a whole because "Down" is tried before the single-character class.
    static const QRegularExpression key(QStringLiteral(
        R"((?:(?:Ctrl|Alt|Shift)\+)+(?:Page Up|Page Down|Up|Down|Home|上下の方向キー|F\d+|[A-Z0-9])(?![A-Za-z])|\bF\d+\b)"));
    std::map<QString, std::set<QString>> named;
    // The keys are taken from the Help folder's pages, while the fixture shows Help_en.
    const QDir folder(QStringLiteral(TALVERIN_BIN_DIR "/Help/_RESOURCE"));
    for (const QString& file : folder.entryList({QStringLiteral("*.htm")})) {
        // This matches the page's text as HelpPages::Read returns it, not its raw markup.
        auto found = key.globalMatch(HelpPages::Read(folder.filePath(file)).text);
        while (found.hasNext()) {
            const QString name = found.next().captured();
            const bool arrows = name.endsWith(QStringLiteral("上下の方向キー")); // Ctrl with Up and Down
            // English and Japanese pages share their first five characters, so both add to one
            // topic's set.
            for (const QString& one : arrows ? QStringList{"Ctrl+Up", "Ctrl+Down"} : QStringList{name})
                named[file.left(5)].insert(one);
        }
    }
    return named;
}

} // namespace

TEST_F(HelpKeysGui, EveryKeyTheHelpPagesNameRunsItsCommand)
{
    // Introduction: New and Open on the blank screen.
    doc().SetModifiedFlag(false);
    // m_files is set to cancel; the count then shows that Ctrl+O asked for exactly one file.
    m_files.cancel();
    Press({"1_1_1"}, "Ctrl+O");
    EXPECT_EQ(m_files.count(), 1u);
    bool newAsked = false;
    // The comma expression stores whether the dialog is a CNewDlg and then rejects it.
    AnswerDialog([&](QDialog& dialog) { return newAsked = dynamic_cast<CNewDlg*>(&dialog), QDialog::Rejected; });
    Press({"1_1_1"}, "Ctrl+N");
    EXPECT_TRUE(newAsked);

    // The I/O screen, and beside it the command window.
    ASSERT_TRUE(Screen("Ctrl+2", VIEW_IO));
    // Ctrl+W is counted for both the parameter topic and the command window topic.
    Press({"3_8_1", "3_B_1"}, "Ctrl+W");
    auto* commandWindow = frame().findChild<CCommandWnd*>();
    ASSERT_TRUE(commandWindow && commandWindow->isVisible());
    commandWindow->close();
    // With the command window closed, the frame is made active again so the next screen key
    // reaches it.
    Activate(&frame());

    // The parameter screen: F2 edits the row.
    ASSERT_TRUE(Screen("Ctrl+3", VIEW_PARAM));
    auto* param = dynamic_cast<CViewParam*>(frame().GetView(VIEW_PARAM));
    // The list and, below, its value editor are found by their object names "1001" and "1002".
    auto* list = param->findChild<QTreeView*>(QStringLiteral("1001"));
    param->Control().ShowTreeItem(0, "Motor");
    // Selecting and focusing row 0 makes F2 go to the list.
    list->setCurrentIndex(list->model()->index(0, 0));
    list->setFocus();
    Press({"3_8_1"}, "F2");
    m_clock.advance(10); // the editor opens on a timer
    plat::qt::PumpAllPending();
    auto* valueEdit = list->findChild<QLineEdit*>(QStringLiteral("1002"));
    ASSERT_TRUE(valueEdit && valueEdit->isVisible());
    QTest::keyClick(valueEdit, Qt::Key_Escape);

    // The channel program editor.
    store().GetChannelProgram(0)->Clear();
    // One SPD line with value 500 is made the program of channel 0, which is also set as the
    // channel being edited.
    store().GetChannelProgram(0)->AddLine("SPD\t500\t");
    store().GetChannelProgram(0)->m_lineCount = 1;
    store().m_editChannel = 0;
    ASSERT_TRUE(Screen("Ctrl+4", VIEW_CHANNEL));
    auto* channel = dynamic_cast<CViewChannel*>(frame().GetView(VIEW_CHANNEL));
    channel->List()->setFocus();
    Press({"3_9_1"}, "F2");
    EXPECT_TRUE(channel->IsEditorOpen());
    // Column 3 of row 0 holds the value 500; the step panel only shows after the 200 clock advance
    // and a pump.
    channel->OpenCellEditor(0, 3);
    m_clock.advance(200);
    plat::qt::PumpAllPending();
    ASSERT_TRUE(channel->StepPanel()->isVisible());
    // Each step starts from the text the previous key left: 500 +1 gives 501, -1 gives 500, Page
    // Up +10 gives 510, Page Down gives 500, and Home sets 100.
    for (const auto& [name, value] : {std::pair{"Ctrl+Up", "501"},
                                      {"Ctrl+Down", "500"},
                                      {"Ctrl+Page Up", "510"},
                                      {"Ctrl+Page Down", "500"},
                                      {"Ctrl+Home", "100"}}) {
        Press({"3_9_1"}, name);
        EXPECT_EQ(channel->CellEditor()->text(), value) << name;
    }
    QTest::keyClick(channel->CellEditor(), Qt::Key_Escape);
    Press({"3_9_1"}, "Ctrl+I");
    // After Ctrl+I, SPD sits at row 1, which is the row selected for Ctrl+D below.
    EXPECT_EQ(channel->Core().rows().size(), 3);
    QTest::keyClick(channel->CellEditor(), Qt::Key_Escape);
    channel->List()->selectionModel()->select(channel->List()->model()->index(1, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    channel->Core().setCurrentRow(1);
    channel->List()->setFocus();
    Press({"3_9_1"}, "Ctrl+D");
    EXPECT_EQ(channel->Core().rows().size(), 2); // SPD went
    // Row 0, column 2 is set to END, so the copied text is the header ";CH=0" and then one
    // tab-separated line, each ending in CR LF.
    channel->Core().Commit(0, 2, "END");
    Press({"3_9_1"}, "Ctrl+Shift+C");
    EXPECT_EQ(GetClipboardText(), ";CH=0\r\n0\tEND\t\tEnd of program\r\n");
    for (const auto& [name, title] : {std::pair{"Ctrl+Alt+I", "Insert channel"},
                                      {"Ctrl+Alt+D", "Delete channel"},
                                      {"Ctrl+Alt+A", "Delete all channels"}}) {
        // Each channel command asks a message box, which is answered No; only its caption is
        // checked.
        m_boxes.answer(plat::IDNO);
        Press({"3_9_1"}, name);
        EXPECT_EQ(m_boxes.last().caption, title);
    }
    Press({"1_1_1"}, "Ctrl+P");
    ASSERT_TRUE(frame().Reports().viewerProcess());
    // Ctrl+P starts the viewer with "/p" as its first argument.
    EXPECT_EQ(frame().Reports().viewerProcess()->arguments().front(), "/p");
    Press({"1_1_1"}, "F1");
    ASSERT_TRUE(frame().GetHelpWindow());
    // F1 opens the help page of the screen on show, here the channel editor.
    EXPECT_TRUE(frame().GetHelpWindow()->CurrentPage().endsWith("3_9_1_channel_edit_screen.htm"));
    // The help window took the activation, so the frame and the list get it back before the next
    // screen key.
    Activate(&frame());
    channel->List()->setFocus();

    // The terminal screen, then the oscilloscope and the terminal window beside it.
    ASSERT_TRUE(Screen("Ctrl+5", VIEW_TERMINAL));
    ASSERT_TRUE(Screen("Ctrl+1", VIEW_OSCILLO));
    Press({"3_6_1", "3_C_1"}, "Ctrl+M");
    auto* window = dynamic_cast<CTerminalDlg*>(frame().TerminalWindow());
    ASSERT_TRUE(window && window->isVisible());
    {
        talverin_test::FakeDriverQueue queue; // connected
        // For this block, driver calls go to the queue, whose calls list records each one.
        ScopedDriverQueue useQueue(queue);
        Activate(window);
        CopyTextToClipboard("AB");
        Press({"3_C_1"}, "Ctrl+V", window->TerminalEdit());
        // Of the pasted "AB", only the call for A is expected while the block lasts.
        EXPECT_EQ(queue.calls, std::vector<std::string>{"text A"});
        window->TerminalEdit()->selectAll();
        Press({"3_C_1"}, "Ctrl+C", window->TerminalEdit());
        // Ctrl+C copies the terminal edit's selected text, here its warning line.
        EXPECT_EQ(GetClipboardText(), "Warning: Cannot measure when using terminal window.\n");
        window->SetTerminalReadOnly(true); // the paste ends
    }

    const auto named = NamedKeys();
    // Seven topics name keys; each key they name must appear in m_ran under that same topic.
    EXPECT_EQ(named.size(), 7u) << "pages that name keys";
    for (const auto& [topic, keys] : named) {
        for (const QString& key : keys)
            EXPECT_TRUE(m_ran[topic].count(key)) << topic.toStdString() << " names " << key.toStdString();
    }
}
