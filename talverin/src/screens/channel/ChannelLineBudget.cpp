/*
 * Keeps the count of lines left under kLineLimit from a tally of all channels, holding it at zero
 * once the limit is passed.
 */
#include "screens/channel/ChannelLineBudget.h"

namespace talverin {

void ChannelLineBudget::Recount()
{
    const LineTally tally = m_source ? m_source() : LineTally{};
    m_unread = tally.unread;
    // E.g. a tally 10 lines over kLineLimit gives -10, so overLimit is set and remaining shows 0.
    m_remaining = kLineLimit - tally.lines;
    m_overLimit = m_remaining < 0;
    if (m_overLimit)
        m_remaining = 0;
}

void ChannelLineBudget::ConsumeLines(int n)
{
    // Once over the limit, the clamped zero no longer shows the true count, so a recount replaces
    // the subtraction.
    if (m_overLimit) {
        Recount();
        return;
    }
    m_remaining -= n;
    if (m_remaining < 0) {
        m_overLimit = true;
        m_remaining = 0;
    }
}

LineTally ChannelLineBudget::Tally(const model::CDataFile::ChannelArray* channels, int currentChannel,
                                   int currentUsedRows)
{
    LineTally tally;
    for (int channel = 0; channel < model::CDataFile::kChannelCount; ++channel) {
        const model::CChannelProgram* program = channels && channel < static_cast<int>(channels->size())
                                                    ? (*channels)[static_cast<std::size_t>(channel)].get()
                                                    : nullptr;
        // A missing channel, or one whose m_lineCount is -1, marks the tally unread and adds no
        // stored lines.
        if (!program || program->m_lineCount == -1)
            tally.unread = true;
        // The current channel counts the list's used rows, not its stored lines, whenever
        // currentUsedRows is not negative.
        if (channel == currentChannel && currentUsedRows >= 0)
            tally.lines += currentUsedRows;
        else if (program)
            tally.lines += static_cast<int>(program->m_lines.size());
    }
    return tally;
}

} // namespace talverin
