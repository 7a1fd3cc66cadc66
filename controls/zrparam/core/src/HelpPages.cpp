/*
 * Finds the help page for a command inside a folder and compares page locations. Resolve
 * lowercases the command name and asks the caller's exists callback about each candidate in turn.
 * It tries "cmd_<name>.html", then, for names with a '/', the name with each '/' written as "[S]".
 * After that it tries the part before the first '/', and finally kNotFoundPage. SameLocation
 * compares two locations ignoring ASCII case and treating '\\' and '/' alike.
 */
#include "zrparam/HelpPages.h"

#include <algorithm>

namespace ctl::zrparam {

namespace {

char lower(char c)
{
    // Only ASCII letters change, so UTF-8 bytes pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string pageName(std::string_view name)
{
    return "cmd_" + std::string(name) + ".html";
}

} // namespace

std::string HelpPages::PagePath(std::string_view folder, std::string_view file)
{
    // With an empty folder the bare file name comes back as a relative path.
    if (folder.empty())
        return std::string(file);
    std::string path(folder);
    // A folder already ending in either separator keeps it, so "help\\" gives "help\\cmd_x.html".
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + std::string(file);
}

std::string HelpPages::Resolve(std::string_view folder, std::string_view commandName, const Exists& exists)
{
    std::string name(commandName);
    std::transform(name.begin(), name.end(), name.begin(), lower);

    std::string path = PagePath(folder, pageName(name));
    if (exists(path))
        return path;
    // Example: "Axis/Home" tries cmd_axis/home.html, then cmd_axis[S]home.html, then
    // cmd_axis.html.
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos) {
        std::string marked;
        for (char c : name)
            marked += c == '/' ? std::string("[S]") : std::string(1, c);
        path = PagePath(folder, pageName(marked));
        if (exists(path))
            return path;
        // A leading '/' would leave an empty name, so that candidate is skipped.
        if (slash >= 1) {
            path = PagePath(folder, pageName(name.substr(0, slash)));
            if (exists(path))
                return path;
        }
    }
    // The not-found page is returned without asking exists.
    return PagePath(folder, kNotFoundPage);
}

bool HelpPages::SameLocation(std::string_view current, std::string_view url)
{
    // Characters are mapped one for one, so texts of different lengths never match.
    if (current.size() != url.size())
        return false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char a = current[i] == '\\' ? '/' : lower(current[i]);
        const char b = url[i] == '\\' ? '/' : lower(url[i]);
        if (a != b)
            return false;
    }
    return true;
}

} // namespace ctl::zrparam
