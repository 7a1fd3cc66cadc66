// The screens the main frame can show and the two tool windows beside them. The program fills it
// with one explicit call per screen (ProgramScreens.cpp), before the frame first switches; tests
// register their own stand-ins the same way, or swap only a factory.
//
//     frame.Screens().Register({VIEW_PARAM, tr("Edit parameter"), ID_VIEW_PARAM, LineMode::Command,
//                               [&](QWidget* parent) { return new CViewParam(store, host, parent); },
//                               {.notices = kLineNotices, .noticeOrder = 20}});
//     frame.Screens().SetTerminalWindow([&](QWidget* parent) { return new CTerminalDlg(host, parent); });
//
// The frame switches only among registered screens; the command of a screen that is not
// registered is disabled. A factory that returns null (or throws) leaves the current screen. What
// the frame and the driver connection tell or ask a screen besides switching to it is its entry's
// ScreenTraits: the frame walks the registry for it and keeps no list of screens.
#pragma once

#include "connection/ConnectionNotice.h"

#include <platform/types.h>
#include <zrcomm/zrcomm.h>

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace talverin {

class TerminalWindowBase;
class CViewBase;

// What the frame and the driver connection tell or ask a screen besides switching to it. The
// defaults are a screen that stands apart from the line (the blank one).
struct ScreenTraits {
    // The connection's notices it takes (ConnectionNotice.h).
    ScreenNotices notices;
    // Where it comes among the screens that take a notice (lower first). The program's screens:
    // the oscilloscope (10) first, so that its capture polls stop before the editors drain the
    // queue with their last writes; the parameter screen (20), the I/O editor (30) and the channel
    // editor (40); the terminal (50) last, so that it closes its record only once no editor kept the
    // line.
    int noticeOrder = 0;
    // Leaving it, its 0 to WM_VIEW_SWITCH keeps it current (its pending edits are at stake);
    // another screen's answer is not heeded.
    bool mayVeto = false;
    // Asked to store its pending edits before a save (WM_COLLECT_VIEW_DATA), in ascending order
    // among those that have some; 0: it has none. The first refusal drops the save.
    int collectOrder = 0;
    // Takes the files dropped on the frame while it is current.
    bool takesDrops = false;
};

struct ScreenEntry {
    using Factory = std::function<CViewBase*(QWidget* parent)>;

    int viewId = 0;
    QString title;                            // the caption's view title while the screen is current (may be empty)
    plat::UINT command = 0;                   // the menu and tool bar command that shows it (0: none)
    LineMode commandMode = LineMode::Command; // the line's mode while it is current
    Factory create;
    ScreenTraits traits;
};

class ScreenRegistry {
public:
    using TerminalWindowFactory = std::function<TerminalWindowBase*(QWidget* parent)>;

    // Adds a screen, or replaces the one registered under its view id.
    void Register(ScreenEntry entry);
    // Replaces only the factory of a registered screen (false when none is registered).
    bool SetFactory(int viewId, ScreenEntry::Factory factory);

    const ScreenEntry* Find(int viewId) const;
    const ScreenEntry* FindByCommand(plat::UINT command) const;
    bool Contains(int viewId) const { return Find(viewId) != nullptr; }
    // In the order registered.
    const std::vector<ScreenEntry>& Entries() const { return m_entries; }
    // The line mode of a screen; LineMode::Command for one that is not registered.
    LineMode CommandMode(int viewId) const;
    // The screens that take the notice, in the order they are told.
    std::vector<int> NoticeReceivers(const ConnectionNotice& notice) const;
    // The screens with pending edits to store before a save, in the order they are asked.
    std::vector<int> Collectors() const;

    // The terminal window (dialog 204, made with the frame). Unset: the frame has none. (The
    // command window is the parameter screen's ParamWindows'.)
    void SetTerminalWindow(TerminalWindowFactory factory) { m_terminalWindow = std::move(factory); }
    const TerminalWindowFactory& TerminalWindow() const { return m_terminalWindow; }

private:
    // The ids of the entries `keep` holds, by `rank` (among equals in the order registered).
    template <class Keep, class Rank>
    std::vector<int> sortedIds(Keep keep, Rank rank) const;

    std::vector<ScreenEntry> m_entries;
    TerminalWindowFactory m_terminalWindow;
};

} // namespace talverin
