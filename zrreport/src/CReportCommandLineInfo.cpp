/*
 * Reads the viewer's command line into a shell command, an owner process id and a file name, and
 * builds the process lock name from them. Each argument is examined on its own. A single-letter p
 * switch, in either case and led by '/' or '-', selects printing. A MOD switch takes the leading
 * decimal digits after it as the owner. Any other argument becomes the file name if none has been
 * set yet. The lock name is a fixed prefix, with "_" and the owner id appended when an owner was
 * given.
 */
#include "CReportCommandLineInfo.h"

#include <platform/report_viewer_lock.h>

#include <cctype>
#include <cstdint>
#include <limits>

namespace zrreport {

namespace {

bool IsSwitchLead(char c)
{
    return c == '/' || c == '-';
}

// The decimal value of the leading digits, as the C library converts it; 0 when there are none or
// the value does not fit a process id.
plat::DWORD LeadingDecimal(std::string_view text)
{
    std::uint64_t value = 0;
    std::size_t i = 0;
    // Digits are read only up to the first non-digit, for example "123x" gives 123 and "x1" gives
    // 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // The check runs after each digit, while the 64-bit sum can still hold the largest 32-bit
        // value times ten plus nine; "4294967296" returns 0.
        if (value > std::numeric_limits<plat::DWORD>::max())
            return 0;
    }
    return static_cast<plat::DWORD>(value);
}

} // namespace

void CReportCommandLineInfo::ParseParam(std::string_view param)
{
    // A lone "/" or "-" is too short to be a switch and is taken as a file name.
    if (param.size() >= 2 && IsSwitchLead(param[0])) {
        const std::string_view flag = param.substr(1);
        // Only the single letter counts: "/p" and "-P" select printing, while "/pq" falls through
        // and may become the file name.
        if (flag.size() == 1 && (flag[0] == 'p' || flag[0] == 'P')) {
            m_nShellCommand = FilePrint;
            return;
        }
        // The MOD check is case-sensitive. "/MOD" with no digits, or with a value that does not
        // fit, sets the owner to 0, which leaves the lock name without a suffix.
        if (flag.substr(0, 3) == "MOD") {
            m_nOwner = LeadingDecimal(flag.substr(3));
            return;
        }
    }
    // Only the first plain argument is kept; later ones, and unknown switches, are ignored once a
    // name is set.
    if (m_strFileName.empty())
        m_strFileName = std::string(param);
}

void CReportCommandLineInfo::Parse(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments)
        ParseParam(argument);
}

std::string CReportCommandLineInfo::LockName() const
{
    std::string name(plat::kReportViewerLockPrefix);
    if (m_nOwner != 0)
        name += "_" + std::to_string(m_nOwner);
    return name;
}

} // namespace zrreport
