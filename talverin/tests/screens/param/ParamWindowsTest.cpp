// The parameter screen and the command window in a main window with a status bar, on the manual
// clock: without a driver, and against the simulated KVX-100 on a pseudo-terminal.
#include "common/AppMessages.h"
#include "common/WidgetHelpers.h"
#include "connection/DriverQueue.h"
#include "screens/param/CCommandWnd.h"
#include "screens/param/CViewParam.h"

#include <controls/HelpInfo.h>
#include <drivesim/DriverModel.h>
#include <drivesim/DriverSim.h>
#include <model/CommandSupport.h>
#include <platform/clock.h>
#include <platform/qt/pump.h>
#include <platform/qt/window_bridge.h>
#include <testsupport/wait.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The fixture hosts the parameter view as the central widget of a QMainWindow that has a status
// bar, and owns a command window alongside it. A bridge records every message sent to the main
// window. The clock and its ScopedClock are declared before the store and the windows, so the
// manual clock is current while these are built and is destroyed after them.
struct ParamWindows : ::testing::Test {
    void SetUp() override
    {
        // A sleep on the injected clock takes a moment of real time: a wait loop must not run the
        // clock past a reply that is on its way.
        clock.setOnSleep([](std::uint64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        // The definition must load (return 1) before either screen is built, because both screens
        // show its tree from creation, with three top-level items.
        ASSERT_EQ(store.LoadDefinition(TALVERIN_SAMPLE_DATA_DIR "/unit/kvx100.ini"), 1);
        bridge = std::make_unique<plat::qt::WindowBridge>(
            &main, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                // Each message is kept as an exact (message, wParam, lParam) tuple so that
                // received() can look for a precise match later.
                messages.emplace_back(m, w, l);
                // The frame's message pane, as the main frame shows it.
                if (m == talverin::WM_SET_STATUS_TEXT) {
                    // For WM_SET_STATUS_TEXT, lParam points to a StatusTextRecord. A null text
                    // puts back the idle prompt, which is the status the selection test expects
                    // after the screen's own next step.
                    const auto* record = reinterpret_cast<const talverin::StatusTextRecord*>(l);
                    main.statusBar()->showMessage(record->text ? QString::fromUtf8(record->text)
                                                               : QStringLiteral("For Help, press F1"));
                }
                // Every message is answered with 0, status text included.
                return plat::LRESULT{0};
            });
        // Model code sends its messages to the bridge's handle, so they reach the lambda above.
        // TearDown clears this after the windows are gone.
        model::SetMainWindow(bridge->hwnd());
        const auto showHelp = [this](const QString& page, const QString& anchor) { help = page + "#" + anchor; };
        // The view gets three host callbacks: one that counts document marks in `marks`, the help
        // callback, and one that reports `windowChecked`. The window gets no marks callback, so
        // only view traffic can raise `marks`.
        view = new talverin::CViewParam(store, {[this] { ++marks; }, showHelp, [this] { return windowChecked; }});
        window = std::make_unique<talverin::CCommandWnd>(
            store, talverin::CommandWndHost{showHelp, [this] { windowChecked = false; }}, &main);
        ASSERT_TRUE(view->BuildError().isEmpty() && window->BuildError().isEmpty());
        main.setCentralWidget(view);
        // QMainWindow::statusBar() creates the bar on its first call, so it exists before show and
        // status() can always read it.
        main.statusBar();
        main.show();
        QApplication::setActiveWindow(&main);
        // Pending events are pumped so that each test starts with the window shown, active and
        // laid out.
        plat::qt::PumpAllPending();
    }
    void TearDown() override
    {
        // The library is terminated and its posted events are pumped while the view and window
        // still exist to receive them; only after that are they destroyed.
        ZRComm_Term();
        plat::qt::PumpAllPending();
        window.reset();
        delete view;
        model::SetMainWindow(nullptr);
    }
    void connect()
    {
        std::string error;
        // connect() loads the same definition into the simulated driver, unlocks it, installs it
        // into the simulator and starts the simulator on a pseudo-terminal. The library then opens
        // the slave path.
        ASSERT_TRUE(driver.load(TALVERIN_SAMPLE_DATA_DIR "/unit/kvx100.ini", &error)) << error;
        driver.setLocked(false);
        driver.install(sim);
        ASSERT_TRUE(sim.start(&error)) << error;
        plat::DCB dcb;
        ASSERT_EQ(ZRComm_GetDefaultCommConfig(sim.slavePath().c_str(), &dcb), 1);
        ASSERT_EQ(ZRComm_InitFromDCB(bridge->hwnd(), sim.slavePath().c_str(), &dcb), COMM_OK);
        ASSERT_TRUE(waitFor([] { return ZRComm_IsConnected(nullptr, nullptr) != 0; }));
        // kReplyTimeoutMs becomes the library's reply timeout. The silence test steps the clock by
        // a quarter of it, 1250, on each round.
        const CommExternalData data{sizeof(CommExternalData), kReplyTimeoutMs, 0, 0, {}};
        ASSERT_EQ(ZRComm_InitExternalData(&data), 1);
        // The retry count is reset here so that the silence test's count of 4 comes only from its
        // own command.
        talverin::CurrentDriverQueue().resetRetries(); // as a connection does
        // Lines sent while connecting are consumed here, so a test's first lines() reports only
        // its own traffic.
        lines();
    }
    // Pumps until done, moving the injected clock by `step` each round.
    bool waitFor(const std::function<bool()>& done, std::uint64_t step = 0)
    {
        // On each round the manual clock moves by `step`, pending events are pumped, and then
        // `done` is checked. With step 0 the clock stands still and only real replies from the
        // simulator move things along.
        return plat::test::waitUntil([&] { return clock.advance(step), plat::qt::PumpAllPending(), done(); }, 20000);
    }
    bool idle()
    {
        // A test counts as idle only when the library reports no queued commands for this count.
        return waitFor([] { return ZRComm_GetCommandCount(1) == 0; });
    }
    // The lines the driver received since the last call.
    std::string lines()
    {
        std::string out;
        // Only new transcript entries starting with "L " and longer than that prefix are kept,
        // joined with "|". For example, entries "L ?SPD", "X", "L ?ACC" give "?SPD|?ACC|". `seen`
        // moves past every entry, so each entry is reported only once.
        for (const auto all = sim.transcript(); seen < all.size(); ++seen)
            if (const std::string s = all[seen].str(); s.rfind("L ", 0) == 0 && s.size() > 2)
                out += s.substr(2) + "|";
        return out;
    }
    bool received(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam = 0) const
    {
        // All three parts must match exactly; a check that omits lParam means lParam 0.
        return std::find(messages.begin(), messages.end(), std::tuple{message, wParam, lParam}) != messages.end();
    }
    model::CZRParamClass* node(const char* name) { return store.FindTreeItem(name); }
    // This dereferences the result without a check, so the name must exist in the tree.
    model::CZRParamData& record(const char* name) { return *store.FindTreeItem(name)->m_record; }
    QString status() const { return main.statusBar()->currentMessage(); }
    // The view and the window both name their tree widget "1000".
    QTreeWidget* tree(const QWidget* w) const { return w->findChild<QTreeWidget*>(QStringLiteral("1000")); }

    static constexpr std::uint32_t kReplyTimeoutMs = 5000;
    plat::ManualClock clock;
    plat::ScopedClock useClock{clock};
    model::CDataFile store;
    QMainWindow main;
    std::unique_ptr<plat::qt::WindowBridge> bridge;
    std::vector<std::tuple<plat::UINT, plat::WPARAM, plat::LPARAM>> messages;
    talverin::CViewParam* view = nullptr;
    std::unique_ptr<talverin::CCommandWnd> window;
    drivesim::DriverSim sim;
    drivesim::DriverModel driver;
    std::size_t seen = 0;
    int marks = 0;
    bool windowChecked = false;
    QString help;
};

TEST_F(ParamWindows, WithoutADriver)
{
    // The control takes input after SetUp's load.
    EXPECT_TRUE(view->Control().site()->isEnabled()) << "the control takes input after a load";
    EXPECT_EQ(tree(view)->topLevelItemCount(), 3);
    // A new document empties the tree; OnDataReloaded(false) fills it again for the steps that
    // follow.
    view->OnNewDocumentStarting();
    EXPECT_EQ(tree(view)->topLevelItemCount(), 0);
    view->OnDataReloaded(false);

    tree(view)->setFocus();
    plat::qt::KeyInput tab;
    tab.vk = plat::qt::VK_TAB;
    // Tab is handled only on its release with the previous-down bit set, and that release moves
    // focus from the tree to list "1001".
    EXPECT_FALSE(view->HandleHookKey(tab)) << "the press passes";
    tab.keyData = plat::qt::KEYDATA_RELEASED | plat::qt::KEYDATA_PREVIOUS_DOWN;
    EXPECT_TRUE(view->HandleHookKey(tab));
    EXPECT_TRUE(view->findChild<QTreeView*>(QStringLiteral("1001"))->hasFocus());

    ctl::HelpInfo info{sizeof(ctl::HelpInfo), ctl::HELPINFO_WINDOW, 1003};
    std::int32_t flag = 0;
    view->OnCtrlHelp(&info, &flag);
    // The flag is appended to the help text: the help text ends in "#D_PRM_HELP", the flag is set
    // to 1, and together they give "…#D_PRM_HELP1".
    EXPECT_EQ(help + QString::number(flag), "_RESOURCE/3_8_1_Parameter_edit_screen.htm#D_PRM_HELP1");
    tree(view)->setFocus();
    QTest::keyClick(tree(view), Qt::Key_F1); // through the control's event sink
    EXPECT_EQ(help, "_RESOURCE/3_8_1_Parameter_edit_screen.htm#D_PRM_TREE");

    // SPD's node letters are "WR", its record's "WRT": the record's decide.
    view->Traffic().OnParamChange(node("SPD"));
    // Both traffic objects get the same change, but only the view's call can add a mark; the send
    // then fails because there is no connection.
    window->Traffic().OnParamChange(node("SPD"));
    EXPECT_EQ(marks, 1) << "the screen marks an edit even when nothing can be sent";
    EXPECT_EQ(view->OnLockStateChanged(1, 0), 1) << "the send failed";

    view->Traffic().OnSetStrChange("  ON \t", &record("SW"));
    window->Traffic().OnSetStrChange(" " + std::string(80, 'x'), &record("MODE"));
    // "  ON \t" is stored trimmed as "ON". The 81-character MODE text keeps its leading space and
    // is cut to 63 characters: one space and 62 x's.
    EXPECT_EQ(record("SW").m_currentText + "|" + record("MODE").m_currentText, "ON| " + std::string(62, 'x'));

    window->show();
    EXPECT_EQ(window->windowTitle(), "Command Window");
    EXPECT_EQ(window->minimumSize(), QSize(320, 380));
    // At its narrowest the list still shows the value column beside its scroll bar.
    window->resize(window->minimumSize());
    plat::qt::PumpAllPending();
    ASSERT_EQ(window->size(), window->minimumSize());
    const auto* list = window->findChild<QTreeView*>(QStringLiteral("1001"));
    // The right edge of column 2 must lie inside the viewport, which is the list width less both
    // frames and the scroll bar.
    EXPECT_LE(list->header()->sectionViewportPosition(2) + list->header()->sectionSize(2),
              list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(tree(window.get())->topLevelItemCount(), 3) << "loaded at creation (1002)";
    // InitControl empties the tree, and clicking button "1002" loads its three items again.
    window->InitControl();
    EXPECT_EQ(tree(window.get())->topLevelItemCount(), 0);
    window->findChild<QPushButton*>(QStringLiteral("1002"))->click();
    EXPECT_EQ(tree(window.get())->topLevelItemCount(), 3);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible()) << "Enter ends nothing";
    windowChecked = true;
    window->close();
    // Closing hides the window, and the host callback clears the checked item.
    EXPECT_FALSE(window->isVisible() || windowChecked) << "hidden, the frame's item unchecked";
    window->show();
    windowChecked = true;
    // Escape ends the window the same way a close does.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible() || windowChecked);
}

TEST_F(ParamWindows, SelectionsLeaveAnotherWindowsFailureShown)
{
    QWidget pins; // the I/O screen, say, after a refused pin
    // The error is set from another widget, so the parameter screen did not post it.
    talverin::SetStatusError(&pins, "Pin refused");
    // ACC already holds a range-over status, so selecting ACC shows that failure as the newer one.
    record("ACC").m_status = static_cast<int>(COMM_REPLY_RANGE_OVER);
    main.resize(900, 700); // the screen's rows within reach
    view->Control().ShowTreeItem(0, "Motor");
    auto* list = view->findChild<QTreeView*>(QStringLiteral("1001"));
    // SPD, ACC (a newer failure), SPD again (the screen's own next step).
    for (auto [row, shown] :
         {std::pair{0, "Pin refused"}, {1, "ACC Command Error: Data out of range"}, {0, "For Help, press F1"}}) {
        // Each step clicks the centre of the row's first cell: row 0 is SPD and row 1 is ACC.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        EXPECT_EQ(status(), shown);
    }
}

TEST_F(ParamWindows, ReadsWritesAndTheReadsAWriteCauses)
{
    connect();
    talverin::ParamTraffic& screen = view->Traffic();
    ASSERT_TRUE(driver.setValue("SPD", "120"));
    screen.OnQueryUpdate(node("SPD"));
    // A status of 1 means SPD is still queued right after OnQueryUpdate.
    EXPECT_EQ(record("SPD").m_status, 1);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(), "?SPD|");
    // After the reply, both the current and the reference value are 120, which gives the sum 240.
    EXPECT_EQ(record("SPD").m_currentValue + record("SPD").m_referenceValue, 240);
    // Two reply lines as a driver may send them: the one that continues the name with a number.
    sim.addCommand(drivesim::Match::exact("?TRQ"),
                   drivesim::Program{drivesim::Line("TRQX"), drivesim::Line("TRQ-12.5;%")});
    screen.OnQueryUpdate(node("TRQ"));
    ASSERT_TRUE(idle());
    // Only the second reply line is parsed, so TRQ becomes -12.5.
    EXPECT_EQ(record("TRQ").m_currentValue, -12.5);
    EXPECT_EQ(lines(), "?TRQ|");

    // [Indirect] GAIN=SPD, ACC: read again in order, the marks ended by the reads.
    ASSERT_TRUE(driver.setValue("ACC", "75"));
    record("GAIN").m_currentValue = 1.5;
    screen.OnParamChange(node("GAIN"));
    ASSERT_TRUE(idle());
    // The written value is formatted with two decimals: 1.5 is sent as "GAIN1.50", and later 2.25
    // as "GAIN2.25".
    EXPECT_EQ(lines(), "GAIN1.50|?SPD|?ACC|");
    EXPECT_EQ(record("ACC").m_currentValue, 75);
    EXPECT_EQ(record("SPD").m_dependencyMark + record("ACC").m_dependencyMark, 0);

    // MODE=*: every other readable parameter; EXTRA is the tree's own, unknown to the driver.
    record("MODE").m_currentText = "MANUAL";
    screen.OnParamChange(node("MODE"));
    ASSERT_TRUE(idle());
    // The write of MODE is followed by a read of each other readable parameter, in the tree's
    // order as shown.
    EXPECT_EQ(lines(), "MODEMANUAL|?SPD|?ACC|?GAIN|?DIR|?OFS|?SW|?MM|?EXTRA|?VF|?TRQ|?ALM|");

    // A refused write keeps the value, shows the error and marks the document.
    record("SPD").m_currentValue = 5000;
    marks = 0;
    screen.OnParamChange(node("SPD"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(), "SPD5000|");
    EXPECT_EQ(record("SPD").m_status, static_cast<int>(COMM_REPLY_RANGE_OVER));
    // The refused value 5000 stays in the current value, while the reference keeps the 120 read
    // earlier.
    EXPECT_EQ(record("SPD").m_referenceValue, 120);
    EXPECT_EQ(status(), "SPD Command Error: Data out of range");
    // At least two marks are expected from a refused write.
    EXPECT_GE(marks, 2);

    // The command window: the same re-reads, no marks of either kind; a queued row is no error.
    record("GAIN").m_currentValue = 2.25;
    // The mark is preset so the test can show that the command window neither sets nor clears it.
    record("SPD").m_dependencyMark = 1;
    marks = 0;
    window->Traffic().OnParamChange(node("GAIN"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(), "GAIN2.25|?SPD|?ACC|");
    EXPECT_EQ(record("SPD").m_dependencyMark, 1);
    EXPECT_EQ(marks, 0);
}

TEST_F(ParamWindows, SilenceIsResumedThreeTimesThenGivenUp)
{
    connect();
    sim.injectFault(drivesim::Fault(drivesim::FaultKind::Silence).always());
    // Under permanent silence the query can never be answered.
    view->Traffic().OnQueryUpdate(node("SPD"));
    using talverin::WM_COMM_ERROR;
    ASSERT_TRUE(waitFor(
        [this] {
            return received(WM_COMM_ERROR, COMM_EVENT_NO_ECHO, 0x8000) ||
                   received(WM_COMM_ERROR, COMM_EVENT_TIMEOUT, 0x8000);
        },
        kReplyTimeoutMs / 4));
    // The command is given up after four attempts: the queue is empty and SPD holds one of the two
    // failure statuses.
    EXPECT_EQ(talverin::CurrentDriverQueue().retries(), 4);
    EXPECT_EQ(ZRComm_GetCommandCount(1), 0);
    EXPECT_TRUE(record("SPD").m_status == int(CMD_NO_ECHO) || record("SPD").m_status == int(CMD_REPLY_TIMEOUT));
}

TEST_F(ParamWindows, AbortedReloadedAndLostCommands)
{
    connect();
    // The stall keeps both queries queued, so ACC can still be found and aborted.
    sim.injectFault(drivesim::Fault(drivesim::FaultKind::Stall));
    view->Traffic().OnQueryUpdate(node("SPD"));
    view->Traffic().OnQueryUpdate(node("ACC"));
    // Commands are found by their exact text, including the CR.
    const CommandId acc = ZRComm_FindCommand(0, "?ACC\r");
    ASSERT_EQ(ZRComm_AbortCommand(acc), COMM_OK);
    ASSERT_TRUE(waitFor([] { return ZRComm_FindCommand(0, "?ACC\r") == 0; })) << "removed once aborted";
    EXPECT_EQ(record("ACC").m_status, int(CMD_ABORTED)) << "no longer queued";

    sim.clearFaults();
    // With faults cleared, the SPD query that was held back completes and reads the driver's 100.
    ASSERT_TRUE(idle());

    // Tags that are not the command's node (as after the tree was loaded again): nothing changes.
    ASSERT_TRUE(driver.setValue("SPD", "999"));
    // The first command carries ACC's node as the tag of an EXTRA read, and the second carries a
    // number that is no node.
    ZRComm_SendCommandText(view->GetSafeHwnd(), "?EXTRA\r", reinterpret_cast<std::intptr_t>(node("ACC")));
    ZRComm_SendCommandText(view->GetSafeHwnd(), "?SPD\r", 12345);
    ASSERT_TRUE(idle());
    // SPD keeps the earlier 100 even though the driver now holds 999.
    EXPECT_EQ(record("SPD").m_currentValue, 100);
    EXPECT_EQ(record("ACC").m_status, int(CMD_ABORTED)) << "the refusal of another command";

    // The line goes while a read waits: leaving the screen does not wait for it.
    sim.injectFault(drivesim::Fault(drivesim::FaultKind::Stall));
    view->Traffic().OnQueryUpdate(node("SPD"));
    sim.hangUp();
    // The stalled read never completes after the hang-up, yet leaving the screen returns true.
    EXPECT_TRUE(view->OnViewSwitch(false, 130));
}

TEST_F(ParamWindows, LeavingCommitsTheOpenEditAndWaitsForIt)
{
    connect();
    // The view's host query reports true from here on.
    windowChecked = true;
    view->Control().ShowTreeItem(0, "Motor");
    auto* list = view->findChild<QTreeView*>(QStringLiteral("1001"));
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0)); // SPD
    QTest::keyClick(list, Qt::Key_F2);
    // Moving the clock by 10 and pumping lets the editor "1002" appear after F2.
    clock.advance(10);
    plat::qt::PumpAllPending();
    auto* edit = list->findChild<QLineEdit*>(QStringLiteral("1002"));
    ASSERT_TRUE(edit && edit->isVisible());
    edit->setText(QStringLiteral("250"));

    // Leaving the screen commits the open edit and returns only after the write has completed.
    EXPECT_TRUE(view->OnViewSwitch(false, 130));
    EXPECT_EQ(lines(), "SPD250|");
    EXPECT_EQ(record("SPD").m_referenceValue, 250) << "the write was waited for";
    // After leaving, the view is disabled and the main window is asked to show the command window
    // with wParam 1.
    EXPECT_TRUE(!view->isEnabled() && received(talverin::WM_SHOW_COMMAND_WINDOW, 1));
    // Coming back enables the view and sends the same message with wParam 0.
    EXPECT_TRUE(view->OnViewSwitch(true, 131) && view->isEnabled() && received(talverin::WM_SHOW_COMMAND_WINDOW, 0));
}

} // namespace
