// Puts the frame's connection into a phase (and the line-speed flag) for a scope, as if the line had
// got there, and puts back what was: for the rules that only read them (bars, menus, printing).
// The change signal goes out as for a real change.
#pragma once

#include "connection/DriverConnection.h"

namespace talverin_test {

class ScopedConnectionState {
public:
    explicit ScopedConnectionState(talverin::DriverConnection& connection, talverin::Phase phase,
                                   bool baudChangeBusy = false)
        : m_connection(connection), m_phase(connection.phase()), m_baudChangeBusy(connection.IsBaudChangeBusy())
    {
        Set(phase, baudChangeBusy);
    }
    ~ScopedConnectionState() { Set(m_phase, m_baudChangeBusy); }
    ScopedConnectionState(const ScopedConnectionState&) = delete;
    ScopedConnectionState& operator=(const ScopedConnectionState&) = delete;

    void Set(talverin::Phase phase, bool baudChangeBusy = false)
    {
        m_connection.setPhase(phase);
        m_connection.m_baudChangeBusy = baudChangeBusy;
    }

private:
    talverin::DriverConnection& m_connection;
    talverin::Phase m_phase;
    bool m_baudChangeBusy;
};

} // namespace talverin_test
