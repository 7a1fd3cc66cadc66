/*
 * Lists the control events each screen listens to and turns such a list into an EventSinkMap. Each
 * EventSubscription gives a first and last control id, an event dispid and a range flag.
 * MakeEventSinkMap binds every entry to one shared handler, which receives the entry, a control id
 * and the event arguments. Screens that host the same controls share one table.
 */
#include "controlhost/ScreenEvents.h"

#include <controls/ZRCN2Members.h>
#include <controls/ZROSCILLOMembers.h>
#include <controls/ZRPARAMMembers.h>
#include <controls/ZRSLIDERMembers.h>
#include <controls/ZRTERMEDMembers.h>

namespace talverin {

namespace {

namespace p = ctl::zrparam;
namespace io = ctl::zrcn2;
namespace sl = ctl::zrslider;
namespace te = ctl::zrtermed;

constexpr EventSubscription kParam[] = {
    {1234, 1234, p::OnParamChange, false}, {1234, 1234, p::QueryUpdate, false},  {1234, 1234, p::CtrlHelp, false},
    {1234, 1234, p::ItemSelect, false},    {1234, 1234, p::SetStrChange, false}, {1234, 1234, p::IsConnected, false},
};

// The fifty pin rows 2901 to 2950 are range entries, one per event.
constexpr EventSubscription kIO[] = {
    {2901, 2950, io::RButtonDown, true}, {2901, 2950, io::ABGCClick, true},    {2901, 2950, io::Change, true},
    {2901, 2950, io::CtrlHelp, true},    {2901, 2950, io::ShowToolBars, true},
};

// The channel-scale sliders 1021 to 1024 are the only range here; every other slider and event is
// listed singly.
constexpr EventSubscription kOscillo[] = {
    {1003, 1003, ctl::zroscillo::Notify, false}, {1126, 1126, sl::OnChanging, false},
    {1126, 1126, sl::OnSliderDblClk, false},     {1127, 1127, sl::OnChanging, false},
    {1127, 1127, sl::OnSliderDblClk, false},     {1128, 1128, sl::OnChanging, false},
    {1128, 1128, sl::OnSliderDblClk, false},     {1128, 1128, sl::OnChanged, false},
    {1129, 1129, sl::OnChanging, false},         {1129, 1129, sl::OnSliderDblClk, false},
    {1129, 1129, sl::OnChanged, false},          {1033, 1033, sl::OnChanging, false},
    {1033, 1033, sl::OnChanged, false},          {1036, 1036, sl::OnChanging, false},
    {1036, 1036, sl::OnChanged, false},          {1038, 1038, sl::OnChanging, false},
    {1038, 1038, sl::OnChanged, false},          {1021, 1024, sl::OnChanging, true},
};

constexpr EventSubscription kTerminal[] = {
    {1005, 1005, te::KeyEnter, false},
    {1005, 1005, te::OnChar, false},
};

} // namespace

std::span<const EventSubscription> ViewParamEvents()
{
    return kParam;
}
// Same table as ViewParamEvents: both host the parameter editor as 1234.
std::span<const EventSubscription> CommandWndEvents()
{
    return kParam;
}
std::span<const EventSubscription> ViewIOEvents()
{
    return kIO;
}
std::span<const EventSubscription> ViewOscilloEvents()
{
    return kOscillo;
}
std::span<const EventSubscription> ViewTerminalEvents()
{
    return kTerminal;
}
std::span<const EventSubscription> TerminalDlgEvents()
{
    // Same table as ViewTerminalEvents: both host the terminal editor as 1005.
    return kTerminal;
}

EventSinkMap MakeEventSinkMap(std::span<const EventSubscription> table, SubscriptionHandler handler)
{
    EventSinkMap map;
    for (const EventSubscription& e : table) {
        // For a range entry the handler's id is the event's first argument read as a LONG, or 0
        // when there are no arguments, not the id of the control that fired.
        if (e.range) {
            map.onRange(e.firstId, e.lastId, e.eventId, [handler, e](std::span<const comp::Variant> args) {
                handler(e, args.empty() ? 0 : args[0].toI4(), args);
            });
        } else {
            // A non-range entry becomes one binding per id, each capturing its own id. For
            // example, 1126 to 1126 gives a single binding with id 1126.
            for (int id = e.firstId; id <= e.lastId; ++id)
                map.on(id, e.eventId, [handler, e, id](std::span<const comp::Variant> args) { handler(e, id, args); });
        }
    }
    return map;
}

} // namespace talverin
