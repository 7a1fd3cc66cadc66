// What the driver connection tells the screens about the line: a connection made, the line about to
// go, a disconnection or a close given up, the password lock, the line speed, the port closed. The
// connection does not know the screens: it hands each notice to its ConnectionHost, and the frame
// walks its screen registry. Which screens take a notice, and in which order, are their registry
// entries' (ScreenTraits); how a notice is sent is the notice's own, below.
#pragma once

#include "common/AppMessages.h"

#include <platform/types.h>

#include <initializer_list>

namespace talverin {

// The notices, one bit each in a screen's ScreenNotices.
enum class ScreenNotice : unsigned {
    Connected = 1u << 0,      // WM_COMM_STATE_CHANGED (Up, Connected): a connection was made
    LettingGo = 1u << 1,      // WM_COMM_STATE_CHANGED (Down, reason): may the line go? 0 keeps it
    Kept = 1u << 2,           // WM_COMM_STATE_CHANGED (Up, Restored): a screen kept the line
    CloseGivenUp = 1u << 3,   // WM_COMM_STATE_CHANGED (Up, Restored): closing the program was given up
    AbortedKept = 1u << 4,    // WM_COMM_STATE_CHANGED (Up, Restored): a command aborted while the line went
    CloseRequest = 1u << 5,   // WM_COMM_STATE_CHANGED (Down, CloseRequest): the program is about to close
    LockChanged = 1u << 6,    // WM_LOCK_STATE_CHANGED (lock state, resumed)
    LineSpeed = 1u << 7,      // WM_BAUD_CHANGE_STATE (monitor code, value)
    PortClosed = 1u << 8,     // CViewBase::OnPortClosed: every queued command is gone
    RecordsRemoved = 1u << 9, // CViewBase::OnRecordsRemoved: the library removed records
};

// A set of notices: what a screen takes.
class ScreenNotices {
public:
    constexpr ScreenNotices() = default;
    constexpr ScreenNotices(std::initializer_list<ScreenNotice> notices)
    {
        for (const ScreenNotice notice : notices)
            m_bits |= static_cast<unsigned>(notice);
    }
    constexpr bool Contains(ScreenNotice notice) const { return (m_bits & static_cast<unsigned>(notice)) != 0; }
    constexpr ScreenNotices With(ScreenNotice notice) const { return FromBits(m_bits | static_cast<unsigned>(notice)); }
    constexpr ScreenNotices Without(ScreenNotice notice) const
    {
        return FromBits(m_bits & ~static_cast<unsigned>(notice));
    }
    constexpr bool operator==(const ScreenNotices&) const = default;

private:
    static constexpr ScreenNotices FromBits(unsigned bits)
    {
        ScreenNotices set;
        set.m_bits = bits;
        return set;
    }
    unsigned m_bits = 0;
};

// What a screen that works on the line takes: every notice but the two that only one screen needs
// (AbortedKept, CloseRequest).
inline constexpr ScreenNotices kLineNotices = {
    ScreenNotice::Connected,   ScreenNotice::LettingGo, ScreenNotice::Kept,       ScreenNotice::CloseGivenUp,
    ScreenNotice::LockChanged, ScreenNotice::LineSpeed, ScreenNotice::PortClosed, ScreenNotice::RecordsRemoved,
};

// One notice as it is sent: to each screen that takes it, in their notice order.
struct ConnectionNotice {
    ScreenNotice kind = ScreenNotice::Connected;
    plat::UINT message = 0; // sent to each screen's handle; 0: the CViewBase hook of the kind
    plat::WPARAM wParam = 0;
    plat::LPARAM lParam = 0;
    // A screen's 0 ends the notice, and the sender hears that it was refused.
    bool refusable = false;
    // The screen that runs the line in terminal mode is told before the others.
    bool terminalFirst = false;
};

inline ConnectionNotice ConnectedNotice()
{
    return {ScreenNotice::Connected, WM_COMM_STATE_CHANGED, LineState::Up, CommState::Connected};
}

// Before a disconnection: each screen may finish what it has under way, or keep the line (the
// first refusal ends the question).
inline ConnectionNotice LettingGoNotice(plat::LPARAM reason)
{
    ConnectionNotice notice{ScreenNotice::LettingGo, WM_COMM_STATE_CHANGED, LineState::Down, reason};
    notice.refusable = true;
    return notice;
}

// A screen refused the disconnection: the others that gave up their line state take it back.
inline ConnectionNotice KeptNotice()
{
    return {ScreenNotice::Kept, WM_COMM_STATE_CHANGED, LineState::Up, CommState::Restored};
}

// Closing the program was given up while connected. The terminal hears first: the user, who was
// about to leave, gets the line back where they type into it (its window was made writable just
// before) before the other screens take up their traffic again.
inline ConnectionNotice CloseGivenUpNotice()
{
    ConnectionNotice notice{ScreenNotice::CloseGivenUp, WM_COMM_STATE_CHANGED, LineState::Up, CommState::Restored};
    notice.terminalFirst = true;
    return notice;
}

// A command of the disconnection (its alarm read) was aborted: the line stays, in the identifying
// phase. Only a screen whose controls follow the state it gave up for the line takes it.
inline ConnectionNotice AbortedKeptNotice()
{
    return {ScreenNotice::AbortedKept, WM_COMM_STATE_CHANGED, LineState::Up, CommState::Restored};
}

// Before the save question of a close: a screen whose pending changes the question should name
// writes them now; 0 keeps the program running.
inline ConnectionNotice CloseRequestNotice()
{
    ConnectionNotice notice{ScreenNotice::CloseRequest, WM_COMM_STATE_CHANGED, LineState::Down,
                            CommState::CloseRequest};
    notice.refusable = true;
    return notice;
}

// lock: 0 enabled, 1 disabled; resumed: 1 when a held screen switch went on with it.
inline ConnectionNotice LockChangedNotice(int lock, int resumed)
{
    return {ScreenNotice::LockChanged, WM_LOCK_STATE_CHANGED, static_cast<plat::WPARAM>(lock), resumed};
}

inline ConnectionNotice LineSpeedNotice(plat::WPARAM code, plat::LPARAM value)
{
    return {ScreenNotice::LineSpeed, WM_BAUD_CHANGE_STATE, code, value};
}

inline ConnectionNotice PortClosedNotice()
{
    return {ScreenNotice::PortClosed};
}

inline ConnectionNotice RecordsRemovedNotice()
{
    return {ScreenNotice::RecordsRemoved};
}

} // namespace talverin
