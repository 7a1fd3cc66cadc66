// The plug-in in the parameter screen's form (template 131, control 1234) over the sample unit's
// data store, created by class id and driven as the host drives it: by dispatch id, keys, the
// popup-menu and drag seams and the manual clock.
#include <component/loader.h>
#include <controls/HelpInfo.h>
#include <controls/ZRPARAMMembers.h>
#include <model/DataFile.h>
#include <platform/clock.h>
#include <platform/language.h>
#include <platform/message_box.h>
#include <platform/qt/dialog_units.h>
#include <platform/qt/drag.h>
#include <platform/qt/keyboard_hook.h>
#include <platform/qt/popup_menu.h>
#include <platform/qt/pump.h>
#include <zrparam/CommitRules.h>
#include <zrparam/ImageRoles.h>

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using comp::InvokeKind;
using comp::Variant;
namespace ids = ctl::zrparam;

namespace {

// Stores each event the control fires, in order and with its arguments copied. It also answers the
// two events that hand it something to fill: IsConnected gets `connected` written through its bool
// pointer, and CtrlHelp has its HelpInfo copied into `help`.
struct Recorder : comp::EventSink {
    void onEvent(comp::Control&, comp::DISPID id, std::span<const Variant> args) override
    {
        events.emplace_back(id, std::vector<Variant>(args.begin(), args.end()));
        // The first argument of IsConnected points at the host's answer, so the control sees
        // whatever `connected` holds, which stays true unless a test changes it.
        if (id == ids::IsConnected)
            *args[0].toPtrBool() = connected;
        if (id == ids::CtrlHelp)
            help = *static_cast<ctl::HelpInfo*>(args[0].toUnknown());
    }
    // Returns only the dispatch ids, in firing order, so a test can compare an event sequence
    // without comparing arguments.
    std::vector<comp::DISPID> ids() const
    {
        std::vector<comp::DISPID> out;
        for (const auto& e : events)
            out.push_back(e.first);
        return out;
    }
    // Each entry is a dispatch id and a copy of its arguments; tests clear this before the step
    // whose events they check.
    std::vector<std::pair<comp::DISPID, std::vector<Variant>>> events;
    bool connected = true;
    ctl::HelpInfo help;
};

// Gives each test a fresh control in a shown top-level form over the sample store, with help
// pointed at the sample folder. The tree, list and in-place editor are found by object name, and
// LoadFile is called with empty names, the same call later tests repeat after changing the store.
class ParamEditorGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test unless the sample unit loads; the group names, ranges and row counts
        // checked later all come from this definition.
        ASSERT_EQ(store.LoadDefinition(TALVERIN_SAMPLE_DATA_DIR "/unit/kvx100.ini"), 1);
        auto made = comp::Loader::instance().create(ctl::kZRPARAMIdentity.clsid);
        ASSERT_TRUE(made.ok()) << made.error;
        control = std::move(made.control);
        // From here on, events go to `events`, including any fired while the widget is built.
        control->setEventSink(&events);
        window = control->createWidget(&form);
        ASSERT_TRUE(window);
        form.resize(700, 520);
        // The rectangle is given in dialog units, 327 by 249 from (6, 8), and mapped with the
        // form's font, as a dialog template would place it.
        window->setGeometry(plat::qt::MapDialogRect(QRect(6, 8, 327, 249), form.font()));
        put(ids::strHelpFolder, Variant::fromString(TALVERIN_SAMPLE_DATA_DIR "/Help_en"));
        form.show();
        // The form is activated and pending events are run before the children are looked up, so
        // they are shown and laid out.
        QApplication::setActiveWindow(&form);
        pump();
        // The tree is "1000" and the list "1001"; the editor "1002" is a child of the list, not of
        // the window.
        tree = window->findChild<QTreeWidget*>(QStringLiteral("1000"));
        list = window->findChild<QTreeView*>(QStringLiteral("1001"));
        edit = list->findChild<QLineEdit*>(QStringLiteral("1002"));
        ASSERT_TRUE(tree && list && edit);
        call(ids::LoadFile, {Variant::fromString(""), Variant::fromString("")});
    }
    void TearDown() override { control.reset(); }

    static void pump() { plat::qt::PumpAllPending(); }
    // The control's timers run on the manual clock installed by `useClock`, so nothing timed fires
    // until a test advances it; the pump then delivers whatever fell due.
    void advance(int ms)
    {
        clock.advance(static_cast<std::uint64_t>(ms));
        pump();
    }
    // Invokes a method by dispatch id, adds a non-fatal failure tagged with the id if the
    // invocation reports failure, and returns the result's value either way.
    Variant call(comp::DISPID id, std::initializer_list<Variant> args = {})
    {
        auto r = control->invoke(id, InvokeKind::Method, args);
        EXPECT_TRUE(r.ok()) << id;
        return r.value;
    }
    // The result of a property put is not checked; a refused put only shows up in later
    // expectations.
    void put(comp::DISPID id, Variant v) { control->invoke(id, InvokeKind::PropertyPut, {v}); }
    // Selects a tree item by backslash path from the root; a zero result means no match and ends
    // this helper with a fatal failure.
    void show(const char* path)
    {
        ASSERT_NE(call(ids::ShowTreeItem, {Variant::fromI4(0), Variant::fromString(path)}).toIntPtr(), 0) << path;
    }
    // Gives -1 when no row has that first-column text.
    int row(const QString& name) const
    {
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            if (list->model()->index(r, 0).data().toString() == name)
                return r;
        }
        return -1;
    }
    QString cell(int r, int c) const { return list->model()->index(r, c).data().toString(); }
    QStringList titles() const
    {
        QStringList out;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            out << list->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // Reads the painted color two pixels inside the row's first cell from a grab of the viewport,
    // so it checks what was drawn, not a model role.
    QColor background(int r)
    {
        const QRect rect = list->visualRect(list->model()->index(r, 0));
        return list->viewport()->grab().toImage().pixelColor(2, rect.top() + 2);
    }
    // Tests change a node's record here directly and then report it through SetDataChange,
    // UpdateTreeIcon or LoadFile.
    model::CZRParamClass* node(const char* name) { return store.FindTreeItem(name); }
    void select(int r)
    {
        list->setFocus();
        list->setCurrentIndex(list->model()->index(r, 0));
        pump();
    }
    // After F2, the editor only appears once `advance(10)` lets the control's timer fire. Events
    // up to that point are cleared, so callers see only those of their own edit.
    void openEditor(int r)
    {
        select(r);
        QTest::keyClick(list, Qt::Key_F2);
        advance(10); // timer 1001
        ASSERT_TRUE(edit->isVisible());
        events.events.clear();
    }
    // Sends a press and then a release of a virtual key with the given modifiers, and pumps so the
    // control has finished reacting before the next check.
    void key(QWidget* w, plat::UINT vk, Qt::KeyboardModifiers mods = {})
    {
        plat::qt::SendKeyEvent(w, vk, true, mods);
        plat::qt::SendKeyEvent(w, vk, false, mods);
        pump();
    }
    // Holds each tree item's normal image role, keyed by its text plus its item address so that
    // equal labels in different places stay apart. Comparing two of these checks the marks item by
    // item.
    std::map<QString, int> roles() const
    {
        std::map<QString, int> out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out[(*it)->text(0) + QString::number(reinterpret_cast<quintptr>(*it))] =
                (*it)->data(0, ctl::zrparam::kNormalImageDataRole).toInt();
        return out;
    }

    // `useClock` is declared after `clock`, so it is built after the clock and destroyed before
    // it, keeping the manual clock installed for the whole fixture.
    plat::ManualClock clock;
    plat::ScopedClock useClock{clock};
    // Tests edit records in this store behind the control's back and then tell the control through
    // its dispatch methods.
    model::CDataFile store;
    Recorder events;
    QWidget form;
    std::unique_ptr<comp::Control> control;
    QWidget* window = nullptr;
    QTreeWidget* tree = nullptr;
    QTreeView* list = nullptr;
    QLineEdit* edit = nullptr;
};

} // namespace

TEST_F(ParamEditorGuiTest, TreeAndListFollowTheStoreAndRowsDrawTheirState)
{
    EXPECT_FALSE(call(ids::IsCommomMemoryParent).toBool());
    // With a null source and zero, LoadData reports the number of nodes built; the tree then has
    // the sample's three top groups.
    EXPECT_EQ(call(ids::LoadData, {Variant::fromUnknown(nullptr), Variant::fromIntPtr(0)}).toI4(),
              16); // 3 groups, 13 items
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Motor");
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "SPD:Speed");
    EXPECT_EQ(control->invoke(ids::hWndTreeView, InvokeKind::PropertyGet).value.toIntPtr() != 0, true);

    // The last path part is cut at its colon and matched as a prefix, so "SPD:anything" still
    // finds "SPD:Speed".
    show("Motor\\SPD:anything");
    EXPECT_EQ(tree->currentItem()->text(0), "SPD:Speed");
    EXPECT_EQ(titles(), (QStringList{"Command", "Range", "Set value", "Unit", "Name"}));
    ASSERT_EQ(list->model()->rowCount(), 5);
    // GAIN's row in Motor shows the range as "min-max", the value with two decimals and an empty
    // unit.
    EXPECT_EQ((QStringList{cell(2, 0), cell(2, 1), cell(2, 2), cell(2, 3), cell(2, 4)}),
              (QStringList{"GAIN", "0.01-99.99", "1.00", "", "Gain"}));
    show("Monitor"); // a '#' group: the short layout
    EXPECT_EQ(titles(), (QStringList{"Command", "Range", "Name"}));
    EXPECT_EQ(cell(row("TRQ"), 2), "Torque");
    // Back in a normal group, the five-column layout returns.
    show("Motor");
    EXPECT_EQ(list->model()->columnCount(), 5);

    const int spd = row("SPD");
    const int acc = row("ACC");
    select(row("OFS"));
    // SPD gets a new status and ACC a new value, but only ACC is reported; SPD's row must still
    // paint from its status on repaint.
    node("SPD")->m_record->m_status = 0x2000000b;
    node("ACC")->m_record->m_currentValue = 60;
    events.events.clear();
    // SetDataChange returns the row showing the node and refreshes that row's value cell.
    EXPECT_EQ(call(ids::SetDataChange, {Variant::fromUnknown(node("ACC"))}).toI4(), acc);
    EXPECT_TRUE(events.events.empty()); // the host's report fires nothing
    EXPECT_EQ(cell(acc, 2), "60");
    // The repaint is synchronous so the grabs below see the current colors: one for SPD's status,
    // one for ACC's changed value, and white for untouched DIR.
    list->viewport()->repaint();
    EXPECT_EQ(background(spd), QColor(255, 224, 224));
    EXPECT_EQ(background(acc), QColor(224, 224, 255));
    EXPECT_EQ(background(row("DIR")), QColor(255, 255, 255));

    // Loading this named file leaves both the tree and the list empty.
    call(ids::LoadFile, {Variant::fromString("unit.ini"), Variant::fromString("Parameter")});
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(ParamEditorGuiTest, EditorKeysCommitWithTheirEventsAndThePopupSteps)
{
    show("Motor\\GAIN");
    const int gain = row("GAIN");
    openEditor(gain);
    // One keyboard hook is installed while the editor is open, and it is gone after the editor
    // closes.
    EXPECT_EQ(plat::qt::KeyboardHookChain::instance().hookCount(), 1);
    // 1.505 is inside the range but has a third decimal. Return still commits it as typed: the
    // record gets the invalid-value status, no OnParamChange fires, and ItemSelect is the only
    // event.
    QTest::keyClicks(edit, "1.505");
    key(edit, plat::qt::VK_RETURN);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(plat::qt::KeyboardHookChain::instance().hookCount(), 0);
    EXPECT_EQ(node("GAIN")->m_record->m_status, ctl::zrparam::kStatusInvalidValue);
    EXPECT_EQ(cell(gain, 2), "1.505");
    EXPECT_EQ(events.ids(), (std::vector<comp::DISPID>{ids::ItemSelect}));

    openEditor(gain);
    QTest::keyClicks(edit, "1.5");
    // Tab commits too; a valid value fires OnParamChange with the node as its first argument, and
    // the cell reformats it to two decimals.
    key(edit, plat::qt::VK_TAB);
    EXPECT_EQ(events.ids(), (std::vector<comp::DISPID>{ids::ItemSelect, ids::OnParamChange}));
    EXPECT_EQ(events.events[1].second[0].toUnknown(), node("GAIN"));
    EXPECT_EQ(cell(gain, 2), "1.50");

    openEditor(gain);
    QTest::keyClicks(edit, "7");
    // Escape drops the typed digit: no event fires and the record keeps 1.5.
    key(edit, plat::qt::VK_ESCAPE);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(events.events.empty());
    EXPECT_DOUBLE_EQ(node("GAIN")->m_record->m_currentValue, 1.5);

    // A number outside the range is refused with a box, whatever the line; the editor keeps it.
    plat::ScriptedMessageBoxes boxes;
    // The scripted service answers OK and records each box's caption and text, so the range
    // refusal is checked without a real dialog.
    plat::ScopedMessageBoxService useBoxes{boxes.answer(plat::IDOK)};
    openEditor(gain);
    QTest::keyClicks(edit, "100");
    key(edit, plat::qt::VK_RETURN);
    EXPECT_EQ(boxes.last().caption + ": " + boxes.last().text,
              "Range error: GAIN setting is out of range.\nSetting range is from 0.01 through 99.99.");
    EXPECT_TRUE(edit->isVisible() && edit->text() == "100" && events.events.empty());
    EXPECT_DOUBLE_EQ(node("GAIN")->m_record->m_currentValue, 1.5);
    key(edit, plat::qt::VK_ESCAPE);

    // The popup shows 200 ms after the editor; Ctrl+Up adds the fine step, Ctrl+Home the default.
    openEditor(gain);
    // The step popup "207" exists as soon as the editor does; while it is hidden, Ctrl+Up changes
    // nothing and fires no event.
    QWidget* popup = list->findChild<QWidget*>(QStringLiteral("207"));
    EXPECT_FALSE(popup->isVisible());
    key(edit, plat::qt::VK_UP, Qt::ControlModifier);
    EXPECT_TRUE(events.events.empty());
    advance(200);
    ASSERT_TRUE(popup->isVisible());
    // Button "2004" shows GAIN's fine step of 0.01, so 1.50 plus one step gives 1.51.
    EXPECT_EQ(popup->findChild<QPushButton*>(QStringLiteral("2004"))->text(), "+0.01");
    key(edit, plat::qt::VK_UP, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(node("GAIN")->m_record->m_currentValue, 1.51);
    // Ctrl+Home puts the default 1.0 back; each step commits immediately and fires its own
    // OnParamChange.
    key(edit, plat::qt::VK_HOME, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(node("GAIN")->m_record->m_currentValue, 1.0);
    EXPECT_EQ(events.ids(), (std::vector<comp::DISPID>{ids::OnParamChange, ids::OnParamChange}));
    // SetDataChange with no node returns the row being edited and closes the editor.
    EXPECT_EQ(call(ids::SetDataChange, {Variant::fromUnknown(nullptr)}).toI4(), gain);
    EXPECT_FALSE(edit->isVisible());

    // An action command sends at Space and never opens the editor; a text value goes to the host.
    show("Switches\\RESET");
    events.events.clear();
    select(row("RESET"));
    // Space on RESET fires its send; the double-click on its range cell that follows must not
    // bring up the editor even after the timer interval.
    QTest::keyClick(list, Qt::Key_Space);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(row("RESET"), 1)).center());
    advance(10);
    EXPECT_FALSE(edit->isVisible());
    // SW's text is set to ON, so Space toggles it. The host receives SetStrChange with "OFF" and
    // 1, the sequence holds two QueryUpdate events, and OnParamChange comes last.
    node("SW")->m_record->m_currentText = "ON";
    select(row("SW"));
    QTest::keyClick(list, Qt::Key_Space);
    const auto got = events.ids();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(std::count(got.begin(), got.end(), ids::QueryUpdate), 2);
    EXPECT_EQ(got.back(), ids::OnParamChange);
    const auto& str = *std::find_if(events.events.begin(), events.events.end(),
                                    [](const auto& e) { return e.first == ids::SetStrChange; });
    EXPECT_EQ(str.second[1].toString(), "OFF");
    EXPECT_EQ(str.second[2].toI4(), 1);
    const plat::ScopedLanguage japanese(plat::LANG_JAPANESE); // the Reset step in the language too
    // The store is published again and the file reloaded before the editor is opened, so the
    // popup's Reset button "2003" is built while the language is in force.
    store.PublishSharedBlock();
    call(ids::LoadFile, {Variant::fromString(""), Variant::fromString("")});
    show("Motor\\GAIN");
    openEditor(row("GAIN"));
    EXPECT_EQ(popup->findChild<QPushButton*>("2003")->text(),
              QString::fromUtf8("\xE3\x83\xAA\xE3\x82\xBB\xE3\x83\x83\xE3\x83\x88"));
}

TEST_F(ParamEditorGuiTest, ReadOnlyModesMenusHelpAndDrag)
{
    show("Motor\\SPD");
    const int spd = row("SPD");
    select(spd);
    // Opens a pane's context menu at a point and returns the enabled state of each non-separator
    // action. The runner is handed the menu instead of running it and chooses nothing.
    auto menuStates = [&](QWidget* pane, QPoint at) {
        std::vector<bool> states;
        plat::qt::ScopedPopupMenuRunner look([&](QMenu& m, const QPoint&) {
            for (QAction* a : m.actions())
                if (!a->isSeparator())
                    states.push_back(a->isEnabled());
            return nullptr;
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, pane->mapToGlobal(at));
        QApplication::sendEvent(pane, &e);
        return states;
    };
    const QPoint onRow = list->visualRect(list->model()->index(spd, 0)).center();
    EXPECT_EQ(menuStates(list->viewport(), onRow), (std::vector<bool>{true, true, true, true}));
    // With this read-only value, SetReadOnly returns 0; the list menu then keeps only its fourth
    // action enabled and the tree menu only its third.
    EXPECT_EQ(call(ids::SetReadOnly, {Variant::fromI4(static_cast<std::int32_t>(0x80000000u))}).toI4(), 0);
    EXPECT_EQ(menuStates(list->viewport(), onRow), (std::vector<bool>{false, false, false, true}));
    const QPoint onItem = tree->visualItemRect(tree->currentItem()).center();
    EXPECT_EQ(menuStates(tree->viewport(), onItem), (std::vector<bool>{false, false, true}));
    events.events.clear();
    // In this mode a double-click on the row does not open the editor either.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRow);
    advance(10);
    EXPECT_FALSE(edit->isVisible());
    call(ids::SetReadOnly, {Variant::fromI4(1)});
    EXPECT_EQ(call(ids::AddEnableCmdType, {Variant::fromString("I")}).toI4(), 1);
    EXPECT_EQ(call(ids::AddEnableCmdType, {Variant::fromString("O")}).toI4(), 2);
    QTest::keyClick(list, Qt::Key_F2);
    advance(10);
    EXPECT_FALSE(edit->isVisible()); // SPD is no input or output item
    call(ids::SetReadOnly, {Variant::fromI4(0)});

    // Command help from the menu: the command's page, then the close button; drag-out as text.
    plat::qt::ScopedPopupMenuRunner help(plat::qt::PickMenuItem("Command Help"));
    // This runner picks "Command Help"; the page loads once the clock has advanced.
    menuStates(list->viewport(), onRow);
    advance(100);
    auto* pane = window->findChild<QTextBrowser*>(QStringLiteral("1002"));
    // The page name is "cmd_" plus the command in lower case, as HelpPages::Resolve builds it.
    EXPECT_TRUE(pane->source().toString().endsWith("/Help_en/cmd_spd.html")) << pane->source().toString().toStdString();
    EXPECT_TRUE(pane->findChild<QPushButton*>(QStringLiteral("101"))->isVisible());
    QString dropped;
    // The runner is handed the QDrag instead of a drag loop and reports a copy, so the dragged
    // text can be read.
    plat::qt::ScopedDragRunner drop([&](QDrag& d, Qt::DropActions) {
        dropped = d.mimeData()->text();
        return Qt::CopyAction;
    });
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onRow);
    // The left button is held while moving one pixel and then forty, which passes Qt's default
    // start-drag distance.
    for (int dx : {1, 40}) {
        QMouseEvent move(QEvent::MouseMove, onRow + QPoint(dx, 0), list->viewport()->mapToGlobal(onRow + QPoint(dx, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onRow + QPoint(40, 0));
    EXPECT_EQ(dropped.toStdString(), "WR,SPD,1,rpm,100,0,Speed,0-3000,1,10,100,0"); // the node's letters

    // F1 on the tree fires CtrlHelp, and the Recorder keeps its HelpInfo; the control id must be
    // the tree's, 1000.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F1);
    EXPECT_EQ(events.help.iCtrlId, 1000);
    // The stacked layout shows no help pane: command help does nothing there.
    put(ids::ShowStyle, Variant::fromI4(0x80));
    menuStates(list->viewport(), onRow);
    advance(20);
    // The style reads back as it was set.
    EXPECT_EQ(control->invoke(ids::ShowStyle, InvokeKind::PropertyGet).value.toI4(), 0x80);
    EXPECT_FALSE(pane->isVisible());
}

TEST_F(ParamEditorGuiTest, MarksAfterCommitsEqualARecountOnANestedGroup)
{
    // Adds a fourth top group, Outer, holding Inner with SPD plus ACC directly; each "{" and "}"
    // line opens and closes a level. These nodes share records with the sample's SPD and ACC by
    // name.
    store.ParseParameterTree("*,,,,,,Outer\r{\r*,,,,,,Inner\r{\rWR,SPD,,,,,Speed\r}\rWR,ACC,,,,,Accel\r}\r");
    store.PublishSharedBlock();
    call(ids::LoadFile, {Variant::fromString(""), Variant::fromString("")});
    // A full recount first gives the incremental marks after each change a correct starting point.
    call(ids::UpdateTreeIcon, {Variant::fromIntPtr(0)});
    // Reports the change as the host would, takes the marks it left, then requires a full
    // UpdateTreeIcon recount to produce the same marks.
    auto change = [&](const char* name, double value) {
        node(name)->m_record->m_currentValue = value;
        call(ids::SetDataChange, {Variant::fromUnknown(node(name))});
        const auto incremental = roles();
        call(ids::UpdateTreeIcon, {Variant::fromIntPtr(0)});
        EXPECT_EQ(incremental, roles()) << name << " " << value;
    };
    QTreeWidgetItem* outer = tree->topLevelItem(3);
    ASSERT_EQ(outer->text(0), "Outer");
    auto role = [](QTreeWidgetItem* item) {
        return static_cast<ctl::zrparam::ImageRole>(item->data(0, ctl::zrparam::kNormalImageDataRole).toInt());
    };
    change("SPD", 7);
    EXPECT_EQ(role(outer), ctl::zrparam::ImageRole::GroupChanged);
    EXPECT_EQ(role(outer->child(0)->child(0)), ctl::zrparam::ImageRole::Changed);
    EXPECT_EQ(role(tree->topLevelItem(0)), ctl::zrparam::ImageRole::GroupChanged); // Motor shows SPD too
    change("ACC", 9);
    // With SPD back at 100 it no longer counts as changed, so Inner clears while ACC keeps Outer
    // marked.
    change("SPD", 100);
    EXPECT_EQ(role(outer->child(0)), ctl::zrparam::ImageRole::Group);
    EXPECT_EQ(role(outer), ctl::zrparam::ImageRole::GroupChanged);
    change("ACC", 50);
    EXPECT_EQ(role(outer), ctl::zrparam::ImageRole::Group);
}

TEST_F(ParamEditorGuiTest, BadInputAReloadAndAClosedStoreTouchNothing)
{
    show("Motor\\SPD");
    // This is a handle the control never gave out. Each call below receives it and must return its
    // failure value.
    const Variant foreign = Variant::fromIntPtr(0x7f00deadbeef);
    EXPECT_EQ(call(ids::GetNextItem, {Variant::fromI4(4), foreign}).toIntPtr(), 0);
    EXPECT_EQ(call(ids::InsertItem, {Variant::fromString("x"), foreign, foreign}).toIntPtr(), 0);
    // An empty path matches no item.
    EXPECT_EQ(call(ids::ShowTreeItem, {Variant::fromI4(0), Variant::fromString("")}).toIntPtr(), 0);
    char buffer[8];
    // ExportData returns -1 both for the unknown start handle and for a zero start at this buffer
    // size.
    EXPECT_EQ(call(ids::ExportData, {Variant::fromUnknown(buffer), Variant::fromI4(8), foreign}).toI4(), -1);
    EXPECT_EQ(call(ids::ExportData, {Variant::fromUnknown(buffer), Variant::fromI4(8), Variant::fromIntPtr(0)}).toI4(),
              -1);
    // ListInsertItem appends the row at index 5, after the group's five rows, and keeps the
    // unknown handle as its data unchanged. Neither Space on that row nor SetDataChange with the
    // raw value may treat it as a node.
    const int stray =
        call(ids::ListInsertItem, {Variant::fromI4(99), Variant::fromString("ZZZ"), Variant::fromI4(-1), foreign})
            .toI4();
    EXPECT_EQ(stray, 5);
    EXPECT_EQ(call(ids::ListGetItemData, {Variant::fromI4(stray)}).toIntPtr(), foreign.toIntPtr());
    select(stray);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(call(ids::SetDataChange, {Variant::fromUnknown(reinterpret_cast<void*>(0x7f00deadbeef))}).toI4(), -1);
    EXPECT_TRUE(events.ids().size() <= 1u); // at most the stray row's selection

    // The host reloads its lists without telling the control, then closes its store.
    select(row("SPD"));
    openEditor(row("SPD"));
    // The store reloads and then closes while the editor is open and the control is not told;
    // every later step runs against those nodes.
    ASSERT_EQ(store.LoadDefinition(), 1);
    list->viewport()->repaint();
    QTest::keyClick(list, Qt::Key_Space);
    call(ids::UpdateTreeIcon, {Variant::fromIntPtr(0)});
    store.Close();
    key(edit, plat::qt::VK_RETURN);
    list->viewport()->repaint();
    tree->setCurrentItem(tree->topLevelItem(1));
    // With the store closed, LoadData builds no nodes and LoadFile leaves the tree empty.
    EXPECT_EQ(call(ids::LoadData, {Variant::fromUnknown(nullptr), Variant::fromIntPtr(0)}).toI4(), 0);
    call(ids::LoadFile, {Variant::fromString(""), Variant::fromString("")});
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    call(ids::InitControl, {Variant::fromI4(0)});
}

TEST_F(ParamEditorGuiTest, GroupSetToDefaultResetsShowsAndReportsEachItemInTreeOrder)
{
    // A group the command may reset (letters W and R), holding SPD twice.
    store.ParseParameterTree(
        "WR,,,,,,Both\r{\rWR,SPD,,,,,Speed\rWR,GAIN,,,,,Gain\rR,VF,,,,,Feedback\rWR,SPD,,,,,Again\r}\r");
    call(ids::LoadFile, {Variant::fromString(""), Variant::fromString("")});
    // Each reference equals the default and each current value is the default plus 2, so all three
    // start out changed.
    for (const char* name : {"SPD", "GAIN", "VF"}) {
        model::CZRParamData& r = *store.FindParameter(name);
        r.m_referenceValue = r.m_defaultValue;
        r.m_currentValue = r.m_defaultValue + 2;
    }
    show("Both");
    const int gain = row("GAIN");
    const auto groupRole = [this] {
        return static_cast<ctl::zrparam::ImageRole>(
            tree->currentItem()->data(0, ctl::zrparam::kNormalImageDataRole).toInt());
    };
    // Reporting SPD and GAIN alone is enough to mark the group as changed.
    for (const char* name : {"SPD", "GAIN"})
        call(ids::SetDataChange, {Variant::fromUnknown(node(name))});
    ASSERT_EQ(groupRole(), ctl::zrparam::ImageRole::GroupChanged);
    events.events.clear();
    // Picking this item on the group resets every item below it.
    plat::qt::ScopedPopupMenuRunner pick(plat::qt::PickMenuItem("Set to default"));
    const QPoint at = tree->visualItemRect(tree->currentItem()).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menu);
    pump();

    std::vector<std::string> written;
    // Collects, in order, the names of nodes reported by OnParamChange. The second SPD node shares
    // SPD's record and must not add a second report.
    for (const auto& [id, args] : events.events)
        if (id == ids::OnParamChange)
            written.push_back(static_cast<model::CZRParamClass*>(args[0].toUnknown())->m_record->m_name);
    EXPECT_EQ(written, (std::vector<std::string>{"SPD", "GAIN"})); // once each; VF cannot be written
    for (const char* name : {"SPD", "GAIN", "VF"})
        EXPECT_EQ(store.FindParameter(name)->m_currentValue, store.FindParameter(name)->m_defaultValue) << name;
    // GAIN's cell shows its default with two decimals.
    EXPECT_EQ(cell(gain, 2), "1.00");
    // Back at the reference values: no item and no group shows a change.
    EXPECT_EQ(groupRole(), ctl::zrparam::ImageRole::Group);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const auto role =
            static_cast<ctl::zrparam::ImageRole>((*it)->data(0, ctl::zrparam::kNormalImageDataRole).toInt());
        EXPECT_NE(role, ctl::zrparam::ImageRole::Changed) << (*it)->text(0).toStdString();
        EXPECT_NE(role, ctl::zrparam::ImageRole::GroupChanged) << (*it)->text(0).toStdString();
    }
}
