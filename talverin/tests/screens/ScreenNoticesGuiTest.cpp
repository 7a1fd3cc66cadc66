// Which screens each of the connection's notices reaches, and in which order, and what the frame asks
// of each screen: read from the program's own registrations, as the frame walks them.
#include "AppFixture.h"

#include "common/CommandIds.h"
#include "connection/ConnectionNotice.h"
#include "screens/ScreenRegistry.h"

#include <vector>

using namespace talverin;

namespace {

class ScreenNoticesGui : public apptest::AppFixture {};

TEST_F(ScreenNoticesGui, EachNoticeReachesItsScreensInItsOrder)
{
    ASSERT_TRUE(Start());
    const ScreenRegistry& screens = frame().Screens();
    constexpr int O = VIEW_OSCILLO, P = VIEW_PARAM, I = VIEW_IO, C = VIEW_CHANNEL, T = VIEW_TERMINAL;
    const std::vector<int> all = {O, P, I, C, T};
    struct Row {
        ConnectionNotice notice;
        std::vector<int> receivers;
    };
    const Row rows[] = {
        {ConnectedNotice(), all},
        {LettingGoNotice(DisconnectReason::Plain), all},
        {KeptNotice(), {O, I, C, T}},         // not the parameter screen
        {CloseGivenUpNotice(), {T, O, I, C}}, // the terminal first, not the parameter screen
        {AbortedKeptNotice(), {O}},
        {CloseRequestNotice(), {C}},
        {LockChangedNotice(1, 0), all},
        {LineSpeedNotice(COMM_MONITOR_BAUD_DONE, 19200), all},
        {PortClosedNotice(), all},
        {RecordsRemovedNotice(), all},
    };
    for (const Row& row : rows)
        EXPECT_EQ(screens.NoticeReceivers(row.notice), row.receivers) << static_cast<unsigned>(row.notice.kind);
    EXPECT_TRUE(LettingGoNotice(DisconnectReason::Plain).refusable && CloseRequestNotice().refusable);

    // The frame's own questions: the channel editor's edits are stored before the I/O editor's.
    EXPECT_EQ(screens.Collectors(), (std::vector<int>{C, I}));
    for (const int id : {VIEW_BLANK, O, P, I, C, T}) {
        const ScreenTraits& traits = screens.Find(id)->traits;
        EXPECT_EQ(traits.mayVeto, id == I || id == C) << id;
        EXPECT_EQ(traits.takesDrops, id == C || id == T) << id;
    }
}

} // namespace
