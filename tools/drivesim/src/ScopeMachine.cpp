/*
 * Simulates the drive's four-channel oscilloscope behind its W commands. configure takes the
 * sources from the unit definition and gives them synthetic signals. command separates queries
 * from settings; set stores settings in m_set, and arm copies them to m_snapshot when a capture
 * starts. status moves a triggered capture to 3 once its fill time has passed, and complete
 * renders the snapshot's samples as the comma-separated rows that WCD returns. A status script,
 * when set, decides what a WTS query reports while a capture runs.
 */
#include "ScopeMachine.h"

#include "ErrorTexts.h"
#include "ScaledNumber.h"
#include "UnitDefinition.h"

#include <algorithm>

namespace drivesim {

namespace {
constexpr const char* kLetters = "ABCD";

// The channel of a letter 'A'..'D', or -1.
int channelOf(char c)
{
    return c >= 'A' && c <= 'D' ? c - 'A' : -1;
}

bool startsWith(const std::string& s, const char* word)
{
    return s.rfind(word, 0) == 0;
}

// A number with `decimals` decimals within low..high (scaled), as the error text or "".
std::string bounded(const std::string& text, int decimals, long long low, long long high, long long& out)
{
    // Empty text is reported as not omissible. Text that does not parse with the given decimals,
    // or that lies outside low..high, is out of range. out is written only on success.
    if (text.empty())
        return errors::kNotOmissible;
    long long v = 0;
    if (!parseScaled(text, decimals, v) || v < low || v > high)
        return errors::kRangeOver;
    out = v;
    return {};
}
} // namespace

void ScopeMachine::configure(const UnitDefinition& unit)
{
    m_sources.clear();
    for (const std::string& name : unit.scopeSources()) {
        Source s;
        s.name = name;
        // A source with no parameter definition keeps Source's default decimals and bounds.
        if (const ParamDef* p = unit.find(name)) {
            s.decimals = p->decimals();
            s.bounded = p->bounds(s.low, s.high);
        }
        // The first source shows a triangle, the others a ramp over their range.
        if (m_sources.empty()) {
            // A triangle in scaled units, falling from 1000 and back: with n = 5 the samples are
            // 1000, 0, -1000, 0, 1000.
            s.signal = [](int i, int n) { return 1000 - (4000LL * std::min(i, n - 1 - i)) / std::max(1, n - 1); };
        } else if (s.bounded) {
            // A ramp from low to high: with n = 2 the samples are exactly low and high. A later
            // source that is unbounded gets no signal and samples as 0.
            s.signal = [low = s.low, high = s.high](int i, int n) {
                return low + ((high - low) * i) / std::max(1, n - 1);
            };
        }
        m_sources.push_back(std::move(s));
    }
    // The reset comes after the source list is rebuilt, so no channel keeps an index past the new
    // list.
    factoryReset();
}

void ScopeMachine::factoryReset()
{
    m_set = Settings{};
    // A default source index beyond the configured sources becomes -1, meaning unused.
    for (int ch = 0; ch < 4; ++ch)
        if (m_set.source[ch] >= static_cast<int>(m_sources.size()))
            m_set.source[ch] = -1;
    powerCycle();
}

void ScopeMachine::powerCycle()
{
    // Ends any capture and drops its data; the settings in m_set are kept.
    m_status = 0;
    m_triggered = false;
    m_hasData = false;
    m_data.clear();
}

int ScopeMachine::sourceIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::string ScopeMachine::levelText(int channel) const
{
    const int src = m_set.source[channel];
    if (src < 0)
        return {};
    const long long v = m_set.level[channel];
    // Zero is written as "0" rather than padded, so with 2 decimals it reads "0", not "0.00". An
    // unused channel gives an empty text.
    return v == 0 ? "0" : formatScaled(v, m_sources[src].decimals);
}

bool ScopeMachine::command(const std::string& c, Clock::time_point now, std::vector<std::string>& reply)
{
    static const char* const kWords[] = {"WTA", "WTC", "WTV", "WTH", "WTR", "WTS", "WCD", "WHL", "WHR", "WV", "WL"};
    const bool isQuery = !c.empty() && c[0] == '?';
    const std::string body = isQuery ? c.substr(1) : c;
    // Text that starts with none of the words returns false and leaves reply untouched.
    if (!std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return startsWith(body, w); }))
        return false;
    if (isQuery) {
        if (startsWith(body, "WTS") && body.size() == 3) {
            // While a capture runs, what the script says is what the program sees; a 3
            // completes the capture.
            int v = 0;
            // Only states 1 and 2 use the script. With holdLast the final entry is never popped,
            // so it repeats for every later query.
            if ((m_status == 1 || m_status == 2) && !m_script.empty()) {
                v = m_script.front();
                if (!(m_holdLast && m_script.size() == 1))
                    m_script.pop_front();
                if (v == 3)
                    complete();
            } else {
                // Without a script, the real status is reported, and reading it can complete a
                // capture whose fill time has passed.
                v = status(now);
            }
            reply = {"WTS" + std::to_string(v)};
            return true;
        }
        const std::string line = query(body);
        reply = {line};
        return true;
    }
    // The reply of a setting is empty, or holds the lines set added (WV's level line, WCD's data),
    // or holds the single error text.
    const std::string error = set(body, now, reply);
    if (!error.empty())
        reply = {error};
    return true;
}

std::string ScopeMachine::query(const std::string& q) const
{
    // These words can only be written.
    if (startsWith(q, "WTA") || startsWith(q, "WTR") || startsWith(q, "WCD"))
        return errors::kReadHibit;
    auto letter = [&](const char* word) {
        const std::size_t n = std::char_traits<char>::length(word);
        // Gives -2 when the word has no letter and the channel when exactly one letter follows.
        // Otherwise, or for a letter outside A-D, it gives -1.
        return q.size() == n + 1 ? channelOf(q[n]) : (q.size() == n ? -2 : -1);
    };
    if (startsWith(q, "WV") || startsWith(q, "WL")) {
        // WV and WL have the same length, so one letter test serves both.
        const int ch = letter("WV");
        if (ch == -2)
            return errors::kNotOmissible;
        if (ch < 0)
            return errors::kUnknownOption;
        if (startsWith(q, "WL"))
            return "WL" + std::string(1, kLetters[ch]) + levelText(ch);
        const int src = m_set.source[ch];
        return "WV" + std::string(1, kLetters[ch]) + (src < 0 ? std::string("-1") : m_sources[src].name);
    }
    if (q.size() != 3)
        return errors::kUnknownOption;
    if (q == "WTC")
        return "WTC" + std::string(1, kLetters[m_set.trigger]);
    if (q == "WHL")
        return "WHL" + formatScaled(m_set.recordTime, 1);
    if (q == "WHR")
        return "WHR" + std::to_string(m_set.samples);
    if (q == "WTV")
        return "WTV" + std::to_string(m_set.edge);
    // Any other 3-character text that reaches this point is WTH, since every other word was
    // handled above.
    return "WTH" + formatScaled(m_set.position, 1);
}

std::string ScopeMachine::set(const std::string& c, Clock::time_point now, std::vector<std::string>& reply)
{
    reply.clear();
    // The command word is two letters for WV and WL and three for the rest. Everything after it is
    // the argument.
    const std::string word = startsWith(c, "WV") || startsWith(c, "WL") ? c.substr(0, 2) : c.substr(0, 3);
    const std::string rest = c.substr(word.size());
    if (word == "WTS")
        return errors::kReadOnly;
    if (word == "WTA" || word == "WCD") {
        if (!rest.empty())
            return errors::kUnknownOption;
        if (word == "WTA") {
            // WTA ends a capture but keeps the last captured data for WCD.
            m_status = 0;
            m_triggered = false;
            return {};
        }
        // Calling status here can complete a filled capture. Data from an earlier capture also
        // satisfies the check.
        if (status(now) != 3 && !m_hasData)
            return errors::kConditionMismatch;
        reply = m_data;
        return {};
    }
    if (word == "WV" || word == "WL" || word == "WTC") {
        if (rest.empty())
            return errors::kNotOmissible;
        const int ch = channelOf(rest[0]);
        if (ch < 0 || (word == "WTC" && rest.size() > 1))
            return errors::kUnknownOption;
        if (word == "WTC") {
            m_set.trigger = ch;
            return {};
        }
        const std::string value = rest.substr(1);
        if (value.empty())
            return errors::kNotOmissible;
        if (word == "WV") {
            const int src = value == "-1" ? -1 : sourceIndex(value);
            if (src < 0 && value != "-1")
                return errors::kUnknownOption;
            // A stored level is scaled by its source's decimals, so choosing another source resets
            // it. Choosing the same source keeps it.
            if (src != m_set.source[ch])
                m_set.level[ch] = 0;
            m_set.source[ch] = src;
            // The reply reports the channel's level after the change.
            reply = {"WL" + std::string(1, kLetters[ch]) + levelText(ch)};
            return {};
        }
        const int src = m_set.source[ch];
        // Setting a level requires a source on the channel.
        if (src < 0)
            return errors::kConditionMismatch;
        const Source& s = m_sources[src];
        long long v = 0;
        // An unbounded source accepts ±999,999,999 in scaled units.
        const std::string error =
            bounded(value, s.decimals, s.bounded ? s.low : -999'999'999LL, s.bounded ? s.high : 999'999'999LL, v);
        if (error.empty())
            m_set.level[ch] = v;
        return error;
    }
    long long v = 0;
    std::string error;
    if (word == "WHL") {
        // Record time has 1 decimal, so 2.0 to 10000.0 is accepted and stored as 20..100000.
        error = bounded(rest, 1, 20, 100000, v);
        if (error.empty())
            m_set.recordTime = v;
    } else if (word == "WHR") {
        int n = 0;
        // The sample count is a whole number from 2 to 4081.
        error = rest.empty()                                  ? errors::kNotOmissible
                : (!parseIndex(rest, n) || n < 2 || n > 4081) ? errors::kRangeOver
                                                              : "";
        if (error.empty())
            m_set.samples = n;
    } else if (word == "WTH") {
        // Trigger position runs from 0.0 to 100.0 and is stored scaled by 10.
        error = bounded(rest, 1, 0, 1000, v);
        if (error.empty())
            m_set.position = v;
    } else if (word == "WTV" || word == "WTR") {
        // WTV stores the edge. WTR arms a capture: 1 starts at once, and 0 waits for the trigger
        // level.
        error = rest.empty() ? errors::kNotOmissible : (rest != "0" && rest != "1") ? errors::kRangeOver : "";
        if (error.empty() && word == "WTV")
            m_set.edge = rest == "1";
        else if (error.empty())
            error = arm(rest == "1", now);
    }
    return error;
}

std::string ScopeMachine::arm(bool immediate, Clock::time_point now)
{
    const bool anySource = std::any_of(m_set.source.begin(), m_set.source.end(), [](int s) { return s >= 0; });
    const int trigSource = m_set.source[m_set.trigger];
    // A capture needs at least one source. A triggered capture also needs a source on the trigger
    // channel.
    if (!anySource || (!immediate && trigSource < 0))
        return errors::kConditionMismatch;
    // The snapshot freezes the settings for this capture, so later settings do not change its
    // data.
    m_snapshot = m_set;
    m_triggered = immediate;
    if (!immediate) {
        // The level must be crossed by the trigger source's signal.
        const int n = m_snapshot.samples;
        // The capture triggers only if the level lies within the min..max of the trigger signal's
        // samples. Otherwise the status stays 1, because status advances only a 2.
        long long low = sample(trigSource, 0, n), high = low;
        for (int i = 1; i < n; ++i) {
            const long long v = sample(trigSource, i, n);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const long long level = m_snapshot.level[m_snapshot.trigger];
        m_triggered = level >= low && level <= high;
    }
    m_status = m_triggered ? 2 : 1;
    // WHL is in milliseconds: WHL100.0 is stored as 1000, which gives 100 ms multiplied by
    // m_timeScale.
    const double ms = static_cast<double>(m_snapshot.recordTime) / 10.0 * m_timeScale;
    m_fillEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    return {};
}

int ScopeMachine::status(Clock::time_point now)
{
    // Only a triggered capture completes on time. A waiting one (status 1) stays until WTA or a
    // script entry of 3.
    if (m_status == 2 && now >= m_fillEnd)
        complete();
    return m_status;
}

long long ScopeMachine::sample(int source, int i, int n) const
{
    const Signal& s = m_sources[source].signal;
    // A source without a signal samples as 0.
    return s ? s(i, n) : 0;
}

void ScopeMachine::complete()
{
    m_status = 3;
    m_hasData = true;
    m_data.clear();
    std::string head;
    // The first row holds the four channels' source names, comma-separated and empty for unused
    // channels, for example "X,,Y,".
    for (int ch = 0; ch < 4; ++ch) {
        const int src = m_snapshot.source[ch];
        head += (ch ? "," : "") + (src < 0 ? std::string() : m_sources[src].name);
    }
    m_data.push_back(head);
    const int n = m_snapshot.samples;
    // Then comes one row per sample with four fields, each formatted with its source's decimals
    // and empty for an unused channel.
    for (int i = 0; i < n; ++i) {
        std::string row;
        for (int ch = 0; ch < 4; ++ch) {
            const int src = m_snapshot.source[ch];
            if (ch)
                row += ',';
            if (src >= 0)
                row += formatScaled(sample(src, i, n), m_sources[src].decimals);
        }
        m_data.push_back(std::move(row));
    }
}

ScopeSettings ScopeMachine::settings() const
{
    ScopeSettings s;
    for (int ch = 0; ch < 4; ++ch) {
        const int src = m_set.source[ch];
        s.sources[ch] = src < 0 ? std::string() : m_sources[src].name;
        s.levels[ch] = levelText(ch);
    }
    s.trigger = kLetters[m_set.trigger];
    s.edge = m_set.edge;
    s.position = formatScaled(m_set.position, 1);
    s.recordTime = formatScaled(m_set.recordTime, 1);
    s.samples = m_set.samples;
    return s;
}

bool ScopeMachine::setSettings(const ScopeSettings& s, std::string& error)
{
    // The settings are applied to a copy, so a failure anywhere leaves this machine unchanged.
    // Only m_set is taken from the copy.
    ScopeMachine next = *this;
    std::vector<std::string> commands;
    for (int ch = 0; ch < 4; ++ch) {
        const std::string letter(1, kLetters[ch]);
        // WV comes before WL because choosing a new source resets the channel's level.
        commands.push_back("WV" + letter + (s.sources[ch].empty() ? std::string("-1") : s.sources[ch]));
        // An empty level is written as 0.
        if (!s.sources[ch].empty())
            commands.push_back("WL" + letter + (s.levels[ch].empty() ? std::string("0") : s.levels[ch]));
    }
    commands.push_back("WTC" + std::string(1, s.trigger));
    commands.push_back("WTV" + std::to_string(s.edge));
    commands.push_back("WTH" + s.position);
    commands.push_back("WHL" + s.recordTime);
    commands.push_back("WHR" + std::to_string(s.samples));
    std::vector<std::string> ignored;
    for (const std::string& c : commands) {
        // Each command is normalised and passed through set, as typed input would be. The failing
        // command is put before the error text.
        error = next.set(normalised(c), Clock::now(), ignored);
        if (!error.empty()) {
            error = c + ": " + error;
            return false;
        }
    }
    m_set = next.m_set;
    return true;
}

void ScopeMachine::setStatusScript(std::vector<int> statuses, bool holdLast)
{
    m_script.clear();
    // Values outside 0..3 are dropped.
    for (const int s : statuses)
        if (s >= 0 && s <= 3)
            m_script.push_back(s);
    m_holdLast = holdLast;
}

bool ScopeMachine::setSignal(const std::string& source, Signal signal)
{
    const int i = sourceIndex(source);
    // An unknown source name changes nothing.
    if (i < 0)
        return false;
    m_sources[static_cast<std::size_t>(i)].signal = std::move(signal);
    return true;
}

} // namespace drivesim
