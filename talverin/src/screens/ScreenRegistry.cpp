/*
 * Keeps the screen entries in a vector in registration order, at most one per view id, since
 * Register replaces a match in place. Find and FindByCommand are linear scans that return pointers
 * into the vector, so an append by Register can invalidate them. NoticeReceivers and Collectors
 * both filter and stable-sort through sortedIds, so entries of equal rank stay in registration
 * order.
 */
#include "screens/ScreenRegistry.h"

#include <algorithm>
#include <utility>

namespace talverin {

void ScreenRegistry::Register(ScreenEntry entry)
{
    // A replaced entry keeps its old position, so its place among equal ranks does not move.
    for (ScreenEntry& existing : m_entries) {
        if (existing.viewId == entry.viewId) {
            existing = std::move(entry);
            return;
        }
    }
    m_entries.push_back(std::move(entry));
}

bool ScreenRegistry::SetFactory(int viewId, ScreenEntry::Factory factory)
{
    for (ScreenEntry& existing : m_entries) {
        if (existing.viewId == viewId) {
            existing.create = std::move(factory);
            return true;
        }
    }
    return false;
}

const ScreenEntry* ScreenRegistry::Find(int viewId) const
{
    for (const ScreenEntry& entry : m_entries) {
        if (entry.viewId == viewId)
            return &entry;
    }
    return nullptr;
}

const ScreenEntry* ScreenRegistry::FindByCommand(plat::UINT command) const
{
    // Command 0 means the entry has none, so it must not match entries registered without a
    // command.
    if (command == 0)
        return nullptr;
    for (const ScreenEntry& entry : m_entries) {
        if (entry.command == command)
            return &entry;
    }
    return nullptr;
}

LineMode ScreenRegistry::CommandMode(int viewId) const
{
    const ScreenEntry* entry = Find(viewId);
    return entry ? entry->commandMode : LineMode::Command;
}

std::vector<int> ScreenRegistry::NoticeReceivers(const ConnectionNotice& notice) const
{
    return sortedIds([&notice](const ScreenEntry& entry) { return entry.traits.notices.Contains(notice.kind); },
                     [&notice](const ScreenEntry& entry) {
                         // For a terminalFirst notice, a terminal-mode entry with order 50 ranks
                         // (0,50), ahead of one in command mode with order 20 at (1,20); otherwise
                         // noticeOrder alone decides.
                         const bool first = notice.terminalFirst && entry.commandMode == LineMode::Terminal;
                         return std::pair{first ? 0 : 1, entry.traits.noticeOrder};
                     });
}

std::vector<int> ScreenRegistry::Collectors() const
{
    // A collectOrder of 0 means no pending edits, so that screen is never asked.
    return sortedIds([](const ScreenEntry& entry) { return entry.traits.collectOrder != 0; },
                     [](const ScreenEntry& entry) { return entry.traits.collectOrder; });
}

template <class Keep, class Rank>
std::vector<int> ScreenRegistry::sortedIds(Keep keep, Rank rank) const
{
    std::vector<const ScreenEntry*> kept;
    for (const ScreenEntry& entry : m_entries) {
        if (keep(entry))
            kept.push_back(&entry);
    }
    // A stable sort keeps entries of equal rank in registration order; pairs compare first element
    // first.
    std::stable_sort(kept.begin(), kept.end(),
                     [&rank](const ScreenEntry* a, const ScreenEntry* b) { return rank(*a) < rank(*b); });
    std::vector<int> ids;
    for (const ScreenEntry* entry : kept)
        ids.push_back(entry->viewId);
    return ids;
}

} // namespace talverin
