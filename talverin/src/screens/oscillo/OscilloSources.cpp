/*
 * Fills the four source combo boxes of the oscilloscope display from the unit file's wave source
 * lines. For each channel it keeps the entries driver replies reported, so they survive a refill.
 * Fill records the lines it used, Stale compares the current lines against them, and Items reads
 * back what a box holds.
 */
#include "screens/oscillo/OscilloSources.h"

#include "screens/oscillo/OscilloDisplay.h"

#include <model/DataFile.h>

#include <QComboBox>

#include <algorithm>

namespace talverin {

namespace {

// The unit file's [WV] lines, as far as 0x6000 bytes of them go.
std::vector<std::string> waveSourceLines(const model::CDataFile& store)
{
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    for (const std::string& line : store.m_waveSources) {
        // Each line counts one extra byte for its separator. The first line that passes 0x6000
        // ends the list, even if later, shorter lines would fit.
        bytes += line.size() + 1;
        if (bytes > 0x6000)
            break;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

void OscilloSources::Fill(const model::CDataFile& store, bool keepSelection)
{
    m_filled = waveSourceLines(store);
    for (int ch = 1; ch <= 4; ++ch) {
        QComboBox* c = m_display.combo(OscilloId::Source1 + ch - 1);
        if (!c)
            continue;
        // Entry 0 is always the empty one.
        std::vector<std::string> items{std::string()};
        items.insert(items.end(), m_filled.begin(), m_filled.end());
        std::vector<std::string>& reported = m_reported[static_cast<std::size_t>(ch - 1)];
        const std::string chosen = keepSelection ? c->currentText().toStdString() : std::string();
        // A kept choice that is in neither the new lines nor the reported list is added to the
        // reported list, so it is still in the box after the refill.
        if (!chosen.empty() && std::find(items.begin(), items.end(), chosen) == items.end() &&
            std::find(reported.begin(), reported.end(), chosen) == reported.end())
            reported.push_back(chosen); // the channel's source is not lost with the old lines
        for (const std::string& r : reported)
            if (std::find(items.begin(), items.end(), r) == items.end())
                items.push_back(r);
        // Blocks selection signals while the box is cleared and refilled.
        const QSignalBlocker quiet(c);
        c->clear();
        for (const std::string& item : items)
            c->addItem(QString::fromStdString(item));
        const auto at = std::find(items.begin(), items.end(), chosen);
        // The chosen text is always among the items at this point, either as a line or as a
        // reported entry, so the search succeeds. An empty choice selects the empty entry.
        c->setCurrentIndex(chosen.empty() ? 0 : static_cast<int>(at - items.begin()));
    }
}

bool OscilloSources::Stale(const model::CDataFile& store) const
{
    return waveSourceLines(store) != m_filled;
}

std::vector<std::string> OscilloSources::Items(int ch) const
{
    std::vector<std::string> items;
    if (const QComboBox* c = m_display.combo(OscilloId::Source1 + ch - 1))
        for (int i = 0; i < c->count(); ++i)
            items.push_back(c->itemText(i).toStdString());
    return items;
}

void OscilloSources::AddReported(int ch, const std::string& text)
{
    // `ch` must be 1 to 4. The box shows the new entry only after the next Fill.
    m_reported[static_cast<std::size_t>(ch - 1)].push_back(text);
}

} // namespace talverin
