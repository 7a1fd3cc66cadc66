// The pure rules of start-up and of the main window, the recent files, the switch guard, the data
// header cut and the desktop entry quoting.
#include "common/StartupRules.h"
#include "app/ShellRegistration.h"
#include "common/ClipboardHelpers.h"
#include "common/ScreenSwitchGuard.h"
#include "frame/RecentFileList.h"

#include "AppFixture.h"

#include <gtest/gtest.h>

using namespace talverin;

TEST(StartupRules, ExtBarEntries)
{
    // One row per ExtBar value: the caption, command and hasCommand expected from
    // ParseExtBarValue.
    struct Case {
        const char* value;
        const char* caption;
        const char* command;
        bool has;
    };
    const Case cases[] = {
        {"Go,JOG\\s100\\r", "Go", "JOG 100\r", true},
        {"Read, ?A,?B,TX0\\r", "Read", "?A,?B,TX0\r", true}, // later commas belong to the command
        {"Only", "Only", "", false},
        {"Empty,", "Empty", "", false},
        {"(Jog)  +,\\b\\n\\x", "(Jog)  +", "\b\n\\x", true}, // caption as written; unknown escape kept
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        // The value splits at its first comma: the caption is kept as written, and the command is
        // the rest, its leading space dropped. In the command, \s, \r, \b and \n become their
        // characters while an unknown escape such as \x stays. An empty command counts as none.
        const ExtBarEntry e = ParseExtBarValue(c.value);
        EXPECT_EQ(e.caption, c.caption) << c.value;
        EXPECT_EQ(e.command, c.command) << c.value;
        EXPECT_EQ(e.hasCommand, c.has) << c.value;
    }
}

TEST(StartupRules, UnitEntries)
{
    // The literal ends in three NULs, and sizeof list - 2 leaves one after the last entry. The
    // split yields four entries, including "=x.def", "B=" and the padded "\t C = c.def ".
    const char list[] = "A=.\\a.def\0=x.def\0B=\0\t C = c.def \0\0";
    const auto entries = SplitProfileList(list, sizeof list - 2);
    ASSERT_EQ(entries.size(), 4u);
    // FirstUnitEntry takes the first entry that has '=', trimmed (" K = k.ini" gives "K"). When no
    // entry has '=', the result is empty.
    EXPECT_EQ(FirstUnitEntry(entries)->name, "A");
    EXPECT_EQ(FirstUnitEntry(entries)->path, ".\\a.def");
    EXPECT_EQ(FirstUnitEntry({"no equals", " K = k.ini"})->name, "K");
    EXPECT_FALSE(FirstUnitEntry({"no equals"}));
    // OfferedUnits keeps only entries with both a name and a path, so "=x.def" and "B=" go and A
    // and C remain.
    const auto offered = OfferedUnits(entries);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].name, "C"); // shown trimmed
    EXPECT_EQ(offered[1].path, "c.def");
}

TEST(StartupRules, LanguageCaptionTitlesAndCommandLine)
{
    // An empty setting gives the default; spaces are trimmed; a text that is not a number gives 0.
    EXPECT_EQ(LanguageFromSetting("", 1041), 1041);
    EXPECT_EQ(LanguageFromSetting(" 1033 ", 1041), 1033);
    EXPECT_EQ(LanguageFromSetting("1041", 1033), 1041);
    EXPECT_EQ(LanguageFromSetting("ja", 1041), 0); // not a number: not Japanese

    // FormatMainCaption joins the parts with " - ", puts the document in brackets and leaves out
    // the empty parts.
    EXPECT_EQ(FormatMainCaption("B", "V", "d.zrd"), "B - V [d.zrd]");
    EXPECT_EQ(FormatMainCaption("B", "V", ""), "B - V");
    EXPECT_EQ(FormatMainCaption("B", "", ""), "B");

    // ".ZRD" is dropped regardless of case, while ".txt" stays, and a backslash path is split as
    // well. FileNameFromTitle keeps the title up to its first space, so " x" gives "".
    EXPECT_EQ(DocumentTitleFromPath("/x/foo.ZRD"), "foo");
    EXPECT_EQ(DocumentTitleFromPath("C:\\d\\bar.txt"), "bar.txt");
    EXPECT_EQ(FileNameFromTitle("New Doc#1", ".zrd"), "New.zrd");
    EXPECT_EQ(FileNameFromTitle(" x", ".zrd"), "");

    // Arguments starting with '-' are skipped. The first other one becomes absolute against the
    // current folder and normalised, so "d/../a.zrd" becomes cwd + "/a.zrd", and later ones are
    // ignored.
    EXPECT_FALSE(CommandLineDocument({"-x", "--y"}));
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(*CommandLineDocument({"-v", "d/../a.zrd", "b.zrd"}), cwd + "/a.zrd");
    EXPECT_EQ(*CommandLineDocument({"/abs/c.zrd"}), "/abs/c.zrd");
}

TEST(StartupRules, DesktopExecQuoting)
{
    // '%' is doubled, and '$', '"' and '\' get a backslash that is itself doubled, so one
    // backslash in the path becomes four inside the quotes.
    EXPECT_EQ(DesktopExecArgument("/opt/t/talverin"), "\"/opt/t/talverin\"");
    EXPECT_EQ(DesktopExecArgument("/a b/100%/$x\"q\\"), "\"/a b/100%%/\\\\$x\\\\\"q\\\\\\\\\"");
}

TEST(StartupRules, RecentFiles)
{
    apptest::TempFolder folder;
    const std::string ini = folder.file("t.ini");
    // The list holds 4. Adding /a to /e drops /a, and re-adding /c moves it to the front: c,e,d,b.
    // The empty path is ignored, so six changes are counted.
    RecentFileList list(4);
    int changes = 0;
    list.SetOnChanged([&] { ++changes; });
    for (const char* p : {"/a", "/b", "/c", "/d", "/e", "/c", ""})
        list.Add(p);
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
    EXPECT_EQ(changes, 6);
    // Remove(1) drops "/e"; Remove(7) is past the end and changes nothing.
    list.Remove(1);
    list.Remove(7);
    ASSERT_TRUE(list.WriteList(ini));
    EXPECT_EQ(apptest::ReadText(ini), "[Recent File List]\r\nFile1=/c\r\nFile2=/d\r\nFile3=/b\r\n");
    RecentFileList read(4);
    plat::profile::setString(ini, "Recent File List", "File4", "/c"); // a repeat is read once
    read.ReadList(ini);
    EXPECT_EQ(read.Paths(), (std::vector<std::string>{"/c", "/d", "/b"}));
}

TEST(StartupRules, RecentFileNamesAreShortened)
{
    // A path under the home folder starts with "~", but a folder that only shares the home's
    // prefix is left whole. Long paths keep the first folder and the last folder with the file
    // name, with an ellipsis between.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/kvx/drive.zrd", "~/kvx/drive.zrd"},
        {"/home/anne/d.zrd", "/home/anne/d.zrd"},
        {"d.zrd", "d.zrd"},
        {"/home/ann/projects/line 4/commissioning/2024/drive.zrd", "~/\u2026/2024/drive.zrd"},
        {"/srv/plant/hall-b/line-4/cabinet-7/drives/axis x.zrd", "/srv/\u2026/drives/axis x.zrd"}};
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(ShortRecentFileName(QString::fromUtf8(path), "/home/ann"), QString::fromUtf8(shown)) << path;
}

TEST(StartupRules, SwitchGuardDropsWhileHeld)
{
    ScreenSwitchGuard guard;
    {
        // TryTake gives a hold only while the guard is free. A moved hold keeps it busy, and the
        // guard is free again once the block's holds are destroyed.
        auto hold = guard.TryTake();
        ASSERT_TRUE(hold);
        EXPECT_FALSE(guard.TryTake());
        auto moved = std::move(hold);
        EXPECT_TRUE(guard.IsBusy());
    }
    EXPECT_FALSE(guard.IsBusy());
    EXPECT_TRUE(guard.TryTake());
}

TEST(StartupRules, SplitAtTerminator)
{
    // The 13 characters are "A1", "B2", "MM0" and "X1", joined by CRs; length excludes the NUL.
    char text[] = "A1\rB2\rMM0\rX1";
    unsigned length = sizeof text - 1;
    // With nullptr, "M M0" returns 6 and leaves text alone. With a buffer, "MM0" returns 7, copies
    // what comes before it into prefix, moves the rest to the front of text and sets length to 6.
    EXPECT_EQ(SplitAtTerminator("MM0\nX2", text, length, nullptr), 0u); // "MM0\rX2" is not there
    EXPECT_EQ(SplitAtTerminator("M M0", text, length, nullptr), 6u);
    char prefix[16];
    EXPECT_EQ(SplitAtTerminator("MM0", text, length, prefix), 7u);
    EXPECT_STREQ(prefix, "A1\rB2\r");
    EXPECT_STREQ(text, "MM0\rX1");
    EXPECT_EQ(length, 6u);
    // No match, or an empty terminator, returns 0 and leaves text and length unchanged.
    EXPECT_EQ(SplitAtTerminator("ZZ", text, length, prefix), 0u);
    EXPECT_STREQ(text, "MM0\rX1");
    EXPECT_EQ(SplitAtTerminator("", text, length, prefix), 0u);
}
