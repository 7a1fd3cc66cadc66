// The oscilloscope screen on the simulated KVX-100: a chosen source is sent at once (with an arrow
// key held, once after the delay), the slope is sent while idle and kept for the next connection
// otherwise, zooms and a scroll leave the driver's trigger position alone, and a capture's data
// reply is exported as CSV. Captures through the frame's line-speed change: SING at the line's own
// speed, CONT at a capture speed until Stop, and a line lost in the middle of a download.
#include "AppFixture.h"

#include "common/AppMessages.h"
#include "common/CommandIds.h"
#include "connection/ConnectionRules.h"
#include "screens/oscillo/CViewOscillo.h"
#include "screens/oscillo/OscilloCapture.h"
#include "screens/oscillo/OscilloDisplay.h"
#include "screens/oscillo/OscilloIds.h"

#include <drivesim/DriverModel.h>
#include <drivesim/DriverSim.h>
#include <drivesim/Fault.h>
#include <model/DataFile.h>
#include <platform/messages.h>
#include <platform/qt/pump.h>
#include <testsupport/temp_folder.h>
#include <zrcomm/zrcomm_api.h>

#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <thread>

using talverin::CViewOscillo;
using namespace talverin::OscilloId;

namespace {

// Each test starts with the simulated driver running on a pseudo-terminal, the app started with
// COM7 pointed at it, and the oscilloscope screen shown; `view` is only valid once SetUp has
// passed every assertion.
class ViewOscilloPty : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first; TALVERIN_COMPONENTS is then set only if the environment has
        // no value already, as setenv's last argument is 0.
        AppFixture::SetUp();
        ::setenv("TALVERIN_COMPONENTS", TALVERIN_BIN_DIR "/components.ini", 0);
        // The model is loaded and installed into the simulator before it starts, so the first line
        // it answers already uses the KVX-100 data.
        ASSERT_TRUE(driver.load(std::string(TALVERIN_SAMPLE_DATA_DIR) + "/unit/kvx100.ini"));
        driver.install(sim);
        std::string error;
        // On failure start fills in the reason, which the assertion prints.
        ASSERT_TRUE(sim.start(&error)) << error;
        // Both settings are written before Start(): the app's COM7 names the simulator's slave
        // path, and COM7 is chosen as the port to connect on.
        SetSetting("ExtPort", "COM7", sim.slavePath().c_str());
        SetSetting("Port", "Connect", "COM7");
        ASSERT_TRUE(Start());
        frame().show();
        ASSERT_TRUE(frame().SwitchView(talverin::VIEW_OSCILLO));
        // dynamic_cast yields null if the view is not a CViewOscillo, which ASSERT_NE then stops
        // on.
        view = dynamic_cast<CViewOscillo*>(frame().GetView(talverin::VIEW_OSCILLO));
        ASSERT_NE(view, nullptr);
    }

    void TearDown() override
    {
        // Queued library commands are removed with -1 as the port argument, the library is ended
        // and pending events delivered before the base teardown; the simulator stops last, so its
        // line stays open while the app closes.
        ZRComm_RemoveCommand(-1);
        ZRComm_Term();
        plat::qt::PumpAllPending();
        AppFixture::TearDown();
        sim.stop();
    }

    // Through the frame's Connect: the driver's answer, its lock, the read-all, then the screen's
    // synchronisation.
    void connect()
    {
        doc().SetModifiedFlag(false);
        frame().Commands().execute(talverin::ID_CONNECT);
        // Connected alone is not enough: the wait also needs idle(), so every command of the
        // screen's synchronisation has been answered before the test goes on.
        ASSERT_TRUE(waitFor([this] { return frame().Connection().phase() == talverin::Phase::Connected && idle(); }));
    }

    // Idle means the screen's capture is idle and the library holds no command for -1, the same
    // argument TearDown uses.
    bool idle() { return view->CaptureState() == talverin::CapturePhase::Idle && ZRComm_GetCommandCount(-1) == 0; }

    // Pumps (real time, at most 20 s; the clock moves 10 ms a round for the screen's timers).
    bool waitFor(const std::function<bool()>& done)
    {
        // The deadline is on the steady clock, not m_clock, so a condition that never holds fails
        // after 20 s of real time even though the fixture clock only moves 10 ms a round.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // The fixture clock moves before each pump, so a screen timer due within the next 10
            // ms fires in that pump; the 2 ms sleep gives the simulator time to answer.
            m_clock.advance(10);
            plat::qt::PumpAllPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The command lines since `from`, repeated status polls as one.
    std::vector<std::string> lines(std::size_t from) const
    {
        std::vector<std::string> out;
        const auto all = sim.transcript();
        for (std::size_t i = from; i < all.size(); ++i) {
            const std::string s = all[i].str();
            // Lines starting "L WWC" or "B " are dropped, and "L ?WTS" is dropped only when the
            // last kept line is also "L ?WTS"; for example ?WTS, ?WTS, WTR0, ?WTS becomes ?WTS,
            // WTR0, ?WTS.
            if (s.rfind("L WWC", 0) == 0 || s.rfind("B ", 0) == 0 || (s == "L ?WTS" && !out.empty() && out.back() == s))
                continue;
            out.push_back(s);
        }
        return out;
    }

    void choose(int channel, int index)
    {
        // Combo boxes are found by an object name equal to their numeric id, so channel 1 is
        // Source1 and channel 2 is Source1 + 1; setCurrentIndex alone does not emit activated, so
        // it is emitted by hand to act as a user's choice.
        auto* box = view->Display().form()->findChild<QComboBox*>(QString::number(Source1 + channel - 1));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Buttons are looked up by their numeric id as object name; the result is null for an id with
    // no button.
    QPushButton* button(int id) { return view->Display().form()->findChild<QPushButton*>(QString::number(id)); }

    drivesim::DriverSim sim;
    drivesim::DriverModel driver;
    CViewOscillo* view = nullptr;
};

} // namespace

TEST_F(ViewOscilloPty, SourcesAreSentAtOnceOrOnceAfterTheArrowKeyDelay)
{
    connect();
    std::size_t from = sim.transcript().size();
    // No arrow key is held yet, so the choice goes out at once as one line.
    choose(1, 1); // VF
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    // Channel 1's source is sent with WVA, channel 2's with WVB (see the end of this test).
    EXPECT_EQ(lines(from), (std::vector<std::string>{"L WVAVF"}));
    EXPECT_EQ(view->Display().controlText(Trigger1), "VF");
    EXPECT_TRUE(button(Select1)->isEnabled());
    EXPECT_EQ(view->Display().controlText(talverin::OscilloId::UnitLabel), "rpm");

    // Choices made with an arrow key held wait 100 ms; each restarts the wait.
    view->SetArrowKeyState([] { return true; });
    from = sim.transcript().size();
    choose(2, 2);
    m_clock.advance(60);
    plat::qt::PumpAllPending();
    choose(2, 1);
    m_clock.advance(60);
    plat::qt::PumpAllPending();
    // The first choice's 100 ms ended 120 ms in, yet nothing went out, because the second choice
    // at 60 ms restarted the wait.
    EXPECT_EQ(lines(from), (std::vector<std::string>{}));
    // 60 ms plus these 50 ms make 110 ms since the second choice, past the 100 ms wait, so only
    // that last choice (index 1, VF) is sent.
    m_clock.advance(50);
    ASSERT_TRUE(waitFor([&] { return !lines(from).empty() && idle(); }));
    EXPECT_EQ(lines(from), (std::vector<std::string>{"L WVBVF"}));
}

TEST_F(ViewOscilloPty, SlopeIsSentWhileIdleAndKeptForTheNextConnectionOtherwise)
{
    // Not connected: only marked; the synchronisation then sends it instead of asking.
    button(EdgeUp)->click();
    EXPECT_TRUE(button(EdgeUp)->isChecked());
    EXPECT_FALSE(button(EdgeDown)->isChecked());
    EXPECT_EQ(view->Capture().Slot(talverin::CaptureTag::Edge), talverin::kSlotPending);
    const std::size_t start = sim.transcript().size();
    connect();
    const std::vector<std::string> sync = lines(start);
    // EdgeUp goes out as WTV0 (EdgeDown as WTV1 below), and the synchronisation sends it rather
    // than asking with ?WTV.
    EXPECT_NE(std::find(sync.begin(), sync.end(), "L WTV0"), sync.end());
    EXPECT_EQ(std::find(sync.begin(), sync.end(), "L ?WTV"), sync.end());

    const std::size_t from = sim.transcript().size();
    button(EdgeDown)->click();
    // Each click waits for idle before the next, so the two writes go out separately and in click
    // order.
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    button(EdgeUp)->click();
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    EXPECT_EQ(lines(from), (std::vector<std::string>{"L WTV1", "L WTV0"}));
}

TEST_F(ViewOscilloPty, ACaptureIsExportedAsCsv)
{
    connect();
    choose(1, 1);
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    EXPECT_FALSE(view->Commands().isEnabled(talverin::OscilloCommand::SaveCsv)); // no rows yet
    button(Sing)->click();
    // The driver's status replies are scripted before Run so this capture's polls use them.
    driver.setStatusScript({1, 1, 1, 3});
    ASSERT_TRUE(button(talverin::OscilloId::Run)->isEnabled());
    button(talverin::OscilloId::Run)->click();
    // The capture can pass from Starting straight to Idle, so the slope lock is checked only if
    // Capturing is actually seen.
    ASSERT_TRUE(waitFor([this] { return view->CaptureState() != talverin::CapturePhase::Starting; }));
    // While capturing the slope cannot change: the driver has it for this capture.
    if (view->CaptureState() == talverin::CapturePhase::Capturing) {
        EXPECT_FALSE(button(EdgeUp)->isEnabled());
        EXPECT_FALSE(view->Commands().execute(EdgeUp));
    }
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    ASSERT_FALSE(store().m_oscillo.m_samples.empty());
    // After a capture the newest history entry is the screen's settings summary.
    EXPECT_EQ(store().m_viewHistory.front(), view->SettingsSummary());
    ASSERT_TRUE(view->Commands().isEnabled(talverin::OscilloCommand::SaveCsv));

    plat::test::TempFolder folder;
    const std::string path = folder.file("capture.csv");
    // SaveCsv is given this path through the fixture's file answers.
    m_files.accept(path);
    ASSERT_TRUE(view->Commands().execute(talverin::OscilloCommand::SaveCsv));
    const std::string bytes = plat::test::readBytes(path);
    const std::string header = store().m_oscillo.m_headerLine + "\r\n";
    // The file starts with the stored header line and CRLF, ends with CRLF, and never holds
    // "\r\r", so no line end gets a second CR.
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
}

TEST_F(ViewOscilloPty, AViewRecordEntryRestoresItsSettings)
{
    connect();
    view->AddViewRecord("T=2.0,R=10,TP=30.0,TL=5,*CH2=vf,SLOPE=UP,AUTO");
    view->AddViewRecord("T=1.0");
    // Records are listed newest first: "T=1.0", added last, is ViewRecord1, so ViewRecord1 + 1 is
    // the first record.
    ASSERT_TRUE(view->Commands().isEnabled(talverin::OscilloCommand::ViewRecord1 + 1));
    EXPECT_EQ(view->Commands().state(talverin::OscilloCommand::ViewRecord1).text(), QStringLiteral("T=1.0"));
    const std::size_t from = sim.transcript().size();
    ASSERT_TRUE(view->Commands().execute(talverin::OscilloCommand::ViewRecord1 + 1));
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    EXPECT_EQ(view->Display().controlText(Time), "2.0");
    EXPECT_EQ(view->Display().controlText(Resolution), "10");
    EXPECT_EQ(view->Display().controlText(TriggerPosition), "30.0");
    EXPECT_EQ(view->Display().controlText(Level), "5");
    EXPECT_EQ(view->Display().controlText(Source1 + 1), "VF"); // found without case
    EXPECT_TRUE(view->Display().isChecked(Trigger1 + 1));
    EXPECT_TRUE(view->Display().isChecked(EdgeUp));
    EXPECT_TRUE(view->Display().isChecked(Auto));
    EXPECT_FALSE(view->Display().isChecked(Cont));
    EXPECT_TRUE(view->Commands().state(talverin::OscilloCommand::ViewRecord1 + 1).checked());
    const std::vector<std::string> sent = lines(from);
    // The record's text is not sent as written: T=2.0 goes out as WHL40.0 and R=10 as WHR201,
    // while TP and TL keep their values; find checks presence only, not order.
    for (const char* line : {"L WHL40.0", "L WHR201", "L WVBVF", "L WTH30.0", "L WLB5"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;
}

TEST_F(ViewOscilloPty, TheLevelCursorFollowsADragAfterASourceReplyWithoutLevel)
{
    // The driver answers a source with the prompt alone; on reconnecting it holds TRQ, not VF.
    sim.injectFault(drivesim::Fault(drivesim::FaultKind::DropReplyLine).on(drivesim::Match::prefix("WV")).always());
    connect();
    frame().Commands().execute(talverin::ID_DISCONNECT);
    ASSERT_TRUE(waitFor([this] { return frame().Connection().phase() == talverin::Phase::Idle; }));
    // The scope now holds TRQ, set while disconnected, so the second connection's synchronisation
    // sees TRQ.
    ASSERT_TRUE(driver.setScope({{"TRQ", "TRQ", "", ""}}));
    connect();
    for (int round = 0; round < 2; ++round) { // the source reply's TRQ, then the user's VF
        if (round == 1)
            choose(1, 1);
        QWidget* bar = view->Display().form()->findChild<QWidget*>(QString::number(LevelSlider));
        // The press starts on the cursor's drawn position on the slider, 6 px in from the bar's
        // left edge, and the drag moves 30 px down.
        const int y = talverin::CZRSLIDER(view->Display().form(), LevelSlider).GetGraphPos(14);
        const QPoint from = bar->mapTo(&frame(), QPoint(6, y)), to = from + QPoint(0, 30);
        QTest::mousePress(frame().windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(frame().windowHandle(), to);
        QTest::mouseRelease(frame().windowHandle(), Qt::LeftButton, {}, to);
        ASSERT_TRUE(waitFor([this] { return idle(); }));
        // The last line the driver received is WLA with the level text the control shows, so what
        // is sent and what is shown agree.
        EXPECT_EQ(sim.receivedLines().back(), "WLA" + view->Display().controlText(Level));
        // The cursor must end within 1 px of 30 px below where the drag started, in both rounds.
        EXPECT_NEAR(talverin::CZRSLIDER(view->Display().form(), LevelSlider).GetGraphPos(14), y + 30, 1) << round;
    }
}

// ---- Captures through the frame's line-speed change -------------------------------------------

TEST_F(ViewOscilloPty, SingAtTheLinesOwnSpeedFetchesOnceAndStops)
{
    connect();
    QMimeData row; // TRQ dropped as a parameter row (entered, then dropped): the driver's level 0 is kept
    row.setText(QStringLiteral("R,TRQ,0,%"));
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &row, Qt::LeftButton, {});
    QDropEvent drop(QPoint(4, 4), Qt::CopyAction, &row, Qt::LeftButton, {});
    // The drag-enter is sent before the drop, both to the Source1 box, and the drop must be
    // accepted.
    for (QEvent* e : {static_cast<QEvent*>(&enter), static_cast<QEvent*>(&drop)})
        QCoreApplication::sendEvent(view->Display().form()->findChild<QComboBox*>(QString::number(Source1)), e);
    ASSERT_TRUE(drop.isAccepted());
    button(Sing)->click();
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    // 9600 is the port's own speed, so no speed change happens and the line is still at 9600 at
    // the end.
    ASSERT_TRUE(view->Commands().execute(talverin::OscilloCommand::Baud9600)); // the port's own speed
    driver.setStatusScript({1, 2, 3});
    const std::size_t from = sim.transcript().size();
    // The loop clicks Zoom1 + 1, Zoom1 + 4, then Zoom1 + 0; the position slider reads 62500 at
    // Zoom1 + 4, an eighth of the 500000 at the other two.
    for (const int zoom : {1, 4, 0}) { // 2, then scrolled, then 16 and 1: the driver's 50 % stays
        button(Zoom1 + zoom)->click();
        if (zoom == 1)
            view->Display().setControlText(HorizontalPosition, "0.5"), view->RunRangeCheck(HorizontalPosition);
        EXPECT_EQ(view->Display().sliderValue(PositionSlider, 13), zoom == 4 ? 62500 : 500000)
            << "the cursor at the nearer end";
    }
    button(talverin::OscilloId::Run)->click();
    ASSERT_TRUE(waitFor([this] { return view->CaptureState() != talverin::CapturePhase::Starting; }));
    EXPECT_EQ(frame().MessagePane()->text(), "Waiting for trigger");
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    EXPECT_FALSE(frame().MessagePane()->text().contains(QStringLiteral("trigger")));
    // WTH50.0 in the sequence shows that none of the zooms or the scroll changed the driver's
    // trigger position.
    EXPECT_EQ(lines(from), (std::vector<std::string>{"L ", "L WTA", "L WVATRQ", "L WVBTRQ", "L WVC-1", "L WVD-1",
                                                     "L WTCA", "L WLA0.0", "L WHL200.0", "L WHR201", "L WTV0",
                                                     "L WTH50.0", "L ?WTS", "L WTR0", "L ?WTS", "L WCD", "L WTA"}));
    EXPECT_EQ(store().m_oscillo.m_samples.size(), 201u);
    EXPECT_EQ(store().m_oscillo.m_headerLine, "TRQ,TRQ,,");
    EXPECT_TRUE(button(talverin::OscilloId::Run)->isEnabled());
    EXPECT_FALSE(button(talverin::OscilloId::Stop)->isEnabled());
    EXPECT_EQ(sim.lastPtySpeed(), 9600);
}

TEST_F(ViewOscilloPty, ContAtACaptureSpeedRepeatsUntilStopAndTheLineComesBack)
{
    // The line-speed change waits for the queue up to a limit its pauses reach at once on a manual clock.
    plat::SystemClock realClock;
    plat::ScopedClock useRealClock(realClock);
    connect();
    choose(1, 1);
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    ASSERT_TRUE(view->Display().isChecked(Cont));
    ASSERT_TRUE(view->Commands().execute(talverin::OscilloCommand::Baud9600 + 2));
    // Baud9600 + 2 selects 38400 as the capture speed.
    EXPECT_EQ(store().m_captureBaudRate, 38400);
    driver.setStatusScript({1, 3, 1, 3, 1}, true);
    const std::size_t from = sim.receivedLines().size();
    // The count uses receivedLines from `from`, so only data fetches made during this capture are
    // counted.
    const auto fetches = [&] {
        const auto received = sim.receivedLines();
        return std::count(received.begin() + static_cast<long>(from), received.end(), std::string("WCD"));
    };
    button(talverin::OscilloId::Run)->click();
    // Two fetches while still Capturing show CONT repeating the capture rather than stopping after
    // one.
    ASSERT_TRUE(waitFor([&] { return fetches() == 2 && view->CaptureState() == talverin::CapturePhase::Capturing; }));
    EXPECT_EQ(sim.lastPtySpeed(), 38400);
    EXPECT_FALSE(button(talverin::OscilloId::Run)->isEnabled());
    ASSERT_TRUE(button(talverin::OscilloId::Stop)->isEnabled());
    button(talverin::OscilloId::Stop)->click();
    // The wait also needs the line-speed change finished, so the speed read next is the one
    // restored after Stop.
    ASSERT_TRUE(waitFor([this] { return idle() && !frame().Connection().IsBaudChangeBusy(); }));
    EXPECT_EQ(sim.lastPtySpeed(), 9600);
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(store().m_oscillo.m_samples.size(), 201u);
    const auto received = sim.receivedLines();
    // BDR2 is received exactly once during the capture.
    EXPECT_EQ(std::count(received.begin() + static_cast<long>(from), received.end(), std::string("BDR2")), 1);
    EXPECT_TRUE(button(talverin::OscilloId::Run)->isEnabled());
    EXPECT_EQ(frame().Connection().phase(), talverin::Phase::Connected);
    // The whole CONT run and the return to the line's speed show no message box.
    EXPECT_EQ(m_boxes.count(), 0u);
}

TEST_F(ViewOscilloPty, ALineLostMidDownloadEndsTheCaptureWithNothingQueued)
{
    // The library's probe notices and watchdogs shortened (read when the port is made).
    struct Watchdog {
        // setenv overwrites any value here, and the destructor unsets it when the test body ends;
        // it must exist before connect() makes the port.
        Watchdog() { ::setenv("ZRCOMM_TEST_WATCHDOG_MS", "1500", 1); }
        ~Watchdog() { ::unsetenv("ZRCOMM_TEST_WATCHDOG_MS"); }
    } watchdog;
    connect();
    choose(1, 1);
    button(Sing)->click();
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    driver.setStatusScript({3});
    // The data reply comes in two pieces; the line goes in between.
    sim.injectFault(drivesim::Fault(drivesim::FaultKind::SplitWrites)
                        .on("WCD")
                        .splitAt({40})
                        .after(std::chrono::milliseconds(400)));
    // Any box shown while the line is lost is answered OK.
    m_boxes.answer(plat::IDOK);
    button(talverin::OscilloId::Run)->click();
    // The hang-up waits until WCD has arrived, so it falls inside the 400 ms pause between the
    // reply's two pieces.
    ASSERT_TRUE(waitFor([this] {
        const auto received = sim.receivedLines();
        return std::find(received.begin(), received.end(), "WCD") != received.end();
    }));
    sim.injectFault(drivesim::Fault(drivesim::FaultKind::HangUp));
    ASSERT_TRUE(waitFor([this] {
        const talverin::CapturePhase state = view->CaptureState();
        // Either end state is accepted, with the library's queue empty or negative.
        return (state == talverin::CapturePhase::NotConnected || state == talverin::CapturePhase::Idle) &&
               ZRComm_GetCommandCount(-1) <= 0;
    }));
    EXPECT_FALSE(button(talverin::OscilloId::Run)->isEnabled());
    EXPECT_FALSE(button(talverin::OscilloId::Stop)->isEnabled());
    // Nothing from the partial reply is kept as samples.
    EXPECT_EQ(store().m_oscillo.m_samples.size(), 0u);
    // At most one box (the commands' time-outs may be seen before the line's loss), and the port
    // closed.
    EXPECT_LE(m_boxes.count(), 1u);
    // The boxes are cleared before the last wait, which needs the connection to reach Idle.
    m_boxes.clear();
    EXPECT_TRUE(waitFor([this] { return frame().Connection().phase() == talverin::Phase::Idle; }));
}
