// The reply scan fed bytes with the times they came: a final '?' or ';' is decided by the quiet
// time after it (a short guard for a ';' alone on its line, the silence for any other), never by
// a sleep; every other byte is framed as it comes.
#include "reply_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zrcomm;
using End = ReplyScanResult::End;

namespace {

constexpr std::uint32_t kGuard = 5; // the lone ';' guard the scans are given

struct Piece {
    std::string bytes;
    std::uint32_t at; // when they came; the scan runs then
};

// One scan scenario: the pieces arrive at their times, and after them comes an optional scan with
// no new bytes.
struct Case {
    const char* what;
    std::vector<Piece> pieces;
    std::uint32_t lastScanAt; // a scan with nothing new, 0: none
    // Expected end of the last scan.
    End end;
    std::string reply;
    std::string left; // what stays unconsumed
    // When the last scan leaves the ending undecided, the time it names to decide at; 0 when it
    // decided.
    std::uint32_t decideAt = 0;
    // Passed to every scan of the case.
    bool aborting = false;
    // Set only on the final empty scan; the scans that run as pieces arrive always pass false.
    bool moreWaiting = false;
};

// Runs the scans as the port does: bytes kept between them, the consumed ones dropped.
ReplyScanResult Scan(const Case& c, std::string& buffer, CByteBuffer& reply)
{
    ReplyScanResult r;
    // These carry state between scans as the port does: the resume offset, the last arrival time
    // and the last byte consumed.
    std::uint32_t resume = 0, arrival = 0;
    std::uint8_t last = 0;
    auto scan = [&](std::uint32_t now, bool more) {
        ReplyScanInput in;
        in.data = reinterpret_cast<const std::uint8_t*>(buffer.data());
        in.length = static_cast<std::uint32_t>(buffer.size());
        in.resumeAt = resume;
        in.lastConsumed = last;
        in.aborting = c.aborting;
        // The command's own line, which lets the scan treat "XYZ?" as the command's answer and not
        // as a question.
        in.firstLine = reinterpret_cast<const std::uint8_t*>("XYZ");
        in.firstLineLength = 3;
        in.now = now;
        in.lastArrival = arrival;
        in.lonePageGuardMs = kGuard;
        in.moreWaiting = more;
        r = ScanReplyBytes(in, reply);
        // The last consumed byte is kept so the next scan knows what came before the bytes still
        // in the buffer.
        if (r.consumed)
            last = static_cast<std::uint8_t>(buffer[r.consumed - 1]);
        buffer.erase(0, r.consumed);
        // The buffer has just lost the consumed bytes, so the resume offset shifts back by their
        // number; stoppedAt 5 with 3 consumed resumes at 2.
        resume = r.stoppedAt - r.consumed;
    };
    for (const Piece& p : c.pieces) {
        buffer += p.bytes;
        arrival = p.at;
        // Each piece is scanned at its own arrival time, with nothing more waiting.
        scan(p.at, false);
    }
    if (c.lastScanAt)
        scan(c.lastScanAt, c.moreWaiting);
    return r;
}

} // namespace

TEST(ReplyScanner, FinalQuestionMarksAndSemicolonsWaitForQuietAndNothingElseWaits)
{
    // For bytes arriving at 100, the undecided cases name 150, so the silence is 50 ms; a ';'
    // alone on its line needs only the 5 ms guard. Each row gives what, pieces, the time of the
    // last scan, the end, the reply and what is left, then optional decideAt, aborting and
    // moreWaiting.
    const Case cases[] = {
        {"a question before its silence", {{"0000?", 100}}, 149, End::Open, "", "0000?", 150},
        {"a question after it", {{"0000?", 100}}, 150, End::Question, "0000", ""},
        {"bytes still queued break the silence", {{"0000?", 100}}, 400, End::Open, "", "0000?", 150, false, true},
        {"a page after its silence", {{"  A;", 100}}, 150, End::Paging, "A", ""},
        {"a ';' after text waits the silence, not the guard", {{"A;", 100}}, 100 + kGuard, End::Open, "", "A;", 150},
        {"a lone ';' pages after the guard", {{"1\r\n  ;", 100}}, 100 + kGuard, End::Paging, "1\r", ""},
        {"a lone ';' before its guard", {{";", 100}}, 100 + kGuard - 1, End::Open, "", ";", 100 + kGuard},
        {"a line that goes on after ';' within it", {{";", 100}, {"MI:5\r", 101}}, 900, End::Open, ";MI:5\r", ""},
        {"a page while aborting is still a page", {{"A;", 100}}, 150, End::Paging, "A", "", 0, true},
        {"';' in mid-line, byte by byte",
         {{"A;", 100}, {"B", 101}, {";", 102}, {"C\r", 104}},
         300,
         End::Open,
         "A;B;C\r",
         ""},
        {"'?' in mid-line after a gap below the silence",
         {{"WHY?", 100}, {" NOT\r", 149}},
         0,
         End::Open,
         "WHY? NOT\r",
         ""},
        {"an error text waits for its CR", {{"RANGE OVER?", 100}}, 900, End::Open, "", "RANGE OVER?"},
        {"the command's own line is an answer", {{"XYZ?", 100}}, 900, End::Open, "", "XYZ?"},
        {"the prompt ends the reply at once", {{"1\r\n", 100}, {":", 101}}, 0, End::Prompt, "1\r", ""},
        {"a '>' right after the prompt is its rest", {{"1\r\n:", 100}, {">2\r", 101}}, 0, End::Open, "1\r2\r", ""},
        {"a marker waits for its two bytes", {{"A@", 100}, {"1", 101}}, 900, End::Open, "", "A@1"},
        {"a marker with its CR ends the line", {{"A@", 100}, {"1\rB", 101}}, 0, End::Open, "A\r", "B"},
    };
    for (const Case& c : cases) {
        std::string buffer;
        CByteBuffer reply;
        const ReplyScanResult r = Scan(c, buffer, reply);
        EXPECT_EQ(r.end, c.end) << c.what;
        EXPECT_EQ(reply.ToString(), c.reply) << c.what;
        EXPECT_EQ(buffer, c.left) << c.what;
        // decideAt is compared only when the scan is undecided, with 0 expected otherwise.
        EXPECT_EQ(r.undecided ? r.decideAt : 0u, c.decideAt) << c.what;
    }
}

TEST(ReplyScanner, AnInvalidByteEndsTheScanOnlyWhenTheReadWasFlagged)
{
    // The same three bytes are scanned once without the read's invalid-data flag and once with it.
    for (const bool flagged : {false, true}) {
        const std::string bytes = "1\x85\r";
        CByteBuffer reply;
        ReplyScanInput in;
        in.data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        in.length = 3;
        in.invalidData = flagged;
        const ReplyScanResult r = ScanReplyBytes(in, reply);
        // Flagged, the scan ends at once with nothing consumed, not even the leading "1";
        // unflagged, all three bytes are consumed and the reply stays open.
        EXPECT_EQ(r.end, flagged ? End::Invalid : End::Open);
        EXPECT_EQ(r.consumed, flagged ? 0u : 3u);
    }
}
