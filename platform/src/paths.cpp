// Module paths, the program folder, path pieces and temporary files.
#include "platform/paths.h"

#include "platform/errors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <cstdint>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Guards g_programFolderOverride; an empty override means none is set.
std::mutex g_folderMutex;
std::string g_programFolderOverride;

// Both slash kinds count as separators in the path-piece helpers.
std::size_t lastSeparator(std::string_view path)
{
    return path.find_last_of("/\\");
}

std::string executablePath()
{
    char buf[PATH_MAX];
    // readlink adds no terminating NUL, so one byte of the buffer is kept free for it.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    buf[n] = '\0';
    return buf;
}

struct ContainsQuery {
    std::uintptr_t address;
    bool first = true;
    bool inExecutable = false;
};

// Callback for dl_iterate_phdr: only the first object reported is examined, and returning 1 stops
// the walk. Each PT_LOAD segment spans p_memsz bytes from dlpi_addr + p_vaddr, and an address
// inside any of them is in the executable.
int checkObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto* q = static_cast<ContainsQuery*>(data);
    const bool isFirst = q->first;
    q->first = false;
    if (!isFirst)
        return 1; // the executable is always reported first
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (q->address >= start && q->address < start + ph.p_memsz) {
            q->inExecutable = true;
            return 1;
        }
    }
    return 1;
}

bool isInExecutable(const void* address)
{
    ContainsQuery q{reinterpret_cast<std::uintptr_t>(address)};
    ::dl_iterate_phdr(checkObject, &q);
    return q.inExecutable;
}

// Installed, the programs are in <prefix>/bin, their folder's files in <prefix>/share/talverin and
// the plug-ins in <prefix>/lib/talverin; built, all of it is beside the programs. The build passes
// the installed folders relative to the programs'.
#ifndef TALVERIN_INSTALLED_DATA_FROM_BIN
#define TALVERIN_INSTALLED_DATA_FROM_BIN "../share/talverin"
#endif
#ifndef TALVERIN_INSTALLED_PLUGINS_FROM_BIN
#define TALVERIN_INSTALLED_PLUGINS_FROM_BIN "../lib/talverin"
#endif

// True only for a regular file; a folder of that name does not count.
bool holdsSettings(const std::string& folder)
{
    struct stat st {};
    return ::stat(JoinPath(folder, "Talverin.ini").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/bin/../share/x" -> "a/share/x", without following links.
std::string withoutDotDot(const std::string& path)
{
    // Splits on '/' and drops empty and "." pieces; ".." cancels the piece before it unless that
    // is also "..". So "../../x" stays as it is, "/" stays "/", and an empty result becomes ".".
    std::vector<std::string> parts;
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        const std::string part = path.substr(from, to - from);
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        from = to + 1;
    }
    std::string out = path.starts_with('/') ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    return out.empty() ? "." : out;
}

// The installed folder relative to the programs' folder, when the programs run installed: their
// own folder holds no settings file and the installed data folder does.
std::string installedFolder(const char* fromBin)
{
    const std::string exe = executablePath();
    if (exe.empty())
        return {};
    const std::string bin = FolderOf(exe);
    const std::string data = withoutDotDot(JoinPath(bin, TALVERIN_INSTALLED_DATA_FROM_BIN));
    // A settings file beside the programs means a built tree, and so does its absence from the
    // installed data folder; either way the caller falls back.
    if (holdsSettings(bin) || !holdsSettings(data))
        return {};
    return withoutDotDot(JoinPath(bin, fromBin));
}

} // namespace

std::string GetModuleFileName(const void* addressInModule)
{
    if (!addressInModule) {
        std::string path = executablePath();
        if (!path.empty())
            SetLastError(ERROR_SUCCESS);
        return path;
    }
    Dl_info info{};
    // dladdr returns 0 for an address in no loaded object.
    if (::dladdr(addressInModule, &info) == 0 || !info.dli_fname || !*info.dli_fname) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    // The executable itself is reported by the name it was started with, which may be relative
    // to a folder we have left: ask the kernel for its path instead.
    if (isInExecutable(addressInModule))
        return GetModuleFileName(nullptr);
    char resolved[PATH_MAX];
    // When realpath fails, the loader's name is returned as it is, still with ERROR_SUCCESS.
    if (::realpath(info.dli_fname, resolved)) {
        SetLastError(ERROR_SUCCESS);
        return resolved;
    }
    SetLastError(ERROR_SUCCESS);
    return info.dli_fname;
}

// Tried in order: the override from SetProgramFolder, the installed data folder, the executable's
// folder, then "." when the executable's path cannot be read.
std::string GetProgramFolder()
{
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_programFolderOverride.empty())
            return g_programFolderOverride;
    }
    if (std::string installed = installedFolder(TALVERIN_INSTALLED_DATA_FROM_BIN); !installed.empty())
        return installed;
    const std::string exe = executablePath();
    return exe.empty() ? std::string(".") : FolderOf(exe);
}

// An override serves for both folders; without one, a built tree keeps plug-ins in the program
// folder.
std::string GetPluginFolder()
{
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_programFolderOverride.empty())
            return g_programFolderOverride;
    }
    std::string installed = installedFolder(TALVERIN_INSTALLED_PLUGINS_FROM_BIN);
    return installed.empty() ? GetProgramFolder() : installed;
}

void SetProgramFolder(std::string folder)
{
    // Trailing slashes go but a lone "/" stays; an empty folder clears the override.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::lock_guard lock(g_folderMutex);
    g_programFolderOverride = std::move(folder);
}

// "a/b/c" gives "a/b", "/c" gives "/" and "c" gives ".".
std::string FolderOf(std::string_view path)
{
    const std::size_t pos = lastSeparator(path);
    if (pos == std::string_view::npos)
        return ".";
    if (pos == 0)
        return "/";
    return std::string(path.substr(0, pos));
}

std::string FileNameOf(std::string_view path)
{
    const std::size_t pos = lastSeparator(path);
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // An absolute name ignores folder: JoinPath("a", "/b") is "/b".
    if (!name.empty() && name.front() == '/')
        return std::string(name);
    if (folder.empty())
        return std::string(name);
    std::string out(folder);
    if (out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out;
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    const std::size_t sep = lastSeparator(path);
    const std::size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
    const std::size_t dot = path.find_last_of('.');
    std::string out(path);
    // Only a dot after the first character of the file name counts, so ".profile" and dots in
    // folder names are kept: "d.x/f" with "txt" gives "d.x/f.txt", "a.tar.gz" with "zip" gives
    // "a.tar.zip". An empty extension just strips the old one.
    if (dot != std::string_view::npos && dot > nameStart)
        out.resize(dot);
    if (!extension.empty() && extension.front() != '.')
        out.push_back('.');
    out.append(extension);
    return out;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanCreateFilesIn(const std::string& folder)
{
    if (folder.empty())
        return false;
    // mkostemp replaces the six X's with a unique name and creates the file, so success shows a
    // file really can be made there.
    std::string probe = JoinPath(folder, ".write-probe.XXXXXX");
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool MakeFolders(const std::string& folder)
{
    // Makes every prefix that ends before a '/', then the whole path, each with mode 0700;
    // starting at 1 skips the root. "a/b" tries "a" and then "a/b", and folders already there are
    // accepted.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/')
            continue;
        if (::mkdir(folder.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) {
            SetLastErrorFromErrno(errno);
            return false;
        }
    }
    // mkdir also reports EEXIST when a file has the name, so the final path is checked to be a
    // directory.
    if (!DirectoryExists(folder)) {
        SetLastErrorFromErrno(ENOTDIR);
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

std::string GetTempPath()
{
    // TMPDIR is used only when it names an existing directory; otherwise /tmp.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp && DirectoryExists(tmp)) {
        std::string folder = tmp;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    return "/tmp";
}

std::string GetTempFileName(std::string_view folder, std::string_view prefix)
{
    const std::string dir = folder.empty() ? GetTempPath() : std::string(folder);
    // At most three prefix characters, then six X's and ".tmp"; the 4 given to mkostemps is the
    // length of that suffix. The file is created and left empty, so the name stays reserved.
    std::string name = JoinPath(dir, std::string(prefix.substr(0, 3)) + "XXXXXX.tmp");
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        // A missing folder is reported as a path error rather than a file error.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    ::close(fd);
    SetLastError(ERROR_SUCCESS);
    return name;
}

} // namespace plat
