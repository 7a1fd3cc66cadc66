// The slider created by class id and called by dispatch id: a mouse drag with each event type,
// the window outline, the position lock and the 64-bit members' addresses.
#include "event_recorder.h"

#include <component/loader.h>
#include <controls/ZRSLIDERMembers.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <limits>

using comp::InvokeKind;
using comp::Variant;
using namespace ctl::zrslider;

namespace {

// Narrows to 32 bits before wrapping. Every value these tests pass fits in 32 bits, so each one
// arrives unchanged.
Variant I4(std::int64_t v)
{
    return Variant::fromI4(static_cast<std::int32_t>(v));
}
// Passes a raw address. The I64 calls read their inputs from it and write their outputs through
// it, as the later checks of got, a and b show.
Variant Ptr(void* p)
{
    return Variant::fromUnknown(p);
}

// Fixture owning a newly created slider. Its events go to the recorder, and its window is a 220 x
// 20 child of parent, the size every pixel expectation below is worked out for.
struct Slider {
    Slider()
    {
        auto made = comp::Loader::instance().create(ctl::kZRSLIDERIdentity.clsid);
        control = std::move(made.control);
        EXPECT_TRUE(control) << made.error;
        control->resetState();
        control->setEventSink(&events);
        window = control->createWidget(&parent);
        parent.resize(220, 20);
        window->setGeometry(0, 0, 220, 20);
    }
    // Invokes a dispatch id as a method, reports a failed invoke with the id in the message, and
    // returns the result as a 32-bit integer.
    std::int32_t call(comp::DISPID id, std::initializer_list<Variant> args = {})
    {
        auto r = control->invoke(id, InvokeKind::Method, args);
        EXPECT_TRUE(r.ok()) << id;
        return r.value.toI4();
    }
    QWidget parent;
    EventRecorder events;
    std::unique_ptr<comp::Control> control;
    QWidget* window = nullptr;
};

} // namespace

TEST(SliderControlGuiTest, DragFiresTheEventsOfItsEventType)
{
    // Each event type with the ids that a press, two moves and a release should fire: type 0 the
    // 32-bit ids, type 1 the I64 ids, type 2 nothing at all.
    struct Case {
        int type;
        std::vector<comp::DISPID> fired;
    } cases[] = {
        {0, {OnChanging, OnChanging, OnChanged}},
        {1, {OnChangingI64, OnChangingI64, OnChangedI64}},
        {2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Slider s;
        s.parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.parent));
        // Adds cursor 0x15 at value 50 in the range 0..100. The last argument is 0xFF, as in the
        // model tests.
        s.call(AddCursor, {I4(0x15), I4(50), I4(0), I4(100), I4(0xFF)});
        s.call(EventType, {I4(c.type)});
        // The track runs from pixel 10 (value 0) to 210 (value 100), so value 50 sits at 110 and
        // the press lands on the thumb. The move to 150 adds 40 pixels, which at two pixels a unit
        // makes 70.
        QTest::mousePress(s.window, Qt::LeftButton, {}, QPoint(110, 10));
        QTest::mouseMove(s.window, QPoint(130, 10));
        QTest::mouseMove(s.window, QPoint(150, 10));
        // Neither moved nor sized while dragging.
        const QRect at = s.window->geometry();
        EXPECT_EQ(s.control->filterGeometry(QRect(0, 0, 300, 20), at), at);
        QTest::mouseRelease(s.window, Qt::LeftButton, {}, QPoint(150, 10));
        EXPECT_EQ(s.call(GetValue, {I4(0x15)}), 70);
        std::vector<comp::DISPID> fired;
        for (const auto& e : s.events.events)
            fired.push_back(e.id);
        EXPECT_EQ(fired, c.fired);
        if (!fired.empty()) {
            EXPECT_EQ(s.events.events.back().args[0], I4(0x15));
            // Type 0 reports the value as a second 32-bit argument, while type 1 carries it in
            // value64.
            if (c.type == 0)
                EXPECT_EQ(s.events.events.back().args[1], I4(70));
            else
                EXPECT_EQ(s.events.events.back().value64, 70);
        }
        // Escape during a drag brings the start value back; the release then fires nothing.
        s.events.events.clear();
        QTest::mousePress(s.window, Qt::LeftButton, {}, QPoint(150, 10));
        QTest::mouseMove(s.window, QPoint(60, 10));
        QTest::keyClick(s.window, Qt::Key_Escape);
        QTest::mouseRelease(s.window, Qt::LeftButton, {}, QPoint(60, 10));
        EXPECT_EQ(s.call(GetValue, {I4(0x15)}), 70);
        // For types 0 and 1, the two events are the Changing from the move to 60 and the Changing
        // that puts 70 back on Escape.
        EXPECT_EQ(s.events.events.size(), c.type == 2 ? 0u : 2u);
        // The double click names the cursor by its low 16 bits.
        s.events.events.clear();
        QTest::mouseDClick(s.window, Qt::LeftButton, {}, QPoint(150, 4));
        ASSERT_FALSE(s.events.events.empty());
        EXPECT_EQ(s.events.events.back().id, OnSliderDblClk);
        // The expected fourth argument, 4, equals the click's y coordinate.
        EXPECT_EQ(s.events.events.back().args[3], I4(4));
    }
}

TEST(SliderControlGuiTest, OutlineLockAnd64BitAddresses)
{
    Slider s;
    s.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.parent));
    // Arrow 32 (the default) on 220 x 20: the track's trapezoid; 255 clears it.
    EXPECT_EQ(s.window->mask(), QRegion(QPolygon({{0, 0}, {219, 0}, {211, 20}, {9, 20}}), Qt::WindingFill));
    // Arrow is set as a property, not called as a method.
    ASSERT_TRUE(s.control->invoke(Arrow, InvokeKind::PropertyPut, {I4(255)}).ok());
    // The resize gives the control a new size, after which the mask is read again.
    s.window->resize(221, 20);
    EXPECT_TRUE(s.window->mask().isEmpty());

    // LockPosition answers the previous lock state: 0 while unlocked, then 1 when the lock is
    // released.
    EXPECT_EQ(s.call(LockPosition, {Variant::fromBool(true)}), 0);
    const QRect at = s.window->geometry();
    // While locked, filterGeometry hands back the current rectangle instead of the requested one.
    // Once unlocked, the request goes through as asked.
    EXPECT_EQ(s.control->filterGeometry(QRect(3, 3, 300, 20), at), at);
    EXPECT_EQ(s.call(LockPosition, {Variant::fromBool(false)}), 1);
    EXPECT_EQ(s.control->filterGeometry(QRect(3, 3, 300, 20), at), QRect(3, 3, 300, 20));

    std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 1'000'000'000'007;
    s.call(AddCursor, {I4(1), I4(0), I4(0), I4(10), I4(0)});
    // Range and value are read from the three addresses, and 1 is the success answer.
    EXPECT_EQ(s.call(ChangeRangeI64, {I4(1), Ptr(&lo), Ptr(&hi), Ptr(&value)}), 1);
    std::int64_t got = 0;
    // The return value holds only the low 32 bits of the value; the full 64 bits arrive through
    // got.
    EXPECT_EQ(s.call(GetValueI64, {I4(1), Ptr(&got)}), static_cast<std::int32_t>(value & 0xFFFFFFFF));
    EXPECT_EQ(got, value);
    std::int64_t a = 0, b = 0;
    EXPECT_EQ(s.call(GetRangeValueI64, {I4(1), Ptr(&a), Ptr(&b)}), 1);
    EXPECT_EQ(a, lo);
    EXPECT_EQ(b, hi);
    // A null address writes nothing and gives the missing-cursor answer, except for GetValueI64.
    EXPECT_EQ(s.call(ChangeRangeI64, {I4(1), Ptr(nullptr), Ptr(&hi), Ptr(&value)}), 0);
    EXPECT_EQ(s.call(SetValueI64, {I4(1), Ptr(nullptr)}), -1);
    EXPECT_EQ(s.call(SetValue2I64, {I4(1), Ptr(nullptr), I4(3)}), -1);
    EXPECT_EQ(s.call(GetRangeValueI64, {I4(1), Ptr(&a), Ptr(nullptr)}), 0);
    EXPECT_EQ(s.call(GetValueI64, {I4(1), Ptr(nullptr)}), static_cast<std::int32_t>(value & 0xFFFFFFFF));
    EXPECT_EQ(s.call(GetRangeValue, {I4(1), Variant::fromPtrI4(nullptr), Variant::fromPtrI4(nullptr)}), 0);
    // Cursor 9 was never added, so the answer is -1.
    EXPECT_EQ(s.call(GetValueI64, {I4(9), Ptr(&got)}), -1);
    // The host may place a thumb; SetValue takes the placement back.
    EXPECT_EQ(s.call(SetGraphPos, {Variant::fromI2(1), I4(77)}), s.call(GetGraphPos, {I4(1)}));
    EXPECT_EQ(s.call(GetGraphPos, {I4(1)}), 77);
    EXPECT_EQ(s.call(ChangeRange, {I4(1), I4(0), I4(100), I4(40)}), 1);
    s.call(SetValue, {I4(1), I4(50)});
    // Value 50 on 0..100 maps back to pixel 110, so the host's 77 is gone.
    EXPECT_EQ(s.call(GetGraphPos, {I4(1)}), 110);
}
