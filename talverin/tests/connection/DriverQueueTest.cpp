// The seam's shared rules, and the parameter and terminal traffic, against the fake queue: the
// two retry policies on the one count, every exit of the line-mode wait.
#include "../screens/oscillo/CaptureFakes.h"

#include "screens/param/ParamTraffic.h"
#include "screens/terminal/TerminalLink.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <platform/clock.h>

#include <gtest/gtest.h>

#include <algorithm>

using talverin::RetryPolicy;
using talverin_test::FakeDriverQueue;

// Each row fires five retries of command 7 on a fresh queue whose resumeCommand answers with the
// row's resume value. The test builds the Y/N pattern and then checks it, along with what
// retries() reports afterwards. With the Standard policy, a resume of COMM_OK gives three
// successes before the count runs out, and a refused resume fails every time. The ChannelEditor
// policy fails once after two successes and then succeeds again, ending with a count of 2.
TEST(DriverQueueTest, RetryPoliciesShareOneCount)
{
    struct Row {
        RetryPolicy policy;
        std::uint32_t resume;
        const char* outcomes;
        int countAfter;
    };
    const Row rows[] = {
        {RetryPolicy::Standard, COMM_OK, "YYYNN", 5},
        {RetryPolicy::Standard, COMM_ERR_NO_COMMAND, "NNNNN", 5},      // a refused resume gives up
        {RetryPolicy::ChannelEditor, COMM_ERR_NO_COMMAND, "YYNYY", 2}, // a give-up starts again
    };
    for (const Row& r : rows) {
        FakeDriverQueue q;
        q.resumeResult = r.resume;
        std::string got;
        for (int i = 0; i < 5; ++i)
            got += q.retry(7, r.policy) ? 'Y' : 'N';
        EXPECT_EQ(got, r.outcomes);
        EXPECT_EQ(q.retries(), r.countAfter);
    }
    // The count on its own: once exhausted, neither retry nor spendRetry succeeds. After
    // resetRetries, exactly four spends pass and a fifth fails. stopRetrying is reported back
    // through retryingStopped.
    FakeDriverQueue q;
    q.exhaustRetries();
    EXPECT_FALSE(q.retry(1) || q.spendRetry());
    q.resetRetries();
    EXPECT_TRUE(q.spendRetry() && q.spendRetry() && q.spendRetry() && q.spendRetry());
    EXPECT_FALSE(q.spendRetry());
    q.stopRetrying();
    EXPECT_TRUE(q.retryingStopped());
}

TEST(DriverQueueTest, ModeWaitEndsOnEveryExit)
{
    // The manual clock is installed for the test's scope, so the wait's clock is the one the test
    // holds rather than the platform's.
    plat::ManualClock clock;
    plat::ScopedClock useClock(clock);
    // For each row: the monitor state set before the wait, what setCommandMode answers, whether a
    // command sits in the queue, the extra records counted only for QueueRecords::All, the
    // expected result, and how many "mode 1" calls the fake should log.
    struct Row {
        std::uint32_t monitor;
        std::uint32_t answer;
        bool command;
        int others;
        bool set;
        long tries;
    };
    const Row rows[] = {
        {0, COMM_OK, true, 0, true, 1},
        {COMM_MONITOR_CONNECTION_LOST, COMM_ERR_COMMANDS_QUEUED, true, 0, false, 0},
        {COMM_MONITOR_PORT_CLOSED, COMM_ERR_COMMANDS_QUEUED, true, 0, false, 0},
        {0, COMM_ERR_COMMANDS_QUEUED, false, 0, false, 1},   // nothing queued: waiting cannot help
        {0, COMM_ERR_COMMANDS_QUEUED, true, 0, false, 1},    // a command the drain left: it stalled
        {0, COMM_ERR_COMMANDS_QUEUED, false, 1, false, 300}, // the attempt limit
    };
    for (const Row& r : rows) {
        FakeDriverQueue q;
        q.modeResult = r.answer;
        q.otherRecords = r.others;
        if (r.command)
            q.add("?SPD\r", 0);
        // The comm event state is global, so a lost connection or a closed port must end the wait
        // before any mode call is made (tries 0).
        model::SetCommEventState(r.monitor);
        EXPECT_EQ(q.setModeWhenDrained(nullptr, LineMode::Terminal), r.set);
        // LineMode::Terminal is logged by the fake as "mode 1", so this counts the attempts. The
        // last row needs 300 of them before the wait gives up, because only the other records keep
        // the queue from being empty.
        EXPECT_EQ(std::count(q.calls.begin(), q.calls.end(), "mode 1"), r.tries);
    }
    // The global monitor state goes back to 0 so later tests do not start with a closed port.
    model::SetCommEventState(0);
}

// The model's own helpers (the data store's sends, the queue wait) reach the installed queue, and
// the library again once it is gone.
TEST(DriverQueueTest, TheModelsHelpersReachTheInstalledQueue)
{
    model::SetCommEventState(0);
    FakeDriverQueue q;
    model::SendCommandInfo info;
    // kSilent is set on the one info that all three sends share.
    info.flags = model::SendCommandInfo::kSilent;
    {
        // While this guard lives, the model's send and wait helpers go to the fake rather than the
        // library.
        talverin::ScopedDriverQueue use(q);
        EXPECT_EQ(model::SendDriverCommand(nullptr, "?SPD\r", 7, info), 1);
        // texts() joins each command's text and tag with '#', so this shows the text and tag 7
        // reached queueCommand unchanged.
        EXPECT_EQ(q.texts(), std::vector<std::string>{"?SPD\r#7"});
        // The predicate never asks to stop, so the false result comes from the wait itself while
        // command 1 is still live.
        EXPECT_FALSE(model::WaitCommandQueue(nullptr, true, [] { return false; })) << "its command is waited for";
        // With refuse set, the fake stores nothing, returns id 0 and writes its refusal code. The
        // model must report 0 and surface the refusal as COMM_ERR_NOT_OPEN.
        q.refuse = true;
        EXPECT_EQ(model::SendDriverCommand(nullptr, "?ACC\r", 8, info), 0);
        EXPECT_EQ(info.errorCode, COMM_ERR_NOT_OPEN);
    }
    q.refuse = false;
    // Past the guard's scope, the same call reaches the library, which has no open port.
    EXPECT_EQ(model::SendDriverCommand(nullptr, "?ACC\r", 9, info), 0) << "the library has no port open";
    EXPECT_TRUE(model::WaitCommandQueue(nullptr, true, [] { return false; }));
    // Only the first command ever reached the fake: the refused one and the library's one left no
    // record.
    EXPECT_EQ(q.cmds.size(), 1u);
}

TEST(DriverQueueTest, ParameterFailuresAreResumedThriceThenTheLineGoes)
{
    // All four failure events must follow the same path.
    for (const plat::WPARAM event :
         {COMM_EVENT_WRITE_FAILED, COMM_EVENT_NO_ECHO, COMM_EVENT_TIMEOUT, COMM_EVENT_INVALID_DATA}) {
        FakeDriverQueue q;
        talverin::ScopedDriverQueue use(q);
        capture_test::FakeFrame frame;
        model::CDataFile store;
        // The traffic is built after the guard, so its commands and removals go through the fake.
        talverin::ParamTraffic traffic(store, talverin::ParamWindowKind::Screen, {});
        // The fake numbers commands by position, so this first command gets id 1.
        const std::int32_t id = q.add("?SPD\r", 0);
        // Four events for the same command: the first three are each answered with a resume. The
        // fourth removes with id 0, which the fake treats as clearing the line rather than one
        // command.
        for (int i = 0; i < 4; ++i)
            traffic.OnCommCommand(event, id);
        EXPECT_EQ(q.calls, (std::vector<std::string>{"resume 1", "resume 1", "resume 1", "remove 0"}));
        // The frame hears of the failure exactly once, at the give-up, with the event and 0x8000.
        EXPECT_EQ(frame.seen(), std::vector<std::string>{capture_test::commError(int(event), 0x8000)});
        // Aborted and completed records go at once, without a word to the frame.
        q.calls.clear();
        // Removed records stay in cmds, so these two commands get ids 2 and 3, as the expected
        // removes show.
        traffic.OnCommCommand(COMM_EVENT_ABORTED, q.add("?ACC\r", 0));
        traffic.OnCommCommand(COMM_EVENT_COMPLETED, q.add("GAIN1\r", 0));
        EXPECT_EQ(q.calls, (std::vector<std::string>{"remove 2", "remove 3"}));
        // Still the single report from the failure: neither abort nor completion adds one.
        EXPECT_EQ(frame.seen().size(), 1u);
    }
}

TEST(DriverQueueTest, TerminalCharactersGoAsDirectTextUnlessRefused)
{
    FakeDriverQueue q;
    talverin::ScopedDriverQueue use(q);
    // The filter passed to the link refuses the tab character and accepts every other character.
    talverin::TerminalLink link([](int ch) { return ch != '\t'; });
    using Sent = talverin::TerminalLink::Sent;
    struct Row {
        int ch;
        bool refuse;
        Sent sent;
        std::size_t calls;
    };
    // Rows run in order against one queue, and q.calls is never cleared, so the expected call
    // counts are cumulative. The tab and the 0 are refused before any text is sent. 'b' is sent,
    // but the fake's refusal makes it Failed.
    for (const Row& r : {Row{'a', false, Sent::Ok, 1}, Row{'\t', false, Sent::Refused, 1},
                         Row{0, false, Sent::Refused, 1}, Row{'b', true, Sent::Failed, 2}}) {
        q.refuse = r.refuse;
        EXPECT_EQ(link.SendChar(r.ch), r.sent) << r.ch;
        EXPECT_EQ(q.calls.size(), r.calls);
    }
    // Only the two characters that passed the filter reached sendText.
    EXPECT_EQ(q.calls, (std::vector<std::string>{"text a", "text b"}));
    // refuse is still set from the last row, so SendText hands back the fake's refusal code from
    // lastError.
    EXPECT_EQ(link.SendText("ABC\r"), 0x40000004u);
}
