// The oscilloscope's four source lists: an empty entry, the unit's [WV] lines (as far as 0x6000
// bytes of them go), then the entries driver replies added, which stay when the unit's lines change.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace model {
class CDataFile;
}

namespace talverin {

class OscilloDisplay;

class OscilloSources {
public:
    explicit OscilloSources(OscilloDisplay& display) : m_display(display) {}

    // Every list filled from the unit's lines; `keepSelection` keeps each list's chosen text (added
    // to the reported entries when the new lines lack it), else the empty entry is chosen.
    void Fill(const model::CDataFile& store, bool keepSelection);
    // The unit's lines are not the ones the lists were filled from.
    bool Stale(const model::CDataFile& store) const;
    // The channel's entries as listed.
    std::vector<std::string> Items(int channel) const;
    // An entry a driver reply added to the channel's list.
    void AddReported(int channel, const std::string& text);

private:
    OscilloDisplay& m_display;
    std::vector<std::string> m_filled;                  // the [WV] lines the lists were filled from
    std::array<std::vector<std::string>, 4> m_reported; // entries driver replies added
};

} // namespace talverin
