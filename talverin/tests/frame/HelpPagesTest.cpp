// The shipped help pages: every topic the program opens is there, in both help folders and both
// languages, at its anchors; every link leads to a page (and anchor) that is there; each
// language's contents page reaches all of that language's pages. And how the pages are read.
#include "frame/HelpPages.h"
#include "frame/CMainFrame.h"
#include "screens/oscillo/OscilloIds.h"

#include <platform/language.h>
#include <platform/text.h>

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace talverin;

namespace {

// The English and Japanese file names of one help topic, as UTF-8 bytes, and the anchors both
// pages must have.
struct Topic {
    const char* english;
    const char* japanese;
    std::vector<const char*> anchors;
};

// The order matters: entry 0 is the contents page of each language, and entry 2, the oscilloscope,
// is checked against the control table.
const Topic kTopics[] = {
    {"1_1_1_introduction.htm", "1_1_1_\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xAB.htm", {}},
    {"3_3_1_Start_screen.htm",
     "3_3_1_\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\x88\xE7\x94\xBB\xE9\x9D\xA2.htm",
     {"D_DLG_START"}},
    {"3_6_1_Oscilloscope_screen.htm",
     "3_6_1_Oscilloscope_screen_j.htm",
     {"D_OSCILLO", "C_OSCILLO_VIEW", "C_OSCILLO_FME_TRIGGER", "C_OSCILLO_FME_VERTICAL", "C_OSCILLO_FME_HORIZONAL",
      "C_OSCILLO_FME_CURSOR"}},
    {"3_7_1_Control_I_O_edit_screen.htm", "3_7_1_Control_I_O_edit_screen_j.htm", {"D_IO", "D_IO_INPUT", "D_IO_OUTPUT"}},
    {"3_8_1_Parameter_edit_screen.htm",
     "3_8_1_Parameter_edit_screen_j.htm",
     {"D_PARAM", "D_PRM_HELP", "D_PRM_TREE", "D_PRM_LIST"}},
    {"3_9_1_channel_edit_screen.htm", "3_9_1_channel_edit_screen_j.htm", {"D_CHANNEL"}},
    {"3_A_1_terminal_screen.htm", "3_A_1_terminal_screen_j.htm", {"D_TERMINAL"}},
    {"3_B_1_Command_window_screen.htm", "3_B_1_Command_window_screen_j.htm", {"D_PARAM_BAR"}},
    {"3_C_1_Terminal_window_screen.htm", "3_C_1_Terminal_window_screen_j.htm", {"D_TERMINA_DLG"}},
};

// The page's path in the shipped _RESOURCE folder of `folder`; called without a page, the result
// serves as that folder.
QString Shipped(const char* folder, const QString& page = {})
{
    return QDir(QStringLiteral(TALVERIN_BIN_DIR "/%1/_RESOURCE").arg(QLatin1String(folder))).filePath(page);
}

} // namespace

TEST(HelpPages, EveryTopicOpensInBothFoldersAndLanguages)
{
    // The oscilloscope's anchors come from its control table: all of them must be listed above.
    std::set<std::string> oscillo(kTopics[2].anchors.begin(), kTopics[2].anchors.end());
    // Every control id from 1000 to 1299 must map to an anchor in the oscilloscope list, so a new
    // control anchor must be added there.
    for (int id = 1000; id < 1300; ++id)
        EXPECT_TRUE(oscillo.count(HelpAnchorForControl(id))) << id;
    for (const auto& [language, contents] :
         {std::pair{plat::LANG_ENGLISH_US, kTopics[0].english}, std::pair{plat::LANG_JAPANESE, kTopics[0].japanese}}) {
        // For this block the language is switched, and the frame's topic page must be "_RESOURCE/"
        // plus that language's contents page.
        plat::ScopedLanguage scoped(language);
        EXPECT_EQ(CMainFrame::HelpTopicPage(), QStringLiteral("_RESOURCE/") + QString::fromUtf8(contents));
    }
    for (const char* folder : {"Help", "Help_en"}) {
        for (const Topic& topic : kTopics) {
            for (const char* name : {topic.english, topic.japanese}) {
                const HelpPage page = HelpPages::Read(Shipped(folder, QString::fromUtf8(name)));
                // Fatal: the test stops at the first page that cannot be read.
                ASSERT_TRUE(page.read) << folder << "/" << name;
                EXPECT_FALSE(page.text.trimmed().isEmpty()) << name;
                for (const char* anchor : topic.anchors)
                    EXPECT_TRUE(page.anchors.contains(QLatin1String(anchor))) << name << "#" << anchor;
            }
        }
    }
}

TEST(HelpPages, LinksResolveAndEachContentsReachesItsLanguage)
{
    for (const char* folder : {"Help", "Help_en"}) {
        const QStringList files = QDir(Shipped(folder)).entryList({QStringLiteral("*.htm")}, QDir::Files);
        // Two pages per topic, so nine topics give 18 files; any extra page fails the count.
        EXPECT_EQ(files.size(), 2 * static_cast<qsizetype>(std::size(kTopics))) << "a page no topic opens";
        for (const QString& file : files) {
            for (const QUrl& link : HelpPages::Read(Shipped(folder, file)).links) {
                // Each link is read as a local file; a link with a fragment must also name an
                // anchor on the target page.
                const HelpPage target = HelpPages::Read(link.toLocalFile());
                EXPECT_TRUE(target.read) << file.toStdString() << " -> " << link.toString().toStdString();
                EXPECT_TRUE(link.fragment().isEmpty() || target.anchors.contains(link.fragment()))
                    << file.toStdString() << " -> " << link.toString().toStdString();
            }
        }
        for (const bool japanese : {false, true}) {
            QStringList expected;
            for (const Topic& topic : kTopics)
                expected += QFileInfo(Shipped(folder, QString::fromUtf8(japanese ? topic.japanese : topic.english)))
                                .absoluteFilePath();
            // front() is taken before the sort, so the search starts from the contents page, entry
            // 0; sorting both lists afterwards makes order irrelevant.
            QStringList reached = HelpPages::Reachable(expected.front());
            reached.sort();
            expected.sort();
            // The lists are compared as joined text, so a failure shows every page that was missed
            // or extra.
            EXPECT_EQ(reached.join('\n').toStdString(), expected.join('\n').toStdString())
                << folder << (japanese ? " Japanese" : " English");
        }
    }
    // Decoded as UTF-8: the Japanese contents page names itself in Japanese.
    EXPECT_EQ(HelpPages::Read(Shipped("Help", QString::fromUtf8(kTopics[0].japanese))).title,
              QString::fromUtf8("KVX \xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAA\xE3\x83\xB3 "
                                "\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97"));
}

TEST(HelpPages, ReadingReachingAndHolding)
{
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable array.
    char pattern[] = "/tmp/talverin-helpXXXXXX";
    const QDir dir(QString::fromLocal8Bit(::mkdtemp(pattern)));
    const auto write = [&dir](const char* name, const std::string& text) {
        ASSERT_TRUE(plat::WriteFileAtomic(dir.filePath(QLatin1String(name)).toStdString(), text));
    };
    // a.htm links to a page with an anchor, a missing page, a web address and a text file; its
    // title has spaces around it.
    write("a.htm", "<html><head><title> Alpha </title></head><body><a href=\"b.htm#x\">b</a> "
                   "<a href=\"gone.htm\">gone</a> <a href=\"http://example.invalid/c.htm\">web</a> "
                   "<a href=\"notes.txt\">notes</a></body></html>");
    // b.htm has no title and links back to a.htm, which makes a cycle.
    write("b.htm", "<html><body><a name=\"x\"></a>Zeppelin <a href=\"a.htm\">back</a></body></html>");
    write("notes.txt", "zeppelin");
    // A page that names another charset is read in it.
    write("latin.htm", "<html><head><meta charset=\"iso-8859-1\"></head><body>caf\xE9</body></html>");

    const HelpPage a = HelpPages::Read(dir.filePath("a.htm"));
    EXPECT_EQ(a.title, "Alpha");
    // Only the web link is dropped; the missing page and the text file remain as links.
    ASSERT_EQ(a.links.size(), 3) << "the web link is not a page of the help";
    EXPECT_EQ(a.links[0].fragment(), "x");
    EXPECT_EQ(HelpPages::Read(dir.filePath("b.htm")).anchors, QStringList{"x"});
    // With no title element, the title is the file name.
    EXPECT_EQ(HelpPages::Read(dir.filePath("b.htm")).title, "b.htm");
    // The byte E9, read as ISO-8859-1, must come back as the same character that the UTF-8 literal
    // spells.
    EXPECT_EQ(HelpPages::Read(dir.filePath("latin.htm")).text.trimmed(), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(HelpPages::Read(dir.filePath("gone.htm")).read);

    const QStringList reached = HelpPages::Reachable(dir.filePath("a.htm"));
    // Only pages that read and are .htm are reached, each once despite the cycle, with the start
    // page first.
    EXPECT_EQ(reached, (QStringList{dir.filePath("a.htm"), dir.filePath("b.htm")}))
        << "missing, web and text files left out";
    EXPECT_TRUE(HelpPages::Reachable(dir.filePath("gone.htm")).isEmpty());
    // The match ignores case: "ZEPPELIN" finds b.htm's "Zeppelin".
    EXPECT_EQ(HelpPages::Holding(reached, "ZEPPELIN"), QStringList{dir.filePath("b.htm")});
    EXPECT_EQ(HelpPages::Holding(reached, "href"), QStringList{}) << "markup is not text";
    QDir(dir).removeRecursively();
}
