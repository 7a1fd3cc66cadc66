// The frame's driver connection on the simulated KVX-100: connect and disconnect, the identity
// question, a table of line faults, the lock menus, the line-speed change, the three switch paths
// and Save while connected. Screens are recording stand-ins.
#include "FrameFixture.h"

#include "app/SessionEnd.h"
#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "connection/CBusyDlg.h"
#include "connection/ConnectionRules.h"
#include "connection/SleepInhibitor.h"
#include "frame/CConnectionBar.h"
#include "frame/PortMenu.h"
#include "frame/RecentFileList.h"
#include "report/ReportPrinting.h"
#include "screens/CViewBase.h"

#include <drivesim/DriverModel.h>
#include <drivesim/DriverSim.h>
#include <drivesim/Fault.h>
#include <model/CommandSupport.h>
#include <model/ZRParamData.h>
#include <platform/comm_port_names.h>
#include <platform/messages.h>
#include <testsupport/wait.h>
#include <zrcomm/zrcomm_api.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace talverin;
using drivesim::Fault;
using drivesim::FaultKind;

namespace {

// Answers the frame's notices like a screen that lets everything happen, and records them.
class RecordingView : public CViewBase {
public:
    // Holds a reference to the fixture's log rather than a copy, so the log must outlive every
    // view; SetUp passes the fixture's own m_log.
    RecordingView(int id, std::vector<std::string>& log) : CViewBase(id), m_log(log) {}
    // When nonzero, the view answers 0 to a disconnect notice (a state notice with w 0), which the
    // frame takes as a refusal. Tests that set it put it back to 0 before they end.
    int m_refuseDisconnect = 0;

protected:
    // Only the state, lock and line-speed notices are logged, as "<ViewId> <name> <w>,<l>" (for
    // example "130 state 1,0"); every other message goes to the base class unchanged. The return
    // value is 1 to let the change happen.
    plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM w, plat::LPARAM l) override
    {
        const char* name = message == WM_COMM_STATE_CHANGED   ? "state"
                           : message == WM_LOCK_STATE_CHANGED ? "lock"
                           : message == WM_BAUD_CHANGE_STATE  ? "baud"
                                                              : nullptr;
        if (!name)
            return CViewBase::WindowProc(message, w, l);
        m_log.push_back(std::to_string(ViewId()) + " " + name + " " + std::to_string(w) + "," + std::to_string(l));
        // Returns 0 only for a disconnect notice on a view told to refuse; connect notices and
        // lock and line-speed notices are always allowed.
        return message == WM_COMM_STATE_CHANGED && w == 0 && m_refuseDisconnect ? 0 : 1;
    }

private:
    std::vector<std::string>& m_log;
};

// Each poll drains the pending Qt events before testing the condition, so work the connection
// queued has run by the time `done` is checked. It returns whatever waitUntil returns, so callers
// wrap it in ASSERT_TRUE or EXPECT_TRUE.
bool PumpUntil(const std::function<bool()>& done)
{
    return plat::test::waitUntil([&] {
        plat::qt::PumpAllPending();
        return done();
    });
}

// Runs each test against a simulated driver reached through a pseudo-terminal. m_realTime chooses
// real time with short time-outs, or the test clock. The subclass sets it in its constructor,
// which runs before SetUp reads it.
class ConnectionPty : public apptest::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // Short time-outs on real time; a test on the test clock keeps the 30 s ones.
        if (m_realTime) {
            // The scoped clock lives in the optional for the whole test. A test on the test clock
            // leaves it empty, so the fixture's test clock stays in force.
            m_useRealClock.emplace(m_realClock);
            ::setenv("ZRCOMM_TEST_WATCHDOG_MS", "1500", 1);
        }
        // The model is loaded and installed before the simulator starts, so the first reply
        // already carries its values. The two settings after it point the port name COM7 at the
        // simulator's slave side and make COM7 the port that Connect opens.
        ASSERT_TRUE(m_model.load(std::string(TALVERIN_SAMPLE_DATA_DIR) + "/unit/kvx100.ini"));
        m_model.install(m_sim);
        ASSERT_TRUE(m_sim.start());
        SetSetting("ExtPort", "COM7", m_sim.slavePath().c_str());
        SetSetting("Port", "Connect", "COM7");
        // 300 ms keeps real-time failures quick. 30000 ms is the time-out that the test-clock
        // tests wait out by advancing the clock.
        SetSetting("Port", "CommandTimeout", m_realTime ? "300" : "30000");
        // Start comes after the settings so the frame reads them. The views are added only once
        // the frame exists.
        ASSERT_TRUE(Start());
        // Views are added in this order, and the order decides the order of their entries in
        // m_log. The tests expect ids 130, 131, 132, 174 and 183, in that order, in every full
        // round of notices.
        for (const int id : {VIEW_OSCILLO, VIEW_PARAM, VIEW_IO, VIEW_CHANNEL, VIEW_TERMINAL})
            frame().AddView(m_views.emplace_back(new RecordingView(id, m_log)));
    }
    void TearDown() override
    {
        // Drops every queued command and ends the library before the fixture tears the frame down.
        // The pump then delivers any notices the shutdown posted while the frame and views still
        // exist.
        ZRComm_RemoveCommand(-1);
        ZRComm_Term();
        plat::qt::PumpAllPending();
        ::unsetenv("ZRCOMM_TEST_WATCHDOG_MS");
        FrameFixture::TearDown();
    }
    talverin::Phase phase() { return frame().Connection().phase(); }
    // Taken as the test of a closed port: the library answers -1 for the command count of port -1
    // once nothing is open.
    bool portClosed() { return ZRComm_GetCommandCount(-1) == -1; }
    // A connection marks the document modified; the next Connect would ask to save it.
    void StartConnect()
    {
        doc().SetModifiedFlag(false);
        frame().Commands().execute(ID_CONNECT);
    }
    bool Connect()
    {
        StartConnect();
        // False if Connected is not reached within the wait, for instance when a box stopped the
        // connection.
        return PumpUntil([&] { return phase() == Phase::Connected; });
    }
    bool Disconnect()
    {
        frame().Commands().execute(ID_DISCONNECT);
        // Waits for both the Idle phase and the closed port, so the next Connect in a loop starts
        // from a released line.
        return PumpUntil([&] { return phase() == Phase::Idle && portClosed(); });
    }
    // The lines the driver got, without the library's probes and mode syncs.
    std::vector<std::string> Wire()
    {
        // The order of the driver's lines is kept, so a size taken earlier serves as a mark for
        // WireSince and Sent.
        std::vector<std::string> lines;
        for (const std::string& line : m_sim.receivedLines())
            if (!line.empty() && line != "WWC")
                lines.push_back(line);
        return lines;
    }
    std::vector<std::string> WireSince(std::size_t from)
    {
        const auto lines = Wire();
        // The mark is clamped to the current size. With 3 lines and a mark of 5, the result is
        // empty instead of out of range.
        return {lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end()};
    }
    // Sent since the wire had `from` lines.
    bool Sent(const std::string& line, std::size_t from = 0)
    {
        const auto lines = Wire();
        // Only the lines from the clamped mark onward are searched, so an earlier identical line
        // does not count.
        return std::find(lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end(), line) !=
               lines.end();
    }
    // Matches entries by substring and joins them with single spaces. "state" picks every state
    // notice, while "lock 0" picks only lock notices whose w begins with 0, and "baud 19" only
    // line-speed notices whose w begins with 19.
    std::string Log(const char* kind)
    {
        std::string text;
        for (const std::string& entry : m_log)
            if (entry.find(kind) != std::string::npos)
                text += (text.empty() ? "" : " ") + entry;
        return text;
    }
    void Switch(int view) { frame().SwitchView(view); }

    // Read by SetUp; the test-clock subclass clears it in its constructor.
    bool m_realTime = true;
    plat::SystemClock m_realClock; // the library's threads and time-outs run on real time
    // Empty on the test clock, so no real clock is installed there.
    std::optional<plat::ScopedClock> m_useRealClock;
    drivesim::DriverModel m_model;
    drivesim::DriverSim m_sim;
    // Every view appends to this one log, so its order is the order in which the frame delivered
    // its notices.
    std::vector<std::string> m_log;
    // Kept as raw pointers to the views handed to the frame; the tests reach them again through
    // frame().GetView.
    std::vector<RecordingView*> m_views;
};

} // namespace

// Covers a full connect, read-all and disconnect, then a second connect on the terminal screen
// that stops after identification.
TEST_F(ConnectionPty, ConnectsReadsAllAndDisconnectsWithTheAlarmHistory)
{
    // Set in the model before connecting, so the read-all must bring 1234 into the store.
    m_model.setValue("SPD", "1234");
    // The alarm is read only on disconnect, through TA/HI; the store's alarm text then holds its
    // number.
    m_model.raiseAlarm(31, "OVER CURRENT");
    std::vector<Phase> phases;
    // Used as the context object of the connection, so the lambda is disconnected when this object
    // goes. It is declared after `phases`, so it is destroyed first.
    const QObject listening; // ends the connection with the test
    QObject::connect(&frame().Connection(), &DriverConnection::phaseChanged, &listening,
                     [&phases](Phase phase) { phases.push_back(phase); });
    ASSERT_TRUE(Connect());
    // The order of the exchange: identification (MI), the lock query (?KP), then the read-all
    // (TX0).
    EXPECT_EQ(Wire(), (std::vector<std::string>{"MI", "?KP", "TX0"}));
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Connecting, Phase::PortOpen, Phase::Identifying, Phase::ReadingAll,
                                          Phase::Connected}));
    EXPECT_EQ(frame().ConnectionBar()->GetDisplayState(), CConnectionBar::kConnected);
    // Each of the five views hears the connect once, in the order they were added, with w 1 and l
    // 0.
    EXPECT_EQ(Log("state"), "130 state 1,0 131 state 1,0 132 state 1,0 174 state 1,0 183 state 1,0");
    EXPECT_EQ(store().FindParameter("SPD")->m_currentValue, 1234);
    EXPECT_EQ(store().m_dataReceivedFlag, 1);
    EXPECT_EQ(frame().Connection().GetLockMenuState(), 0) << "the driver starts locked";
    EXPECT_TRUE(frame().Commands().isEnabled(ID_DISCONNECT));
    EXPECT_FALSE(frame().Connection().BusyDialog()) << "the please-wait dialog is gone";
    EXPECT_TRUE(frame().isEnabled());

    // Cleared so the disconnect's phases are checked on their own.
    phases.clear();
    ASSERT_TRUE(Disconnect());
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Disconnecting, Phase::Idle}));
    EXPECT_EQ(Wire().back(), "TA/HI");
    EXPECT_NE(store().m_alarmText.find("31"), std::string::npos) << store().m_alarmText;
    EXPECT_EQ(frame().ConnectionBar()->GetDisplayState(), CConnectionBar::kDisconnected);
    EXPECT_EQ(m_boxes.count(), 0u);

    // On the terminal screen the driver's answer connects at once: no lock query, no read-all.
    Switch(VIEW_TERMINAL);
    // Cleared before the second connect; the lines are counted from the mark below instead.
    m_log.clear();
    const std::size_t before = Wire().size();
    ASSERT_TRUE(Connect());
    // Exactly one new line: the identification question, without ?KP or TX0.
    EXPECT_EQ(Wire().size(), before + 1);
    EXPECT_TRUE(Sent("MI", before));
    EXPECT_EQ(store().m_driverModelInfo.substr(0, 7), "KVX100A");
}

// A refusal must stop the disconnect at once, which is why the phase is checked right after
// execute without pumping. The log shows the refusal reaching the views in order and stopping at
// the one that refused. A second round with w 1 and l -2 then goes to the views, and nothing is
// sent to the driver.
TEST_F(ConnectionPty, ARefusedDisconnectionKeepsTheLineAndTellsTheOthers)
{
    ASSERT_TRUE(Connect());
    // Only the channel screen's view refuses; the others keep allowing.
    static_cast<RecordingView*>(frame().GetView(VIEW_CHANNEL))->m_refuseDisconnect = 1;
    m_log.clear();
    const std::size_t from = Wire().size();
    frame().Commands().execute(ID_DISCONNECT);
    EXPECT_EQ(phase(), Phase::Connected);
    EXPECT_EQ(Log("state"), "130 state 0,0 131 state 0,0 132 state 0,0 174 state 0,0 "
                            "130 state 1,-2 132 state 1,-2 174 state 1,-2 183 state 1,-2");
    EXPECT_TRUE(WireSince(from).empty()) << "no alarm read";
    static_cast<RecordingView*>(frame().GetView(VIEW_CHANNEL))->m_refuseDisconnect = 0;
}

// The saved document records a model different from the simulated driver's. Answering No drops the
// line before the read-all; answering Yes copies the driver's model into the document.
TEST_F(ConnectionPty, AsksWhenTheDriverDiffersFromTheDocument)
{
    store().m_newDocument = 0;
    store().m_documentPath = m_folder.file("saved.zrd");
    store().m_documentModelInfo = "ABC1.23/X.1/Y";
    doc().SetModifiedFlag(false);
    // Queued before the connect, because the box appears while the identification is handled.
    m_boxes.answer(plat::IDNO);
    StartConnect();
    // Waits for all three at once: one box, the Idle phase and a closed port. This way the No path
    // is seen to its end, not just to the box.
    ASSERT_TRUE(PumpUntil([&] { return m_boxes.count() == 1 && phase() == Phase::Idle && portClosed(); }));
    EXPECT_EQ(m_boxes.last().caption, "Check driver unit");
    EXPECT_FALSE(Sent("TX0"));
    EXPECT_FALSE(doc().IsModified()) << "the modified flag as it was";

    // The second connect asks again and gets Yes, so the box count reaches 2.
    m_boxes.answer(plat::IDYES);
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(Sent("TX0"));
    EXPECT_EQ(store().m_documentModelInfo, store().m_driverModelInfo) << "the document takes the driver's";
    ASSERT_TRUE(Disconnect());

    // "*" accepts any driver.
    store().m_documentModelInfo = "*";
    // A document model of "*" raises no box, so the total stays at the 2 from the first two
    // connects.
    ASSERT_TRUE(Connect());
    // Both boxes come from the earlier two connects; the one with "*" added none.
    EXPECT_EQ(m_boxes.count(), 2u);
}

// A table of line faults. Each must end with the port closed, the busy dialog gone and the frame
// enabled, and the next case's connect must then work on the same simulator.
TEST_F(ConnectionPty, EveryFaultEndsClosedAndConnectWorksAgain)
{
    using drivesim::Match;
    using drivesim::Program;
    // Faults return -1 because they are dropped together by clearFaults at the end of each case,
    // not by id.
    auto fault = [&](Fault f) {
        m_sim.injectFault(std::move(f));
        return -1;
    };
    // A scripted reply for one exact line. The id it returns is removed once the case ends, so the
    // next case gets the normal reply again.
    auto answer = [&](const char* line, drivesim::Step step) {
        return m_sim.addCommand(Match::exact(line), Program{step});
    };
    struct Case {
        const char* name;
        // Returns the scripted command's id, or -1 when nothing needs removing.
        std::function<int()> arm; // the scripted command's id, or -1
        const char* box;          // the last box's caption; empty: none; "?": any
        bool connectsFirst;
        std::function<void()> act; // once connected, or while "Connecting." is up
    };
    // Captured by reference by the case lambdas; the loop sets it to the wire size before each
    // case is armed.
    std::size_t from = 0;
    // connectsFirst marks the cases that reach Connected before the fault shows, such as garbage
    // in the ?KP reply once, a TX0 reply that cannot be parsed, a refused TA/HI or a dropped KP1
    // echo. In those cases `act` then provokes the ending.
    const std::vector<Case> cases = {
        {"silence", [&] { return fault(Fault(FaultKind::Silence).always()); }, "Connection error", false, {}},
        {"garbage once", [&] { return fault(Fault(FaultKind::Garbage).on("?KP").at(drivesim::GarbagePlace::InReply)); },
         "", true, [&] { frame().Commands().execute(ID_DISCONNECT); }},
        {"XYZ, Cancel", [&] { return answer("?KP", drivesim::Line("XYZ")); }, "", false,
         [&] {
             // Waits until ?KP has gone out and the library holds no command for port 1, so the
             // XYZ reply has been handled and the connection is waiting. It checks that TX0 was
             // never sent, then presses Cancel on the "Connecting." dialog.
             ASSERT_TRUE(PumpUntil([&] { return Sent("?KP", from) && ZRComm_GetCommandCount(1) == 0; }));
             ASSERT_TRUE(frame().Connection().BusyDialog());
             EXPECT_EQ(frame().Connection().BusyDialog()->Text().toStdString(), "Connecting.\n\nPlease wait.");
             EXPECT_FALSE(Sent("TX0", from));
             frame().Connection().BusyDialog()->CancelButton()->click();
         }},
        {"TX0 unreadable", [&] { return answer("TX0", drivesim::Line("NONSENSE")); }, "Data receive error", true,
         [&] {
             EXPECT_EQ(store().m_dataReceivedFlag, 0) << "the store is left as it was";
             frame().Commands().execute(ID_DISCONNECT);
         }},
        {"?KP refused",
         [&] { return answer("?KP", drivesim::Error("UNKNOWN OPTION")); },
         "Connection error",
         false,
         {}},
        {"TA/HI refused", [&] { return answer("TA/HI", drivesim::Error("UNKNOWN OPTION")); }, "", true,
         [&] { frame().Commands().execute(ID_DISCONNECT); }},
        {"lock echo dropped", [&] { return fault(Fault(FaultKind::DropLine).on("KP1").always()); },
         "Communication error", true, [&] { frame().Commands().execute(ID_LOCK_DISABLE); }},
        // Whichever notice of the lost line comes first tells the user.
        {"hang-up in TX0", [&] { return fault(Fault(FaultKind::HangUp).on("TX0")); }, "?", false, {}},
    };
    // SCOPED_TRACE names the case in any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Box counts and answers are per case.
        m_boxes.clear();
        from = Wire().size();
        const int scripted = c.arm();
        // A non-empty caption, "?" included, installs a handler that answers OK to every box. With
        // an empty caption nothing is answered, and no box is expected.
        if (*c.box)
            m_boxes.answerWith([](const plat::ScriptedMessageBoxes::Shown&) { return plat::IDOK; });
        // Connecting clears the modified flag first, so no save question can appear between cases.
        StartConnect();
        // Only these cases wait for Connected before acting; the others go straight to the final
        // wait.
        if (c.connectsFirst) {
            ASSERT_TRUE(PumpUntil([&] { return phase() == Phase::Connected; }));
        }
        if (c.act)
            c.act();
        // On failure the phase is printed as its integer value.
        EXPECT_TRUE(PumpUntil([&] { return phase() == Phase::Idle && portClosed(); })) << static_cast<int>(phase());
        // One more pump, so a box posted as the port closed is counted before the caption check.
        plat::qt::PumpAllPending();
        // "?" skips the caption check, because either notice of the lost line may come first.
        if (std::string(c.box) != "?") {
            // Compares the last caption, or an empty string when no box was shown, against the
            // expected caption.
            EXPECT_EQ(m_boxes.count() ? m_boxes.last().caption : std::string(), c.box);
        }
        EXPECT_FALSE(frame().Connection().BusyDialog());
        EXPECT_TRUE(frame().isEnabled());
        // Clears the faults and the scripted reply so the next case starts on a well-behaved
        // simulator.
        m_sim.clearFaults();
        if (scripted >= 0)
            m_sim.removeCommand(scripted);
    }
}

// Two endings of the line: a hang-up, reported once and at once, and a driver whose identification
// reply is always garbled, given up after the command time-out with its bytes in the box.
TEST_F(ConnectionPty, AVanishedDriverIsReportedAtOnceAndAnUnreadableOneAfterTheCommandTimeout)
{
    // One box, the Idle phase and a closed port, all at once.
    const auto reported = [&] {
        return PumpUntil([&] { return m_boxes.count() == 1 && phase() == Phase::Idle && portClosed(); });
    };
    // No watchdog or time-out ends the line within the wait: a report naming the hang-up is its own.
    ::unsetenv("ZRCOMM_TEST_WATCHDOG_MS");
    // A time-out far longer than any wait, so only the hang-up itself can end the line.
    SetSetting("Port", "CommandTimeout", "600000");
    ASSERT_TRUE(Connect());
    m_boxes.answer(plat::IDOK);
    // Read before the hang-up because the box text ends with this path. The simulator's restart
    // later gives it a new one.
    const std::string line = m_sim.slavePath();
    m_sim.hangUp();
    ASSERT_TRUE(reported());
    plat::qt::PumpAllPending();
    // The line's failure and the commands that fail with it yield one box in total.
    EXPECT_EQ(m_boxes.count(), 1u) << "one report for the line and its commands";
    EXPECT_EQ(m_boxes.last().caption + "|" + m_boxes.last().text,
              "Communication error|Communication error occured.\nCheck the device and re-try.\n\nContents of "
              "error:Communication failure (Device disconnected): " +
                  line);

    // Back on a new line, garbling its identification: asked about once a second and given up
    // after [Port] CommandTimeout (300 ms here), with what it sent.
    m_sim.stop();
    // The restarted simulator has a new slave path; the next line points COM7 at it, since the
    // settings still hold the old one.
    ASSERT_TRUE(m_sim.start());
    plat::SetExtPort("COM7", m_sim.slavePath());
    // Every MI reply is garbled, so identification never succeeds and the command time-out decides
    // the ending.
    m_sim.injectFault(Fault(FaultKind::Garbage).on("MI").always().at(drivesim::GarbagePlace::InReply));
    ::setenv("ZRCOMM_TEST_WATCHDOG_MS", "1500", 1);
    SetSetting("Port", "CommandTimeout", "300");
    m_boxes.clear();
    m_boxes.answer(plat::IDOK);
    // The mark for counting how many times MI was asked.
    const std::size_t from = Wire().size();
    StartConnect();
    ASSERT_TRUE(reported());
    const std::string text = m_boxes.last().caption + "|" + m_boxes.last().text;
    // Compares only up to the first ": " and the space after it, because the received bytes follow
    // that point.
    EXPECT_EQ(text.substr(0, text.find(": ") + 2),
              "Connection error|Error during connection.\nMake sure device is "
              "connected properly.\nThe identification reply could not be read. Received: ");
    // The garbled reply's bytes appear in the box in escaped form.
    EXPECT_NE(text.find("\\x00\\x07\\x80\\xff"), std::string::npos) << text;
    const auto asked = WireSince(from);
    // At most three questions fit before the 300 ms time-out ends the attempt.
    EXPECT_LE(std::count(asked.begin(), asked.end(), std::string("MI")), 3);
    m_sim.clearFaults();
    // With the faults cleared, the same simulator connects again.
    ASSERT_TRUE(Connect());
}

// A command that gets no echo: the box names the cause and the command.
TEST_F(ConnectionPty, ACommandWithoutAnAnswerIsNamedInTheBox)
{
    // The box text must name both the cause, a missing echo, and the command, KP1.
    ASSERT_TRUE(Connect());
    m_boxes.answer(plat::IDOK);
    // KP1's echo is always dropped, so unlocking can never complete and the connection is ended.
    m_sim.injectFault(Fault(FaultKind::DropLine).on("KP1").always());
    frame().Commands().execute(ID_LOCK_DISABLE);
    ASSERT_TRUE(PumpUntil([&] { return phase() == Phase::Idle && portClosed() && m_boxes.count() == 1; }));
    EXPECT_EQ(m_boxes.last().text, "Communication error occured.\nCheck the device and re-try.\n\nContents of "
                                   "error:The driver unit did not echo the command \"KP1\".");
}

// The lock commands (KP1 to unlock, KP0 to lock) and the three kinds of screen switch: to the
// terminal, from the terminal and from the oscilloscope.
TEST_F(ConnectionPty, LockMenusAndTheThreeSwitchPaths)
{
    // The special parameters are queried on the same line ahead of TX0, which gives
    // "?SPD,?ACC,TX0".
    store().m_specialParameters = {"SPD", "ACC"};
    Switch(VIEW_OSCILLO);
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Wire().back(), "?SPD,?ACC,TX0");
    const auto enabled = [&](plat::UINT id) { return frame().Commands().isEnabled(id); };
    ASSERT_TRUE(enabled(ID_LOCK_DISABLE));
    m_log.clear();
    frame().Commands().execute(ID_LOCK_DISABLE);
    // Checked right after execute, while KP1 is still running: neither radio entry may be picked
    // during a lock command.
    EXPECT_FALSE(enabled(ID_LOCK_ENABLE)) << "not while the lock command runs";
    ASSERT_TRUE(PumpUntil([&] { return !frame().Connection().IsBusy(); }));
    EXPECT_EQ(Wire().back(), "KP1");
    // After KP1, the menu state is 1, the Disable entry is checked and the application's lock
    // state is 1. Each view gets a lock notice with w 1 and l 0.
    EXPECT_EQ(frame().Connection().GetLockMenuState(), 1);
    EXPECT_TRUE(frame().Commands().state(ID_LOCK_DISABLE).checked());
    EXPECT_EQ(app().m_lockState, 1);
    EXPECT_EQ(Log("lock"), "130 lock 1,0 131 lock 1,0 132 lock 1,0 174 lock 1,0 183 lock 1,0");

    // To the terminal: the lock first; the radio keeps what the user chose.
    std::size_t from = Wire().size();
    m_log.clear();
    // Entering the terminal first sends KP0. The phase shows EnteringTerminal until the echo
    // comes, and only then does the current view change.
    Switch(VIEW_TERMINAL);
    EXPECT_EQ(phase(), Phase::EnteringTerminal);
    ASSERT_TRUE(PumpUntil([&] { return frame().GetCurrentViewId() == VIEW_TERMINAL; }));
    EXPECT_EQ(phase(), Phase::Connected);
    EXPECT_TRUE(Sent("KP0", from));
    // The menu state stays 1 even though the driver is now locked, so leaving the terminal can
    // restore it.
    EXPECT_EQ(frame().Connection().GetLockMenuState(), 1);
    // These notices carry w 0 and l 1, unlike the unlock notices' 1,0.
    EXPECT_EQ(Log("lock 0"), "130 lock 0,1 131 lock 0,1 132 lock 0,1 174 lock 0,1 183 lock 0,1");
    EXPECT_FALSE(enabled(ID_LOCK_ENABLE) || enabled(ID_LOCK_DISABLE)) << "not on the terminal screen";

    // From the terminal: the radio's lock, then all of the data again.
    from = Wire().size();
    // Leaving the terminal sends the radio's KP1, then the special parameters and TX0, as a fresh
    // read-all.
    Switch(VIEW_PARAM);
    ASSERT_TRUE(PumpUntil([&] { return frame().GetCurrentViewId() == VIEW_PARAM; }));
    EXPECT_EQ(phase(), Phase::Connected);
    EXPECT_EQ(WireSince(from), (std::vector<std::string>{"KP1", "?SPD,?ACC,TX0"}));

    // From the oscilloscope screen to another: "TX0" alone.
    Switch(VIEW_OSCILLO);
    // The mark is taken after the switch to the oscilloscope, so only the lines of the switch from
    // it are compared.
    from = Wire().size();
    Switch(VIEW_IO);
    ASSERT_TRUE(PumpUntil([&] { return frame().GetCurrentViewId() == VIEW_IO; }));
    EXPECT_EQ(WireSince(from), std::vector<std::string>{"TX0"});
    // No switch is still pending once the new view is current.
    EXPECT_FALSE(frame().IsSwitching());
    EXPECT_EQ(phase(), Phase::Connected);
}

// Sends WM_CHANGE_BAUD_RATE with w 1 to raise the line speed and w 0 to restore it; the lParam
// points at an int the frame sets to 0 or 1.
TEST_F(ConnectionPty, ChangesTheLineSpeedForTheOscilloscope)
{
    ASSERT_TRUE(Connect());
    int changed = -1;
    store().m_captureBaudRate = 9600; // the port's own rate: nothing to do
    EXPECT_EQ(
        plat::SendMessage(frame().GetSafeHwnd(), WM_CHANGE_BAUD_RATE, 1, reinterpret_cast<plat::LPARAM>(&changed)), 0);
    EXPECT_EQ(changed, 0);
    const std::size_t from = Wire().size();
    store().m_captureBaudRate = 38400;
    m_log.clear();
    EXPECT_EQ(
        plat::SendMessage(frame().GetSafeHwnd(), WM_CHANGE_BAUD_RATE, 1, reinterpret_cast<plat::LPARAM>(&changed)), 0);
    // 38400 differs from the port's rate, so a change is started: `changed` becomes 1 and the busy
    // flag stays up until the exchange below ends.
    EXPECT_EQ(changed, 1);
    ASSERT_TRUE(PumpUntil([&] { return !frame().Connection().IsBaudChangeBusy(); }));
    // The four lines of the change in order, after which the simulator's pseudo-terminal runs at
    // 38400.
    EXPECT_EQ(WireSince(from), (std::vector<std::string>{"BDT10000.0", "/TRX ON", "BDR2", "BDV"}));
    EXPECT_EQ(m_sim.lastPtySpeed(), 38400);
    // Only the first 12 characters are compared, so any l value is accepted.
    EXPECT_EQ(Log("baud 19").substr(0, 12), "130 baud 19,") << "the screens follow";

    EXPECT_EQ(
        plat::SendMessage(frame().GetSafeHwnd(), WM_CHANGE_BAUD_RATE, 0, reinterpret_cast<plat::LPARAM>(&changed)), 0);
    // With w 0 the line goes back to 9600; the wait covers both the end of the exchange and the
    // simulator's speed.
    ASSERT_TRUE(PumpUntil([&] { return !frame().Connection().IsBaudChangeBusy() && m_sim.lastPtySpeed() == 9600; }));
    ASSERT_TRUE(Disconnect());
}

// Save while connected first reads all data and the alarm history. Cancelling that read drops the
// save before the file dialog.
TEST_F(ConnectionPty, SaveWhileConnectedReadsTheDriverFirst)
{
    ASSERT_TRUE(Connect());
    // Cancel of the read drops the save.
    frame().Commands().execute(ID_FILE_SAVE);
    // The dialog exists synchronously after execute, because the read starts inside the save
    // command.
    ASSERT_TRUE(frame().Connection().BusyDialog());
    EXPECT_EQ(frame().Connection().BusyDialog()->Text().toStdString(), "Reading all data.\n\nPlease wait.");
    frame().Connection().BusyDialog()->CancelButton()->click();
    // Waits for the connection to be idle and the library's queue for port 1 to be empty.
    ASSERT_TRUE(PumpUntil([&] { return !frame().Connection().IsBusy() && ZRComm_GetCommandCount(1) == 0; }));
    // The operation tag returns to 0 after the cancel.
    EXPECT_EQ(frame().Connection().OperationTag(), 0);
    EXPECT_TRUE(frame().isEnabled());
    // No file dialog was shown.
    EXPECT_EQ(m_files.count(), 0u);

    const std::size_t from = Wire().size();
    const std::string path = m_folder.file("read.zrd");
    // Both answers are queued before the command, because the dialogs come while it runs.
    m_files.accept(path);
    AcceptComment();
    frame().Commands().execute(ID_FILE_SAVE);
    ASSERT_TRUE(PumpUntil([&] { return m_files.count() == 1; }));
    // The read-all, then the alarm history, and only after that the file dialog.
    EXPECT_EQ(WireSince(from), (std::vector<std::string>{"TX0", "TA/HI"}));
    EXPECT_TRUE(PumpUntil([&] { return plat::FileExists(path); }));
    // Passes whether the dialog is gone or only hidden.
    EXPECT_FALSE(frame().Connection().BusyDialog() && frame().Connection().BusyDialog()->isVisible());
}

// Like Save, print preview holds the report viewer until the driver has been read.
TEST_F(ConnectionPty, PreviewWhileConnectedReadsTheDriverFirst)
{
    namespace fs = std::filesystem;
    // The report templates and the report program are placed in the test folder, where the preview
    // writes report131.html.
    fs::copy(fs::path(TALVERIN_SAMPLE_DATA_DIR) / "report_en", m_folder.path / "report_en");
    fs::create_symlink(fs::path(TALVERIN_BIN_DIR) / "zrreport", m_folder.path / "zrreport");
    ASSERT_TRUE(Connect());
    Switch(VIEW_PARAM);
    ASSERT_TRUE(PumpUntil([&] { return frame().GetCurrentViewId() == VIEW_PARAM && !frame().Connection().IsBusy(); }));
    const std::size_t from = Wire().size();
    frame().Commands().execute(ID_FILE_PRINT_PREVIEW);
    // Checked right after execute: the viewer has not started yet.
    EXPECT_EQ(frame().Reports().viewerProcess(), nullptr) << "held for the read";
    ASSERT_TRUE(PumpUntil([&] { return frame().Reports().viewerProcess() != nullptr; }));
    EXPECT_EQ(WireSince(from), (std::vector<std::string>{"TX0", "TA/HI"}));
    EXPECT_TRUE(plat::FileExists(m_folder.file("report131.html")));
}

// Closing while connected always shows the "Must terminate connection" box first. This test covers
// Cancel, OK with a screen refusing, Cancel of the save question, and finally Yes, which reads,
// saves and destroys the frame.
TEST_F(ConnectionPty, CloseWhileConnectedAsksThenEndsTheConnectionFirst)
{
    const std::string connectedText =
        "Currrently connected to the driver.\nYou must terminate connection before exiting application.";
    ASSERT_TRUE(Connect());
    doc().SetModifiedFlag(false);
    // Cancel on the first box keeps the frame and the line.
    m_boxes.answer(plat::IDCANCEL);
    EXPECT_FALSE(frame().close());
    EXPECT_EQ(m_boxes.last().text, connectedText);
    EXPECT_EQ(m_boxes.last().caption, "Must terminate connection");
    EXPECT_EQ(phase(), Phase::Connected);

    // The channel program editor refuses, before the save question: still connected, the screens hear it.
    static_cast<RecordingView*>(frame().GetView(VIEW_CHANNEL))->m_refuseDisconnect = 1;
    // Modified, so a save question would follow; the refusal must stop the close before it is
    // asked.
    doc().SetModifiedFlag(true);
    m_boxes.answer(plat::IDOK);
    m_log.clear();
    EXPECT_FALSE(frame().close());
    EXPECT_EQ(m_boxes.last().text, connectedText);
    EXPECT_EQ(phase(), Phase::Connected);
    // The refused close leaves the save question armed for later.
    EXPECT_TRUE(app().m_askBeforeSave);
    // The refusing view gets w 0 and l -3. Then every view but 131 gets w 1 and l -2, the terminal
    // screen's entry first.
    EXPECT_EQ(Log("state"), "174 state 0,-3 183 state 1,-2 130 state 1,-2 132 state 1,-2 174 state 1,-2");
    EXPECT_FALSE(frame().Connection().BusyDialog() && frame().Connection().BusyDialog()->isVisible());
    static_cast<RecordingView*>(frame().GetView(VIEW_CHANNEL))->m_refuseDisconnect = 0;
    // Cancel of the save question, asked after the write-back, goes back the same way.
    m_boxes.answer(plat::IDOK).answer(plat::IDCANCEL);
    // OK on the connection box, then Cancel on the save question: close returns false again.
    EXPECT_FALSE(frame().close());

    // Modified and Yes: all data is read before the alarm history, then saved without a question.
    const std::string path = m_folder.file("closed.zrd");
    // Queued for the save that Yes starts.
    m_files.accept(path);
    AcceptComment();
    // Boxes so far: 1 in the first close, 1 in the refused one and 2 in the cancelled one. This
    // close adds OK and Yes, for 6 in all, which the count below expects.
    m_boxes.answer(plat::IDOK).answer(plat::IDYES);
    const std::size_t from = Wire().size();
    frame().close();
    // The close completes asynchronously after the read and save, so the test pumps until the
    // frame is destroyed.
    ASSERT_TRUE(PumpUntil([&] { return frame().IsDestroyed(); }));
    // All data first, then the alarm history, with nothing in between.
    EXPECT_EQ(WireSince(from), (std::vector<std::string>{"TX0", "TA/HI"}));
    EXPECT_TRUE(portClosed());
    EXPECT_TRUE(plat::FileExists(path));
    EXPECT_EQ(m_boxes.count(), 6u) << "no second question on the way back in";
}

// Unmodified, so the OK on the connection box is the only question. The disconnect runs within
// close, which is why IsDestroyed is checked without pumping.
TEST_F(ConnectionPty, CloseWhileConnectedWithoutChangesPostsDisconnect)
{
    ASSERT_TRUE(Connect());
    doc().SetModifiedFlag(false);
    m_boxes.answer(plat::IDOK);
    const std::size_t from = Wire().size();
    EXPECT_TRUE(frame().close());
    // Only the alarm history is read on the way out.
    EXPECT_EQ(WireSince(from), std::vector<std::string>{"TA/HI"});
    EXPECT_TRUE(portClosed());
    EXPECT_TRUE(frame().IsDestroyed());
}

// The base constructor runs first, then this one clears m_realTime, all before SetUp. No real
// clock is installed, the watchdog setting stays unset and the command time-out is 30000.
class ConnectionPtyOnTheTestClock : public ConnectionPty {
protected:
    ConnectionPtyOnTheTestClock() { m_realTime = false; }
};

// A driver that stops answering in the read-all (no echo, or a reply that never ends): the 30 s
// time-out and its three resumes on the test clock, then the box and the status bar say why.
TEST_F(ConnectionPtyOnTheTestClock, AReadAllThatNeverEndsIsNamedInTheBoxAndTheStatusBar)
{
    // Also expected to be the status bar's text.
    const std::string reason = "Reading all data: the driver unit's reply did not end (time-out).";
    // Two stalls: silence leaves TX0 waiting for its echo, while a dropped prompt leaves it
    // receiving a reply that never ends.
    for (const auto& [fault, stalled] :
         {std::pair{FaultKind::Silence, CMD_WAIT_ECHO}, std::pair{FaultKind::DropPrompt, CMD_RECEIVING}}) {
        m_boxes.clear();
        // Every TX0, including each resume, is stalled the same way.
        m_sim.injectFault(Fault(fault).on("TX0").always());
        m_boxes.answer(plat::IDOK);
        const std::size_t from = Wire().size();
        // The clock moves only while the running command sits in the stalled state. This way the
        // connect and identification run at their own pace, and only the read-all's time-outs are
        // advanced, 1000 ms per pass.
        StartConnect();
        // Only the stalled read is waited out (seen on the library's next pass, a second apart).
        ASSERT_TRUE(plat::test::waitUntil(
            [&] {
                plat::qt::PumpAllPending();
                if (Sent("TX0", from) && ZRComm_GetCommandState(frame().Connection().RunningCommand()) == stalled)
                    m_clock.advance(1000);
                return phase() == Phase::Idle && portClosed();
            },
            60000));
        // The first TX0 and its three resumes make four TX0 lines after MI and ?KP.
        EXPECT_EQ(WireSince(from), (std::vector<std::string>{"MI", "?KP", "TX0", "TX0", "TX0", "TX0"}));
        ASSERT_EQ(m_boxes.count(), 1u);
        EXPECT_EQ(m_boxes.last().text,
                  "Communication error occured.\nCheck the device and re-try.\n\nContents of error:" + reason);
        // The same reason appears in the frame's message pane.
        EXPECT_EQ(frame().MessagePane()->text().toStdString(), reason);
        m_sim.clearFaults();
    }
}

// A frame with no simulator; the test calls Start itself after pointing the port at a file that
// does not exist.
class ConnectionGui : public apptest::FrameFixture {};

TEST_F(ConnectionGui, CommErrorBoxes)
{
    // No port: the disconnection the flags ask for has nothing to close.
    struct Case {
        plat::WPARAM code;
        plat::LPARAM flags;
        const char* text; // empty: no box
        const char* title;
    };
    // Each case sends WM_COMM_ERROR with the given code and flags; a non-empty text is compared as
    // a prefix of the box text.
    const Case cases[] = {
        {0x40000009, 0, "Comunication time out.\nCheck the device condition and re-try.", "Communication time out"},
        {3, 0x8000, "Check the status of your unit and try again", "Data transfer time out"},
        {20, 0x4000000f,
         "Failed to set baud rate.\nMust restart system.\nPlease check the system and re-try.\nIf error occurs again, "
         "check [Oscillo]BaudRate setting under Talverin.ini\n\nContents of error:Data out of range",
         "Baud rate set error"},
        {20, 0x20000003, "Failed to set baud rate.", "Baud rate set error"}, // odd codes too
        {4, 0x8000, "Communication error occured.\nCheck the device and re-try.", "Communication error"},
        {0x2000000b, 0,
         "Communication error occured.\nCheck the device and re-try.\n\nContents of error:Failed to recceive",
         "Communication error"},
        {8, 0x8001, "", ""},
    };
    // A port that cannot be opened says why.
    SetSetting("ExtPort", "COM9", m_folder.file("no-such-device").c_str());
    // COM9 maps to a path that does not exist, so the open fails inside the connect command.
    SetSetting("Port", "Connect", "COM9");
    ASSERT_TRUE(Start());
    m_boxes.answer(plat::IDOK);
    // The failure is reported synchronously: the box and the Idle phase are checked without
    // pumping.
    frame().Commands().execute(ID_CONNECT);
    EXPECT_EQ(m_boxes.last().caption, "Connection error");
    EXPECT_NE(m_boxes.last().text.find("Check the current condition.\n\n"), std::string::npos) << m_boxes.last().text;
    EXPECT_EQ(frame().Connection().phase(), Phase::Idle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_boxes.clear();
        // Cleared before each message, so the check after it shows the handler set it back to
        // true, including the case with no box.
        app().m_askBeforeSave = false;
        if (*c.text)
            m_boxes.answer(plat::IDOK);
        // Every message returns 1, whether or not it shows a box.
        EXPECT_EQ(plat::SendMessage(frame().GetSafeHwnd(), WM_COMM_ERROR, c.code, c.flags), 1);
        EXPECT_EQ(m_boxes.count(), *c.text ? 1u : 0u);
        if (*c.text) {
            EXPECT_EQ(m_boxes.last().text.substr(0, std::strlen(c.text)), c.text);
            EXPECT_EQ(m_boxes.last().caption, c.title);
        }
        EXPECT_TRUE(app().m_askBeforeSave);
        EXPECT_EQ(frame().Connection().phase(), Phase::Idle);
    }
}

// ---- The program ended from outside, and sleep held off while connected ----------------------

namespace {

// The log lines of a scope.
struct LogCapture {
    // Static so that the captureless lambda, which must convert to a QtMessageHandler, can append
    // to it. Only one capture can be active at a time.
    static inline std::string text;
    // Initialized in the member initializer, so the handler is installed before the constructor
    // body clears the text; the destructor puts the previous handler back.
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& line) { text += line.toStdString() + "\n"; });
    LogCapture() { text.clear(); }
    ~LogCapture() { qInstallMessageHandler(previous); }
};

// The event loop as main() runs it, stopped by a guard should the end never come.
int RunUntilEnded(CTalverinApp& app)
{
    // If the loop is not ended within 60 s, the guard ends it with 99, so a test expecting 0 fails
    // instead of hanging.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    // Returns the event loop's exit code.
    return app.Run();
}

} // namespace

// SIGTERM while connected, modified and previewing. The program disconnects with only the alarm
// read, removes the viewer's file and asks nothing, logging that the changes were not saved. The
// settings are written only by ExitInstance afterwards.
TEST_F(ConnectionPty, ATerminationSignalClosesCleanlyWithoutQuestions)
{
    namespace fs = std::filesystem;
    // The same setup as the preview test, so a viewer and its file exist when the signal arrives.
    fs::copy(fs::path(TALVERIN_SAMPLE_DATA_DIR) / "report_en", m_folder.path / "report_en");
    fs::create_symlink(fs::path(TALVERIN_BIN_DIR) / "zrreport", m_folder.path / "zrreport");
    app().RecentFiles().Add(m_folder.file("recent.zrd"));
    ASSERT_TRUE(Connect());
    Switch(VIEW_PARAM);
    ASSERT_TRUE(PumpUntil([&] { return frame().GetCurrentViewId() == VIEW_PARAM && !frame().Connection().IsBusy(); }));
    frame().Commands().execute(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(PumpUntil([&] { return frame().Reports().viewerProcess() != nullptr; }));
    const std::string report = m_folder.file("report131.html");
    ASSERT_TRUE(plat::FileExists(report));
    // Both settings are empty before the end, so the non-empty values checked after ExitInstance
    // must come from it.
    EXPECT_EQ(plat::profile::getString(Settings(), "Setting", "WinPos"), "");
    EXPECT_EQ(plat::profile::getString(Settings(), "Port", "COM7"), "");
    doc().SetModifiedFlag(true);
    // The signal reaches the program through the session's handlers; without them, raise would end
    // the test process.
    ASSERT_TRUE(app().Session()->SignalsInstalled());
    app().Session()->m_limitMs = 0; // no end of the process from a loaded test machine

    LogCapture log;
    const std::size_t from = Wire().size();
    ::raise(SIGTERM);
    // The signal ends the event loop with 0, and the guard never fires.
    EXPECT_EQ(RunUntilEnded(app()), 0);
    EXPECT_EQ(WireSince(from), std::vector<std::string>{"TA/HI"});
    EXPECT_TRUE(portClosed());
    EXPECT_FALSE(plat::FileExists(report)) << "the viewer's file goes with it";
    EXPECT_EQ(m_boxes.count(), 0u);
    EXPECT_NE(log.text.find("the changes to 'NewDocument' were not saved"), std::string::npos) << log.text;
    // Writes the window position, the port entry and the recent file list.
    app().ExitInstance();
    EXPECT_NE(plat::profile::getString(Settings(), "Setting", "WinPos"), "");
    EXPECT_NE(plat::profile::getString(Settings(), "Port", "COM7"), "");
    EXPECT_EQ(plat::profile::getString(Settings(), "Recent File List", "File1"), m_folder.file("recent.zrd"));
}

// The session manager's request asks first; a close that follows asks nothing more, unless the
// user went on working in between.
TEST_F(ConnectionPty, TheSessionEndAsksTheSaveQuestionAsExitDoes)
{
    // CommitData's argument tells whether the session allows a question. It returns whether the
    // session may end: false only when the user cancels.
    SessionEnd& session = *app().Session();
    const std::string path = m_folder.file("kept.zrd");
    struct Case {
        int answer; // 0: the session allows no question
        bool ends;
        bool saved;
    };
    // Cancel keeps the session, no question allowed ends it unsaved, No ends it unsaved, and Yes
    // saves to `path` and clears the modified flag.
    for (const Case& c : {Case{plat::IDCANCEL, false, false}, Case{0, true, false}, Case{plat::IDNO, true, false},
                          Case{plat::IDYES, true, true}}) {
        SCOPED_TRACE(c.answer);
        doc().SetModifiedFlag(true);
        m_boxes.clear();
        if (c.answer)
            m_boxes.answer(c.answer);
        if (c.saved) {
            m_files.accept(path);
            AcceptComment();
        }
        // The box is asked only when a question is allowed.
        EXPECT_EQ(session.CommitData(c.answer != 0), c.ends);
        EXPECT_EQ(m_boxes.count(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(m_boxes.last().text, "save changes to 'NewDocument'?");
        }
        EXPECT_EQ(plat::FileExists(path), c.saved);
        // After No or no question the flag stays set; only Yes clears it.
        EXPECT_EQ(doc().IsModified(), !c.saved) << "No keeps the changes until the program ends";
    }
    // Typing in between: the session went on, and closing asks again.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // A key press counts as going on working, so the close that follows asks its question again;
    // here it is cancelled.
    QCoreApplication::sendEvent(&frame(), &key);
    doc().SetModifiedFlag(true);
    m_boxes.answer(plat::IDCANCEL);
    EXPECT_FALSE(frame().close());

    // Connected, Yes: the driver's data is read first, as File > Save reads it, and the line stays.
    ASSERT_TRUE(Connect());
    // setValue reports success; the read that Yes starts must carry the new value into the saved
    // file.
    ASSERT_TRUE(m_model.setValue("SPD", "1234"));
    doc().SetModifiedFlag(true);
    m_boxes.answer(plat::IDYES);
    AcceptComment();
    const std::size_t yes = Wire().size();
    // With Yes, the data is read and saved while the line stays open.
    EXPECT_TRUE(session.CommitData(true));
    EXPECT_EQ(WireSince(yes), (std::vector<std::string>{"TX0", "TA/HI"}));
    EXPECT_NE(apptest::ReadText(path).find("\nSPD1234\n"), std::string::npos);
    EXPECT_EQ(phase(), Phase::Connected);

    // Connected: the close question's wording; the close after it ends the connection unasked.
    doc().SetModifiedFlag(true);
    m_boxes.clear();
    m_boxes.answer(plat::IDNO);
    // No leaves the document unsaved but lets the session end. The connected wording ends with the
    // document's title, now 'kept'.
    EXPECT_TRUE(session.CommitData(true));
    EXPECT_TRUE(QString::fromStdString(m_boxes.last().text).endsWith("save changes to 'kept'")) << m_boxes.last().text;
    const std::size_t from = Wire().size();
    LogCapture log;
    // The close after the session's question disconnects with only TA/HI, adds no box and logs
    // that 'kept' was not saved.
    frame().close();
    EXPECT_TRUE(frame().IsDestroyed());
    EXPECT_EQ(m_boxes.count(), 1u);
    EXPECT_EQ(WireSince(from), std::vector<std::string>{"TA/HI"});
    EXPECT_NE(log.text.find("the changes to 'kept' were not saved"), std::string::npos) << log.text;
}

// A driver that does not answer the alarm read is let go after five seconds (on the test clock).
TEST_F(ConnectionPtyOnTheTestClock, ASignalWithASilentDriverSkipsTheAlarmRead)
{
    // A silent alarm read is given up after kEndReplyLimitMs on the test clock. The exit still
    // returns 0, with the port closed and no box.
    ASSERT_TRUE(Connect());
    m_sim.injectFault(Fault(FaultKind::Silence).on("TA/HI").always());
    app().Session()->m_limitMs = 0;
    const std::uint64_t before = m_clock.tickCount64();
    ::raise(SIGHUP);
    EXPECT_EQ(RunUntilEnded(app()), 0);
    EXPECT_TRUE(portClosed());
    EXPECT_EQ(frame().Connection().phase(), Phase::Idle);
    EXPECT_GE(m_clock.tickCount64() - before, DriverConnection::kEndReplyLimitMs);
    // The upper bound shows the read was given up, not waited out to the 30 s command time-out.
    EXPECT_LT(m_clock.tickCount64() - before, 10000u);
    EXPECT_EQ(m_boxes.count(), 0u);
}

// The session's Yes with a driver that cannot be read in time: what the program held, and a box.
TEST_F(ConnectionPtyOnTheTestClock, TheSessionsSaveWithASilentDriverSaysWhatTheFileLacks)
{
    // The session's Yes waits at least kSessionReadLimitMs for a read that never ends. It then
    // saves what the store held and shows a box saying the driver's data is missing.
    const std::string path = m_folder.file("session.zrd");
    ASSERT_TRUE(Connect());
    // Set in the store only, so the file's SPD1234 comes from what the program held, not from a
    // read.
    store().FindParameter("SPD")->m_currentValue = 1234;
    m_sim.injectFault(Fault(FaultKind::Silence).on("TX0").always());
    doc().SetModifiedFlag(true);
    // Yes to the save question, then OK to the box about the missing data.
    m_boxes.answer(plat::IDYES).answer(plat::IDOK);
    m_files.accept(path);
    AcceptComment();
    const std::uint64_t before = m_clock.tickCount64();
    EXPECT_TRUE(app().Session()->CommitData(true));
    EXPECT_GE(m_clock.tickCount64() - before, DriverConnection::kSessionReadLimitMs);
    EXPECT_NE(apptest::ReadText(path).find("\nSPD1234\n"), std::string::npos);
    EXPECT_EQ(m_boxes.last().caption + "|" + m_boxes.last().text,
              "Saved without the driver unit's data|The driver unit could not be read before saving: its latest "
              "values and alarm history are not in the file.");
    // After saving, the document is unmodified, the connection is not busy and the frame is
    // enabled again.
    EXPECT_FALSE(doc().IsModified() || frame().Connection().IsBusy() || !frame().isEnabled());
}

// [Setting] QUERYSUSPEND=DENY holds the login manager's sleep inhibitor while connected; without a
// login manager the connection goes on all the same.
TEST_F(ConnectionPty, SleepIsHeldOffWhileConnectedWhenTheSettingAsks)
{
    // The inhibitor is the write end of a pipe: its read end sees the end of file once released.
    int taken = 0;
    // The taker is replaced by one that makes a pipe and hands over its write end, counting each
    // call. Restore puts the previous taker back when the test ends.
    bool available = true;
    std::array<int, 2> ends{-1, -1};
    struct Restore {
        SleepInhibitorTaker previous;
        ~Restore() { SetSleepInhibitorTaker(std::move(previous)); }
    } restore{SetSleepInhibitorTaker([&] {
        ++taken;
        // Non-blocking, so a read on a read end whose write end is still open returns -1 at once
        // instead of hanging. When available is false, the taker returns -1, as when there is no
        // login manager.
        return available && ::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) == 0 ? ends[1] : -1;
    })};
    struct Case {
        const char* setting;
        bool available;
        bool held;
    };
    // The setting matches DENY in any case. An empty value and ALLOW take nothing, and DENY
    // without a login manager tries once and connects anyway.
    for (const Case& c : {Case{"DENY", true, true}, Case{"deny", true, true}, Case{"", true, false},
                          Case{"ALLOW", true, false}, Case{"DENY", false, false}}) {
        SCOPED_TRACE(c.setting);
        SetSetting("Setting", "QUERYSUSPEND", c.setting);
        available = c.available;
        taken = 0;
        ASSERT_TRUE(Connect());
        EXPECT_EQ(frame().Connection().SleepBlock().IsHeld(), c.held);
        // Called once whenever DENY asks, whether or not the taker succeeds.
        EXPECT_EQ(taken, c.held || !c.available ? 1 : 0);
        ASSERT_TRUE(Disconnect());
        EXPECT_FALSE(frame().Connection().SleepBlock().IsHeld());
        if (c.held) {
            char byte = 0;
            // A read result of 0, the end of file, shows that the write end was closed on
            // disconnect. The test then closes the read end itself.
            EXPECT_EQ(::read(ends[0], &byte, 1), 0) << "released by closing it";
            ::close(ends[0]);
        }
    }
    // No case shows a box, including the one where the inhibitor could not be taken.
    EXPECT_EQ(m_boxes.count(), 0u);
    // No system bus at all: nothing is held, nothing is said.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    // With the bus address pointing at a path that does not exist, the real taker returns -1.
    EXPECT_EQ(TakeLoginManagerSleepInhibitor(), -1);
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
