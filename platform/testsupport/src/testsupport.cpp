/*
 * Test helpers: a temporary folder made on construction and removed with all its contents on
 * destruction, whole-file byte reads and writes, a check run without root rights, a
 * pseudo-terminal whose master side is read without blocking, and a polling wait.
 * TempFolder::write and copy go through writeBytes and readBytes, and PtyPair::readAtLeast repeats
 * readAll between short polls.
 */
#include "testsupport/pty_pair.h"
#include "testsupport/temp_folder.h"
#include "testsupport/unprivileged.h"
#include "testsupport/wait.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat::test {

TempFolder::TempFolder()
{
    // mkdtemp fills in the XXXXXX in place; on failure m_path stays empty and the destructor
    // removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "talverin-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

TempFolder::~TempFolder()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    // A test may have left read-only folders inside: open them up first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Each folder gets owner rights before increment() descends into it, so a folder a test
        // made unreadable can still be listed and emptied; errors are ignored.
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    const std::string path = file(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    writeBytes(path, bytes);
    return path;
}

std::string TempFolder::copy(const std::string& from, const std::string& name) const
{
    return write(name, readBytes(from));
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::size_t fileCount(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

bool runUnprivileged(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Group before user: once the user id is no longer root, setgid is refused. Exit code 2
        // marks a failed drop, which the parent reports as false, the same as a failed check.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PtyPair::PtyPair()
{
    // Non-blocking, so readAll returns when nothing is pending; slave is set only if every step
    // succeeds.
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
        slave = ::ptsname(master);
}

PtyPair::~PtyPair()
{
    if (master >= 0)
        ::close(master);
}

std::string PtyPair::readAll()
{
    std::string out;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::string PtyPair::readAtLeast(std::size_t count, int timeoutMs)
{
    std::string out = readAll();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Example: count 5 with 3 bytes pending and timeout 100 polls in slices of at most 10 ms until
    // two more bytes arrive or 100 ms pass; the result can exceed count, or fall short on timeout.
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        ::poll(&p, 1, 10);
        out += readAll();
    }
    return out;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        // One last check at the deadline, so a condition met during the final sleep still counts.
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace plat::test
