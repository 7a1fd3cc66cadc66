/*
 * Tests the text helpers: splitting into lines all at once or piece by piece, decoding and
 * checking UTF-8 and Shift_JIS, trimming and case-insensitive comparison, whole-file reads and
 * atomic writes, and the per-thread last error with its errno mapping. The atomic-write tests
 * steer the writer through the detail hooks SetAtomicWriteFault and SetAtomicWriteObserver. Each
 * hook is reset after use so later writes run normally. Most checks look at GetLastError right
 * after a failing call, because that is where the reason is reported.
 */
#include "platform/errors.h"
#include "platform/text.h"

#include "atomic_write_faults.h"
#include <testsupport/temp_folder.h>
#include <testsupport/unprivileged.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// A CR, an LF and a CRLF each end exactly one line. A final line end adds no empty line, but an
// unended tail is kept.
TEST(TextLines, EveryLineEndCountsOnceAndALastUnendedLineIsKept)
{
    EXPECT_EQ(SplitLines(""), Lines{});
    EXPECT_EQ(SplitLines("a"), Lines{"a"});
    EXPECT_EQ(SplitLines("a\n"), Lines{"a"});
    EXPECT_EQ(SplitLines("\n"), Lines{""});
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
    // In "a\r\r\nb\n\rc" the lone CR ends "a", the CRLF ends an empty line, the LF ends "b", and
    // the next CR ends another empty line.
    EXPECT_EQ(SplitLines("a\r\r\nb\n\rc"), (Lines{"a", "", "b", "", "c"}));
    // The s suffix keeps the embedded zero byte, which stays inside the line.
    EXPECT_EQ(SplitLines("x\0y\n"s), Lines{"x\0y"s});
}

TEST(TextLines, IncrementalReaderJoinsACrLfSplitAcrossPieces)
{
    LineReader r;
    // A CR at the end of a piece ends its line at once. The reader must remember it so that an LF
    // arriving in the next piece is swallowed.
    r.feed("one\r");
    std::string line;
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "one");
    // next returns false while only part of a line is buffered.
    EXPECT_FALSE(r.next(line));
    r.feed("\ntwo\rthr"); // the LF belongs to the CR before it
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(r.next(line));
    r.feed("ee\n\n");
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "three");
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "");
    r.feed("tail");
    // finish returns the unended tail once, and afterwards returns nullopt.
    EXPECT_EQ(r.finish(), std::optional<std::string>("tail"));
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.finish(), std::nullopt);

    // Byte by byte gives the same lines as all at once.
    const std::string text = "a\r\nb\rc\n\r\nd\r";
    LineReader bytewise;
    Lines got;
    for (char c : text) {
        bytewise.feed(std::string_view(&c, 1));
        while (bytewise.next(line))
            got.push_back(line);
    }
    EXPECT_EQ(got, SplitLines(text));
}

TEST(TextEncoding, Utf8IsKeptAndShiftJisIsConverted)
{
    TextEncoding enc{};
    // Text that is pure ASCII is reported as UTF-8.
    EXPECT_EQ(DecodeText("plain ascii", &enc), "plain ascii");
    EXPECT_EQ(enc, TextEncoding::Utf8);
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xE3\x83\xA2", &enc), "\xE3\x83\xA2"); // BOM dropped
    EXPECT_EQ(enc, TextEncoding::Utf8);
    // "モータ" and a path with a backslash, in code page 932.
    EXPECT_EQ(DecodeText("\x83\x82\x81\x5B\x83\x5E C:\\dir", &enc), "\xE3\x83\xA2\xE3\x83\xBC\xE3\x82\xBF C:\\dir");
    EXPECT_EQ(enc, TextEncoding::ShiftJis);
    // Half-width katakana and a bad lead byte at the end.
    EXPECT_EQ(DecodeText("\xB1\x81"), "\xEF\xBD\xB1\xEF\xBF\xBD");
    EXPECT_EQ(EncodeShiftJis("\xE3\x83\xA2\xE3\x83\xBC\xE3\x82\xBF"),
              std::optional<std::string>("\x83\x82\x81\x5B\x83\x5E"));
    // When one character has no form, the whole result is nullopt rather than a partial string.
    EXPECT_EQ(EncodeShiftJis("\xF0\x9F\x98\x80"), std::nullopt); // no Shift_JIS form
}

TEST(TextEncoding, Utf8ValidityIsStrict)
{
    EXPECT_TRUE(IsValidUtf8("\xE3\x83\xA2\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));         // overlong '/'
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE3\x83"));         // cut off
    EXPECT_FALSE(IsValidUtf8("\x83\x82"));         // Shift_JIS
}

TEST(TextStrings, TrimAndCaseInsensitiveHelpers)
{
    // Trim removes space, tab, CR, LF, vertical tab and form feed from both ends.
    EXPECT_EQ(Trim(" \t\r\nab c\v\f "), "ab c");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_TRUE(EqualsNoCase("Setting", "SETTING"));
    EXPECT_FALSE(EqualsNoCase("Setting", "Settings"));
    // Case folding touches only ASCII letters, so multibyte strings that differ in one byte are
    // unequal.
    EXPECT_FALSE(EqualsNoCase("\xE3\x83\xA2", "\xE3\x83\xA3"));
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    // A proper prefix sorts before the longer string.
    EXPECT_LT(CompareNoCase("ab", "ABC"), 0);
    EXPECT_TRUE(StartsWithNoCase("COM12", "com"));
    EXPECT_TRUE(EndsWithNoCase("report.HTML", ".html"));
    EXPECT_EQ(FindNoCase("a Unit: X", "unit:"), 2u);
    // A needle longer than the text gives npos.
    EXPECT_EQ(FindNoCase("abc", "abcd"), std::string_view::npos);
}

// Each test gets a fresh folder. path names a file in it that no test has written yet.
class AtomicWriteTest : public ::testing::Test {
protected:
    test::TempFolder dir;
    std::string path = dir.file("doc.zrd");
};

TEST_F(AtomicWriteTest, ReplacesContentsAndKeepsPermissionsAndLinks)
{
    // After the chmod to 0640, the rewrite keeps that mode, so the replacement file takes over the
    // old file's permissions.
    ASSERT_TRUE(WriteFileAtomic(path, "first\r\n"));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomic(path, "second"));
    EXPECT_EQ(test::readBytes(path), "second");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string link = dir.file("link.zrd");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    // Writing through a symlink replaces its target and leaves the link in place. A count of two
    // files shows that no temporary file is left.
    ASSERT_TRUE(WriteFileAtomic(link, "through the link"));
    struct stat lst {};
    ::lstat(link.c_str(), &lst);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    EXPECT_EQ(test::readBytes(path), "through the link");
    EXPECT_EQ(test::fileCount(dir.path()), 2u);

    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "through the link");
}

TEST_F(AtomicWriteTest, EveryFailingStepKeepsTheOldFileAndReportsTheError)
{
    using detail::AtomicWriteStep;
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    // Injects one errno at each step of the write. A failure to create is reported as Open, and
    // every later step as Write.
    const std::pair<AtomicWriteStep, int> faults[] = {{AtomicWriteStep::Create, EACCES},
                                                      {AtomicWriteStep::Write, ENOSPC},
                                                      {AtomicWriteStep::Sync, EIO},
                                                      {AtomicWriteStep::Close, EDQUOT},
                                                      {AtomicWriteStep::Rename, EXDEV}};
    for (const auto& [step, err] : faults) {
        detail::SetAtomicWriteFault(step, err);
        WriteFailure failure = WriteFailure::None;
        EXPECT_FALSE(WriteFileAtomic(path, std::string(100000, 'n'), &failure));
        // The fault is cleared straight after the call so that only this write sees it.
        detail::SetAtomicWriteFault(AtomicWriteStep::None, 0);
        EXPECT_EQ(failure, step == AtomicWriteStep::Create ? WriteFailure::Open : WriteFailure::Write);
        EXPECT_EQ(GetLastError(), ErrorFromErrno(err));
        EXPECT_EQ(GetLastErrno(), err) << "the reason is kept apart from its Win32 code";
        EXPECT_EQ(test::readBytes(path), "old");
        // On every failing step the temporary file is removed and the old contents stay.
        EXPECT_EQ(test::fileCount(dir.path()), 1u) << "temporary file left behind";
    }
    EXPECT_EQ(ErrorFromErrno(ENOSPC), ERROR_DISK_FULL);
}

TEST_F(AtomicWriteTest, TemporaryFilesOfKilledWritesGoAndThoseOfRunningOnesStay)
{
    // A write killed on the way leaves its temporary file.
    const pid_t child = ::fork();
    if (child == 0) {
        // The child exits 0 from inside the observer as soon as its temporary file exists, as if
        // killed mid-write. If the observer never ran, the child would exit 1. _exit skips atexit
        // handlers and stdio flushing in the forked copy.
        detail::SetAtomicWriteObserver([](const std::string&) { ::_exit(0); });
        WriteFileAtomic(path, "killed");
        ::_exit(1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    // The document was never written, so the single file is the orphaned temporary.
    ASSERT_EQ(test::fileCount(dir.path()), 1u);
    // Five names that look like temporary files; the later writes must leave every one of them
    // alone.
    for (const char* other : {".doc.zrd.12345", ".doc.zrd.1234567", ".doc.zrd~", ".doc.zrd.ab-123", ".x.zrd.ABCDEF"})
        dir.write(other, "not ours");

    // A running write holds the lock on its file, so a second write of the same target beside it
    // removes the leftover and nothing else.
    std::string running;
    // Runs inside the first write once its temporary file exists. The running guard keeps the
    // nested write from recursing. The failed non-blocking flock shows the first write holds the
    // lock, and the nested write must remove only the dead leftover while keeping the locked file.
    detail::SetAtomicWriteObserver([&](const std::string& temp) {
        if (!running.empty())
            return;
        running = temp;
        const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
        EXPECT_TRUE(WriteFileAtomic(path, "second"));
        EXPECT_TRUE(test::fileExists(temp));
    });
    EXPECT_TRUE(WriteFileAtomic(path, "first"));
    detail::SetAtomicWriteObserver({});
    // The outer write renames last, so its contents win.
    EXPECT_EQ(test::readBytes(path), "first");
    // Six files are the document plus the five decoys: the killed child's leftover and both
    // temporaries are gone.
    EXPECT_EQ(test::fileCount(dir.path()), 6u); // the document and the five others
}

TEST_F(AtomicWriteTest, MissingFolderReadOnlyFolderAndFolderTargetFail)
{
    // A missing parent folder gives ERROR_PATH_NOT_FOUND, a folder as the target gives
    // ERROR_ACCESS_DENIED, and an empty path fails.
    EXPECT_FALSE(WriteFileAtomic(dir.file("none/x"), "x"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(WriteFileAtomic(dir.path(), "x"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(WriteFileAtomic("", "x"));

    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    // The folder becomes 0555 while the file stays writable, so no temporary can be created beside
    // the file. The check runs unprivileged because root ignores permission bits. The folder mode
    // is restored afterwards so the folder can be cleaned up.
    const std::string p = path;
    EXPECT_TRUE(
        test::runUnprivileged([&] { return !WriteFileAtomic(p, "new") && GetLastError() == ERROR_ACCESS_DENIED; }));
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(test::readBytes(path), "old");
}

TEST_F(AtomicWriteTest, ReadingMissingFileOrFolderFails)
{
    // A failed read empties the output.
    std::string bytes = "stale";
    EXPECT_FALSE(ReadFileBytes(dir.file("none"), bytes));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadFileBytes(dir.path(), bytes));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // ReadTextLines detects Shift_JIS, converts it, and splits the mixed line ends.
    test::writeBytes(path, "\x83\x82\r\nline2\rline3");
    Lines lines;
    TextEncoding enc{};
    ASSERT_TRUE(ReadTextLines(path, lines, &enc));
    EXPECT_EQ(lines, (Lines{"\xE3\x83\xA2", "line2", "line3"}));
    EXPECT_EQ(enc, TextEncoding::ShiftJis);
}

TEST(Errors, LastErrorIsPerThreadAndErrnoMapsToWin32Codes)
{
    // The last error is per thread: a new thread starts at ERROR_SUCCESS, and its change does not
    // reach this thread.
    SetLastError(ERROR_ACCESS_DENIED);
    std::thread([] {
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_FILE_NOT_FOUND);
    }).join();
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ErrorFromErrno(ENOTDIR), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ErrorFromErrno(EACCES), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorFromErrno(EEXIST), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ErrorFromErrno(EBADF), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ErrorFromErrno(ERANGE), ERROR_INSUFFICIENT_BUFFER);
    // Stores the mapped code as the last error and also returns it.
    EXPECT_EQ(SetLastErrorFromErrno(ENOSPC), ERROR_DISK_FULL);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(ErrorText(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.");
    // A code with no text of its own gets a generic message that carries its number.
    EXPECT_EQ(ErrorText(99999), "Error 99999.");
    // A box's reason: the errno's words, the nearest errno's for a bare code, none if not the system's.
    EXPECT_EQ(LastErrorReason(), "No space left on device");
    SetLastError(ERROR_WRITE_PROTECT);
    // A bare Win32 code maps back to its nearest errno.
    EXPECT_EQ(GetLastErrno(), EROFS);
    SetLastError(ERROR_INVALID_DATA);
    // A code with no matching errno gives an empty reason.
    EXPECT_EQ(LastErrorReason(), "");
}

} // namespace
} // namespace plat
