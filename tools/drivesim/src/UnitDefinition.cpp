/*
 * Reads a unit definition: a line-based text in bracketed sections that lists parameters, optional
 * header and footer reply lines, CN2 pin lines and WV oscilloscope source names. readText parses
 * into a fresh object and replaces *this only when the whole text is accepted, so a failed read
 * leaves the previous definition in place. readFile loads the bytes and prefixes any error with
 * the path. Once read, parameters are looked up by exact name with find() or by the longest name
 * that begins a command with longestPrefix().
 */
#include "UnitDefinition.h"

#include "ScaledNumber.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace drivesim {

namespace {
std::string trimmed(const std::string& s)
{
    // CR is stripped along with blanks, because the text is split on LF only and CR LF files would
    // otherwise keep a trailing CR.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// "MM0,KP1" -> two lines; an empty value -> none.
std::vector<std::string> lines(const std::string& value)
{
    std::vector<std::string> out;
    // Items that are blank after trimming are dropped. "MM0,,KP1" gives two lines, and an empty
    // value gives none.
    for (const std::string& item : split(value, ','))
        if (!trimmed(item).empty())
            out.push_back(normalised(item));
    return out;
}
} // namespace

bool UnitDefinition::readFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The whole file is read in binary mode, so CR bytes reach readText unchanged and are handled
    // by trimmed().
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    if (!readText(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool UnitDefinition::readText(const std::string& text, std::string& error)
{
    UnitDefinition next;
    std::string section;
    bool sawParameters = false;
    int number = 0;
    // number counts every physical line, blank and comment lines included, so "line N" in an error
    // matches the file.
    for (const std::string& raw : split(text, '\n')) {
        ++number;
        const std::string line = trimmed(raw);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // line is non-empty here, so back() is valid. A lone "[" fails the same way, since its
            // last byte is '['.
            if (line.back() != ']')
                return fail("a section name needs its ']'");
            section = normalised(line.substr(1, line.size() - 2));
            // Once a PARAMETER section has been seen, later sections do not reset the flag.
            sawParameters = sawParameters || section == "PARAMETER";
            continue;
        }
        if (section == "PARAMETER") {
            ParamDef def;
            std::string why;
            if (!def.define(split(line, ','), why))
                return fail(why);
            if (next.find(def.name()))
                return fail("the parameter " + def.name() + " is defined twice");
            next.m_parameters.push_back(std::move(def));
        } else if (section == "DATAFILE") {
            // A line without '=' takes the whole line as its key and an empty value. Keys other
            // than HEADER and FOOTER are ignored.
            const auto eq = line.find('=');
            const std::string key = normalised(line.substr(0, eq));
            const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            if (key != "HEADER" && key != "FOOTER")
                continue;
            // The driver writes these as reply lines: none may look like a prompt or a marker.
            std::vector<std::string> given = lines(value);
            // Any line that quoted() would alter is refused.
            for (const std::string& l : given)
                if (quoted(l) != l)
                    return fail("the " + key + " line \"" + l + "\" cannot be a reply line");
            (key == "HEADER" ? next.m_header : next.m_footer) = std::move(given);
        } else if (section == "CN2") {
            next.m_pins.push_back(normalised(line));
        } else if (section == "WV") {
            const std::string name = normalised(line);
            if (name == "-1" || name.find(',') != std::string::npos || quoted(name) != name)
                return fail("\"" + line + "\" cannot name an oscilloscope source");
            next.m_sources.push_back(name);
        }
    }
    // Both conditions are needed: the section must exist and must define at least one parameter.
    if (!sawParameters || next.m_parameters.empty()) {
        error = "no [Parameter] section with parameters";
        return false;
    }
    *this = std::move(next);
    return true;
}

const ParamDef* UnitDefinition::find(const std::string& name) const
{
    for (const ParamDef& p : m_parameters)
        if (p.name() == name)
            return &p;
    return nullptr;
}

// The parameter whose name is the longest prefix of the command wins. With SP and SPD defined,
// "SPD500" gives SPD. On equal lengths the first one defined stays, because the comparison is
// strict.
const ParamDef* UnitDefinition::longestPrefix(const std::string& command) const
{
    const ParamDef* best = nullptr;
    for (const ParamDef& p : m_parameters)
        if (command.compare(0, p.name().size(), p.name()) == 0 && (!best || p.name().size() > best->name().size()))
            best = &p;
    return best;
}

} // namespace drivesim
