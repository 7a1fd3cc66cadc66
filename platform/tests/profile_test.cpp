/*
 * Tests the private profile read and write functions and their profile:: wrappers against INI
 * files in a temporary folder. The helpers get and list fill their buffers with 0x7f first, so a
 * test sees exactly which bytes a call wrote and where its NULs fell. Reading tests cover name
 * matching, trimming, quotes, line ends, damaged files, undecodable bytes and integer parsing.
 * List tests cover NUL-separated names and truncation. Writing tests cover in-place edits,
 * deletion, refused input, permission errors, failures injected at each step of the rewrite, and
 * concurrent writers.
 */
#include "platform/errors.h"
#include "platform/profile.h"

#include "atomic_write_faults.h"
#include <testsupport/temp_folder.h>
#include <testsupport/unprivileged.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace plat {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Returns only the n characters the call reports, and passes n back through result when one is
// given; the buffer is 1024 bytes unless size says otherwise.
std::string get(const std::string& file, const char* section, const char* key, const char* def = "", DWORD size = 1024,
                DWORD* result = nullptr)
{
    std::string buf(size, '\x7f');
    const DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, file.c_str());
    if (result)
        *result = n;
    return buf.substr(0, n);
}

// The raw buffer of a list read (section or key names), up to and including its double NUL.
std::string list(const std::string& file, const char* section, DWORD size, DWORD* result)
{
    std::string buf(size + 8, '\x7f'); // room to see that nothing is written past size
    *result = GetPrivateProfileString(section, nullptr, "", buf.data(), size, file.c_str());
    return buf;
}

class ProfileTest : public ::testing::Test {
protected:
    TempFolder dir;
    std::string ini = dir.file("Talverin.ini");
};

// ---- Reading ---------------------------------------------------------------------------------

TEST_F(ProfileTest, NamesIgnoreCaseValuesAreTrimmedAndOnePairOfQuotesGoes)
{
    writeBytes(ini, "[Setting]\r\n  Lang =  1041  \r\nTitle=\"  quoted  \"\r\nOne='x'\r\n"
                    "Odd=\"x'\r\nLone=\"\r\nInner=a\"b\"c\r\nEmpty=\r\n");
    // Section and key names match regardless of case and of blanks around them.
    EXPECT_EQ(get(ini, "setting", "LANG"), "1041");
    EXPECT_EQ(get(ini, " SETTING ", " lang "), "1041");
    // One matching pair of double or single quotes is removed with the blanks inside kept;
    // mismatched quotes, a lone quote and inner quotes stay.
    EXPECT_EQ(get(ini, "Setting", "Title"), "  quoted  ");
    EXPECT_EQ(get(ini, "Setting", "One"), "x");
    EXPECT_EQ(get(ini, "Setting", "Odd"), "\"x'");
    EXPECT_EQ(get(ini, "Setting", "Lone"), "\"");
    EXPECT_EQ(get(ini, "Setting", "Inner"), "a\"b\"c");
    // An empty value is still found, so the default is not used, and find gives an empty string
    // rather than no value.
    EXPECT_EQ(get(ini, "Setting", "Empty", "dflt"), "");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(profile::getString(ini, "SETTING", "title"), "  quoted  ");
    EXPECT_EQ(profile::find(ini, "Setting", "Empty"), std::optional<std::string>(""));
}

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefaultWithoutTrailingBlanks)
{
    // Trailing blanks of the default are dropped, and a missing file sets ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(get(dir.file("none.ini"), "Setting", "LANG", "dflt  "), "dflt");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    writeBytes(ini, "[Setting]\nLANG=1\n");
    // Leading blanks of a default are kept.
    EXPECT_EQ(get(ini, "Other", "LANG", "  d"), "  d");
    // A null default acts as empty, and a missing key also reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(get(ini, "Setting", "Nope", nullptr), "");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(profile::getString(ini, "Setting", "Nope", "x "), "x");
    EXPECT_FALSE(profile::find(ini, "Setting", "Nope").has_value());
    EXPECT_TRUE(profile::sectionNames(dir.file("none.ini")).empty());
}

TEST_F(ProfileTest, LfCrLfAndLoneCrAllEndLines)
{
    // LF, CRLF and a lone CR each end a line, so "\r\r\n" is one line end followed by an empty
    // line; the last line needs no end.
    writeBytes(ini, "[A]\nx=1\r\ny=2\rz=3\r\r\n[B]\rw=4");
    EXPECT_EQ(get(ini, "A", "x"), "1");
    EXPECT_EQ(get(ini, "A", "y"), "2");
    EXPECT_EQ(get(ini, "A", "z"), "3");
    EXPECT_EQ(get(ini, "B", "w"), "4");
    EXPECT_EQ(profile::keyNames(ini, "A"), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(ProfileTest, MalformedFileKeepsEveryWellFormedKey)
{
    std::string bytes = "junk before any section\r\nstray=before\r\n[Good]\r\nno equals sign here\r\n"
                        "=blank key\r\n   =also blank\r\n";
    using namespace std::string_literals;
    // The s suffix keeps the NUL byte inside the key.
    bytes += "bin\x00\x01\xff\xfe=\x80\x81\r\n"s;
    bytes += "big=" + std::string(1 << 20, 'v') + "\r\n";
    bytes += "[Unclosed\r\nk=in unclosed\r\n[]\r\nk=in nameless\r\n[Good]\r\nlate=yes\r\n";
    bytes += "key=first\r\nkey=second\r\n[Good] trailing text\r\ncr=only\rafter=cr\r";
    writeBytes(ini, bytes);

    // The 1 MiB value comes back whole through a 2 MiB buffer.
    EXPECT_EQ(get(ini, "Good", "big", "", 1 << 21).size(), std::size_t(1) << 20);
    EXPECT_EQ(get(ini, "Good", "late"), "yes");
    EXPECT_EQ(get(ini, "Good", "key"), "first"); // first occurrence wins
    EXPECT_EQ(get(ini, "Good", "cr"), "only");
    // The lone CR ends "cr=only", and "after=cr" is a line of its own.
    EXPECT_EQ(get(ini, "Good", "after"), "cr");
    // A header without its ']' still opens its section, and "[Good] trailing text" opens Good
    // again.
    EXPECT_EQ(get(ini, "Unclosed", "k"), "in unclosed");
    // Lines before the first section and lines without '=' give no keys.
    EXPECT_EQ(get(ini, "Good", "stray", "none"), "none");
    EXPECT_EQ(get(ini, "Good", "no equals sign here", "none"), "none");
    const auto keys = profile::keyNames(ini, "Good");
    EXPECT_EQ(keys.size(), 6u); // bin..., big, late, key, cr, after
    // The nameless [] section is not listed, and Good appears once though its header occurs three
    // times.
    EXPECT_EQ(profile::sectionNames(ini), (std::vector<std::string>{"Good", "Unclosed"}));

    // A write keeps every line it does not change, the odd ones included.
    ASSERT_TRUE(profile::setString(ini, "Good", "late", "no"));
    const std::string after = readBytes(ini);
    EXPECT_NE(after.find("junk before any section\r\n"), std::string::npos);
    EXPECT_NE(after.find("no equals sign here\r\n"), std::string::npos);
    EXPECT_NE(after.find("=blank key\r\n"), std::string::npos);
    EXPECT_NE(after.find("big=" + std::string(1 << 20, 'v') + "\r\n"), std::string::npos);
    EXPECT_EQ(get(ini, "Good", "late"), "no");
    EXPECT_EQ(get(ini, "Good", "after"), "cr");
    EXPECT_EQ(get(ini, "Unclosed", "k"), "in unclosed");
}

TEST_F(ProfileTest, ShiftJisLinesReadAsUtf8WithoutDisturbingOtherLines)
{
    // "Unit=" + the Japanese for "motor" in Shift_JIS, next to a UTF-8 line.
    writeBytes(ini, "[Unit]\r\nName=\x83\x82\x81\x5b\x83\x5e\r\nUtf=\xe3\x83\xa2\r\n");
    // A line that is not valid UTF-8 is converted to UTF-8 when read, while the valid UTF-8 line
    // next to it comes back unchanged.
    EXPECT_EQ(get(ini, "Unit", "Name"), "\xe3\x83\xa2\xe3\x83\xbc\xe3\x82\xbf");
    EXPECT_EQ(get(ini, "Unit", "Utf"), "\xe3\x83\xa2");
}

TEST_F(ProfileTest, IntegerRules)
{
    writeBytes(ini, "[N]\na=  42xyz\nb=-7\nc=abc\nd=\ne=+12\nf=4294967295\n");
    const char* f = ini.c_str();
    // Leading blanks are skipped and digits are read up to the first non-digit, so "  42xyz" gives
    // 42.
    EXPECT_EQ(GetPrivateProfileInt("N", "a", 5, f), 42u);
    // A negative value comes back as its unsigned 32-bit pattern, which converts back to -7 as an
    // int.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("N", "b", 5, f)), -7);
    // Text with no digits gives 0, not the default; only an empty or missing value gives the
    // default.
    EXPECT_EQ(GetPrivateProfileInt("N", "c", 5, f), 0u);
    EXPECT_EQ(GetPrivateProfileInt("N", "d", 5, f), 5u); // empty value: the default
    // A leading '+' is accepted, and 4294967295 fits the unsigned result.
    EXPECT_EQ(GetPrivateProfileInt("N", "e", 5, f), 12u);
    EXPECT_EQ(GetPrivateProfileInt("N", "f", 5, f), 4294967295u);
    EXPECT_EQ(GetPrivateProfileInt("N", "missing", 5, f), 5u);
    EXPECT_EQ(profile::getInt(ini, "N", "b", 0), -7);
}

// ---- Enumerations and truncation -------------------------------------------------------------

TEST_F(ProfileTest, NullSectionListsSectionsAndNullKeyListsKeys)
{
    // [one] repeats [One] in other case: its keys join One, "B=dup" repeats b and is dropped, and
    // the commented ";c" is not a key.
    writeBytes(ini, "[One]\na=1\nb=2\n;c=3\n[Two]\n[one]\nB=dup\nd=4\n");
    DWORD n = 0;
    std::string buf = list(ini, nullptr, 64, &n);
    // "One\0Two\0" is 8 characters; the count leaves out the final NUL.
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(buf.substr(0, n + 1), std::string("One\0Two\0\0", 9));
    buf = list(ini, "ONE", 64, &n);
    EXPECT_EQ(buf.substr(0, n + 1), std::string("a\0b\0d\0\0", 7));
    // A missing section gives the default, double-ended so it also reads as a list.
    std::string def(16, '\x7f');
    // A missing section in a list read copies the default "dd" followed by two NULs and returns 2.
    n = GetPrivateProfileString("Three", nullptr, "dd", def.data(), 16, ini.c_str());
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(def.substr(0, 4), std::string("dd\0\0", 4));
    // An empty file is an empty list.
    writeBytes(ini, "");
    // An empty file gives a count of 0 and just the two NULs.
    buf = list(ini, nullptr, 8, &n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buf.substr(0, 2), std::string("\0\0", 2));
}

TEST_F(ProfileTest, ListsThatDoNotFitEndCutWithTwoNulsAndSizeMinusTwo)
{
    writeBytes(ini, "[Alpha]\n[Beta]\n[Gamma]\n");
    DWORD n = 0;
    std::string buf = list(ini, nullptr, 9, &n); // "Alpha\0Be\0\0" would need 10
    // With size 9 the list is cut to size-2 = 7 characters, "Alpha\0B", then two NULs, and 7 is
    // returned.
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(buf.substr(0, 9), std::string("Alpha\0B\0\0", 9));
    // Size 2 leaves room for only the two NULs, and the count is 0.
    buf = list(ini, nullptr, 2, &n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buf.substr(0, 2), std::string("\0\0", 2));
    EXPECT_EQ(buf[2], '\x7f'); // nothing written past the buffer
    // Size 1 gets a single NUL and nothing more.
    buf = list(ini, nullptr, 1, &n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '\x7f');
}

TEST_F(ProfileTest, ValuesThatDoNotFitAreCutToSizeMinusOne)
{
    writeBytes(ini, "[S]\nk=abcdef\n");
    DWORD n = 0;
    std::string v = get(ini, "S", "k", "", 4, &n);
    // Size 4 holds 3 characters and the NUL, so "abcdef" comes back as "abc" and n is 3.
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(v, "abc");
    std::string buf(8, '\x7f');
    // Size 7 fits all 6 characters and the NUL exactly, and byte 8 keeps its fill.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf.data(), 7, ini.c_str()), 6u);
    EXPECT_EQ(buf.substr(0, 8), std::string("abcdef\0\x7f", 8));
    // A size of 0 or a null buffer returns 0.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf.data(), 0, ini.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", nullptr, 10, ini.c_str()), 0u);
}

TEST_F(ProfileTest, SectionReadGivesKeyEqualsValueLines)
{
    writeBytes(ini, "[Unit]\n\tModelA = /units/a.def \n; old=x\nbroken\nModelB=\"b\"\n[Next]\nz=1\n");
    char buf[64];
    std::memset(buf, 0x7f, sizeof buf);
    // Each key line comes back trimmed as key=value, ended by a NUL, with quotes kept; the comment
    // and the line without '=' are skipped, and the count of 31 leaves out the final NUL.
    const DWORD n = GetPrivateProfileSection("unit", buf, sizeof buf, ini.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("ModelA=/units/a.def\0ModelB=\"b\"\0\0", 32));
    EXPECT_EQ(n, 31u);
    std::memset(buf, 0x7f, sizeof buf);
    // Size 10 cuts the text to size-2 = 8 characters, "ModelA=/", then two NULs.
    EXPECT_EQ(GetPrivateProfileSection("Unit", buf, 10, ini.c_str()), 8u);
    EXPECT_EQ(std::string(buf, 10), std::string("ModelA=/\0\0", 10));
    EXPECT_EQ(GetPrivateProfileSection("None", buf, sizeof buf, ini.c_str()), 0u);

    const auto entries = profile::sectionEntries(ini, "UNIT");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, "ModelB");
    // sectionEntries also keeps the quotes that a single-key read removes.
    EXPECT_EQ(entries[1].value, "\"b\"");
}

// ---- Writing ---------------------------------------------------------------------------------

TEST_F(ProfileTest, WriteCreatesFileAndSectionsWithCrLf)
{
    // The first write creates the file with CRLF line ends, and each new section starts after a
    // blank line.
    ASSERT_TRUE(WritePrivateProfileString("Port", "COM1", "96,N,8,1", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Port", "Connect", "COM1", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Setting", "LANG", "1041", ini.c_str()));
    EXPECT_EQ(readBytes(ini), "[Port]\r\nCOM1=96,N,8,1\r\nConnect=COM1\r\n\r\n[Setting]\r\nLANG=1041\r\n");
    EXPECT_EQ(get(ini, "port", "com1"), "96,N,8,1");
}

TEST_F(ProfileTest, WriteReplacesTheValueInPlaceAndKeepsCommentsAndLfFiles)
{
    writeBytes(ini, "; settings\n[A]\nKey = old ; not a comment\nother=1\n\n; about B\n[B]\nx=1\n");
    // The whole line is rewritten as "Key=new", keeping the key's spelling from the file; "; not a
    // comment" was part of the old value.
    ASSERT_TRUE(profile::setString(ini, "a", "KEY", "new"));
    // A new key goes after the section's last key and before its blank line, with the file's LF
    // line ends.
    ASSERT_TRUE(profile::setString(ini, "A", "added", "2"));
    EXPECT_EQ(readBytes(ini), "; settings\n[A]\nKey=new\nother=1\nadded=2\n\n; about B\n[B]\nx=1\n");
    // Writing the same value again leaves the file alone (a rewrite would make a new inode).
    struct stat before {};
    ::stat(ini.c_str(), &before);
    ASSERT_TRUE(profile::setString(ini, "A", "key", "new"));
    struct stat after {};
    ::stat(ini.c_str(), &after);
    // An unchanged inode shows the file was not rewritten.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection)
{
    writeBytes(ini, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nx=again\r\n");
    // x goes from every section matching "A" in any case, so [a] is left with only its header.
    ASSERT_TRUE(WritePrivateProfileString("A", "X", nullptr, ini.c_str()));
    EXPECT_EQ(readBytes(ini), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\n");
    // A null key removes every section matching "a", with all of its lines.
    ASSERT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(readBytes(ini), "[B]\r\nz=3\r\n");
    // Deleting what is not there succeeds and does not create the file.
    const std::string none = dir.file("none.ini");
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, none.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, none.c_str()));
    EXPECT_FALSE(test::fileExists(none));
}

TEST_F(ProfileTest, RefusesNamesAndValuesThatWouldChangeTheFilesMeaning)
{
    writeBytes(ini, "[A]\r\nx=1\r\n");
    const std::string before = readBytes(ini);
    const char* f = ini.c_str();
    // A value with line breaks could add a section, so it is refused with ERROR_INVALID_PARAMETER,
    // and the file stays as it was.
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1\r\n[Evil]\r\ny=2", f));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Refused too: keys containing '=', starting with '[' or ';', or blank; a section containing
    // ']', empty or null; and a null file.
    EXPECT_FALSE(WritePrivateProfileString("A", "x=y", "1", f));
    EXPECT_FALSE(WritePrivateProfileString("A", "[k", "1", f));
    EXPECT_FALSE(WritePrivateProfileString("A", ";k", "1", f));
    EXPECT_FALSE(WritePrivateProfileString("A", "  ", "1", f));
    EXPECT_FALSE(WritePrivateProfileString("A]", "k", "1", f));
    EXPECT_FALSE(WritePrivateProfileString("", "k", "1", f));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "1", f));
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", nullptr));
    EXPECT_EQ(readBytes(ini), before);
}

TEST_F(ProfileTest, WriteIntoMissingFolderFailsWithPathNotFound)
{
    EXPECT_FALSE(profile::setString(dir.file("no/such/x.ini"), "A", "k", "v"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileTest, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFile)
{
    writeBytes(ini, "[A]\r\nk=old\r\n");
    ::chmod(ini.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    const std::string file = ini;
    EXPECT_TRUE(test::runUnprivileged([&] {
        const bool failed = !profile::setString(file, "A", "k", "new") && GetLastError() == ERROR_ACCESS_DENIED;
        return failed && profile::getString(file, "A", "k") == "old";
    }));
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(readBytes(ini), "[A]\r\nk=old\r\n");
}

TEST_F(ProfileTest, ReadOnlyFileIsNotReplaced)
{
    writeBytes(ini, "[A]\r\nk=old\r\n");
    ::chmod(ini.c_str(), 0444);
    ::chmod(dir.path().c_str(), 0777);
    const std::string file = ini;
    EXPECT_TRUE(test::runUnprivileged(
        [&] { return !profile::setString(file, "A", "k", "new") && GetLastError() == ERROR_ACCESS_DENIED; }));
    EXPECT_EQ(readBytes(ini), "[A]\r\nk=old\r\n");
}

TEST_F(ProfileTest, FailureAtAnyStepOfTheRewriteKeepsTheOldFileAndLeavesNoTemporary)
{
    using detail::AtomicWriteStep;
    writeBytes(ini, "[A]\r\nk=old\r\n");
    for (auto [step, err] : {std::pair{AtomicWriteStep::Create, ENOSPC}, std::pair{AtomicWriteStep::Write, ENOSPC},
                             std::pair{AtomicWriteStep::Sync, EIO}, std::pair{AtomicWriteStep::Close, EIO},
                             std::pair{AtomicWriteStep::Rename, EACCES}}) {
        // Makes the given step of the rewrite fail with err; the error must reach GetLastError
        // through ErrorFromErrno.
        detail::SetAtomicWriteFault(step, err);
        EXPECT_FALSE(profile::setString(ini, "A", "k", "new"));
        EXPECT_EQ(GetLastError(), ErrorFromErrno(err));
        // The fault is cleared before the checks so that no later write fails.
        detail::SetAtomicWriteFault(AtomicWriteStep::None, 0);
        EXPECT_EQ(readBytes(ini), "[A]\r\nk=old\r\n");
        // The folder holds only the INI file, so no temporary file was left behind.
        EXPECT_EQ(test::fileCount(dir.path()), 1u);
    }
    // With no fault set, the same write now succeeds.
    EXPECT_TRUE(profile::setString(ini, "A", "k", "new"));
    EXPECT_EQ(profile::getString(ini, "A", "k"), "new");
}

TEST_F(ProfileTest, ConcurrentWritersInOneProcessLoseNoKeys)
{
    // 8 threads write 25 keys each into three sections (t % 3), with a removeKey every fifth
    // write, and every key must survive.
    constexpr int kThreads = 8;
    constexpr int kKeys = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([this, t] {
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
                profile::setString(ini, "S" + std::to_string(t % 3), key, std::to_string(k));
                if (k % 5 == 0)
                    profile::removeKey(ini, "S" + std::to_string(t % 3), "gone");
            }
        });
    }
    for (auto& w : writers)
        w.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
            EXPECT_EQ(profile::getString(ini, "S" + std::to_string(t % 3), key), std::to_string(k)) << key;
        }
    }
    // All keys are distinct, so the three sections must hold 8 × 25 = 200 keys in all.
    EXPECT_EQ(profile::keyNames(ini, "S0").size() + profile::keyNames(ini, "S1").size() +
                  profile::keyNames(ini, "S2").size(),
              std::size_t(kThreads * kKeys));
}

} // namespace
} // namespace plat
