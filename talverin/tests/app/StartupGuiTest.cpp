// Start-up and shut-down of the whole program, offscreen: caption, unit, language, command bar,
// the desktop registration, the command-line document, and the failures that end start-up.
#include "AppFixture.h"

#include "common/AppMessages.h"
#include "common/CommandIds.h"

#include <model/CommandSupport.h>
#include <platform/language.h>
#include <platform/messages.h>

#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace talverin;
using apptest::ReadText;

namespace {

// The sample document with one text replaced.
std::string SampleDocument(const std::string& from = {}, const std::string& to = {})
{
    // Reads the sample document from TALVERIN_SAMPLE_DATA_DIR and, when from is given, replaces
    // its first occurrence by to. from must be in the text: a find that returns npos makes replace
    // throw std::out_of_range.
    std::string text = ReadText(std::string(TALVERIN_SAMPLE_DATA_DIR) + "/sample/kvx100_sample.zrd");
    if (!from.empty())
        text.replace(text.find(from), from.size(), to);
    return text;
}

class StartupGui : public apptest::AppFixture {
protected:
    // Writes text to name inside the fixture's temp folder and returns the full path. A failed
    // write is an EXPECT failure, not an ASSERT, so the caller still gets the path.
    std::string Document(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.file(name);
        EXPECT_TRUE(plat::WriteFileAtomic(path, text));
        return path;
    }
};

} // namespace

TEST_F(StartupGui, NewDocumentOnTheBlankScreen)
{
    // A start with the fixture's default settings gives the blank view at 710x526 and the unit
    // listed first, read from unit/kvx100.ini. The document is unnamed and unmodified, titled
    // "NewDocument", with m_newDocument set to 1.
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame().windowTitle().toStdString(), "KVX TALVERIN  3.1.1 - Oscilloscope [NewDocument]");
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(frame().size(), QSize(710, 526));
    EXPECT_EQ(frame().GetCurrentViewId(), VIEW_BLANK);
    EXPECT_EQ(store().m_unitName, "KVX-100");
    EXPECT_EQ(store().m_unitFilePath, m_folder.file("unit/kvx100.ini"));
    EXPECT_TRUE(store().m_documentPath.empty());
    EXPECT_EQ(store().m_newDocument, 1);
    EXPECT_EQ(doc().GetTitle(), "NewDocument");
    EXPECT_FALSE(doc().IsModified());
    // model::GetMainWindow must hand back the frame's handle, since helpers such as SetStatusText
    // send to the window it names.
    EXPECT_EQ(model::GetMainWindow(), frame().GetSafeHwnd());

    int startScreen = 0;
    // The WM_SHOW_START_DIALOG handler is replaced by a counter. Pumping the pending messages
    // shows that start-up posted it exactly once.
    frame().Messages().Set(WM_SHOW_START_DIALOG,
                           [&](plat::WPARAM, plat::LPARAM) { return plat::LRESULT{++startScreen}; });
    plat::qt::PumpAllPending();
    EXPECT_EQ(startScreen, 1);
    // Every id of the two menus is known to the command table.
    for (plat::UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_APP_EXIT, ID_HELP_INDEX,
                          ID_HELP_FINDER, ID_APP_ABOUT, ID_FILE_MRU_FILE1 + 3})
        EXPECT_TRUE(frame().Commands().contains(id)) << id;
    // No recent file is stored yet, so the first recent-file entry is disabled.
    EXPECT_FALSE(frame().Commands().isEnabled(ID_FILE_MRU_FILE1)); // no recent file yet
}

TEST_F(StartupGui, TheProgramOpensOnTheOscilloscope)
{
    ::setenv("TALVERIN_COMPONENTS", TALVERIN_BIN_DIR "/components.ini", 0); // the scope's controls
    // m_startOnScope makes the fixture start on the oscilloscope view. The View commands' checked
    // states are read after refresh(), so they match the view now current.
    m_startOnScope = true;
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame().GetCurrentViewId(), VIEW_OSCILLO);
    EXPECT_NE(frame().GetView(VIEW_OSCILLO), nullptr);
    EXPECT_EQ(frame().windowTitle().toStdString(), "KVX TALVERIN  3.1.1 - Oscilloscope [NewDocument]");
    frame().Commands().refresh();
    EXPECT_TRUE(frame().Commands().state(ID_VIEW_OSCILLO).checked());
    EXPECT_FALSE(frame().Commands().state(ID_VIEW_PARAM).checked());
}

TEST_F(StartupGui, DesktopRegistrationOnceAndNeverFatal)
{
    ASSERT_TRUE(Start());
    // Start writes a desktop entry and a MIME package under the fixture's XDG folder. The Exec
    // line quotes the program path and passes %f, and "*.zrd" is tied to the document MIME type.
    const std::string desktop = ReadText(m_folder.file("xdg/applications/talverin.desktop"));
    EXPECT_NE(desktop.find("Exec=\"" + plat::GetModuleFileName() + "\" %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-talverin-document;\n"), std::string::npos);
    EXPECT_NE(ReadText(m_folder.file("xdg/mime/packages/talverin.xml")).find("<glob pattern=\"*.zrd\"/>"),
              std::string::npos);
    // m_mimeUpdates gets one entry per MIME database rebuild, naming its folder. A Restart with
    // unchanged files adds none.
    EXPECT_EQ(m_mimeUpdates, std::vector<std::string>{m_folder.file("xdg/mime")});
    ASSERT_TRUE(Restart());
    EXPECT_EQ(m_mimeUpdates.size(), 1u); // nothing changed: nothing written, nothing rebuilt

    // A data folder that cannot be written to is no reason not to start.
    ::setenv("XDG_DATA_HOME", "/proc/no-such-folder", 1);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(m_mimeUpdates.size(), 1u);
}

TEST_F(StartupGui, WithoutAUnitNothingStarts)
{
    // Three settings: no file (nullptr), an empty [Unit] section, and a [Unit] line without "="
    // with entries only in another section. Each must stop start-up with one ownerless warning box
    // whose reason is that of ENOENT only when the file is missing, and that of 0 otherwise.
    const char* settings[] = {nullptr, "[Unit]\r\n", "[Unit]\r\nno equals here\r\n[Other]\r\nA=b\r\n"};
    for (const char* text : settings) {
        std::filesystem::remove(Settings());
        if (text) {
            ASSERT_TRUE(plat::WriteFileAtomic(Settings(), text));
        }
        m_boxes.answer(plat::IDOK);
        EXPECT_FALSE(Start());
        EXPECT_EQ(m_app->GetMainFrame(), nullptr);
        const auto box = m_boxes.last();
        EXPECT_EQ(box.text, "Failed to read unit information\nFile may be damaged, or setting may be incorrect.\n"
                            "Re-install the application." +
                                apptest::Reason(text ? 0 : ENOENT));
        EXPECT_EQ(box.caption, "Setting file error");
        EXPECT_EQ(box.type, plat::MB_ICONWARNING);
        EXPECT_EQ(box.owner, nullptr);
    }
}

TEST_F(StartupGui, SettingsFileWithCrOnlyLinesAndAMissingUnitFile)
{
    std::string text;
    // Every CR is dropped and every LF becomes a CR, so the settings file has CR-only line ends.
    // Start-up must still read the unit name from it.
    for (const char c : ReadText(Settings())) {
        if (c != '\r')
            text.push_back(c == '\n' ? '\r' : c);
    }
    ASSERT_TRUE(plat::WriteFileAtomic(Settings(), text));
    ASSERT_TRUE(Start());
    EXPECT_EQ(store().m_unitName, "KVX-100");

    // Removing the unit file makes Restart fail with the "File reading error" box carrying
    // ENOENT's reason, and no main frame is left.
    std::filesystem::remove(m_folder.file("unit/kvx100.ini"));
    m_boxes.answer(plat::IDOK);
    EXPECT_FALSE(Restart());
    EXPECT_EQ(m_boxes.last().text, "Setting file does not exist.\nFile required for application does not exist.\n"
                                   "Need to re-install." +
                                       apptest::Reason(ENOENT));
    EXPECT_EQ(m_boxes.last().caption, "File reading error");
    EXPECT_EQ(m_app->GetMainFrame(), nullptr);
}

TEST_F(StartupGui, LanguageAndCommandBar)
{
    // keep restores the language in force before the test, so the language set through LANG does
    // not outlast it.
    plat::ScopedLanguage keep(plat::GetLanguage());
    // LANG=1041 selects Japanese. The ExtBar section is rebuilt with keys "1" and "3" only, which
    // land at m_extBar[0] and m_extBar[2]. In "Go,JOG\s100\r" the "\s" and "\r" become a space and
    // a carriage return, giving "JOG 100\r".
    SetSetting("Setting", "LANG", "1041");
    ASSERT_TRUE(plat::profile::removeSection(Settings(), "ExtBar"));
    SetSetting("ExtBar", "1", "Go,JOG\\s100\\r");
    SetSetting("ExtBar", "3", "Only");
    ASSERT_TRUE(Start());
    EXPECT_EQ(app().m_language, 1041);
    EXPECT_TRUE(plat::IsJapanese());
    const QString caption = frame().windowTitle();
    // Under Japanese the caption no longer starts with the English name but keeps " 3.1.1 - ", and
    // the new document's title is no longer "NewDocument".
    EXPECT_FALSE(caption.startsWith(QStringLiteral("KVX TALVERIN"))) << caption.toStdString(); // translated
    EXPECT_TRUE(caption.contains(QStringLiteral(" 3.1.1 - "))) << caption.toStdString();
    EXPECT_NE(doc().GetTitle(), "NewDocument");
    EXPECT_TRUE(app().m_extBarPresent);
    EXPECT_EQ(app().m_extBar[0].command, "JOG 100\r");
    EXPECT_EQ(app().m_extBar[2].caption, "Only");
    EXPECT_FALSE(app().m_extBar[2].hasCommand);
    EXPECT_TRUE(app().m_extBar[4].caption.empty());
    // Reads the text Qt gives a box's Yes button while LANG=1041 is in force. It is compared at
    // the end, after the English restart, and only when Qt's Japanese translation file is
    // installed.
    const QString yes = QMessageBox(QMessageBox::Question, {}, {}, QMessageBox::Yes).button(QMessageBox::Yes)->text();

    SetSetting("Setting", "LANG", "1033");
    ASSERT_TRUE(plat::profile::removeSection(Settings(), "ExtBar"));
    ASSERT_TRUE(Restart());
    EXPECT_FALSE(plat::IsJapanese());
    EXPECT_TRUE(frame().windowTitle().startsWith(QStringLiteral("KVX TALVERIN  3.1.1")));
    EXPECT_FALSE(app().m_extBarPresent);
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm";
    // Without qtbase_ja.qm the last check is skipped rather than failed.
    if (!QFile::exists(qm))
        GTEST_SKIP() << "Qt's Japanese texts unchecked: " << qm.toStdString() << " is missing (qt6-translations-l10n)";
    EXPECT_EQ(yes, QString::fromUtf8("\xE3\x81\xAF\xE3\x81\x84(&Y)")) << "a box's Yes button under LANG=1041";
}

TEST_F(StartupGui, CommandLineDocumentChoosesItsUnit)
{
    // Unit B is a copy of the first unit file and is listed in [Unit]. Changing the document's
    // ";Unit:" line to B makes start-up pick B from the command line. "--verbose" is an option,
    // not the document.
    std::filesystem::copy_file(m_folder.file("unit/kvx100.ini"), m_folder.file("unit/b.ini"));
    SetSetting("Unit", "B", ".\\unit\\b.ini");
    const std::string b = Document("b.zrd", SampleDocument(";Unit:KVX-100", ";Unit:B"));
    ASSERT_TRUE(Start({"--verbose", b}));
    EXPECT_EQ(store().m_unitName, "B");
    EXPECT_EQ(store().m_unitFilePath, m_folder.file("unit/b.ini"));
    EXPECT_EQ(frame().windowTitle().toStdString(), "KVX TALVERIN  3.1.1 - Oscilloscope [b.zrd]");
    // Opening a document clears m_newDocument, reads its comment, and puts the file name into the
    // caption.
    EXPECT_EQ(store().m_newDocument, 0);
    EXPECT_EQ(store().m_commentText, "Bench sample");
    EXPECT_EQ(doc().GetPathName(), b);

    // A document of a unit the settings file does not list, and one that is not a document.
    const std::string z = Document("z.zrd", SampleDocument(";Unit:KVX-100", ";Unit:Z"));
    m_boxes.answer(plat::IDOK);
    // Unit Z is not in the settings, so start-up stops with the definition-file box, and the unit
    // name is joined to "is" with no space, as the expected text shows. The next file is given as
    // 7 bytes because its literal contains a NUL.
    EXPECT_FALSE(Restart({z}));
    EXPECT_EQ(m_boxes.last().text,
              "Cannot find driver definition file.\nCannot continue because definition file for unit Zis not found.");
    EXPECT_EQ(m_app->GetMainFrame(), nullptr);
    m_boxes.answer(plat::IDOK);
    EXPECT_FALSE(Restart({Document("bin.zrd", std::string("\x7f"
                                                          "ELF\0\x01\x02",
                                                          7))}));
    EXPECT_EQ(m_boxes.last().text, "File type mismatch, or file is damaged.\nCheck file.");
}

TEST_F(StartupGui, PostedDestroyClosesWithoutQuestionsAndWritesSettings)
{
    ASSERT_TRUE(Start());
    // The document is modified and EditChannel changed. A posted WM_DESTROY must close the frame
    // without any box and still write EditChannel=7 to the settings file.
    doc().SetModifiedFlag(true);
    store().m_editChannel = 7;
    plat::PostMessage(frame().GetSafeHwnd(), WM_DESTROY, 0, 0);
    plat::qt::PumpAllPending();
    EXPECT_TRUE(frame().IsDestroyed());
    EXPECT_FALSE(frame().isVisible());
    EXPECT_EQ(plat::profile::getInt(Settings(), "Setting", "EditChannel", 0), 7);
    EXPECT_EQ(m_boxes.count(), 0u);
}

TEST_F(StartupGui, SettingsThatCannotBeSavedAreToldOnceWithTheReason)
{
    // A read-only folder, a full disk: every write of the way out fails, one box says so.
    using apptest::WriteStep;
    // Two faults: the create step failing with EROFS and the write step failing with ENOSPC. For
    // each, closing and ExitInstance must show exactly one box naming the settings path and the
    // error's reason, and the settings file must stay as it was.
    for (const auto& [step, err] : {std::pair{WriteStep::Create, EROFS}, std::pair{WriteStep::Write, ENOSPC}}) {
        ASSERT_TRUE(Start());
        const std::string before = ReadText(Settings());
        store().m_editChannel = 9;
        // m_boxes is cleared after Start, so count() covers only the boxes of the way out.
        m_boxes.clear();
        m_boxes.answer(plat::IDOK);
        apptest::ScopedWriteFault fault(step, err);
        EXPECT_TRUE(frame().close());
        app().ExitInstance();
        ASSERT_EQ(m_boxes.count(), 1u);
        EXPECT_EQ(m_boxes.last().text,
                  "The settings could not be saved to '" + Settings() + "'." + apptest::Reason(err));
        EXPECT_EQ(m_boxes.last().caption, "Talverin");
        EXPECT_EQ(ReadText(Settings()), before);
    }
}
