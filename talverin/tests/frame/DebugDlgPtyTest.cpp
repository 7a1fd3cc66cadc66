// The debug window on a real port: the simulated driver on a pseudo-terminal, commands queued
// through the communication library, listed, shown and removed; and its once-a-second listing
// on the manual clock.
#include "frame/CDebugDlg.h"

#include <drivesim/DriverSim.h>
#include <platform/clock.h>
#include <platform/messages.h>
#include <platform/qt/pump.h>
#include <zrcomm/zrcomm_api.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using talverin::CDebugDlg;

// The simulated driver's pseudo-terminal serves as the port, and two commands are queued through
// the library before the dialog is made, so its first listing already has both to show.
TEST(DebugDlgPty, ListsShowsAndRemovesQueuedCommands)
{
    drivesim::DriverSim sim;
    ASSERT_TRUE(sim.start());
    // Every message to this window is answered with 0; it only gives the library a window handle
    // to reply to.
    const plat::HWND replies =
        plat::CreateMessageWindow([](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{0}; });
    plat::DCB dcb;
    ASSERT_EQ(ZRComm_GetDefaultCommConfig(sim.slavePath().c_str(), &dcb), 1);
    ASSERT_EQ(ZRComm_InitFromDCB(replies, sim.slavePath().c_str(), &dcb), COMM_OK);
    const CommandId first = ZRComm_SendCommandText(replies, "MI\r", 5);
    // The parameter 255 is listed as "ff" and 5 as "5", so the listing prints the parameter in
    // lowercase hex and the position as three digits.
    const CommandId second = ZRComm_SendCommandText(replies, "?SPD\r?ACC\r", 255);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    CDebugDlg dialog;
    dialog.OnList();
    EXPECT_EQ(dialog.Log()->toPlainText(),
              QStringLiteral("000:ID=%1, Param=5\n001:ID=%2, Param=ff\n").arg(first).arg(second));
    // The combo keeps each command's id as item data, in the listing's order, so index 1 holds the
    // second id.
    ASSERT_EQ(dialog.Ids()->count(), 2);
    EXPECT_EQ(dialog.Ids()->itemData(1).toInt(), second);

    dialog.Log()->clear();
    // The second command is selected before OnShow; the expected text holds only "?SPD" between
    // the markers.
    dialog.Ids()->setCurrentIndex(1);
    dialog.OnShow();
    EXPECT_EQ(dialog.Log()->toPlainText(), QStringLiteral("Sent data:---->\n?SPD\n<----------------\n"));

    // OnRemove drops the selected command, leaving one in the library's count and one line in the
    // next listing.
    dialog.OnRemove();
    EXPECT_EQ(ZRComm_GetCommandCount(1), 1);
    dialog.Log()->clear();
    dialog.OnList();
    EXPECT_EQ(dialog.Log()->toPlainText(), QStringLiteral("000:ID=%1, Param=5\n").arg(first));

    // A closed port: no ids, and a stale id shows nothing (the library answers with a code).
    EXPECT_EQ(ZRComm_Term(), COMM_OK);
    // After ZRComm_Term the combo still has a selection, but OnShow adds nothing to the log, so
    // only OnList's no-ids line remains and the combo is emptied.
    dialog.Log()->clear();
    dialog.OnShow();
    dialog.OnList();
    EXPECT_EQ(dialog.Log()->toPlainText(), QStringLiteral("There are no command ids.\n"));
    EXPECT_EQ(dialog.Ids()->count(), 0);
    plat::DestroyWindow(replies);
}

// The dialog runs on a manual clock, so its timer fires only when the test advances time and pumps
// events.
TEST(DebugDlgGui, ListsEverySecondWhileChecked)
{
    plat::ManualClock clock;
    plat::ScopedClock useClock(clock);
    CDebugDlg dialog;
    // Each listing in this test adds exactly one line, so the newline count equals the number of
    // timer ticks handled.
    auto lines = [&] { return dialog.Log()->toPlainText().count(QLatin1Char('\n')); };
    dialog.AutoList()->setChecked(true);
    // At 999 ms nothing has fired; the single extra millisecond reaches 1000 and gives the first
    // listing.
    clock.advance(999);
    plat::qt::PumpAllPending();
    EXPECT_EQ(lines(), 0);
    clock.advance(1);
    plat::qt::PumpAllPending();
    EXPECT_EQ(lines(), 1);
    clock.advance(1000);
    plat::qt::PumpAllPending();
    EXPECT_EQ(lines(), 2);
    // Once the box is unchecked, two more whole seconds must add no lines.
    dialog.AutoList()->setChecked(false);
    for (int i = 0; i < 2; ++i) {
        clock.advance(1000);
        plat::qt::PumpAllPending();
    }
    EXPECT_EQ(lines(), 2);
}
